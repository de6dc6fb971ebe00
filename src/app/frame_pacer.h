#pragma once
// When the next frame is due. Frames keep to a schedule (frame n at the
// anchor + n intervals), so a frame that runs long delays only itself: the
// one after it is due at its own time, not a whole interval after the late
// one was shown. A frame later than a whole interval starts the schedule
// again from it instead of running the missed frames back to back.
//
// The frame loop waits for the deadline in the event loop's timer, never
// by spinning; the clock is handed in so the schedule can be tested.

#include <chrono>

namespace tessarine::app {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // Frames per second; 0 or less: no pacing, every frame due at once.
    void setFrameRate(double framesPerSecond);
    double frameRate() const { return m_framesPerSecond; }

    // A frame was shown at `now`: the time the next one is due.
    Clock::time_point nextDeadline(Clock::time_point now);

private:
    double m_framesPerSecond = 0.0;
    Clock::duration m_interval{};
    Clock::time_point m_anchor{};
    long long m_frames = 0; // the frame last due is anchor + m_frames intervals
    bool m_running = false;
};

} // namespace tessarine::app
