// Frame times of real scenes, played as the player plays them: each scene is
// loaded into a headless show, plays looping at the player's frame step, and
// every frame counts as done once its pixels are back in memory (as for a
// recording). Prints, per scene, the load time, the objects and triangles,
// frames per second and the median and 99th-percentile frame time.
//
// usage: scene_bench [FRAMES] [SCENE.TSS...]
// Without scenes: a scene of the corpus's meshes side by side (a textured tiger,
// an aeroplane, a helicopter, a teapot) and the single moving teapot the
// recording tests use, written to a temporary folder.

#include "base/terminal_user_interface.h"
#include "support/moving_scene.h"
#include "recording/headless_target.h"
#include "recording/show_recorder.h"
#include "recording/show_session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace tessarine::recording {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int width = 800;
constexpr int height = 600;
constexpr long warmup = 30;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool measure(HeadlessTarget& target, const std::string& scene, long frames)
{
    base::TerminalUserInterface ui;
    const Clock::time_point loadStart = Clock::now();
    const auto session = ShowSession::open(target, TESSARINE_PROGRAM_FOLDER, "", ui);
    const base::Status loaded = session->loadScene(scene);
    if (!loaded) {
        std::fprintf(stderr, "scene_bench: %s\n", loaded.message().c_str());
        return false;
    }
    const double loadMs = millisecondsSince(loadStart);
    session->playLooping();

    double framesPerSecond = 30.0;
    std::vector<double> times;
    Clock::time_point measuredStart = Clock::now();
    for (long frame = 0; frame < warmup + frames; ++frame) {
        if (frame == warmup)
            measuredStart = Clock::now();
        const Clock::time_point start = Clock::now();
        if (!session->advanceAndDraw(virtualMoveDelta(framesPerSecond))) {
            std::fprintf(stderr, "scene_bench: %s: rendering failed\n", scene.c_str());
            return false;
        }
        (void)target.context->readPixels();
        const double ms = millisecondsSince(start);
        // The player's clock: the next step follows the rate just measured.
        framesPerSecond = 1000.0 / std::max(ms, 0.01);
        if (frame >= warmup)
            times.push_back(ms);
    }
    const double totalMs = millisecondsSince(measuredStart);
    std::sort(times.begin(), times.end());
    const auto rank = [&](double fraction) {
        const auto at = static_cast<std::size_t>(fraction * static_cast<double>(times.size()) + 0.999999);
        return times[std::clamp<std::size_t>(at, 1, times.size()) - 1];
    };
    std::printf("%-40s load %7.1f ms  %3d objects %7ld triangles  %7.1f fps  median %6.2f ms  p99 %6.2f ms\n",
                std::filesystem::path(scene).filename().string().c_str(), loadMs, session->objectCount(),
                session->triangleCount(), static_cast<double>(frames) * 1000.0 / std::max(totalMs, 1e-3),
                rank(0.5), rank(0.99));
    return true;
}

int run(int argc, char** argv)
{
    const long frames = argc > 1 ? std::max(1L, std::strtol(argv[1], nullptr, 10)) : 300;
    std::vector<std::string> scenes(argv + std::min(argc, 2), argv + argc);
    std::filesystem::path folder;
    if (scenes.empty()) {
        folder = std::filesystem::temp_directory_path() / "tessarine-scene-bench";
        std::filesystem::create_directories(folder);
        scenes = {(folder / "corpus.tss").string(), (folder / "moving.tss").string()};
        support::writeCorpusScene(scenes[0]);
        support::writeMovingScene(scenes[1]);
    }
    auto target = openHeadlessTarget(width, height);
    if (!target) {
        std::fprintf(stderr, "scene_bench: %s\n", target.error().message.c_str());
        return 1;
    }
    std::printf("%d x %d, %ld frames after %ld\n", width, height, frames, warmup);
    bool measured = true;
    for (const std::string& scene : scenes)
        measured = measure(*target, scene, frames) && measured;
    if (!folder.empty())
        std::filesystem::remove_all(folder);
    return measured ? 0 : 1;
}

} // namespace
} // namespace tessarine::recording

int main(int argc, char** argv)
{
    return tessarine::recording::run(argc, argv);
}
