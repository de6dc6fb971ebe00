// The player's frame pacing on its own window: a module file of the moving
// teapot is played as the program plays it, under Xvfb (the program starts
// itself again through xvfb-run when no display is set), at a frame rate of
// 60 unless told otherwise. For 10 s every frame is timed from the start of
// one window update to the next, with the main thread's CPU time inside
// the updates and outside them: outside is what waiting for the next frame
// costs, which a busy wait would show. Prints the mean and standard
// deviation of the interval, a histogram of intervals and the CPU figures.
//
// usage: pacing_bench [FRAMES_PER_SECOND] [SECONDS]; 0 frames a second: the screen's rate

#include "app/qt/main_window.h"
#include "app/qt/qt_shell.h"
#include "app/qt/scene_view.h"
#include "app/startup.h"
#include "base/recording_user_interface.h"
#include "player/package_builder.h"
#include "player/scene_list_file.h"
#include "scene/scene_context.h"
#include "support/moving_scene.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <stdlib.h> // Required for: mkdtemp(), setenv()
#include <sys/resource.h> // Required for: getrusage()
#include <time.h>   // Required for: clock_gettime()
#include <unistd.h> // Required for: execvp()

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace tessarine::app {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Each update of the window is one frame: drawn, composed and shown.
class FrameWatch final : public QObject {
public:
    explicit FrameWatch(std::size_t frames) { m_starts.reserve(frames); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::UpdateRequest || m_inside)
            return false;
        m_inside = true;
        const Clock::time_point start = Clock::now();
        m_starts.push_back(start);
        const double cpu = threadCpuSeconds();
        watched->event(event);
        m_frameCpu += threadCpuSeconds() - cpu;
        m_frameTime += std::chrono::duration<double>(Clock::now() - start).count();
        m_inside = false;
        return true;
    }

    const std::vector<Clock::time_point>& starts() const { return m_starts; }
    double frameCpu() const { return m_frameCpu; }
    double frameTime() const { return m_frameTime; }

private:
    std::vector<Clock::time_point> m_starts;
    double m_frameCpu = 0.0;
    double m_frameTime = 0.0;
    bool m_inside = false;
};

void runFor(std::chrono::milliseconds time)
{
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

void report(const FrameWatch& watch, double seconds, double cpu, double processCpu, double rate)
{
    std::vector<double> intervals;
    for (std::size_t i = 1; i < watch.starts().size(); ++i)
        intervals.push_back(std::chrono::duration<double, std::milli>(watch.starts()[i] - watch.starts()[i - 1]).count());
    if (intervals.empty()) {
        std::printf("no frames were shown\n");
        return;
    }
    double sum = 0.0;
    for (const double interval : intervals)
        sum += interval;
    const double mean = sum / static_cast<double>(intervals.size());
    double squares = 0.0;
    for (const double interval : intervals)
        squares += (interval - mean) * (interval - mean);
    const double deviation = std::sqrt(squares / static_cast<double>(intervals.size()));
    const auto [least, most] = std::minmax_element(intervals.begin(), intervals.end());
    const std::string asked = rate > 0.0 ? std::to_string(static_cast<int>(rate)) : std::string("of the screen");
    std::printf("frame rate %s: %zu frames in %.1f s, interval mean %.3f ms, stddev %.3f ms, min %.3f, max %.3f\n",
                asked.c_str(), watch.starts().size(), seconds, mean, deviation, *least, *most);
    std::printf("each frame takes %.3f ms to draw, compose and show (%.3f ms of the main thread's CPU)\n",
                1000.0 * watch.frameTime() / static_cast<double>(watch.starts().size()),
                1000.0 * watch.frameCpu() / static_cast<double>(watch.starts().size()));
    const double idle = cpu - watch.frameCpu();
    std::printf("main thread CPU %.1f %% of a core: %.1f %% drawing frames, %.1f %% between them\n",
                100.0 * cpu / seconds, 100.0 * watch.frameCpu() / seconds, 100.0 * idle / seconds);
    std::printf("the whole process (the renderer's threads too) %.1f %% of a core\n", 100.0 * processCpu / seconds);
    // One bucket a millisecond around the mean's; the rest gathered at the ends.
    constexpr int buckets = 13;
    const double first = std::floor(mean) - buckets / 2;
    std::array<int, buckets + 2> counts{};
    for (const double interval : intervals) {
        const double at = std::floor(interval - first);
        counts[at < 0 ? 0 : at >= buckets ? buckets + 1 : static_cast<std::size_t>(at) + 1] += 1;
    }
    const int widest = *std::max_element(counts.begin(), counts.end());
    for (std::size_t i = 0; i < counts.size(); ++i) {
        char label[32];
        if (i == 0)
            std::snprintf(label, sizeof label, "      < %3.0f ms", first);
        else if (i == counts.size() - 1)
            std::snprintf(label, sizeof label, "     >= %3.0f ms", first + buckets);
        else
            std::snprintf(label, sizeof label, "%3.0f to %3.0f ms", first + static_cast<double>(i - 1),
                          first + static_cast<double>(i));
        const int bar = widest > 0 ? counts[i] * 50 / widest : 0;
        std::printf("  %s %6d %s\n", label, counts[i], std::string(static_cast<std::size_t>(bar), '#').c_str());
    }
}

int run(double rate, int seconds)
{
    std::string pattern = (fs::temp_directory_path() / "pacing-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return 1;
    const fs::path root = pattern;
    for (const char* folder : {"show", "config", "data", "temp"})
        fs::create_directories(root / folder);
    // The player keeps its settings and the desktop's file type in the user's folders.
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);

    player::SceneList scenes;
    player::ListSettings settings;
    const std::string list = support::writeMovingList((root / "show").string(), "");
    base::RecordingUserInterface ui;
    const fs::path module = root / "moving.ss";
    if (!player::loadSceneListFile(list, scenes, settings)
        || !player::makeModuleFile(module, scenes, settings, {TESSARINE_PROGRAM_FOLDER, "", {}}, ui)) {
        std::fprintf(stderr, "pacing_bench: the module file was not made\n");
        return 1;
    }

    StartupArguments arguments;
    arguments.programPath = TESSARINE_PLAYER;
    arguments.commandTail = module.string();
    arguments.tempParent = root / "temp";
    arguments.configFolder = (root / "config").string() + "/";
    arguments.dataHome = (root / "data").string() + "/";
    arguments.hack.frameRate = static_cast<int>(rate);
    bool measured = false;
    const WindowedRun measure = [&](ProgramContext& program, const RunModeChoice& choice) {
        return runWindowedWith(program, choice, [&](MainWindow& window, scene::SceneContext& context) {
            QTimer::singleShot(0, &window, [&] {
                for (int wait = 0; wait < 300 && context.scene.sceneFile.empty(); ++wait)
                    runFor(std::chrono::milliseconds(100));
                runFor(std::chrono::seconds(1)); // the first frames, the device made
                FrameWatch watch(static_cast<std::size_t>(rate * seconds * 2 + 100));
                window.installEventFilter(&watch);
                const double cpu = threadCpuSeconds();
                const double processCpu = processCpuSeconds();
                const Clock::time_point start = Clock::now();
                runFor(std::chrono::seconds(seconds));
                const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
                const double used = threadCpuSeconds() - cpu;
                const double processUsed = processCpuSeconds() - processCpu;
                window.removeEventFilter(&watch);
                report(watch, elapsed, used, processUsed, rate);
                measured = !watch.starts().empty();
                QCoreApplication::exit(0);
            });
        });
    };
    const int status = runTessarine(arguments, stdout, stderr, measure);
    fs::remove_all(root);
    return status == 0 && measured ? 0 : 1;
}

} // namespace
} // namespace tessarine::app

int main(int argc, char** argv)
{
    // Without a display the benchmark starts itself again on a virtual one.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("TESSARINE_PACING_XVFB") == nullptr) {
        ::setenv("TESSARINE_PACING_XVFB", "1", 1);
        std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        std::vector<char*> again{const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                                 const_cast<char*>("-screen 0 640x480x24"), self.data()};
        for (int i = 1; i < argc; ++i)
            again.push_back(argv[i]);
        again.push_back(nullptr);
        ::execvp("xvfb-run", again.data());
        std::perror("pacing_bench: xvfb-run");
        return 1;
    }
    // Options meant for the other benchmarks of a run (--benchmark_filter=...) are not ours.
    std::vector<const char*> numbers;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] != '-')
            numbers.push_back(argv[i]);
    }
    const double rate = numbers.size() > 0 ? std::atof(numbers[0]) : 60.0;
    const int seconds = numbers.size() > 1 ? std::max(1, std::atoi(numbers[1])) : 10;
    return tessarine::app::run(rate, seconds);
}
