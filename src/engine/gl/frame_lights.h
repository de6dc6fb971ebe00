#pragma once
// The scene's lights as the shaders take them: one form for every type
// (shader_program.cpp), gathered from the tree once a frame in the space the
// programs light in (camera space for drawing, world space for light
// programs).

#include "engine/gl/device.h"
#include "engine/light.h"
#include "engine/math.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tessarine::engine::gl {

struct LightUniforms {
    int count = 0;
    Vector3 ambient{0.0f};
    std::array<Vector4, maxLights> color{};
    std::array<Vector4, maxLights> position{};
    std::array<Vector4, maxLights> direction{};
    std::array<Vector3, maxLights> falloff{};
    std::uint64_t forms = 0; // what each light takes part in (shader_program.h)
    bool operator==(const LightUniforms&) const = default;
};

// Light i of `into`, shining from the frame carried by `toSpace`.
void putLight(LightUniforms& into, std::size_t i, const Light& light, const Matrix4& toSpace);

} // namespace tessarine::engine::gl
