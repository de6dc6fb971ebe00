#pragma once
// Ends the windowed run when a termination signal has come: watches the
// pipe the signal handler writes to (see app/termination_signals.h) from
// the loop, where ending is safe.

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace tessarine::app {

class TerminationWatch final : public QObject {
public:
    // `notifier` may be -1: then nothing is watched. `end` runs once, on
    // the loop's thread.
    TerminationWatch(int notifier, std::function<void()> end, QObject* parent = nullptr);

private:
    QSocketNotifier* m_notifier = nullptr;
    std::function<void()> m_end;
};

} // namespace tessarine::app
