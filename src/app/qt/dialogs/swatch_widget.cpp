#include "app/qt/dialogs/swatch_widget.h"

#include "scene/color_chooser.h"

#include <QImage>
#include <QPainter>

#include <span>

namespace tessarine::app {

SwatchWidget::SwatchWidget(QWidget* parent) : QWidget(parent)
{
    setFixedSize(36, 18);
}

void SwatchWidget::setColor(engine::Color color)
{
    m_color = color;
    update();
}

void SwatchWidget::paintEvent(QPaintEvent*)
{
    QImage image(size(), QImage::Format_ARGB32);
    image.fill(palette().color(QPalette::Window));
    // ARGB32 rows are 32-bit words of 0xAARRGGBB, which is what the rule paints.
    const auto words = reinterpret_cast<std::uint32_t*>(image.bits());
    scene::paintSwatch(std::span(words, std::size_t(image.width()) * std::size_t(image.height())), image.width(),
                       image.height(), m_color);
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

} // namespace tessarine::app
