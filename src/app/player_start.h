#pragma once
// The player's side of the start and the show: the package a run mode
// reads, the player settings it brings and what they do to the display and
// the music, the author information a package may open, and PlayerShow,
// the list runner driving the scenes in the frame loop.

#include "app/command_line.h"
#include "app/display_modes.h"
#include "app/program_context.h"
#include "base/result.h"
#include "base/user_interface.h"
#include "player/list_runner.h"
#include "player/player_settings.h"
#include "runtime/scene_runtime.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tessarine::app {

// The module named on the command line, else the program's own file.
std::string packagePathOf(const ShellState& shell, const RunModeChoice& choice);

// loadPackage for the run mode: the list and its settings replace the
// program's, and the packed files are written into the temporary folder
// (only the author information and the list's music with settingsOnly).
base::Status openPackage(ProgramContext& program, const RunModeChoice& choice, bool settingsOnly);

// The back buffer takes the settings' depth and, for a width of the table,
// its size; the status font follows the width.
void applyPlayerDisplay(DisplayState& display, const player::PlayerSettings& settings);

// Which music the show starts with: the own file when its box is checked
// (whatever "Sound On" says), else the list's when the sound is on.
struct ShowMusic {
    bool ownMusic = false;
    bool listMusic = false;
    bool operator==(const ShowMusic&) const = default;
};
ShowMusic showMusicFor(const player::PlayerSettings& settings);

// A package can come from anyone, so only a text, a picture or a web page
// is handed to the desktop's viewer: never a program or a script it would
// run. Judged by the extension, without regard to case.
bool opensAsAuthorInfo(std::string_view fileName);

// The extracted author information to open, when the package has one of
// those kinds. The temporary folder goes with the program while the viewer
// may still be starting, so the file is first copied to
// <cacheFolder><safe show name>/ and that copy is answered.
base::Result<std::string> authorInfoToOpen(const player::ListSettings& list, const std::string& tempFolder,
                                           const std::string& cacheFolder);
// "$XDG_CACHE_HOME/tessarine/author-info/", by default under ~/.cache/.
base::Result<std::string> authorInfoCacheFolder();

struct PlayerShowHooks {
    // The first scene's start: the window goes active with the cursor hidden.
    std::function<void()> beginShow;
    // Runs `next` once the frame in progress is done: the next scene is not
    // loaded from inside the move that ended the last one.
    std::function<void(std::function<void()> next)> later;
    // The wait after the first scene; by default the thread sleeps.
    std::function<void(int milliseconds)> wait;
};

// The show: the program's play list played by the runner through the
// scene runtime, the animation tick asking for the next scene.
class PlayerShow final : public player::RunnerHost {
public:
    PlayerShow(ProgramContext& program, runtime::SceneRuntime& runtime, PlayerShowHooks hooks,
               player::RandomSource& random);
    ~PlayerShow() override;
    PlayerShow(const PlayerShow&) = delete;
    PlayerShow& operator=(const PlayerShow&) = delete;

    // The first scene, then the list's music when the settings ask for it.
    // 0 when the list has nothing to play.
    int start(const player::PlayerSettings& settings);
    void startListMusic();

    const player::ListRunner& runner() const { return m_runner; }

    // RunnerHost
    void showMessage(std::string_view text) override;
    void beginShow() override;
    void loadScene(const std::string& path) override;
    void wait(int milliseconds) override;
    void setPlayback(player::ScenePlayback playback) override;

private:
    void playNext();

    ProgramContext& m_program;
    runtime::SceneRuntime& m_runtime;
    PlayerShowHooks m_hooks;
    player::ListRunner m_runner;
};

// The own music, when its box is checked and it names a file.
void startOwnMusic(ProgramContext& program, const player::PlayerSettings& settings);

} // namespace tessarine::app
