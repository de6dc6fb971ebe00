#pragma once
// What drawing many objects of one mesh in one instanced draw takes per
// object: the matrices a drawLit program otherwise takes as uniforms, read
// as vertex attributes that step once an instance. A frame's records go
// into one buffer in one upload, before anything is drawn from it.

#include "engine/math.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <span>

namespace tessarine::engine::gl {

// Attribute locations after the mesh's own four (gpu_mesh.h): a mat4 takes
// four, a mat3 three.
inline constexpr GLuint instanceWorldAttribute = 4;
inline constexpr GLuint instanceModelViewAttribute = 8;
inline constexpr GLuint instanceNormalsAttribute = 12;

struct InstanceData {
    float world[16];     // mesh to world space, columns first
    float modelView[16]; // mesh to camera space
    float normals[9];    // normals to world space
};

InstanceData instanceData(const Matrix4& world, const Matrix4& modelView);

// Two buffers taken in turn, frame by frame: writing the one the frame
// before drew from would wait for the rasterizer to finish with it.
class InstanceBuffer {
public:
    InstanceBuffer() = default;
    ~InstanceBuffer();
    InstanceBuffer(const InstanceBuffer&) = delete;
    InstanceBuffer& operator=(const InstanceBuffer&) = delete;

    // Takes the other buffer and puts `records` in it, growing it when it is too small.
    void upload(std::span<const InstanceData> records);
    // Points the bound vertex array's instance attributes at record `first` on of the last upload.
    void point(std::size_t first);

private:
    GLuint m_names[2] = {0, 0};
    std::size_t m_capacity[2] = {0, 0}; // records
    int m_current = 0;
};

// Turns the instance attributes on, stepping once an instance, in the bound vertex array.
void enableInstanceAttributes();

} // namespace tessarine::engine::gl
