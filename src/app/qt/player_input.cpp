#include "app/qt/player_input.h"

#include <QApplication>
#include <QKeyEvent>

namespace tessarine::app {

bool endsShow(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return true;
    case QEvent::KeyRelease:
        return static_cast<const QKeyEvent&>(event).key() == Qt::Key_Alt;
    default:
        return false;
    }
}

bool PlayerInput::eventFilter(QObject* watched, QEvent* event)
{
    // A message shown during the show takes its own keys and clicks: its OK
    // closes the message, not the show.
    if (endsShow(*event) && !QApplication::activeModalWidget()) {
        m_requestStop();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tessarine::app
