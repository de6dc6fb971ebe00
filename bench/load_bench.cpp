// Scene loads through the mesh cache: a scene of 300 objects showing 5 of
// the corpus's meshes, opened through the scene runtime as the player opens
// the scenes of its list. Prints, each the median of ROUNDS:
//   - the 5 meshes parsed once each (Assimp and our conversion), the floor
//     a load of the scene cannot go below while it parses them at all;
//   - the scene loaded with a cache that keeps nothing, so every object
//     parses its file as loads did before there was a cache;
//   - cold: a runtime of its own, its cache empty;
//   - warm: the same scene again in that runtime, every mesh in the cache,
//     as when a list comes back to a scene or its scenes share meshes;
// with the ratios of each load to the parse, and the first frame drawn
// after a cold and a warm load (the meshes going to the GPU).
//
// usage: load_bench [ROUNDS]

#include "base/terminal_user_interface.h"
#include "engine/mesh_builder.h"
#include "engine/xfile/x_file_reader.h"
#include "recording/headless_target.h"
#include "runtime/scene_runtime.h"
#include "support/moving_scene.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tessarine::runtime {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int width = 800;
constexpr int height = 600;
constexpr int sceneObjects = 300;
constexpr std::array<const char*, 5> meshes{"teapot.x", "tiger.x", "Cube.x", "sphere0.x", "heli.x"};

double millisecondsOf(const std::function<bool()>& work, bool& ok)
{
    const Clock::time_point start = Clock::now();
    ok = work() && ok;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

bool parseOnce()
{
    for (const char* mesh : meshes) {
        auto builder = engine::MeshBuilder::create();
        if (!engine::xfile::loadXFileIntoMeshBuilder(std::string(TESSARINE_CORPUS "/x/dxsdk/") + mesh, *builder))
            return false;
    }
    return true;
}

bool drawn(recording::HeadlessTarget& target, SceneRuntime& runtime)
{
    const bool ok = runtime.draw(*target.device);
    (void)target.context->readPixels(); // the frame counts once its pixels are back
    return ok;
}

struct Times {
    std::vector<double> parse, uncached, cold, warm, coldFrame, warmFrame;
};

bool measureRound(recording::HeadlessTarget& target, const std::string& scene, Times& times)
{
    base::TerminalUserInterface ui;
    const RuntimeSetup setup{TESSARINE_PROGRAM_FOLDER, "", true, width, height, {}};
    bool ok = true;
    times.parse.push_back(millisecondsOf(parseOnce, ok));
    {
        SceneRuntime runtime(ui, setup);
        runtime.scene().meshCache.setByteBudget(0);
        times.uncached.push_back(millisecondsOf([&] { return runtime.open(scene); }, ok));
    }
    SceneRuntime runtime(ui, setup);
    times.cold.push_back(millisecondsOf([&] { return runtime.open(scene); }, ok));
    times.coldFrame.push_back(millisecondsOf([&] { return drawn(target, runtime); }, ok));
    times.warm.push_back(millisecondsOf([&] { return runtime.open(scene); }, ok));
    times.warmFrame.push_back(millisecondsOf([&] { return drawn(target, runtime); }, ok));
    return ok;
}

int run(int argc, char** argv)
{
    // Options meant for the other benchmarks of a run (--benchmark_filter=...) are not ours.
    const bool given = argc > 1 && argv[1][0] != '-';
    const long rounds = given ? std::max(1L, std::strtol(argv[1], nullptr, 10)) : 5;
    std::string folderName = (std::filesystem::temp_directory_path() / "tessarine-load-bench-XXXXXX").string();
    if (mkdtemp(folderName.data()) == nullptr) {
        std::perror("load_bench: mkdtemp");
        return 1;
    }
    const std::filesystem::path folder(folderName);
    const std::string scene = (folder / "grid.tss").string();
    support::writeMeshGridScene(scene, meshes, sceneObjects);

    auto target = recording::openHeadlessTarget(width, height);
    if (!target) {
        std::fprintf(stderr, "load_bench: %s\n", target.error().message.c_str());
        std::filesystem::remove_all(folder);
        return 1;
    }
    Times times;
    bool ok = true;
    for (long r = 0; r < rounds && ok; ++r)
        ok = measureRound(*target, scene, times);
    std::filesystem::remove_all(folder);
    if (!ok) {
        std::fprintf(stderr, "load_bench: a load or a frame failed\n");
        return 1;
    }

    const double parse = median(times.parse);
    std::printf("%d objects of %zu meshes, median of %ld rounds\n", sceneObjects, meshes.size(), rounds);
    std::printf("parse the %zu meshes once   %8.1f ms\n", meshes.size(), parse);
    const auto line = [parse](const char* name, const std::vector<double>& load) {
        std::printf("%-28s %8.1f ms  %6.2f x the parse\n", name, median(load), median(load) / parse);
    };
    line("load without the cache", times.uncached);
    line("load cold (cache empty)", times.cold);
    line("load warm (cache filled)", times.warm);
    std::printf("first frame after cold load %8.1f ms\n", median(times.coldFrame));
    std::printf("first frame after warm load %8.1f ms\n", median(times.warmFrame));
    return 0;
}

} // namespace
} // namespace tessarine::runtime

int main(int argc, char** argv)
{
    return tessarine::runtime::run(argc, argv);
}
