// epoxy's header comes first: it replaces the system's GL headers.
#include <epoxy/gl.h>

#include "engine/gl/lit_vertices.h"

#include <algorithm>

namespace tessarine::engine::gl {

LitVertices::~LitVertices()
{
    if (m_vertexArray != 0)
        glDeleteVertexArrays(1, &m_vertexArray);
    if (m_buffer != 0)
        glDeleteBuffers(1, &m_buffer); // unmaps it too
}

void LitVertices::fit(const GpuMesh& mesh, bool flat, bool mapped)
{
    if (m_buffer != 0 && m_serial == mesh.serial && m_flat == flat && (m_mapped != nullptr) == mapped)
        return;
    m_serial = mesh.serial;
    m_flat = flat;
    key.meshSerial = 0; // nothing in the buffer belongs to this copy yet
    const GLsizeiptr bytes = std::max<GLsizeiptr>(mesh.vertexCount(flat), 1) * litVertexBytes;
    // A buffer mapped for good has storage of a fixed size: a new one each time.
    if (m_buffer != 0 && (mapped || m_mapped)) {
        glDeleteBuffers(1, &m_buffer);
        m_buffer = 0;
        m_mapped = nullptr;
    }
    if (m_buffer == 0)
        glGenBuffers(1, &m_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    if (mapped) {
        // Coherent: what the CPU writes is what the next draw reads, with no flush.
        constexpr GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
        glBufferStorage(GL_ARRAY_BUFFER, bytes, nullptr, access);
        m_mapped = glMapBufferRange(GL_ARRAY_BUFFER, 0, bytes, access);
    } else {
        // Written by the GPU, read by the GPU: the CPU never sees these colours.
        glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_DYNAMIC_COPY);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (m_vertexArray != 0)
        glDeleteVertexArrays(1, &m_vertexArray);
    m_vertexArray = mesh.makeLitVertexArray(flat, m_buffer);
}

bool canMapForGood()
{
    return epoxy_gl_version() >= 44 || epoxy_has_gl_extension("GL_ARB_buffer_storage");
}

} // namespace tessarine::engine::gl
