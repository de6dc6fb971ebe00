#include "engine/gl/vertex_lighting.h"

#include "engine/gl/shader_program.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace tessarine::engine::gl {
namespace {

// Four vertices at a time, each value of theirs side by side: the compiler
// works on all four with single instructions (SSE, NEON), as the light
// programs work on several vertices at once.
constexpr std::size_t laneCount = 4;
using Lanes = float __attribute__((vector_size(laneCount * sizeof(float))));

struct Lanes3 {
    Lanes x, y, z;
};

Lanes broadcast(float value) { return Lanes{} + value; }
Lanes3 broadcast(const Vector3& v) { return {broadcast(v.x), broadcast(v.y), broadcast(v.z)}; }

Lanes3 operator+(const Lanes3& a, const Lanes3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Lanes3 operator-(const Lanes3& a, const Lanes3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Lanes3 operator*(const Lanes3& a, Lanes s) { return {a.x * s, a.y * s, a.z * s}; }
Lanes3 operator/(const Lanes3& a, Lanes s) { return {a.x / s, a.y / s, a.z / s}; }
Lanes dot(const Lanes3& a, const Lanes3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Lanes squareRoot(Lanes v)
{
    for (std::size_t k = 0; k < laneCount; ++k)
        v[k] = std::sqrt(v[k]);
    return v;
}

Lanes3 normalized(const Lanes3& v) { return v / squareRoot(dot(v, v)); }
Lanes largest(Lanes a, Lanes b) { return a > b ? a : b; }
Lanes smallest(Lanes a, Lanes b) { return a < b ? a : b; }

// `m` × (v, w), as the programs carry a position (w 1) or a normal (3 × 3).
Lanes3 transformed(const Matrix4& m, const Lanes3& v)
{
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0],
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1],
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2]};
}
Lanes3 transformed(const glm::mat3& m, const Lanes3& v)
{
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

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

// Vertices read into lanes; past the last, the last again.
struct VertexLanes {
    Lanes3 position;
    Lanes3 normal;
    Lanes red, green, blue, alpha;

    VertexLanes(std::span<const GpuVertex> vertices, std::size_t first)
    {
        const std::size_t last = vertices.size() - 1;
        for (std::size_t k = 0; k < laneCount; ++k) {
            const GpuVertex& v = vertices[std::min(first + k, last)];
            position.x[k] = v.position[0];
            position.y[k] = v.position[1];
            position.z[k] = v.position[2];
            normal.x[k] = v.normal[0];
            normal.y[k] = v.normal[1];
            normal.z[k] = v.normal[2];
            red[k] = static_cast<float>(v.color & 0xFFu);
            green[k] = static_cast<float>(v.color >> 8 & 0xFFu);
            blue[k] = static_cast<float>(v.color >> 16 & 0xFFu);
            alpha[k] = static_cast<float>(v.color >> 24);
        }
        red /= 255.0f;
        green /= 255.0f;
        blue /= 255.0f;
        alpha /= 255.0f;
    }
};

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
    const Lanes zero = broadcast(0.0f);
    const Lanes one = broadcast(1.0f);

    for (std::size_t first = 0; first < vertices.size(); first += laneCount) {
        const VertexLanes vertex(vertices, first);
        const Lanes3 position = transformed(pose.world, vertex.position);
        const Lanes3 n = normalized(transformed(pose.normals, vertex.normal));
        const Lanes3 eye = highlights ? normalized(broadcast(pose.eye) - position) : Lanes3{zero, zero, zero};
        Lanes3 sum = broadcast(lights.ambient);
        Lanes3 highlight{zero, zero, zero};
        for (std::size_t l = 0; l < count; ++l) {
            const LightTerm& light = terms[l];
            const Lanes3 direction = broadcast(light.direction);
            Lanes3 toLight = Lanes3{zero, zero, zero} - direction;
            Lanes strength = one;
            if (light.positional || light.attenuated) {
                const Lanes3 offset = broadcast(light.position) - position;
                const Lanes distance = squareRoot(dot(offset, offset));
                if (light.positional) {
                    // GLSL's mix: x × (1 − a) + y × a.
                    const Lanes3 towards = offset / largest(distance, broadcast(1e-20f));
                    toLight = toLight * broadcast(1.0f - light.fromPosition) + towards * broadcast(light.fromPosition);
                }
                if (light.attenuated) {
                    const Lanes falloff = light.falloff.x + distance * (light.falloff.y + light.falloff.z * distance);
                    strength = falloff > zero ? one / falloff : one;
                }
            }
            if (light.cone) {
                const Lanes3 away = Lanes3{zero, zero, zero} - toLight;
                strength *= smallest(largest((dot(away, direction) - light.outer) / (light.inner - light.outer), zero), one);
            }
            const Lanes facing = dot(n, toLight);
            const Lanes shining = facing > zero ? strength : zero;
            const Lanes3 lit{light.color.x * shining, light.color.y * shining, light.color.z * shining};
            sum = sum + lit * facing;
            if (highlights) {
                Lanes shine = largest(dot(n, normalized(toLight + eye)), broadcast(1e-30f));
                for (std::size_t k = 0; k < laneCount; ++k)
                    shine[k] = shining[k] != 0.0f ? std::pow(shine[k], power) : 0.0f;
                highlight = highlight + lit * shine;
            }
        }
        const std::size_t live = std::min(laneCount, vertices.size() - first);
        for (std::size_t k = 0; k < live; ++k) {
            LitColors& into = out[first + k];
            into.diffuse = Vector4(std::min(emissive.x + sum.x[k] * vertex.red[k], 1.0f),
                                   std::min(emissive.y + sum.y[k] * vertex.green[k], 1.0f),
                                   std::min(emissive.z + sum.z[k] * vertex.blue[k], 1.0f), vertex.alpha[k]);
            into.highlight = Vector4(highlight.x[k] * specular.x, highlight.y[k] * specular.y,
                                     highlight.z[k] * specular.z, 0.0f);
        }
    }
}

} // namespace tessarine::engine::gl
