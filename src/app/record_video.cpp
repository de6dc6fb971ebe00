#include "app/record_video.h"

#include "base/format.h"

#include <filesystem>
#include <system_error>

namespace tessarine::app {

namespace {

bool sameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error))
        return true;
    return std::filesystem::absolute(a, error).lexically_normal() == std::filesystem::absolute(b, error).lexically_normal();
}

std::string besideWithExtension(const std::string& path, const char* extension)
{
    std::filesystem::path video(path);
    video.replace_extension(extension);
    return video.string();
}

} // namespace

RecordVideoFields initialRecordFields(RecordVideoFields last, const std::string& sceneFile)
{
    if (last.outputFile.empty()) {
        const std::string& show = last.wholeList && !last.listFile.empty() ? last.listFile : sceneFile;
        if (!show.empty())
            last.outputFile = besideWithExtension(show, ".mp4");
    }
    return last;
}

base::Result<RecordVideoPlan> planRecording(const RecordVideoFields& fields, const std::string& sceneFile,
                                            const std::string& programFolder, bool managerListHasScenes)
{
    RecordVideoPlan plan;
    std::error_code error;
    if (fields.managerList) {
        if (!managerListHasScenes)
            return base::fail("The scene manager's list holds no scene.");
        plan.managerList = true;
    } else if (fields.wholeList) {
        if (fields.listFile.empty())
            return base::fail("Choose the scene list to record.");
        plan.input = fields.listFile;
    } else {
        if (sceneFile.empty())
            return base::fail("Save the scene before recording it.");
        plan.input = sceneFile;
    }
    if (!plan.managerList && !std::filesystem::is_regular_file(plan.input, error))
        return base::fail(base::formatMessage("Can`t find '%s'", plan.input));
    if (fields.width < recordSideMin || fields.height < recordSideMin || fields.width > recordSideMax ||
        fields.height > recordSideMax)
        return base::fail(base::formatMessage("Width and height run from %d to %d.", recordSideMin, recordSideMax));
    if (fields.width % 2 != 0 || fields.height % 2 != 0)
        return base::fail("Width and height must be even.");
    if (fields.framesPerSecond < 1 || fields.framesPerSecond > recordFpsMax)
        return base::fail(base::formatMessage("The frame rate runs from 1 to %d.", recordFpsMax));
    if (!(fields.seconds >= 0.0 && fields.seconds <= recordSecondsMax))
        return base::fail(base::formatMessage("The length runs up to %d seconds.", static_cast<int>(recordSecondsMax)));
    if (fields.outputFile.empty())
        return base::fail("Choose the video file to write.");
    if (!plan.managerList && sameFile(fields.outputFile, plan.input))
        return base::fail("The video can`t be written over the show it records.");
    plan.options.width = fields.width;
    plan.options.height = fields.height;
    plan.options.framesPerSecond = fields.framesPerSecond;
    plan.options.seconds = fields.seconds;
    plan.options.out = fields.outputFile;
    plan.options.programFolder = programFolder;
    return plan;
}

std::string recordingReport(const base::Result<recording::RecordSummary>& result, const std::string& outputFile)
{
    if (!result)
        return base::formatMessage("Recording failed: %s", result.error().message);
    if (result->cancelled)
        return {};
    return base::formatMessage("Recorded %d frames to %s", result->frames, outputFile);
}

} // namespace tessarine::app
