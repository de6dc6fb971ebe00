#include "app/qt/dialogs/normals_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessarine::app {

std::optional<QString> creaseAngleBox(QWidget* owner, const QString& label, const QString& initial)
{
    QDialog box(owner);
    box.setObjectName("GENNORM1");
    box.setWindowTitle("Generate Mesh Normals");
    auto* layout = new QVBoxLayout(&box);
    auto* form = new QFormLayout;
    auto* field = new QLineEdit(initial, &box);
    field->setObjectName("angle");
    field->selectAll();
    auto* caption = new QLabel(label, &box);
    caption->setBuddy(field);
    form->addRow(caption, field);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(&box);
    QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    ok->setObjectName("ok");
    cancel->setObjectName("cancel");
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &box, &QDialog::reject);
    layout->addWidget(buttons);
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return field->text();
}

} // namespace tessarine::app
