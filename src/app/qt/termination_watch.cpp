#include "app/qt/termination_watch.h"

#include <QSocketNotifier>

namespace tessarine::app {

TerminationWatch::TerminationWatch(int notifier, std::function<void()> end, QObject* parent)
    : QObject(parent), m_end(std::move(end))
{
    if (notifier < 0)
        return;
    // A signal that came before the loop ran leaves the pipe readable, and
    // the first turn of the loop ends the run.
    m_notifier = new QSocketNotifier(notifier, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        // The pipe stays readable; once is enough.
        m_notifier->setEnabled(false);
        if (m_end)
            m_end();
    });
}

} // namespace tessarine::app
