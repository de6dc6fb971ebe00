#include "support/decoded_video.h"
#include "support/moving_scene.h"
#include "support/scratch_folder.h"
#include "support/run_process.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tessarine::cli {
namespace {

using support::runProcess;

using support::decodeVideo;
using support::DecodedVideo;
using support::lumaDifference;


class CliRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_scene = m_folder.file("moving.tss");
        support::writeMovingScene(m_scene);
    }

    // Runs record; skips the test where there is no OpenGL.
    bool record(const std::string& out, const std::string& fps, const std::string& seconds)
    {
        const auto run = runProcess({TESSARINE_CLI, "record", m_scene, "--out", out, "--size", "320x240", "--fps", fps,
                                     "--seconds", seconds});
        if (support::saysNoOpenGl(run))
            return false;
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find("100%"), std::string::npos) << run.err;
        return true;
    }
    std::vector<std::string> folderNames() const { return support::namesIn(m_folder.path()); }

    support::ScratchFolder m_folder;
    std::string m_scene;
};

TEST_F(CliRecord, TwoSecondsAtTwentyFiveFramesShowTheSceneMoving)
{
    const std::string out = m_folder.file("show.mp4");
    if (!record(out, "25", "2"))
        GTEST_SKIP() << "no OpenGL";
    const DecodedVideo video = decodeVideo(out);
    EXPECT_EQ(video.width, 320);
    EXPECT_EQ(video.height, 240);
    EXPECT_NEAR(static_cast<double>(video.frames.size()), 50.0, 1.0);
    ASSERT_FALSE(video.frames.empty());
    EXPECT_GT(lumaDifference(video.frames.front(), video.frames.back()), 1.0) << "the show stood still";
    // Nothing but the video and the scene is left in the folder.
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"moving.tss", "show.mp4"}));
}

// On the virtual clock a key takes a second whatever the frame rate: the
// 13th frame at 25 fps and the 26th at 50 fps both show 0.52 s of play.
TEST_F(CliRecord, TheShowKeepsItsPaceAtAnyFrameRate)
{
    const std::string slow = m_folder.file("slow.mp4");
    const std::string fast = m_folder.file("fast.mp4");
    if (!record(slow, "25", "0.6") || !record(fast, "50", "0.6"))
        GTEST_SKIP() << "no OpenGL";
    const DecodedVideo a = decodeVideo(slow);
    const DecodedVideo b = decodeVideo(fast);
    ASSERT_GE(a.frames.size(), 13u);
    ASSERT_GE(b.frames.size(), 26u);
    const double moved = lumaDifference(a.frames[0], a.frames[12]);
    EXPECT_GT(moved, 1.0);
    EXPECT_LT(lumaDifference(a.frames[12], b.frames[25]), moved / 4.0);
}

// The show: two scenes of a list with a module as its music. The
// music is decoded through the program's music code, in step with the
// pictures, so the sound lasts as long as the video.
TEST_F(CliRecord, AListWithAModuleTrackGivesPicturesAndMusicOfOneLength)
{
    const std::string list =
        support::writeMovingList(m_folder.path().string(), TESSARINE_CORPUS "/music/libxmp_it_sample_porta.it");
    const std::string out = m_folder.file("list.mp4");
    const auto run = runProcess({TESSARINE_CLI, "record", list, "--out", out, "--size", "320x240", "--fps", "25",
                                 "--seconds", "4"});
    if (support::saysNoOpenGl(run))
        GTEST_SKIP() << run.err;
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("no sound"), std::string::npos) << run.err;
    const DecodedVideo video = decodeVideo(out);
    EXPECT_NEAR(static_cast<double>(video.frames.size()), 100.0, 1.0);
    ASSERT_FALSE(video.frames.empty());
    EXPECT_GT(lumaDifference(video.frames.front(), video.frames.back()), 1.0) << "the show stood still";
    EXPECT_NEAR(video.audioSeconds, 4.0, 0.1);
    EXPECT_GT(video.audioPeak, 0.01f) << "the music is silent";
}

// A module plays its packed list with its packed music, unpacked where
// the player unpacks it and removed afterwards.
TEST_F(CliRecord, AModuleRecordsItsListAndMusic)
{
    const std::string list =
        support::writeMovingList(m_folder.path().string(), TESSARINE_CORPUS "/music/openmpt_test.mod");
    const std::string module = m_folder.file("show.ss");
    const auto packed = runProcess({TESSARINE_CLI, "pack", list, "--kind", "ss", "--out", module});
    ASSERT_EQ(packed.status, 0) << packed.err;
    const std::string out = m_folder.file("module.mp4");
    const auto run = runProcess({TESSARINE_CLI, "record", module, "--out", out, "--size", "160x120", "--fps", "20",
                                 "--seconds", "1.5"});
    if (support::saysNoOpenGl(run))
        GTEST_SKIP() << run.err;
    ASSERT_EQ(run.status, 0) << run.err;
    const DecodedVideo video = decodeVideo(out);
    EXPECT_NEAR(static_cast<double>(video.frames.size()), 30.0, 1.0);
    EXPECT_NEAR(video.audioSeconds, 1.5, 0.1);
    EXPECT_GT(video.audioPeak, 0.01f) << "the music is silent";
}

// A recording that fails leaves what stood under the name as it was, and
// no partial file beside it.
TEST_F(CliRecord, AFailedRecordingLeavesNothingBehind)
{
    const std::filesystem::path out = m_folder.path() / "show.mp4";
    std::ofstream(out) << "an earlier video";
    const auto missing = runProcess({TESSARINE_CLI, "record", m_folder.file("none.tss"), "--out", out.string(),
                                     "--size", "320x240", "--seconds", "1"});
    EXPECT_EQ(missing.status, 1);
    const auto odd = runProcess({TESSARINE_CLI, "record", m_scene, "--out", out.string(), "--size", "321x240",
                                 "--seconds", "1"});
    EXPECT_EQ(odd.status, 1);
    std::ifstream in(out);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "an earlier video");
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"moving.tss", "show.mp4"}));
}

// The card of the procedural scene stands still; only its plasma moves.
TEST_F(CliRecord, AProceduralTextureChangesFromFrameToFrame)
{
    const std::string scene = support::writeProceduralScene(m_folder.path().string(), "plasma.ptx");
    const std::string out = m_folder.file("plasma.mp4");
    const auto run = runProcess({TESSARINE_CLI, "record", scene, "--out", out, "--size", "160x120", "--fps", "25",
                                 "--seconds", "1"});
    if (support::saysNoOpenGl(run))
        GTEST_SKIP() << run.err;
    ASSERT_EQ(run.status, 0) << run.err;
    const DecodedVideo video = decodeVideo(out);
    ASSERT_NEAR(static_cast<double>(video.frames.size()), 25.0, 1.0);
    EXPECT_GT(lumaDifference(video.frames[0], video.frames[12]), 1.0) << "the plasma stood still";
    EXPECT_GT(lumaDifference(video.frames[12], video.frames[24]), 1.0) << "the plasma stood still";
}

// A module may carry a plug-in in its package; recording it never runs that
// code. The marker plug-in writes a file the moment it is loaded.
TEST_F(CliRecord, AModuleCarryingAPlugInRecordsWithoutLoadingIt)
{
    const std::filesystem::path program = m_folder.path() / "program";
    std::filesystem::create_directories(program / "plugins");
    std::filesystem::copy_file(TESSARINE_TEST_PLUGINS "/marker.ptx", program / "plugins" / "marker.ptx");
    const std::string scene = support::writeProceduralScene(m_folder.path().string(), "marker.ptx");
    const std::string list =
        support::writeListOf(m_folder.path().string(), scene, TESSARINE_CORPUS "/music/openmpt_test.mod");
    const std::string module = m_folder.file("show.ss");
    const std::string marker = m_folder.file("marker-was-loaded");
    ::setenv("TESSARINE_PLUGIN_MARKER", marker.c_str(), 1);
    const auto packed = runProcess({TESSARINE_CLI, "pack", list, "--kind", "ss", "--out", module, "--program-folder",
                                    program.string() + "/"});
    const auto unpacked = runProcess({TESSARINE_CLI, "unpack", module, "--to", m_folder.file("unpacked")});
    const std::string out = m_folder.file("module.mp4");
    const auto run = runProcess({TESSARINE_CLI, "record", module, "--out", out, "--size", "160x120", "--fps", "10",
                                 "--seconds", "0.5"});
    ::unsetenv("TESSARINE_PLUGIN_MARKER");
    ASSERT_EQ(packed.status, 0) << packed.err;
    ASSERT_EQ(unpacked.status, 0) << unpacked.err;
    ASSERT_TRUE(std::filesystem::is_regular_file(m_folder.path() / "unpacked" / "marker.ptx")) << unpacked.out;
    if (support::saysNoOpenGl(run))
        GTEST_SKIP() << run.err;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(decodeVideo(out).frames.size(), 5u);
    EXPECT_FALSE(std::filesystem::exists(marker)) << "the packed plug-in was loaded";
}

TEST_F(CliRecord, RefusesBadArguments)
{
    const std::string out = m_folder.file("show.mp4");
    EXPECT_EQ(runProcess({TESSARINE_CLI, "record", m_scene}).status, 2);
    EXPECT_EQ(runProcess({TESSARINE_CLI, "record", m_scene, "--out", out, "--fps", "0"}).status, 2);
    EXPECT_EQ(runProcess({TESSARINE_CLI, "record", m_scene, "--out", out, "--seconds", "-1"}).status, 2);
    EXPECT_FALSE(std::filesystem::exists(out));
}

} // namespace
} // namespace tessarine::cli
