#include "app/qt/dialogs/swatch_widget.h"

#include "app/dialogs/swatch.h"

#include <QImage>
#include <QPainter>

#include <cstdint>
#include <span>

namespace tessarine::app {

SwatchWidget::SwatchWidget(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setMinimumSize(16, 12);
}

void SwatchWidget::setColor(engine::Color color)
{
    m_color = color;
    update();
}

void SwatchWidget::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    const int width = this->width();
    const int height = this->height();
    if (width <= 2 || height <= 2)
        return;
    // The ring the rule leaves alone stays transparent, so the frame drawn
    // above shows through it.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const std::span<std::uint32_t> pixels(reinterpret_cast<std::uint32_t*>(image.bits()),
                                          static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    dialogs::paintSwatch(pixels, width, height, m_color);
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

} // namespace tessarine::app
