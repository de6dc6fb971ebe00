#pragma once
// The picture viewer "PICS": shows a picture file unscaled in a small
// topmost window centred over its owner, and goes away at the first click
// or once the mouse has moved a little over it. A file that does not load
// as a picture shows nothing.

#include <QDialog>
#include <QImage>

#include <string>

namespace tessarine::engine::image {
struct Picture;
}

namespace tessarine::app {

class PictureViewer final : public QDialog {
public:
    PictureViewer(QWidget* owner, QImage picture);

    // Modal, as the editor's pictures have always been shown.
    static void showPicture(QWidget* owner, const std::string& path);
    // The picture in the viewer's form: RGBA words as the engine decodes them.
    static QImage loadImage(const std::string& path);
    static QImage imageOf(const engine::image::Picture& picture);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QImage m_picture;
    int m_moves = 0;
};

} // namespace tessarine::app
