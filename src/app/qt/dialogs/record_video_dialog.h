#pragma once
// "Record Video...": the dialog that chooses the show (the current scene as
// saved, the scene manager's list, or a scene list file), the video's size, frame rate and length and
// the file it goes to; and the progress box a recording runs under, whose
// Cancel ends it with nothing written.

#include "app/record_video.h"
#include "base/user_interface.h"

#include <QDialog>

#include <optional>
#include <string>

class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tessarine::recording {
class RecordingJob;
}

namespace tessarine::app {

class RecordVideoDialog final : public QDialog {
public:
    // File choices and refusals go through `ui`.
    RecordVideoDialog(QWidget* owner, base::UserInterface& ui, const RecordVideoFields& fields,
                      std::string sceneFile, std::string programFolder, bool managerListHasScenes = false);

    RecordVideoFields fields() const;
    // Once accepted.
    const std::optional<RecordVideoPlan>& plan() const { return m_plan; }

private:
    void tryAccept();
    void chooseList();
    void chooseOutput();
    void showSourceChoice();

    base::UserInterface& m_ui;
    std::string m_sceneFile;
    std::string m_programFolder;
    bool m_managerListHasScenes = false;
    std::optional<RecordVideoPlan> m_plan;
    // The video file the save dialog already asked about replacing.
    std::string m_confirmedOutput;
    QRadioButton* m_scene = nullptr;
    QRadioButton* m_managerList = nullptr;
    QRadioButton* m_list = nullptr;
    QLineEdit* m_listFile = nullptr;
    QPushButton* m_browseList = nullptr;
    QSpinBox* m_width = nullptr;
    QSpinBox* m_height = nullptr;
    QSpinBox* m_fps = nullptr;
    QDoubleSpinBox* m_seconds = nullptr;
    QLineEdit* m_output = nullptr;
};

// Shows the progress of `job` over `owner` until it is over; Cancel cancels it.
void waitForRecording(QWidget* owner, recording::RecordingJob& job);

} // namespace tessarine::app
