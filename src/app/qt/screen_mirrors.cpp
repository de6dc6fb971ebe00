#include "app/qt/screen_mirrors.h"

#include "app/qt/main_window.h"
#include "app/qt/scene_view.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLTextureBlitter>
#include <QOpenGLWidget>
#include <QScreen>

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
        QOpenGLExtraFunctions* gl = context()->extraFunctions();
        const QSize full = size() * devicePixelRatio();
        gl->glViewport(0, 0, full.width(), full.height());
        gl->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        const GLuint texture = m_view.backBufferTexture();
        const QSize buffer = m_view.backBufferSize();
        if (texture == 0 || buffer.isEmpty() || !m_blitter.isCreated())
            return;
        const QSize fitted = buffer.scaled(full, Qt::KeepAspectRatio);
        const QRect target(QPoint((full.width() - fitted.width()) / 2, (full.height() - fitted.height()) / 2), fitted);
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

void mirrorOnEveryScreen(MainWindow& window)
{
    SceneView* view = window.sceneView();
    if (view == nullptr)
        return;
    const QScreen* home = window.screen();
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen == home)
            continue;
        auto* mirror = new ScreenMirror(*view, &window);
        // Screens of their own (X screens rather than monitors of one) may
        // all start at 0,0: the geometry alone would not say which.
        mirror->setScreen(screen);
        mirror->setGeometry(screen->geometry());
        mirror->showFullScreen();
    }
}

} // namespace tessarine::app
