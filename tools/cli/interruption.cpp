#include "interruption.h"

#include <atomic>
#include <csignal>

namespace tessarine::cli {

namespace {

// Set by the signal handler, the one place a global is the only way in.
std::atomic<bool> g_interrupted{false};

extern "C" void onInterrupt(int)
{
    g_interrupted = true;
}

} // namespace

void catchInterruptions()
{
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
}

bool interrupted()
{
    return g_interrupted;
}

} // namespace tessarine::cli
