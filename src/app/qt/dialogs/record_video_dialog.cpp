#include "app/qt/dialogs/record_video_dialog.h"

#include "app/qt/dialogs/dialog_parts.h"
#include "app/qt/qt_text.h"
#include "base/format.h"
#include "recording/recording_job.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tessarine::app {

namespace {

// A path field with its "..." button beside it.
QWidget* pathRow(QWidget* parent, QLineEdit*& field, QPushButton*& browse, const char* name)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    field = new QLineEdit(row);
    field->setObjectName(name);
    field->setMinimumWidth(280);
    browse = new QPushButton("...", row);
    browse->setObjectName(QString(name) + "Browse");
    browse->setAutoDefault(false);
    layout->addWidget(field, 1);
    layout->addWidget(browse);
    return row;
}

} // namespace

RecordVideoDialog::RecordVideoDialog(QWidget* owner, base::UserInterface& ui, const RecordVideoFields& fields,
                                     std::string sceneFile, std::string programFolder, bool managerListHasScenes)
    : QDialog(owner), m_ui(ui), m_sceneFile(std::move(sceneFile)), m_programFolder(std::move(programFolder)),
      m_managerListHasScenes(managerListHasScenes)
{
    setObjectName("RECORDVIDEO");
    setWindowTitle("Record Video");
    auto* layout = new QVBoxLayout(this);

    auto* show = new QGroupBox("Show", this);
    auto* showLayout = new QVBoxLayout(show);
    m_scene = new QRadioButton("Current scene (as last saved)", show);
    m_scene->setObjectName("scene");
    m_managerList = new QRadioButton("The scene manager's list", show);
    m_managerList->setObjectName("managerList");
    m_managerList->setEnabled(m_managerListHasScenes);
    m_list = new QRadioButton("Scene list file", show);
    m_list->setObjectName("list");
    showLayout->addWidget(m_scene);
    showLayout->addWidget(m_managerList);
    showLayout->addWidget(m_list);
    showLayout->addWidget(pathRow(show, m_listFile, m_browseList, "listFile"));
    layout->addWidget(show);

    auto* video = new QGroupBox("Video", this);
    auto* form = new QFormLayout(video);
    const auto side = [video](const char* name, int value) {
        auto* box = new QSpinBox(video);
        box->setObjectName(name);
        box->setRange(recordSideMin, recordSideMax);
        box->setSingleStep(2);
        box->setValue(value);
        return box;
    };
    m_width = side("width", fields.width);
    m_height = side("height", fields.height);
    auto* size = new QWidget(video);
    auto* sizeLayout = new QHBoxLayout(size);
    sizeLayout->setContentsMargins(0, 0, 0, 0);
    sizeLayout->addWidget(m_width);
    sizeLayout->addWidget(new QLabel("x", size));
    sizeLayout->addWidget(m_height);
    sizeLayout->addStretch(1);
    form->addRow("Size:", size);
    m_fps = new QSpinBox(video);
    m_fps->setObjectName("fps");
    m_fps->setRange(1, recordFpsMax);
    m_fps->setSuffix(" fps");
    m_fps->setValue(fields.framesPerSecond);
    form->addRow("Frame rate:", m_fps);
    m_seconds = new QDoubleSpinBox(video);
    m_seconds->setObjectName("seconds");
    m_seconds->setRange(0.0, recordSecondsMax);
    m_seconds->setDecimals(1);
    m_seconds->setSuffix(" s");
    // Zero is the show's own length.
    m_seconds->setSpecialValueText("One pass");
    m_seconds->setValue(fields.seconds);
    form->addRow("Length:", m_seconds);
    QPushButton* browseOutput = nullptr;
    form->addRow("Output file:", pathRow(video, m_output, browseOutput, "output"));
    layout->addWidget(video);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    ok->setObjectName("ok");
    cancel->setObjectName("cancel");
    ok->setDefault(true);
    layout->addWidget(buttons);

    m_listFile->setText(toQt(fields.listFile));
    m_output->setText(toQt(fields.outputFile));
    if (fields.managerList && m_managerListHasScenes)
        m_managerList->setChecked(true);
    else
        (fields.wholeList ? m_list : m_scene)->setChecked(true);
    showSourceChoice();

    connect(m_list, &QRadioButton::toggled, this, [this] { showSourceChoice(); });
    connect(m_browseList, &QPushButton::clicked, this, [this] { chooseList(); });
    connect(browseOutput, &QPushButton::clicked, this, [this] { chooseOutput(); });
    connect(ok, &QPushButton::clicked, this, [this] { tryAccept(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    chainTabOrder({m_scene, m_managerList, m_list, m_listFile, m_browseList, m_width, m_height, m_fps, m_seconds,
                   m_output, browseOutput, ok, cancel});
}

RecordVideoFields RecordVideoDialog::fields() const
{
    RecordVideoFields fields;
    fields.managerList = m_managerList->isChecked();
    fields.wholeList = m_list->isChecked();
    fields.listFile = m_listFile->text().toStdString();
    fields.width = m_width->value();
    fields.height = m_height->value();
    fields.framesPerSecond = m_fps->value();
    fields.seconds = m_seconds->value();
    fields.outputFile = m_output->text().toStdString();
    return fields;
}

void RecordVideoDialog::tryAccept()
{
    auto planned = planRecording(fields(), m_sceneFile, m_programFolder, m_managerListHasScenes);
    if (!planned) {
        m_ui.showMessage(planned.error().message);
        return;
    }
    // A name typed over an existing file is asked about as the save dialog
    // asks, once.
    const std::string& out = planned->options.out;
    std::error_code error;
    if (out != m_confirmedOutput && std::filesystem::exists(out, error) &&
        !m_ui.askQuestion(base::formatMessage("%s already exists. Replace it ?", out)))
        return;
    m_plan = std::move(*planned);
    accept();
}

void RecordVideoDialog::chooseList()
{
    base::FileChooserRequest request;
    request.title = "Scene list to record";
    request.filter = {{"Scene lists (*.TSL)", "*.TSL"}};
    request.initialPath = m_listFile->text().toStdString();
    if (const auto chosen = m_ui.chooseFile(request))
        m_listFile->setText(toQt(*chosen));
}

void RecordVideoDialog::chooseOutput()
{
    base::FileChooserRequest request;
    request.title = "Video file";
    request.filter = {{"MP4 video (*.mp4)", "*.mp4"}, {"Matroska video (*.mkv)", "*.mkv"}};
    request.mode = base::FileChooserMode::Save;
    request.initialPath = m_output->text().toStdString();
    if (const auto chosen = m_ui.chooseFile(request)) {
        m_output->setText(toQt(*chosen));
        m_confirmedOutput = *chosen;
    }
}

void RecordVideoDialog::showSourceChoice()
{
    const bool list = m_list->isChecked();
    m_listFile->setEnabled(list);
    m_browseList->setEnabled(list);
}

void waitForRecording(QWidget* owner, recording::RecordingJob& job)
{
    QProgressDialog progress(owner);
    progress.setObjectName("RECORDPROGRESS");
    progress.setWindowTitle("Record Video");
    progress.setLabelText("Recording video...");
    auto* cancel = new QPushButton("Cancel", &progress);
    cancel->setObjectName("cancel");
    progress.setCancelButton(cancel);
    // The box stays up after Cancel until the recording has let go of its file.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(0);
    progress.setRange(0, 0); // until the first frame says how many there are
    progress.setWindowModality(Qt::WindowModal);

    QEventLoop loop;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&] {
        job.cancel();
        progress.setLabelText("Cancelling...");
        cancel->setEnabled(false);
    });
    QObject::connect(&poll, &QTimer::timeout, &progress, [&] {
        if (job.finished()) {
            loop.quit();
            return;
        }
        const long planned = job.framesPlanned();
        if (planned > 0 && !progress.wasCanceled()) {
            progress.setRange(0, static_cast<int>(std::min<long>(planned, 1 << 30)));
            progress.setValue(static_cast<int>(std::min<long>(job.framesDone(), 1 << 30)));
            progress.setLabelText(QString("Recording video... frame %1 of %2").arg(job.framesDone()).arg(planned));
        }
    });
    progress.open();
    poll.start();
    if (!job.finished())
        loop.exec();
    poll.stop();
    progress.close();
}

} // namespace tessarine::app
