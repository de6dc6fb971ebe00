// tessarine-cli record: a show as a video file to share, recorded on the
// virtual clock of its frame rate with its music. A failed or interrupted
// recording leaves nothing under the chosen name. With --segment it records
// one of equal pieces of the show, which join joins into the same file.

#include "base/terminal_user_interface.h"
#include "command.h"
#include "frame_arguments.h"
#include "interruption.h"
#include "program_files.h"
#include "recording/music_capture.h"
#include "recording/show_recorder.h"
#include "recording/show_source.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace tessarine::cli {

namespace {

int usage()
{
    std::fputs("usage: tessarine-cli record INPUT --out show.mp4 [--size WxH] [--fps N] [--seconds S] [--segment I/N] "
               "[--seed N] [--progress]\n",
               stderr);
    return 2;
}

// "I/N": the I-th of N pieces, counted from 0 as job arrays count.
bool parseSegment(std::string_view text, recording::Segment& segment)
{
    const auto slash = text.find('/');
    if (slash == std::string_view::npos)
        return false;
    int index = 0;
    int count = 0;
    const auto [indexEnd, indexError] = std::from_chars(text.data(), text.data() + slash, index);
    const auto [countEnd, countError] = std::from_chars(text.data() + slash + 1, text.data() + text.size(), count);
    if (indexError != std::errc() || countError != std::errc() || indexEnd != text.data() + slash ||
        countEnd != text.data() + text.size() || count < 1 || count > 100000 || index < 0 || index >= count)
        return false;
    segment = {index, count};
    return true;
}

// On a terminal the line is redrawn once per percent: redrawn every frame
// it slows the recording. For a job's log (--progress) a line of its own
// once a second, which a log shows as it comes.
class ProgressReport {
public:
    explicit ProgressReport(bool asLog) : m_asLog(asLog) {}

    void show(long done, long total)
    {
        const auto now = std::chrono::steady_clock::now();
        if (done == 0) {
            // Passing over the show before a piece's own frames.
            m_start = now;
            return;
        }
        if (m_asLog ? done != total && now - m_lastLine < std::chrono::seconds(1)
                    : done != total && done * 100 / total == (done - 1) * 100 / total)
            return;
        m_lastLine = now;
        const double elapsed = std::chrono::duration<double>(now - m_start).count();
        const double left = elapsed * static_cast<double>(total - done) / static_cast<double>(done);
        if (m_asLog)
            std::fprintf(stderr, "recording: %ld/%ld frames, %ld%%, %.0f s left\n", done, total, done * 100 / total, left);
        else
            std::fprintf(stderr, "\rrecording: %3ld%%  %ld/%ld frames  %.0f s left ", done * 100 / total, done, total, left);
        std::fflush(stderr);
    }
    void end() const
    {
        if (!m_asLog)
            std::fputc('\n', stderr);
    }

private:
    bool m_asLog;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point m_lastLine{};
};

base::Status record(const std::string& input, recording::RecordOptions options, bool progressAsLog)
{
    base::TerminalUserInterface ui;
    auto source = recording::openShowSource(input);
    if (!source)
        return base::fail(source.error().message);
    if (!options.seed)
        options.seed = recording::showSeed(**source, options);
    std::fprintf(stderr, "recording %s with seed %u\n", input.c_str(), *options.seed);
    ProgressReport report(progressAsLog);
    const auto recorded = recording::recordShow(**source, options, ui, [&](long done, long total) {
        report.show(done, total);
        return !interrupted();
    });
    if (!recorded)
        return base::fail(recorded.error().message);
    if (recorded->cancelled)
        return base::fail("interrupted; nothing was written");
    report.end();
    std::fprintf(stderr, "%s: %ld frames at %ld fps", options.out.c_str(), recorded->frames, options.framesPerSecond);
    if (recorded->piece.count() != recorded->showFrames)
        std::fprintf(stderr, " (frames %ld-%ld of %ld)", recorded->piece.first, recorded->piece.end,
                     recorded->showFrames);
    std::fprintf(stderr, ", %s%s, seed %u\n", recorded->codec.c_str(), recorded->withMusic ? " with music" : "",
                 recorded->seed);
    return {};
}

} // namespace

int runRecord(std::span<char* const> args)
{
    std::string input;
    recording::RecordOptions options;
    bool progressAsLog = false;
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
        } else if (arg == "--segment" && hasValue) {
            if (!parseSegment(args[++i], options.segment))
                return usage();
        } else if (arg == "--seed" && hasValue) {
            long seed = 0;
            if (!parseCount(args[++i], 0, 0xFFFFFFFFL, seed))
                return usage();
            options.seed = static_cast<std::uint32_t>(seed);
        } else if (arg == "--progress") {
            progressAsLog = true;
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
    catchInterruptions();
    const base::Status recorded = record(input, options, progressAsLog);
    if (!recorded) {
        std::fprintf(stderr, "\ntessarine-cli: %s\n", recorded.message().c_str());
        return 1;
    }
    return 0;
}

} // namespace tessarine::cli
