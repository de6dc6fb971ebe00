#pragma once
// A back buffer to draw a scene into: an OpenGL framebuffer with depth of
// the display's size and the render device drawing into it, made in the
// context that is current.

#include "app/display_modes.h"
#include "engine/gl/device.h"

#include <QOpenGLFramebufferObject>
#include <QRect>

#include <memory>

class QOpenGLWidget;

namespace tessarine::app {

struct BackBuffer {
    std::unique_ptr<QOpenGLFramebufferObject> buffer;
    std::unique_ptr<engine::gl::Device> device;
};

// Both made anew at display's size and depth; false when either could not
// be (the buffer may then be there without a device).
bool makeBackBuffer(const DisplayState& display, BackBuffer& made);

// For a window that shows a picture scaled to fit: its whole framebuffer
// cleared to black, and the centred rectangle the picture of `picture`'s
// size fills, in device pixels (the same from the top or, as GL counts,
// from the bottom). Called in paintGL.
QRect clearAroundPicture(QOpenGLWidget& widget, QSize picture);

} // namespace tessarine::app
