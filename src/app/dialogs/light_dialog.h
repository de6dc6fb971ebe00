#pragma once
// The "LIGHT" dialog ("Light Settings") for point and spot lights, as rules
// over the texts of its fields. The Qt dialog binds its widgets to a
// LightDialogState: it shows the texts, lets the user edit them, repaints
// the swatch with workingColor, runs chooseWorkingColor for ">>", and on OK
// the rules write the fields to the light.

#include "engine/color.h"
#include "engine/light.h"

#include <string>

namespace tessarine::scene {
class ColorChooser;
struct SceneContext;
struct SceneLight;
}

namespace tessarine::app::dialogs {

struct LightDialogState {
    std::string constantAttenuation;  // "%.3f"
    std::string linearAttenuation;    // "%.3f"
    std::string quadraticAttenuation; // "%.3f"
    std::string umbra;                // whole degrees
    std::string penumbra;             // whole degrees
    bool coneEnabled = false;         // only a spot light has a cone to edit
    engine::Color workingColor = 0;   // the "Light Color" swatch
};

// The dialog modal over the main window: true for OK, false for Cancel.
// It edits `state` and nothing else.
class LightDialog {
public:
    virtual ~LightDialog() = default;
    virtual bool exec(LightDialogState& state) = 0;
};

// What the dialog shows when it opens on `light`.
LightDialogState openLightDialog(const engine::Light& light);

// ">>": the colour chooser edits the working colour.
void chooseWorkingColor(LightDialogState& state, scene::ColorChooser& chooser);

// OK: cone (whole degrees to radians), the three attenuations and the
// working colour to the light. A field that is no number gives 0.
void acceptLightDialog(const LightDialogState& state, engine::Light& light);

// "Light Properties": the "LIGHT" dialog for point and spot lights, the
// colour chooser alone for directional and parallel point lights.
void editLight(scene::SceneContext& context, scene::SceneLight& light, LightDialog& dialog);

} // namespace tessarine::app::dialogs
