// "Object Properties / Light Properties": the object properties dialog on a
// selected object, and whatever had the command before for anything else.

#include "app/command_ids.h"
#include "app/object_properties_command.h"
#include "base/recording_user_interface.h"
#include "scene/recording_color_chooser.h"
#include "scene/scene.h"
#include "scene/scene_context.h"
#include "scene/scene_object.h"
#include "scene/selection.h"
#include "storage/material_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tessarine::app {
namespace {

// Shows nothing and cancels; keeps what it was opened on.
class CancellingDialog final : public dialogs::ObjectPropertiesDialog {
public:
    explicit CancellingDialog(std::string& shownFile) : m_shownFile(shownFile) {}
    void exec(dialogs::ObjectPropertiesState& state) override
    {
        m_shownFile = state.fileName;
        dialogs::cancelObjectProperties(state);
    }

private:
    std::string& m_shownFile;
};

enum class Selected { object, otherFrame, nothing };

struct PropertiesCase {
    const char* name;
    Selected selected;
    bool opensDialog;
};

class PropertiesCommand : public testing::TestWithParam<PropertiesCase> {
protected:
    PropertiesCommand()
    {
        context.frames.sceneFrame = engine::Frame::create();
        context.frames.cameraFrame = engine::Frame::create(*context.frames.sceneFrame);
        scene::newScene(context);
    }

    base::RecordingUserInterface ui;
    scene::RecordingColorChooser colors;
    scene::SceneContext context{ui, colors};
    storage::MaterialList materials;
    CommandTable table;
};

TEST_P(PropertiesCommand, OpensTheDialogOnAnObjectAndLeavesTheRestToTheHandlerBefore)
{
    const std::string cube = TESSARINE_CORPUS "/x/dxsdk/Cube.x";
    const int slot = scene::loadObject(context, cube);
    ASSERT_GE(slot, 0);
    scene::SceneObject& object = *context.scene.objects[std::size_t(slot)];
    switch (GetParam().selected) {
    case Selected::object:
        scene::selectVisual(context.selection, object.meshBuilder, object.frame);
        break;
    case Selected::otherFrame: // a light's frame, say
        scene::selectVisual(context.selection, nullptr, engine::Frame::create(*context.frames.sceneFrame));
        break;
    case Selected::nothing:
        break;
    }

    int before = 0;
    table.setHandler(commandProperties, [&before] { ++before; });
    std::string shownFile;
    int made = 0;
    installObjectPropertiesCommand(table, context, materials, [&](scene::SceneObject& edited) {
        ++made;
        EXPECT_EQ(&edited, &object);
        return std::make_unique<CancellingDialog>(shownFile);
    });
    table.dispatch(commandProperties);

    EXPECT_EQ(made, GetParam().opensDialog ? 1 : 0);
    EXPECT_EQ(before, GetParam().opensDialog ? 0 : 1);
    EXPECT_EQ(shownFile, GetParam().opensDialog ? cube : "");
}

INSTANTIATE_TEST_SUITE_P(Selections, PropertiesCommand,
                         testing::Values(PropertiesCase{"object", Selected::object, true},
                                         PropertiesCase{"otherFrame", Selected::otherFrame, false},
                                         PropertiesCase{"nothing", Selected::nothing, false}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace tessarine::app
