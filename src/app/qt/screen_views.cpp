#include "app/qt/screen_views.h"

#include "app/editor_shell.h"
#include "app/qt/back_buffer.h"
#include "app/qt/scene_view.h"
#include "app/screen_layout.h"
#include "engine/gl/device.h"
#include "scene/scene_context.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLWidget>
#include <QScreen>

#include <memory>

namespace tessarine::app {
namespace {

class ScreenView final : public QOpenGLWidget {
public:
    ScreenView(SceneView& main, EditorShell& shell, QWidget* owner)
        : QOpenGLWidget(owner, Qt::Window | Qt::FramelessWindowHint), m_main(main), m_shell(shell)
    {
        setObjectName("screenView");
        setCursor(Qt::BlankCursor);
        // Drawn once the main view has moved the scene and shown its frame.
        connect(&main, &QOpenGLWidget::frameSwapped, this, qOverload<>(&QWidget::update));
    }
    ~ScreenView() override
    {
        if (context())
            disconnect(context(), nullptr, this, nullptr);
        releaseDevice();
    }

protected:
    void initializeGL() override
    {
        connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &ScreenView::releaseDevice,
                Qt::UniqueConnection);
    }

    void paintGL() override
    {
        if (!drawScene()) {
            (void)clearAroundPicture(*this, size());
            return;
        }
        const QRect target = clearAroundPicture(*this, m_made.buffer->size());
        QOpenGLExtraFunctions* gl = context()->extraFunctions();
        gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, m_made.buffer->handle());
        gl->glBlitFramebuffer(0, 0, m_made.buffer->width(), m_made.buffer->height(), target.left(), target.top(),
                              target.left() + target.width(), target.top() + target.height(), GL_COLOR_BUFFER_BIT,
                              GL_LINEAR);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    }

private:
    // The scene into this view's back buffer, once the main view has a
    // device and a viewport to follow; false when nothing was drawn.
    bool drawScene()
    {
        const engine::Viewport* shared = m_shell.sceneContext().frames.viewport.get();
        const engine::gl::Device* mainDevice = m_main.device();
        const engine::FramePtr& root = m_shell.frames().sceneFrame;
        if (m_failed || shared == nullptr || mainDevice == nullptr || !root)
            return false;
        if (!m_made.device && !makeDevice()) {
            m_failed = true;
            return false;
        }
        follow(*mainDevice, *shared);
        engine::gl::Device& device = *m_made.device;
        if (engine::failed(device.fillBackground(*root)) || engine::failed(device.clear(*root, *m_viewport)) ||
            engine::failed(device.render(*root, *m_viewport)) || engine::failed(device.update())) {
            m_failed = true;
            return false;
        }
        return true;
    }

    bool makeDevice()
    {
        const QSize shape = screen() ? screen()->geometry().size() : size();
        const DisplayState display =
            displayForScreen(m_shell.display(), shape.width(), shape.height(), largestBufferSide);
        if (!makeBackBuffer(display, m_made))
            return false;
        m_viewport = std::make_unique<engine::Viewport>(m_shell.frames().cameraFrame,
                                                        std::uint32_t(display.displayWidth),
                                                        std::uint32_t(display.displayHeight));
        return true;
    }

    // The main view's camera, view volume and render settings as they are
    // now: the show changes them from scene to scene.
    void follow(const engine::gl::Device& main, const engine::Viewport& shared)
    {
        if (m_viewport->camera() != shared.camera())
            m_viewport->setCamera(shared.camera());
        (void)m_viewport->setField(shared.field());
        (void)m_viewport->setFront(shared.front());
        (void)m_viewport->setBack(shared.back());
        if (m_made.device->quality() != main.quality())
            (void)m_made.device->setQuality(main.quality());
        if (m_made.device->dither() != main.dither())
            (void)m_made.device->setDither(main.dither());
        if (m_made.device->textureQuality() != main.textureQuality())
            (void)m_made.device->setTextureQuality(main.textureQuality());
        if (m_made.device->renderMode() != main.renderMode())
            (void)m_made.device->setRenderMode(main.renderMode());
    }

    void releaseDevice()
    {
        if (!m_made.device && !m_made.buffer)
            return;
        makeCurrent();
        m_made.device.reset();
        m_made.buffer.reset();
        doneCurrent();
    }

    SceneView& m_main;
    EditorShell& m_shell;
    BackBuffer m_made;
    std::unique_ptr<engine::Viewport> m_viewport;
    bool m_failed = false;
};

} // namespace

QWidget* makeScreenView(SceneView& main, EditorShell& shell, QWidget* owner)
{
    return new ScreenView(main, shell, owner);
}

} // namespace tessarine::app
