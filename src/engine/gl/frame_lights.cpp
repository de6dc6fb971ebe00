#include "engine/gl/frame_lights.h"

#include "engine/gl/shader_program.h"

#include <algorithm>
#include <cmath>

namespace tessarine::engine::gl {
namespace {

// A cone that every direction passes in full: not a spot light.
constexpr float noConeInner = -2.0f;
constexpr float noConeOuter = -3.0f;

// How far inside its edge a cone must leave a sphere out, as a cosine: well
// above what rounding in the shader's dot product can move.
constexpr double coneMargin = 1e-4;

} // namespace

void putLight(LightUniforms& into, std::size_t i, const Light& light, const Matrix4& toSpace)
{
    const LightType type = light.type();
    const bool fromPosition = type == LightType::point || type == LightType::spot;
    float inner = noConeInner;
    float outer = noConeOuter;
    if (type == LightType::spot) {
        inner = std::cos(light.umbra() * 0.5f);
        outer = std::cos(light.penumbra() * 0.5f);
        // An umbra as wide as the penumbra is a hard edge, not a division by zero.
        outer = std::min(outer, inner - 1e-6f);
    }
    into.color[i] = Vector4(light.colorRGB(), fromPosition ? 1.0f : 0.0f);
    into.position[i] = Vector4(Vector3(toSpace[3]), inner);
    into.direction[i] = Vector4(normalize(Vector3(toSpace * Vector4(0.0f, 0.0f, 1.0f, 0.0f))), outer);
    // Directional light comes from infinitely far: nothing to attenuate.
    into.falloff[i] = type == LightType::directional
        ? Vector3(1.0f, 0.0f, 0.0f)
        : Vector3(light.constantAttenuation(), light.linearAttenuation(), light.quadraticAttenuation());
    std::uint64_t form = 0;
    if (fromPosition)
        form |= lightFormPositional;
    if (into.falloff[i] != Vector3(1.0f, 0.0f, 0.0f))
        form |= lightFormAttenuated;
    if (type == LightType::spot)
        form |= lightFormCone;
    into.forms |= form << (i * lightFormBits);
}

std::uint32_t lightsMissing(const LightUniforms& lights, const Vector3& centre, float radius)
{
    std::uint32_t missing = 0;
    for (int i = 0; i < lights.count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if ((lightForm(lights.forms, i) & lightFormCone) == 0)
            continue;
        // A light weakened without end could make 0 × ∞ of the cone's zero.
        const Vector3 k = lights.falloff[at];
        if (!(k.x >= 1e-6f && k.y >= 0.0f && k.z >= 0.0f))
            continue;
        const glm::dvec3 offset = glm::dvec3(centre) - glm::dvec3(Vector3(lights.position[at]));
        const double distance = glm::length(offset);
        if (distance <= static_cast<double>(radius))
            continue;
        const glm::dvec3 axis = glm::dvec3(Vector3(lights.direction[at]));
        const double toCentre = std::acos(std::clamp(glm::dot(offset / distance, axis), -1.0, 1.0));
        const double nearest = toCentre - std::asin(static_cast<double>(radius) / distance);
        const double outer = static_cast<double>(lights.direction[at].w);
        if (nearest > 0.0 && std::cos(nearest) < outer - coneMargin)
            missing |= 1u << i;
    }
    return missing;
}

void leaveOut(const LightUniforms& lights, std::uint32_t missing, LightUniforms& into)
{
    into = LightUniforms{};
    into.ambient = lights.ambient;
    for (int i = 0; i < lights.count; ++i) {
        if ((missing & (1u << i)) != 0)
            continue;
        const auto from = static_cast<std::size_t>(i);
        const auto to = static_cast<std::size_t>(into.count++);
        into.color[to] = lights.color[from];
        into.position[to] = lights.position[from];
        into.direction[to] = lights.direction[from];
        into.falloff[to] = lights.falloff[from];
        into.forms |= lightForm(lights.forms, i) << (to * lightFormBits);
    }
}

} // namespace tessarine::engine::gl
