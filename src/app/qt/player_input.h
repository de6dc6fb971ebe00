#pragma once
// The player's input rule: every key, every mouse button press and Alt on
// its press and its release end the show; mouse moves and button releases
// do not. Installed on the application while a show plays, so no widget
// can keep a key to itself; a modal message box keeps its own.

#include <QObject>

#include <functional>

class QEvent;

namespace tessarine::app {

// Whether an event of this type (with this key, for key events) ends the show.
bool endsShow(const QEvent& event);

class PlayerInput final : public QObject {
public:
    explicit PlayerInput(std::function<void()> requestStop, QObject* parent = nullptr)
        : QObject(parent), m_requestStop(std::move(requestStop))
    {
        // Found by this name where a show must not end on input.
        setObjectName("playerInput");
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_requestStop;
};

} // namespace tessarine::app
