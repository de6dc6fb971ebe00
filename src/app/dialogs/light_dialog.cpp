/*
 * Moves a light's settings into dialog texts and back, and picks the right editor for the light's
 * type. Edits gather in a LightDialogState, and the light changes only when acceptLightDialog runs
 * after OK. The light types without that dialog go to the colour chooser, and both ways end by
 * handing the colour on to the scene.
 */
#include "app/dialogs/light_dialog.h"

#include "base/dialog_numbers.h"
#include "base/format.h"
#include "scene/angles.h"
#include "scene/color_chooser.h"
#include "scene/scene_context.h"
#include "scene/scene_light.h"

namespace tessarine::app::dialogs {
namespace {

std::string wholeDegreesText(float radians)
{
    return base::formatMessage("%u", scene::radiansToWholeDegrees(radians));
}

float radiansFromField(const std::string& text)
{
    return scene::degreesToRadians(static_cast<float>(base::leadingWholeNumber(text)));
}

float numberFromField(const std::string& text)
{
    return static_cast<float>(base::leadingNumber(text));
}

} // namespace

LightDialogState openLightDialog(const engine::Light& light)
{
    LightDialogState state;
    state.constantAttenuation = base::formatNumber(light.constantAttenuation());
    state.linearAttenuation = base::formatNumber(light.linearAttenuation());
    state.quadraticAttenuation = base::formatNumber(light.quadraticAttenuation());
    state.coneEnabled = light.type() == engine::LightType::spot;
    // For a point light both cone texts stay empty.
    if (state.coneEnabled) {
        state.umbra = wholeDegreesText(light.umbra());
        state.penumbra = wholeDegreesText(light.penumbra());
    }
    state.workingColor = light.color();
    return state;
}

void chooseWorkingColor(LightDialogState& state, scene::ColorChooser& chooser)
{
    // Changes the state alone, so Cancel drops the new colour with the rest.
    scene::chooseColor(chooser, state.workingColor);
}

void acceptLightDialog(const LightDialogState& state, engine::Light& light)
{
    light.setUmbra(radiansFromField(state.umbra));
    light.setPenumbra(radiansFromField(state.penumbra));
    // The light takes what the text says, not the value it had: 0.1234 shown as "0.123" is written
    // back as 0.123, even if the field was not touched.
    light.setConstantAttenuation(numberFromField(state.constantAttenuation));
    light.setLinearAttenuation(numberFromField(state.linearAttenuation));
    light.setQuadraticAttenuation(numberFromField(state.quadraticAttenuation));
    light.setColor(state.workingColor);
}

void editLight(scene::SceneContext& context, scene::SceneLight& light, LightDialog& dialog)
{
    if (!light.light)
        return;
    switch (light.light->type()) {
    case engine::LightType::point:
    case engine::LightType::spot: {
        LightDialogState state = openLightDialog(*light.light);
        if (dialog.exec(state))
            acceptLightDialog(state, *light.light);
        break;
    }
    case engine::LightType::directional:
    case engine::LightType::parallelPoint: {
        // Chosen in a local copy, which reaches the light only when the chooser reports success.
        engine::Color color = light.light->color();
        if (scene::chooseColor(context.colorChooser, color))
            light.light->setColor(color);
        break;
    }
    case engine::LightType::ambient:
        return;
    }
    // Reached after a cancel too, then with the colour the light already had; ambient lights have
    // returned before this.
    scene::setLightColor(context, light, light.light->color());
}

} // namespace tessarine::app::dialogs
