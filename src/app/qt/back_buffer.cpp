#include "app/qt/back_buffer.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLWidget>

namespace tessarine::app {

bool makeBackBuffer(const DisplayState& display, BackBuffer& made)
{
    made.device.reset();
    made.buffer = std::make_unique<QOpenGLFramebufferObject>(display.displayWidth, display.displayHeight,
                                                             QOpenGLFramebufferObject::Depth);
    if (!made.buffer->isValid())
        return false;
    base::Result<std::unique_ptr<engine::gl::Device>> device =
        engine::gl::Device::create(std::uint32_t(display.displayWidth), std::uint32_t(display.displayHeight),
                                   made.buffer->handle(), display.displayDepth);
    if (!device)
        return false;
    made.device = std::move(*device);
    return true;
}

QRect clearAroundPicture(QOpenGLWidget& widget, QSize picture)
{
    QOpenGLExtraFunctions* gl = widget.context()->extraFunctions();
    const QSize full = widget.size() * widget.devicePixelRatio();
    gl->glBindFramebuffer(GL_FRAMEBUFFER, widget.defaultFramebufferObject());
    gl->glViewport(0, 0, full.width(), full.height());
    gl->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    const QSize fitted = picture.scaled(full, Qt::KeepAspectRatio);
    return {QPoint((full.width() - fitted.width()) / 2, (full.height() - fitted.height()) / 2), fitted};
}

} // namespace tessarine::app
