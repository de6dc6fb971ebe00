// The AVI reader over the corpus's real files and a clip made here: what
// each stream states, that a frame read out of order is the frame read in
// order, that it seeks only where seeking pays, and that damaged files are
// refused or played without reading or writing out of bounds.

#include "engine/video/avi_decoder.h"

#include "support/scratch_folder.h"
#include "video_test_clip.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tessarine::engine {
namespace {

using support::ScratchFolder;
using support::writeFile;

std::string corpusPath(const char* file) { return std::string(TESSARINE_CORPUS) + "/" + file; }

// FNV-1a over a frame's pixels, row by row without the row padding.
std::uint64_t checksum(const VideoFrame& frame)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t y = 0; y < frame.height; ++y) {
        for (std::size_t x = 0; x < frame.width; ++x) {
            const unsigned pixel = frame.pixels[y * frame.stride + x];
            for (const unsigned byte : {pixel & 0xFFu, pixel >> 8u}) {
                hash ^= byte;
                hash *= 1099511628211ull;
            }
        }
    }
    return hash;
}

std::vector<std::uint64_t> checksumsInOrder(AviDecoder& decoder)
{
    std::vector<std::uint64_t> sums;
    for (std::int64_t position = 0; position < decoder.info().length; ++position) {
        const auto frame = decoder.frame(position);
        EXPECT_TRUE(frame) << position;
        sums.push_back(frame ? checksum(*frame) : 0);
    }
    return sums;
}

struct StreamCase {
    const char* name;
    const char* file;
    std::uint32_t width;
    std::uint32_t height;
    StreamInfo info;
};

void PrintTo(const StreamCase& c, std::ostream* out) { *out << c.name; }

const StreamCase streamCases[] = {
    {"RawBgr", "avi/vidsrc_test_rawbgr24.avi", 64, 64, {30000, 1001, 0, 48}},
    // Motion JPEG with a sound stream beside it.
    {"MotionJpegWithSound", "avi/riffparse_test_mjpeg_pcm.avi", 32, 24, {20, 1, 0, 20}},
};

class AviDecoderCorpus : public testing::TestWithParam<StreamCase> {};

TEST_P(AviDecoderCorpus, StatesItsStream)
{
    const StreamCase& c = GetParam();
    const auto decoder = AviDecoder::open(corpusPath(c.file));
    ASSERT_TRUE(decoder.ok()) << decoder.error().message;
    EXPECT_EQ((*decoder)->width(), c.width);
    EXPECT_EQ((*decoder)->height(), c.height);
    const StreamInfo& info = (*decoder)->info();
    EXPECT_EQ(info.rate, c.info.rate);
    EXPECT_EQ(info.scale, c.info.scale);
    EXPECT_EQ(info.start, c.info.start);
    EXPECT_EQ(info.length, c.info.length);
}

TEST_P(AviDecoderCorpus, GivesEveryFrameOutOfOrderAsInOrder)
{
    const StreamCase& c = GetParam();
    auto inOrder = AviDecoder::open(corpusPath(c.file));
    auto outOfOrder = AviDecoder::open(corpusPath(c.file));
    ASSERT_TRUE(inOrder.ok() && outOfOrder.ok());
    const std::vector<std::uint64_t> sums = checksumsInOrder(**inOrder);
    // Every frame differs from the one before, so a wrong frame shows.
    for (std::size_t i = 1; i < sums.size(); ++i)
        EXPECT_NE(sums[i], sums[i - 1]) << i;

    const auto length = static_cast<std::int64_t>(sums.size());
    for (const std::int64_t position : {length - 1, std::int64_t{3}, std::int64_t{0}, length / 2, length / 2 + 1,
                                        length - 2, std::int64_t{1}}) {
        const auto frame = (*outOfOrder)->frame(position);
        ASSERT_TRUE(frame) << position;
        EXPECT_EQ(frame->position, position);
        EXPECT_EQ(checksum(*frame), sums[static_cast<std::size_t>(position)]) << position;
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, AviDecoderCorpus, testing::ValuesIn(streamCases),
                         [](const auto& row) { return std::string(row.param.name); });

class AviDecoderClip : public testing::Test {
protected:
    void SetUp() override
    {
        const auto written = writeTestClip(m_path, TestClip{});
        ASSERT_TRUE(written.ok()) << written.message();
    }

    ScratchFolder m_folder;
    std::string m_path = m_folder.file("clip.avi");
};

// Key frames of the clip stand at 0, 11, 22, 33 and 44.
TEST_F(AviDecoderClip, DecodesOnAndSeeksOnlyBackOrPastAKeyFrame)
{
    auto opened = AviDecoder::open(m_path);
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    AviDecoder& decoder = **opened;

    struct Step {
        std::int64_t position;
        std::uint64_t seeks; // so far
    };
    const Step steps[] = {
        {0, 0}, {1, 0}, {1, 0}, {4, 0}, {10, 0},
        {12, 0},           // past key frame 11, which is decoded already
        {30, 1},           // key frame 22 lies between
        {31, 1}, {28, 2},  // behind
        {44, 3},           // key frame 44
        {100, 3},          // past the end: the last frame stays
    };
    for (const Step& step : steps) {
        const auto frame = decoder.frame(step.position);
        ASSERT_TRUE(frame) << step.position;
        EXPECT_EQ(frame->position, std::min<std::int64_t>(step.position, 44));
        EXPECT_EQ(decoder.seekCount(), step.seeks) << step.position;
    }
}

TEST_F(AviDecoderClip, HasNoFrameBeforeTheFirst)
{
    auto decoder = AviDecoder::open(m_path);
    ASSERT_TRUE(decoder.ok());
    EXPECT_FALSE((*decoder)->frame(-1));
    EXPECT_TRUE((*decoder)->frame(0));
    EXPECT_FALSE((*decoder)->frame(-5));
}

std::vector<char> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::vector<char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Whatever opens is played through, back and forth; nothing may crash or
// touch memory it does not own (the sanitizer build checks).
void playThrough(const std::string& path)
{
    auto decoder = AviDecoder::open(path);
    if (!decoder)
        return;
    const std::int64_t length = std::min<std::int64_t>((*decoder)->info().length, 200);
    for (std::int64_t position = 0; position <= length; ++position) {
        if (const auto frame = (*decoder)->frame(position)) {
            ASSERT_EQ(frame->width, (*decoder)->width());
            ASSERT_GE(frame->pixels.size(), frame->stride * (frame->height - 1) + frame->width);
        }
    }
    (void)(*decoder)->frame(0);
    (void)(*decoder)->frame(length / 2);
}

TEST_F(AviDecoderClip, SurvivesTruncation)
{
    quietVideoLog();
    const std::vector<char> whole = readFile(m_path);
    const std::string cut = m_folder.file("cut.avi");
    for (std::size_t size = 0; size < whole.size(); size += whole.size() / 37 + 1) {
        writeFile(cut, std::vector<char>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)));
        playThrough(cut);
    }
}

TEST_F(AviDecoderClip, SurvivesDamage)
{
    quietVideoLog();
    const std::vector<char> whole = readFile(m_path);
    const std::string damaged = m_folder.file("damaged.avi");
    std::uint32_t seed = 12345;
    for (int round = 0; round < 24; ++round) {
        std::vector<char> bytes = whole;
        for (int i = 0; i < 16; ++i) {
            seed = seed * 1664525u + 1013904223u;
            bytes[seed % bytes.size()] = static_cast<char>(seed >> 24);
        }
        writeFile(damaged, bytes);
        playThrough(damaged);
    }
}

TEST(AviDecoder, RefusesWhatIsNoAviVideo)
{
    ScratchFolder folder;
    writeFile(folder.file("text.avi"), {'h', 'e', 'l', 'l', 'o'});
    const char riffOnly[] = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '};
    writeFile(folder.file("riff.avi"), std::vector<char>(std::begin(riffOnly), std::end(riffOnly)));
    for (const std::string& path : {folder.file("missing.avi"), folder.file("text.avi"), folder.file("riff.avi"),
                                    corpusPath("jpg/testorig.jpg")})
        EXPECT_FALSE(AviDecoder::open(path).ok()) << path;
}

} // namespace
} // namespace tessarine::engine
