// epoxy's header comes first: it replaces the system's GL headers.
#include <epoxy/gl.h>

#include "engine/gl/instance_data.h"

#include "engine/mesh_builder.h"

#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cstring>

namespace tessarine::engine::gl {

InstanceData instanceData(const Matrix4& world, const Matrix4& modelView)
{
    InstanceData data;
    std::memcpy(data.world, glm::value_ptr(world), sizeof data.world);
    std::memcpy(data.modelView, glm::value_ptr(modelView), sizeof data.modelView);
    const glm::mat3 normals = normalMatrix(world);
    std::memcpy(data.normals, glm::value_ptr(normals), sizeof data.normals);
    return data;
}

InstanceBuffer::~InstanceBuffer()
{
    glDeleteBuffers(2, m_names);
}

void InstanceBuffer::upload(std::span<const InstanceData> records)
{
    m_current = 1 - m_current;
    GLuint& name = m_names[m_current];
    std::size_t& capacity = m_capacity[m_current];
    if (name == 0)
        glGenBuffers(1, &name);
    glBindBuffer(GL_ARRAY_BUFFER, name);
    if (records.size() > capacity) {
        // Room to grow into, so that a scene which gains objects does not make it anew each frame.
        capacity = std::max(records.size(), capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * sizeof(InstanceData)), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(records.size_bytes()), records.data());
}

void InstanceBuffer::point(std::size_t first)
{
    glBindBuffer(GL_ARRAY_BUFFER, m_names[m_current]);
    const auto stride = static_cast<GLsizei>(sizeof(InstanceData));
    const std::size_t base = first * sizeof(InstanceData);
    auto offset = [base](std::size_t bytes) { return reinterpret_cast<const void*>(base + bytes); };
    for (GLuint column = 0; column < 4; ++column) {
        glVertexAttribPointer(instanceWorldAttribute + column, 4, GL_FLOAT, GL_FALSE, stride,
                              offset(offsetof(InstanceData, world) + column * 4 * sizeof(float)));
        glVertexAttribPointer(instanceModelViewAttribute + column, 4, GL_FLOAT, GL_FALSE, stride,
                              offset(offsetof(InstanceData, modelView) + column * 4 * sizeof(float)));
    }
    for (GLuint column = 0; column < 3; ++column)
        glVertexAttribPointer(instanceNormalsAttribute + column, 3, GL_FLOAT, GL_FALSE, stride,
                              offset(offsetof(InstanceData, normals) + column * 3 * sizeof(float)));
}

void enableInstanceAttributes()
{
    for (GLuint location = instanceWorldAttribute; location < instanceNormalsAttribute + 3; ++location) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
}

} // namespace tessarine::engine::gl
