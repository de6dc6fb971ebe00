// The object and light commands through the shell's command table: "Save
// Object", "Clone", "Generate Mesh Normals", "Light Properties" and the
// check mark of "Hide Light Boxs", with scripted dialogs.

#include "app/command_ids.h"
#include "app/dialogs/light_dialog.h"
#include "app/editor_shell.h"
#include "app/object_commands.h"
#include "base/recording_user_interface.h"
#include "engine/xfile/x_file_reader.h"
#include "recording_program.h"
#include "scene/recording_color_chooser.h"
#include "scene/scene.h"
#include "scene/scene_light.h"
#include "scene/scene_object.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessarine::app {
namespace {

using support::ScratchFolder;

// The "LIGHT" dialog as a user works it: `edit` changes the fields, then OK
// or Cancel.
class ScriptedLightDialog final : public dialogs::LightDialog {
public:
    ScriptedLightDialog(std::vector<dialogs::LightDialogState>& opened, std::function<void(dialogs::LightDialogState&)> edit)
        : m_opened(opened), m_edit(std::move(edit)) {}
    bool exec(dialogs::LightDialogState& state) override
    {
        m_opened.push_back(state);
        if (!m_edit)
            return false;
        m_edit(state);
        return true;
    }

private:
    std::vector<dialogs::LightDialogState>& m_opened;
    std::function<void(dialogs::LightDialogState&)> m_edit;
};

struct AngleQuestion {
    std::string label;
    std::string initial;
};

class ObjectCommands : public RecordingProgram {
protected:
    ObjectCommands()
    {
        m_program.shell.programFolder = std::string(TESSARINE_RESOURCES) + "/";
        m_shell = std::make_unique<EditorShell>(m_program, m_scene, m_window);
        // What edits objects; the light commands leave other selections to it.
        m_shell->commands().setHandler(commandProperties, [this] { ++m_objectProperties; });
    }

    // The commands with the scripted dialogs; without a crease-angle dialog
    // the text-entry box asks.
    void install(bool angleDialog = true)
    {
        ObjectDialogs dialogs;
        dialogs.lightDialog = [this] {
            ++m_lightDialogsMade;
            return std::make_unique<ScriptedLightDialog>(m_opened, m_editLight);
        };
        if (angleDialog) {
            dialogs.creaseAngle = [this](std::string_view label, std::string_view initial) {
                m_angleQuestions.push_back({std::string(label), std::string(initial)});
                return m_angleAnswer;
            };
        }
        installObjectCommands(m_shell->commands(), m_scene, std::move(dialogs));
    }

    const engine::Frame* root() const { return m_shell->frames().sceneFrame.get(); }

    scene::SceneObject& object(int slot) { return *m_scene.scene.objects[std::size_t(slot)]; }
    scene::SceneLight& light(int slot) { return *m_scene.scene.lights[std::size_t(slot)]; }

    int loadSphere()
    {
        const int slot = scene::loadObject(m_scene, m_program.shell.programFolder + "Sphere2.x");
        EXPECT_GE(slot, 0);
        return slot;
    }

    // Two triangles at a right angle along the edge they share.
    int placeFold()
    {
        const int slot = scene::firstFreeObjectSlot(m_scene.scene);
        auto fold = std::make_unique<scene::SceneObject>();
        fold->frame = engine::Frame::create(*m_shell->frames().sceneFrame);
        fold->meshBuilder = engine::MeshBuilder::create();
        engine::MeshBuilder& mesh = *fold->meshBuilder;
        const std::uint32_t a = mesh.addVertex({0.0f, 0.0f, 0.0f});
        const std::uint32_t b = mesh.addVertex({0.0f, 1.0f, 0.0f});
        const std::uint32_t c = mesh.addVertex({1.0f, 0.0f, 0.0f});
        const std::uint32_t d = mesh.addVertex({0.0f, 0.0f, 1.0f});
        const auto triangle = [&mesh](std::uint32_t p, std::uint32_t q, std::uint32_t r) {
            engine::Face face;
            face.corners = {engine::FaceCorner{p, engine::noNormal}, engine::FaceCorner{q, engine::noNormal},
                            engine::FaceCorner{r, engine::noNormal}};
            return mesh.addFace(std::move(face));
        };
        EXPECT_EQ(triangle(a, b, c), engine::ok);
        EXPECT_EQ(triangle(a, d, b), engine::ok);
        fold->frame->addVisual(fold->meshBuilder);
        fold->slotIndex = slot;
        m_scene.scene.objects[std::size_t(slot)] = std::move(fold);
        return slot;
    }

    void selectObject(int slot)
    {
        scene::selectVisual(m_scene.selection, object(slot).meshBuilder, object(slot).frame);
    }
    void selectLight(int slot) { scene::selectVisual(m_scene.selection, light(slot).lightBox, light(slot).frame); }

    void dispatch(int command) { m_shell->dispatch(command); }

    ScratchFolder m_folder;

    int m_objectProperties = 0;
    int m_lightDialogsMade = 0;
    std::vector<dialogs::LightDialogState> m_opened;
    std::function<void(dialogs::LightDialogState&)> m_editLight; // empty: Cancel
    std::vector<AngleQuestion> m_angleQuestions;
    std::optional<std::string> m_angleAnswer;
};

// --- Save Object -----------------------------------------------------------

struct SaveCase {
    const char* name;
    std::optional<std::string> chosen; // under the scratch folder unless it is "a.x"
    bool written;
    bool refused; // the writer says no, and the user is told
};

class SaveObject : public ObjectCommands, public testing::WithParamInterface<SaveCase> {};

TEST_P(SaveObject, WritesTheSelectedMeshAsAnXFileOrTellsWhyNot)
{
    install();
    selectObject(loadSphere());
    const SaveCase& row = GetParam();
    std::optional<std::string> path = row.chosen;
    if (path && *path != "a.x")
        path = (m_folder.path() / *path).string();
    m_ui.queueFileChoice(path);
    dispatch(commandSaveObject);

    ASSERT_EQ(m_ui.fileRequests().size(), 1u);
    EXPECT_EQ(m_ui.fileRequests()[0].title, "Save sellected object");
    EXPECT_EQ(m_ui.fileRequests()[0].mode, base::FileChooserMode::Save);
    EXPECT_EQ(path && std::filesystem::exists(*path), row.written);
    const std::vector<std::string> messages = m_ui.texts(base::UiEventKind::Message);
    if (row.refused) {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].rfind("Can`t save file: ", 0), 0u) << messages[0];
    } else {
        EXPECT_TRUE(messages.empty());
    }
    if (row.written) {
        engine::MeshBuilder saved;
        ASSERT_TRUE(engine::xfile::loadXFileIntoMeshBuilder(*path, saved));
        EXPECT_EQ(saved.faceCount(), object(0).meshBuilder->faceCount());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, SaveObject,
    testing::Values(SaveCase{"named", "ball.x", true, false}, SaveCase{"threeCharacters", "a.x", false, false},
                    SaveCase{"cancelled", std::nullopt, false, false},
                    SaveCase{"folderMissing", "no/such/folder/ball.x", false, true}),
    [](const auto& row) { return std::string(row.param.name); });

// --- what needs an object ----------------------------------------------------

struct NoObjectCase {
    const char* name;
    int command;
    bool lightSelected; // else nothing is
    bool warned;        // the selection warning
};

class WithoutAnObject : public ObjectCommands, public testing::WithParamInterface<NoObjectCase> {};

TEST_P(WithoutAnObject, CommandsDoNothingOrWarn)
{
    install();
    loadSphere(); // there, but not selected
    if (GetParam().lightSelected)
        selectLight(scene::addLight(m_scene, scene::commandPointLight));
    const std::size_t lights = GetParam().lightSelected ? 1u : 0u;
    dispatch(GetParam().command);

    EXPECT_TRUE(m_ui.fileRequests().empty());
    EXPECT_TRUE(m_angleQuestions.empty());
    EXPECT_FALSE(m_scene.scene.objects[1]);
    EXPECT_EQ(m_scene.scene.lights[0] != nullptr, lights == 1u);
    if (GetParam().warned) {
        EXPECT_EQ(m_ui.texts(base::UiEventKind::Message), std::vector<std::string>{"Object not selected!"});
        EXPECT_EQ(m_ui.texts(base::UiEventKind::Beep).size(), 1u);
    } else {
        EXPECT_TRUE(m_ui.events().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, WithoutAnObject,
    testing::Values(NoObjectCase{"saveNothing", commandSaveObject, false, false},
                    NoObjectCase{"saveLight", commandSaveObject, true, false},
                    NoObjectCase{"normalsNothing", commandGenerateNormals, false, false},
                    NoObjectCase{"normalsLight", commandGenerateNormals, true, false},
                    NoObjectCase{"cloneNothing", commandClone, false, true},
                    NoObjectCase{"cloneLight", commandClone, true, true}),
    [](const auto& row) { return std::string(row.param.name); });

// --- Clone -------------------------------------------------------------------

TEST_F(ObjectCommands, CloneTakesTheLowestFreeSlotAndStandsWhereTheSourceStands)
{
    install();
    loadSphere();
    const int source = loadSphere();
    const int last = loadSphere();
    ASSERT_EQ(last, 2);
    object(source).frame->setPosition(root(), 4.0f, -2.0f, 7.0f);
    scene::selectVisual(m_scene.selection, nullptr, object(0).frame);
    scene::deleteSelected(m_scene, object(0).frame.get());

    selectObject(source);
    dispatch(commandClone);
    ASSERT_TRUE(m_scene.scene.objects[0]);
    const scene::SceneObject& copy = object(0);
    EXPECT_EQ(copy.slotIndex, 0);
    EXPECT_EQ(copy.fileName, object(source).fileName);
    EXPECT_NE(copy.frame, object(source).frame);
    EXPECT_EQ(copy.frame->position(root()), (engine::Vector3{4.0f, -2.0f, 7.0f}));
    EXPECT_EQ(copy.meshBuilder->faceCount(), object(source).meshBuilder->faceCount());
    EXPECT_TRUE(m_ui.events().empty());
}

// --- Generate Mesh Normals -----------------------------------------------------

struct NormalsCase {
    const char* name;
    bool angleDialog; // else the text-entry box
    std::optional<std::string> answer;
    std::size_t normals; // after the command; the fold starts without any
};

class GenerateNormals : public ObjectCommands, public testing::WithParamInterface<NormalsCase> {};

TEST_P(GenerateNormals, AsksForTheCreaseAngleStartingAtFortyFive)
{
    const NormalsCase& row = GetParam();
    install(row.angleDialog);
    m_angleAnswer = row.answer;
    m_ui.queueTextEntry(row.answer);
    const int fold = placeFold();
    selectObject(fold);
    dispatch(commandGenerateNormals);

    if (row.angleDialog) {
        ASSERT_EQ(m_angleQuestions.size(), 1u);
        EXPECT_EQ(m_angleQuestions[0].label, "Angle");
        EXPECT_EQ(m_angleQuestions[0].initial, "45");
        EXPECT_TRUE(m_ui.events().empty());
    } else {
        EXPECT_EQ(m_ui.texts(base::UiEventKind::TextEntry), std::vector<std::string>{"Angle"});
    }
    // Faces at 90 degrees keep normals of their own under a crease of 45
    // (3 corners each) and share the edge's two under one of 100.
    EXPECT_EQ(object(fold).meshBuilder->normalCount(), row.normals);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, GenerateNormals,
    testing::Values(NormalsCase{"crease45", true, "45", 6u}, NormalsCase{"crease100", true, "100", 4u},
                    NormalsCase{"cancelled", true, std::nullopt, 0u},
                    NormalsCase{"textBox45", false, "45", 6u}),
    [](const auto& row) { return std::string(row.param.name); });

// --- Light Properties --------------------------------------------------------

TEST_F(ObjectCommands, SpotLightPropertiesOpenTheLightDialogAndOkSetsConeAndColour)
{
    install();
    const int spot = scene::addLight(m_scene, scene::commandSpotLight);
    selectLight(spot);
    m_editLight = [](dialogs::LightDialogState& state) {
        state.umbra = "30";
        state.penumbra = "45";
        state.workingColor = 0xFF203040u;
    };
    dispatch(commandProperties);

    EXPECT_EQ(m_objectProperties, 0);
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_TRUE(m_opened[0].coneEnabled);
    const engine::Light& engineLight = *light(spot).light;
    EXPECT_NEAR(engineLight.umbra(), 0.52333f, 1e-5f);
    EXPECT_NEAR(engineLight.penumbra(), 0.785f, 1e-5f);
    EXPECT_EQ(engineLight.color() & 0xFFFFFFu, 0x203040u);
    // The box takes the light's colour.
    EXPECT_EQ(light(spot).lightBox->face(0).color & 0xFFFFFFu, 0x203040u);
}

TEST_F(ObjectCommands, DirectionalLightPropertiesAskOnlyForTheColourAndCancelStillRecoloursTheBox)
{
    install();
    const int directional = scene::addLight(m_scene, scene::commandDirectionalLight);
    selectLight(directional);
    light(directional).lightBox->setColor(0xFF000000u);
    dispatch(commandProperties);

    EXPECT_EQ(m_lightDialogsMade, 1);
    EXPECT_TRUE(m_opened.empty());
    EXPECT_EQ(m_colors.requests().size(), 1u);
    EXPECT_EQ(light(directional).light->color() & 0xFFFFFFu, 0xEEEEEEu);
    EXPECT_EQ(light(directional).lightBox->face(0).color & 0xFFFFFFu, 0xEEEEEEu);
}

TEST_F(ObjectCommands, PropertiesOfAnObjectOrOfNothingGoToTheObjectsHandler)
{
    install();
    const int sphere = loadSphere();
    dispatch(commandProperties);
    selectObject(sphere);
    dispatch(commandProperties);
    EXPECT_EQ(m_objectProperties, 2);
    EXPECT_EQ(m_lightDialogsMade, 0);
    EXPECT_TRUE(m_colors.requests().empty());
}

// --- Hide Light Boxs -----------------------------------------------------------

TEST_F(ObjectCommands, HideLightBoxesIsCheckedWhileTheBoxesAreHiddenAndTheShowBringsThemBack)
{
    const int point = scene::addLight(m_scene, scene::commandPointLight);
    dispatch(commandHideLightBoxes);
    EXPECT_TRUE(m_window.checks[commandHideLightBoxes]);
    EXPECT_TRUE(light(point).frame->visuals().empty());
    dispatch(commandHideLightBoxes);
    EXPECT_FALSE(m_window.checks[commandHideLightBoxes]);

    dispatch(commandHideLightBoxes);
    dispatch(commandFullScreen);
    dispatch(commandFullScreen); // leaving the show shows every box
    EXPECT_FALSE(m_window.checks[commandHideLightBoxes]);
    EXPECT_EQ(light(point).frame->visuals().size(), 1u);
}

} // namespace
} // namespace tessarine::app
