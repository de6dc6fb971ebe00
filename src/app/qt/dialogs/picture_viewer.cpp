#include "app/qt/dialogs/picture_viewer.h"

#include "engine/image/picture.h"

#include <QMouseEvent>
#include <QPainter>

#include <cstring>

namespace tessarine::app {

// More mouse moves than this over the picture close it.
constexpr int movesBeforeClosing = 10;

PictureViewer::PictureViewer(QWidget* owner, QImage picture) : QDialog(owner), m_picture(std::move(picture))
{
    setObjectName("PICS");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setMouseTracking(true);
    setFixedSize(m_picture.size());
    // Centred where the owner is, the way the old viewer moved itself up
    // and left by half its size from its template's place.
    if (owner) {
        const QPoint centre = owner->mapToGlobal(owner->rect().center());
        move(centre - QPoint(m_picture.width() / 2, m_picture.height() / 2));
    }
}

QImage PictureViewer::loadImage(const std::string& path)
{
    const base::Result<engine::image::Picture> picture = engine::image::loadPicture(path);
    if (!picture || picture->width == 0)
        return {};
    return imageOf(*picture);
}

QImage PictureViewer::imageOf(const engine::image::Picture& picture)
{
    if (picture.width == 0 || picture.height == 0)
        return {};
    QImage image(int(picture.width), int(picture.height), QImage::Format_RGBA8888);
    for (std::uint32_t y = 0; y < picture.height; ++y)
        std::memcpy(image.scanLine(int(y)), picture.pixels.data() + std::size_t{y} * picture.width,
                    std::size_t{picture.width} * 4);
    return image;
}

void PictureViewer::showPicture(QWidget* owner, const std::string& path)
{
    QImage image = loadImage(path);
    if (image.isNull())
        return;
    PictureViewer viewer(owner, std::move(image));
    viewer.exec();
}

void PictureViewer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}

void PictureViewer::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        accept();
}

void PictureViewer::mouseMoveEvent(QMouseEvent*)
{
    if (++m_moves > movesBeforeClosing)
        accept();
}

} // namespace tessarine::app
