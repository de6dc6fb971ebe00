/*
 * Cuts a show into pieces at keyframe spans and finds a frame's music sample, all in whole
 * numbers.
 */
#include "recording/segment_plan.h"

#include <string>

namespace tessarine::recording {

long keyframeSpan(long framesPerSecond)
{
    return framesPerSecond;
}

base::Result<FrameRange> segmentFrames(long frames, long framesPerSecond, Segment segment)
{
    if (segment.count < 1 || segment.index < 0 || segment.index >= segment.count)
        return base::fail("a piece from 0 to one less than the pieces");
    const long span = keyframeSpan(framesPerSecond);
    // Rounded up, so a short last span counts: 100 frames at 30 make 4 spans.
    const long spans = (frames + span - 1) / span;
    if (spans < segment.count)
        return base::fail("the show has " + std::to_string(spans) + " keyframe spans of " + std::to_string(span) +
                          " frames, too few for " + std::to_string(segment.count) + " pieces");
    const auto spanAt = [&](long index) { return index * spans / segment.count; };
    FrameRange range;
    range.first = spanAt(segment.index) * span;
    // With those 4 spans in 3 pieces, the last starts at frame 60 and ends at 100, not 120.
    range.end = segment.index + 1 == segment.count ? frames : spanAt(segment.index + 1) * span;
    return range;
}

std::int64_t sampleAtFrame(long frame, long framesPerSecond, int sampleRate)
{
    // Multiplied before dividing, in 64 bits.
    return std::int64_t{frame} * sampleRate / framesPerSecond;
}

} // namespace tessarine::recording
