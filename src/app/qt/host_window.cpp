#include "app/qt/host_window.h"

#include "app/program_context.h"
#include "app/qt/scene_view.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>

namespace tessarine::app {
namespace {

// How often a host window's size is looked at: XScreenSaver's windows
// keep their size, a settings dialog's preview may not.
constexpr int resizeCheckMs = 500;

xcb_connection_t* x11Connection()
{
    const auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The window's size, or nothing when there is no such window.
std::optional<QSize> windowSize(xcb_connection_t* connection, xcb_window_t window)
{
    // The error is taken here, or Qt would report a window that is gone as
    // an X error of its own.
    xcb_generic_error_t* error = nullptr;
    xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), &error);
    std::free(error);
    if (reply == nullptr)
        return std::nullopt;
    const QSize size(reply->width, reply->height);
    std::free(reply);
    return size;
}

xcb_window_t rootWindow(xcb_connection_t* connection)
{
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    return screens.rem > 0 ? screens.data->root : 0;
}

} // namespace

bool embedInWindow(WId window, QWidget& topLevel)
{
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr || window == 0 || window > 0xFFFFFFFFu)
        return false;
    const auto host = static_cast<xcb_window_t>(window);
    const std::optional<QSize> size = windowSize(connection, host);
    if (!size)
        return false;
    QWindow* foreign = QWindow::fromWinId(window);
    if (foreign == nullptr)
        return false;

    topLevel.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    topLevel.setAttribute(Qt::WA_NativeWindow);
    (void)topLevel.winId();
    topLevel.windowHandle()->setParent(foreign);
    topLevel.setGeometry(QRect(QPoint(0, 0), *size));
    topLevel.show();
    // Our window is the host's child among Qt's windows too; it leaves the
    // host before the widgets go, which Qt does not survive otherwise. The
    // host stays the framework's: letting go of it destroys nothing on the
    // X server.
    QObject::connect(&topLevel, &QObject::destroyed, foreign, [foreign] { delete foreign; });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &topLevel, [&topLevel] {
        topLevel.hide();
        if (QWindow* own = topLevel.windowHandle())
            own->setParent(nullptr);
    });

    auto* resizeCheck = new QTimer(&topLevel);
    resizeCheck->setInterval(resizeCheckMs);
    QObject::connect(resizeCheck, &QTimer::timeout, &topLevel, [connection, host, &topLevel, resizeCheck] {
        const std::optional<QSize> now = windowSize(connection, host);
        if (!now) {
            resizeCheck->stop();
            topLevel.close();
            return;
        }
        if (*now != topLevel.size())
            topLevel.setGeometry(QRect(QPoint(0, 0), *now));
    });
    resizeCheck->start();
    return true;
}

bool showInHostWindow(const ProgramContext& program, QWidget& topLevel)
{
    if (program.hack.showFps) {
        if (auto* view = topLevel.findChild<SceneView*>())
            view->setPlayerShowsFps(true);
    }
    bool embedded = false;
    xcb_connection_t* connection = x11Connection();
    if (program.hostWindow.kind == HostWindow::Kind::window)
        embedded = embedInWindow(program.hostWindow.id, topLevel);
    else if (program.hostWindow.kind == HostWindow::Kind::root && connection != nullptr)
        embedded = embedInWindow(rootWindow(connection), topLevel);
    // The framework ends the show there, and it must not end on the mouse
    // moving into the settings dialog's preview. Shown our own way, any
    // input still ends it, so a window that could not be had never leaves
    // a show no one can stop.
    if (embedded) {
        if (QObject* input = topLevel.findChild<QObject*>("playerInput", Qt::FindDirectChildrenOnly))
            qApp->removeEventFilter(input);
    }
    return embedded;
}

} // namespace tessarine::app
