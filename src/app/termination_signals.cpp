#include "app/termination_signals.h"

#include <array>
#include <csignal>

#include <fcntl.h>   // Required for: O_CLOEXEC, O_NONBLOCK
#include <unistd.h>  // Required for: pipe2(), write(), close()

namespace tessarine::app {
namespace {

constexpr std::array<int, 3> caughtSignals{SIGTERM, SIGINT, SIGHUP};

// A signal handler reaches nothing but globals; these are the only ones,
// and only the handler writes them while the object lives.
int s_pipe[2] = {-1, -1};
volatile std::sig_atomic_t s_received = 0;
struct sigaction s_previous[caughtSignals.size()];

void onSignal(int)
{
    s_received = 1;
    // A full pipe already says enough; the result is of no use here.
    const char byte = 't';
    if (::write(s_pipe[1], &byte, 1) < 0) {
    }
}

} // namespace

TerminationSignals::TerminationSignals()
{
    if (s_pipe[0] >= 0 || ::pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    s_received = 0;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < caughtSignals.size(); ++i)
        ::sigaction(caughtSignals[i], &action, &s_previous[i]);
    m_caught = true;
}

TerminationSignals::~TerminationSignals()
{
    if (!m_caught)
        return;
    for (std::size_t i = 0; i < caughtSignals.size(); ++i)
        ::sigaction(caughtSignals[i], &s_previous[i], nullptr);
    ::close(s_pipe[0]);
    ::close(s_pipe[1]);
    s_pipe[0] = s_pipe[1] = -1;
}

int TerminationSignals::notifier() const
{
    return m_caught ? s_pipe[0] : -1;
}

bool TerminationSignals::received() const
{
    return m_caught && s_received != 0;
}

} // namespace tessarine::app
