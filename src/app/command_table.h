#pragma once
// Command dispatch by number: one handler per command, set by the part of
// the program that owns the command. A number without a handler does
// nothing, which is also how accelerators without a command behave. In the
// player every command only asks the show to stop.

#include <functional>
#include <map>

namespace tessarine::app {

// What runs before a command's handler. Commands that open a dialog end
// any mouse drag first, so no drag goes on under the dialog; the rest of
// the old surface handover has nothing to do on a windowed display.
enum class Preparation { none, surfaceHandover, dragEnd };

Preparation preparationOf(int command);

class CommandTable {
public:
    using Handler = std::function<void()>;

    // Replaces the command's handler; an empty one removes it.
    void setHandler(int command, Handler handler);
    bool hasHandler(int command) const;
    // The command's handler, empty when it has none: for a part that takes
    // over a command for some selections and leaves the rest to it.
    Handler handler(int command) const;

    void setDragEnd(Handler dragEnd) { m_dragEnd = std::move(dragEnd); }
    // Non-empty: player mode, where every command is a stop request.
    void setPlayerStop(Handler stop) { m_playerStop = std::move(stop); }

    void dispatch(int command) const;

private:
    std::map<int, Handler> m_handlers;
    Handler m_dragEnd;
    Handler m_playerStop;
};

} // namespace tessarine::app
