// A module played with --all-screens on an X server with two screens: the
// main window covers its own screen and a second window on the other one
// shows the same frame, drawn once in the main view.

#include "support/driven_window.h"
#include "support/scratch_home.h"

#include "app/qt/main_window.h"
#include "app/qt/qt_shell.h"
#include "app/qt/scene_view.h"
#include "app/startup.h"
#include "base/recording_user_interface.h"
#include "player/package_builder.h"
#include "player/scene_list.h"
#include "scene/scene_context.h"
#include "scene/scene_object.h"
#include "storage/scene_file.h"

#include <QApplication>
#include <QImage>
#include <QOpenGLWidget>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tessarine::app {
namespace {

namespace fs = std::filesystem;
using support::writeFile;

// A green neither the bars nor the teapot have.
constexpr engine::Color background = 0xFF30A040u;

bool nearBackground(QRgb pixel)
{
    const auto close = [](int a, int b) { return std::abs(a - b) <= 8; };
    return close(qRed(pixel), 0x30) && close(qGreen(pixel), 0xA0) && close(qBlue(pixel), 0x40);
}

QRgb middleOf(QWidget& widget)
{
    const QImage shot = widget.screen()->grabWindow(widget.winId()).toImage();
    return shot.isNull() ? 0 : shot.pixel(shot.width() / 2, shot.height() / 2);
}

struct Seen {
    int screens = 0;
    bool mirrorOnAnotherScreen = false;
    bool mainShowsTheScene = false;
    bool mirrorShowsTheScene = false;
};

void watchMirror(MainWindow& window, scene::SceneContext& context, Seen& seen)
{
    seen.screens = int(QGuiApplication::screens().size());
    context.frames.sceneFrame->setSceneBackground(background);
    SceneView* view = window.sceneView();
    const auto mirrors = window.findChildren<QOpenGLWidget*>("mirror");
    if (view == nullptr || mirrors.size() != 1)
        return;
    QOpenGLWidget& mirror = *mirrors.front();
    seen.mirrorOnAnotherScreen = mirror.screen() != window.screen() && mirror.isVisible();
    seen.mainShowsTheScene = QTest::qWaitFor([&] { return nearBackground(middleOf(window)); }, 60000);
    seen.mirrorShowsTheScene = QTest::qWaitFor([&] { return nearBackground(middleOf(mirror)); }, 60000);
}

TEST(ScreenMirrors, AllScreensShowTheSameScene)
{
    const support::ScratchHome scratch;
    // A module of one scene with a teapot ahead of the start-up camera.
    storage::SceneFileContent content;
    content.objects[0].record.fileName = TESSARINE_CORPUS "/x/dxsdk/teapot.x";
    content.objects[0].record.position = {0.0f, 10.0f, 0.0f};
    const base::Bytes sceneBytes = storage::encodeSceneFile(content);
    const std::string sceneFile = (scratch.path() / "show.TSS").string();
    writeFile(sceneFile, sceneBytes);
    player::SceneList scenes;
    (void)scenes.add(sceneFile);
    player::ListSettings settings;
    settings.showName = "Mirrors";
    settings.authorInfoFile = (scratch.path() / "about.txt").string();
    writeFile(settings.authorInfoFile, "made for the test\n");
    const std::string module = (scratch.path() / "show.ss").string();
    base::RecordingUserInterface packing;
    ASSERT_TRUE(player::makeModuleFile(module, scenes, settings, {}, packing))
        << testing::PrintToString(packing.texts(base::UiEventKind::Message));

    Seen seen;
    const char* argv[] = {"tessarine", module.c_str(), "--all-screens", nullptr};
    const auto watch = [&seen](MainWindow& window, scene::SceneContext& context, ProgramContext&) {
        watchMirror(window, context, seen);
    };
    // Nothing asks the player to quit: once watched, its loop ends with 0.
    const int status = runTessarine(3, argv, stdout, stderr, support::drivenBy(watch, 0));

    EXPECT_EQ(status, 0);
    ASSERT_EQ(seen.screens, 2) << "the X server has one screen: run under xvfb-run with two";
    EXPECT_TRUE(seen.mirrorOnAnotherScreen);
    EXPECT_TRUE(seen.mainShowsTheScene);
    EXPECT_TRUE(seen.mirrorShowsTheScene);
    EXPECT_TRUE(fs::is_empty(scratch.temp()));
}

} // namespace
} // namespace tessarine::app
