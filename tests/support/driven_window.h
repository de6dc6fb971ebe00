#pragma once
// The whole program driven from inside a test: started as it starts, its
// main window handed to the test once it is up, around its own loop; and
// the waits of a test on a real display.

#include "app/qt/main_window.h"
#include "app/qt/qt_shell.h"
#include "app/qt/scene_view.h"
#include "app/startup.h"
#include "dialog_watch.h"
#include "scene/scene_context.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <utility>

namespace tessarine::support {

using DriveWindow =
    std::function<void(app::MainWindow& window, scene::SceneContext& scene, app::ProgramContext& program)>;

// What runTessarine runs the window with: once the main window is up,
// `drive` gets it. Should the program still be running when drive returns
// (a failed check returns early, and a test that only watches never asks
// it to quit), the loop ends there with `leftRunning`.
inline app::WindowedRun drivenBy(DriveWindow drive, int leftRunning)
{
    return [drive = std::move(drive), leftRunning](app::ProgramContext& program, const app::RunModeChoice& choice) {
        return app::runWindowedWith(program, choice, [&](app::MainWindow& window, scene::SceneContext& scene) {
            failOnUnansweredDialogs();
            QTimer::singleShot(0, &window, [&] {
                drive(window, scene, program);
                if (!program.shell.quitRequested)
                    QCoreApplication::exit(leftRunning);
            });
        });
    };
}

// No window manager runs on the test's display: nothing but this gives a
// window the focus, at the start or when a box over it has closed.
[[nodiscard]] inline bool takeFocus(QWidget& window)
{
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window, 20000);
}

// `view` goes on drawing: `frames` more frames within the wait.
[[nodiscard]] inline bool drawsOn(const app::SceneView& view, std::uint64_t frames)
{
    const std::uint64_t from = view.framesDrawn();
    return QTest::qWaitFor([&] { return view.framesDrawn() > from + frames; }, 30000);
}

} // namespace tessarine::support
