#include "app/qt/dialogs/light_dialog.h"

#include "app/qt/dialogs/dialog_parts.h"
#include "app/qt/dialogs/swatch_widget.h"
#include "scene/color_chooser.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

namespace tessarine::app {
namespace {

QLineEdit* addField(QDialog& dialog, QGridLayout& grid, int row, const char* label, const char* name,
                    const std::string& text)
{
    auto* field = new QLineEdit(QString::fromStdString(text), &dialog);
    field->setObjectName(name);
    auto* caption = new QLabel(label, &dialog);
    caption->setBuddy(field);
    grid.addWidget(caption, row, 0);
    grid.addWidget(field, row, 1, 1, 2);
    return field;
}

} // namespace

bool QtLightDialog::exec(dialogs::LightDialogState& state)
{
    // ">>" works on a copy, so Cancel leaves the state as it came.
    dialogs::LightDialogState working = state;

    QDialog dialog(m_owner);
    dialog.setObjectName("LIGHT");
    dialog.setWindowTitle("Light Settings");
    auto* layout = new QVBoxLayout(&dialog);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);

    QLineEdit* constant = addField(dialog, *grid, 0, "Constant Attenuation", "constantAttenuation",
                                   working.constantAttenuation);
    QLineEdit* linear = addField(dialog, *grid, 1, "Linear Attenuation", "linearAttenuation",
                                 working.linearAttenuation);
    QLineEdit* quadratic = addField(dialog, *grid, 2, "Quadratic Attenuation ", "quadraticAttenuation",
                                    working.quadraticAttenuation);
    QLineEdit* umbra = addField(dialog, *grid, 3, "Umbra  (Degrees)", "umbra", working.umbra);
    QLineEdit* penumbra = addField(dialog, *grid, 4, "Penumbra (Degrees)", "penumbra", working.penumbra);
    umbra->setEnabled(working.coneEnabled);
    penumbra->setEnabled(working.coneEnabled);

    auto* swatch = new SwatchWidget(&dialog);
    swatch->setObjectName("lightColor");
    swatch->setColor(working.workingColor);
    auto* choose = new QPushButton(">>", &dialog);
    choose->setObjectName("chooseColor");
    choose->setAutoDefault(false);
    grid->addWidget(new QLabel("Light Color", &dialog), 5, 0);
    grid->addWidget(swatch, 5, 1);
    grid->addWidget(choose, 5, 2);
    QObject::connect(choose, &QPushButton::clicked, &dialog, [this, &working, swatch] {
        dialogs::chooseWorkingColor(working, m_colors);
        swatch->setColor(working.workingColor);
    });

    const OkCancelRow row = okCancelRow(dialog);
    layout->addWidget(row.buttons);

    chainTabOrder({constant, linear, quadratic, umbra, penumbra, choose, row.ok, row.cancel});
    constant->setFocus();

    if (dialog.exec() != QDialog::Accepted)
        return false;
    working.constantAttenuation = constant->text().toStdString();
    working.linearAttenuation = linear->text().toStdString();
    working.quadraticAttenuation = quadratic->text().toStdString();
    working.umbra = umbra->text().toStdString();
    working.penumbra = penumbra->text().toStdString();
    state = working;
    return true;
}

} // namespace tessarine::app
