// The music encoded span by span: a tone comes back whole across the cuts,
// and pieces keep exactly the packets of the whole run.

#include "recording/audio_spans.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace tessarine::recording {
namespace {

// At 44100 Hz a second is not a whole number of 1024-sample AAC frames, so the cuts fall on the
// frame boundary below it: 43 * 1024 = 44032 for 1 s, 86 * 1024 = 88064 for 2 s.
constexpr AudioFormat stereo{44100, 2};
constexpr long framesPerSecond = 10;
constexpr long showFrames = 30; // three spans, cut at 1 s and 2 s

// A 440 Hz tone at half scale, the same in both channels.
std::vector<std::int16_t> tone(std::int64_t first, std::int64_t end)
{
    // Samples are interleaved, so a range of n positions gives 2n values. The phase comes from the
    // absolute position, so runs made by separate calls join without a step.
    std::vector<std::int16_t> samples;
    for (std::int64_t i = first; i < end; ++i) {
        const double t = static_cast<double>(i) / stereo.rate;
        const auto value = static_cast<std::int16_t>(std::lround(16384.0 * std::sin(2.0 * std::numbers::pi * 440.0 * t)));
        samples.insert(samples.end(), {value, value});
    }
    return samples;
}

struct Packet {
    std::int64_t pts = 0;
    std::vector<std::uint8_t> bytes;
    // Compares timestamp and bytes, so a piece whose packets were right but numbered from its own
    // start would not match the whole run.
    bool operator==(const Packet&) const = default;
};

struct Encoded {
    std::vector<Packet> packets;
    std::vector<std::uint8_t> headers;
};

// The packets of `piece`, fed the tone in uneven runs as frames deliver it.
Encoded encode(FrameRange piece)
{
    Encoded encoded;
    auto spans = AudioSpans::open(stereo, true, piece, showFrames, framesPerSecond, [&](AVPacket& packet) {
        // The bytes are copied because the list is read long after the callback has returned.
        encoded.packets.push_back({packet.pts, std::vector<std::uint8_t>(packet.data, packet.data + packet.size)});
        return base::Status{};
    });
    EXPECT_TRUE(spans) << spans.error().message;
    // EXPECT_TRUE only records the failure, so this return keeps the code below from dereferencing
    // a failed result.
    if (!spans)
        return encoded;
    const SampleRange input = (*spans)->input();
    // The spans name the input range they want, in positions of the whole show. A run of 1777 is
    // no multiple of 1024, so runs end inside AAC frames: the first fills one frame and leaves 753
    // samples for the next. The last run is cut at input.end.
    for (std::int64_t at = input.first; at < input.end; at += 1777) {
        const auto samples = tone(at, std::min(at + 1777, input.end));
        const base::Status added = (*spans)->add(samples);
        EXPECT_TRUE(added) << added.message();
    }
    const base::Status finished = (*spans)->finish();
    EXPECT_TRUE(finished) << finished.message();
    AVCodecParameters* parameters = avcodec_parameters_alloc();
    EXPECT_TRUE((*spans)->copyParameters(*parameters));
    encoded.headers.assign(parameters->extradata, parameters->extradata + parameters->extradata_size);
    avcodec_parameters_free(&parameters);
    return encoded;
}

// The first channel as a decoder gives it, the encoder's lead-in dropped.
std::vector<float> decode(const Encoded& encoded)
{
    std::vector<float> samples;
    const AVCodec* decoder = avcodec_find_decoder(AV_CODEC_ID_AAC);
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    // libavcodec wants extradata from its own allocator with zeroed padding behind it, and
    // avcodec_free_context frees it with the context.
    codec->extradata = static_cast<std::uint8_t*>(av_mallocz(encoded.headers.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    std::copy(encoded.headers.begin(), encoded.headers.end(), codec->extradata);
    codec->extradata_size = static_cast<int>(encoded.headers.size());
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    if (avcodec_open2(codec, decoder, nullptr) >= 0) {
        for (const Packet& p : encoded.packets) {
            (void)av_new_packet(packet, static_cast<int>(p.bytes.size()));
            std::copy(p.bytes.begin(), p.bytes.end(), packet->data);
            if (avcodec_send_packet(codec, packet) >= 0) {
                // A packet sent may yield no frame yet or several, so frames are drawn until the
                // decoder has none to give.
                while (avcodec_receive_frame(codec, frame) >= 0) {
                    // FFmpeg's AAC decoder gives planar floats, so plane 0 is the first channel
                    // alone, not interleaved as in tone().
                    const auto* first = reinterpret_cast<const float*>(frame->extended_data[0]);
                    samples.insert(samples.end(), first, first + frame->nb_samples);
                }
            }
            av_packet_unref(packet);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    // The encoder puts 1024 samples of priming before the sound; without them, index 0 is the
    // tone's position 0. The minimum keeps the erase in range when nothing was decoded.
    const std::size_t leadIn = std::min<std::size_t>(1024, samples.size());
    samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(leadIn));
    return samples;
}

TEST(AudioSpans, AToneComesBackWholeAcrossTheCuts)
{
    if (!avcodec_find_encoder(AV_CODEC_ID_AAC))
        GTEST_SKIP() << "no AAC encoder";
    const std::vector<float> decoded = decode(encode({0, showFrames}));
    const std::vector<std::int16_t> source = tone(0, 3 * stereo.rate);
    // Must stop the test here, since the loop below indexes decoded up to this length.
    ASSERT_GE(decoded.size(), static_cast<std::size_t>(3 * stereo.rate));
    // A frame lost or doubled at a cut, or an encoder's silent lead-in left
    // in, is an error of the tone's whole height there.
    float worst = 0.0f;
    std::size_t worstAt = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(3 * stereo.rate); ++i) {
        // source[2 * i] is the first channel of position i. Dividing by 32768 brings it to the
        // decoder's scale, where the tone peaks at 0.5, so the limit of 0.05 is a tenth of the
        // peak.
        const float error = std::abs(decoded[i] - static_cast<float>(source[2 * i]) / 32768.0f);
        if (error > worst) {
            worst = error;
            worstAt = i;
        }
    }
    EXPECT_LT(worst, 0.05f) << "at sample " << worstAt << " (cuts at 44032 and 88064)";
}

struct Split {
    const char* name;
    std::vector<long> cuts; // frames where a piece begins, after 0
};

class AudioSpansSplit : public ::testing::TestWithParam<Split> {};

TEST_P(AudioSpansSplit, PiecesKeepThePacketsOfTheWholeRun)
{
    if (!avcodec_find_encoder(AV_CODEC_ID_AAC))
        GTEST_SKIP() << "no AAC encoder";
    const Encoded whole = encode({0, showFrames});
    std::vector<long> starts{0};
    starts.insert(starts.end(), GetParam().cuts.begin(), GetParam().cuts.end());
    // The end of the show closes the last piece: cuts {10, 20} give starts 0, 10, 20, 30 and so
    // the pieces 0-10, 10-20 and 20-30.
    starts.push_back(showFrames);
    std::vector<Packet> joined;
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
        const Encoded piece = encode({starts[i], starts[i + 1]});
        // Joined pieces can have only one set of decoder headers, so each piece must produce the
        // same ones.
        EXPECT_EQ(piece.headers, whole.headers);
        joined.insert(joined.end(), piece.packets.begin(), piece.packets.end());
    }
    ASSERT_EQ(joined.size(), whole.packets.size());
    for (std::size_t i = 0; i < joined.size(); ++i)
        EXPECT_EQ(joined[i], whole.packets[i]) << "packet " << i;
}

// With 10 frames a second, frames 10 and 20 are the span boundaries at 1 s and 2 s.
INSTANTIATE_TEST_SUITE_P(Splits, AudioSpansSplit, ::testing::Values(
    Split{"AfterTheFirstSpan", {10}},
    Split{"BeforeTheLastSpan", {20}},
    Split{"AtEverySpan", {10, 20}}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace tessarine::recording
