#pragma once
// The real renderer on a headless framebuffer, for the tests that look at
// what a scene draws: the GL context, the device drawing into it, and the
// pixels of one frame.

#include "engine/frame.h"
#include "engine/gl/device.h"
#include "engine/headless/headless_context.h"
#include "engine/viewport.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tessarine::support {

class HeadlessRender {
public:
    // For a test's SetUp, which returns when isOpen() is false: a machine
    // without EGL skips the test, any other failure fails it.
    void open(int width, int height);
    bool isOpen() const { return m_device != nullptr; }

    engine::gl::Device& device() { return *m_device; }
    // `scene` moved on by one tick and drawn through `viewport`; the
    // colour buffer as the context reads it.
    std::vector<std::uint32_t> render(engine::Frame& scene, const engine::Viewport& viewport);
    // The colour buffer as drawn so far, for a test that drew it itself.
    std::vector<std::uint32_t> pixels() const { return m_gl->readPixels(); }

private:
    std::unique_ptr<engine::headless::HeadlessContext> m_gl;
    std::unique_ptr<engine::gl::Device> m_device;
};

} // namespace tessarine::support
