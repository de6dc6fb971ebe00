#include "recording/headless_target.h"

#include "engine/viewport.h"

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

void setUpPlayerView(scene::SceneContext& context, const HeadlessTarget& target, const std::string& programFolder,
                     const std::string& tempFolder)
{
    context.frames.sceneFrame = engine::Frame::create();
    const engine::FramePtr rig = engine::Frame::create(*context.frames.sceneFrame);
    context.frames.cameraFrame = engine::Frame::create(*rig);
    context.frames.viewport = std::make_shared<engine::Viewport>(
        context.frames.cameraFrame, static_cast<std::uint32_t>(target.width), static_cast<std::uint32_t>(target.height));
    context.environment.programFolder = programFolder;
    context.environment.tempFolder = tempFolder;
    context.environment.playerMode = true;
}

} // namespace tessarine::recording
