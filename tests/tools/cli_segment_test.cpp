// A show recorded in pieces by separate processes, run as jobs of GNU
// parallel, and joined: the file holds the very frames and music of one run.

#include "base/child_process.h"
#include "support/decoded_video.h"
#include "support/moving_scene.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace tessarine::cli {
namespace {

using support::runProcess;

// Six seconds at 10 fps: six keyframe spans for four pieces, so the pieces
// are not all alike (one or two spans each), and the list hands over from
// scene to scene with its module playing throughout.
const std::vector<std::string> showSettings{"--size", "160x120", "--fps", "10", "--seconds", "6"};

class CliSegment : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (base::findOnPath("parallel").empty())
            GTEST_SKIP() << "no GNU parallel (scripts/install-deps installs it)";
        m_show = support::writeMovingList(m_folder.path().string(), TESSARINE_CORPUS "/music/openmpt_test.mod");
    }

    std::vector<std::string> recordArguments(const std::string& out) const
    {
        std::vector<std::string> argv{TESSARINE_CLI, "record", m_show, "--out", out};
        argv.insert(argv.end(), showSettings.begin(), showSettings.end());
        return argv;
    }
    // The pieces as a job engine runs them: four jobs at once, each with
    // its index; the first failure stops the rest.
    support::ProcessOutput recordPieces(int count) const
    {
        std::vector<std::string> argv{base::findOnPath("parallel"), "--will-cite", "--halt", "now,fail=1", "-j", "4"};
        for (const std::string& word : recordArguments(piece("{}")))
            argv.push_back(word);
        argv.insert(argv.end(), {"--segment", "{}/" + std::to_string(count), ":::"});
        for (int i = 0; i < count; ++i)
            argv.push_back(std::to_string(i));
        return runProcess(argv);
    }
    std::string piece(const std::string& index) const { return m_folder.file("piece-" + index + ".mp4"); }

    // The show recorded in one run and in four pieces, joined named out of
    // order (as a shell sorts piece-10 before piece-2); false without OpenGL.
    bool recordBothWays()
    {
        const std::string single = m_folder.file("single.mp4");
        m_whole = runProcess(recordArguments(single));
        if (support::saysNoOpenGl(m_whole))
            return false;
        EXPECT_EQ(m_whole.status, 0) << m_whole.err;
        m_pieces = recordPieces(4);
        EXPECT_EQ(m_pieces.status, 0) << m_pieces.err;
        const std::string joined = m_folder.file("joined.mp4");
        const auto join = runProcess({TESSARINE_CLI, "join", joined, piece("3"), piece("1"), piece("0"), piece("2")});
        EXPECT_EQ(join.status, 0) << join.err;
        m_single = support::decodeVideo(single);
        m_joined = support::decodeVideo(joined);
        return true;
    }
    void expectTheSameFrames() const
    {
        ASSERT_EQ(m_single.frameHashes.size(), 60u);
        ASSERT_EQ(m_joined.frameHashes.size(), m_single.frameHashes.size());
        for (std::size_t i = 0; i < m_single.frameHashes.size(); ++i)
            EXPECT_EQ(m_joined.frameHashes[i], m_single.frameHashes[i]) << "frame " << i;
        EXPECT_GT(support::lumaDifference(m_single.frames[10], m_single.frames[40]), 1.0) << "the show stood still";
    }

    support::ScratchFolder m_folder;
    std::string m_show;
    support::ProcessOutput m_whole;
    support::ProcessOutput m_pieces;
    support::DecodedVideo m_single;
    support::DecodedVideo m_joined;
};

TEST_F(CliSegment, FourPiecesJoinIntoTheFramesAndMusicOfOneRun)
{
    if (!recordBothWays())
        GTEST_SKIP() << "no OpenGL";
    expectTheSameFrames();
    // Every piece draws the random orders with the single run's seed.
    const std::size_t at = m_whole.err.find("with seed ");
    ASSERT_NE(at, std::string::npos) << m_whole.err;
    const std::string seed = m_whole.err.substr(at, m_whole.err.find('\n', at) - at);
    std::size_t seeds = 0;
    for (std::size_t from = m_pieces.err.find(seed); from != std::string::npos; from = m_pieces.err.find(seed, from + 1))
        ++seeds;
    EXPECT_EQ(seeds, 4u) << m_pieces.err;

    EXPECT_GT(m_single.audioPeak, 0.01f) << "the music is silent";
    EXPECT_NEAR(m_single.audioSeconds, 6.0, 0.05);
    ASSERT_EQ(m_joined.audio.size(), m_single.audio.size());
    EXPECT_TRUE(m_joined.audio == m_single.audio) << "the joined music differs from the single run's";
}

// A later piece passes over the frames before its own without drawing
// them; the plasma it then draws is the plasma of the single run.
TEST_F(CliSegment, AProceduralTextureJoinsFrameForFrame)
{
    m_show = support::writeProceduralScene(m_folder.path().string(), "plasma.ptx");
    if (!recordBothWays())
        GTEST_SKIP() << "no OpenGL";
    expectTheSameFrames();
}

// The recipe the project ships: the pieces side by side and the join.
TEST_F(CliSegment, TheShippedScriptRecordsThePiecesAndJoinsThem)
{
    const std::string single = m_folder.file("single.mp4");
    m_whole = runProcess(recordArguments(single));
    if (support::saysNoOpenGl(m_whole))
        GTEST_SKIP() << m_whole.err;
    ASSERT_EQ(m_whole.status, 0) << m_whole.err;
    const std::string joined = m_folder.file("joined.mp4");
    std::vector<std::string> argv{TESSARINE_RECORD_IN_PIECES, "4", m_show, joined};
    argv.insert(argv.end(), showSettings.begin(), showSettings.end());
    ::setenv("TESSARINE_CLI", TESSARINE_CLI, 1);
    const auto run = runProcess(argv);
    ::unsetenv("TESSARINE_CLI");
    ASSERT_EQ(run.status, 0) << run.err;
    m_single = support::decodeVideo(single);
    m_joined = support::decodeVideo(joined);
    expectTheSameFrames();
    EXPECT_TRUE(m_joined.audio == m_single.audio) << "the joined music differs from the single run's";
    // The pieces' folder is gone with them.
    EXPECT_EQ(support::namesIn(m_folder.path()).size(), 6u) << "the list, its scenes, about.txt and the two videos";
}

// Every piece starts on a keyframe of its own at its place in the show.
TEST_F(CliSegment, EachPieceStartsWithAKeyframeAtItsPlace)
{
    const auto pieces = recordPieces(4);
    if (support::saysNoOpenGl(pieces))
        GTEST_SKIP() << pieces.err;
    ASSERT_EQ(pieces.status, 0) << pieces.err;
    // Six spans of ten frames shared out 1, 2, 1, 2.
    const std::vector<std::size_t> frames{10, 20, 10, 20};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(support::decodeVideo(piece(std::to_string(i))).frameHashes.size(), frames[static_cast<std::size_t>(i)])
            << "piece " << i;
}

struct RefusedJoin {
    const char* name;
    std::vector<int> pieces;
    const char* message;
};

class CliSegmentJoin : public CliSegment, public ::testing::WithParamInterface<RefusedJoin> {};

// A set of pieces that is not the whole show writes nothing.
TEST_P(CliSegmentJoin, RefusesPiecesThatAreNotTheWholeShow)
{
    const auto pieces = recordPieces(4);
    if (support::saysNoOpenGl(pieces))
        GTEST_SKIP() << pieces.err;
    ASSERT_EQ(pieces.status, 0) << pieces.err;
    const std::string joined = m_folder.file("joined.mp4");
    std::vector<std::string> argv{TESSARINE_CLI, "join", joined};
    for (const int i : GetParam().pieces)
        argv.push_back(piece(std::to_string(i)));
    const auto join = runProcess(argv);
    EXPECT_EQ(join.status, 1) << join.err;
    EXPECT_NE(join.err.find(GetParam().message), std::string::npos) << join.err;
    EXPECT_FALSE(std::filesystem::exists(joined));
    for (const std::string& name : support::namesIn(m_folder.path()))
        EXPECT_FALSE(name.starts_with(".")) << name << " was left behind";
}

INSTANTIATE_TEST_SUITE_P(Sets, CliSegmentJoin, ::testing::Values(
    RefusedJoin{"AMiddlePieceMissing", {0, 1, 3}, "no piece holds frames 30-40"},
    RefusedJoin{"TheLastPieceMissing", {0, 1, 2}, "no piece holds frames 40-60"},
    RefusedJoin{"APieceTwice", {0, 1, 1, 2, 3}, "overlap"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(CliSegment, RefusesAPieceThatIsNotOne)
{
    const std::string joined = m_folder.file("joined.mp4");
    const auto join = runProcess({TESSARINE_CLI, "join", joined, m_show});
    EXPECT_EQ(join.status, 1);
    EXPECT_FALSE(std::filesystem::exists(joined));
}

// A job array of one records the whole show in its one piece, which
// joins on its own; beside other pieces a whole recording is refused.
TEST_F(CliSegment, OnePieceIsTheWholeRecording)
{
    std::vector<std::string> argv = recordArguments(piece("0"));
    argv.insert(argv.end(), {"--segment", "0/1"});
    const auto run = runProcess(argv);
    if (support::saysNoOpenGl(run))
        GTEST_SKIP() << run.err;
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string joined = m_folder.file("joined.mp4");
    const auto join = runProcess({TESSARINE_CLI, "join", joined, piece("0")});
    ASSERT_EQ(join.status, 0) << join.err;
    EXPECT_EQ(support::decodeVideo(joined).frameHashes, support::decodeVideo(piece("0")).frameHashes);
    const auto twice = runProcess({TESSARINE_CLI, "join", m_folder.file("twice.mp4"), piece("0"), piece("0")});
    EXPECT_EQ(twice.status, 1);
}

struct BadSegment {
    const char* name;
    const char* segment;
    int status;
};

class CliSegmentArguments : public CliSegment, public ::testing::WithParamInterface<BadSegment> {};

// A piece that cannot be made fails before anything is written.
TEST_P(CliSegmentArguments, RefusesAPieceThatCannotBeMade)
{
    const std::string out = piece("0");
    std::vector<std::string> argv = recordArguments(out);
    argv.insert(argv.end(), {"--segment", GetParam().segment});
    const auto run = runProcess(argv);
    if (support::saysNoOpenGl(run))
        GTEST_SKIP() << run.err;
    EXPECT_EQ(run.status, GetParam().status) << run.err;
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(support::namesIn(m_folder.path()).size(), 4u) << "only the list, its scenes and about.txt";
}

INSTANTIATE_TEST_SUITE_P(Segments, CliSegmentArguments, ::testing::Values(
    BadSegment{"IndexPastTheCount", "4/4", 2},
    BadSegment{"NegativeIndex", "-1/4", 2},
    BadSegment{"NoPieces", "0/0", 2},
    BadSegment{"NotNumbers", "a/b", 2},
    BadSegment{"TrailingText", "1/4x", 2},
    BadSegment{"MorePiecesThanSpans", "0/7", 1}),
    [](const auto& row) { return std::string(row.param.name); });

// A job engine's log shows whole lines: no carriage returns, the seed
// the random orders drew with, and the frames done out of the piece's.
TEST_F(CliSegment, ProgressForALogComesInWholeLines)
{
    std::vector<std::string> argv = recordArguments(piece("1"));
    argv.insert(argv.end(), {"--segment", "1/4", "--progress"});
    const auto run = runProcess(argv);
    if (support::saysNoOpenGl(run))
        GTEST_SKIP() << run.err;
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find('\r'), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("recording: 20/20 frames, 100%"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("frames 10-30 of 60"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("seed "), std::string::npos) << run.err;
}

} // namespace
} // namespace tessarine::cli
