/*
 * Lets the user edit a spin axis and a speed in a modal form built on the spot. openRotateDialog
 * supplies the starting state, its strings fill the text fields, and after OK the texts go back
 * into the same state for acceptRotateDialog. The values stay text throughout, so no number is
 * parsed or range checked here.
 */
#include "app/qt/dialogs/rotate_dialog.h"

#include "animation/object_editing.h"
#include "app/qt/dialogs/dialog_parts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace tessarine::app {

bool runRotateDialog(QWidget* owner, scene::SceneContext& context)
{
    // Empty when there is nothing to edit; the return below then comes before a form is built.
    std::optional<animation::RotateDialogState> state = animation::openRotateDialog(context);
    if (!state)
        return false;

    QDialog dialog(owner);
    dialog.setObjectName("ROTATE");
    dialog.setWindowTitle("Set Rotation");
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    constexpr std::array<const char*, 3> axisNames{"axisX", "axisY", "axisZ"};
    constexpr std::array<const char*, 3> axisLabels{"X", "Y", "Z"};
    std::array<QLineEdit*, 3> axis{};
    for (std::size_t i = 0; i < axis.size(); ++i) {
        axis[i] = new QLineEdit(QString::fromStdString(state->axis[i]), &dialog);
        axis[i]->setObjectName(axisNames[i]);
        form->addRow(axisLabels[i], axis[i]);
    }
    form->addRow(new QLabel("Values Are in range from -1 to 1.", &dialog));
    auto* speed = new QLineEdit(QString::fromStdString(state->speed), &dialog);
    speed->setObjectName("speed");
    form->addRow("Speed (in degrees)", speed);
    layout->addLayout(form);

    const OkCancelRow row = okCancelRow(dialog);
    layout->addWidget(row.buttons);

    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Reached only on OK. After Cancel the local state is dropped and acceptRotateDialog is not
    // called.
    for (std::size_t i = 0; i < axis.size(); ++i)
        state->axis[i] = axis[i]->text().toStdString();
    state->speed = speed->text().toStdString();
    animation::acceptRotateDialog(context, *state);
    return true;
}

} // namespace tessarine::app
