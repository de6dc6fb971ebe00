// The player on a real X display (Xvfb): a two-scene list packed by
// tessarine-cli into a module file and into a self-contained show (a copy
// of the program with the package behind it), each started as the program
// starts, must fill the screen with the first scene drawn, end on a key
// press with exit status 0 and leave no temporary folder behind.

#include "../scratch_folder.h"
#include "../../tools/moving_scene.h"
#include "../../tools/run_process.h"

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
#include <QTimer>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tessarine::app {
namespace {

namespace fs = std::filesystem;

// The moving scene's background, 0x203040.
bool isBackground(QRgb pixel)
{
    const auto close = [](int a, int b) { return std::abs(a - b) <= 8; };
    return close(qRed(pixel), 0x20) && close(qGreen(pixel), 0x30) && close(qBlue(pixel), 0x40);
}

// See editor_window_test: the leak check at exit must still find Mesa's driver.
void keepGlDriverLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            if (name.ends_with("_dri.so"))
                (void)dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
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
    window.activateWindow(); // no window manager gives it the focus
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 20000));
    SceneView* view = window.sceneView();
    ASSERT_NE(view, nullptr);
    // The first scene is loaded, the runner's wait is over, and it is drawn.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !context.scene.sceneFile.empty(); }, 30000)) << "no scene started";
    const std::uint64_t loaded = view->framesDrawn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->framesDrawn() > loaded + 5; }, 30000)) << "frames stopped";
    keepGlDriverLoaded();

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

class PlayerWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        const fs::path temp = m_scratch.path() / "tmp";
        const fs::path runtime = m_scratch.path() / "runtime";
        fs::create_directories(temp);
        fs::create_directory(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        ::setenv("TMPDIR", temp.c_str(), 1);
        ::setenv("HOME", m_scratch.path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_scratch.path() / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_scratch.path() / "data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (m_scratch.path() / "cache").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        fs::create_directory(m_scratch.path() / "show");
        m_list = testing::writeMovingList((m_scratch.path() / "show").string(), "");
    }

    // The next test's scratch folder is made under the first TMPDIR again.
    void TearDown() override
    {
        if (m_tmpdir)
            ::setenv("TMPDIR", m_tmpdir->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

    std::string pack(const std::string& kind, const std::string& name)
    {
        const std::string out = (m_scratch.path() / name).string();
        const testing::ProcessOutput packed =
            testing::runProcess({TESSARINE_CLI, "pack", m_list, "--kind", kind, "--out", out, "--program", TESSARINE_PLAYER});
        EXPECT_EQ(packed.status, 0) << packed.err;
        EXPECT_EQ(packed.err, "Done!\n");
        return out;
    }

    // The program started as it starts, on these arguments, driven from inside.
    int play(const StartupArguments& arguments, Observed& observed)
    {
        return runTessarine(arguments, stdout, stderr, [&](ProgramContext& program, const RunModeChoice& choice) {
            return runWindowedWith(program, choice, [&](MainWindow& window, scene::SceneContext& context) {
                QTimer::singleShot(0, &window, [&] {
                    driveShow(window, context, program, observed);
                    // A failed check leaves the show running: end it here.
                    if (!program.shell.quitRequested)
                        QCoreApplication::exit(3);
                });
            });
        });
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
        EXPECT_TRUE(fs::is_empty(m_scratch.path() / "tmp"));
    }

    std::optional<std::string> m_tmpdir = [] {
        const char* tmpdir = std::getenv("TMPDIR");
        return tmpdir ? std::optional<std::string>(tmpdir) : std::nullopt;
    }();
    ScratchFolder m_scratch;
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

TEST_F(PlayerWindow, ASelfContainedShowPlaysItsOwnPackage)
{
    const std::string show = pack("exe", "moving");
    // The program itself answers the preview request at once, without a display.
    const testing::ProcessOutput preview = testing::runProcess({show, "/p"});
    EXPECT_EQ(preview.status, 0) << preview.err;

    Observed observed;
    StartupArguments arguments;
    arguments.programPath = show; // as /proc/self/exe names it in the program
    const int status = play(arguments, observed);
    expectShown(observed, status);
}

} // namespace
} // namespace tessarine::app
