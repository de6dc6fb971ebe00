// The parts joined to the shell, driven through its command table: the
// frame step's texture work, playback and the "Movie" commands, the grid,
// the scene file commands and the plug-in menu item.

#include "animation/grid.h"
#include "app/command_ids.h"
#include "app/editor_shell.h"
#include "app/shell_parts.h"
#include "base/recording_user_interface.h"
#include "plugins/recording_plugin_user_interface.h"
#include "recording_program.h"
#include "scene/recording_color_chooser.h"
#include "scene/scene.h"
#include "scene/scene_object.h"
#include "scene/selection.h"
#include "scene/textures.h"
#include "storage/block_container.h"
#include "storage/used_files.h"
#include "support/scene_objects.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tessarine::app {
namespace {

using support::ScratchFolder;
using support::writeFile;

// Every video slot's texture is shown: nothing is dropped.
class EveryTextureUsed final : public scene::VideoTextureUsers {
public:
    bool showsTexture(const engine::Texture*) const override { return true; }
};

class Parts : public RecordingParts {
protected:
    Parts()
    {
        // Made up front because copying a file does not create the folder it goes into, and
        // installPlugin() copies straight into this one.
        std::filesystem::create_directories(m_folder.path() / "plugins");
        // Sends the scene's two switches to the recording window, as menu checks and as bar
        // buttons, so a test can read them in both places.
        m_scene.hooks.showAnimationSwitches = [this](bool recording, bool animateCamera) {
            m_window.setChecked(commandRecordAnimation, recording);
            m_window.setChecked(commandAnimateCamera, animateCamera);
            m_window.setAnimationButtons(recording, animateCamera);
        };
    }

    // The editor's parts with their commands in the shell.
    EditorShell& build()
    {
        EditorShell& shell = buildParts(plugins::PluginPolicy::Editor);
        // Only possible after buildParts(): the shell is made from the parts' hooks, and the parts
        // then put their commands into the finished shell.
        m_parts->installCommands(shell);
        return shell;
    }

    // The view's frame step, without moving the scene.
    void frameStep()
    {
        const DisplayState& display = m_shell->display();
        // The display goes in before the step, because the generators are handed its size and
        // depth when they draw during advance().
        m_parts->runtime().setDisplay(display.displayWidth, display.displayHeight, display.displayDepth);
        // A failed ASSERT_TRUE leaves only this helper; the test that called it runs on.
        ASSERT_TRUE(m_parts->runtime().advance(0.0f));
    }

    scene::SceneObject& addSelectedObject(const engine::Vector3& position)
    {
        return support::addSelectedTriangle(m_scene, position);
    }

    // Counts just the message about a missing selection, so that other messages do not disturb the
    // tests that compare the number.
    std::size_t warnings() const
    {
        std::size_t count = 0;
        for (const std::string& text : m_ui.texts(base::UiEventKind::Message))
            count += text == "Object not selected!" ? 1u : 0u;
        return count;
    }
};

TEST_F(Parts, FrameStepUpdatesOpenVideosInEveryFrame)
{
    build();
    const int slot = m_scene.videoTextures.findVideoTexture(std::string(TESSARINE_CORPUS) + "/avi/vidsrc_test_rawbgr24.avi",
                                                            false, EveryTextureUsed(), {});
    ASSERT_GE(slot, 0);
    const scene::VideoTexture* video = m_scene.videoTextures.slot(slot);
    ASSERT_TRUE(video && video->source);
    // -1 means that no frame has been shown yet: opening the video does not update it, the first
    // frame step does.
    EXPECT_EQ(video->source->position(), -1);

    frameStep();
    EXPECT_GE(video->source->position(), 0);
    // The first update began the loop; the next frame goes on in it.
    const double loopStart = video->source->loopStart();
    frameStep();
    EXPECT_EQ(video->source->loopStart(), loopStart);
}

TEST_F(Parts, PlayCommandsRunTheTickThatWasInPlaceForTheFirstNewScene)
{
    EditorShell& shell = build();
    scene::Scene& scene = m_scene.scene;
    // The last key bounds the playback and is also where commandLastKey jumps, seen below as key
    // 20 and time 20.0.
    scene.lastKey = 20;
    shell.dispatch(commandPlayLooping);
    EXPECT_EQ(scene.playMode, scene::PlayMode::playLooping);
    // The tick hangs on the scene frame and runs when that frame is moved. No "New scene" was
    // dispatched here, so it has to be in place from the build on.
    ASSERT_TRUE(m_scene.frames.sceneFrame);
    (void)m_scene.frames.sceneFrame->move(1.0f);
    EXPECT_GT(scene.animTime, 0.0f);

    shell.dispatch(commandPlayLooping); // the mode already running stops
    EXPECT_EQ(scene.playMode, scene::PlayMode::stopped);
    // Started from the stopped state, so this sets a new mode, and Pause must then end it just as
    // the repeated command ended the loop.
    shell.dispatch(commandPlayPingPong);
    shell.dispatch(commandPause);
    EXPECT_EQ(scene.playMode, scene::PlayMode::stopped);

    shell.dispatch(commandLastKey);
    EXPECT_EQ(scene.currentKey, 20);
    EXPECT_FLOAT_EQ(scene.animTime, 20.0f);
    shell.dispatch(commandFirstKey);
    EXPECT_EQ(scene.currentKey, 0);
    EXPECT_FLOAT_EQ(scene.animTime, 0.0f);
}

TEST_F(Parts, PlayCommandsStartTheScenesMusicFile)
{
    m_program.music = std::make_unique<music::MusicPlayer>(m_ui, music::MusicContext{});
    EditorShell& shell = build();
    shell.dispatch(commandPlayOnce); // no music file: nothing is tried
    // The player keeps the reason of a failed start, so an empty text shows that it was never
    // asked to play.
    EXPECT_EQ(m_program.music->lastFailure(), "");
    // Back to stopped first, since a play command for the mode already running stops it, as the
    // looping test shows, and would not start the music.
    shell.dispatch(commandPause);

    // A name in the scratch folder that no one wrote. The start has to fail, and the failure text
    // left behind is the trace that the command reached the player.
    m_scene.scene.musicFile = (m_folder.path() / "gone.mid").string();
    shell.dispatch(commandPlayOnce);
    // Missing, or no audio device to play it on: either way it was asked for.
    EXPECT_NE(m_program.music->lastFailure(), "");
    EXPECT_EQ(m_program.music->musicPlaying(), music::musicStopped);
}

TEST_F(Parts, RecordingCommandsShowTheirSwitchesAndKeysGoToTheCamerasTracks)
{
    EditorShell& shell = build();
    scene::Scene& scene = m_scene.scene;
    // Set to off so that the command below has to switch it on, whatever the scene begins with.
    scene.animateCamera = false;
    shell.dispatch(commandAddNewKey);
    EXPECT_EQ(m_ui.texts(base::UiEventKind::Message).back(), "Recording is not enabled!");

    shell.dispatch(commandRecordAnimation);
    shell.dispatch(commandAnimateCamera);
    EXPECT_TRUE(scene.recording);
    EXPECT_TRUE(m_window.checks[commandRecordAnimation]);
    EXPECT_TRUE(m_window.checks[commandAnimateCamera]);
    EXPECT_EQ(m_window.buttons, std::make_pair(true, true));

    // Adding a key only moves the current and the last key to 1; no camera track exists until
    // recordCameraKey() writes into one.
    shell.dispatch(commandAddNewKey);
    EXPECT_EQ(scene.currentKey, 1);
    EXPECT_EQ(scene.lastKey, 1);
    EXPECT_FALSE(scene.cameraPositionTrack);
    shell.hooks().recordCameraKey();
    EXPECT_TRUE(scene.cameraPositionTrack);
    shell.dispatch(commandDeleteCameraAnimation);
    EXPECT_FALSE(scene.cameraPositionTrack);
}

TEST_F(Parts, GridIsBuiltFromTheEditorSettingsWithTheDeviceAndFollowsGridOnOff)
{
    m_program.editorSettings.gridSize = 300;
    m_program.editorSettings.gridCount = 6;
    m_program.editorSettings.gridOn = 8;
    EditorShell& shell = build();
    // Building the parts makes no frames for the grid. They come with deviceMade(), which reads
    // the editor settings set above.
    EXPECT_FALSE(m_parts->grid().gridFrame);
    m_parts->deviceMade();
    const animation::Grid& grid = m_parts->grid();
    ASSERT_TRUE(grid.gridFrame);
    EXPECT_EQ(grid.settings.gridSize, 300);
    EXPECT_EQ(grid.settings.gridCount, 6);
    // The grid owns two frames, and the shell must know both as the grid's while an ordinary frame
    // such as the camera's is not taken for one.
    EXPECT_TRUE(shell.hooks().isGridFrame(*grid.gridFrame));
    EXPECT_TRUE(shell.hooks().isGridFrame(*grid.axesFrame));
    EXPECT_FALSE(shell.hooks().isGridFrame(*m_scene.frames.cameraFrame));

    // gridOn is a number, not a flag: switching off stores 0 and drops the frame, switching on
    // stores 8 again and builds the grid anew at size 300. `grid` refers into m_parts, so it shows
    // each change.
    shell.dispatch(commandGrid);
    EXPECT_EQ(m_program.editorSettings.gridOn, 0);
    EXPECT_FALSE(grid.gridFrame);
    EXPECT_FALSE(m_window.checks[commandGrid]);
    shell.dispatch(commandGrid);
    EXPECT_EQ(m_program.editorSettings.gridOn, 8);
    EXPECT_TRUE(grid.gridFrame);
    EXPECT_EQ(grid.settings.gridSize, 300);
}

TEST_F(Parts, SavedSceneComesBackThroughLoadScene)
{
    EditorShell& shell = build();
    const std::string path = (m_folder.path() / "round.tss").string();
    m_scene.scene.lastKey = 7;
    m_scene.scene.playSpeed = 0.03f;
    // The recording user interface answers from a queue, so a choice has to be queued before the
    // command that asks for it is dispatched.
    m_ui.queueFileChoice(path);
    shell.dispatch(commandSaveScene);
    ASSERT_TRUE(std::filesystem::is_regular_file(path));

    // "New scene" asks before it drops the scene, and the queued yes lets it go on.
    m_ui.queueAnswer(true);
    shell.dispatch(commandNewScene);
    // Both values now differ from the saved ones, so 7 and 0.03 can come back only from the file.
    m_scene.scene.lastKey = 0;
    m_scene.scene.playSpeed = 0.01f;

    m_ui.queueFileChoice(path);
    shell.dispatch(commandLoadScene);
    EXPECT_EQ(m_scene.scene.sceneFile, path);
    EXPECT_EQ(m_scene.scene.lastKey, 7);
    EXPECT_FLOAT_EQ(m_scene.scene.playSpeed, 0.03f);
    EXPECT_EQ(m_scene.scene.currentKey, 0);
}

TEST_F(Parts, SetupProceduralTexturesIsEnabledOnlyWithPluginsInTheFolder)
{
    build();
    EXPECT_FALSE(m_window.enabled_.at(commandProceduralTextures));

    // The item is set while the shell is built, so the test builds again after adding the file.
    // The shell goes first, because it holds hooks made by the parts.
    m_shell.reset();
    m_parts.reset();
    // One zero byte cannot be loaded as a library: the file's presence in the folder enables the
    // item, not a plug-in that works.
    writeFile(m_folder.path() / "plugins" / "Fire.ptx", std::vector<std::uint8_t>{0});
    build();
    EXPECT_TRUE(m_window.enabled_.at(commandProceduralTextures));
}

// --- procedural textures -----------------------------------------------

class ProceduralParts : public Parts {
protected:
    void SetUp() override
    {
        build();
        // The card an object made from a picture is drawn on.
        std::filesystem::copy_file(std::string(TESSARINE_RESOURCES) + "/Pixel3.x", m_folder.path() / "Pixel3.x");
    }

    // Call this before addGenerator(), which is given the path of the copy in the program folder.
    void installPlugin(const std::filesystem::path& library)
    {
        std::filesystem::copy_file(library, m_folder.path() / "plugins" / library.filename());
    }
    plugins::TextureGenerators& generators() { return *m_program.textureGenerators; }
    // There is no check for an empty slot here, so a test first asserts that its generator was
    // added.
    const plugins::TextureGenerator& generator(std::size_t slot) { return *generators().generator(slot); }

    // A picture card whose texture is "*" + `generatorId`.
    scene::SceneObject& card(std::int32_t generatorId)
    {
        // Call this on a scene without objects: the card must land in slot 0, because objects[0]
        // is what gets set up and returned.
        const int slot = scene::loadObject(m_scene, std::string(TESSARINE_CORPUS) + "/bmp/g/rgb24.bmp");
        EXPECT_EQ(slot, 0) << testing::PrintToString(m_ui.texts(base::UiEventKind::Message));
        scene::SceneObject& object = *m_scene.scene.objects[0];
        object.material.useTexture = 1;
        scene::setProceduralTexture(object.material, generatorId);
        // Applied last, since it works from the two settings above. The generator of this id has
        // to be added already for its texture to be found.
        EXPECT_EQ(scene::applyTexture(m_scene, object), scene::textureApplied);
        return object;
    }
};

TEST_F(ProceduralParts, RenderIsGivenTheDisplayAndTheTimeThePlaybackShows)
{
    installPlugin(std::string(TESSARINE_TEST_PLUGINS) + "/recording.ptx");
    // The path is joined as plain text, which relies on programFolder ending in a separator.
    ASSERT_EQ(generators().addGenerator(m_program.shell.programFolder + "plugins/recording.ptx"), 0);
    using Log = const char* (*)();
    // The plug-in exports a function that returns its calls as text. A looked-up symbol is a bare
    // address and needs the cast, and it may be called only while the library stays loaded.
    const auto log = reinterpret_cast<Log>(generator(0).library->symbol("recordedCalls"));
    ASSERT_NE(log, nullptr);

    m_scene.scene.lastKey = 20;
    // Playback is run first so that the time is no longer 0; otherwise a render that ignored the
    // time could pass unnoticed.
    m_shell->dispatch(commandPlayLooping);
    (void)m_scene.frames.sceneFrame->move(3.0f);
    ASSERT_GT(m_scene.scene.animTime, 0.0f);
    // The textures are drawn before the step moves the scene on.
    const float drawnAt = m_scene.scene.animTime;
    frameStep();

    const DisplayState& display = m_shell->display();
    char expected[96];
    // Width, height and depth are those frameStep() hands to the runtime, and the time is written
    // with three decimals to match the plug-in's own text.
    std::snprintf(expected, sizeof expected, "pRender(100,%d,%d,%d,%.3f) ", display.displayWidth,
                  display.displayHeight, display.displayDepth, static_cast<double>(drawnAt));
    // Searched for rather than compared, because the log can hold further calls around this one.
    EXPECT_NE(std::string(log()).find(expected), std::string::npos) << log() << " lacks " << expected;
}

TEST_F(ProceduralParts, ASavedSceneBringsBackItsGeneratorsAndTheObjectsShowingThem)
{
    installPlugin(std::string(TESSARINE_SAMPLE_PLUGINS) + "/plasma.ptx");
    installPlugin(std::string(TESSARINE_SAMPLE_PLUGINS) + "/water.ptx");
    const std::string pool = std::string(TESSARINE_CORPUS) + "/bmp/g/rgb24.bmp";
    storage::BlockContainer waterData;
    const std::string poolText = pool + '\0';
    // Block 0 holds a picture's path with its closing zero. Water gets it as its data, and the
    // scan at the end must find the same path in the saved scene.
    waterData.add(0, base::Bytes(poolText.begin(), poolText.end()));

    ASSERT_EQ(generators().addGenerator(m_program.shell.programFolder + "plugins/plasma.ptx"), 0);
    ASSERT_EQ(generators().addGenerator(m_program.shell.programFolder + "plugins/water.ptx", waterData.serialize()), 1);
    // The ids are drawn before they are read below, because the card's texture name is made from
    // one of them.
    generators().drawGeneratorId(0);
    generators().drawGeneratorId(1);
    // All 49 characters have to survive the file; a name cut short on the way would fail the
    // comparison after loading.
    const std::string longName(49, 'p');
    generators().rename(0, longName);
    generators().setEnabled(1, false);
    const std::int32_t plasmaId = generator(0).generatorId;
    const std::int32_t waterId = generator(1).generatorId;
    // Only plasma is shown on an object. Water is disabled and on no object, and still has to be
    // saved and brought back.
    card(plasmaId);

    const std::string path = (m_folder.path() / "pool.tss").string();
    m_ui.queueFileChoice(path);
    m_shell->dispatch(commandSaveScene);
    ASSERT_TRUE(std::filesystem::is_regular_file(path));
    m_ui.queueAnswer(true);
    m_shell->dispatch(commandNewScene);
    // "New scene" must empty both the generator list and the scene's own table, or what is found
    // after loading could be left over from before.
    ASSERT_EQ(generators().count(), 0u);
    ASSERT_EQ(m_scene.scene.textureGenerators[0], nullptr);

    m_ui.queueFileChoice(path);
    m_shell->dispatch(commandLoadScene);
    EXPECT_TRUE(m_ui.texts(base::UiEventKind::Message).empty())
        << testing::PrintToString(m_ui.texts(base::UiEventKind::Message));
    ASSERT_EQ(generators().count(), 2u);
    EXPECT_EQ(generator(0).displayName, longName);
    EXPECT_EQ(generator(0).generatorId, plasmaId);
    EXPECT_TRUE(generator(0).enabled);
    EXPECT_EQ(generators().displayLine(1), "water (water)  - Disabled");
    EXPECT_EQ(generator(1).generatorId, waterId);
    ASSERT_TRUE(m_scene.scene.objects[0]);
    ASSERT_TRUE(generator(0).texture);
    // It has to be the very texture the generator draws into; a copy that looks alike would not
    // show what the plug-in draws next.
    EXPECT_EQ(m_scene.scene.objects[0]->texture, generator(0).texture);
    ASSERT_TRUE(m_scene.scene.textureGenerators[1]);
    // The scene's table holds the generator under the same slot, and its instance number is the id
    // seen as unsigned.
    EXPECT_EQ(m_scene.scene.textureGenerators[1]->instanceNumber(), static_cast<std::uint32_t>(waterId));

    // The package builder packs what the used-file list names.
    const storage::UsedFileFolders folders{m_program.shell.programFolder, m_program.shell.tempFolder, {}};
    // The scan works from the saved file alone. It must list the picture named inside water's data
    // as well as water's library, although water is disabled.
    const auto used = storage::scanUsedFiles(path, folders, m_ui);
    ASSERT_TRUE(used);
    EXPECT_TRUE(used->holds(storage::UsedFileList::Objects, pool));
    EXPECT_TRUE(used->holds(storage::UsedFileList::Objects, m_program.shell.programFolder + "plugins/water.ptx"));
}

TEST_F(Parts, AlignToSceneTurnsTheSelectionToFaceAlongZ)
{
    EditorShell& shell = build();
    scene::SceneObject& object = addSelectedObject({5, 0, 0});
    const engine::Frame* root = m_scene.frames.sceneFrame.get();
    // Faces along x with z as up, so neither vector already has the value expected after the
    // command.
    object.frame->setOrientation(root, {1, 0, 0}, {0, 0, 1});
    shell.dispatch(commandAlignToScene);
    engine::Vector3 direction{0.0f};
    engine::Vector3 up{0.0f};
    object.frame->orientation(root, direction, up);
    // Compared with a tolerance, since turning a frame may round. The position below is compared
    // exactly because the command must not move the object at all.
    EXPECT_NEAR(direction.z, 1.0f, 1e-5f);
    EXPECT_NEAR(up.y, 1.0f, 1e-5f);
    EXPECT_EQ(object.frame->position(root), engine::Vector3(5, 0, 0));
}

TEST_F(Parts, FixToCameraTwiceFixesThenUnfixesWithTheMenuCheck)
{
    EditorShell& shell = build();
    scene::SceneObject& object = addSelectedObject({0, 0, 30});
    shell.dispatch(commandFixToCamera);
    EXPECT_EQ(object.cameraLink, scene::fixedToCamera);
    // Fixing hangs the object's frame under the camera's, so it moves with the camera; the second
    // dispatch puts it back under the scene frame.
    EXPECT_EQ(object.frame->parent(), m_scene.frames.cameraFrame.get());
    EXPECT_TRUE(m_window.checks[commandFixToCamera]);
    shell.dispatch(commandFixToCamera);
    EXPECT_EQ(object.cameraLink, scene::notFixedToCamera);
    EXPECT_EQ(object.frame->parent(), m_scene.frames.sceneFrame.get());
    EXPECT_FALSE(m_window.checks[commandFixToCamera]);
    EXPECT_EQ(warnings(), 0u);
}

TEST_F(Parts, FixToCameraWithoutAnObjectOrOnTheGridWarnsAndKeepsTheCheck)
{
    EditorShell& shell = build();
    scene::SceneObject& object = addSelectedObject({0, 0, 30});
    // Fixed first, so that the check is on and a refused command that cleared it would be noticed.
    shell.dispatch(commandFixToCamera);
    ASSERT_TRUE(m_window.checks[commandFixToCamera]);

    // Two nulls clear the selection.
    scene::selectVisual(m_scene.selection, nullptr, nullptr);
    shell.dispatch(commandFixToCamera);
    EXPECT_EQ(warnings(), 1u);
    // The grid has a frame to select only after this call.
    m_parts->deviceMade();
    // The grid's frame is selected without being an object of the scene, so the command must
    // refuse it just as it refuses an empty selection.
    scene::selectVisual(m_scene.selection, nullptr, m_parts->grid().gridFrame);
    shell.dispatch(commandFixToCamera);
    // The count runs on from the first warning, so 2 means one more.
    EXPECT_EQ(warnings(), 2u);
    EXPECT_TRUE(m_window.checks[commandFixToCamera]);
    EXPECT_EQ(object.cameraLink, scene::fixedToCamera);
    EXPECT_EQ(m_parts->grid().gridFrame->parent(), m_scene.frames.sceneFrame.get());
}

TEST_F(Parts, SceneSavedAsObjectIsRefusedWhilePlayingAndSaysWhyAWriteFailed)
{
    EditorShell& shell = build();
    addSelectedObject({0, 0, 0});
    // Set directly, without starting playback: the refusal depends on the mode alone.
    m_scene.scene.playMode = scene::PlayMode::stepForward;
    shell.dispatch(commandSaveSceneAsObject);
    EXPECT_EQ(m_ui.texts(base::UiEventKind::Message).back(), "Can`t do that while playing animation!");
    // The refusal comes before the file dialog, so the user is not asked for a name that would go
    // unused.
    EXPECT_TRUE(m_ui.fileRequests().empty());

    m_scene.scene.playMode = scene::PlayMode::stopped;
    const std::string path = (m_folder.path() / "whole.x").string();
    m_ui.queueFileChoice(path);
    shell.dispatch(commandSaveSceneAsObject);
    ASSERT_EQ(m_ui.fileRequests().size(), 1u);
    EXPECT_EQ(m_ui.fileRequests().front().title, "Save scene as object");
    // file_size() throws if the file is missing, so this checks both that it was written and that
    // it is not empty.
    EXPECT_GT(std::filesystem::file_size(path), 0u);
    const std::size_t messages = m_ui.texts(base::UiEventKind::Message).size();

    // The folder "gone" is never made, so the write fails. Exactly one new message must come, and
    // it has to name the path.
    const std::string nowhere = (m_folder.path() / "gone" / "whole.x").string();
    m_ui.queueFileChoice(nowhere);
    shell.dispatch(commandSaveSceneAsObject);
    ASSERT_EQ(m_ui.texts(base::UiEventKind::Message).size(), messages + 1);
    EXPECT_NE(m_ui.texts(base::UiEventKind::Message).back().find(nowhere), std::string::npos);
}

} // namespace
} // namespace tessarine::app
