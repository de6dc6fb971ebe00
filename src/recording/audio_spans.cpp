#include "recording/audio_spans.h"

#include "recording/av_error.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <limits>

namespace tessarine::recording {

namespace {

// Audio frames an encoder starts before its cut: enough for the encoder's
// choice of long or short windows to follow the music, not its own start.
constexpr std::int64_t warmUpFrames = 4;
constexpr std::int64_t noCut = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t showStart = std::numeric_limits<std::int64_t>::min();

// AAC as MP4 players expect it, else MP3, both fed planar floats.
const AVCodec* findAudioEncoder()
{
    for (const AVCodecID id : {AV_CODEC_ID_AAC, AV_CODEC_ID_MP3}) {
        const AVCodec* encoder = avcodec_find_encoder(id);
        if (!encoder || !encoder->sample_fmts)
            continue;
        for (const AVSampleFormat* format = encoder->sample_fmts; *format != AV_SAMPLE_FMT_NONE; ++format) {
            if (*format == AV_SAMPLE_FMT_FLTP)
                return encoder;
        }
    }
    return nullptr;
}

// The encoders' frames of one keyframe span: the packets stamped [keepFrom,
// keepTo) are its own, made from the music of [inputFrom, inputTo).
struct Span {
    std::int64_t keepFrom = showStart; // the show's first span keeps the encoder's lead-in
    std::int64_t keepTo = noCut;       // the show's last span runs to the encoder's end
    std::int64_t inputFrom = 0;
    std::int64_t inputTo = 0;
};

} // namespace

struct AudioSpans::State {
    ~State()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avcodec_parameters_free(&parameters);
    }

    base::Result<AVCodecContext*> openCodec() const
    {
        AVCodecContext* made = avcodec_alloc_context3(encoder);
        if (!made)
            return base::fail("out of memory for the audio encoder");
        AVCodecContext& sound = *made;
        sound.sample_fmt = AV_SAMPLE_FMT_FLTP;
        sound.sample_rate = format.rate;
        av_channel_layout_default(&sound.ch_layout, format.channels);
        sound.bit_rate = 64000 * format.channels;
        sound.time_base = AVRational{1, format.rate};
        // The same music gives the same packets from every encoder, whatever
        // frame of it the encoder started at.
        sound.flags |= AV_CODEC_FLAG_BITEXACT;
        if (globalHeader)
            sound.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // An MP3 frame may borrow bits from the frames before it, which after
        // a cut belong to another encoder.
        if (encoder->id == AV_CODEC_ID_MP3)
            (void)av_opt_set(sound.priv_data, "reservoir", "0", 0);
        const int code = avcodec_open2(made, encoder, nullptr);
        if (code < 0) {
            avcodec_free_context(&made);
            return base::fail(std::string("the ") + encoder->name + " encoder did not open: " + averror(code));
        }
        return made;
    }

    AudioFormat format;
    bool globalHeader = false;
    const AVCodec* encoder = nullptr;
    PacketSink sink;
    std::int64_t frameSamples = 1024;
    std::int64_t musicEnd = 0; // the music's last sample and one; silence after
    std::vector<Span> spans;
    std::size_t current = 0;
    std::vector<std::uint8_t> headers; // the first encoder's setup, which the container keeps
    AVCodecParameters* parameters = nullptr;

    AVCodecContext* codec = nullptr; // the current span's, once opened
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    std::int64_t fed = 0;      // the current encoder's next input sample
    std::int64_t keptEnd = 0;  // where the current span's kept packets reach
    std::vector<float> given;  // interleaved, from givenFrom
    std::int64_t givenFrom = 0;

    std::int64_t givenEnd() const
    {
        return givenFrom + static_cast<std::int64_t>(given.size()) / format.channels;
    }
};

AudioSpans::AudioSpans(std::unique_ptr<State> state) : m_state(std::move(state)) {}

AudioSpans::~AudioSpans() = default;

base::Result<std::unique_ptr<AudioSpans>> AudioSpans::open(AudioFormat format, bool globalHeader, FrameRange piece,
                                                           long showFrames, long framesPerSecond, PacketSink sink)
{
    auto state = std::make_unique<State>();
    state->format = format;
    state->globalHeader = globalHeader;
    state->sink = std::move(sink);
    state->encoder = findAudioEncoder();
    if (!state->encoder)
        return base::fail("this FFmpeg has neither an AAC nor an MP3 encoder");
    auto codec = state->openCodec();
    if (!codec)
        return codec.error();
    state->codec = *codec;
    state->frame = av_frame_alloc();
    state->packet = av_packet_alloc();
    state->parameters = avcodec_parameters_alloc();
    if (!state->frame || !state->packet || !state->parameters)
        return base::fail("out of memory for the audio encoder");
    int code = avcodec_parameters_from_context(state->parameters, state->codec);
    if (code < 0)
        return base::fail("audio stream: " + averror(code));
    const AVCodecContext& sound = *state->codec;
    state->headers.assign(sound.extradata, sound.extradata + std::max(0, sound.extradata_size));
    state->frameSamples = sound.frame_size > 0 ? sound.frame_size : 1024;
    AVFrame& frame = *state->frame;
    frame.format = sound.sample_fmt;
    frame.sample_rate = sound.sample_rate;
    frame.nb_samples = static_cast<int>(state->frameSamples);
    if ((code = av_channel_layout_copy(&frame.ch_layout, &sound.ch_layout)) < 0 ||
        (code = av_frame_get_buffer(&frame, 0)) < 0)
        return base::fail("audio frame: " + averror(code));

    const std::int64_t size = state->frameSamples;
    const auto cutAt = [&](long videoFrame) {
        return sampleAtFrame(videoFrame, framesPerSecond, format.rate) / size * size;
    };
    // The last frame an encoder keeps comes out once it has seen its own
    // delay and one frame more past it.
    const std::int64_t runOn = (sound.initial_padding + 2 * size - 1) / size * size;
    state->musicEnd = sampleAtFrame(showFrames, framesPerSecond, format.rate);
    const long spanFrames = keyframeSpan(framesPerSecond);
    for (long first = piece.first; first < piece.end; first += spanFrames) {
        Span span;
        const long end = std::min(first + spanFrames, piece.end);
        if (first > 0) {
            span.keepFrom = cutAt(first);
            span.inputFrom = std::max<std::int64_t>(0, span.keepFrom - warmUpFrames * size);
        }
        if (end < showFrames) {
            span.keepTo = cutAt(end);
            span.inputTo = span.keepTo + runOn;
        } else {
            span.inputTo = (state->musicEnd - span.inputFrom + size - 1) / size * size + span.inputFrom;
        }
        state->spans.push_back(span);
    }
    if (state->spans.empty())
        return base::fail("a piece without frames");
    state->fed = state->spans.front().inputFrom;
    state->givenFrom = state->fed;
    state->keptEnd = state->spans.front().keepFrom;
    return std::unique_ptr<AudioSpans>(new AudioSpans(std::move(state)));
}

SampleRange AudioSpans::input() const
{
    const State& s = *m_state;
    return {s.spans.front().inputFrom, std::min(s.musicEnd, s.spans.back().inputTo)};
}

base::Status AudioSpans::add(std::span<const std::int16_t> samples)
{
    State& s = *m_state;
    s.given.reserve(s.given.size() + samples.size());
    for (const std::int16_t sample : samples)
        s.given.push_back(static_cast<float>(sample) / 32768.0f);
    return pump();
}

base::Status AudioSpans::pump()
{
    State& s = *m_state;
    while (s.current < s.spans.size()) {
        const Span& span = s.spans[s.current];
        if (!s.codec) {
            auto codec = s.openCodec();
            if (!codec)
                return codec.error();
            s.codec = *codec;
            if (s.codec->extradata_size != static_cast<int>(s.headers.size()) ||
                !std::equal(s.headers.begin(), s.headers.end(), s.codec->extradata))
                return base::fail(std::string("the ") + s.encoder->name + " encoder changed its stream headers");
            s.fed = span.inputFrom;
            s.keptEnd = span.keepFrom;
        }
        // A frame is there once the music up to its end (or to the music's
        // end, silence after) was given.
        while (s.fed < span.inputTo && std::min(s.fed + s.frameSamples, s.musicEnd) <= s.givenEnd()) {
            const base::Status encoded = encodeFrameAt(s.fed);
            if (!encoded)
                return encoded;
            s.fed += s.frameSamples;
        }
        if (s.fed < span.inputTo || span.keepTo == noCut)
            return {};
        if (s.keptEnd != span.keepTo)
            return base::fail("the audio encoder held back the end of a span");
        avcodec_free_context(&s.codec);
        ++s.current;
        // What the next span starts from stays; what came before goes.
        if (s.current < s.spans.size()) {
            const std::int64_t keepFrom = std::max(s.givenFrom, s.spans[s.current].inputFrom);
            const auto drop = static_cast<std::size_t>((keepFrom - s.givenFrom) * s.format.channels);
            s.given.erase(s.given.begin(), s.given.begin() + static_cast<std::ptrdiff_t>(std::min(drop, s.given.size())));
            s.givenFrom = keepFrom;
        }
    }
    return {};
}

base::Status AudioSpans::encodeFrameAt(std::int64_t position)
{
    State& s = *m_state;
    int code = av_frame_make_writable(s.frame);
    if (code < 0)
        return base::fail("audio frame: " + averror(code));
    const std::int64_t present = std::clamp<std::int64_t>(std::min(s.givenEnd(), s.musicEnd) - position, 0, s.frameSamples);
    const auto channels = static_cast<std::size_t>(s.format.channels);
    const auto offset = static_cast<std::size_t>(position - s.givenFrom) * channels;
    for (std::size_t c = 0; c < channels; ++c) {
        auto* plane = reinterpret_cast<float*>(s.frame->data[c]);
        for (std::size_t i = 0; i < static_cast<std::size_t>(s.frameSamples); ++i)
            plane[i] = static_cast<std::int64_t>(i) < present ? s.given[offset + i * channels + c] : 0.0f;
    }
    s.frame->pts = position;
    return sendAndKeep(false);
}

base::Status AudioSpans::sendAndKeep(bool flushing)
{
    State& s = *m_state;
    int code = avcodec_send_frame(s.codec, flushing ? nullptr : s.frame);
    if (code < 0)
        return base::fail("audio encoding: " + averror(code));
    const Span& span = s.spans[s.current];
    while ((code = avcodec_receive_packet(s.codec, s.packet)) >= 0) {
        if (s.packet->pts >= span.keepFrom && s.packet->pts < span.keepTo) {
            if (span.keepFrom != showStart && s.packet->pts != s.keptEnd)
                return base::fail("the audio encoder's frames missed a cut");
            s.keptEnd = s.packet->pts + s.packet->duration;
            const base::Status written = s.sink(*s.packet);
            if (!written)
                return written;
        }
        av_packet_unref(s.packet);
    }
    if (code != AVERROR(EAGAIN) && code != AVERROR_EOF)
        return base::fail("audio encoding: " + averror(code));
    return {};
}

base::Status AudioSpans::finish()
{
    State& s = *m_state;
    if (s.givenEnd() < input().end)
        return base::fail("the music ended before the piece");
    const base::Status pumped = pump();
    if (!pumped)
        return pumped;
    if (s.current + 1 != s.spans.size() || s.spans.back().keepTo != noCut)
        return {};
    return sendAndKeep(true);
}

base::Status AudioSpans::copyParameters(AVCodecParameters& parameters) const
{
    const int code = avcodec_parameters_copy(&parameters, m_state->parameters);
    if (code < 0)
        return base::fail("audio stream: " + averror(code));
    return {};
}

const char* AudioSpans::codecName() const
{
    return m_state->encoder->name;
}

} // namespace tessarine::recording
