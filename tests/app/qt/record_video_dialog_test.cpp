// "Record Video..." on the offscreen platform: its dialog, and a recording
// cancelled from its progress box, which leaves no file behind.

#include "app/command_ids.h"
#include "app/qt/dialogs/record_video_dialog.h"
#include "app/qt/main_window.h"
#include "app/qt/qt_user_interface.h"
#include "base/recording_user_interface.h"
#include "support/dialog_polling.h"
#include "support/moving_scene.h"
#include "support/scratch_folder.h"
#include "recording/music_capture.h"
#include "scene/recording_color_chooser.h"
#include "scene/scene.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace tessarine::app {
namespace {

using tessarine::support::child;

// As a click does, wherever the button's label ends.
void click(QWidget& parent, const char* name)
{
    child<QAbstractButton>(parent, name).click();
}

class RecordVideo : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_sceneFile = m_folder.file("moving.tss");
        support::writeMovingScene(m_sceneFile);
    }
    std::vector<std::string> folderNames() const { return support::namesIn(m_folder.path()); }

    support::ScratchFolder m_folder;
    std::string m_sceneFile;
};

// The editor's window on the offscreen platform, its command driven through
// the dialogs it opens: `fill` answers the record dialog, `onProgress` the
// progress box until it answers true; every message box is written down.
class RecordCommand : public RecordVideo {
protected:
    RecordCommand() : m_ui("/opt/tessarine/"), m_scene(m_ui, m_colors) {}

    std::vector<std::string> run(const std::function<void(QWidget&)>& fill,
                                 const std::function<bool(QProgressDialog&)>& onProgress)
    {
        recording::prepareMusicCapture();
        m_program.shell.programFolder = "/opt/tessarine/";
        MainWindow window(m_program, m_scene, m_ui, MainWindowOptions{false});
        window.setLoopEnd([] {});
        window.show();
        m_scene.scene.sceneFile = m_sceneFile;
        bool filled = false;
        bool progressDone = false;
        std::vector<std::string> messages;
        QTimer driver;
        driver.setInterval(10);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (modal->objectName() == "MESSAGE") {
                messages.push_back(child<QPlainTextEdit>(*modal, "text").toPlainText().toStdString());
                click(*modal, "ok");
            } else if (!filled && modal->objectName() == "RECORDVIDEO") {
                fill(*modal);
                filled = true;
                click(*modal, "ok");
            } else if (auto* progress = qobject_cast<QProgressDialog*>(modal); progress && !progressDone) {
                progressDone = onProgress(*progress);
            }
        });
        driver.start();
        window.shell().dispatch(commandRecordVideo);
        driver.stop();
        EXPECT_TRUE(filled);
        return messages;
    }

    static bool noOpenGl(const std::vector<std::string>& messages)
    {
        return !messages.empty() && messages.front().find("no OpenGL to render with") != std::string::npos;
    }

    ProgramContext m_program;
    QtUserInterface m_ui;
    scene::RecordingColorChooser m_colors;
    scene::SceneContext m_scene;
};

TEST_F(RecordVideo, TheDialogShowsItsFieldsAndKeepsOpenOnARefusal)
{
    base::RecordingUserInterface ui;
    RecordVideoFields fields;
    fields.listFile = m_folder.file("all.tsl");
    fields.outputFile = m_folder.file("moving.mp4");
    RecordVideoDialog dialog(nullptr, ui, fields, m_sceneFile, "/opt/tessarine/");
    dialog.show();
    EXPECT_EQ(dialog.objectName(), "RECORDVIDEO");
    EXPECT_TRUE(child<QRadioButton>(dialog, "scene").isChecked());
    EXPECT_FALSE(child<QLineEdit>(dialog, "listFile").isEnabled());
    // The scene manager's list can be chosen only while it holds scenes.
    EXPECT_FALSE(child<QRadioButton>(dialog, "managerList").isEnabled());
    EXPECT_TRUE(RecordVideoDialog(nullptr, ui, fields, m_sceneFile, "/opt/tessarine/", true)
                    .findChild<QRadioButton*>("managerList")
                    ->isEnabled());
    EXPECT_EQ(child<QSpinBox>(dialog, "width").value(), 1280);
    EXPECT_EQ(child<QSpinBox>(dialog, "height").value(), 720);
    EXPECT_EQ(child<QSpinBox>(dialog, "fps").value(), 30);
    EXPECT_EQ(child<QDoubleSpinBox>(dialog, "seconds").text(), "One pass");
    EXPECT_EQ(child<QLineEdit>(dialog, "output").text().toStdString(), fields.outputFile);

    // The list's path opens up with its button; the video's comes from a save dialog.
    click(dialog, "list");
    EXPECT_TRUE(child<QLineEdit>(dialog, "listFile").isEnabled());
    click(dialog, "scene");
    const std::string chosen = m_folder.file("chosen.mkv");
    ui.queueFileChoice(chosen);
    click(dialog, "outputBrowse");
    ASSERT_EQ(ui.fileRequests().size(), 1u);
    EXPECT_EQ(ui.fileRequests()[0].mode, base::FileChooserMode::Save);
    EXPECT_EQ(child<QLineEdit>(dialog, "output").text().toStdString(), chosen);

    child<QSpinBox>(dialog, "width").setValue(641);
    click(dialog, "ok");
    EXPECT_EQ(ui.texts(base::UiEventKind::Message), std::vector<std::string>{"Width and height must be even."});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.plan());

    child<QSpinBox>(dialog, "width").setValue(640);
    child<QDoubleSpinBox>(dialog, "seconds").setValue(2.5);
    click(dialog, "ok");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.plan());
    EXPECT_EQ(dialog.plan()->input, m_sceneFile);
    EXPECT_EQ(dialog.plan()->options.width, 640);
    EXPECT_EQ(dialog.plan()->options.seconds, 2.5);
    EXPECT_EQ(dialog.plan()->options.out, chosen);
}

// A video typed over a file that is there is asked about first; one the
// save dialog already asked about is not asked about again.
TEST_F(RecordVideo, ReplacingAFileIsAskedAboutOnce)
{
    base::RecordingUserInterface ui;
    RecordVideoFields fields;
    fields.outputFile = m_sceneFile + ".mp4";
    std::ofstream(fields.outputFile) << "an earlier video";
    RecordVideoDialog dialog(nullptr, ui, fields, m_sceneFile, "/opt/tessarine/");
    dialog.show();
    ui.queueAnswer(false);
    click(dialog, "ok");
    EXPECT_EQ(ui.texts(base::UiEventKind::Question),
              std::vector<std::string>{fields.outputFile + " already exists. Replace it ?"});
    EXPECT_FALSE(dialog.plan());
    ui.queueFileChoice(fields.outputFile);
    click(dialog, "outputBrowse");
    click(dialog, "ok");
    EXPECT_EQ(ui.texts(base::UiEventKind::Question).size(), 1u);
    ASSERT_TRUE(dialog.plan());
    EXPECT_EQ(dialog.plan()->options.out, fields.outputFile);
}

// The whole command in the editor's window: the dialog filled in, the
// recording started, then cancelled from its progress box. What stood
// under the name stays, and no partial file is left beside it.
TEST_F(RecordCommand, ACancelledRecordingLeavesNoFile)
{
    const std::string out = m_folder.file("show.mp4");
    bool cancelled = false;
    const auto messages = run(
        [&](QWidget& dialog) {
            child<QSpinBox>(dialog, "width").setValue(64);
            child<QSpinBox>(dialog, "height").setValue(48);
            child<QDoubleSpinBox>(dialog, "seconds").setValue(600.0);
            child<QLineEdit>(dialog, "output").setText(QString::fromStdString(out));
        },
        [&](QProgressDialog& progress) {
            if (progress.maximum() == 0 || progress.value() < 2)
                return false;
            click(progress, "cancel");
            cancelled = true;
            return true;
        });
    if (noOpenGl(messages))
        GTEST_SKIP() << messages.front();
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(messages, std::vector<std::string>{});
    EXPECT_EQ(folderNames(), std::vector<std::string>{"moving.tss"});
}

// A list with its music recorded to the end: the video stands under its
// name and the editor says what it wrote.
TEST_F(RecordCommand, AListRecordedToTheEndIsWrittenAndReported)
{
    const std::string list = support::writeMovingList(m_folder.path().string(),
                                                       TESSARINE_CORPUS "/music/openmpt_test.mod");
    const std::string out = m_folder.file("list.mp4");
    const auto messages = run(
        [&](QWidget& dialog) {
            click(dialog, "list");
            child<QLineEdit>(dialog, "listFile").setText(QString::fromStdString(list));
            child<QSpinBox>(dialog, "width").setValue(64);
            child<QSpinBox>(dialog, "height").setValue(48);
            child<QSpinBox>(dialog, "fps").setValue(20);
            child<QDoubleSpinBox>(dialog, "seconds").setValue(0.5);
            child<QLineEdit>(dialog, "output").setText(QString::fromStdString(out));
        },
        [](QProgressDialog&) { return true; });
    if (noOpenGl(messages))
        GTEST_SKIP() << messages.front();
    EXPECT_EQ(messages, std::vector<std::string>{"Recorded 10 frames to " + out + "\n"});
    EXPECT_GT(std::filesystem::file_size(out), 0u);
}

} // namespace
} // namespace tessarine::app
