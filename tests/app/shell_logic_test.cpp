// The editor shell's rules without a window: the frame clock, display
// modes, menu tables, the undo ring, navigation and command dispatch.

#include "app/accelerators.h"
#include "app/command_ids.h"
#include "app/display_modes.h"
#include "app/editor_shell.h"
#include "app/frame_clock.h"
#include "app/menu_table.h"
#include "app/undo_ring.h"
#include "base/format.h"
#include "base/recording_user_interface.h"
#include "engine/gl/background_fill.h"
#include "recording_program.h"
#include "scene/recording_color_chooser.h"
#include "scene/scene.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tessarine::app {
namespace {

using engine::Vector3;

void expectNear(const Vector3& actual, const Vector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// --- frame clock ---------------------------------------------------------

TEST(FrameClock, StepAtOneFramePerTenMillisecondsMovesByTenOverTenPointOne)
{
    FrameClock clock;
    clock.rate = 1.0f;
    computeFrameStep(clock);
    EXPECT_FLOAT_EQ(moveDelta(clock), 10.0f / 10.1f + 0.01f);
}

TEST(FrameClock, FramesCloserThanTenMillisecondsAreMeasuredTogether)
{
    FrameClock clock;
    measureRate(clock, 100.0f); // 1 frame over 100 ms
    EXPECT_FLOAT_EQ(clock.rate, 0.1f);
    measureRate(clock, 105.0f);
    EXPECT_FLOAT_EQ(clock.rate, 0.1f);
    EXPECT_FLOAT_EQ(clock.rateTime, 100.0f);
    EXPECT_FLOAT_EQ(clock.framesAtRate, 1.0f);
    measureRate(clock, 120.0f); // two frames over 20 ms
    EXPECT_FLOAT_EQ(clock.rate, 1.0f);
    EXPECT_FLOAT_EQ(clock.framesAtRate, 3.0f);
}

TEST(FrameClock, ShownRateKeepsItsStartForElevenFramesSoTheFirstTextReads3000)
{
    FrameClock clock;
    clock.rate = 1.0f;
    for (int frame = 0; frame < 11; ++frame) {
        refreshShownRate(clock);
        EXPECT_EQ(base::formatMessage("FPS:%d", shownFramesPerSecond(clock)), "FPS:3000");
    }
    refreshShownRate(clock);
    EXPECT_EQ(shownFramesPerSecond(clock), 100);
}

struct FillCase {
    const char* name;
    engine::Color background;
    std::uint16_t packed;
};

class SixteenBitFill : public testing::TestWithParam<FillCase> {};

TEST_P(SixteenBitFill, PacksFiveSixFive)
{
    EXPECT_EQ(engine::gl::packRgb565(GetParam().background), GetParam().packed);
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, SixteenBitFill,
                         testing::Values(FillCase{"white", 0xFFFFFFFFu, 0xFFFF}, FillCase{"red", 0xFFFF0000u, 0xF800},
                                         FillCase{"green", 0xFF00FF00u, 0x07E0}, FillCase{"black", 0xFF000000u, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(StatusTexts, EditorShowsRateCameraAndRecordingMarks)
{
    FrameClock clock;
    StatusInputs inputs;
    inputs.fontScale = 1.0;
    inputs.screenWidth = 1024;
    inputs.recording = true;
    inputs.animateCamera = true;
    inputs.currentView = 2;
    inputs.cameraPosition = {0.0f, 10.0f, -40.0f};
    inputs.movedPosition = Vector3{1.0f, 2.0f, 3.0f};
    const std::vector<StatusText> expected{
        {"FPS:3000", 255, 0, 0, 10, 20},
        {"Current Position X:1.00 Y:2.00 Z:3.00", 255, 0, 0, 10, 80},
        {"TOP Camera Pos: X:0.00 Y:10.00 Z:-40.00", 255, 0, 0, 10, 50},
        {"REC Obj.", 255, 100, 0, 924, 20},
        {"&Camera", 255, 100, 0, 924, 32},
    };
    EXPECT_EQ(statusTexts(clock, inputs), expected);
}

TEST(StatusTexts, RunningShowDrawsOnlyThePlayersRate)
{
    FrameClock clock;
    StatusInputs inputs;
    inputs.showRunning = true;
    inputs.recording = true;
    EXPECT_TRUE(statusTexts(clock, inputs).empty());
    inputs.playerMode = true;
    inputs.playerShowsFps = true;
    inputs.fontScale = 0.625;
    const std::vector<StatusText> expected{{"FPS:3000", 255, 0, 0, 12, 12}};
    EXPECT_EQ(statusTexts(clock, inputs), expected);
}

// --- display modes -------------------------------------------------------

struct FontCase {
    const char* name;
    int width;
    int height;
};

class FontScale : public testing::TestWithParam<FontCase> {};

TEST_P(FontScale, GivesTheStatusFontHeight)
{
    EXPECT_EQ(statusFontHeight(fontScaleForWidth(GetParam().width, 0.0)), GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(Widths, FontScale,
                         testing::Values(FontCase{"w1600", 1600, 28}, FontCase{"w1280", 1280, 24},
                                         FontCase{"w1024", 1024, 20}, FontCase{"w800", 800, 15},
                                         FontCase{"w640", 640, 12}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(DisplayModes, AnOtherWidthKeepsThePreviousScale)
{
    EXPECT_DOUBLE_EQ(fontScaleForWidth(1366, 1.2), 1.2);
}

struct ModeCase {
    const char* name;
    int width, height, depth;
    std::vector<std::string> accepted; // "WxHxD"
    int wantWidth, wantHeight, wantDepth;
    const char* failure; // "" for none
};

class ModeFallback : public testing::TestWithParam<ModeCase> {};

TEST_P(ModeFallback, TakesTheFirstModeThatIsAccepted)
{
    const ModeCase& c = GetParam();
    const ModeChange change = chooseDisplayMode(c.width, c.height, c.depth, [&](int w, int h, int d) {
        const std::string mode = std::to_string(w) + "x" + std::to_string(h) + "x" + std::to_string(d);
        return std::find(c.accepted.begin(), c.accepted.end(), mode) != c.accepted.end();
    });
    EXPECT_EQ(change.width, c.wantWidth);
    EXPECT_EQ(change.height, c.wantHeight);
    EXPECT_EQ(change.depth, c.wantDepth);
    EXPECT_EQ(change.failure.value_or(""), c.failure);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ModeFallback,
    testing::Values(ModeCase{"accepted", 1024, 768, 32, {"1024x768x32"}, 1024, 768, 32, ""},
                    ModeCase{"sixteenBits", 1280, 1024, 32, {"1280x1024x16"}, 1280, 1024, 16, ""},
                    ModeCase{"smallest", 1600, 1200, 32, {"640x480x16"}, 640, 480, 16, ""},
                    ModeCase{"none", 1600, 1200, 32, {}, 640, 480, 16, "Can`t set 640x480x32"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(DisplayModes, MenuChecksMarkOneSizeAndOneDepth)
{
    const std::vector<std::pair<int, bool>> expected{
        {command640x480, false},  {command800x600, false},    {command1024x768, false}, {command1280x1024, true},
        {command1600x1200, false}, {command16BitColor, true}, {command32BitColor, false},
    };
    EXPECT_EQ(displayModeChecks(1280, 16), expected);
}

TEST(DisplayModes, TheModeAlreadyOnAsksForNothing)
{
    const DisplayState display; // 800 x 600 x 16
    EXPECT_FALSE(displayModeRequest(display, command800x600));
    EXPECT_FALSE(displayModeRequest(display, command16BitColor));
    const std::optional<ModeChange> bigger = displayModeRequest(display, command1024x768);
    ASSERT_TRUE(bigger);
    EXPECT_EQ(bigger->width, 1024);
    EXPECT_EQ(bigger->depth, 16);
    const std::optional<ModeChange> deeper = displayModeRequest(display, command32BitColor);
    ASSERT_TRUE(deeper);
    EXPECT_EQ(deeper->width, 800);
    EXPECT_EQ(deeper->depth, 32);
}

// --- menus and keys --------------------------------------------------------

TEST(MenuTable, MenusComeInOrderWithTheirStartingChecks)
{
    std::vector<std::string> titles;
    std::map<int, bool> checked;
    std::vector<int> greyed;
    for (const Menu& menu : menuBar()) {
        titles.emplace_back(menu.title);
        for (const MenuItem& item : menu.items) {
            if (item.checked)
                checked[item.command] = true;
            if (item.greyed)
                greyed.push_back(item.command);
        }
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Edit", "&View", "&Movie", "&Lights", "Help"}));
    const std::map<int, bool> expected{{commandMainCamera, true}, {commandGrid, true}, {command800x600, true},
                                       {command16BitColor, true}, {commandAnimateCamera, true}};
    EXPECT_EQ(checked, expected);
    EXPECT_EQ(greyed, std::vector<int>{commandProceduralTextures});
}

TEST(MenuTable, ToolbarBandsHoldTheirButtonsInOrder)
{
    std::vector<int> first;
    for (const ToolbarButton& button : toolbarBand(0))
        first.push_back(button.command);
    EXPECT_EQ(first, (std::vector<int>{40057, 40045, 40005, 40003, 40004, 40060, 101, 103, 40022, 40111, 40021, 304,
                                       301, 303, 302, 40019, 40069}));
    std::vector<int> second;
    for (const ToolbarButton& button : toolbarBand(1))
        second.push_back(button.command);
    EXPECT_EQ(second, (std::vector<int>{40014, 40012, 40068, 40016, 40011, 40013, 40009}));
}

TEST(Accelerators, EscapeAndF12BothToggleTheShowAndEveryKeyIsBoundOnce)
{
    EXPECT_EQ(acceleratorCommand("Esc"), commandFullScreen);
    EXPECT_EQ(acceleratorCommand("F12"), commandFullScreen);
    EXPECT_EQ(acceleratorCommand("F5"), 0); // a navigation key, not an accelerator
    std::map<std::string_view, int> seen;
    for (const Accelerator& accelerator : acceleratorTable())
        EXPECT_TRUE(seen.emplace(accelerator.keys, accelerator.command).second) << accelerator.keys;
}

// --- the undo ring ---------------------------------------------------------

TEST(UndoRing, AHundredAndFirstPushOverwritesTheOldest)
{
    const engine::FramePtr root = engine::Frame::create();
    const engine::FramePtr frame = engine::Frame::create(*root);
    UndoRing ring;
    for (int push = 0; push <= undoRecords; ++push) {
        frame->setPosition(root.get(), float(push), 0.0f, 0.0f);
        ring.push(frame);
    }
    frame->setPosition(root.get(), 500.0f, 0.0f, 0.0f);
    for (int undo = 0; undo < undoRecords; ++undo)
        ring.undo();
    // The record of the first push (x 0) is gone: the oldest left is x 1.
    expectNear(frame->position(root.get()), {1.0f, 0.0f, 0.0f});
}

TEST(UndoRing, UndoBeyondTheRecordsDoesNothing)
{
    const engine::FramePtr root = engine::Frame::create();
    const engine::FramePtr frame = engine::Frame::create(*root);
    UndoRing ring;
    for (int push = 0; push < undoRecords; ++push) {
        frame->setPosition(root.get(), float(push), 0.0f, 0.0f);
        ring.push(frame);
    }
    for (int undo = 0; undo < undoRecords; ++undo)
        ring.undo();
    expectNear(frame->position(root.get()), {0.0f, 0.0f, 0.0f});
    frame->setPosition(root.get(), 7.0f, 0.0f, 0.0f);
    ring.undo(); // the 101st
    expectNear(frame->position(root.get()), {7.0f, 0.0f, 0.0f});
}

TEST(UndoRing, RecordsOfADeletedFrameAreDropped)
{
    const engine::FramePtr root = engine::Frame::create();
    engine::FramePtr gone = engine::Frame::create(*root);
    const engine::FramePtr kept = engine::Frame::create(*root);
    UndoRing ring;
    ring.push(kept);
    kept->setPosition(root.get(), 3.0f, 0.0f, 0.0f);
    ring.push(gone);
    root->deleteChild(*gone);
    gone.reset();
    ring.undo(); // the deleted frame's record: nothing
    expectNear(kept->position(root.get()), {3.0f, 0.0f, 0.0f});
    ring.undo();
    expectNear(kept->position(root.get()), {0.0f, 0.0f, 0.0f});
}

// --- the shell with a recording window -------------------------------------

class Shell : public RecordingProgram {
protected:
    Shell()
    {
        m_program.shell.programFolder = "/opt/tessarine/";
        m_shell = std::make_unique<EditorShell>(m_program, m_scene, m_window);
    }

    const engine::Frame* root() const { return m_shell->frames().sceneFrame.get(); }
    engine::Frame& camera() const { return *m_shell->frames().cameraFrame; }

    // An object in `slot` standing at `position`, as a loaded mesh would.
    scene::SceneObject& placeObject(int slot, const Vector3& position, std::string fileName = "D:\\m\\tree.x")
    {
        auto object = std::make_unique<scene::SceneObject>();
        object->frame = engine::Frame::create(*m_shell->frames().sceneFrame);
        object->frame->setPosition(root(), position);
        object->fileName = std::move(fileName);
        object->slotIndex = slot;
        scene::SceneObject& placed = *object;
        m_scene.scene.objects[std::size_t(slot)] = std::move(object);
        return placed;
    }
};

TEST_F(Shell, CameraStartsAtItsStartPose)
{
    expectNear(camera().position(root()), {0.0f, 10.0f, -40.0f});
    Vector3 direction;
    Vector3 up;
    camera().orientation(root(), direction, up);
    expectNear(direction, {0.0f, 0.0f, 1.0f});
    expectNear(up, {0.0f, 1.0f, 0.0f});
}

TEST_F(Shell, NewSceneAnsweredNoLeavesTheScene)
{
    placeObject(0, {1.0f, 2.0f, 3.0f});
    m_shell->dispatch(commandNewScene);
    EXPECT_EQ(m_ui.texts(base::UiEventKind::Question), std::vector<std::string>{"New scene ?"});
    EXPECT_TRUE(m_scene.scene.objects[0]);
}

TEST_F(Shell, ExitAsksFirstAndEndsTheLoopOnYes)
{
    m_shell->dispatch(commandExit);
    EXPECT_EQ(m_window.loopEnds, 0);
    EXPECT_FALSE(m_program.shell.quitRequested);
    m_ui.queueAnswer(true);
    m_shell->closeRequested();
    EXPECT_EQ(m_ui.texts(base::UiEventKind::Question),
              (std::vector<std::string>{"Do you really want to exit ?", "Do you really want to exit ?"}));
    EXPECT_EQ(m_window.loopEnds, 1);
    EXPECT_TRUE(m_program.shell.quitRequested);
}

TEST_F(Shell, FullScreenTogglesTheShowBothWays)
{
    m_shell->dispatch(commandFullScreen);
    EXPECT_TRUE(m_program.shell.showRunning);
    m_shell->dispatch(commandFullScreen);
    EXPECT_FALSE(m_program.shell.showRunning);
    EXPECT_EQ(m_window.barsShown, (std::vector<bool>{false, true}));
}

TEST_F(Shell, CommandsWithoutAnOwnerDoNothing)
{
    for (const int command : {commandUnusedShiftL, commandUnusedShiftInsert, commandUnusedAltZ, 12345})
        m_shell->dispatch(command);
    EXPECT_TRUE(m_ui.events().empty());
    EXPECT_FALSE(m_program.shell.showRunning);
}

TEST_F(Shell, ResolutionAndDepthItemsFollowTheMode)
{
    m_shell->dispatch(command800x600);
    EXPECT_TRUE(m_window.rebuilds.empty()); // already that wide
    m_shell->dispatch(command1280x1024);
    m_shell->dispatch(command32BitColor);
    EXPECT_EQ(m_window.rebuilds, (std::vector<int>{1280, 1280}));
    EXPECT_TRUE(m_window.checks[command1280x1024]);
    EXPECT_FALSE(m_window.checks[command800x600]);
    EXPECT_TRUE(m_window.checks[command32BitColor]);
    EXPECT_FALSE(m_window.checks[command16BitColor]);
    EXPECT_EQ(statusFontHeight(m_shell->display().fontScale), 24);
}

TEST_F(Shell, ARefusedModeIsReportedAndTheFallbackChecked)
{
    m_window.largest = 500; // not even 640 x 480
    m_shell->dispatch(command1600x1200);
    EXPECT_EQ(m_ui.texts(base::UiEventKind::Message), std::vector<std::string>{"Can`t set 640x480x16"});
    EXPECT_TRUE(m_window.checks[command640x480]);
    EXPECT_EQ(m_shell->display().displayWidth, 640);
}

TEST_F(Shell, RecordAndAnimateCameraKeepMenuAndBarInStep)
{
    m_shell->dispatch(commandRecordAnimation);
    EXPECT_TRUE(m_scene.scene.recording);
    EXPECT_TRUE(m_window.checks[commandRecordAnimation]);
    m_shell->dispatch(commandAnimateCamera);
    EXPECT_FALSE(m_scene.scene.animateCamera);
    EXPECT_FALSE(m_window.checks[commandAnimateCamera]);
    EXPECT_EQ(m_window.buttons, std::make_pair(true, false));
}

TEST_F(Shell, GridToggleStoresZeroOrEight)
{
    std::vector<bool> shown;
    m_shell->hooks().showGrid = [&](bool on) { shown.push_back(on); };
    m_shell->dispatch(commandGrid);
    EXPECT_EQ(m_program.editorSettings.gridOn, 0);
    EXPECT_FALSE(m_window.checks[commandGrid]);
    m_shell->dispatch(commandGrid);
    EXPECT_EQ(m_program.editorSettings.gridOn, 8);
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
}

TEST_F(Shell, HelpOpensThePageInTheProgramFolder)
{
    m_shell->dispatch(commandHelp);
    EXPECT_EQ(m_window.addresses, std::vector<std::string>{"/opt/tessarine/help/index.htm"});
}

TEST_F(Shell, PlayerTurnsEveryCommandIntoAStopRequest)
{
    m_program.shell.playerMode = true;
    RecordingShellWindow window;
    EditorShell player(m_program, m_scene, window);
    int stops = 0;
    player.hooks().requestStop = [&] { ++stops; };
    player.dispatch(commandExit);
    player.dispatch(commandFullScreen);
    player.closeRequested();
    EXPECT_EQ(stops, 3);
    EXPECT_TRUE(m_ui.events().empty());
    EXPECT_FALSE(m_program.shell.showRunning);
}

// --- navigation ----------------------------------------------------------

TEST_F(Shell, SecondF5DoesNothingAndF9RestoresTheMainCameraExactly)
{
    Navigation& navigation = m_shell->navigation();
    camera().setPosition(root(), 3.0f, 4.0f, -5.0f);
    const Vector3 mainPosition = camera().position(root());
    navigation.keyDown(NavigationKey::f5);
    EXPECT_EQ(m_scene.scene.currentView, 1);
    const Vector3 frontPosition = camera().position(root());
    camera().setPosition(root(), 9.0f, 9.0f, 9.0f);
    navigation.keyDown(NavigationKey::f5); // already there: the camera stays where it was put
    expectNear(camera().position(root()), {9.0f, 9.0f, 9.0f});
    EXPECT_TRUE(m_window.checks[commandFrontView]);
    EXPECT_FALSE(m_window.checks[commandMainCamera]);
    navigation.keyDown(NavigationKey::f9);
    EXPECT_EQ(camera().position(root()), mainPosition);
    EXPECT_TRUE(m_window.checks[commandMainCamera]);
    (void)frontPosition;
}

TEST_F(Shell, RightDragOfTwoPixelsAtStepFiftyMovesByFiftyThirtieths)
{
    scene::SceneObject& object = placeObject(0, {0.0f, 10.0f, 0.0f});
    Navigation& navigation = m_shell->navigation();
    scene::selectVisual(m_scene.selection, nullptr, object.frame);
    navigation.keyDown(NavigationKey::digit8);
    navigation.state().rightPicked = object.frame;
    navigation.state().rightDrag = true;
    navigation.state().cursorTimer = true;
    const Vector3 before = object.frame->position(&camera());
    navigation.mouseMove({502, 300}, {500, 300}, false, true);
    expectNear(object.frame->position(&camera()) - before, {50.0f / 30.0f, 0.0f, 0.0f});
    EXPECT_EQ(m_window.caption, "Moving Object Along XY axis");
}

TEST_F(Shell, FindNextObjectWithNoneOrOnlyTheSelectedOneDoesNothing)
{
    Navigation& navigation = m_shell->navigation();
    navigation.findNextObject();
    EXPECT_FALSE(navigation.state().flyTo);
    EXPECT_FALSE(m_scene.selection.selectedFrame);

    scene::SceneObject& only = placeObject(0, {5.0f, 0.0f, 20.0f});
    navigation.findNextObject(); // nothing selected: the first object
    EXPECT_EQ(m_scene.selection.selectedFrame, only.frame);
    EXPECT_TRUE(navigation.state().flyTo);
    EXPECT_EQ(m_window.caption, "Selected object : tree");
    expectNear(m_shell->frames().flyTarget->position(root()), {5.0f, 0.0f, 20.0f});

    navigation.state().flyTo = false;
    m_window.caption.clear();
    navigation.findNextObject(); // the only one is already selected
    EXPECT_FALSE(navigation.state().flyTo);
    EXPECT_EQ(m_window.caption, "");
}

TEST_F(Shell, FindNextObjectGoesRoundTheTable)
{
    placeObject(4, {0.0f, 0.0f, 0.0f}, "a.x");
    scene::SceneObject& last = placeObject(299, {0.0f, 0.0f, 0.0f}, "b.x");
    scene::selectVisual(m_scene.selection, nullptr, last.frame);
    m_shell->navigation().findNextObject();
    EXPECT_EQ(m_scene.selection.selectedFrame, m_scene.scene.objects[4]->frame);
}

TEST_F(Shell, KeysOneToEightSetTheMoveStep)
{
    const std::vector<float> steps{0.05f, 0.1f, 0.5f, 1.0f, 3.0f, 7.0f, 20.0f, 50.0f};
    for (int key = 0; key < 8; ++key) {
        m_shell->navigation().keyDown(static_cast<NavigationKey>(int(NavigationKey::digit1) + key));
        EXPECT_FLOAT_EQ(m_shell->navigation().state().moveStep, steps[std::size_t(key)]);
    }
}

TEST_F(Shell, ArrowKeysMoveTheCameraThroughTheSceneMove)
{
    Navigation& navigation = m_shell->navigation();
    navigation.keyDown(NavigationKey::up); // speed 1 along the camera's up
    m_shell->frames().sceneFrame->move(2.0f);
    expectNear(camera().position(root()), {0.0f, 12.0f, -40.0f});
    navigation.keyUp(NavigationKey::up);
    m_shell->frames().sceneFrame->move(2.0f);
    expectNear(camera().position(root()), {0.0f, 12.0f, -40.0f});
}

TEST_F(Shell, UndoPutsBackAnObjectTakenHoldOf)
{
    scene::SceneObject& object = placeObject(0, {1.0f, 0.0f, 0.0f});
    scene::selectVisual(m_scene.selection, nullptr, object.frame);
    m_shell->undoRing().push(object.frame);
    object.frame->setPosition(root(), 8.0f, 0.0f, 0.0f);
    m_shell->dispatch(commandUndo);
    expectNear(object.frame->position(root()), {1.0f, 0.0f, 0.0f});
}

} // namespace
} // namespace tessarine::app
