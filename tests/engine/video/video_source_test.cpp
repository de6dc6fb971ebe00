// A video on a texture in step with the clock: the position rule, looping,
// what the texture shows, and the messages of opening.

#include "engine/video/video_source.h"

#include "engine/video/video_pixels.h"
#include "support/scratch_folder.h"
#include "video_test_clip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace tessarine::engine {
namespace {

using support::ScratchFolder;
using support::writeFile;

constexpr double firstUpdate = 100.0; // any clock reading; the loop starts at the first update

struct TimeCase {
    const char* name;
    StreamInfo info;
    double elapsed; // seconds since the loop began
    std::int64_t position;
    bool newLoop;
};

void PrintTo(const TimeCase& c, std::ostream* out) { *out << c.name; }

constexpr StreamInfo fifteen{15, 1, 0, 45};

// clang-format off
const TimeCase timeCases[] = {
    {"AtTheStart", fifteen, 0.0, 0, false},
    {"TwoSecondsIn", fifteen, 2.0, 30, false},
    {"WholePartOnly", fifteen, 0.13, 1, false},
    {"LastFrame", fifteen, 2.999, 44, false},
    {"PastTheLastFrame", fifteen, 3.0, 1, true},
    {"LongPastTheEnd", fifteen, 1.0e9, 1, true},
    {"ClockWentBack", fifteen, -0.01, 1, true},
    {"NewLoopStartsAfterTheStreamStart", StreamInfo{15, 1, 5, 45}, 3.0, 6, true},
    {"NtscRate", StreamInfo{30000, 1001, 0, 100}, 1.0, 29, false},
    {"ScaleTwo", StreamInfo{25, 2, 0, 100}, 2.0, 25, false},
    {"NoLength", StreamInfo{15, 1, 0, 0}, 0.0, 1, true},
    {"NoScale", StreamInfo{15, 0, 0, 10}, 5.0, 0, false},
};
// clang-format on

class FrameTimeRule : public testing::TestWithParam<TimeCase> {};

TEST_P(FrameTimeRule, GivesThePosition)
{
    const TimeCase& c = GetParam();
    const FrameTime time = frameTime(c.info, firstUpdate, firstUpdate + c.elapsed);
    EXPECT_EQ(time.position, c.position);
    EXPECT_EQ(time.newLoop, c.newLoop);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameTimeRule, testing::ValuesIn(timeCases),
                         [](const auto& row) { return std::string(row.param.name); });

class VideoSourceClip : public testing::Test {
protected:
    void SetUp() override
    {
        const auto written = writeTestClip(m_path, TestClip{});
        ASSERT_TRUE(written.ok()) << written.message();
    }

    std::unique_ptr<VideoSource> open(bool alpha)
    {
        auto source = VideoSource::open(m_path, alpha);
        EXPECT_TRUE(source.ok()) << source.error().message;
        return source ? std::move(*source) : nullptr;
    }

    ScratchFolder m_folder;
    std::string m_path = m_folder.file("clip15.avi");
};

TEST_F(VideoSourceClip, StatesFifteenFramesASecond)
{
    const auto source = open(false);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->info().rate, 15u);
    EXPECT_EQ(source->info().scale, 1u);
    EXPECT_EQ(source->info().start, 0);
    EXPECT_EQ(source->info().length, 45);
    EXPECT_EQ(source->texture()->width(), 96u);
    EXPECT_EQ(source->texture()->height(), 64u);
    EXPECT_EQ(source->position(), -1);
}

TEST_F(VideoSourceClip, ShowsFrameThirtyTwoSecondsAfterTheFirstUpdate)
{
    const auto source = open(true);
    ASSERT_TRUE(source);
    source->update(firstUpdate);
    EXPECT_EQ(clipFrameShown(*source->texture()), 0);
    source->update(firstUpdate + 2.0);
    EXPECT_EQ(source->position(), 30);
    EXPECT_EQ(clipFrameShown(*source->texture()), 30);
}

TEST_F(VideoSourceClip, StartsOverAfterTheLastFrameWithStartPlusOne)
{
    const auto source = open(false);
    ASSERT_TRUE(source);
    source->update(firstUpdate);
    source->update(firstUpdate + 2.99);
    EXPECT_EQ(clipFrameShown(*source->texture()), 44);

    const double loopEnd = firstUpdate + 3.0;
    source->update(loopEnd);
    EXPECT_EQ(source->loopStart(), loopEnd);
    EXPECT_EQ(source->position(), 1);
    EXPECT_EQ(clipFrameShown(*source->texture()), 1);
    // The new loop counts from its own beginning.
    source->update(loopEnd + 0.5);
    EXPECT_EQ(clipFrameShown(*source->texture()), 7);
}

TEST_F(VideoSourceClip, FollowsTheClockNotTheUpdates)
{
    const auto source = open(false);
    ASSERT_TRUE(source);
    source->update(firstUpdate);
    const std::uint64_t version = source->texture()->version();
    // Sixty updates within the first fifteenth of a second: still frame 0,
    // and nothing for the renderer to upload again.
    for (int i = 0; i < 60; ++i)
        source->update(firstUpdate + i * 0.001);
    EXPECT_EQ(clipFrameShown(*source->texture()), 0);
    EXPECT_EQ(source->texture()->version(), version);
    source->update(firstUpdate + 1.0);
    EXPECT_EQ(clipFrameShown(*source->texture()), 15);
    EXPECT_GT(source->texture()->version(), version);
}

// The bands below the bars are pure red, green and blue (31 of 31).
TEST_F(VideoSourceClip, AppliesTheRuleOfItsKind)
{
    struct Kind {
        bool alpha;
        std::uint32_t red, green, blue;
    };
    for (const Kind kind : {Kind{true, 0x78000078u, 0x7C007C00u, 0x7C7C0000u},
                            Kind{false, 0xFF0000FFu, 0xFF00FB00u, 0xFFFF0000u}}) {
        const auto source = open(kind.alpha);
        ASSERT_TRUE(source);
        source->update(firstUpdate);
        const Texture& texture = *source->texture();
        EXPECT_EQ(texture.hasAlpha(), kind.alpha);
        EXPECT_EQ(texture.pixel(16, 48), kind.red) << std::hex << texture.pixel(16, 48);
        EXPECT_EQ(texture.pixel(48, 48), kind.green) << std::hex << texture.pixel(48, 48);
        EXPECT_EQ(texture.pixel(80, 48), kind.blue) << std::hex << texture.pixel(80, 48);
    }
}

// The corpus's raw BGR video (48 frames at 30000/1001 a second): the frame
// its own rate puts at each moment, as a decoder reading straight through
// gives it; two seconds in is past its end, so a new loop shows start + 1.
TEST(VideoSourceCorpus, ShowsTheFrameItsRatePutsThere)
{
    const std::string path = std::string(TESSARINE_CORPUS) + "/avi/vidsrc_test_rawbgr24.avi";
    auto source = VideoSource::open(path, false);
    ASSERT_TRUE(source.ok()) << source.error().message;
    auto reference = AviDecoder::open(path);
    ASSERT_TRUE(reference.ok());
    std::vector<Texture> frames;
    for (std::int64_t position = 0; position < (*reference)->info().length; ++position) {
        const auto frame = (*reference)->frame(position);
        ASSERT_TRUE(frame);
        frames.emplace_back((*reference)->width(), (*reference)->height(), std::vector<std::uint32_t>{}, false);
        writeVideoFrame(*frame, frames.back(), false);
    }

    (*source)->update(firstUpdate);
    struct Moment {
        double elapsed; // since the first update
        std::int64_t position;
    };
    for (const Moment moment : {Moment{0.5, 14}, Moment{1.0, 29}, Moment{1.5, 44}, Moment{0.2, 5}, Moment{2.0, 1}}) {
        (*source)->update(firstUpdate + moment.elapsed);
        ASSERT_EQ((*source)->position(), moment.position) << moment.elapsed;
        const auto shown = (*source)->texture()->pixels();
        const auto expected = frames[static_cast<std::size_t>(moment.position)].pixels();
        EXPECT_TRUE(std::equal(shown.begin(), shown.end(), expected.begin(), expected.end())) << moment.elapsed;
    }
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

TEST(VideoSourceOpen, NamesTheFileItCannotOpen)
{
    ScratchFolder folder;
    writeFile(folder.file("notes.avi"), {'n', 'o', 't', ' ', 'a', 'v', 'i', 'd', 'e', 'o'});
    writeFile(folder.file("empty.avi"), {});
    for (const std::string& path : {folder.file("missing.avi"), folder.file("notes.avi"), folder.file("empty.avi"),
                                   std::string(TESSARINE_CORPUS) + "/bmp/g/rgb24.bmp"}) {
        const auto source = VideoSource::open(path, false);
        ASSERT_FALSE(source.ok()) << path;
        EXPECT_EQ(source.error().message, "Can not open avi file :" + path);
    }
}

// A header that claims a frame wider than any texture: no surface for it.
TEST(VideoSourceOpen, RefusesASurfaceBeyondTheLargestTexture)
{
    ScratchFolder folder;
    const std::string path = folder.file("wide.avi");
    ASSERT_TRUE(writeTestClip(path, TestClip{}).ok());
    std::vector<char> bytes = readFile(path);
    // The stream format chunk: "strf", its size, then the bitmap header's
    // size and width (little-endian).
    const std::string tag = "strf";
    const auto at = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
    ASSERT_NE(at, bytes.end());
    const auto width = static_cast<std::size_t>(at - bytes.begin()) + 12;
    const std::uint32_t wide = maxVideoSide + 4;
    for (std::size_t i = 0; i < 4; ++i)
        bytes[width + i] = static_cast<char>(wide >> (8 * i) & 0xFFu);
    writeFile(path, bytes);

    const auto source = VideoSource::open(path, true);
    ASSERT_FALSE(source.ok());
    EXPECT_EQ(source.error().message, "Can not create surface for avistream ");
}

} // namespace
} // namespace tessarine::engine
