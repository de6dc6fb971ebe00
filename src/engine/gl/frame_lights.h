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

// The spot lights of `lights` whose cone leaves out all of the sphere at
// `centre` (same space), a bit a light: none of their light reaches it, so
// lighting it without them gives the same colours to the last bit.
std::uint32_t lightsMissing(const LightUniforms& lights, const Vector3& centre, float radius);
// `lights` without those of `missing`, the rest in their order.
void leaveOut(const LightUniforms& lights, std::uint32_t missing, LightUniforms& into);

} // namespace tessarine::engine::gl
