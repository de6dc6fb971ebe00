/*
 * Draws numbered or coloured frames, encodes them with FFmpeg and writes them to an AVI file.
 * Frames go from drawFrame to the encoder, and writePackets moves whatever packets are ready into
 * the file; the encoder is drained before the trailer is written. The reading side, clipFrameShown
 * and clipSecondColours, relies on the same bar count and colour order as the drawing side, so the
 * two must change together.
 */
#include "video_test_clip.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <memory>

namespace tessarine::engine {
namespace {

// One bar for each bit, so a clip can number its frames from 0 to 255; frame 256 would show the
// same bars as frame 0.
constexpr int bars = 8;

struct OutputCloser {
    void operator()(AVFormatContext* context) const
    {
        // The file is open only once avio_open has succeeded, while this also runs on the earlier
        // error returns. Freeing the format context does not close the file, so that comes first.
        if (context->pb)
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};
struct CodecCloser {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

base::Status failed(const char* step, int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return base::fail(std::string("test clip: ") + step + ": " + text);
}

// 5-5-5, red in bits 10..14.
constexpr std::uint16_t white = 0x7FFF;
constexpr std::uint16_t bandColors[3] = {0x7C00, 0x03E0, 0x001F};

// Red, green, blue, yellow, cyan, magenta: as 5-5-5 and as 0xRRGGBB.
constexpr std::uint16_t pureColors[6] = {0x7C00, 0x03E0, 0x001F, 0x7FE0, 0x03FF, 0x7C1F};
// Must keep the order of pureColors: colourIndex picks from both tables, one for drawing and one
// for what a test expects.
constexpr std::uint32_t pureRgb[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF};

int colourIndex(int second, int half)
{
    // Second 0 takes entries 0 and 1, second 1 takes 2 and 3, second 2 takes 4 and 5, and second 3
    // starts again at 0.
    return (2 * second + half) % 6;
}

void drawSecondColours(AVFrame& frame, const TestClip& clip, int number)
{
    // Whole-number division: at 15 frames a second, frames 0 to 14 belong to second 0 and frame 15
    // opens second 1.
    const int second = number / clip.framesPerSecond;
    for (int y = 0; y < clip.height; ++y) {
        auto* row = reinterpret_cast<std::uint16_t*>(frame.data[0] + std::ptrdiff_t{y} * frame.linesize[0]);
        for (int x = 0; x < clip.width; ++x)
            row[x] = pureColors[colourIndex(second, x < clip.width / 2 ? 0 : 1)];
    }
}

void drawFrame(AVFrame& frame, const TestClip& clip, int number)
{
    if (clip.pattern == ClipPattern::secondColours) {
        drawSecondColours(frame, clip, number);
        return;
    }
    for (int y = 0; y < clip.height; ++y) {
        // Rows are found through linesize, which is in bytes and may be larger than the visible
        // pixels need.
        auto* row = reinterpret_cast<std::uint16_t*>(frame.data[0] + std::ptrdiff_t{y} * frame.linesize[0]);
        for (int x = 0; x < clip.width; ++x) {
            if (y < clip.height / 2) {
                // The leftmost bar holds the highest bit. In a clip 96 wide a bar is 12 pixels, so
                // x = 13 lies in bar 1 and shows bit 6.
                const int bit = bars - 1 - x * bars / clip.width;
                row[x] = (number >> bit) & 1 ? white : 0;
            } else {
                // Three equal bands: at width 96, x = 31 gives 0 (red), 32 gives 1 (green) and 64
                // gives 2 (blue).
                row[x] = bandColors[x * 3 / clip.width];
            }
        }
    }
}

// Everything the encoder has ready into the file.
int writePackets(AVCodecContext& codec, AVFormatContext& output, AVStream& stream, AVPacket& packet)
{
    for (;;) {
        const int received = avcodec_receive_packet(&codec, &packet);
        // EAGAIN means the encoder wants another frame, and EOF that it has been drained; both end
        // this round without an error.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return 0;
        if (received < 0)
            return received;
        // Packets are timed in the encoder's units of one frame, and the muxer may have chosen
        // another time base for the stream when it wrote the header.
        av_packet_rescale_ts(&packet, codec.time_base, stream.time_base);
        packet.stream_index = stream.index;
        // The call takes over the packet's data and leaves the packet blank, so the same one
        // serves the next round.
        if (const int written = av_interleaved_write_frame(&output, &packet); written < 0)
            return written;
    }
}

} // namespace

SecondColours clipSecondColours(int second)
{
    return {pureRgb[colourIndex(second, 0)], pureRgb[colourIndex(second, 1)]};
}

base::Status writeTestClip(const std::string& path, const TestClip& clip)
{
    AVFormatContext* rawOutput = nullptr;
    if (const int made = avformat_alloc_output_context2(&rawOutput, nullptr, "avi", path.c_str()); made < 0)
        return failed("output", made);
    std::unique_ptr<AVFormatContext, OutputCloser> output(rawOutput);

    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MSVIDEO1);
    if (!encoder)
        return base::fail("test clip: this libavcodec has no MS Video-1 encoder");
    AVStream* stream = avformat_new_stream(output.get(), nullptr);
    std::unique_ptr<AVCodecContext, CodecCloser> codec(avcodec_alloc_context3(encoder));
    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    if (!stream || !codec || !frame || !packet)
        return base::fail("test clip: out of memory");

    codec->width = clip.width;
    codec->height = clip.height;
    codec->pix_fmt = AV_PIX_FMT_RGB555;
    codec->time_base = AVRational{1, clip.framesPerSecond};
    codec->framerate = AVRational{clip.framesPerSecond, 1};
    codec->keyint_min = clip.keyFrameInterval;
    // The size, pixel format and time base have to be set before the encoder is opened.
    if (const int opened = avcodec_open2(codec.get(), encoder, nullptr); opened < 0)
        return failed("encoder", opened);
    stream->time_base = codec->time_base;
    // The muxer learns the codec and picture size from these parameters, so they are copied after
    // the encoder is open and before the header is written.
    if (const int copied = avcodec_parameters_from_context(stream->codecpar, codec.get()); copied < 0)
        return failed("parameters", copied);
    if (const int opened = avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE); opened < 0)
        return failed("file", opened);
    if (const int written = avformat_write_header(output.get(), nullptr); written < 0)
        return failed("header", written);

    frame->format = AV_PIX_FMT_RGB555;
    frame->width = clip.width;
    frame->height = clip.height;
    if (const int got = av_frame_get_buffer(frame.get(), 0); got < 0)
        return failed("frame", got);
    for (int number = 0; number < clip.frames; ++number) {
        // The encoder may still hold a reference to the last frame's buffer; this gives the frame
        // a buffer of its own before it is drawn over.
        if (const int writable = av_frame_make_writable(frame.get()); writable < 0)
            return failed("frame", writable);
        drawFrame(*frame, clip, number);
        // One tick of the time base is one frame, so the frame number serves as its time.
        frame->pts = number;
        if (const int sent = avcodec_send_frame(codec.get(), frame.get()); sent < 0)
            return failed("encode", sent);
        if (const int written = writePackets(*codec, *output, *stream, *packet); written < 0)
            return failed("write", written);
    }
    // A null frame tells the encoder that no more will come, and the writePackets call after it
    // collects whatever was held back.
    if (const int sent = avcodec_send_frame(codec.get(), nullptr); sent < 0)
        return failed("encode", sent);
    if (const int written = writePackets(*codec, *output, *stream, *packet); written < 0)
        return failed("write", written);
    if (const int written = av_write_trailer(output.get()); written < 0)
        return failed("trailer", written);
    return {};
}

void quietVideoLog() { av_log_set_level(AV_LOG_FATAL); }

int clipFrameShown(const Texture& texture)
{
    int number = 0;
    // A quarter of the way down is the middle of the top half, where the bars are.
    const std::uint32_t y = texture.height() / 4;
    for (int bar = 0; bar < bars; ++bar) {
        // Samples the middle of each bar: at width 96, bar 0 is read at x = 6 and bar 7 at x = 90.
        const auto x = static_cast<std::uint32_t>((2 * bar + 1) * static_cast<int>(texture.width()) / (2 * bars));
        // Bars are read from the left, so each step shifts the earlier, higher bits up. Bars are
        // black or white, which makes one channel enough to tell them apart.
        number = number << 1 | ((texture.pixel(x, y) & 0xFFu) != 0 ? 1 : 0);
    }
    return number;
}

} // namespace tessarine::engine
