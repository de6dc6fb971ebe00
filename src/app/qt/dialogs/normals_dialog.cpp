#include "app/qt/dialogs/normals_dialog.h"

#include "app/qt/dialogs/dialog_parts.h"

#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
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
    return runOneFieldBox(box, *layout, *field);
}

} // namespace tessarine::app
