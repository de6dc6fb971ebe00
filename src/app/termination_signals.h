#pragma once
// SIGTERM, SIGINT and SIGHUP while a window runs. A screensaver framework
// ends its hack with SIGTERM and the desktop ends programs with it at
// logout; killed outright, the program would leave its temporary folder and
// whatever a package put there behind. Caught, a signal only makes a pipe
// readable, and the loop that watches it ends the program the normal way.

namespace tessarine::app {

class TerminationSignals {
public:
    // Catches the three signals; one object at a time.
    TerminationSignals();
    // Gives the signals back their previous handlers.
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // False when no pipe could be made: the signals then kill as before.
    bool caught() const { return m_caught; }
    // Readable from the first signal on; -1 when not caught.
    int notifier() const;
    // A signal came since the object was made.
    bool received() const;

private:
    bool m_caught = false;
};

} // namespace tessarine::app
