#include "engine/gl/vertex_lighting.h"

#include "engine/gl/shader_program.h"

#include <glm/geometric.hpp> // normalize, length and dot as GLSL has them, inline

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace tessarine::engine::gl {
namespace {

// A light as the loop takes it: what its form leaves out is not worked out.
struct LightTerm {
    Vector3 color;
    float fromPosition; // the mix of direction and offset, as the programs have it
    Vector3 position;
    float inner;
    Vector3 direction;
    float outer;
    Vector3 falloff;
    bool positional;
    bool attenuated;
    bool cone;
};

Vector4 unpackColor(std::uint32_t rgba)
{
    return Vector4(static_cast<float>(rgba & 0xFFu), static_cast<float>(rgba >> 8 & 0xFFu),
                   static_cast<float>(rgba >> 16 & 0xFFu), static_cast<float>(rgba >> 24)) / 255.0f;
}

} // namespace

void lightVertices(const LightingPose& pose, const Material* material, std::span<const GpuVertex> vertices,
                   std::span<LitColors> out)
{
    const LightUniforms& lights = *pose.lights;
    std::array<LightTerm, maxLights> terms{};
    std::size_t count = 0;
    for (int i = 0; i < lights.count; ++i) {
        if ((pose.missing & (1u << i)) != 0)
            continue;
        const auto at = static_cast<std::size_t>(i);
        const std::uint64_t form = lightForm(lights.forms, i);
        terms[count++] = {Vector3(lights.color[at]), lights.color[at].w, Vector3(lights.position[at]),
                          lights.position[at].w, Vector3(lights.direction[at]), lights.direction[at].w,
                          lights.falloff[at], (form & lightFormPositional) != 0, (form & lightFormAttenuated) != 0,
                          (form & lightFormCone) != 0};
    }
    const Vector3 emissive = material ? material->emissive() : Vector3(0.0f);
    const Vector3 specular = material ? material->specular() : Vector3(0.0f);
    const bool highlights = !isZero(specular);
    const float power = material ? std::max(material->power(), 0.0f) : 0.0f;

    for (std::size_t v = 0; v < vertices.size(); ++v) {
        const GpuVertex& vertex = vertices[v];
        const Vector3 position(pose.world * Vector4(vertex.position[0], vertex.position[1], vertex.position[2], 1.0f));
        const Vector3 n = glm::normalize(pose.normals * Vector3(vertex.normal[0], vertex.normal[1], vertex.normal[2]));
        const Vector3 eye = highlights ? glm::normalize(pose.eye - position) : Vector3(0.0f);
        Vector3 sum = lights.ambient;
        Vector3 highlight(0.0f);
        for (std::size_t l = 0; l < count; ++l) {
            const LightTerm& light = terms[l];
            Vector3 toLight = -light.direction;
            float strength = 1.0f;
            if (light.positional || light.attenuated) {
                const Vector3 offset = light.position - position;
                const float distance = glm::length(offset);
                if (light.positional)
                    toLight = glm::mix(toLight, offset / std::max(distance, 1e-20f), light.fromPosition);
                if (light.attenuated) {
                    const float falloff = light.falloff.x + distance * (light.falloff.y + light.falloff.z * distance);
                    strength = falloff > 0.0f ? 1.0f / falloff : 1.0f;
                }
            }
            if (light.cone)
                strength *= std::clamp((glm::dot(-toLight, light.direction) - light.outer) / (light.inner - light.outer),
                                       0.0f, 1.0f);
            const float facing = glm::dot(n, toLight);
            if (!(facing > 0.0f))
                continue;
            const Vector3 lit = light.color * strength;
            sum += lit * facing;
            if (highlights)
                highlight += lit * std::pow(std::max(glm::dot(n, glm::normalize(toLight + eye)), 1e-30f), power);
        }
        const Vector4 color = unpackColor(vertex.color);
        out[v].diffuse = Vector4(glm::min(emissive + sum * Vector3(color), Vector3(1.0f)), color.a);
        out[v].highlight = Vector4(highlight * specular, 0.0f);
    }
}

} // namespace tessarine::engine::gl
