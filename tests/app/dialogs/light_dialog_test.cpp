// The light properties: the "LIGHT" dialog's fields on a point or spot
// light, and the colour chooser alone for the others.

#include "app/dialogs/light_dialog.h"

#include "scene/angles.h"
#include "scene/scene_light.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tessarine::app::dialogs {
namespace {

// The "LIGHT" dialog as a user works it: `edit` changes the fields, then OK
// or Cancel.
class ScriptedLightDialog final : public LightDialog {
public:
    bool exec(LightDialogState& state) override
    {
        // Copied before the edits, so `opened` holds what editLight() filled in and not what the
        // script typed.
        opened.push_back(state);
        // Tests that only look at the opened state leave `edit` empty, and calling an empty
        // std::function would throw.
        if (edit)
            edit(state);
        return confirm;
    }

    std::function<void(LightDialogState&)> edit;
    bool confirm = true;
    std::vector<LightDialogState> opened;
};

class LightProperties : public scene::SceneFixture {
protected:
    ScriptedLightDialog dialog;
};

TEST_F(LightProperties, TheLightDialogOpensOnTheLightAndWritesItBackOnOk)
{
    scene::SceneLight& spot = light(scene::addLight(context, scene::commandSpotLight));
    spot.light->setUmbra(scene::degreesToRadians(30.0f));
    spot.light->setPenumbra(scene::degreesToRadians(50.0f));
    spot.light->setConstantAttenuation(1.0f);
    spot.light->setLinearAttenuation(0.5f);
    spot.light->setQuadraticAttenuation(0.0f);
    // Queued before editLight(), because the script asks for the colour while the dialog is open.
    colors.queuePick(scene::ColorPick{0x11, 0x22, 0x33, "255"});
    dialog.edit = [this](LightDialogState& state) {
        state.umbra = "20";
        // Angles are read as whole degrees: "20" gives 20, and "40.9" is cut to 40, not rounded to
        // 41.
        state.penumbra = "40.9";
        state.linearAttenuation = "0.25";
        // Text that is no number reads as 0 and does not stop OK from applying the other fields.
        state.quadraticAttenuation = "nothing";
        chooseWorkingColor(state, colors);
    };

    editLight(context, spot, dialog);

    ASSERT_EQ(dialog.opened.size(), 1u);
    const LightDialogState& opened = dialog.opened[0];
    // Whole values are shown without decimals and others with three, so 1.0 gives "1" and 0.5
    // gives "0.500".
    EXPECT_EQ(opened.constantAttenuation, "1");
    EXPECT_EQ(opened.linearAttenuation, "0.500");
    EXPECT_EQ(opened.quadraticAttenuation, "0");
    EXPECT_EQ(opened.umbra, "30");
    EXPECT_EQ(opened.penumbra, "50");
    EXPECT_TRUE(opened.coneEnabled);
    // The mask leaves out the alpha byte, so only red, green and blue are compared.
    EXPECT_EQ(opened.workingColor & 0xFFFFFFu, 0xEEEEEEu);

    // The tolerance covers the float conversion from degrees to radians.
    EXPECT_NEAR(spot.light->umbra(), scene::degreesToRadians(20.0f), 1e-6f);
    EXPECT_NEAR(spot.light->penumbra(), scene::degreesToRadians(40.0f), 1e-6f);
    EXPECT_EQ(spot.light->constantAttenuation(), 1.0f);
    EXPECT_EQ(spot.light->linearAttenuation(), 0.25f);
    EXPECT_EQ(spot.light->quadraticAttenuation(), 0.0f);
    EXPECT_EQ(spot.light->color(), 0xFF112233u);
    // The box that marks the light in the scene has to take the new colour together with the
    // light.
    EXPECT_EQ(spot.lightBox->face(0).color, 0xFF112233u);
}

TEST_F(LightProperties, APointLightsConeFieldsAreDisabled)
{
    scene::SceneLight& point = light(scene::addLight(context, scene::commandPointLight));
    // Only the opened state matters here, so nothing needs to be written back.
    dialog.confirm = false;
    editLight(context, point, dialog);
    ASSERT_EQ(dialog.opened.size(), 1u);
    EXPECT_FALSE(dialog.opened[0].coneEnabled);
    EXPECT_TRUE(dialog.opened[0].umbra.empty());
    EXPECT_TRUE(dialog.opened[0].penumbra.empty());
}

TEST_F(LightProperties, CancelLeavesTheLightAsItWas)
{
    scene::SceneLight& spot = light(scene::addLight(context, scene::commandSpotLight));
    spot.light->setUmbra(0.3f);
    dialog.edit = [](LightDialogState& state) { state.umbra = "80"; };
    dialog.confirm = false;
    editLight(context, spot, dialog);
    // Exact equality is intended. 0.3 radians is about 17.2 degrees, so even a round trip through
    // whole degrees would change the value.
    EXPECT_EQ(spot.light->umbra(), 0.3f);
}

TEST_F(LightProperties, ADirectionalLightsPropertiesAreOnlyTheColourChooser)
{
    scene::SceneLight& sun = light(scene::addLight(context, scene::commandDirectionalLight));
    // Set on the light directly, which does not recolour the box. The two now differ, and the test
    // can tell which one the chooser starts from.
    sun.light->setColor(0xFF405060);
    // The box still shows the light's first colour.
    ASSERT_EQ(sun.lightBox->face(0).color, 0xFFEEEEEEu);

    editLight(context, sun, dialog); // the chooser is cancelled

    EXPECT_TRUE(dialog.opened.empty());
    ASSERT_EQ(colors.requests().size(), 1u);
    // The chooser opens on the light's own red, 0x40, and not on the box's 0xEE.
    EXPECT_EQ(colors.requests()[0].red, 0x40);
    EXPECT_EQ(sun.light->color() & 0xFFFFFFu, 0x405060u);
    // Even a cancelled chooser brings the box in line with the light's present colour.
    EXPECT_EQ(sun.lightBox->face(0).color, 0xFF405060u);

    colors.queuePick(scene::ColorPick{0xFF, 0x00, 0x00, ""});
    editLight(context, sun, dialog);
    EXPECT_EQ(sun.light->color(), 0xFFFF0000u);
    EXPECT_EQ(sun.lightBox->face(0).color, 0xFFFF0000u);
}

} // namespace
} // namespace tessarine::app::dialogs
