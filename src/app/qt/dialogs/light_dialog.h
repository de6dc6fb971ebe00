#pragma once
// The "LIGHT" dialog ("Light Settings") of "Light Properties" on a point or
// spot light: the three attenuations, the cone in whole degrees (for spot
// lights only), the "Light Color" swatch with its ">>" button, OK and
// Cancel. It shows and edits the texts of a LightDialogState; what they do
// to the light is the rule of app/dialogs/light_dialog.h.

#include "app/dialogs/light_dialog.h"

class QWidget;

namespace tessarine::scene {
class ColorChooser;
}

namespace tessarine::app {

class QtLightDialog final : public dialogs::LightDialog {
public:
    // ">>" opens `colors` on the working colour.
    QtLightDialog(QWidget* owner, scene::ColorChooser& colors) : m_owner(owner), m_colors(colors) {}

    // Modal; OK writes the fields and the working colour back to `state`,
    // Cancel leaves it as it was.
    bool exec(dialogs::LightDialogState& state) override;

private:
    QWidget* m_owner;
    scene::ColorChooser& m_colors;
};

} // namespace tessarine::app
