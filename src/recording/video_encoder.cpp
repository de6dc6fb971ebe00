#include "recording/video_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>

namespace tessarine::recording {

namespace {

std::string averror(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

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

} // namespace

struct VideoEncoder::State {
    ~State()
    {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_frame_free(&audioFrame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avcodec_free_context(&audioCodec);
        if (format && format->pb)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }

    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    std::int64_t nextPts = 0;

    AVCodecContext* audioCodec = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* audioFrame = nullptr;
    std::vector<float> pendingAudio; // interleaved, not yet a whole frame
    std::int64_t nextAudioPts = 0;   // in samples
};

VideoEncoder::VideoEncoder(std::unique_ptr<State> state) : m_state(std::move(state)) {}

VideoEncoder::~VideoEncoder() = default;

base::Result<std::unique_ptr<VideoEncoder>> VideoEncoder::open(const std::string& path,
                                                                const std::string& containerName, int width,
                                                                int height, int framesPerSecond,
                                                                std::optional<AudioFormat> audio)
{
    if (width % 2 != 0 || height % 2 != 0)
        return base::fail("a video's width and height must be even");
    // FFmpeg's own chatter would bury the progress line; its errors stay.
    av_log_set_level(AV_LOG_ERROR);
    auto state = std::make_unique<State>();
    const AVOutputFormat* container = av_guess_format(nullptr, containerName.c_str(), nullptr);
    if (!container)
        container = av_guess_format("mp4", nullptr, nullptr);
    int code = avformat_alloc_output_context2(&state->format, container, nullptr, path.c_str());
    if (code < 0)
        return base::fail("no video container: " + averror(code));
    const bool globalHeader = (state->format->oformat->flags & AVFMT_GLOBALHEADER) != 0;

    const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
    if (!encoder)
        encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!encoder)
        return base::fail("this FFmpeg has neither an H.264 nor an MPEG-4 encoder");
    state->stream = avformat_new_stream(state->format, nullptr);
    state->codec = avcodec_alloc_context3(encoder);
    state->frame = av_frame_alloc();
    state->packet = av_packet_alloc();
    if (!state->stream || !state->codec || !state->frame || !state->packet)
        return base::fail("out of memory for the video encoder");

    AVCodecContext& codec = *state->codec;
    codec.width = width;
    codec.height = height;
    codec.pix_fmt = AV_PIX_FMT_YUV420P;
    codec.time_base = AVRational{1, framesPerSecond};
    codec.framerate = AVRational{framesPerSecond, 1};
    codec.gop_size = framesPerSecond * 2;
    if (encoder->id == AV_CODEC_ID_H264) {
        (void)av_opt_set(codec.priv_data, "preset", "veryfast", 0);
        (void)av_opt_set(codec.priv_data, "crf", "20", 0);
    } else {
        // Constant quality: a scene's flat colours need few bits, a busy one more.
        codec.flags |= AV_CODEC_FLAG_QSCALE;
        codec.global_quality = FF_QP2LAMBDA * 3;
    }
    if (globalHeader)
        codec.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((code = avcodec_open2(&codec, encoder, nullptr)) < 0)
        return base::fail(std::string("the ") + encoder->name + " encoder did not open: " + averror(code));
    if ((code = avcodec_parameters_from_context(state->stream->codecpar, &codec)) < 0)
        return base::fail("video stream: " + averror(code));
    state->stream->time_base = codec.time_base;
    state->stream->avg_frame_rate = codec.framerate;

    state->frame->format = codec.pix_fmt;
    state->frame->width = width;
    state->frame->height = height;
    if ((code = av_frame_get_buffer(state->frame, 0)) < 0)
        return base::fail("video frame: " + averror(code));
    state->scaler = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                                   nullptr, nullptr, nullptr);
    if (!state->scaler)
        return base::fail("no colour conversion to YUV");

    if (audio) {
        const AVCodec* audioEncoder = findAudioEncoder();
        if (!audioEncoder)
            return base::fail("this FFmpeg has neither an AAC nor an MP3 encoder");
        state->audioStream = avformat_new_stream(state->format, nullptr);
        state->audioCodec = avcodec_alloc_context3(audioEncoder);
        state->audioFrame = av_frame_alloc();
        if (!state->audioStream || !state->audioCodec || !state->audioFrame)
            return base::fail("out of memory for the audio encoder");
        AVCodecContext& sound = *state->audioCodec;
        sound.sample_fmt = AV_SAMPLE_FMT_FLTP;
        sound.sample_rate = audio->rate;
        av_channel_layout_default(&sound.ch_layout, audio->channels);
        sound.bit_rate = 64000 * audio->channels;
        sound.time_base = AVRational{1, audio->rate};
        if (globalHeader)
            sound.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if ((code = avcodec_open2(&sound, audioEncoder, nullptr)) < 0)
            return base::fail(std::string("the ") + audioEncoder->name + " encoder did not open: " + averror(code));
        if ((code = avcodec_parameters_from_context(state->audioStream->codecpar, &sound)) < 0)
            return base::fail("audio stream: " + averror(code));
        state->audioStream->time_base = sound.time_base;
        AVFrame& frame = *state->audioFrame;
        frame.format = sound.sample_fmt;
        frame.sample_rate = sound.sample_rate;
        frame.nb_samples = sound.frame_size > 0 ? sound.frame_size : 1024;
        if ((code = av_channel_layout_copy(&frame.ch_layout, &sound.ch_layout)) < 0 ||
            (code = av_frame_get_buffer(&frame, 0)) < 0)
            return base::fail("audio frame: " + averror(code));
    }

    if ((code = avio_open(&state->format->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0)
        return base::fail(path + ": " + averror(code));
    if ((code = avformat_write_header(state->format, nullptr)) < 0)
        return base::fail(path + ": " + averror(code));
    return std::unique_ptr<VideoEncoder>(new VideoEncoder(std::move(state)));
}

base::Status VideoEncoder::addFrame(const std::vector<std::uint32_t>& pixels)
{
    State& s = *m_state;
    const int width = s.codec->width;
    const int height = s.codec->height;
    if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return base::fail("a frame of the wrong size");
    int code = av_frame_make_writable(s.frame);
    if (code < 0)
        return base::fail("video frame: " + averror(code));
    const auto* source = reinterpret_cast<const std::uint8_t*>(pixels.data());
    const int sourceStride = width * 4;
    sws_scale(s.scaler, &source, &sourceStride, 0, height, s.frame->data, s.frame->linesize);
    s.frame->pts = s.nextPts++;
    return encodeVideo(false);
}

base::Status VideoEncoder::addAudio(std::span<const std::int16_t> samples)
{
    State& s = *m_state;
    if (!s.audioCodec)
        return base::fail("the video was opened without music");
    for (const std::int16_t sample : samples)
        s.pendingAudio.push_back(static_cast<float>(sample) / 32768.0f);
    const auto channels = static_cast<std::size_t>(s.audioCodec->ch_layout.nb_channels);
    const auto frameSamples = static_cast<std::size_t>(s.audioFrame->nb_samples);
    while (s.pendingAudio.size() >= frameSamples * channels) {
        const base::Status encoded = encodeAudio(false);
        if (!encoded)
            return encoded;
    }
    return {};
}

base::Status VideoEncoder::encodeVideo(bool flushing)
{
    State& s = *m_state;
    const int code = avcodec_send_frame(s.codec, flushing ? nullptr : s.frame);
    if (code < 0)
        return base::fail("video encoding: " + averror(code));
    return writePackets(false);
}

base::Status VideoEncoder::encodeAudio(bool flushing)
{
    State& s = *m_state;
    const auto channels = static_cast<std::size_t>(s.audioCodec->ch_layout.nb_channels);
    const auto frameSamples = static_cast<std::size_t>(s.audioFrame->nb_samples);
    int code = 0;
    if (!s.pendingAudio.empty()) {
        if ((code = av_frame_make_writable(s.audioFrame)) < 0)
            return base::fail("audio frame: " + averror(code));
        const std::size_t available = std::min(frameSamples, s.pendingAudio.size() / channels);
        for (std::size_t c = 0; c < channels; ++c) {
            auto* plane = reinterpret_cast<float*>(s.audioFrame->data[c]);
            for (std::size_t i = 0; i < frameSamples; ++i)
                plane[i] = i < available ? s.pendingAudio[i * channels + c] : 0.0f;
        }
        s.pendingAudio.erase(s.pendingAudio.begin(),
                             s.pendingAudio.begin() + static_cast<std::ptrdiff_t>(available * channels));
        s.audioFrame->pts = s.nextAudioPts;
        s.nextAudioPts += static_cast<std::int64_t>(frameSamples);
        if ((code = avcodec_send_frame(s.audioCodec, s.audioFrame)) < 0)
            return base::fail("audio encoding: " + averror(code));
        const base::Status written = writePackets(true);
        if (!written || !flushing)
            return written;
    }
    if ((code = avcodec_send_frame(s.audioCodec, nullptr)) < 0)
        return base::fail("audio encoding: " + averror(code));
    return writePackets(true);
}

base::Status VideoEncoder::writePackets(bool audio)
{
    State& s = *m_state;
    AVCodecContext* codec = audio ? s.audioCodec : s.codec;
    AVStream* stream = audio ? s.audioStream : s.stream;
    int code = 0;
    while ((code = avcodec_receive_packet(codec, s.packet)) >= 0) {
        av_packet_rescale_ts(s.packet, codec->time_base, stream->time_base);
        s.packet->stream_index = stream->index;
        code = av_interleaved_write_frame(s.format, s.packet);
        if (code < 0)
            return base::fail("writing video: " + averror(code));
    }
    if (code != AVERROR(EAGAIN) && code != AVERROR_EOF)
        return base::fail(std::string(audio ? "audio" : "video") + " encoding: " + averror(code));
    return {};
}

base::Status VideoEncoder::finish()
{
    base::Status drained = encodeVideo(true);
    if (drained && m_state->audioCodec)
        drained = encodeAudio(true);
    if (!drained)
        return drained;
    const int code = av_write_trailer(m_state->format);
    if (code < 0)
        return base::fail("writing video: " + averror(code));
    avio_closep(&m_state->format->pb);
    return {};
}

const char* VideoEncoder::codecName() const
{
    return m_state->codec->codec->name;
}

} // namespace tessarine::recording
