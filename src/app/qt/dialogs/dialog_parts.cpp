#include "app/qt/dialogs/dialog_parts.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

namespace tessarine::app {

QPushButton* namedButton(QWidget* parent, const QString& text, const QString& name)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

OkCancelRow okCancelRow(QDialog& dialog)
{
    OkCancelRow row;
    row.buttons = new QDialogButtonBox(&dialog);
    row.ok = row.buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    row.cancel = row.buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    row.ok->setObjectName("ok");
    row.cancel->setObjectName("cancel");
    row.ok->setDefault(true);
    // accept() and reject() are virtual: a dialog that checks its fields
    // before closing gets its own.
    QObject::connect(row.ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(row.cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return row;
}

std::optional<QString> runOneFieldBox(QDialog& box, QBoxLayout& layout, const QLineEdit& field)
{
    layout.addWidget(okCancelRow(box).buttons);
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return field.text();
}

void chainTabOrder(std::initializer_list<QWidget*> widgets)
{
    QWidget* previous = nullptr;
    for (QWidget* widget : widgets) {
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

} // namespace tessarine::app
