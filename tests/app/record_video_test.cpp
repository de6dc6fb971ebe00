// "Record Video...": what OK checks before a recording starts, where the
// video is named by default and what the user is told at the end.

#include "app/record_video.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <functional>

namespace tessarine::app {
namespace {

using support::ScratchFolder;
using support::writeFile;

struct PlanCase {
    const char* name;
    std::function<void(RecordVideoFields&, std::string& sceneFile)> change;
    const char* refusal; // "" when the plan goes through; "%s" stands for the show
};

class RecordPlan : public testing::TestWithParam<PlanCase> {
protected:
    RecordPlan()
    {
        m_scene = (m_folder.path() / "show.tss").string();
        m_list = (m_folder.path() / "show.tsl").string();
        writeFile(m_scene, std::vector<std::uint8_t>{1});
        writeFile(m_list, std::vector<std::uint8_t>{1});
        m_fields.listFile = m_list;
        m_fields.outputFile = (m_folder.path() / "show.mp4").string();
    }

    ScratchFolder m_folder;
    std::string m_scene;
    std::string m_list;
    RecordVideoFields m_fields;
};

TEST_P(RecordPlan, ChecksTheShowTheSizeTheRateTheLengthAndTheVideo)
{
    std::string sceneFile = m_scene;
    GetParam().change(m_fields, sceneFile);
    const auto plan = planRecording(m_fields, sceneFile, "/opt/tessarine/");
    std::string refusal = GetParam().refusal;
    if (const auto at = refusal.find("%s"); at != std::string::npos)
        refusal.replace(at, 2, m_fields.wholeList ? m_fields.listFile : sceneFile);
    if (!refusal.empty()) {
        ASSERT_FALSE(plan);
        EXPECT_EQ(plan.error().message, refusal);
        return;
    }
    ASSERT_TRUE(plan) << plan.error().message;
    EXPECT_EQ(plan->input, m_fields.wholeList ? m_list : m_scene);
    EXPECT_EQ(plan->options.width, m_fields.width);
    EXPECT_EQ(plan->options.height, m_fields.height);
    EXPECT_EQ(plan->options.framesPerSecond, m_fields.framesPerSecond);
    EXPECT_EQ(plan->options.seconds, m_fields.seconds);
    EXPECT_EQ(plan->options.out, m_fields.outputFile);
    EXPECT_EQ(plan->options.programFolder, "/opt/tessarine/");
}

INSTANTIATE_TEST_SUITE_P(Fields, RecordPlan, testing::Values(
    PlanCase{"TheSavedScene", [](auto&, auto&) {}, ""},
    PlanCase{"TheList", [](auto& f, auto&) { f.wholeList = true; f.seconds = 4.0; f.framesPerSecond = 25; }, ""},
    PlanCase{"UnsavedScene", [](auto&, auto& scene) { scene.clear(); }, "Save the scene before recording it."},
    PlanCase{"SceneGone", [](auto&, auto& scene) { scene += ".gone"; }, "Can`t find '%s'"},
    PlanCase{"NoList", [](auto& f, auto&) { f.wholeList = true; f.listFile.clear(); }, "Choose the scene list to record."},
    PlanCase{"ListGone", [](auto& f, auto&) { f.wholeList = true; f.listFile += ".gone"; }, "Can`t find '%s'"},
    PlanCase{"OddWidth", [](auto& f, auto&) { f.width = 641; }, "Width and height must be even."},
    PlanCase{"TooSmall", [](auto& f, auto&) { f.height = 8; }, "Width and height run from 16 to 4096."},
    PlanCase{"NoFrames", [](auto& f, auto&) { f.framesPerSecond = 0; }, "The frame rate runs from 1 to 240."},
    PlanCase{"NegativeLength", [](auto& f, auto&) { f.seconds = -1.0; }, "The length runs up to 86400 seconds."},
    PlanCase{"NoVideo", [](auto& f, auto&) { f.outputFile.clear(); }, "Choose the video file to write."},
    PlanCase{"VideoOverTheShow", [](auto& f, auto& scene) { f.outputFile = scene; },
             "The video can`t be written over the show it records."}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(RecordPlan, TheSceneManagersListIsRecordedWhenItHoldsScenes)
{
    m_fields.managerList = true;
    m_fields.wholeList = true; // the list file beside it is not what is recorded
    const auto plan = planRecording(m_fields, "", "/opt/tessarine/", true);
    ASSERT_TRUE(plan) << plan.error().message;
    EXPECT_TRUE(plan->managerList);
    EXPECT_EQ(plan->input, "");
    const auto empty = planRecording(m_fields, m_scene, "/opt/tessarine/", false);
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().message, "The scene manager's list holds no scene.");
}

TEST(RecordFields, TheVideoIsNamedAfterTheShowUntilOneIsChosen)
{
    EXPECT_EQ(initialRecordFields({}, "/shows/tree.TSS").outputFile, "/shows/tree.mp4");
    EXPECT_EQ(initialRecordFields({}, "").outputFile, "");
    RecordVideoFields list;
    list.wholeList = true;
    list.listFile = "/shows/all.tsl";
    EXPECT_EQ(initialRecordFields(list, "/shows/tree.TSS").outputFile, "/shows/all.mp4");
    RecordVideoFields chosen;
    chosen.outputFile = "/videos/mine.mkv";
    chosen.framesPerSecond = 50;
    const RecordVideoFields kept = initialRecordFields(chosen, "/shows/tree.TSS");
    EXPECT_EQ(kept.outputFile, "/videos/mine.mkv");
    EXPECT_EQ(kept.framesPerSecond, 50);
}

TEST(RecordReport, SaysWhatWasWrittenOrWhyNothingWas)
{
    recording::RecordSummary done;
    done.frames = 100;
    EXPECT_EQ(recordingReport(done, "/v/show.mp4"), "Recorded 100 frames to /v/show.mp4");
    EXPECT_EQ(recordingReport(base::fail("no OpenGL to render with: none"), "/v/show.mp4"),
              "Recording failed: no OpenGL to render with: none");
    recording::RecordSummary cancelled;
    cancelled.cancelled = true;
    EXPECT_EQ(recordingReport(cancelled, "/v/show.mp4"), "");
}

} // namespace
} // namespace tessarine::app
