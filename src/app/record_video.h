#pragma once
// "Record Video..." without its window: what the dialog's fields hold, what
// OK checks (in order, the first failure's message shown and the dialog
// kept open) and what the recorder is given. The editor records what is
// saved, the scene file or a list file, into a context of its own, so the
// scene being edited is never touched by a recording.

#include "base/result.h"
#include "recording/show_recorder.h"

#include <string>

namespace tessarine::app {

struct RecordVideoFields {
    bool wholeList = false;   // the scene list file instead of the current scene
    bool managerList = false; // the scene manager's list as it stands (before wholeList)
    std::string listFile;
    int width = 1280;
    int height = 720;
    int framesPerSecond = 30;
    double seconds = 0.0; // 0: one pass of the show
    std::string outputFile;
};

// The dialog's limits, which its fields keep to as well.
inline constexpr int recordSideMin = 16;
inline constexpr int recordSideMax = 4096;
inline constexpr int recordFpsMax = 240;
inline constexpr double recordSecondsMax = 24.0 * 3600.0;

// What the dialog starts with: the last fields used, the video named after
// the show beside it when no name was chosen yet.
RecordVideoFields initialRecordFields(RecordVideoFields last, const std::string& sceneFile);

struct RecordVideoPlan {
    std::string input; // the scene file or list file recorded; "" for the scene manager's list
    bool managerList = false;
    recording::RecordOptions options;
};

// OK: the show (a scene saved at least once, an existing list file, or the
// scene manager's list when it holds scenes), even sides within the limits,
// the frame rate, the length, and a video file that is not the show itself.
base::Result<RecordVideoPlan> planRecording(const RecordVideoFields& fields, const std::string& sceneFile,
                                            const std::string& programFolder, bool managerListHasScenes = false);

// What the user is told at the end; "" for a recording that went well and
// had nothing to say.
std::string recordingReport(const base::Result<recording::RecordSummary>& result, const std::string& outputFile);

} // namespace tessarine::app
