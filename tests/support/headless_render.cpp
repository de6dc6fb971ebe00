#include "headless_render.h"

#include <gtest/gtest.h>

namespace tessarine::support {

void HeadlessRender::open(int width, int height)
{
    auto gl = engine::headless::HeadlessContext::create(width, height);
    if (!gl && gl.error().message.rfind("EGL is not available", 0) == 0)
        GTEST_SKIP() << gl.error().message;
    ASSERT_TRUE(gl) << gl.error().message;
    m_gl = std::move(*gl);
    auto device = engine::gl::Device::create(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                             m_gl->framebuffer());
    ASSERT_TRUE(device) << device.error().message;
    m_device = std::move(*device);
}

std::vector<std::uint32_t> HeadlessRender::render(engine::Frame& scene, const engine::Viewport& viewport)
{
    EXPECT_EQ(scene.move(1.0f), engine::ok);
    EXPECT_EQ(m_device->renderFrame(scene, viewport), engine::ok);
    EXPECT_EQ(m_device->update(), engine::ok);
    return m_gl->readPixels();
}

} // namespace tessarine::support
