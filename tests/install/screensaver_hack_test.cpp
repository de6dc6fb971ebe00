// A module played as XScreenSaver plays its hacks, on an X server of the
// test's own (Xvfb): the window to draw into comes from --window-id or from
// XSCREENSAVER_WINDOW with --root, the show's window becomes a child of it
// and fills it, --fps puts the frame rate on it, and SIGTERM ends the
// process cleanly with its temporary folder gone.

#include "support/run_process.h"
#include "support/scratch_folder.h"

#include "player/scene_list.h"
#include "player/scene_list_file.h"
#include "storage/scene_file.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessarine::install {
namespace {

namespace fs = std::filesystem;
using support::runProcess;

// How long a step may take before the test gives up on it; a bound for a
// slow machine (or a sanitizer build), never a measure of speed.
constexpr std::chrono::seconds giveUp{90};

bool waitFor(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + giveUp;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Xvfb on a free display number, which it reports through -displayfd.
class XServer {
public:
    XServer()
    {
        int report[2];
        if (::pipe(report) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(report[1], 3);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDOUT_FILENO);
            ::dup2(quiet, STDERR_FILENO);
            ::execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "640x480x24", "-nolisten", "tcp",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(report[1]);
        std::string number;
        char c = 0;
        while (::read(report[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(report[0]);
        if (!number.empty())
            m_display = ":" + number;
    }
    ~XServer()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Empty when the server did not start.
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

// What a framework does: a black window of its own, mapped.
class HostWindow {
public:
    explicit HostWindow(const std::string& display) : m_connection(xcb_connect(display.c_str(), nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        const std::uint32_t background = screen->black_pixel;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 10, 10, width, height, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, &background);
        xcb_map_window(m_connection, m_window);
        xcb_flush(m_connection);
    }
    ~HostWindow() { xcb_disconnect(m_connection); }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    static constexpr std::uint16_t width = 320;
    static constexpr std::uint16_t height = 240;

    std::uint32_t id() const { return m_window; }

    // The windows inside it.
    std::vector<xcb_window_t> children() const
    {
        std::vector<xcb_window_t> found;
        if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_window), nullptr)) {
            const xcb_window_t* first = xcb_query_tree_children(tree);
            found.assign(first, first + xcb_query_tree_children_length(tree));
            std::free(tree);
        }
        return found;
    }

    std::pair<int, int> sizeOf(xcb_window_t window) const
    {
        std::pair<int, int> size{0, 0};
        if (xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr)) {
            size = {geometry->width, geometry->height};
            std::free(geometry);
        }
        return size;
    }

    // Pixels of the host, as the screen shows it, that are not black.
    int litPixels() const
    {
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, 0, 0, width, height, ~0u), nullptr);
        if (image == nullptr)
            return 0;
        const std::uint8_t* data = xcb_get_image_data(image);
        const int length = xcb_get_image_data_length(image);
        int lit = 0;
        for (int i = 0; i + 3 < length; i += 4)
            lit += (data[i] | data[i + 1] | data[i + 2]) > 40 ? 1 : 0;
        std::free(image);
        return lit;
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_window = 0;
};

std::string hex(std::uint32_t id)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", id);
    return text;
}

struct HackCase {
    const char* name;
    // "ID" stands for the host window's number in hexadecimal, "DEC" in decimal.
    std::vector<std::string> arguments;
    bool windowInEnvironment; // XSCREENSAVER_WINDOW names the host
};

void PrintTo(const HackCase& row, std::ostream* out)
{
    *out << row.name;
}

class ScreensaverHack : public ::testing::TestWithParam<HackCase> {
protected:
    static void SetUpTestSuite()
    {
        s_folder.emplace();
        // A teapot ahead of the start-up camera, packed as a module.
        storage::SceneFileContent content;
        content.objects[0].record.fileName = TESSARINE_CORPUS "/x/dxsdk/teapot.x";
        content.objects[0].record.position = {0.0f, 10.0f, 0.0f};
        const base::Bytes scene = storage::encodeSceneFile(content);
        std::ofstream(s_folder->file("show.TSS"), std::ios::binary)
            .write(reinterpret_cast<const char*>(scene.data()), static_cast<std::streamsize>(scene.size()));
        player::SceneList scenes;
        (void)scenes.add(s_folder->file("show.TSS"));
        std::ofstream(s_folder->file("about.txt")) << "made for the test\n";
        player::ListSettings settings;
        settings.showName = "Teapot";
        settings.authorInfoFile = s_folder->file("about.txt");
        const base::Bytes list = player::encodeSceneListFile(scenes, settings);
        std::ofstream(s_folder->file("show.TSL"), std::ios::binary)
            .write(reinterpret_cast<const char*>(list.data()), static_cast<std::streamsize>(list.size()));
        const auto packed = runProcess({TESSARINE_CLI, "pack", s_folder->file("show.TSL"), "--kind", "ss",
                                        "--out", s_folder->file("show.ss")});
        s_packLog = packed.status == 0 ? std::string() : packed.out + packed.err;
    }
    static void TearDownTestSuite() { s_folder.reset(); }

    // One for the suite: the module is packed once for every way of playing it.
    static std::optional<support::ScratchFolder> s_folder;
    static std::string s_packLog;
};

std::optional<support::ScratchFolder> ScreensaverHack::s_folder;
std::string ScreensaverHack::s_packLog;

TEST_P(ScreensaverHack, DrawsIntoTheGivenWindowAndEndsCleanOnSigterm)
{
    ASSERT_EQ(s_packLog, "");
    const HackCase& hack = GetParam();
    const XServer server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    const HostWindow host(server.display());
    ASSERT_NE(host.id(), 0u);

    const fs::path run = s_folder->path() / hack.name;
    fs::create_directories(run / "tmp");
    fs::create_directories(run / "runtime");
    fs::permissions(run / "runtime", fs::perms::owner_all);
    std::vector<std::string> argv{TESSARINE_PROGRAM, s_folder->file("show.ss")};
    for (const std::string& argument : hack.arguments)
        argv.push_back(argument == "ID" ? hex(host.id()) : argument == "DEC" ? std::to_string(host.id()) : argument);

    const std::string log = (run / "program.log").string();
    const pid_t program = ::fork();
    if (program == 0) {
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        ::setenv("DISPLAY", server.display().c_str(), 1);
        ::setenv("TMPDIR", (run / "tmp").c_str(), 1);
        ::setenv("HOME", run.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (run / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (run / "data").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (run / "runtime").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        // In a sanitizer build Mesa's driver is unloaded before the leak
        // check, and what it keeps shows as an unknown module that no
        // suppression can name; the whole-window tests run in one process
        // that keeps the driver loaded, and check our leaks there.
        const char* asan = std::getenv("ASAN_OPTIONS");
        ::setenv("ASAN_OPTIONS", (std::string(asan != nullptr ? asan : "") + ":detect_leaks=0").c_str(), 1);
        if (hack.windowInEnvironment)
            ::setenv("XSCREENSAVER_WINDOW", hex(host.id()).c_str(), 1);
        else
            ::unsetenv("XSCREENSAVER_WINDOW");
        std::vector<char*> args;
        for (std::string& argument : argv)
            args.push_back(argument.data());
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ASSERT_GT(program, 0);
    const auto programLog = [&log] {
        std::ifstream in(log);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    int status = 0;
    const auto ended = [&] { return ::waitpid(program, &status, WNOHANG) == program; };

    // The show's window inside the host, filling it, and something drawn.
    const bool embedded = waitFor([&] { return !host.children().empty() || ended(); });
    EXPECT_TRUE(embedded && !host.children().empty()) << programLog();
    if (!host.children().empty()) {
        // Qt makes the window before it moves it in, at a size of its own.
        const xcb_window_t show = host.children().front();
        const std::pair<int, int> filled{HostWindow::width, HostWindow::height};
        waitFor([&] { return host.sizeOf(show) == filled; });
        EXPECT_EQ(host.sizeOf(show), filled);
        EXPECT_TRUE(waitFor([&] { return host.litPixels() > 20; })) << "the host stayed black";
    }
    // Its temporary folder is there while it runs.
    EXPECT_FALSE(fs::is_empty(run / "tmp"));

    ::kill(program, SIGTERM);
    if (!waitFor(ended)) {
        ::kill(program, SIGKILL);
        ::waitpid(program, &status, 0);
        FAIL() << "SIGTERM did not end the show\n" << programLog();
    }
    EXPECT_TRUE(WIFEXITED(status)) << programLog();
    EXPECT_EQ(programLog().find("runtime error"), std::string::npos) << programLog();
    EXPECT_EQ(WEXITSTATUS(status), 0) << programLog();
    EXPECT_TRUE(fs::is_empty(run / "tmp")) << "the temporary folder was left behind";
}

INSTANTIATE_TEST_SUITE_P(Options, ScreensaverHack,
                         ::testing::Values(HackCase{"WindowId", {"--window-id", "ID", "--fps"}, false},
                                           HackCase{"OlderSpellingInDecimal", {"-window-id", "DEC", "-fps"}, false},
                                           HackCase{"RootWithTheFrameworksWindow", {"--root", "--fps"}, true}),
                         [](const ::testing::TestParamInfo<HackCase>& row) { return std::string(row.param.name); });

} // namespace
} // namespace tessarine::install
