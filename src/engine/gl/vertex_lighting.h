#pragma once
// Lighting on the CPU: a batch's vertices lit as a light program lights
// them (shader_program.cpp), to the same colours within rounding, for
// drivers whose vertex stage runs on the one thread that draws (llvmpipe).
// There, lighting a moving scene in the light programs costs that thread
// as much again as drawing it, while the machine's other cores wait; lit
// here, on a worker pool, it runs beside the drawing instead.

#include "engine/gl/frame_lights.h"
#include "engine/gl/gpu_mesh.h"
#include "engine/material.h"
#include "engine/math.h"

#include <glm/mat3x3.hpp>

#include <cstdint>
#include <span>

namespace tessarine::engine::gl {

// One vertex's lit colours, as the light programs write them (lit_vertices.h).
struct LitColors {
    Vector4 diffuse;
    Vector4 highlight;
};

// How one object stands to be lit: in world space, by `lights` but those
// of `missing` (lightsMissing), seen from `eye` for highlights.
struct LightingPose {
    const LightUniforms* lights;
    std::uint32_t missing;
    Matrix4 world;
    glm::mat3 normals; // normalMatrix(world)
    Vector3 eye;
};

// `vertices` lit with `material` (null: none) into `out`, one for each.
void lightVertices(const LightingPose& pose, const Material* material, std::span<const GpuVertex> vertices,
                   std::span<LitColors> out);

} // namespace tessarine::engine::gl
