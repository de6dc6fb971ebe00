/*
 * Decodes a media file in two passes, pictures first and then sound, and gathers both in one
 * DecodedVideo. Each pass picks the best stream of its kind, feeds that stream's packets to a
 * decoder and hands the frames to a callback, which copies out what it needs because the frame is
 * reused. The passes share one open file and its read position, so the second starts with a seek
 * back to the beginning. A step that fails leaves its part of the result at the defaults.
 */
#include "support/decoded_video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace tessarine::support {

namespace {

// FNV-1a over the visible pixels, so that padding never counts.
std::uint64_t hashPlanes(const AVFrame& frame)
{
    std::uint64_t hash = 14695981039346656037ull;
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    // An unknown pixel format counts as one plane, which is never treated as chroma, so the null
    // `format` is not read below.
    const int planes = format ? av_pix_fmt_count_planes(static_cast<AVPixelFormat>(frame.format)) : 1;
    for (int plane = 0; plane < planes; ++plane) {
        const bool chroma = plane == 1 || plane == 2;
        // Subsampled sizes round up: a width of 5 with a chroma shift of 1 gives 3 samples, so the
        // last odd column still counts.
        const int width = chroma ? AV_CEIL_RSHIFT(frame.width, format->log2_chroma_w) : frame.width;
        const int height = chroma ? AV_CEIL_RSHIFT(frame.height, format->log2_chroma_h) : frame.height;
        for (int y = 0; y < height; ++y) {
            // Rows lie `linesize` bytes apart, which can be more than the visible width.
            const std::uint8_t* row = frame.data[plane] + static_cast<std::ptrdiff_t>(y) * frame.linesize[plane];
            for (int x = 0; x < width; ++x)
                hash = (hash ^ row[x]) * 1099511628211ull;
        }
    }
    return hash;
}

// Float samples, planar or not: what AAC and MP3 decoders give.
void takeAudio(const AVFrame& frame, DecodedVideo& video)
{
    video.audioRate = frame.sample_rate;
    // Duration is added before the format check, so it grows even for samples that are not float:
    // 1024 samples at 48000 Hz add about 0.0213 s.
    video.audioSeconds += static_cast<double>(frame.nb_samples) / frame.sample_rate;
    const int channels = frame.ch_layout.nb_channels;
    const bool planar = frame.format == AV_SAMPLE_FMT_FLTP;
    if (!planar && frame.format != AV_SAMPLE_FMT_FLT)
        return;
    // Planar sound has one buffer per channel, interleaved sound a single one holding them all. A
    // stereo frame of 1024 samples is read as two runs of 1024 or one of 2048.
    for (int c = 0; c < (planar ? channels : 1); ++c) {
        const auto* samples = reinterpret_cast<const float*>(frame.extended_data[c]);
        const int count = planar ? frame.nb_samples : frame.nb_samples * channels;
        for (int i = 0; i < count; ++i)
            video.audioPeak = std::max(video.audioPeak, std::abs(samples[i]));
    }
    // Keeps the first channel only; in interleaved stereo that is items 0, 2, 4 and so on.
    const auto* first = reinterpret_cast<const float*>(frame.extended_data[0]);
    for (int i = 0; i < frame.nb_samples; ++i)
        video.audio.push_back(first[planar ? i : i * channels]);
}

// Decodes the best stream of `type` from where the reading of `format`
// stands: `opened` sees the decoder once it is open, `take` every frame.
void decodeStream(AVFormatContext* format, AVMediaType type, const std::function<void(const AVCodecContext&)>& opened,
                  const std::function<void(const AVFrame&)>& take)
{
    const AVCodec* decoder = nullptr;
    const int index = av_find_best_stream(format, type, -1, -1, &decoder, 0);
    // Without a stream of this type neither callback runs.
    if (index < 0)
        return;
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    if (avcodec_parameters_to_context(codec, format->streams[index]->codecpar) >= 0
        && avcodec_open2(codec, decoder, nullptr) >= 0) {
        opened(*codec);
        // One packet may give no frame or several, so frames are taken until the decoder reports
        // that it needs more input or has ended.
        const auto drain = [&] {
            while (avcodec_receive_frame(codec, frame) >= 0)
                take(*frame);
        };
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == index && avcodec_send_packet(codec, packet) >= 0)
                drain();
            av_packet_unref(packet);
        }
        // A null packet marks the end of input and makes the decoder release the frames it still
        // holds, such as those delayed by reordering; without it the last pictures could be
        // missing.
        avcodec_send_packet(codec, nullptr);
        drain();
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
}

} // namespace

DecodedVideo decodeVideo(const std::string& path)
{
    DecodedVideo video;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return video;
    if (avformat_find_stream_info(format, nullptr) >= 0) {
        const auto opened = [&video](const AVCodecContext& codec) {
            video.width = codec.width;
            video.height = codec.height;
        };
        decodeStream(format, AVMEDIA_TYPE_VIDEO, opened, [&video](const AVFrame& frame) {
            // Copying row by row leaves the padding out, so the plane holds exactly width times
            // height bytes. Its hash is pushed along with it, so both lists share an index.
            std::vector<std::uint8_t> luma;
            for (int y = 0; y < frame.height; ++y) {
                const std::uint8_t* row = frame.data[0] + static_cast<std::ptrdiff_t>(y) * frame.linesize[0];
                luma.insert(luma.end(), row, row + frame.width);
            }
            video.frames.push_back(std::move(luma));
            video.frameHashes.push_back(hashPlanes(frame));
        });
    }
    // The music on a second reading, so each pass keeps to one decoder.
    if (av_seek_frame(format, -1, 0, AVSEEK_FLAG_BACKWARD) >= 0)
        decodeStream(format, AVMEDIA_TYPE_AUDIO, [](const AVCodecContext&) {},
                     [&video](const AVFrame& frame) { takeAudio(frame, video); });
    avformat_close_input(&format);
    return video;
}

double lumaDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    // Planes of different size, or empty ones, get the largest difference 8-bit levels can have,
    // so they never pass as similar.
    if (a.size() != b.size() || a.empty())
        return 255.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += std::abs(int(a[i]) - int(b[i]));
    // For {10, 20} and {13, 19} the sum is 3 + 1, and the result 2.0.
    return sum / static_cast<double>(a.size());
}

} // namespace tessarine::support
