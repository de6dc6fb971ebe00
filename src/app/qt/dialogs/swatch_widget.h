#pragma once
// A colour swatch beside a colour button: a framed box whose inside shows
// the colour by the chooser's swatch rule (white shows as 254, 254, 254),
// painted afresh whenever the dialog paints.

#include "engine/color.h"

#include <QFrame>

namespace tessarine::app {

class SwatchWidget final : public QFrame {
public:
    explicit SwatchWidget(QWidget* parent = nullptr);

    void setColor(engine::Color color);
    engine::Color color() const { return m_color; }

    QSize sizeHint() const override { return {48, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    engine::Color m_color = 0;
};

} // namespace tessarine::app
