#pragma once
// The lit colours of one mesh as one frame shows it: for every vertex of the
// mesh's GPU copy its diffuse colour and its highlight, written by a light
// program through transform feedback (shader_program.h), or on the CPU
// into a buffer mapped for good (vertex_lighting.h), and read by the prelit
// programs that draw it.
//
// This is where retained mode pays: on llvmpipe the vertex stage runs on the
// one thread that issues the draws, and lighting a vertex by eight lights
// costs several times drawing it. The device lights an object again only
// when what its colours depend on has changed (LitKey), which in most frames
// of a show is true of few objects or none. A small object whose colours
// changed in the frame before too is taken to move on: it is lit while
// drawn instead (shader_program.h: drawLit), which spares a light draw of
// its own for colours that would hold for one frame, and lit into the
// buffer again once it stands still.

#include "engine/gl/gpu_mesh.h"
#include "engine/math.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

namespace tessarine::engine::gl {

// What a batch's material adds to lighting, by value: materials carry no
// version, so the device compares what they hold.
struct LitMaterial {
    Vector3 emissive{0.0f};
    Vector3 specular{0.0f};
    float power = 0.0f;
    bool operator==(const LitMaterial&) const = default;
};

// Everything the lit colours depend on.
struct LitKey {
    std::uint64_t meshSerial = 0; // the GPU copy's upload (0: not lit yet)
    bool flat = false;            // which form of it
    Matrix4 world{1.0f};
    std::uint64_t lights = 0;     // the device's count of changes to the scene's lights
    Vector3 eye{0.0f};            // the camera in world space, for meshes with highlights only
    std::vector<LitMaterial> materials; // one per batch
    bool operator==(const LitKey&) const = default;
};

class LitVertices {
public:
    LitVertices() = default;
    ~LitVertices();
    LitVertices(const LitVertices&) = delete;
    LitVertices& operator=(const LitVertices&) = delete;

    // Makes the buffer and vertex array fit `mesh`'s smooth or flat form
    // (already made), when they were made for another upload or form or
    // the other way of writing: by light programs, or `mapped` for good
    // into memory the CPU writes (vertex_lighting.h), which needs
    // canMapForGood().
    void fit(const GpuMesh& mesh, bool flat, bool mapped);
    GLuint buffer() const { return m_buffer; }
    // Where the CPU writes the colours of a mapped buffer; null otherwise.
    void* mapped() const { return m_mapped; }
    GLuint vertexArray() const { return m_vertexArray; }

    LitKey key;                   // what the object was lit with last
    bool holdsKey = false;        // the buffer holds key's colours (not when lit while drawn)
    std::uint64_t keyChanged = 0; // the frame in which key last changed
    std::uint64_t lastUsed = 0;   // the frame that drew it last, for clean-up

private:
    GLuint m_buffer = 0;
    GLuint m_vertexArray = 0;
    void* m_mapped = nullptr;
    std::uint64_t m_serial = 0;
    bool m_flat = false;
};

// Whether the context keeps buffers mapped while it draws from them (OpenGL 4.4).
bool canMapForGood();

// Bytes a vertex takes in the buffer: diffuse and highlight, a vec4 each.
inline constexpr GLsizeiptr litVertexBytes = 2 * sizeof(Vector4);

} // namespace tessarine::engine::gl
