// The editing commands on the selection: the transformation panel, ROTATE,
// align, fix to camera, clone, and the scene saved as one object.

#include "animation/key_tracks.h"
#include "animation/object_editing.h"
#include "engine/xfile/x_file_reader.h"
#include "scene/angles.h"
#include "support/animation_fixture.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace tessarine::animation {
namespace {

using engine::Vector3;

// The warning as the complete list of messages, so a comparison also fails when it is given twice
// or next to another one.
const std::vector<std::string> notSelected{"Object not selected!"};

class ObjectEditing : public AnimationFixture {
protected:
    // Beeps are kept as text, pitch and length together, and can be compared like messages.
    std::vector<std::string> beeps() const { return ui.texts(base::UiEventKind::Beep); }

    // GoogleTest makes a new fixture for each test, so each begins with a panel in its default
    // state.
    TransformPanelState panel;
};

TEST_F(ObjectEditing, AddMoveGoesAlongTheFramesOwnAxes)
{
    const int slot = addObject({1.0f, 2.0f, 3.0f});
    const engine::FramePtr& frame = object(slot).frame;
    // Turned a quarter about y: its x axis points along the scene's −z.
    frame->setOrientation(root(), {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    select(frame);
    // Clearing fills the fields with the frame's position and sets the edits to zero, so the move
    // entered next is the only change the update finds.
    clearTransformPanel(context, panel);
    panel.addMove = {"5", "-5", "0"};
    updateTransformPanel(context, panel);
    // 5 along its x axis (the scene's −z) and −5 along its y axis.
    const Vector3 expected{1.0f, -3.0f, -2.0f};
    EXPECT_VECTOR_NEAR(positionOf(*frame), expected, 1e-4f);
    // The fields are rewritten after the move: 2 − 5 = −3 and 3 − 5 = −2. Whole numbers are shown
    // without decimals.
    EXPECT_EQ(panel.moveTo, (std::array<std::string, 3>{"1", "-3", "-2"}));
}

TEST_F(ObjectEditing, MoveToPlacesTheFrameInTheScene)
{
    const int slot = addObject({0.0f, 0.0f, 0.0f});
    select(object(slot).frame);
    panel.moveTo = {"4", "5.5", "-6"};
    updateTransformPanel(context, panel);
    EXPECT_VECTOR_NEAR(positionOf(*object(slot).frame), Vector3(4.0f, 5.5f, -6.0f), 1e-6f);
    // Numbers that are not whole get three decimals, so 5.5 comes back as 5.500 and the typed text
    // is not kept.
    EXPECT_EQ(panel.moveTo, (std::array<std::string, 3>{"4", "5.500", "-6"}));
}

struct RotationCase {
    const char* name;
    std::array<const char*, 3> fields; // "Add Rotation" X, Y, Z
    Vector3 ownAxis;                   // the frame axis it turns about
    float degrees;                     // by how much, sign included
};

class AddRotation : public ObjectEditing, public testing::WithParamInterface<RotationCase> {};

TEST_P(AddRotation, TurnsAboutTheCrossedAxisByTheNegatedAngle)
{
    const RotationCase& row = GetParam();
    const int slot = addObject({0.0f, 0.0f, 0.0f});
    select(object(slot).frame);
    panel.addRotation = {row.fields[0], row.fields[1], row.fields[2]};
    updateTransformPanel(context, panel);
    // Expected axes are the untouched ones turned by the same angle. Both are checked because a
    // turn about y leaves up as it is and a turn about z leaves the direction, so one alone could
    // miss a wrong axis.
    const float angle = scene::degreesToRadians(row.degrees);
    Vector3 direction{0.0f};
    Vector3 up{0.0f};
    object(slot).frame->orientation(root(), direction, up);
    EXPECT_VECTOR_NEAR(direction, engine::rotateVector({0.0f, 0.0f, 1.0f}, row.ownAxis, angle), 1e-5f);
    EXPECT_VECTOR_NEAR(up, engine::rotateVector({0.0f, 1.0f, 0.0f}, row.ownAxis, angle), 1e-5f);
}

// The X field turns about y and the Y field about x, while Z keeps its own axis. The sign flips in
// all three: 90 typed turns by −90, and −45 by 45.
INSTANTIATE_TEST_SUITE_P(Fields, AddRotation,
    testing::Values(RotationCase{"XTurnsAboutY", {"90", "0", "0"}, {0.0f, 1.0f, 0.0f}, -90.0f},
                    RotationCase{"YTurnsAboutX", {"0", "30", "0"}, {1.0f, 0.0f, 0.0f}, -30.0f},
                    RotationCase{"ZTurnsAboutZ", {"0", "0", "-45"}, {0.0f, 0.0f, 1.0f}, 45.0f}),
    caseName<RotationCase>);

// `steps` is signed: positive steps enlarge by two percent each, negative ones shrink.
struct ScaleCase {
    const char* name;
    const char* field;
    int steps;
};

class ScaleSteps : public ObjectEditing, public testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaleSteps, ScaleTheMeshInTwoPercentSteps)
{
    const ScaleCase& row = GetParam();
    const int slot = addObject({0.0f, 0.0f, 0.0f});
    select(object(slot).frame);
    panel.scale = row.field;
    updateTransformPanel(context, panel);
    EXPECT_EQ(object(slot).scaleSteps, static_cast<float>(row.steps));
    // Steps multiply, so the typed factor is not the one reached: 2 gives 50 steps and 1.02 to the
    // 50th is about 2.69, while 0.5 gives 25 steps down and about 0.60.
    const float factor = std::pow(row.steps < 0 ? 0.98f : 1.02f, static_cast<float>(std::abs(row.steps)));
    EXPECT_NEAR(object(slot).meshBuilder->box().max.x, factor, 1e-4f);
}

// The step count is the distance from 1 divided by 0.02: 0.5 gives −25 and 2 gives 50. A value
// just below 1 still takes one full step down. Zero and an empty field mean no scaling, not a size
// of zero.
INSTANTIATE_TEST_SUITE_P(Factors, ScaleSteps,
    testing::Values(ScaleCase{"One", "1", 0}, ScaleCase{"Zero", "0", 0}, ScaleCase{"Empty", "", 0},
                    ScaleCase{"OnePointZeroTwo", "1.02", 1}, ScaleCase{"ZeroPointNineEight", "0.98", -1},
                    ScaleCase{"Half", "0.5", -25}, ScaleCase{"Double", "2", 50},
                    ScaleCase{"JustBelowOne", "0.999", -1}),
    caseName<ScaleCase>);

TEST_F(ObjectEditing, ScaleLeavesALightAsItIs)
{
    const int slot = addLight({0.0f, 0.0f, 0.0f});
    select(light(slot).frame);
    panel.scale = "2";
    // A copy of the box taken before the update, as the light's own mesh is what the update must
    // leave unchanged.
    const engine::Box before = light(slot).lightBox->box();
    updateTransformPanel(context, panel);
    EXPECT_EQ(light(slot).lightBox->box().max, before.max);
}

TEST_F(ObjectEditing, UpdateRecordsTheKeyWhenRecording)
{
    const int slot = addObject({0.0f, 0.0f, 0.0f});
    select(object(slot).frame);
    panel.moveTo = {"1", "1", "1"};
    // The same update runs twice, first with recording off and then with it on, so the key can
    // only come from the switch.
    updateTransformPanel(context, panel);
    EXPECT_FALSE(object(slot).positionTrack);
    context.scene.recording = true;
    context.scene.currentKey = 3;
    updateTransformPanel(context, panel);
    ASSERT_TRUE(object(slot).objectKeys);
    EXPECT_TRUE(object(slot).objectKeys->find(3).has_value());
}

TEST_F(ObjectEditing, UpdateWithoutASelectionDoesNothing)
{
    panel.moveTo = {"1", "1", "1"};
    updateTransformPanel(context, panel);
    EXPECT_TRUE(ui.events().empty());
    EXPECT_FALSE(panel.shownPosition);
}

TEST_F(ObjectEditing, ThePanelTimerFollowsTheSelectedFrame)
{
    // Without a selection the timer shows zeros and does not leave the fields empty.
    transformPanelTimer(context, panel);
    EXPECT_EQ(panel.moveTo, (std::array<std::string, 3>{"0", "0", "0"}));
    const int slot = addObject({1.5f, 2.0f, -3.0f});
    select(object(slot).frame);
    transformPanelTimer(context, panel);
    EXPECT_EQ(panel.moveTo, (std::array<std::string, 3>{"1.500", "2", "-3"}));
    // What the user typed stays until the frame moves.
    panel.moveTo[0] = "7";
    transformPanelTimer(context, panel);
    EXPECT_EQ(panel.moveTo[0], "7");
    object(slot).frame->setPosition(root(), 1.0f, 2.0f, -3.0f);
    transformPanelTimer(context, panel);
    // Once the frame has moved, its position replaces the typed 7. The timer acts on a change of
    // position, not on a difference between field and frame.
    EXPECT_EQ(panel.moveTo[0], "1");
}

TEST_F(ObjectEditing, ClearFieldsZeroesTheEditsAndShowsThePosition)
{
    const int slot = addObject({8.0f, 0.0f, 0.0f});
    panel.addMove = {"1", "2", "3"};
    panel.addRotation = {"4", "5", "6"};
    panel.scale = "2";
    clearTransformPanel(context, panel);
    EXPECT_EQ(panel.addMove, (std::array<std::string, 3>{"0", "0", "0"}));
    EXPECT_EQ(panel.addRotation, (std::array<std::string, 3>{"0", "0", "0"}));
    EXPECT_EQ(panel.scale, "0");
    // With nothing selected no position counts as shown, though the edit fields are still set to
    // zero.
    EXPECT_FALSE(panel.shownPosition);
    select(object(slot).frame);
    clearTransformPanel(context, panel);
    EXPECT_EQ(panel.moveTo[0], "8");
}

TEST_F(ObjectEditing, ThePanelsTimerStartsOnItsFirstOpeningOnly)
{
    // The result is not the open state. It is true when the timer has to be started, so the third
    // call opens the panel and still returns false.
    EXPECT_TRUE(toggleTransformPanel(panel));
    EXPECT_TRUE(panel.open);
    EXPECT_FALSE(toggleTransformPanel(panel));
    EXPECT_FALSE(panel.open);
    EXPECT_FALSE(toggleTransformPanel(panel));
    EXPECT_TRUE(panel.open);
}

TEST_F(ObjectEditing, RotateShowsAndSetsTheSpin)
{
    const int slot = addObject({0.0f, 0.0f, 0.0f});
    object(slot).material.rotationAxis = {1.0f, 0.0f, 0.0f};
    object(slot).material.rotationSpeed = 12.5f;
    select(object(slot).frame);
    // The dialog starts from the spin stored in the object's material, written in the same number
    // format as the panel.
    std::optional<RotateDialogState> state = openRotateDialog(context);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->axis, (std::array<std::string, 3>{"1", "0", "0"}));
    EXPECT_EQ(state->speed, "12.500");

    state->axis = {"0", "1", "0"};
    state->speed = "30";
    acceptRotateDialog(context, *state);
    EXPECT_EQ(object(slot).material.rotationAxis, Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(object(slot).material.rotationSpeed, 30.0f);
    // The frame's spin is read relative to itself. Its angle is the amount for one tick, far
    // smaller than the speed of 30 that was typed, and the material keeps the typed value.
    const engine::Rotation spin = object(slot).frame->rotation(object(slot).frame.get());
    EXPECT_NEAR(spin.angle, 0.017444f, 1e-6f);
    EXPECT_VECTOR_NEAR(spin.axis, Vector3(0.0f, 1.0f, 0.0f), 1e-6f);
}

TEST_F(ObjectEditing, RotateWorksOnLightsToo)
{
    const int slot = addLight({0.0f, 0.0f, 0.0f});
    select(light(slot).frame);
    std::optional<RotateDialogState> state = openRotateDialog(context);
    ASSERT_TRUE(state);
    state->axis = {"0", "0", "1"};
    state->speed = "90";
    acceptRotateDialog(context, *state);
    // A light stores its speed directly, while an object keeps it in its material. The dialog has
    // to pick the right place from the selection.
    EXPECT_EQ(light(slot).rotationSpeed, 90.0f);
    EXPECT_NEAR(light(slot).frame->rotation(light(slot).frame.get()).angle, scene::spinPerTick(90.0f), 1e-7f);
}

TEST_F(ObjectEditing, RotateWithoutAnOwnerGivesTheSelectionWarning)
{
    // Two ways to have no owner: first nothing is selected, then a frame that belongs to neither
    // an object nor a light. Both give the message and the beep.
    EXPECT_FALSE(openRotateDialog(context));
    select(rig);
    EXPECT_FALSE(openRotateDialog(context));
    EXPECT_EQ(messages(), std::vector<std::string>(2, "Object not selected!"));
    EXPECT_EQ(beeps(), std::vector<std::string>(2, "1000 Hz 1000 ms"));
}

TEST_F(ObjectEditing, AlignToSceneFacesPlusZ)
{
    const int slot = addObject({0.0f, 0.0f, 0.0f});
    // Starts with both axes turned away, and with a direction that is not of unit length, so
    // neither can be right by chance.
    object(slot).frame->setOrientation(root(), {1.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    // This call comes before anything is selected and has to cope with that.
    alignToScene(context);
    select(object(slot).frame);
    alignToScene(context);
    Vector3 direction{0.0f};
    Vector3 up{0.0f};
    object(slot).frame->orientation(root(), direction, up);
    EXPECT_VECTOR_NEAR(direction, Vector3(0.0f, 0.0f, 1.0f), 1e-6f);
    EXPECT_VECTOR_NEAR(up, Vector3(0.0f, 1.0f, 0.0f), 1e-6f);
}

TEST_F(ObjectEditing, FixingTwiceFixesThenUnfixesKeepingTheLocalTransform)
{
    // An empty grid that was never built: the command compares the selection with its frames, and
    // here there are none to match.
    const Grid grid;
    const int slot = addObject({3.0f, 0.0f, 0.0f});
    const engine::FramePtr& frame = object(slot).frame;
    select(frame);
    // The result says whether the selection is fixed now, so the second call below returns false.
    EXPECT_TRUE(fixSelectionToCamera(context, grid));
    EXPECT_EQ(frame->parent(), context.frames.cameraFrame.get());
    EXPECT_EQ(object(slot).cameraLink, scene::fixedToCamera);
    // The local position stays (3, 0, 0) and is now measured from the camera, so in the scene the
    // object moves by the camera's offset. Unfixing puts it back at (3, 0, 0).
    EXPECT_VECTOR_NEAR(frame->position(context.frames.cameraFrame.get()), Vector3(3.0f, 0.0f, 0.0f), 1e-5f);

    EXPECT_FALSE(fixSelectionToCamera(context, grid));
    EXPECT_EQ(frame->parent(), context.frames.sceneFrame.get());
    EXPECT_EQ(object(slot).cameraLink, scene::notFixedToCamera);
    EXPECT_VECTOR_NEAR(positionOf(*frame), Vector3(3.0f, 0.0f, 0.0f), 1e-5f);
    EXPECT_TRUE(messages().empty());
}

TEST_F(ObjectEditing, FixingNeedsASelectionThatIsNotTheGrid)
{
    Grid grid;
    buildGrid(context, grid, 10, 2, 0x326400);
    fixSelectionToCamera(context, grid);
    // The grid's frame can be selected, but it has no place on the camera. It gets the same
    // warning as no selection and stays in the scene.
    select(grid.gridFrame);
    fixSelectionToCamera(context, grid);
    EXPECT_EQ(messages(), std::vector<std::string>(2, "Object not selected!"));
    EXPECT_EQ(grid.gridFrame->parent(), context.frames.sceneFrame.get());
}

TEST_F(ObjectEditing, ACloneOfAFixedObjectIsFixed)
{
    const int slot = addObject({0.0f, 0.0f, 5.0f});
    fixToCamera(context, *object(slot).frame, scene::fixedToCamera);
    select(object(slot).frame);
    // The result is the slot of the copy, or −1 when nothing was cloned, so it has to be checked
    // before it is used as an index.
    const int copy = cloneSelection(context);
    ASSERT_GE(copy, 0);
    EXPECT_EQ(object(copy).cameraLink, scene::fixedToCamera);
    // Copying the link alone would not do: the new frame has to hang from the camera as well, or
    // link and parent would disagree.
    EXPECT_EQ(object(copy).frame->parent(), context.frames.cameraFrame.get());
    EXPECT_VECTOR_NEAR(positionOf(*object(copy).frame), positionOf(*object(slot).frame), 1e-5f);
    EXPECT_FALSE(object(copy).positionTrack);
}

// The loader's frames are fixed before their owners are in the tables:
// the link it is handed says where the frame hangs, and a second fix in the
// same direction moves nothing.
TEST_F(ObjectEditing, AFrameOfNoOwnerYetIsFixedByTheLinkItIsHanded)
{
    const engine::FramePtr frame = engine::Frame::create(*context.frames.sceneFrame);
    frame->setPosition(frame->parent(), 1.0f, 2.0f, 3.0f);
    // The caller keeps the link here, and fixToCamera reads and updates it in place because no
    // table entry exists yet.
    std::int32_t link = scene::notFixedToCamera;
    fixToCamera(context, frame, link, scene::fixedToCamera);
    EXPECT_EQ(link, scene::fixedToCamera);
    EXPECT_EQ(frame->parent(), context.frames.cameraFrame.get());
    // Its transform is kept relative to the new parent.
    EXPECT_VECTOR_NEAR(frame->position(context.frames.cameraFrame.get()), engine::Vector3(1.0f, 2.0f, 3.0f), 1e-5f);

    fixToCamera(context, frame, link, scene::fixedToCamera);
    EXPECT_EQ(frame->parent(), context.frames.cameraFrame.get());
    fixToCamera(context, frame, link, scene::notFixedToCamera);
    EXPECT_EQ(link, scene::notFixedToCamera);
    EXPECT_EQ(frame->parent(), root());

    // Without a camera nothing moves and the link stays.
    context.frames.cameraFrame.reset();
    // The link may only change together with the parent. Marked as fixed without being moved, the
    // frame would later be treated as hanging from the camera.
    fixToCamera(context, frame, link, scene::fixedToCamera);
    EXPECT_EQ(link, scene::notFixedToCamera);
    EXPECT_EQ(frame->parent(), root());
}

TEST_F(ObjectEditing, CloningALightGivesTheSelectionWarning)
{
    const int slot = addLight({0.0f, 0.0f, 0.0f});
    select(light(slot).frame);
    EXPECT_EQ(cloneSelection(context), -1);
    EXPECT_EQ(messages(), notSelected);
}

TEST_F(ObjectEditing, GenerateMeshNormalsAsksOnlyForAnObject)
{
    const int lightSlot = addLight({0.0f, 0.0f, 0.0f});
    // Neither an empty selection nor a light gives a warning here, unlike cloneSelection, which
    // warns about a light.
    generateSelectionNormals(context);
    select(light(lightSlot).frame);
    generateSelectionNormals(context);
    EXPECT_TRUE(ui.events().empty());
    const int slot = addObject({0.0f, 0.0f, 0.0f});
    select(object(slot).frame);
    generateSelectionNormals(context);
    EXPECT_EQ(ui.texts(base::UiEventKind::TextEntry), std::vector<std::string>{"Angle"});
}

class SaveSceneAsObject : public ObjectEditing {
protected:
    std::string scratchPath(const std::string& name) const { return m_scratch.file(name); }

    // A member, so the folder lasts for the whole test and the saved file can be read back.
    support::ScratchFolder m_scratch;
};

TEST_F(SaveSceneAsObject, WritesEverythingUnderTheRootAsOneMesh)
{
    addObject({-5.0f, 0.0f, 0.0f});
    addObject({5.0f, 0.0f, 0.0f});
    const std::string path = scratchPath("scene.x");
    // The answer has to be queued before the command runs, as the command asks for the file while
    // it is working.
    ui.queueFileChoice(path);
    const base::Status saved = saveSceneAsObject(context);
    ASSERT_TRUE(saved) << saved.message();
    ASSERT_EQ(ui.fileRequests().size(), 1u);
    const base::FileChooserRequest& request = ui.fileRequests().front();
    EXPECT_EQ(request.title, "Save scene as object");
    EXPECT_EQ(request.filter, (std::vector<base::FileFilter>{{"X Files (*.X)", "*.X"}}));
    EXPECT_EQ(request.mode, base::FileChooserMode::Save);

    std::vector<engine::MeshBuilderPtr> meshes;
    // The reader calls back for each object it finds, so the number of collected meshes tells how
    // many the file holds.
    const base::Status loaded = engine::xfile::loadXFile(path, [&meshes](const engine::xfile::LoadedObject& loadedObject) {
        meshes.push_back(loadedObject.mesh);
    });
    ASSERT_TRUE(loaded) << loaded.message();
    ASSERT_EQ(meshes.size(), 1u);
    ASSERT_TRUE(meshes[0]);
    // Two boxes of six faces each, merged into one mesh.
    EXPECT_EQ(meshes[0]->faceCount(), 12u);
    // Each box reaches 1 unit from its center, so objects at −5 and 5 span −6 to 6. This shows
    // that the frames' positions were worked into the vertices.
    EXPECT_NEAR(meshes[0]->box().min.x, -6.0f, 1e-4f);
    EXPECT_NEAR(meshes[0]->box().max.x, 6.0f, 1e-4f);
}

TEST_F(SaveSceneAsObject, IsRefusedWhilePlayingAndCancelWritesNothing)
{
    context.scene.playMode = scene::PlayMode::stepForward;
    // A refusal counts as success: the user has been told by message, and the status is left for
    // real failures. No file is asked for.
    EXPECT_TRUE(saveSceneAsObject(context));
    EXPECT_EQ(messages(), std::vector<std::string>{"Can`t do that while playing animation!"});
    EXPECT_TRUE(ui.fileRequests().empty());
    context.scene.playMode = scene::PlayMode::stopped;
    // No answer is queued, so the file dialog counts as cancelled. That is a success too, with the
    // one request as its only trace.
    EXPECT_TRUE(saveSceneAsObject(context));
    EXPECT_EQ(ui.fileRequests().size(), 1u);
}

} // namespace
} // namespace tessarine::animation
