#pragma once
// The OpenGL state a frame draws in, and what decides it for each batch: the
// quality a mesh is drawn at on the device, whether it is drawn with colours
// lit beforehand, whether a batch waits for the translucent pass.

#include "engine/color.h"
#include "engine/gl/gpu_mesh.h"
#include "engine/gl/gpu_texture.h"
#include "engine/mesh_builder.h"
#include "engine/viewport.h"

#include <epoxy/gl.h>

#include <cstdint>

namespace tessarine::engine::gl {

constexpr std::uint32_t shadeBits(std::uint32_t quality) { return quality & qualityShadeMask; }
constexpr std::uint32_t fillBits(std::uint32_t quality) { return quality & qualityFillMask; }

// Quality of one mesh drawn on a device of `deviceQuality`: each part the lower of the two.
std::uint32_t effectiveQuality(std::uint32_t deviceQuality, const MeshBuilder& mesh);

// Lit per vertex or per face: drawn with colours lit beforehand.
constexpr bool drawsPrelit(std::uint32_t quality)
{
    return (quality & qualityLightMask) == qualityLightOn &&
           shadeBits(quality) != static_cast<std::uint32_t>(ShadeMode::phong);
}

bool isTranslucent(const GpuBatch& batch, const GpuTexture* texture);

// What a batch's draw binds, as one number: equal numbers, equal program and
// texture. `lighting` tells the kind of program (0 to 2), `highlights`
// matters to the third only.
std::uint64_t drawStateKey(std::uint32_t quality, std::uint32_t lighting, bool highlights, const GpuTexture* texture);

void setClearColor(Color color);

// The viewport's rectangle on a back buffer of width × height, from the
// top-left corner, as viewport and scissor.
void bindViewport(const Viewport& viewport, std::uint32_t width, std::uint32_t height);

// The state every frame's drawing starts from: depth test and writes, front
// faces only, no blending, the back buffer's alpha kept, and `sampler` on
// the one texture unit.
void setDrawingState(bool dither, GLuint sampler);

} // namespace tessarine::engine::gl
