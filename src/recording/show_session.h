#pragma once
// A show played headless, frame by frame, on a clock of our choosing:
// recordings and benchmarks load scenes as the player does and step them
// themselves instead of waiting for a display. A session has a scene
// runtime of its own, so the editor's scene is never touched.

#include "base/result.h"
#include "base/user_interface.h"
#include "player/list_runner.h"
#include "recording/headless_target.h"
#include "runtime/scene_runtime.h"

#include <memory>
#include <optional>
#include <string>

namespace tessarine::recording {

class ShowSession {
public:
    // An empty scene on the frames the shell builds. Scenes are looked for
    // as the player looks for them: in `programFolder` and in `tempFolder`
    // (where a package unpacked; both end in '/', either may be empty).
    // What the scenes and the runner say goes to `ui`.
    static std::unique_ptr<ShowSession> open(HeadlessTarget& target, const std::string& programFolder,
                                             const std::string& tempFolder, base::UserInterface& ui);
    ShowSession(const ShowSession&) = delete;
    ShowSession& operator=(const ShowSession&) = delete;
    ~ShowSession();

    // Keys advance by playSpeed on every frame, and the program's speeds
    // are meant at 100 frames a second (0.01 is a key a second). A steady
    // clock of `framesPerSecond` scales the advance of every scene loaded
    // from now on, so that keys keep their pace in seconds, and the videos
    // follow the frames drawn at that rate; a benchmark leaves it, drawing
    // frames as the player does on the steady clock.
    void keepKeyPaceAt(double framesPerSecond);

    // One scene, as "Load Scene" loads it in the player; then looping.
    base::Status loadScene(const std::string& path);
    void playLooping();
    // The list as the player's runner plays it: its order and end rule,
    // the first wait included. Fails with "Nothing to play!". The random
    // orders draw with `clock`'s seconds as the player draws with the time.
    base::Status playList(const player::SceneList& list, const player::ListSettings& settings,
                          player::SecondsClock clock = player::systemSeconds);

    // One frame: the root moved by `delta` (which runs the animation tick
    // and, at a scene's end, the runner), then drawn into the target. While
    // the runner waits the show stands: drawn, not moved.
    base::Status advanceAndDraw(float delta);
    // The frame's move without the draw: a piece of a recording passes
    // over the frames before its own this way, which leaves the show as
    // drawing them would.
    base::Status advance(float delta);

    // Frames of one pass from key 0 to the last key of the scene shown;
    // none for a scene that does not play (no keys or no speed).
    std::optional<long> onePassFrames() const;
    int objectCount() const;
    long triangleCount() const;
    // The folder of the scene file last loaded, where the music of a scene
    // moved together with its music is found.
    const std::string& sceneFolder() const { return m_sceneFolder; }
    // The music of the scene shown (a scene imported from the older format
    // names one), and whether it plays in stereo.
    const std::string& musicFile() const { return m_runtime->scene().scene.musicFile; }
    bool musicStereo() const { return m_runtime->scene().scene.musicStereo; }

private:
    class Host;

    ShowSession(HeadlessTarget& target, base::UserInterface& ui);

    HeadlessTarget& m_target;
    base::UserInterface& m_ui;
    std::unique_ptr<runtime::SceneRuntime> m_runtime;
    // Frames stepped since the session opened: once keepKeyPaceAt set the
    // rate, the videos' clock is these frames at that rate, drawn or passed
    // over alike.
    long m_framesStepped = 0;
    float m_keyPace = 1.0f;
    std::string m_sceneFolder;
    long m_standingFrames = 0;
    double m_framesPerSecond = 100.0;
    bool m_framePaced = false; // keepKeyPaceAt was called

    // The list being played, when one is.
    std::unique_ptr<Host> m_host;
    player::SystemRandom m_random;
    std::unique_ptr<player::ListRunner> m_runner;
    const player::SceneList* m_list = nullptr;
    const player::ListSettings* m_settings = nullptr;
    bool m_nextSceneDue = false;
};

} // namespace tessarine::recording
