#include "app/frame_pacer.h"

namespace tessarine::app {

void FramePacer::setFrameRate(double framesPerSecond)
{
    if (framesPerSecond == m_framesPerSecond)
        return;
    m_framesPerSecond = framesPerSecond;
    m_interval = framesPerSecond > 0.0
        ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond))
        : Clock::duration::zero();
    m_running = false;
}

FramePacer::Clock::time_point FramePacer::nextDeadline(Clock::time_point now)
{
    if (m_interval <= Clock::duration::zero())
        return now;
    if (m_running) {
        const Clock::time_point shownDue = m_anchor + m_interval * m_frames;
        if (now - shownDue < m_interval) {
            ++m_frames; // on time, or late by less than a frame: the schedule holds
            return m_anchor + m_interval * m_frames;
        }
    }
    // The first frame, or one more than a frame late: the schedule starts here.
    m_running = true;
    m_anchor = now;
    m_frames = 1;
    return m_anchor + m_interval;
}

} // namespace tessarine::app
