#include "recording/headless_target.h"

namespace tessarine::recording {

base::Result<HeadlessTarget> openHeadlessTarget(int width, int height)
{
    auto context = engine::headless::HeadlessContext::create(width, height);
    if (!context)
        return base::fail("no OpenGL to render with: " + context.error().message);
    auto created = engine::gl::Device::create(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                              (*context)->framebuffer());
    if (!created)
        return base::fail(created.error().message);
    engine::gl::Device& device = **created;
    // The settings the program gives its own device.
    (void)device.setRenderMode(engine::gl::renderModeMask);
    (void)device.setTextureQuality(engine::gl::TextureQuality::linear);
    (void)device.setShadeMode(engine::ShadeMode::phong);
    return HeadlessTarget{width, height, std::move(*context), std::move(*created)};
}

} // namespace tessarine::recording
