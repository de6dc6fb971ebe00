// The editor's view as input to the navigation: its keys and mouse buttons,
// and the cursor hidden and held at the view's centre while a drag turns or
// moves what it drags.
#include "app/qt/main_window.h"

#include "app/qt/scene_view.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

#include <optional>

namespace tessarine::app {
namespace {

std::optional<NavigationKey> navigationKey(const QKeyEvent& event)
{
    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    const int key = event.key();
    if (keypad) {
        // With Num Lock off the keypad sends the cursor keys; they are still
        // the keypad's.
        switch (key) {
        case Qt::Key_0: case Qt::Key_Insert: return NavigationKey::numpad0;
        case Qt::Key_1: case Qt::Key_End: return NavigationKey::numpad1;
        case Qt::Key_2: case Qt::Key_Down: return NavigationKey::numpad2;
        case Qt::Key_3: case Qt::Key_PageDown: return NavigationKey::numpad3;
        case Qt::Key_4: case Qt::Key_Left: return NavigationKey::numpad4;
        case Qt::Key_5: case Qt::Key_Clear: return NavigationKey::numpad5;
        case Qt::Key_6: case Qt::Key_Right: return NavigationKey::numpad6;
        case Qt::Key_7: case Qt::Key_Home: return NavigationKey::numpad7;
        case Qt::Key_8: case Qt::Key_Up: return NavigationKey::numpad8;
        case Qt::Key_9: case Qt::Key_PageUp: return NavigationKey::numpad9;
        case Qt::Key_Plus: return NavigationKey::numpadPlus;
        case Qt::Key_Minus: return NavigationKey::numpadMinus;
        case Qt::Key_Period: case Qt::Key_Comma: case Qt::Key_Delete: return NavigationKey::numpadDecimal;
        default: break;
        }
    }
    switch (key) {
    case Qt::Key_Shift: return NavigationKey::shift;
    case Qt::Key_Control: return NavigationKey::control;
    case Qt::Key_Up: return NavigationKey::up;
    case Qt::Key_Down: return NavigationKey::down;
    case Qt::Key_Left: return NavigationKey::left;
    case Qt::Key_Right: return NavigationKey::right;
    case Qt::Key_F5: return NavigationKey::f5;
    case Qt::Key_F6: return NavigationKey::f6;
    case Qt::Key_F7: return NavigationKey::f7;
    case Qt::Key_F8: return NavigationKey::f8;
    case Qt::Key_F9: return NavigationKey::f9;
    default: break;
    }
    if (key >= Qt::Key_1 && key <= Qt::Key_8)
        return static_cast<NavigationKey>(int(NavigationKey::digit1) + (key - Qt::Key_1));
    return std::nullopt;
}

ScreenPoint toScreen(const QPoint& point)
{
    return {point.x(), point.y()};
}

} // namespace

ScreenPoint MainWindow::dragCentre() const
{
    // Where the cursor is put back during a drag: the view's centre. Where
    // the platform does not let a program move the cursor (Wayland), the
    // press point stands for it, so drags measure from where they began.
    if (!m_warpCursor)
        return m_shell->navigation().state().pressPoint;
    return toScreen(m_view->mapToGlobal(m_view->rect().center()));
}

void MainWindow::keepCursor()
{
    if (m_warpCursor)
        QCursor::setPos(m_view->mapToGlobal(m_view->rect().center()));
}

void MainWindow::restoreCursor()
{
    if (!m_cursorTimer.isActive())
        return;
    m_cursorTimer.stop();
    if (m_warpCursor) {
        const ScreenPoint press = m_shell->navigation().state().pressPoint;
        QCursor::setPos(press.x, press.y);
    }
    if (!m_program.shell.showRunning)
        m_view->unsetCursor();
}

bool MainWindow::viewKey(QKeyEvent& event, bool down)
{
    const std::optional<NavigationKey> key = navigationKey(event);
    if (!key)
        return false;
    // A held key repeats its press, never its release, so a held arrow keeps its speed.
    if (!down && event.isAutoRepeat())
        return true;
    Navigation& navigation = m_shell->navigation();
    if (down)
        navigation.keyDown(*key);
    else
        navigation.keyUp(*key);
    return true;
}

bool MainWindow::viewMouse(QMouseEvent& event)
{
    Navigation& navigation = m_shell->navigation();
    const ScreenPoint cursor = toScreen(event.globalPosition().toPoint());
    const bool left = event.button() == Qt::LeftButton;
    const bool right = event.button() == Qt::RightButton;
    switch (event.type()) {
    case QEvent::MouseButtonPress: {
        if (!left && !right)
            return false;
        const QPointF pick =
            m_sceneView ? m_sceneView->toBackBuffer(event.position()) : event.position();
        navigation.state().pressPoint = cursor;
        navigation.buttonDown(left ? MouseButton::left : MouseButton::right, cursor, float(pick.x()), float(pick.y()),
                              dragCentre());
        if (navigation.state().cursorTimer) {
            m_view->setCursor(Qt::BlankCursor);
            keepCursor();
            m_cursorTimer.start();
        }
        return true;
    }
    case QEvent::MouseMove:
        navigation.mouseMove(cursor, dragCentre(), event.buttons().testFlag(Qt::LeftButton),
                             event.buttons().testFlag(Qt::RightButton));
        return true;
    case QEvent::MouseButtonRelease:
        if (!left && !right)
            return false;
        navigation.buttonUp(left ? MouseButton::left : MouseButton::right);
        if (!navigation.state().cursorTimer)
            restoreCursor();
        return true;
    default:
        return false;
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_view || m_program.shell.playerMode)
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        if (viewKey(static_cast<QKeyEvent&>(*event), true))
            return true;
        break;
    case QEvent::KeyRelease:
        if (viewKey(static_cast<QKeyEvent&>(*event), false))
            return true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        if (viewMouse(static_cast<QMouseEvent&>(*event)))
            return true;
        break;
    case QEvent::FocusOut:
        if (m_shell->navigation().state().cursorTimer && !isActiveWindow()) {
            m_shell->navigation().endDrag();
            restoreCursor();
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace tessarine::app
