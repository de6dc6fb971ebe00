// The player's start and show without a window: the package a run mode
// reads, the player settings' say over the display and the music, which
// author information is opened, and the runner playing the list's scenes
// through the shell's parts.

#include "app/editor_shell.h"
#include "app/player_start.h"
#include "app/shell_parts.h"
#include "base/recording_user_interface.h"
#include "player/list_music.h"
#include "player/package_format.h"
#include "plugins/recording_plugin_user_interface.h"
#include "recording_program.h"
#include "scene/recording_color_chooser.h"
#include "scene/scene.h"
#include "storage/scene_file.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessarine::app {
namespace {

namespace fs = std::filesystem;
using support::bytesOf;
using support::ScratchFolder;
using support::writeFile;

// A module file (".ss") of `files` under their stored paths, numbered from 0.
void writeModule(const fs::path& path, const player::SceneList& scenes, const player::ListSettings& settings,
                 const std::vector<std::pair<std::string, std::string>>& files)
{
    player::PackageBody body(scenes, settings);
    player::FileTable table;
    for (std::size_t k = 0; k < files.size(); ++k) {
        // The table and the body get the same number k for a file, which is what ties the stored
        // path to the data. The second entry, for example, is number 1 in both.
        table.add(std::int32_t(k), files[k].first);
        // A failed ASSERT leaves this helper alone and not the test that called it, so the test
        // goes on and fails later when it opens the module.
        ASSERT_TRUE(body.addFile(std::int32_t(k), bytesOf(files[k].second)));
    }
    body.addFileTable(table);
    const base::Result<base::Bytes> compressed = body.serializeCompressed();
    ASSERT_TRUE(compressed);
    writeFile(path, player::assembleModule(*compressed));
}

TEST(PlayerPackage, ConfigureWritesOnlyTheAuthorFileAndTheMusicAndTakesTheList)
{
    ScratchFolder scratch;
    const fs::path temp = scratch.path() / "temp";
    fs::create_directory(temp);
    player::SceneList scenes;
    ASSERT_TRUE(scenes.add("C:\\show\\one.TSS"));
    player::ListSettings settings;
    settings.showName = "Rings";
    settings.authorInfoFile = "C:\\show\\about.txt";
    // The module holds one file of each kind that matters here: the author file named in the
    // settings, a tune, and the scene from the list.
    writeModule(scratch.path() / "rings.ss", scenes, settings,
                {{"C:\\show\\about.txt", "me"}, {"C:\\show\\tune.xm", "xm"}, {"C:\\show\\one.TSS", "scene"}});

    ProgramContext program;
    program.shell.tempFolder = temp.string() + "/";
    const RunModeChoice choice{RunMode::configureModule, (scratch.path() / "rings.ss").string(), 0};
    ASSERT_TRUE(openPackage(program, choice, true));
    // Compared whole with what was packed, so a setting lost on the way through the compressed
    // body fails here too.
    EXPECT_EQ(program.listSettings, settings);
    EXPECT_EQ(program.sceneList.scenes(), scenes.scenes());
    // The stored path is a Windows one; its last part alone names the file in the temporary
    // folder, so C:\show\about.txt becomes temp/about.txt.
    EXPECT_TRUE(fs::exists(temp / "about.txt"));
    EXPECT_TRUE(fs::exists(temp / "tune.xm"));
    // Configuring plays nothing, so the scene stays in the package although the list names it.
    EXPECT_FALSE(fs::exists(temp / "one.TSS"));

    // The first configure run of a show writes its defaults.
    const fs::path config = scratch.path() / "config";
    // The show's name comes from the package just opened, which is how the settings file gets to
    // be called Rings.sfg. The config folder does not exist yet at this point, so the call has to
    // create it as well.
    const player::LoadedPlayerSettings loaded =
        player::loadPlayerSettings(config.string() + "/", program.listSettings.showName);
    EXPECT_TRUE(loaded.stored);
    EXPECT_EQ(loaded.settings, player::PlayerSettings{});
    // The size of one record exactly: nothing may stand before or after it in the file.
    EXPECT_EQ(fs::file_size(config / "Rings.sfg"), player::player_settings_record::size);
}

TEST(PlayerPackage, AFileWithoutAPackageIsRefusedAndChangesNothing)
{
    ScratchFolder scratch;
    writeFile(scratch.path() / "plain.ss", std::string("not a package at all"));
    ProgramContext program;
    program.shell.tempFolder = scratch.path().string() + "/";
    // A mark to recognise the old settings by. A reader that filled them before it had checked the
    // file would overwrite it.
    program.listSettings.showName = "kept";
    EXPECT_FALSE(openPackage(program, {RunMode::playModule, (scratch.path() / "plain.ss").string(), 0}, false));
    EXPECT_EQ(program.listSettings.showName, "kept");
}

TEST(PlayerPackage, AShowReadsItsOwnFileAndAModuleTheNamedOne)
{
    ShellState shell;
    shell.programPath = "/opt/show";
    // The path in the choice is empty for a show and for its configuring, because the package is
    // then part of the program's own file. The two module modes take the path from the choice and
    // ignore programPath.
    EXPECT_EQ(packagePathOf(shell, {RunMode::show, "", 0}), "/opt/show");
    EXPECT_EQ(packagePathOf(shell, {RunMode::configure, "", 0}), "/opt/show");
    EXPECT_EQ(packagePathOf(shell, {RunMode::playModule, "/m/a.ss", 0}), "/m/a.ss");
    EXPECT_EQ(packagePathOf(shell, {RunMode::configureModule, "/m/b.ss", 0}), "/m/b.ss");
}

// Gives the stored width and depth and the size they must lead to. There is no stored height: it
// follows from the width through the table of sizes.
struct DisplayCase {
    const char* name;
    std::int32_t width;
    std::uint8_t depth;
    int expectedWidth;
    int expectedHeight;
};

class PlayerDisplay : public testing::TestWithParam<DisplayCase> {};

TEST_P(PlayerDisplay, TakesTheDepthAndASizeOfTheTable)
{
    const DisplayCase& c = GetParam();
    player::PlayerSettings settings;
    settings.displayWidth = c.width;
    settings.colourDepth = c.depth;
    DisplayState display;
    // The display starts with its default values, and the last row depends on that. A width of
    // 1920 is not in the table, so the size stays at the default 800 x 600, while the depth still
    // becomes 32.
    applyPlayerDisplay(display, settings);
    EXPECT_EQ(display.displayWidth, c.expectedWidth);
    EXPECT_EQ(display.displayHeight, c.expectedHeight);
    EXPECT_EQ(display.displayDepth, c.depth);
    // The font scale has to follow the width that was really taken. In the row for 1920 that is
    // 800, not the stored number.
    EXPECT_DOUBLE_EQ(display.fontScale, fontScaleForWidth(c.expectedWidth, 0.0));
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlayerDisplay,
                         testing::Values(DisplayCase{"Defaults", 640, 16, 640, 480},
                                         DisplayCase{"Large", 1280, 32, 1280, 1024},
                                         DisplayCase{"WidthOutsideTheTableKeepsTheSize", 1920, 32, 800, 600}),
                         [](const auto& row) { return std::string(row.param.name); });

// The two check boxes and the music that follows from them. In the expected value the first flag
// stands for the user's own music and the second for the list's.
struct MusicCase {
    const char* name;
    bool ownMusic;
    bool soundOn;
    ShowMusic expected;
};

class PlayerMusic : public testing::TestWithParam<MusicCase> {};

TEST_P(PlayerMusic, OwnMusicWhenCheckedElseTheListsWhenTheSoundIsOn)
{
    const MusicCase& c = GetParam();
    player::PlayerSettings settings;
    settings.ownMusic = c.ownMusic;
    settings.soundOn = c.soundOn;
    EXPECT_EQ(showMusicFor(settings), c.expected);
}

// The four rows cover both boxes completely. The user's own music wins whatever the sound box
// says, so that box decides between the list's music and silence only while ownMusic is off.
INSTANTIATE_TEST_SUITE_P(Boxes, PlayerMusic,
                         testing::Values(MusicCase{"OwnWithSoundOff", true, false, {true, false}},
                                         MusicCase{"OwnWithSoundOn", true, true, {true, false}},
                                         MusicCase{"ListsWithSoundOn", false, true, {false, true}},
                                         MusicCase{"NoneWithBothOff", false, false, {false, false}}),
                         [](const auto& row) { return std::string(row.param.name); });

// A plain TEST may share the name of the parameterised class: the rows above are registered under
// Boxes/PlayerMusic, so the two suites do not collide.
TEST(PlayerMusic, TheListsMusicIsLookedForInTheTemporaryFolderThenBesideTheScene)
{
    ScratchFolder scratch;
    const std::string temp = (scratch.path() / "temp").string() + "/";
    const std::string scenes = (scratch.path() / "scenes").string();
    player::ListSettings list;
    // A path from another machine, of which the search uses the last part, Tune.xm.
    list.soundFile = "D:\\music\\Tune.xm";
    EXPECT_EQ(player::findListMusic(list, {temp, scenes, {}}), "");
    // The copy beside the scene is written first and the one in the temporary folder second, so
    // the last search sees both files and shows which one wins.
    writeFile(scratch.path() / "scenes" / "Tune.xm", std::string("xm"));
    EXPECT_EQ(player::findListMusic(list, {temp, scenes, {}}), scenes + "/Tune.xm");
    writeFile(scratch.path() / "temp" / "Tune.xm", std::string("xm"));
    // The temporary folder already ends in a slash and the scene folder does not, which is why a
    // slash is put in for one expected path and not for the other.
    EXPECT_EQ(player::findListMusic(list, {temp, scenes, {}}), temp + "Tune.xm");
    // With no sound file named the answer is empty even though both folders hold a tune.
    list.soundFile.clear();
    EXPECT_EQ(player::findListMusic(list, {temp, scenes, {}}), "");
}

// A file name and whether it may be opened; the same answer is expected from the name check alone
// and from the whole path through the package's files.
struct AuthorCase {
    const char* name;
    const char* file;
    bool opens;
};

class AuthorInfo : public testing::TestWithParam<AuthorCase> {};

TEST_P(AuthorInfo, OnlyTextsPicturesAndPagesAreOpened)
{
    const AuthorCase& c = GetParam();
    EXPECT_EQ(opensAsAuthorInfo(c.file), c.opens);

    ScratchFolder scratch;
    const std::string temp = (scratch.path() / "temp").string() + "/";
    const std::string cache = (scratch.path() / "cache").string() + "/";
    // Written for the refused kinds as well. Otherwise their refusal could come from a missing
    // file and would say nothing about the ending.
    writeFile(scratch.path() / "temp" / c.file, std::string("about me"));
    player::ListSettings list;
    // The slash would split the name into two folders under the cache; it has to come out as an
    // underscore, giving My_Show.
    list.showName = "My/Show";
    list.authorInfoFile = std::string("C:\\made\\") + c.file;
    const base::Result<std::string> opened = authorInfoToOpen(list, temp, cache);
    // An ASSERT, because the result is dereferenced below when the row expects a file.
    ASSERT_EQ(bool(opened), c.opens);
    if (c.opens) {
        // A copy that outlives the temporary folder, under the show's safe name.
        EXPECT_EQ(*opened, cache + "My_Show/" + c.file);
        EXPECT_TRUE(fs::is_regular_file(*opened));
    } else {
        // A refused file must not be left in the cache either.
        EXPECT_FALSE(fs::exists(cache + "My_Show/" + c.file));
    }
}

// The last extension decides, without regard to case: ME.JPG opens, while about.txt.sh counts as
// .sh and is refused, as is a name with no extension.
INSTANTIATE_TEST_SUITE_P(Kinds, AuthorInfo,
                         testing::Values(AuthorCase{"Text", "about.txt", true}, AuthorCase{"Page", "About.HTM", true},
                                         AuthorCase{"LongPage", "me.html", true}, AuthorCase{"Jpeg", "me.jpeg", true},
                                         AuthorCase{"Jpg", "ME.JPG", true}, AuthorCase{"Bitmap", "me.bmp", true},
                                         AuthorCase{"Png", "me.png", true}, AuthorCase{"Pdf", "me.pdf", true},
                                         AuthorCase{"Script", "about.sh", false},
                                         AuthorCase{"Launcher", "about.desktop", false},
                                         AuthorCase{"Program", "about.exe", false},
                                         AuthorCase{"TextInDisguise", "about.txt.sh", false},
                                         AuthorCase{"NoExtension", "about", false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(AuthorInfo, NothingIsOpenedWhenThePackageLeftNoFile)
{
    ScratchFolder scratch;
    player::ListSettings list;
    list.authorInfoFile = "C:\\made\\about.txt";
    // The package names an author file, but the folder does not hold it; below, the name itself is
    // empty. Both must end in a failed result and not in a path that leads nowhere.
    EXPECT_FALSE(authorInfoToOpen(list, scratch.path().string() + "/", scratch.path().string() + "/cache/"));
    list.authorInfoFile.clear();
    EXPECT_FALSE(authorInfoToOpen(list, scratch.path().string() + "/", scratch.path().string() + "/cache/"));
}

// A scene without objects whose keys run from 0 to 1.
void writeShortScene(const fs::path& path)
{
    storage::SceneFileContent content;
    storage::SettingsRecord settings;
    // A last key of 1 brings the end of the scene within the limited number of frames that
    // playToTheEnd gives it.
    settings.lastKey = 1;
    // Differs from 1 so that the halving in the player can be seen: 0.5 in the file becomes 0.25
    // while the show plays.
    settings.playSpeed = 0.5f;
    content.settings = settings;
    writeFile(path, storage::encodeSceneFile(content));
}

// Runs a PlayerShow on recorded parts. The hooks stand in for the event loop and the clock: what
// the show wants done later is kept in m_later until a test runs it, and the waits are noted down,
// so no test sleeps.
class Show : public RecordingParts {
protected:
    Show()
    {
        // Set before buildParts, so that the parts are built from a shell that is already in
        // player mode.
        m_program.shell.playerMode = true;
        buildParts(plugins::PluginPolicy::PackagedProgram);
    }

    // m_show is declared before the counters and vectors that its hooks write to, so by default it
    // would be destroyed after them. The reset here ends it while they still exist.
    ~Show() override { m_show.reset(); }

    PlayerShow& makeShow()
    {
        PlayerShowHooks hooks;
        hooks.beginShow = [this] { ++m_shows; };
        hooks.later = [this](std::function<void()> next) { m_later.push_back(std::move(next)); };
        hooks.wait = [this](int milliseconds) { m_waits.push_back(milliseconds); };
        m_show = std::make_unique<PlayerShow>(m_program, m_parts->runtime(), std::move(hooks), m_random);
        return *m_show;
    }

    // Frames until the scene playing once reaches its end and asks for the next.
    void playToTheEnd()
    {
        // Each move of the scene frame advances the animation. The loop stops as soon as the show
        // has queued its next step, and the limit of 100 keeps a scene that never ends from
        // hanging the test.
        for (int frame = 0; frame < 100 && m_later.empty(); ++frame)
            (void)m_scene.frames.sceneFrame->move(1.0f);
        ASSERT_EQ(m_later.size(), 1u) << "the scene never ended";
        // Moved out and cleared before the call: the step loads the next scene and may queue
        // another step, which clearing afterwards would lose. It would also run a function that
        // sits inside the vector being changed.
        const std::function<void()> next = std::move(m_later.front());
        m_later.clear();
        next();
    }

    player::SystemRandom m_random;
    std::unique_ptr<PlayerShow> m_show;
    int m_shows = 0;
    std::vector<int> m_waits;
    std::vector<std::function<void()>> m_later;
};

TEST_F(Show, PlaysTheListInOrderFromTheTemporaryFolderAndStartsOver)
{
    writeShortScene(m_folder.path() / "one.tss");
    writeShortScene(m_folder.path() / "two.tss");
    ASSERT_TRUE(m_program.sceneList.add("C:\\made\\one.tss"));
    ASSERT_TRUE(m_program.sceneList.add("C:\\made\\two.tss"));
    m_program.listSettings.atEnd = player::AtEnd::GoToFirstScene;
    PlayerShow& show = makeShow();

    player::PlayerSettings settings;
    settings.soundOn = false;
    // The count is 1 for a show that began; an empty list gives 0.
    ASSERT_EQ(show.start(settings), 1);
    // One reference serves for the whole test, because the next scene is loaded into the same
    // Scene object.
    const scene::Scene& scene = m_scene.scene;
    EXPECT_EQ(m_shows, 1);
    EXPECT_TRUE(m_program.shell.showRunning);
    EXPECT_TRUE(m_scene.environment.showRunning);
    EXPECT_TRUE(scene.sceneFile.ends_with("one.tss")) << scene.sceneFile;
    EXPECT_EQ(scene.playMode, scene::PlayMode::playOnce);
    // The player plays a scene at half its stored speed.
    EXPECT_FLOAT_EQ(scene.playSpeed, 0.25f);
    // One wait of a second belongs to the start. The list is compared again after two changes of
    // scene, which must not add to it.
    EXPECT_EQ(m_waits, std::vector<int>{1000});

    playToTheEnd();
    EXPECT_TRUE(scene.sceneFile.ends_with("two.tss")) << scene.sceneFile;
    EXPECT_EQ(scene.playMode, scene::PlayMode::playOnce);
    // The new scene has to begin at its start and not at the time the last one had reached.
    EXPECT_FLOAT_EQ(scene.animTime, 0.0f);
    playToTheEnd();
    // Two scenes have played, so the list is at its end and GoToFirstScene brings back the first.
    EXPECT_TRUE(scene.sceneFile.ends_with("one.tss")) << scene.sceneFile;
    // The beginShow hook belongs to the show as a whole, so starting over in the list does not
    // call it again.
    EXPECT_EQ(m_shows, 1);
    EXPECT_EQ(m_waits, std::vector<int>{1000});
    EXPECT_TRUE(m_ui.texts(base::UiEventKind::Message).empty());
}

TEST_F(Show, TheLastSceneLoopsForGood)
{
    writeShortScene(m_folder.path() / "only.tss");
    // Stored without a folder; the scene is still found in the temporary folder by its file name.
    ASSERT_TRUE(m_program.sceneList.add("only.tss"));
    m_program.listSettings.atEnd = player::AtEnd::LoopLastScene;
    ASSERT_EQ(makeShow().start(player::PlayerSettings{}), 1);
    EXPECT_EQ(m_scene.scene.playMode, scene::PlayMode::playLooping);
    for (int frame = 0; frame < 20; ++frame)
        (void)m_scene.frames.sceneFrame->move(1.0f);
    // A looping scene asks for no successor, so the moves above must leave nothing queued.
    EXPECT_TRUE(m_later.empty());
    EXPECT_EQ(m_scene.scene.playMode, scene::PlayMode::playLooping);
}

TEST_F(Show, AnEmptyListHasNothingToPlay)
{
    // With nothing to play the start returns 0, tells the user, and stops before the beginShow
    // hook.
    EXPECT_EQ(makeShow().start(player::PlayerSettings{}), 0);
    EXPECT_EQ(m_ui.texts(base::UiEventKind::Message), std::vector<std::string>{"Nothing to play!"});
    EXPECT_EQ(m_shows, 0);
}

} // namespace
} // namespace tessarine::app
