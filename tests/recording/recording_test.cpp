// The recorder as the editor and the command line use it: whole recordings
// renamed into place, and cancelled ones that leave nothing behind.

#include "support/moving_scene.h"
#include "support/scratch_folder.h"
#include "recording/music_capture.h"
#include "recording/recording_job.h"
#include "recording/show_recorder.h"
#include "recording/show_source.h"

#include "base/recording_user_interface.h"
#include "storage/scene_file.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace tessarine::recording {
namespace {

bool noOpenGl(const base::Result<RecordSummary>& result)
{
    return !result && result.error().message.find("no OpenGL to render with") != std::string::npos;
}

class Recorder : public ::testing::Test {
protected:
    void SetUp() override
    {
        prepareMusicCapture();
        m_scene = m_folder.file("moving.tss");
        support::writeMovingScene(m_scene);
        m_options.width = 64;
        m_options.height = 48;
        m_options.framesPerSecond = 25;
        m_options.out = m_folder.file("show.mp4");
    }

    std::unique_ptr<ShowSource> show() const
    {
        auto source = openShowSource(m_scene);
        EXPECT_TRUE(source);
        return source ? std::move(*source) : nullptr;
    }
    std::vector<std::string> folderNames() const { return support::namesIn(m_folder.path()); }
    std::string outText() const
    {
        std::ifstream in(m_options.out);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    support::ScratchFolder m_folder;
    std::string m_scene;
    RecordOptions m_options;
};

struct LengthCase {
    const char* name;
    double seconds;
    long frames;
};

class RecordLength : public Recorder, public ::testing::WithParamInterface<LengthCase> {};

// The moving scene crosses from key 0 to key 1 in a second: one pass at
// 25 frames a second is its 25 steps, the first frame and the hand-over.
TEST_P(RecordLength, WritesEveryFrameAndRenamesTheVideoIntoPlace)
{
    m_options.seconds = GetParam().seconds;
    base::RecordingUserInterface notes;
    std::vector<long> totals;
    const auto recorded = recordShow(*show(), m_options, notes, [&](long, long total) {
        totals.push_back(total);
        return true;
    });
    if (noOpenGl(recorded))
        GTEST_SKIP() << recorded.error().message;
    ASSERT_TRUE(recorded) << recorded.error().message;
    EXPECT_FALSE(recorded->cancelled);
    EXPECT_EQ(recorded->frames, GetParam().frames);
    EXPECT_EQ(totals, std::vector<long>(static_cast<std::size_t>(GetParam().frames), GetParam().frames));
    EXPECT_FALSE(recorded->withMusic);
    EXPECT_TRUE(notes.texts(base::UiEventKind::Message).empty());
    EXPECT_GT(std::filesystem::file_size(m_options.out), 0u);
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"moving.tss", "show.mp4"}));
}

INSTANTIATE_TEST_SUITE_P(Lengths, RecordLength, ::testing::Values(
    LengthCase{"GivenInSeconds", 0.4, 10},
    LengthCase{"OnePassOfTheScene", 0.0, 26}),
    [](const auto& row) { return std::string(row.param.name); });

// A scene file is anyone's: a speed so small (or not a number) that the
// scene never reaches its last key makes an endless show, recorded for
// the endless shows' minute, not a pass of more frames than there are.
struct SpeedCase {
    const char* name;
    float playSpeed;
};

class EndlessScene : public Recorder, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(EndlessScene, RecordsAMinuteByDefault)
{
    std::ifstream in(m_scene, std::ios::binary);
    const base::Bytes bytes((std::istreambuf_iterator<char>(in)), {});
    in.close();
    storage::SceneFileContent content = storage::decodeSceneFile(bytes).content;
    ASSERT_TRUE(content.settings);
    content.settings->playSpeed = GetParam().playSpeed;
    const base::Bytes changed = storage::encodeSceneFile(content);
    std::ofstream(m_scene, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(changed.data()), static_cast<std::streamsize>(changed.size()));

    base::RecordingUserInterface notes;
    const auto recorded = recordShow(*show(), m_options, notes, [](long, long) { return false; });
    if (noOpenGl(recorded))
        GTEST_SKIP() << recorded.error().message;
    ASSERT_TRUE(recorded) << recorded.error().message;
    EXPECT_EQ(recorded->plannedFrames, 60 * 25);
    EXPECT_TRUE(recorded->cancelled);
    EXPECT_EQ(folderNames(), std::vector<std::string>{"moving.tss"});
}

INSTANTIATE_TEST_SUITE_P(Speeds, EndlessScene, ::testing::Values(
    SpeedCase{"Standing", 0.0f},
    SpeedCase{"TooSlowToEnd", 1e-30f},
    SpeedCase{"NotANumber", std::numeric_limits<float>::quiet_NaN()}),
    [](const auto& row) { return std::string(row.param.name); });

// Random play orders draw from a seed of the show and the settings, so
// that every piece of a recording draws alike: the same show gives the
// same seed, another size or frame rate another.
TEST_F(Recorder, SeedsTheRandomOrdersFromTheShowAndItsSettings)
{
    const auto source = show();
    const std::uint32_t seed = showSeed(*source, m_options);
    EXPECT_EQ(showSeed(*show(), m_options), seed);
    RecordOptions larger = m_options;
    larger.width = 128;
    EXPECT_NE(showSeed(*source, larger), seed);
    RecordOptions faster = m_options;
    faster.framesPerSecond = 50;
    EXPECT_NE(showSeed(*source, faster), seed);
    std::ofstream(m_scene, std::ios::app) << "another show";
    EXPECT_NE(showSeed(*show(), m_options), seed);
}

TEST_F(Recorder, RefusesWhatNoEncoderTakes)
{
    base::RecordingUserInterface notes;
    m_options.width = 63;
    const auto odd = recordShow(*show(), m_options, notes, {});
    if (noOpenGl(odd))
        GTEST_SKIP() << odd.error().message;
    ASSERT_FALSE(odd);
    EXPECT_EQ(odd.error().message, "a video's width and height must be even");
    EXPECT_EQ(folderNames(), std::vector<std::string>{"moving.tss"});
}

// In the editor the program's own music may hold SDL's audio on the
// desktop's driver: the capture switches it to the disk driver for the
// recording (so the music is decoded, not played) and gives it back.
TEST_F(Recorder, TakesTheAudioOverFromTheProgramAndGivesItBack)
{
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    const std::string list =
        support::writeMovingList(m_folder.path().string(), TESSARINE_CORPUS "/music/openmpt_test.mod");
    auto source = openShowSource(list);
    ASSERT_TRUE(source) << source.error().message;
    m_options.seconds = 0.4;
    base::RecordingUserInterface notes;
    std::vector<std::string> drivers;
    const auto recorded = recordShow(**source, m_options, notes, [&](long, long) {
        const char* driver = SDL_GetCurrentAudioDriver();
        drivers.emplace_back(driver ? driver : "");
        return true;
    });
    const char* after = SDL_GetCurrentAudioDriver();
    const std::string driverAfter = after ? after : "";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (noOpenGl(recorded))
        GTEST_SKIP() << recorded.error().message;
    ASSERT_TRUE(recorded) << recorded.error().message;
    EXPECT_TRUE(recorded->withMusic);
    EXPECT_EQ(notes.texts(base::UiEventKind::Message), std::vector<std::string>{});
    EXPECT_EQ(drivers, std::vector<std::string>(10, "disk"));
    EXPECT_EQ(driverAfter, "dummy");
}

// A recording cancelled part way, on its own thread as the editor runs it:
// the video that stood under the name stays as it was, and no partial file
// is left beside it.
TEST_F(Recorder, ACancelledJobLeavesNoFileBehind)
{
    std::ofstream(m_options.out) << "an earlier video";
    m_options.seconds = 600.0;
    RecordingJob job(show(), m_options);
    while (!job.finished() && job.framesDone() < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    job.cancel();
    while (!job.finished())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (noOpenGl(job.result()))
        GTEST_SKIP() << job.result().error().message;
    ASSERT_TRUE(job.result()) << job.result().error().message;
    EXPECT_TRUE(job.result()->cancelled);
    EXPECT_LT(job.result()->frames, job.result()->plannedFrames);
    EXPECT_EQ(job.result()->plannedFrames, 600 * 25);
    EXPECT_EQ(outText(), "an earlier video");
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"moving.tss", "show.mp4"}));
}

// A piece passes over the show before its own frames with none done, and
// may be stopped there (a job engine stopping it) as anywhere: the piece
// then leaves nothing behind. Once through, it holds its own frames only.
TEST_F(Recorder, APieceCountsItsOwnFramesAndStopsCleanly)
{
    m_options.seconds = 4.0;
    m_options.segment = {3, 4};
    base::RecordingUserInterface notes;
    std::vector<long> done;
    const auto stopped = recordShow(*show(), m_options, notes, [&](long frames, long) {
        done.push_back(frames);
        return done.size() < 30;
    });
    if (noOpenGl(stopped))
        GTEST_SKIP() << stopped.error().message;
    ASSERT_TRUE(stopped) << stopped.error().message;
    EXPECT_TRUE(stopped->cancelled);
    EXPECT_EQ(done, std::vector<long>(30, 0));
    EXPECT_EQ(folderNames(), std::vector<std::string>{"moving.tss"});

    done.clear();
    const auto recorded = recordShow(*show(), m_options, notes, [&](long frames, long total) {
        done.push_back(frames);
        return total == 25;
    });
    ASSERT_TRUE(recorded) << recorded.error().message;
    EXPECT_EQ(recorded->piece, (FrameRange{75, 100}));
    EXPECT_EQ(recorded->frames, 25);
    ASSERT_EQ(done.size(), 100u);
    EXPECT_EQ(done[74], 0);
    EXPECT_EQ(done[75], 1);
    EXPECT_EQ(done.back(), 25);
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"moving.tss", "show.mp4"}));
}

// What goes wrong before the first frame is the job's answer, not a crash
// on its thread.
TEST_F(Recorder, AJobOnAShowThatDoesNotLoadFails)
{
    std::ofstream(m_scene, std::ios::trunc) << "not a scene";
    RecordingJob job(show(), m_options);
    while (!job.finished())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (noOpenGl(job.result()))
        GTEST_SKIP() << job.result().error().message;
    ASSERT_FALSE(job.result());
    EXPECT_NE(job.result().error().message.find("moving.tss"), std::string::npos) << job.result().error().message;
    EXPECT_EQ(folderNames(), std::vector<std::string>{"moving.tss"});
}

} // namespace
} // namespace tessarine::recording
