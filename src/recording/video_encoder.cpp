#include "recording/video_encoder.h"

#include "recording/av_error.h"
#include "recording/piece_note.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

namespace tessarine::recording {

namespace {

const AVCodec* findVideoEncoder()
{
    const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
    return encoder ? encoder : avcodec_find_encoder(AV_CODEC_ID_MPEG4);
}

bool sameHeaders(const AVCodecContext& codec, const AVCodecParameters& stream)
{
    return codec.extradata_size == stream.extradata_size &&
           (codec.extradata_size == 0 || std::memcmp(codec.extradata, stream.extradata, static_cast<std::size_t>(codec.extradata_size)) == 0);
}

} // namespace

struct VideoEncoder::State {
    ~State()
    {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        audio.reset();
        if (format && format->pb)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }

    base::Result<AVCodecContext*> openCodec() const
    {
        AVCodecContext* made = avcodec_alloc_context3(encoder);
        if (!made)
            return base::fail("out of memory for the video encoder");
        AVCodecContext& video = *made;
        video.width = layout.width;
        video.height = layout.height;
        video.pix_fmt = AV_PIX_FMT_YUV420P;
        video.time_base = AVRational{1, static_cast<int>(layout.framesPerSecond)};
        video.framerate = AVRational{static_cast<int>(layout.framesPerSecond), 1};
        // One keyframe opens each span; pictures in order, so that a span's
        // packets are stamped by its frames alone and pieces follow on.
        video.gop_size = static_cast<int>(keyframeSpan(layout.framesPerSecond));
        video.max_b_frames = 0;
        if (encoder->id == AV_CODEC_ID_H264) {
            (void)av_opt_set(video.priv_data, "preset", "veryfast", 0);
            (void)av_opt_set(video.priv_data, "crf", "20", 0);
        } else {
            // Constant quality: a scene's flat colours need few bits, a busy one more.
            video.flags |= AV_CODEC_FLAG_QSCALE;
            video.global_quality = FF_QP2LAMBDA * 3;
        }
        if (globalHeader)
            video.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        const int code = avcodec_open2(made, encoder, nullptr);
        if (code < 0) {
            avcodec_free_context(&made);
            return base::fail(std::string("the ") + encoder->name + " encoder did not open: " + averror(code));
        }
        return made;
    }

    VideoLayout layout;
    bool globalHeader = false;
    const AVCodec* encoder = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    long nextFrame = 0; // on the show's frame clock

    std::unique_ptr<AudioSpans> audio;
    AVStream* audioStream = nullptr;
};

VideoEncoder::VideoEncoder(std::unique_ptr<State> state) : m_state(std::move(state)) {}

VideoEncoder::~VideoEncoder() = default;

base::Result<std::unique_ptr<VideoEncoder>> VideoEncoder::open(const std::string& path,
                                                                const std::string& containerName,
                                                                const VideoLayout& layout)
{
    if (layout.width % 2 != 0 || layout.height % 2 != 0)
        return base::fail("a video's width and height must be even");
    if (layout.frames.count() <= 0 || layout.frames.end > layout.showFrames)
        return base::fail("no frames of the show to write");
    // FFmpeg's own chatter would bury the progress line; its errors stay.
    av_log_set_level(AV_LOG_ERROR);
    auto state = std::make_unique<State>();
    State& s = *state;
    s.layout = layout;
    s.nextFrame = layout.frames.first;
    const AVOutputFormat* container = av_guess_format(nullptr, containerName.c_str(), nullptr);
    if (!container)
        container = av_guess_format("mp4", nullptr, nullptr);
    int code = avformat_alloc_output_context2(&s.format, container, nullptr, path.c_str());
    if (code < 0)
        return base::fail("no video container: " + averror(code));
    s.globalHeader = (s.format->oformat->flags & AVFMT_GLOBALHEADER) != 0;

    s.encoder = findVideoEncoder();
    if (!s.encoder)
        return base::fail("this FFmpeg has neither an H.264 nor an MPEG-4 encoder");
    s.stream = avformat_new_stream(s.format, nullptr);
    s.frame = av_frame_alloc();
    s.packet = av_packet_alloc();
    if (!s.stream || !s.frame || !s.packet)
        return base::fail("out of memory for the video encoder");
    auto codec = s.openCodec();
    if (!codec)
        return codec.error();
    s.codec = *codec;
    if ((code = avcodec_parameters_from_context(s.stream->codecpar, s.codec)) < 0)
        return base::fail("video stream: " + averror(code));
    s.stream->time_base = s.codec->time_base;
    s.stream->avg_frame_rate = s.codec->framerate;

    s.frame->format = s.codec->pix_fmt;
    s.frame->width = layout.width;
    s.frame->height = layout.height;
    if ((code = av_frame_get_buffer(s.frame, 0)) < 0)
        return base::fail("video frame: " + averror(code));
    s.scaler = sws_getContext(layout.width, layout.height, AV_PIX_FMT_RGBA, layout.width, layout.height,
                              AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!s.scaler)
        return base::fail("no colour conversion to YUV");

    std::unique_ptr<VideoEncoder> made(new VideoEncoder(std::move(state)));
    State& m = *made->m_state;
    if (layout.audio) {
        m.audioStream = avformat_new_stream(m.format, nullptr);
        if (!m.audioStream)
            return base::fail("out of memory for the audio encoder");
        VideoEncoder* owner = made.get();
        auto audio = AudioSpans::open(*layout.audio, m.globalHeader, layout.frames, layout.showFrames,
                                      layout.framesPerSecond,
                                      [owner](AVPacket& packet) { return owner->writePacket(packet, true); });
        if (!audio)
            return audio.error();
        m.audio = std::move(*audio);
        const base::Status copied = m.audio->copyParameters(*m.audioStream->codecpar);
        if (!copied)
            return base::fail(copied.message());
        m.audioStream->time_base = AVRational{1, layout.audio->rate};
    }
    if (layout.frames.count() != layout.showFrames)
        (void)av_dict_set(&m.format->metadata, "comment", pieceNote(layout.frames, layout.showFrames).c_str(), 0);

    if ((code = avio_open(&m.format->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0)
        return base::fail(path + ": " + averror(code));
    if ((code = avformat_write_header(m.format, nullptr)) < 0)
        return base::fail(path + ": " + averror(code));
    return made;
}

base::Status VideoEncoder::restartVideo()
{
    State& s = *m_state;
    const base::Status drained = encodeVideo(true);
    if (!drained)
        return drained;
    avcodec_free_context(&s.codec);
    auto codec = s.openCodec();
    if (!codec)
        return codec.error();
    s.codec = *codec;
    // The container holds one copy of the encoder's setup for all spans.
    if (!sameHeaders(*s.codec, *s.stream->codecpar))
        return base::fail(std::string("the ") + s.encoder->name + " encoder changed its stream headers");
    return {};
}

base::Status VideoEncoder::addFrame(const std::vector<std::uint32_t>& pixels)
{
    State& s = *m_state;
    const int width = s.layout.width;
    const int height = s.layout.height;
    if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return base::fail("a frame of the wrong size");
    if (s.nextFrame >= s.layout.frames.end)
        return base::fail("more frames than the video holds");
    if (s.nextFrame != s.layout.frames.first && s.nextFrame % keyframeSpan(s.layout.framesPerSecond) == 0) {
        const base::Status restarted = restartVideo();
        if (!restarted)
            return restarted;
    }
    int code = av_frame_make_writable(s.frame);
    if (code < 0)
        return base::fail("video frame: " + averror(code));
    const auto* source = reinterpret_cast<const std::uint8_t*>(pixels.data());
    const int sourceStride = width * 4;
    sws_scale(s.scaler, &source, &sourceStride, 0, height, s.frame->data, s.frame->linesize);
    s.frame->pts = s.nextFrame++;
    return encodeVideo(false);
}

SampleRange VideoEncoder::audioInput() const
{
    return m_state->audio ? m_state->audio->input() : SampleRange{};
}

base::Status VideoEncoder::addAudio(std::span<const std::int16_t> samples)
{
    if (!m_state->audio)
        return base::fail("the video was opened without music");
    return m_state->audio->add(samples);
}

base::Status VideoEncoder::encodeVideo(bool flushing)
{
    State& s = *m_state;
    int code = avcodec_send_frame(s.codec, flushing ? nullptr : s.frame);
    if (code < 0)
        return base::fail("video encoding: " + averror(code));
    while ((code = avcodec_receive_packet(s.codec, s.packet)) >= 0) {
        const base::Status written = writePacket(*s.packet, false);
        if (!written)
            return written;
    }
    if (code != AVERROR(EAGAIN) && code != AVERROR_EOF)
        return base::fail("video encoding: " + averror(code));
    return {};
}

base::Status VideoEncoder::writePacket(AVPacket& packet, bool audio)
{
    State& s = *m_state;
    AVStream* stream = audio ? s.audioStream : s.stream;
    const AVRational from = audio ? AVRational{1, s.layout.audio->rate} : s.codec->time_base;
    av_packet_rescale_ts(&packet, from, stream->time_base);
    packet.stream_index = stream->index;
    const int code = av_interleaved_write_frame(s.format, &packet);
    if (code < 0)
        return base::fail("writing video: " + averror(code));
    return {};
}

base::Status VideoEncoder::finish()
{
    State& s = *m_state;
    if (s.nextFrame != s.layout.frames.end)
        return base::fail("the video ended before its last frame");
    base::Status drained = encodeVideo(true);
    if (drained && s.audio)
        drained = s.audio->finish();
    if (!drained)
        return drained;
    const int code = av_write_trailer(s.format);
    if (code < 0)
        return base::fail("writing video: " + averror(code));
    avio_closep(&s.format->pb);
    return {};
}

const char* VideoEncoder::codecName() const
{
    return m_state->encoder->name;
}

} // namespace tessarine::recording
