#pragma once
// The music of a recording encoded span by span, so that a piece's sound
// joins its neighbours' without a seam. Each keyframe span gets an encoder
// of its own, started a few audio frames early (so its window choices have
// settled by the cut) and run a little past its end (so its last frame's
// overlap is the real music); only the packets of its own audio frames are
// kept, stamped on the show's sample clock. One run and any cut into pieces
// thus keep the very same packets. Past the end of the music is silence.

#include "base/result.h"
#include "recording/segment_plan.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

struct AVCodecParameters;
struct AVPacket;

namespace tessarine::recording {

// 16-bit samples, channels interleaved.
struct AudioFormat {
    int rate = 44100;
    int channels = 2;
};

// Samples [first, end) on the show's sample clock.
struct SampleRange {
    std::int64_t first = 0;
    std::int64_t end = 0;
};

class AudioSpans {
public:
    // Takes every kept packet, time stamped in samples.
    using PacketSink = std::function<base::Status(AVPacket& packet)>;

    // The music of `piece` of a show of `showFrames`; `globalHeader` when
    // the container keeps the codec's setup apart from its packets.
    static base::Result<std::unique_ptr<AudioSpans>> open(AudioFormat format, bool globalHeader, FrameRange piece,
                                                          long showFrames, long framesPerSecond, PacketSink sink);
    ~AudioSpans();
    AudioSpans(const AudioSpans&) = delete;
    AudioSpans& operator=(const AudioSpans&) = delete;

    // The music this piece is made from, to be given in order through add.
    SampleRange input() const;
    base::Status add(std::span<const std::int16_t> samples);
    // Once all of input() was given: the last span ends.
    base::Status finish();

    base::Status copyParameters(AVCodecParameters& parameters) const;
    const char* codecName() const;

private:
    struct State;
    explicit AudioSpans(std::unique_ptr<State> state);
    // Encodes what the samples given so far allow.
    base::Status pump();
    base::Status encodeFrameAt(std::int64_t position);
    base::Status sendAndKeep(bool flushing);

    std::unique_ptr<State> m_state;
};

} // namespace tessarine::recording
