// tessarine-cli record: a show as a video file to share, recorded on the
// virtual clock of its frame rate with its music. A failed or interrupted
// recording leaves nothing under the chosen name.

#include "base/terminal_user_interface.h"
#include "command.h"
#include "frame_arguments.h"
#include "program_files.h"
#include "recording/music_capture.h"
#include "recording/show_recorder.h"
#include "recording/show_source.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace tessarine::cli {

namespace {

// Set by the signal handler, the one place a global is the only way in.
std::atomic<bool> g_interrupted{false};

extern "C" void onInterrupt(int)
{
    g_interrupted = true;
}

int usage()
{
    std::fputs("usage: tessarine-cli record INPUT --out show.mp4 [--size WxH] [--fps N] [--seconds S]\n", stderr);
    return 2;
}

// Once per percent: a terminal redrawn every frame slows the recording.
void showProgress(long done, long total, std::chrono::steady_clock::time_point start)
{
    if (done != total && done * 100 / total == (done - 1) * 100 / total)
        return;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double left = done > 0 ? elapsed * static_cast<double>(total - done) / static_cast<double>(done) : 0.0;
    std::fprintf(stderr, "\rrecording: %3ld%%  %ld/%ld frames  %.0f s left ", done * 100 / total, done, total, left);
    std::fflush(stderr);
}

base::Status record(const std::string& input, const recording::RecordOptions& options)
{
    base::TerminalUserInterface ui;
    auto source = recording::openShowSource(input);
    if (!source)
        return base::fail(source.error().message);
    const auto start = std::chrono::steady_clock::now();
    const auto recorded = recording::recordShow(**source, options, ui, [&](long done, long total) {
        showProgress(done, total, start);
        return !g_interrupted;
    });
    if (!recorded)
        return base::fail(recorded.error().message);
    if (recorded->cancelled)
        return base::fail("interrupted; nothing was written");
    std::fputc('\n', stderr);
    std::fprintf(stderr, "%s: %ld frames at %ld fps, %s%s\n", options.out.c_str(), recorded->frames,
                 options.framesPerSecond, recorded->codec.c_str(), recorded->withMusic ? " with music" : "");
    return {};
}

} // namespace

int runRecord(std::span<char* const> args)
{
    std::string input;
    recording::RecordOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--out" && hasValue) {
            options.out = args[++i];
        } else if (arg == "--size" && hasValue) {
            if (!parseFrameSize(args[++i], options.width, options.height))
                return usage();
        } else if (arg == "--fps" && hasValue) {
            if (!parseCount(args[++i], 1, 240, options.framesPerSecond))
                return usage();
        } else if (arg == "--seconds" && hasValue) {
            char* end = nullptr;
            options.seconds = std::strtod(args[++i], &end);
            if (end == args[i] || *end != '\0' || !std::isfinite(options.seconds) || options.seconds <= 0.0 ||
                options.seconds > 24 * 3600)
                return usage();
        } else if (!arg.starts_with("--") && input.empty()) {
            input = args[i];
        } else {
            return usage();
        }
    }
    if (input.empty() || options.out.empty())
        return usage();
    options.programFolder = programFolderOf(defaultPlayerProgram());

    // Before anything starts a thread that might read the environment.
    recording::prepareMusicCapture();
    // Ctrl+C ends the recording between frames, so the partial file goes.
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    const base::Status recorded = record(input, options);
    if (!recorded) {
        std::fprintf(stderr, "\ntessarine-cli: %s\n", recorded.message().c_str());
        return 1;
    }
    return 0;
}

} // namespace tessarine::cli
