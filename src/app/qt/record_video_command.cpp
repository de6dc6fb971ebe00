#include "app/qt/record_video_command.h"

#include "app/command_ids.h"
#include "app/editor_shell.h"
#include "app/qt/dialogs/record_video_dialog.h"
#include "base/format.h"
#include "recording/recording_job.h"

#include <filesystem>
#include <memory>

namespace tessarine::app {

void installRecordVideoCommand(EditorShell& shell, QWidget* owner, ProgramContext& program,
                               scene::SceneContext& scene, base::UserInterface& ui)
{
    auto last = std::make_shared<RecordVideoFields>();
    shell.commands().setHandler(commandRecordVideo, [last, owner, &program, &scene, &ui] {
        const std::string sceneFile = scene.scene.sceneFile;
        RecordVideoDialog dialog(owner, ui, initialRecordFields(*last, sceneFile), sceneFile,
                                 program.shell.programFolder, !program.sceneList.empty());
        if (dialog.exec() != QDialog::Accepted || !dialog.plan())
            return;
        *last = dialog.fields();
        const RecordVideoPlan plan = *dialog.plan();
        // The scene manager's scenes that are not where the list names them
        // are looked for beside the current scene.
        const std::string sceneFolder =
            sceneFile.empty() ? std::string() : std::filesystem::path(sceneFile).parent_path().string() + "/";
        auto source = plan.managerList
                          ? recording::openListSource(program.sceneList, program.listSettings, sceneFolder)
                          : recording::openShowSource(plan.input);
        if (!source) {
            ui.showMessage(base::formatMessage("Recording failed: %s", source.error().message));
            return;
        }
        // The recording takes the audio over to capture the show's music.
        if (program.music)
            program.music->stopMusic();
        std::vector<std::string> notes;
        std::string report;
        {
            recording::RecordingJob job(std::move(*source), plan.options);
            waitForRecording(owner, job);
            notes = job.notes();
            report = recordingReport(job.result(), plan.options.out);
        }
        for (const std::string& note : notes)
            ui.showMessage(note);
        if (!report.empty())
            ui.showMessage(report);
    });
}

} // namespace tessarine::app
