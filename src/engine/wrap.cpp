#include "engine/wrap.h"

#include "engine/frame.h"
#include "engine/mesh_builder.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tessarine::engine {

namespace {

// θ of the formulas: the angle of (x, y) from the x axis toward y, in
// [0, 2π). A point on the z axis has none and takes 0 (atan2 would give π
// for a negative zero in x).
float angleAround(const Vector3& local)
{
    if (local.x == 0.0f && local.y == 0.0f)
        return 0.0f;
    const float theta = std::atan2(local.y, local.x);
    return theta < 0.0f ? theta + glm::two_pi<float>() : theta;
}

} // namespace

std::shared_ptr<Wrap> Wrap::create(WrapType type, const std::shared_ptr<Frame>& reference, const Vector3& origin,
                                   const Vector3& direction, const Vector3& up, float originU, float originV,
                                   float scaleU, float scaleV)
{
    if (isZero(direction))
        return nullptr;
    const Vector3 z = normalize(direction);
    const Vector3 y = up - dotProduct(up, z) * z;
    // Measured against up's own length, so a short up is judged like a
    // long one; a zero up fails here too.
    if (modulus(y) <= 1e-6f * modulus(up))
        return nullptr;
    std::shared_ptr<Wrap> wrap(new Wrap());
    wrap->m_type = type;
    wrap->m_reference = reference;
    wrap->m_origin = origin;
    wrap->m_z = z;
    wrap->m_y = normalize(y);
    wrap->m_x = crossProduct(wrap->m_y, z);
    wrap->m_originU = originU;
    wrap->m_originV = originV;
    wrap->m_scaleU = scaleU;
    wrap->m_scaleV = scaleV;
    return wrap;
}

glm::vec2 Wrap::mapDirection(const Vector3& local) const
{
    const float twoPi = glm::two_pi<float>();
    const float theta = angleAround(local);
    const float length = modulus(local);
    const float phi = length > 0.0f ? std::acos(std::clamp(local.z / length, -1.0f, 1.0f)) : 0.0f;
    return {m_scaleU * theta / twoPi - m_originU, m_scaleV * phi / glm::pi<float>() - m_originV};
}

glm::vec2 Wrap::map(const Vector3& point, const Vector3& normal, const Vector3& eye) const
{
    const auto toLocal = [this](const Vector3& v) {
        return Vector3(dotProduct(v, m_x), dotProduct(v, m_y), dotProduct(v, m_z));
    };
    switch (m_type) {
    case WrapType::flat: {
        const Vector3 p = toLocal(point - m_origin);
        return {m_scaleU * p.x - m_originU, m_scaleV * p.y - m_originV};
    }
    case WrapType::cylinder: {
        const Vector3 p = toLocal(point - m_origin);
        return {m_scaleU * angleAround(p) / glm::two_pi<float>() - m_originU, m_scaleV * p.z - m_originV};
    }
    case WrapType::sphere:
        return mapDirection(toLocal(point - m_origin));
    case WrapType::chrome: {
        const Vector3 e = normalize(point - eye);
        const Vector3 n = normalize(normal);
        return mapDirection(toLocal(e - 2.0f * dotProduct(e, n) * n));
    }
    }
    return {0.0f, 0.0f};
}

void Wrap::applyWith(MeshBuilder& mesh, const Matrix4& transform) const
{
    // Texture coordinates belong to vertices, normals to face corners: a
    // vertex seen by chrome gets the mean of the normals of its corners.
    std::vector<Vector3> vertexNormals;
    if (m_type == WrapType::chrome) {
        vertexNormals.assign(mesh.vertexCount(), Vector3(0.0f));
        for (std::size_t f = 0; f < mesh.faceCount(); ++f) {
            const Vector3 flat = mesh.faceNormal(f);
            for (const FaceCorner& corner : mesh.faceCorners(f))
                vertexNormals[corner.vertex] += corner.normal == noNormal ? flat : normalize(mesh.normal(corner.normal));
        }
        const glm::mat3 turn = normalMatrix(transform);
        for (Vector3& normal : vertexNormals)
            normal = normalize(turn * normal);
    }
    const Vector3 eye(0.0f); // the reference frame's origin
    for (std::size_t i = 0; i < mesh.vertexCount(); ++i) {
        const Vector3 point(transform * Vector4(mesh.vertex(i), 1.0f));
        const glm::vec2 uv = map(point, vertexNormals.empty() ? Vector3(0.0f) : vertexNormals[i], eye);
        static_cast<void>(mesh.setTextureCoordinates(static_cast<std::uint32_t>(i), uv.x, uv.y));
    }
}

void Wrap::apply(MeshBuilder& mesh) const
{
    applyWith(mesh, Matrix4(1.0f));
}

void Wrap::applyRelative(const Frame& frame, MeshBuilder& mesh) const
{
    // A reference frame that has gone leaves the world as the reference.
    const std::shared_ptr<Frame> reference = m_reference.lock();
    applyWith(mesh, frame.transformTo(reference.get()));
}

} // namespace tessarine::engine
