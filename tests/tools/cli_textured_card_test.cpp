// A card textured by a picture, a video, a procedural texture or a
// scrolling picture, drawn by every front end of the command line and by
// the scene runtime in this process, as the player draws it: each shows the
// texture (never the black of a texture that was not stepped) and all show
// the same pixels for the same moment.

#include "rgb_pictures.h"
#include "support/moving_scene.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"
#include "video_test_clip.h"

#include "animation/playback.h"
#include "base/recording_user_interface.h"
#include "program_files.h"
#include "recording/headless_target.h"
#include "recording/show_recorder.h"
#include "runtime/scene_runtime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace tessarine::cli {
namespace {

using support::CardTexture;
using support::runProcess;

constexpr int width = 320;
constexpr int height = 240;
constexpr int fps = 10;
// The card fills the middle of the view; these points lie well inside it,
// left and right of its middle and above and below.
constexpr double cardPoints[][2] = {{0.42, 0.40}, {0.58, 0.40}, {0.42, 0.60}, {0.58, 0.60}, {0.50, 0.50}};
constexpr int patch = 7;

std::vector<std::uint32_t> cardColours(const RgbPicture& picture)
{
    std::vector<std::uint32_t> colours;
    for (const auto& point : cardPoints)
        colours.push_back(picture.meanAround(point[0], point[1], patch));
    return colours;
}

int channelDistance(std::uint32_t a, std::uint32_t b)
{
    int largest = 0;
    for (const int shift : {0, 8, 16})
        largest = std::max(largest, std::abs(int(a >> shift & 0xFFu) - int(b >> shift & 0xFFu)));
    return largest;
}

// Colours apart by more than what a video codec makes of one colour.
std::size_t distinctColours(const std::vector<std::uint32_t>& colours)
{
    std::vector<std::uint32_t> distinct;
    for (const std::uint32_t colour : colours) {
        if (std::none_of(distinct.begin(), distinct.end(),
                         [colour](std::uint32_t seen) { return channelDistance(seen, colour) <= 40; }))
            distinct.push_back(colour);
    }
    return distinct.size();
}

bool blackOrWhite(std::uint32_t colour)
{
    return channelDistance(colour, 0x000000) <= 24 || channelDistance(colour, 0xFFFFFF) <= 24;
}

class TexturedCard : public ::testing::Test {
protected:
    std::string writeScene(CardTexture kind) { return support::writeTexturedCard(m_folder.path().string(), kind); }

    // `tessarine-cli render` at key 0; false where there is no OpenGL.
    bool render(const std::string& scene, RgbPicture& picture)
    {
        const std::string out = m_folder.file("render.png");
        const auto run = runProcess({TESSARINE_CLI, "render", scene, "--size", "320x240", "--out", out, "--time", "0"});
        if (support::saysNoOpenGl(run))
            return false;
        EXPECT_EQ(run.status, 0) << run.err;
        picture = readPng(out);
        return true;
    }

    bool thumbnail(const std::string& scene, RgbPicture& picture)
    {
        const std::string out = m_folder.file("thumbnail.png");
        const auto run = runProcess({TESSARINE_CLI, "thumbnail", scene, out, "256"});
        EXPECT_EQ(run.status, 0) << run.err;
        if (run.err.find("showing the program's icon") != std::string::npos) {
            EXPECT_TRUE(support::saysNoOpenGl(run)) << run.err;
            return false;
        }
        picture = readPng(out);
        return true;
    }

    // Two seconds of `tessarine-cli record` at 10 frames a second.
    bool record(const std::string& scene, std::vector<RgbPicture>& frames)
    {
        const std::string out = m_folder.file("record.mp4");
        const auto run = runProcess({TESSARINE_CLI, "record", scene, "--out", out, "--size", "320x240", "--fps",
                                     std::to_string(fps), "--seconds", "2"});
        if (support::saysNoOpenGl(run))
            return false;
        EXPECT_EQ(run.status, 0) << run.err;
        frames = decodeVideoFrames(out);
        return true;
    }

    // The first frame of the scene playing, stepped and drawn by the scene
    // runtime as the player steps and draws it.
    bool drawHere(const std::string& scene, RgbPicture& picture)
    {
        auto target = recording::openHeadlessTarget(width, height);
        if (!target)
            return false;
        base::RecordingUserInterface ui;
        runtime::SceneRuntime show(ui, {programFolderOf(TESSARINE_CLI), "", true, width, height, {}});
        EXPECT_TRUE(show.open(scene));
        animation::play(show.animation(), scene::PlayMode::playLooping);
        EXPECT_TRUE(show.advance(recording::virtualMoveDelta(fps)));
        EXPECT_TRUE(show.draw(*target->device));
        const std::vector<std::uint32_t> pixels = target->context->readPixels();
        picture = RgbPicture{width, height, std::vector<unsigned char>(pixels.size() * 3u)};
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            for (std::size_t c = 0; c < 3; ++c)
                picture.rgb[i * 3u + c] = static_cast<unsigned char>(pixels[i] >> (8u * c) & 0xFFu);
        }
        return true;
    }

    support::ScratchFolder m_folder;
};

// The video's first second is red on the left and green on the right; the
// next is blue and yellow.
TEST_F(TexturedCard, EveryFrontEndShowsTheVideoAndRecordingPlaysIt)
{
    const std::string scene = writeScene(CardTexture::video);
    RgbPicture rendered;
    if (!render(scene, rendered))
        GTEST_SKIP() << "no OpenGL";
    RgbPicture thumb;
    ASSERT_TRUE(thumbnail(scene, thumb));
    std::vector<RgbPicture> frames;
    ASSERT_TRUE(record(scene, frames));
    ASSERT_EQ(frames.size(), 2u * fps);

    const engine::SecondColours first = engine::clipSecondColours(0);
    const engine::SecondColours second = engine::clipSecondColours(1);
    const auto expectHalves = [](const RgbPicture& picture, engine::SecondColours colours, const char* what) {
        const std::vector<std::uint32_t> seen = cardColours(picture);
        EXPECT_LE(channelDistance(seen[0], colours.left), 40) << what << std::hex << " left shows " << seen[0];
        EXPECT_LE(channelDistance(seen[1], colours.right), 40) << what << std::hex << " right shows " << seen[1];
    };
    expectHalves(rendered, first, "render");
    expectHalves(thumb, first, "thumbnail");
    expectHalves(frames[0], first, "record, frame 0");
    expectHalves(frames[fps], second, "record, a second later");
}

TEST_F(TexturedCard, RecordingAProceduralTextureDrawsItFrameByFrame)
{
    const std::string scene = writeScene(CardTexture::procedural);
    std::vector<RgbPicture> frames;
    if (!record(scene, frames))
        GTEST_SKIP() << "no OpenGL";
    ASSERT_EQ(frames.size(), 2u * fps);
    for (const std::size_t frame : {std::size_t{0}, std::size_t{fps}}) {
        const std::vector<std::uint32_t> seen = cardColours(frames[frame]);
        EXPECT_GE(distinctColours(seen), 2u) << "frame " << frame << " shows one colour";
        EXPECT_TRUE(std::none_of(seen.begin(), seen.end(), blackOrWhite)) << "frame " << frame;
    }
    EXPECT_NE(cardColours(frames[0]), cardColours(frames[fps])) << "the plasma stood still";
}

enum class FrontEnd { render, record };

struct SameMoment {
    const char* name;
    CardTexture texture;
    FrontEnd frontEnd;
};

class SameMomentEverywhere : public TexturedCard, public ::testing::WithParamInterface<SameMoment> {};

// The first frame of the show, drawn by a front end and by the runtime
// here: the same texture at the same place, within what the video codec
// of a recording changes.
TEST_P(SameMomentEverywhere, DrawsThePlayersPixels)
{
    const SameMoment& row = GetParam();
    const std::string scene = writeScene(row.texture);
    RgbPicture here;
    if (!drawHere(scene, here))
        GTEST_SKIP() << "no OpenGL";
    RgbPicture there;
    if (row.frontEnd == FrontEnd::render) {
        ASSERT_TRUE(render(scene, there));
    } else {
        std::vector<RgbPicture> frames;
        ASSERT_TRUE(record(scene, frames));
        ASSERT_FALSE(frames.empty());
        there = frames[0];
    }
    ASSERT_EQ(there.width, width);
    ASSERT_EQ(there.height, height);

    const std::vector<std::uint32_t> expected = cardColours(here);
    EXPECT_GE(distinctColours(expected), 2u) << "the card shows no texture";
    EXPECT_TRUE(std::none_of(expected.begin(), expected.end(), blackOrWhite));
    const std::vector<std::uint32_t> seen = cardColours(there);
    // A recording's colours pass through the encoder's 4:2:0 planes.
    const int tolerance = row.frontEnd == FrontEnd::record ? 32 : 2;
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_LE(channelDistance(seen[i], expected[i]), tolerance)
            << "point " << i << std::hex << ": " << seen[i] << " where the player shows " << expected[i];
}

const SameMoment sameMoments[] = {
    {"PictureRender", CardTexture::picture, FrontEnd::render},
    {"PictureRecord", CardTexture::picture, FrontEnd::record},
    {"VideoRender", CardTexture::video, FrontEnd::render},
    {"VideoRecord", CardTexture::video, FrontEnd::record},
    {"ProceduralRender", CardTexture::procedural, FrontEnd::render},
    {"ProceduralRecord", CardTexture::procedural, FrontEnd::record},
    {"ScrollingRender", CardTexture::scrolling, FrontEnd::render},
    {"ScrollingRecord", CardTexture::scrolling, FrontEnd::record},
};
INSTANTIATE_TEST_SUITE_P(FrontEnds, SameMomentEverywhere, ::testing::ValuesIn(sameMoments),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace tessarine::cli
