// tessarine-cli bench: how fast a scene runs before it ships. The scene is
// loaded as the player loads it, plays looping, and frames are drawn
// headless back to back; each counts as done once its pixels are back in
// memory, as a recording needs them, so the GPU's queue cannot hide work.

#include "base/terminal_user_interface.h"
#include "command.h"
#include "frame_arguments.h"
#include "headless_render.h"
#include "info/info_tree.h"
#include "program_files.h"
#include "recording/show_recorder.h"
#include "recording/show_session.h"
#include "recording/show_source.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace tessarine::cli {

namespace {

using Clock = std::chrono::steady_clock;

int usage()
{
    std::fputs("usage: tessarine-cli bench INPUT [--size WxH] [--frames N] [--warmup N] [--json]\n", stderr);
    return 2;
}

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The nearest-rank percentile of sorted times.
double percentile(const std::vector<double>& sorted, double fraction)
{
    const auto rank = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size()) + 0.999999);
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

} // namespace

int runBench(std::span<char* const> args)
{
    const char* input = nullptr;
    int width = 800;
    int height = 600;
    long frames = 300;
    long warmup = 30;
    bool json = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--size" && hasValue) {
            if (!parseFrameSize(args[++i], width, height))
                return usage();
        } else if (arg == "--frames" && hasValue) {
            if (!parseCount(args[++i], 1, 1000000, frames))
                return usage();
        } else if (arg == "--warmup" && hasValue) {
            if (!parseCount(args[++i], 0, 1000000, warmup))
                return usage();
        } else if (arg == "--json") {
            json = true;
        } else if (!arg.starts_with("--") && !input) {
            input = args[i];
        } else {
            return usage();
        }
    }
    if (!input)
        return usage();

    auto target = openHeadlessTarget(width, height);
    if (!target) {
        std::fprintf(stderr, "tessarine-cli: %s\n", target.error().message.c_str());
        return 1;
    }
    // The load time is what a show waits before its first frame: unpacking
    // a package included.
    const Clock::time_point loadStart = Clock::now();
    auto source = recording::openShowSource(input);
    if (!source) {
        std::fprintf(stderr, "tessarine-cli: %s\n", source.error().message.c_str());
        return 1;
    }
    const auto scenePath = (*source)->firstScene();
    if (!scenePath) {
        std::fprintf(stderr, "tessarine-cli: %s: %s\n", input, scenePath.error().message.c_str());
        return 1;
    }
    base::TerminalUserInterface ui;
    const auto session =
        recording::ShowSession::open(*target, programFolderOf(defaultPlayerProgram()), (*source)->tempFolder, ui);
    recording::ShowSession& show = *session;
    const base::Status loaded = show.loadScene(*scenePath);
    if (!loaded) {
        std::fprintf(stderr, "tessarine-cli: %s\n", loaded.message().c_str());
        return 1;
    }
    const double loadMs = millisecondsSince(loadStart);
    show.playLooping();

    // The player's clock: each frame's step follows the rate just measured.
    double framesPerSecond = 30.0;
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(frames));
    Clock::time_point measuredStart = Clock::now();
    for (long frame = 0; frame < warmup + frames; ++frame) {
        if (frame == warmup)
            measuredStart = Clock::now();
        const Clock::time_point start = Clock::now();
        base::Status drawn = show.advanceAndDraw(recording::virtualMoveDelta(framesPerSecond));
        if (drawn)
            (void)target->context->readPixels();
        if (!drawn) {
            std::fprintf(stderr, "tessarine-cli: %s\n", drawn.message().c_str());
            return 1;
        }
        const double ms = millisecondsSince(start);
        framesPerSecond = 1000.0 / std::max(ms, 0.01);
        if (frame >= warmup)
            times.push_back(ms);
    }
    const double totalMs = millisecondsSince(measuredStart);
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());

    InfoNode root("bench");
    root.addText("input", input);
    root.addText("scene", *scenePath);
    root.addNumber("width", std::int64_t{width});
    root.addNumber("height", std::int64_t{height});
    root.addNumber("frames", std::int64_t{frames});
    root.addNumber("warmup", std::int64_t{warmup});
    root.addNumber("load_ms", loadMs);
    root.addNumber("objects", std::int64_t{show.objectCount()});
    root.addNumber("triangles", std::int64_t{show.triangleCount()});
    root.addNumber("fps", static_cast<double>(frames) * 1000.0 / std::max(totalMs, 1e-3));
    root.addNumber("median_ms", percentile(sorted, 0.5));
    root.addNumber("p99_ms", percentile(sorted, 0.99));
    if (json)
        printJson(std::cout, root);
    else
        printText(std::cout, root);
    return 0;
}

} // namespace tessarine::cli
