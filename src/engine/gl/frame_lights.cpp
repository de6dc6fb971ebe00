#include "engine/gl/frame_lights.h"

#include "engine/gl/shader_program.h"

#include <algorithm>
#include <cmath>

namespace tessarine::engine::gl {
namespace {

// A cone that every direction passes in full: not a spot light.
constexpr float noConeInner = -2.0f;
constexpr float noConeOuter = -3.0f;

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

} // namespace tessarine::engine::gl
