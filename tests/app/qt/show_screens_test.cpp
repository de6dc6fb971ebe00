// A module played on an X server with two screens of different shapes, a
// 640 x 480 one like the show's mode and an 800 x 400 one, under each
// monitor policy, from the command line or from the show's own setting.
// Both screens are grabbed as the X server shows them: the main window
// covers its own screen; a mirror shows the same 4:3 frame on the wide
// screen between black bars; a view of its own fills the wide screen with
// the scene; span and one screen leave the other screen alone. A click on
// the other screen's window, or a key, ends the whole show. The teapot,
// lit by itself, stands in the middle: a screen that shows it shows the
// scene drawn, not only its background.

#include "support/driven_window.h"
#include "support/gl_driver.h"
#include "support/moving_scene.h"
#include "support/scratch_home.h"

#include "app/qt/main_window.h"
#include "app/qt/qt_shell.h"
#include "app/qt/scene_view.h"
#include "app/startup.h"
#include "base/xdg_folders.h"
#include "player/screen_policy.h"
#include "scene/scene_context.h"

#include <QApplication>
#include <QImage>
#include <QOpenGLWidget>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tessarine::app {
namespace {

namespace fs = std::filesystem;
using player::ScreenPolicy;

// A green neither the bars nor the teapot have.
constexpr engine::Color background = 0xFF30A040u;

bool nearBackground(QRgb pixel)
{
    const auto close = [](int a, int b) { return std::abs(a - b) <= 8; };
    return close(qRed(pixel), 0x30) && close(qGreen(pixel), 0xA0) && close(qBlue(pixel), 0x40);
}

bool isBlack(QRgb pixel)
{
    return qRed(pixel) < 8 && qGreen(pixel) < 8 && qBlue(pixel) < 8;
}

bool isTeapot(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) > 200;
}

// What a screen shows at its left edge (a twentieth in, half way down) and
// how much of the teapot along its middle row, grabbed from its root window.
struct ScreenSeen {
    QRgb edge = 0;
    int teapotPixels = 0;
};

ScreenSeen look(QScreen& screen)
{
    const QImage shot = screen.grabWindow(0).toImage();
    if (shot.isNull())
        return {};
    ScreenSeen seen{shot.pixel(shot.width() / 20, shot.height() / 2), 0};
    for (int x = 0; x < shot.width(); ++x)
        seen.teapotPixels += isTeapot(shot.pixel(x, shot.height() / 2)) ? 1 : 0;
    return seen;
}

enum class Expect { scene, black };

bool matches(const ScreenSeen& seen, Expect edge, bool teapot)
{
    const bool edgeMatches = edge == Expect::scene ? nearBackground(seen.edge) : isBlack(seen.edge);
    return edgeMatches && (seen.teapotPixels > 10) == teapot;
}

struct PolicyCase {
    const char* name;
    std::vector<const char*> arguments; // after the module
    std::optional<ScreenPolicy> stored; // the show's own setting, when it has one
    const char* otherWindow;            // the other screen's window, by name; nullptr for none
    Expect otherEdge;
    bool otherTeapot;
    bool coversTheDesktop; // the main window lies over its whole desktop, frameless
};

struct Seen {
    int screens = 0;
    bool homeShowsTheScene = false;
    bool otherAsExpected = false;
    ScreenSeen home;
    ScreenSeen other;
    QRect mainGeometry;
    QRect desktop;
    bool frameless = false;
    int otherWindows = 0;
    bool otherOnTheOtherScreen = false;
    bool endedByInput = false;
};

void watch(MainWindow& window, scene::SceneContext& context, ProgramContext& program, const PolicyCase& row,
           Seen& seen)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    seen.screens = int(screens.size());
    if (screens.size() != 2 || window.sceneView() == nullptr)
        return;
    context.frames.sceneFrame->setSceneBackground(background);
    support::keepGlDriverLoaded();
    QScreen* home = window.screen();
    QScreen* other = screens[0] == home ? screens[1] : screens[0];
    seen.mainGeometry = window.geometry();
    seen.desktop = home->virtualGeometry();
    seen.frameless = window.windowFlags().testFlag(Qt::FramelessWindowHint);
    QWidget* otherWindow = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == &window || !top->isVisible() || qobject_cast<QOpenGLWidget*>(top) == nullptr)
            continue;
        ++seen.otherWindows;
        if (row.otherWindow != nullptr && top->objectName() == row.otherWindow) {
            otherWindow = top;
            seen.otherOnTheOtherScreen = top->screen() == other;
        }
    }
    seen.homeShowsTheScene = QTest::qWaitFor(
        [&] {
            seen.home = look(*home);
            return matches(seen.home, Expect::scene, true);
        },
        60000);
    seen.otherAsExpected = QTest::qWaitFor(
        [&] {
            seen.other = look(*other);
            return matches(seen.other, row.otherEdge, row.otherTeapot);
        },
        60000);
    // Any input on any screen ends the show on all of them.
    if (otherWindow != nullptr)
        QTest::mouseClick(otherWindow->windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    else
        QTest::keyClick(window.windowHandle(), Qt::Key_Space);
    seen.endedByInput = QTest::qWaitFor([&] { return program.shell.quitRequested; }, 20000);
}

class ShowScreens : public testing::TestWithParam<PolicyCase> {};

TEST_P(ShowScreens, EachScreenShowsWhatThePolicySays)
{
    const PolicyCase& row = GetParam();
    const support::ScratchHome scratch;
    const std::string module = support::writeTeapotModule(scratch.path().string(), "Screens");
    ASSERT_FALSE(module.empty());
    if (row.stored) {
        const base::Result<std::string> config = base::configFolder();
        ASSERT_TRUE(config);
        ASSERT_TRUE(player::saveScreenPolicy(*config, "Screens", *row.stored));
    }

    std::vector<const char*> argv{"tessarine", module.c_str()};
    argv.insert(argv.end(), row.arguments.begin(), row.arguments.end());
    const int argc = int(argv.size());
    argv.push_back(nullptr);
    Seen seen;
    const auto drive = [&](MainWindow& window, scene::SceneContext& context, ProgramContext& program) {
        watch(window, context, program, row, seen);
    };
    // 3: the show went on after the input.
    const int status = runTessarine(argc, argv.data(), stdout, stderr, support::drivenBy(drive, 3));

    ASSERT_EQ(seen.screens, 2) << "the X server has one screen: run under xvfb-run with two";
    EXPECT_TRUE(seen.homeShowsTheScene) << std::hex << "edge " << seen.home.edge << std::dec << ", teapot "
                                        << seen.home.teapotPixels;
    EXPECT_TRUE(seen.otherAsExpected) << std::hex << "edge " << seen.other.edge << std::dec << ", teapot "
                                      << seen.other.teapotPixels;
    EXPECT_EQ(seen.otherWindows, row.otherWindow != nullptr ? 1 : 0);
    if (row.otherWindow != nullptr) {
        EXPECT_TRUE(seen.otherOnTheOtherScreen);
    }
    EXPECT_EQ(seen.frameless, row.coversTheDesktop);
    if (row.coversTheDesktop) {
        EXPECT_EQ(seen.mainGeometry, seen.desktop);
    }
    EXPECT_TRUE(seen.endedByInput);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(fs::is_empty(scratch.temp()));
}

INSTANTIATE_TEST_SUITE_P(
    Policies, ShowScreens,
    testing::Values(
        PolicyCase{"OneScreen", {}, std::nullopt, nullptr, Expect::black, false, false},
        PolicyCase{"AllScreensMirrors", {"--all-screens"}, std::nullopt, "mirror", Expect::black, true, false},
        PolicyCase{"Mirror", {"--screens", "mirror"}, std::nullopt, "mirror", Expect::black, true, false},
        PolicyCase{"Each", {"--screens", "each"}, std::nullopt, "screenView", Expect::scene, true, false},
        // X screens of their own are desktops of their own: span covers the
        // one it starts on, and on monitors of one screen all of them.
        PolicyCase{"Span", {"--screens", "span"}, std::nullopt, nullptr, Expect::black, false, true},
        PolicyCase{"StoredEach", {}, ScreenPolicy::each, "screenView", Expect::scene, true, false},
        PolicyCase{"CommandLineOverStored", {"--screens", "mirror"}, ScreenPolicy::each, "mirror", Expect::black, true,
                   false}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace tessarine::app
