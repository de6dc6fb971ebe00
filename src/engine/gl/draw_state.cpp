// epoxy's header comes first: it replaces the system's GL headers.
#include <epoxy/gl.h>

#include "engine/gl/draw_state.h"

#include <algorithm>

namespace tessarine::engine::gl {

std::uint32_t effectiveQuality(std::uint32_t deviceQuality, const MeshBuilder& mesh)
{
    const std::uint32_t shade = std::min({shadeBits(deviceQuality), shadeBits(mesh.quality()), 2u});
    const std::uint32_t fill = std::min(fillBits(deviceQuality), fillBits(mesh.quality()));
    const bool lit = (deviceQuality & qualityLightMask) == qualityLightOn && mesh.lightingOn();
    return shade | fill | (lit ? qualityLightOn : 0u);
}

bool isTranslucent(const GpuBatch& batch, const GpuTexture* texture)
{
    if (!texture)
        return !batch.faceOpaque;
    return texture->hasAlpha() && texture->translucent();
}

std::uint64_t drawStateKey(std::uint32_t quality, std::uint32_t lighting, bool highlights, const GpuTexture* texture)
{
    const std::uint32_t shade = shadeBits(quality);
    const std::uint64_t program =
        lighting * 16u + (shade * 2u + (texture ? 1u : 0u)) * 2u + (lighting == 2 && highlights ? 1u : 0u);
    return program << 32 | (texture ? texture->name() : 0u);
}

void setClearColor(Color color)
{
    glClearColor(colorRed(color), colorGreen(color), colorBlue(color), 1.0f);
}

void bindViewport(const Viewport& viewport, std::uint32_t width, std::uint32_t height)
{
    const auto w = static_cast<GLsizei>(std::min(viewport.width(), width));
    const auto h = static_cast<GLsizei>(std::min(viewport.height(), height));
    glViewport(0, static_cast<GLint>(height) - h, w, h);
    glScissor(0, static_cast<GLint>(height) - h, w, h);
}

void setDrawingState(bool dither, GLuint sampler)
{
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW); // front faces wind clockwise in our left-handed space
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE); // the back buffer stays opaque
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);     // a flat face takes its first corner's light
    if (dither)
        glEnable(GL_DITHER);
    else
        glDisable(GL_DITHER);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, sampler);
}

} // namespace tessarine::engine::gl
