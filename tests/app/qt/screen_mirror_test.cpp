// A module played with --all-screens on an X server with two screens: the
// main window covers its own screen and a second window on the other one
// shows the same frame, drawn once in the main view.

#include "support/scratch_folder.h"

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
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tessarine::app {
namespace {

namespace fs = std::filesystem;
using support::ScratchFolder;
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
    // Another test of this program may have pointed TMPDIR into a scratch
    // folder of its own, gone by now.
    if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && !fs::is_directory(tmp))
        ::unsetenv("TMPDIR");
    ScratchFolder scratch;
    const fs::path temp = scratch.path() / "tmp";
    const fs::path runtime = scratch.path() / "runtime";
    fs::create_directories(temp);
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    ::setenv("TMPDIR", temp.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::setenv("HOME", scratch.path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (scratch.path() / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (scratch.path() / "data").c_str(), 1);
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
    const int status = runTessarine(3, argv, stdout, stderr, [&](ProgramContext& program, const RunModeChoice& choice) {
        return runWindowedWith(program, choice, [&](MainWindow& window, scene::SceneContext& context) {
            QTimer::singleShot(0, &window, [&] {
                watchMirror(window, context, seen);
                QCoreApplication::exit(0);
            });
        });
    });

    EXPECT_EQ(status, 0);
    ASSERT_EQ(seen.screens, 2) << "the X server has one screen: run under xvfb-run with two";
    EXPECT_TRUE(seen.mirrorOnAnotherScreen);
    EXPECT_TRUE(seen.mainShowsTheScene);
    EXPECT_TRUE(seen.mirrorShowsTheScene);
    EXPECT_TRUE(fs::is_empty(temp));
}

} // namespace
} // namespace tessarine::app
