#pragma once
// The painted colour swatch beside a ">>" button, drawn by the scene's
// swatch rule (white shows as 254, 254, 254; the outer ring stays the
// dialog's own), repainted whenever the dialog paints.

#include "engine/color.h"

#include <QWidget>

namespace tessarine::app {

class SwatchWidget final : public QWidget {
public:
    explicit SwatchWidget(QWidget* parent);

    void setColor(engine::Color color);
    engine::Color color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    engine::Color m_color = 0;
};

} // namespace tessarine::app
