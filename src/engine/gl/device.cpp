// epoxy's header comes first: it replaces the system's GL headers.
#include <epoxy/gl.h>

#include "engine/gl/device.h"

#include "engine/gl/background_fill.h"
#include "engine/gl/draw_state.h"
#include "engine/gl/frame_renderer.h"
#include "engine/gl/lit_vertices.h"

#include <string>

namespace tessarine::engine::gl {

struct Device::State {
    DrawSettings settings;
    int colorDepth = 32;
    std::uint32_t shades = 32;
    std::uint32_t textureColors = 64;
    std::uint32_t textureShades = 16;
    FrameRenderer renderer;
};

namespace {

// The software rasterizers run the vertex stage on the thread that draws.
bool drawsOnOneThread()
{
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string name = renderer ? renderer : "";
    for (const char* software : {"llvmpipe", "softpipe", "SwiftShader"}) {
        if (name.find(software) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace

base::Result<std::unique_ptr<Device>> Device::create(std::uint32_t width, std::uint32_t height,
                                                     unsigned int framebuffer, int colorDepth)
{
    if (width == 0 || height == 0)
        return base::fail("device size out of range: " + std::to_string(width) + "x" + std::to_string(height));
    if (epoxy_gl_version() < 33 || epoxy_is_desktop_gl() == 0)
        return base::fail("the renderer needs OpenGL 3.3 core");
    auto state = std::make_unique<State>();
    state->settings.width = width;
    state->settings.height = height;
    state->settings.framebuffer = framebuffer;
    state->colorDepth = colorDepth;
    state->settings.lightOnCpu = drawsOnOneThread() && canMapForGood();
    if (const base::Status prepared = state->renderer.prepare(); !prepared)
        return base::fail(prepared.message());
    if (glGetError() != GL_NO_ERROR)
        return base::fail("the renderer's OpenGL objects cannot be made");
    return std::unique_ptr<Device>(new Device(std::move(state)));
}

Device::Device(std::unique_ptr<State> state) : m_state(std::move(state)) {}
Device::~Device() = default;

std::uint32_t Device::width() const { return m_state->settings.width; }
std::uint32_t Device::height() const { return m_state->settings.height; }
int Device::colorDepth() const { return m_state->colorDepth; }

EngineResult Device::setQuality(std::uint32_t quality)
{
    if (shadeBits(quality) > 2 || fillBits(quality) > static_cast<std::uint32_t>(FillMode::solid) ||
        (quality & ~(qualityShadeMask | qualityLightMask | qualityFillMask)) != 0)
        return errorBadValue;
    m_state->settings.quality = quality;
    return ok;
}

std::uint32_t Device::quality() const { return m_state->settings.quality; }

EngineResult Device::setShadeMode(ShadeMode mode)
{
    return setQuality((m_state->settings.quality & ~qualityShadeMask) | static_cast<std::uint32_t>(mode));
}

EngineResult Device::setDither(bool on)
{
    m_state->settings.dither = on;
    return ok;
}

bool Device::dither() const { return m_state->settings.dither; }

EngineResult Device::setTextureQuality(TextureQuality quality)
{
    m_state->settings.textureQuality = quality;
    return ok;
}

TextureQuality Device::textureQuality() const { return m_state->settings.textureQuality; }

EngineResult Device::setRenderMode(std::uint32_t mode)
{
    if ((mode & ~renderModeMask) != 0)
        return errorBadValue;
    m_state->settings.renderMode = mode;
    return ok;
}

std::uint32_t Device::renderMode() const { return m_state->settings.renderMode; }

EngineResult Device::setShades(std::uint32_t shades)
{
    if (shades == 0)
        return errorBadValue;
    m_state->shades = shades;
    return ok;
}

std::uint32_t Device::shades() const { return m_state->shades; }
void Device::setTextureColors(std::uint32_t colors) { m_state->textureColors = colors; }
std::uint32_t Device::textureColors() const { return m_state->textureColors; }
void Device::setTextureShades(std::uint32_t shades) { m_state->textureShades = shades; }
std::uint32_t Device::textureShades() const { return m_state->textureShades; }
void Device::setFrustumCulling(bool on) { m_state->settings.frustumCulling = on; }
bool Device::frustumCulling() const { return m_state->settings.frustumCulling; }

void Device::setLightingOnCpu(bool on) { m_state->settings.lightOnCpu = on && canMapForGood(); }
bool Device::lightingOnCpu() const { return m_state->settings.lightOnCpu; }
const FrameStats& Device::lastFrame() const { return m_state->renderer.lastFrame(); }

EngineResult Device::fillBackground(const Frame& scene)
{
    State& s = *m_state;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.settings.framebuffer);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    setClearColor(fillColor(scene.sceneBackground(), s.colorDepth));
    glClear(GL_COLOR_BUFFER_BIT);
    return glGetError() == GL_NO_ERROR ? ok : errorBadDevice;
}

EngineResult Device::clear(const Frame& scene, const Viewport& viewport)
{
    State& s = *m_state;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.settings.framebuffer);
    bindViewport(viewport, s.settings.width, s.settings.height);
    glEnable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    setClearColor(scene.sceneBackground());
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    return glGetError() == GL_NO_ERROR ? ok : errorBadDevice;
}

EngineResult Device::render(const Frame& root, const Viewport& viewport)
{
    if (!viewport.camera())
        return errorBadObject;
    return m_state->renderer.render(root, viewport, m_state->settings);
}

EngineResult Device::update()
{
    glFlush();
    return glGetError() == GL_NO_ERROR ? ok : errorBadDevice;
}

EngineResult Device::renderFrame(const Frame& root, const Viewport& viewport)
{
    if (!viewport.camera())
        return errorBadObject;
    const EngineResult cleared = clear(root, viewport);
    if (failed(cleared))
        return cleared;
    return render(root, viewport);
}

} // namespace tessarine::engine::gl
