#include "app/qt/dialogs/picture_chooser.h"

#include "app/qt/dialogs/picture_viewer.h"
#include "app/qt/qt_text.h"
#include "app/qt/qt_user_interface.h"
#include "scene/scene_context.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tessarine::app {
namespace {

// The drawing area of the preview box.
constexpr int previewSide = 160;

} // namespace

// Draws the picture stretched from its top-left corner over the size the
// preview rules give; the rest stays the box's own colour.
class PicturePreviewBox::Area final : public QFrame {
public:
    explicit Area(QWidget* parent) : QFrame(parent)
    {
        setObjectName("previewArea");
        setFrameShape(QFrame::StyledPanel);
        setFrameShadow(QFrame::Sunken);
        setFixedSize(previewSide, previewSide);
    }

    void setPicture(QImage image, QSize drawn)
    {
        m_image = std::move(image);
        m_drawn = drawn;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QFrame::paintEvent(event);
        if (m_image.isNull() || m_drawn.isEmpty())
            return;
        QPainter painter(this);
        painter.drawImage(QRect(QPoint(0, 0), m_drawn), m_image);
    }

private:
    QImage m_image;
    QSize m_drawn;
};

PicturePreviewBox::PicturePreviewBox(QtUserInterface& ui, const scene::SceneEnvironment& environment,
                                     QWidget* parent)
    : QGroupBox("Preview", parent), m_ui(ui), m_environment(environment)
{
    setObjectName("preview");
    auto* layout = new QVBoxLayout(this);
    m_area = new Area(this);
    layout->addWidget(m_area);
    auto* size = new QGridLayout;
    m_width = new QLabel(this);
    m_width->setObjectName("pictureWidth");
    m_height = new QLabel(this);
    m_height->setObjectName("pictureHeight");
    size->addWidget(new QLabel("X:", this), 0, 0);
    size->addWidget(m_width, 0, 1);
    size->addWidget(new QLabel("Y:", this), 1, 0);
    size->addWidget(m_height, 1, 1);
    size->setColumnStretch(1, 1);
    layout->addLayout(size);
    layout->addStretch(1);
}

QWidget* PicturePreviewBox::area() const
{
    return m_area;
}

void PicturePreviewBox::showFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return;
    const std::optional<dialogs::PicturePreview> preview =
        dialogs::previewPicture(m_ui, m_environment, path.toStdString(), m_area->width(), m_area->height());
    if (!preview) {
        m_width->clear();
        m_height->clear();
        m_area->setPicture({}, {});
        return;
    }
    m_width->setText(toQt(preview->widthText));
    m_height->setText(toQt(preview->heightText));
    m_area->setPicture(PictureViewer::imageOf(preview->picture), QSize(preview->drawWidth, preview->drawHeight));
}

void QtPictureDialogs::configurePictureDialog(QFileDialog& dialog, const dialogs::PictureChooserRequest& request)
{
    m_ui.configureFileDialog(dialog, {request.title, request.filter, request.mode, request.initialPath});
    QString suffix = toQt(request.defaultExtension);
    if (suffix.startsWith("*."))
        suffix = suffix.mid(2);
    dialog.setDefaultSuffix(suffix);
    // Qt's own dialog lays itself out in a grid: the box goes in a column
    // of its own at the right, over all its rows.
    auto* preview = new PicturePreviewBox(m_ui, m_environment, &dialog);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
    else
        dialog.layout()->addWidget(preview);
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview, &PicturePreviewBox::showFile);
}

std::optional<std::string> QtPictureDialogs::choosePicture(const dialogs::PictureChooserRequest& request)
{
    m_ui.prepare();
    QFileDialog dialog(m_ui.owner());
    configurePictureDialog(dialog, request);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const std::string chosen = QDir::cleanPath(dialog.selectedFiles().constFirst()).toStdString();
    m_ui.rememberChosenFile(chosen);
    return chosen;
}

void QtPictureDialogs::showPicture(const std::string& path)
{
    m_ui.showPicture(path);
}

} // namespace tessarine::app
