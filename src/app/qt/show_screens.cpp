#include "app/qt/show_screens.h"

#include "app/qt/main_window.h"
#include "app/qt/scene_view.h"
#include "app/qt/screen_mirrors.h"
#include "app/qt/screen_views.h"
#include "app/screen_layout.h"

#include <QGuiApplication>
#include <QScreen>

#include <functional>

namespace tessarine::app {
namespace {

void takeShape(MainWindow& window, const QRect& covered)
{
    DisplayState& display = window.shell().display();
    display = displayForScreen(display, covered.width(), covered.height(), largestBufferSide);
    // Made at the mode before the window was shown, it is made again.
    if (SceneView* view = window.sceneView(); view != nullptr && view->hasDevice())
        (void)view->rebuild(display);
}

// A full-screen window, owned by the main one, on every screen but the
// main window's. Nothing without a 3D view to show.
void coverOtherScreens(MainWindow& window, const std::function<QWidget*(SceneView& view)>& make)
{
    SceneView* view = window.sceneView();
    if (view == nullptr)
        return;
    const QScreen* home = window.screen();
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen == home)
            continue;
        QWidget* other = make(*view);
        // Screens of their own (X screens rather than monitors of one) may
        // all start at 0,0: the geometry alone would not say which.
        other->setScreen(screen);
        other->setGeometry(screen->geometry());
        other->showFullScreen();
    }
}

} // namespace

void showOnScreens(MainWindow& window, QScreen* home, player::ScreenPolicy policy)
{
    switch (policy) {
    case player::ScreenPolicy::span:
        if (home != nullptr) {
            // One window over every monitor of the desktop. Full screen is
            // one monitor's, so the window is laid over them, frameless.
            const QRect desktop = home->virtualGeometry();
            takeShape(window, desktop);
            window.setWindowFlag(Qt::FramelessWindowHint);
            window.setWindowFlag(Qt::WindowStaysOnTopHint);
            window.setGeometry(desktop);
            window.show();
            return;
        }
        break;
    case player::ScreenPolicy::each:
        if (home != nullptr)
            takeShape(window, home->geometry());
        window.showFullScreen();
        coverOtherScreens(window, [&window](SceneView& view) { return makeScreenView(view, window.shell(), &window); });
        return;
    case player::ScreenPolicy::mirror:
        window.showFullScreen();
        coverOtherScreens(window, [&window](SceneView& view) { return makeScreenMirror(view, &window); });
        return;
    case player::ScreenPolicy::single:
        break;
    }
    window.showFullScreen();
}

} // namespace tessarine::app
