#include "app/player_start.h"

#include "player/list_music.h"
#include "player/package_reader.h"
#include "recording/list_playback.h"
#include "scene/scene.h"
#include "base/files.h"
#include "base/paths.h"
#include "base/xdg_folders.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

namespace tessarine::app {
namespace {

// The name a stored path was extracted under; a name the extraction
// refused was never written.
std::optional<std::string> extractedName(std::string_view storedPath)
{
    base::Result<std::string> name = player::extractionName(storedPath);
    if (!name)
        return std::nullopt;
    return std::move(*name);
}

} // namespace

std::string packagePathOf(const ShellState& shell, const RunModeChoice& choice)
{
    if (choice.mode == RunMode::playModule || choice.mode == RunMode::configureModule)
        return choice.modulePath;
    return shell.programPath;
}

base::Status openPackage(ProgramContext& program, const RunModeChoice& choice, bool settingsOnly)
{
    base::Result<player::LoadedPackage> package =
        player::loadPackage(packagePathOf(program.shell, choice), program.shell.tempFolder, settingsOnly);
    if (!package)
        return package.error();
    program.sceneList = std::move(package->scenes);
    program.listSettings = std::move(package->settings);
    return {};
}

void applyPlayerDisplay(DisplayState& display, const player::PlayerSettings& settings)
{
    display.displayDepth = settings.colourDepth;
    if (const std::optional<player::DisplaySize> size = player::displaySizeFor(settings.displayWidth)) {
        display.displayWidth = size->width;
        display.displayHeight = size->height;
    }
    display.fontScale = fontScaleForWidth(display.displayWidth, display.fontScale);
}

ShowMusic showMusicFor(const player::PlayerSettings& settings)
{
    return {settings.ownMusic, settings.soundOn && !settings.ownMusic};
}

bool opensAsAuthorInfo(std::string_view fileName)
{
    static constexpr std::array<std::string_view, 8> kinds{".txt", ".htm", ".html", ".jpg",
                                                            ".jpeg", ".bmp", ".png", ".pdf"};
    for (const std::string_view kind : kinds)
        if (base::hasExtension(fileName, kind))
            return true;
    return false;
}

base::Result<std::string> authorInfoToOpen(const player::ListSettings& list, const std::string& tempFolder,
                                           const std::string& cacheFolder)
{
    const std::optional<std::string> name = extractedName(list.authorInfoFile);
    if (!name)
        return base::fail("the package names no author information");
    const std::string extracted = tempFolder + *name;
    if (!base::isRegularFile(extracted))
        return base::fail("the author information was not in the package: " + *name);
    if (!opensAsAuthorInfo(*name))
        return base::fail("not opened, since it is no text, picture or web page: " + *name);

    const std::string folder = cacheFolder + player::safeShowName(list.showName) + "/";
    if (base::Status made = base::makeFolders(folder); !made)
        return made.message().empty() ? base::fail("cannot make " + folder) : base::fail(made.message());
    const std::string kept = folder + *name;
    std::error_code error;
    // Over whatever an earlier run left there, never through it.
    std::filesystem::remove(kept, error);
    if (!std::filesystem::copy_file(extracted, kept, std::filesystem::copy_options::overwrite_existing, error))
        return base::fail("cannot copy the author information to " + kept + ": " + error.message());
    return kept;
}

base::Result<std::string> authorInfoCacheFolder()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && cache[0] == '/')
        return std::string(cache) + "/tessarine/author-info/";
    base::Result<std::string> home = base::homeFolder();
    if (!home)
        return home.error();
    return *home + ".cache/tessarine/author-info/";
}

PlayerShow::PlayerShow(ProgramContext& program, runtime::SceneRuntime& runtime, PlayerShowHooks hooks,
                       player::RandomSource& random)
    : m_program(program), m_runtime(runtime), m_hooks(std::move(hooks)), m_runner(program.shell.tempFolder, random)
{
    animation::PlaybackHooks& playback = m_runtime.animation().hooks;
    playback.listRunning = [this] { return m_runner.listRunning(); };
    playback.playNextScene = [this] {
        if (m_hooks.later)
            m_hooks.later([this] { playNext(); });
        else
            playNext();
    };
}

PlayerShow::~PlayerShow()
{
    animation::PlaybackHooks& playback = m_runtime.animation().hooks;
    playback.listRunning = {};
    playback.playNextScene = {};
}

int PlayerShow::start(const player::PlayerSettings& settings)
{
    const int started = player::playNextScene(m_runner, m_program.sceneList, m_program.listSettings, *this);
    if (showMusicFor(settings).listMusic)
        startListMusic();
    return started;
}

void PlayerShow::playNext()
{
    (void)player::playNextScene(m_runner, m_program.sceneList, m_program.listSettings, *this);
}

void PlayerShow::startListMusic()
{
    const scene::Scene& scene = m_runtime.scene().scene;
    std::string music = player::findListMusic(
        m_program.listSettings, {m_program.shell.tempFolder, std::string(base::folderOf(scene.sceneFile)), {}});
    if (!music.empty() && m_program.music)
        (void)m_program.music->playMusic(music);
}

void PlayerShow::showMessage(std::string_view text)
{
    m_runtime.scene().ui.showMessage(text);
}

void PlayerShow::beginShow()
{
    m_program.shell.showRunning = true;
    m_runtime.scene().environment.showRunning = true;
    if (m_hooks.beginShow)
        m_hooks.beginShow();
}

void PlayerShow::loadScene(const std::string& path)
{
    // A scene that does not load has said so through the loader; the
    // runner treats it as started and play goes on.
    (void)m_runtime.open(path);
    scene::Scene& scene = m_runtime.scene().scene;
    scene.currentKey = 0;
    scene.animTime = 0.0f;
}

void PlayerShow::wait(int milliseconds)
{
    if (m_hooks.wait)
        m_hooks.wait(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void PlayerShow::setPlayback(player::ScenePlayback playback)
{
    scene::Scene& scene = m_runtime.scene().scene;
    scene.pingPongBack = false;
    scene.playMode = recording::playModeOf(playback);
}

void startOwnMusic(ProgramContext& program, const player::PlayerSettings& settings)
{
    if (!showMusicFor(settings).ownMusic || settings.ownMusicFile.empty() || !program.music)
        return;
    std::string music = settings.ownMusicFile;
    (void)program.music->playMusic(music);
}

} // namespace tessarine::app
