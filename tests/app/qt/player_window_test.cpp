// The player on a real X display (Xvfb): a two-scene list packed by
// tessarine-cli into a module file, played from inside this test as the
// program starts, and into a self-contained show (a copy of the program
// with the package behind it), run as a process of its own and watched
// from outside. Each must fill the screen with the first scene drawn, end
// on a key press with exit status 0 and leave no temporary folder behind.

#include "players_picture.h"
#include "support/driven_window.h"
#include "support/gl_driver.h"
#include "support/moving_scene.h"
#include "support/run_process.h"
#include "support/scratch_home.h"

#include "app/qt/main_window.h"
#include "app/qt/qt_shell.h"
#include "app/qt/scene_view.h"
#include "app/startup.h"
#include "scene/scene.h"
#include "scene/scene_context.h"

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>
#include <filesystem>
#include <string>
#include <string_view>
#include <cstring>
#include <functional>

namespace tessarine::app {
namespace {

namespace fs = std::filesystem;

// The moving scene's background, 0x203040.
bool isBackground(QRgb pixel)
{
    const auto close = [](int a, int b) { return std::abs(a - b) <= 8; };
    return close(qRed(pixel), 0x20) && close(qGreen(pixel), 0x30) && close(qBlue(pixel), 0x40);
}

struct Observed {
    std::string tempFolder;
    bool fullScreen = false;
    bool coversTheScreen = false;
    bool menuBar = true;
    std::string sceneFile;
    int backgroundPixels = 0;
    int scenePixels = 0;
    bool quitRequested = false;
};

void driveShow(MainWindow& window, scene::SceneContext& context, ProgramContext& program, Observed& observed)
{
    observed.tempFolder = program.shell.tempFolder;
    ASSERT_TRUE(support::takeFocus(window));
    SceneView* view = window.sceneView();
    ASSERT_NE(view, nullptr);
    // The first scene is loaded, the runner's wait is over, and it is drawn.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !context.scene.sceneFile.empty(); }, 30000)) << "no scene started";
    ASSERT_TRUE(support::drawsOn(*view, 5)) << "frames stopped";
    support::keepGlDriverLoaded();

    observed.sceneFile = context.scene.sceneFile;
    observed.fullScreen = window.isFullScreen();
    observed.coversTheScreen = window.geometry() == window.screen()->geometry();
    observed.menuBar = window.menuWidget() != nullptr && window.menuWidget()->isVisible();
    const QImage shot =
        window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    if (const char* path = std::getenv("TESSARINE_SCREENSHOT"))
        shot.save(QString::fromLocal8Bit(path));
    ASSERT_FALSE(shot.isNull());
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb pixel = shot.pixel(x, y);
            if (isBackground(pixel))
                ++observed.backgroundPixels;
            else if (pixel != qRgb(0, 0, 0))
                ++observed.scenePixels; // neither the background nor the bars beside the picture
        }

    QTest::keyClick(window.windowHandle(), Qt::Key_Space);
    observed.quitRequested = program.shell.quitRequested;
}

// The X server as another client sees it: the packaged program run as its
// own process is found, looked at and sent a key from outside.
class XDisplay {
public:
    XDisplay() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (!xcb_connection_has_error(m_connection))
            m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    }
    ~XDisplay() { xcb_disconnect(m_connection); }
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool connected() const { return m_screen != nullptr; }
    int width() const { return m_screen->width_in_pixels; }
    int height() const { return m_screen->height_in_pixels; }

    // The mapped top-level window of process `pid`, by the _NET_WM_PID Qt sets.
    xcb_window_t windowOf(pid_t pid) const
    {
        const xcb_atom_t pidAtom = atom("_NET_WM_PID");
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_screen->root), nullptr), &std::free);
        if (!tree)
            return XCB_NONE;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
                xcb_get_property_reply(
                    m_connection, xcb_get_property(m_connection, 0, children[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1),
                    nullptr),
                &std::free);
            if (!property || xcb_get_property_value_length(property.get()) != 4)
                continue;
            std::uint32_t owner = 0;
            std::memcpy(&owner, xcb_get_property_value(property.get()), 4);
            std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
                xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, children[i]),
                                                nullptr),
                &std::free);
            if (owner == std::uint32_t(pid) && attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
                return children[i];
        }
        return XCB_NONE;
    }

    QRect geometryOf(xcb_window_t window) const
    {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr), &std::free);
        return geometry ? QRect(geometry->x, geometry->y, geometry->width, geometry->height) : QRect();
    }

    // The whole screen, 24-bit pixels as 0xRRGGBB.
    QImage screenshot() const
    {
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
            xcb_get_image_reply(m_connection,
                                xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_screen->root, 0, 0,
                                              std::uint16_t(width()), std::uint16_t(height()), ~0u),
                                nullptr),
            &std::free);
        if (!image || xcb_get_image_data_length(image.get()) < width() * height() * 4)
            return {};
        return QImage(xcb_get_image_data(image.get()), width(), height(), QImage::Format_RGB32).copy();
    }

    // A key pressed and let go in `window`, as the server would send it.
    void pressKey(xcb_window_t window, xcb_keycode_t key) const
    {
        for (const std::uint8_t type : {std::uint8_t(XCB_KEY_PRESS), std::uint8_t(XCB_KEY_RELEASE)}) {
            xcb_key_press_event_t event{};
            event.response_type = type;
            event.detail = key;
            event.time = XCB_CURRENT_TIME;
            event.root = m_screen->root;
            event.event = window;
            event.same_screen = 1;
            xcb_send_event(m_connection, 1, window,
                           type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                           reinterpret_cast<const char*>(&event));
        }
        xcb_flush(m_connection);
    }

private:
    xcb_atom_t atom(const char* name) const
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(m_connection,
                                  xcb_intern_atom(m_connection, 1, std::uint16_t(std::strlen(name)), name), nullptr),
            &std::free);
        return reply ? reply->atom : XCB_NONE;
    }

    xcb_connection_t* m_connection;
    xcb_screen_t* m_screen = nullptr;
};

// Polls `done` every 50 ms for up to `seconds`.
bool waitFor(const std::function<bool()>& done, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

struct Pixels {
    int background = 0;
    int scene = 0;
};

Pixels countPixels(const QImage& shot)
{
    Pixels pixels;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb pixel = shot.pixel(x, y);
            if (isBackground(pixel))
                ++pixels.background;
            else if ((pixel & 0xFFFFFFu) != 0)
                ++pixels.scene;
        }
    return pixels;
}

class PlayerWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directory(m_scratch.path() / "show");
        m_list = support::writeMovingList((m_scratch.path() / "show").string(), "");
    }

    std::string pack(const std::string& kind, const std::string& name)
    {
        const std::string out = (m_scratch.path() / name).string();
        const support::ProcessOutput packed =
            support::runProcess({TESSARINE_CLI, "pack", m_list, "--kind", kind, "--out", out, "--program", TESSARINE_PLAYER});
        EXPECT_EQ(packed.status, 0) << packed.err;
        EXPECT_EQ(packed.err, "Done!\n");
        return out;
    }

    // The program started as it starts, on these arguments, driven from inside.
    int play(const StartupArguments& arguments, Observed& observed)
    {
        const auto drive = [&observed](MainWindow& window, scene::SceneContext& context, ProgramContext& program) {
            driveShow(window, context, program, observed);
        };
        // 3: a failed check left the show running.
        return runTessarine(arguments, stdout, stderr, support::drivenBy(drive, 3));
    }

    void expectShown(const Observed& observed, int status)
    {
        EXPECT_TRUE(observed.quitRequested);
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(observed.fullScreen);
        EXPECT_TRUE(observed.coversTheScreen);
        EXPECT_FALSE(observed.menuBar);
        EXPECT_TRUE(observed.sceneFile.ends_with("/one.tss")) << observed.sceneFile;
        EXPECT_GT(observed.backgroundPixels, 1000) << "no scene background";
        EXPECT_GT(observed.scenePixels, 500) << "no object drawn";
        ASSERT_FALSE(observed.tempFolder.empty());
        EXPECT_FALSE(fs::exists(observed.tempFolder)) << observed.tempFolder;
        EXPECT_TRUE(fs::is_empty(m_scratch.temp()));
    }

    support::ScratchHome m_scratch;
    std::string m_list;
};

TEST_F(PlayerWindow, AModuleFilePlaysFullScreenUntilAKey)
{
    const std::string module = pack("ss", "moving.ss");
    Observed observed;
    StartupArguments arguments;
    arguments.programPath = TESSARINE_PLAYER;
    arguments.commandTail = module;
    const int status = play(arguments, observed);
    expectShown(observed, status);
    // The player's settings of the show, made by its first start.
    EXPECT_TRUE(fs::is_regular_file(m_scratch.path() / "config" / "tessarine" / "Moving.sfg"));
}

TEST_F(PlayerWindow, ThePackagedProgramRunsAsItsOwnProcessUntilAKey)
{
    const std::string show = pack("exe", "moving");
    // It answers the preview request at once, without a window.
    const support::ProcessOutput preview = support::runProcess({show, "/p"});
    EXPECT_EQ(preview.status, 0) << preview.err;
    EXPECT_TRUE(fs::is_empty(m_scratch.temp()));

    XDisplay display;
    ASSERT_TRUE(display.connected());

    char* const argv[] = {const_cast<char*>(show.c_str()), nullptr};
    // The leak check is the in-process run's: at this program's exit Mesa's
    // driver is unloaded already, and what it leaves has no name to suppress.
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable)
        if (!std::string_view(*variable).starts_with("LSAN_OPTIONS="))
            variables.emplace_back(*variable);
    variables.emplace_back("LSAN_OPTIONS=detect_leaks=0");
    std::vector<char*> environment;
    for (std::string& variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);
    pid_t child = -1;
    ASSERT_EQ(posix_spawn(&child, show.c_str(), nullptr, nullptr, argv, environment.data()), 0);
    // Whatever fails below, the program does not outlive the test.
    const std::unique_ptr<pid_t, void (*)(pid_t*)> stopper(&child, [](pid_t* pid) {
        if (*pid > 0 && ::waitpid(*pid, nullptr, WNOHANG) == 0) {
            ::kill(*pid, SIGKILL);
            ::waitpid(*pid, nullptr, 0);
        }
    });

    xcb_window_t window = XCB_NONE;
    ASSERT_TRUE(waitFor([&] { return (window = display.windowOf(child)) != XCB_NONE; }, 60)) << "no window";
    EXPECT_TRUE(waitFor([&] { return display.geometryOf(window) == QRect(0, 0, display.width(), display.height()); },
                        30))
        << "not full screen";
    // The first scene drawn: its background and its object.
    Pixels pixels;
    EXPECT_TRUE(waitFor(
        [&] {
            pixels = countPixels(display.screenshot());
            return pixels.background > 1000 && pixels.scene > 500;
        },
        60))
        << pixels.background << " background and " << pixels.scene << " scene pixels";

    constexpr xcb_keycode_t space = 65;
    display.pressKey(window, space);
    int status = -1;
    ASSERT_TRUE(waitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 60)) << "the key did not end it";
    child = -1;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(fs::is_empty(m_scratch.temp()));
}

} // namespace
} // namespace tessarine::app

namespace tessarine::app {
namespace {

// The card scenes of the front-end table played as a module: the player's
// window shows the texture as the scene runtime draws it for that moment
// (the video's frame and the animation time its last frame was drawn at).
// A scrolling texture moves on with every frame, which a test cannot stop
// at a given one, so it is left to the headless front ends.
struct PlayedCard {
    const char* name;
    support::CardTexture texture;
};

class PlayerView : public testing::TestWithParam<PlayedCard> {};

TEST_P(PlayerView, ShowsTheCardAsTheRuntimeDrawsIt)
{
    const support::ScratchHome home;
    const fs::path folder = home.path() / "show";
    fs::create_directory(folder);
    const std::string card = support::writeTexturedCard(folder.string(), GetParam().texture);
    const std::string list = support::writeListOf(folder.string(), card, "");
    const std::string module = (home.path() / "card.ss").string();
    const support::ProcessOutput packed =
        support::runProcess({TESSARINE_CLI, "pack", list, "--kind", "ss", "--out", module, "--program", TESSARINE_PLAYER});
    ASSERT_EQ(packed.status, 0) << packed.err;

    QImage shot;
    QRect picture;
    CardMoment moment;
    const auto drive = [&](MainWindow& window, scene::SceneContext& context, ProgramContext& program) {
        ASSERT_TRUE(support::takeFocus(window));
        SceneView* view = window.sceneView();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !context.scene.sceneFile.empty(); }, 30000)) << "no scene started";
        ASSERT_TRUE(support::drawsOn(*view, 3)) << "frames stopped";
        support::keepGlDriverLoaded();
        shot = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const DisplayState& display = window.shell().display();
        moment.width = display.displayWidth;
        moment.height = display.displayHeight;
        moment.depth = display.displayDepth;
        // The last frame drew its textures before its step moved the keys on.
        const scene::Scene& scene = context.scene;
        moment.animTime = scene.playMode == scene::PlayMode::playOnce ? scene.animTime - scene.playSpeed : scene.animTime;
        if (const scene::VideoTexture* video = context.videoTextures.slot(0); video && video->source)
            moment.videoFrame = video->source->position();
        picture = backBufferIn(*view, window, QSize(moment.width, moment.height));
        QTest::keyClick(window.windowHandle(), Qt::Key_Space);
        EXPECT_TRUE(program.shell.quitRequested);
    };
    StartupArguments arguments;
    arguments.programPath = TESSARINE_PLAYER;
    arguments.commandTail = module;
    ASSERT_EQ(runTessarine(arguments, stdout, stderr, support::drivenBy(drive, 3)), 0);
    ASSERT_FALSE(shot.isNull());
    // The scene as it was packed: the extracted one went with the player.
    const std::vector<std::uint32_t> players = playersPicture(card, moment);
    if (players.empty())
        GTEST_SKIP() << "no OpenGL without a window";
    expectThePlayersCard(shot, picture, players, moment);
}

INSTANTIATE_TEST_SUITE_P(Textures, PlayerView,
                         testing::Values(PlayedCard{"Picture", support::CardTexture::picture},
                                         PlayedCard{"Video", support::CardTexture::video},
                                         PlayedCard{"Procedural", support::CardTexture::procedural}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace tessarine::app
