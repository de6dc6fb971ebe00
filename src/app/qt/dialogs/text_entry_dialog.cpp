#include "app/qt/dialogs/text_entry_dialog.h"

#include "app/qt/dialogs/dialog_parts.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tessarine::app {

std::optional<QString> enterTextBox(QWidget* owner, const QString& prompt, const QString& initial)
{
    QDialog box(owner);
    box.setObjectName("DLGBOX");
    box.setWindowTitle(QString());
    auto* layout = new QVBoxLayout(&box);
    auto* label = new QLabel(prompt, &box);
    label->setObjectName("prompt");
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* field = new QLineEdit(initial, &box);
    field->setObjectName("text");
    field->setMinimumWidth(280);
    field->selectAll();
    layout->addWidget(field);
    return runOneFieldBox(box, *layout, *field);
}

} // namespace tessarine::app
