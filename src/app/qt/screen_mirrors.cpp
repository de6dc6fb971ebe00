#include "app/qt/screen_mirrors.h"

#include "app/qt/back_buffer.h"
#include "app/qt/scene_view.h"

#include <QOpenGLContext>
#include <QOpenGLTextureBlitter>
#include <QOpenGLWidget>

namespace tessarine::app {
namespace {

// The view's back buffer is a texture, and the contexts of all windows
// share their textures: drawn here as it is, scaled to fit with black
// beside it, as the view itself shows it.
class ScreenMirror final : public QOpenGLWidget {
public:
    ScreenMirror(SceneView& view, QWidget* owner) : QOpenGLWidget(owner, Qt::Window | Qt::FramelessWindowHint), m_view(view)
    {
        setObjectName("mirror");
        setCursor(Qt::BlankCursor);
        connect(&view, &QOpenGLWidget::frameSwapped, this, qOverload<>(&QWidget::update));
    }
    ~ScreenMirror() override
    {
        if (!context())
            return;
        makeCurrent();
        m_blitter.destroy();
        doneCurrent();
    }

protected:
    void initializeGL() override { m_blitter.create(); }

    void paintGL() override
    {
        const GLuint texture = m_view.backBufferTexture();
        const QSize buffer = m_view.backBufferSize();
        const QRect target = clearAroundPicture(*this, buffer);
        if (texture == 0 || buffer.isEmpty() || !m_blitter.isCreated())
            return;
        const QSize full = size() * devicePixelRatio();
        m_blitter.bind();
        m_blitter.blit(texture, QOpenGLTextureBlitter::targetTransform(target, QRect(QPoint(0, 0), full)),
                       QOpenGLTextureBlitter::OriginBottomLeft);
        m_blitter.release();
    }

private:
    SceneView& m_view;
    QOpenGLTextureBlitter m_blitter;
};

} // namespace

QWidget* makeScreenMirror(SceneView& view, QWidget* owner)
{
    return new ScreenMirror(view, owner);
}

} // namespace tessarine::app
