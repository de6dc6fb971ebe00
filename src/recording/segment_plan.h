#pragma once
// How a recording is cut so that pieces made apart join into the file one
// run makes. The video restarts its encoder at every keyframe span (a
// second of frames), so each span's pictures depend on its own frames only;
// a piece is a run of whole spans. The music is cut on the audio encoder's
// frames, at the audio frame in which a span's first picture starts.

#include "base/result.h"

#include <cstdint>

namespace tessarine::recording {

// Frames [first, end) of the whole show.
struct FrameRange {
    long first = 0;
    long end = 0;
    long count() const { return end - first; }
    bool operator==(const FrameRange&) const = default;
};

// Pieces are counted from 0, as job arrays count their tasks.
struct Segment {
    int index = 0;
    int count = 1;
};

// Frames of one keyframe span at `framesPerSecond`.
long keyframeSpan(long framesPerSecond);

// The frames of `segment` of a show of `frames`: whole keyframe spans,
// shared out so that the pieces differ by a span at most. Fails when the
// show has fewer spans than pieces.
base::Result<FrameRange> segmentFrames(long frames, long framesPerSecond, Segment segment);

// The sample of the music at which `frame` starts, counted from the start
// so that rounding never drifts.
std::int64_t sampleAtFrame(long frame, long framesPerSecond, int sampleRate);

} // namespace tessarine::recording
