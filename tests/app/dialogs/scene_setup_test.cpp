// The "SCENESETUP" dialog's rules: what it shows, what acts at once, and
// OK's steps with their refusals.

#include "app/dialogs/scene_setup.h"
#include "engine/light.h"
#include "support/animation_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace tessarine::app::dialogs {
namespace {

using animation::AnimationFixture;
using animation::caseName;
using animation::Grid;
using animation::gridHidden;
using animation::gridShown;

// Base of the parameterised suites below as well, so each of their rows starts with a fresh scene,
// a hidden grid and its own music player.
class SceneSetup : public AnimationFixture {
protected:
    SceneSetup()
    {
        // Music plays to SDL's silent driver unless the run names another.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // A hidden grid keeps OK from building one, so tests that need a grid frame switch this on
        // themselves.
        grid.settings.gridOn = gridHidden;
        music = std::make_unique<music::MusicPlayer>(
            ui, music::MusicContext{[] { return std::string(); }, [] { return false; }});
    }

    // Fog and background colour live on this frame, not in the scene's own fields, so tests read
    // them here to see what was really applied.
    engine::Frame& rootFrame() { return *context.frames.sceneFrame; }

    Grid grid;
    // Held by pointer so that it can be created in the constructor's body, after the audio driver
    // has been chosen through the environment.
    std::unique_ptr<music::MusicPlayer> music;
};

TEST_F(SceneSetup, OpensOnTheScenesValues)
{
    // The three values are start, end and density. The first two have fields in the dialog.
    rootFrame().setSceneFogParams(5.0f, 250.5f, 1.0f);
    rootFrame().setSceneFogEnable(true);
    rootFrame().setSceneBackground(0xFF102030);
    rootFrame().setSceneFogColor(0xFF405060);
    context.scene.ambientLight->setColor(0xFF333333);
    context.scene.musicFile = "song.mid";
    context.scene.musicStereo = true;
    grid.settings.gridSize = 600;
    grid.settings.gridCount = 12;

    const SceneSetupState state = openSceneSetup(context, grid);
    EXPECT_EQ(state.keyCount, "200");
    EXPECT_EQ(state.playSpeed, "0.010");
    EXPECT_EQ(state.stepSpeed, "0.040");
    EXPECT_EQ(state.gridSize, "600");
    EXPECT_EQ(state.gridCount, "12");
    EXPECT_EQ(state.musicFile, "song.mid");
    EXPECT_TRUE(state.stereo);
    // Whole numbers are shown bare and others with three decimals, so 5.0 gives "5" and 250.5
    // gives "250.500".
    EXPECT_EQ(state.fogBegin, "5");
    EXPECT_EQ(state.fogEnd, "250.500");
    EXPECT_TRUE(state.fogOn);
    EXPECT_EQ(state.viewBack, "10000");
    EXPECT_EQ(state.viewFront, "1");
    EXPECT_EQ(state.viewField, "0.500");
    EXPECT_EQ(state.sceneColor, 0xFF102030u);
    EXPECT_EQ(state.fogColor, 0xFF405060u);
    EXPECT_EQ(state.ambientColor, context.scene.ambientLight->color());
    // The grid's colour is looked up in the grid settings, not in the dialog's state, which is why
    // setupColor takes both. The value here is the one the settings start with.
    EXPECT_EQ(setupColor(state, grid, SetupColor::grid), 0x326400u);
}

TEST_F(SceneSetup, OnlyTheGridColourChangesAtOnce)
{
    SceneSetupState state = openSceneSetup(context, grid);
    // Remembered before the pick, so the check below can show that the scene still has its old
    // background while the dialog's state has the new one.
    const engine::Color background = rootFrame().sceneBackground();
    colors.queuePick(scene::ColorPick{0x11, 0x22, 0x33, "255"});
    chooseSetupColor(context, state, grid, SetupColor::scene);
    // The picked parts are packed with alpha in the top byte, then red, green and blue: 0x11,
    // 0x22, 0x33 become 0xFF112233.
    EXPECT_EQ(state.sceneColor, 0xFF112233u);
    EXPECT_EQ(rootFrame().sceneBackground(), background);

    colors.queuePick(scene::ColorPick{0x44, 0x55, 0x66, "255"});
    chooseSetupColor(context, state, grid, SetupColor::grid);
    EXPECT_EQ(grid.settings.gridColor, 0xFF445566u);
    EXPECT_EQ(setupColor(state, grid, SetupColor::grid), 0xFF445566u);

    // Cancel in the chooser keeps the colour.
    chooseSetupColor(context, state, grid, SetupColor::fog);
    EXPECT_EQ(state.fogColor, rootFrame().sceneFogColor());
}

TEST_F(SceneSetup, BrowseFillsTheFieldAndCancelKeepsIt)
{
    SceneSetupState state = openSceneSetup(context, grid);
    state.musicFile = "/music/old.mid";
    // One answer for two calls: the first browse takes it, and the second finds the queue empty,
    // which counts as a cancel.
    ui.queueFileChoice("/music/new.xm");
    browseMusic(context, state);
    EXPECT_EQ(state.musicFile, "/music/new.xm");
    browseMusic(context, state);
    EXPECT_EQ(state.musicFile, "/music/new.xm");
    // The first of the two requests, so its initial path is the old file that stood in the field
    // before the choice replaced it.
    const base::FileChooserRequest& request = ui.fileRequests().front();
    EXPECT_EQ(request.title, "Select Music File");
    EXPECT_EQ(request.filter, (std::vector<base::FileFilter>{{" (*.MP3;*.Mod;*.Xm;*.Mid)", "*.MP3;*.Mod;*.Xm;*.Mid"}}));
    EXPECT_EQ(request.mode, base::FileChooserMode::Open);
    EXPECT_EQ(request.initialPath, "/music/old.mid");
}

TEST_F(SceneSetup, MonoAndStereoSwitchTheOutputAtOnce)
{
    SceneSetupState state = openSceneSetup(context, grid);
    setSetupStereo(state, *music, true);
    EXPECT_TRUE(music->stereoOutput());
    EXPECT_TRUE(state.stereo);
    // The output switches at once, but the scene's own setting waits for OK.
    EXPECT_FALSE(context.scene.musicStereo);
    setSetupStereo(state, *music, false);
    EXPECT_FALSE(music->stereoOutput());
}

TEST_F(SceneSetup, PlayPlaysTheFieldsFileAndStopStopsIt)
{
    SceneSetupState state = openSceneSetup(context, grid);
    state.musicFile = std::string(TESSARINE_CORPUS) + "/music/tinytag_cbr.mp3";
    playSetupMusic(state, *music);
    // A machine without any audio output skips the test here, since the checks that follow need
    // music that has really started.
    if (music->lastFailure() == "no audio device")
        GTEST_SKIP() << "no audio device";
    // An MP3 is played as a stream, and musicPlaying reports the kind of playback, not just yes or
    // no.
    EXPECT_EQ(music->musicPlaying(), music::streamMusic) << music->lastFailure();
    stopSetupMusic(*music);
    EXPECT_EQ(music->musicPlaying(), music::musicStopped);

    // A file that is not there is looked for in the scene's folder, which
    // is none here, and named as tried there.
    state.musicFile = "/no/such/song.mid";
    playSetupMusic(state, *music);
    // The message has the bare file name without its folders, while the field keeps the full path
    // the user typed.
    EXPECT_EQ(messages(), std::vector<std::string>{"Sound file 'song.mid' does not exist!"});
    EXPECT_EQ(state.musicFile, "/no/such/song.mid");
}

// An empty message list stands for success: the test derives from it whether OK should close the
// dialog.
struct AnimationSettingsCase {
    const char* name;
    const char* keys;
    const char* playSpeed;
    const char* stepSpeed;
    std::vector<std::string> messages;
};

// Uses WithParamInterface because SceneSetup already brings in testing::Test, and TestWithParam
// would add it a second time.
class AnimationSettings : public SceneSetup, public testing::WithParamInterface<AnimationSettingsCase> {};

TEST_P(AnimationSettings, AreCheckedBeforeTheyApply)
{
    const AnimationSettingsCase& row = GetParam();
    SceneSetupState state = openSceneSetup(context, grid);
    state.keyCount = row.keys;
    state.playSpeed = row.playSpeed;
    state.stepSpeed = row.stepSpeed;
    // A valid view setting in every row. It reaches the viewport when the animation fields pass
    // and must stay out when they are refused.
    state.viewBack = "500";
    const bool closed = acceptSceneSetup(context, state, grid);
    EXPECT_EQ(messages(), row.messages);
    EXPECT_EQ(closed, row.messages.empty());
    if (closed) {
        EXPECT_EQ(context.scene.keyCount, static_cast<int>(std::stod(row.keys)));
        EXPECT_FLOAT_EQ(context.scene.playSpeed, std::stof(row.playSpeed));
        EXPECT_FLOAT_EQ(context.scene.stepSpeed, std::stof(row.stepSpeed));
        EXPECT_FLOAT_EQ(context.frames.viewport->back(), 500.0f);
        EXPECT_FLOAT_EQ(context.scene.viewBack, 500.0f);
    } else {
        // A refusal leaves all the animation values as they were, including those whose own field
        // was fine: in SpeedTooSlow the key count of 200 is valid, but the speed stops the step.
        EXPECT_EQ(context.scene.keyCount, 200);
        EXPECT_FLOAT_EQ(context.scene.playSpeed, 0.01f);
        EXPECT_FLOAT_EQ(context.frames.viewport->back(), 10000.0f);
    }
}

const std::vector<std::string> keysRefused{"# of keys must be in range from 10 to 1000"};
const std::vector<std::string> speedRefused{"Minimum Anim speed value are 0.001"};

// The range is checked on the number as typed, before its fraction is cut: 1000.5 is refused
// although it would cut to 1000. With both keys and speed wrong, just the keys are reported. The
// browsing speed may be 0 but not negative, and it shares the other speed's message.
INSTANTIATE_TEST_SUITE_P(Fields, AnimationSettings,
    testing::Values(AnimationSettingsCase{"NineAndAHalfKeys", "9.5", "0.01", "0.04", keysRefused},
                    AnimationSettingsCase{"TenKeys", "10", "0.01", "0.04", {}},
                    AnimationSettingsCase{"OneThousandKeys", "1000", "0.01", "0.04", {}},
                    AnimationSettingsCase{"OneThousandAndAHalfKeys", "1000.5", "0.01", "0.04", keysRefused},
                    AnimationSettingsCase{"KeysBeforeSpeed", "5", "0.0005", "0.04", keysRefused},
                    AnimationSettingsCase{"SpeedTooSlow", "200", "0.0005", "0.04", speedRefused},
                    AnimationSettingsCase{"SlowestSpeed", "200", "0.001", "0.04", {}},
                    AnimationSettingsCase{"BrowsingSpeedZero", "200", "0.01", "0", {}},
                    AnimationSettingsCase{"BrowsingSpeedNegative", "200", "0.01", "-0.5", speedRefused}),
    caseName<AnimationSettingsCase>);

struct GridSettingsCase {
    const char* name;
    const char* size;
    const char* count;
    std::vector<std::string> messages;
};

class GridSettingsFields : public SceneSetup, public testing::WithParamInterface<GridSettingsCase> {};

TEST_P(GridSettingsFields, AreWholeNumbersFromOne)
{
    const GridSettingsCase& row = GetParam();
    SceneSetupState state = openSceneSetup(context, grid);
    state.gridSize = row.size;
    state.gridCount = row.count;
    // Differs from the initial 200, so it shows that the animation step has already taken effect
    // when a grid field is refused.
    state.keyCount = "300";
    EXPECT_EQ(acceptSceneSetup(context, state, grid), row.messages.empty());
    EXPECT_EQ(messages(), row.messages);
    // The steps before the grid's have applied either way.
    EXPECT_EQ(context.scene.keyCount, 300);
    if (row.messages.empty()) {
        // The fraction is cut, not rounded: "250.7" gives 250.
        EXPECT_EQ(grid.settings.gridSize, static_cast<int>(std::stod(row.size)));
    } else {
        EXPECT_EQ(grid.settings.gridSize, 500);
        EXPECT_EQ(grid.settings.gridCount, 10);
    }
}

// The size is checked before the count, so two zeros give one message, about the size. A size of
// 0.9 is below the limit of 1 and is refused, not rounded up.
INSTANTIATE_TEST_SUITE_P(Fields, GridSettingsFields,
    testing::Values(GridSettingsCase{"SizeBelowOne", "0.9", "10", {"Minimum Grid size are 1 Units !!"}},
                    GridSettingsCase{"SizeOne", "1", "1", {}},
                    GridSettingsCase{"SizeCut", "250.7", "5", {}},
                    GridSettingsCase{"CountZero", "500", "0", {"Minimum Grid Count are 1 !!"}},
                    GridSettingsCase{"SizeBeforeCount", "0", "0", {"Minimum Grid size are 1 Units !!"}}),
    caseName<GridSettingsFields::ParamType>);

TEST_F(SceneSetup, OkRebuildsAShownGridAndShowsTheCurrentKey)
{
    grid.settings.gridOn = gridShown;
    context.scene.currentKey = 7;
    SceneSetupState state = openSceneSetup(context, grid);
    state.gridSize = "500";
    state.gridCount = "10";
    ASSERT_TRUE(acceptSceneSetup(context, state, grid));
    ASSERT_TRUE(grid.gridFrame);
    // OK built the frame itself, since the test has not called showGrid up to here.
    EXPECT_EQ(grid.gridFrame->visuals().size(), 3u);
    // The list holds one entry, so OK showed the current key exactly once.
    EXPECT_EQ(shownKeys, std::vector<int>{7});

    grid.settings.gridOn = gridHidden;
    // Takes away the frame left by the first OK, so the second one would have to build a new frame
    // for the last check to fail.
    showGrid(context, grid, false);
    ASSERT_TRUE(acceptSceneSetup(context, state, grid));
    EXPECT_FALSE(grid.gridFrame);
}

// OK applies its steps in order and stops at the first refusal, with no undo. Fog, colours and
// music come before the animation check, so they stay although the dialog remains open. The view
// settings come after it and are not reached.
TEST_F(SceneSetup, CancelAfterARefusedOkKeepsTheFogColoursAndMusicOfThatOk)
{
    SceneSetupState state = openSceneSetup(context, grid);
    state.fogBegin = "20";
    state.fogEnd = "800";
    state.fogOn = true;
    state.fogColor = 0xFF010203;
    state.sceneColor = 0xFF040506;
    state.ambientColor = 0xFF070809;
    // Longer than the scene keeps: OK cuts the name to its first 255 characters without a message.
    state.musicFile = std::string(300, 'm');
    state.stereo = true;
    // A changed view field, there to show that this step is not reached.
    state.viewField = "0.8";
    // The one bad field. Being below 10, it makes OK fail at the animation step.
    state.keyCount = "9.5";
    EXPECT_FALSE(acceptSceneSetup(context, state, grid));
    // Cancel closes the dialog and changes nothing more.

    float start = 0.0f;
    float end = 0.0f;
    float density = 0.0f;
    rootFrame().sceneFogParams(start, end, density);
    EXPECT_FLOAT_EQ(start, 20.0f);
    EXPECT_FLOAT_EQ(end, 800.0f);
    EXPECT_FLOAT_EQ(density, 1.0f);
    EXPECT_TRUE(rootFrame().sceneFogEnable());
    EXPECT_EQ(rootFrame().sceneFogColor(), 0xFF010203u);
    EXPECT_EQ(rootFrame().sceneBackground(), 0xFF040506u);
    EXPECT_EQ(context.scene.ambientLight->color(), 0xFF070809u);
    EXPECT_EQ(context.scene.musicFile, std::string(255, 'm'));
    EXPECT_TRUE(context.scene.musicStereo);
    // The view settings apply only after the animation settings pass.
    EXPECT_FLOAT_EQ(context.frames.viewport->field(), 0.5f);
    EXPECT_FLOAT_EQ(context.scene.viewField, 0.5f);
}

} // namespace
} // namespace tessarine::app::dialogs
