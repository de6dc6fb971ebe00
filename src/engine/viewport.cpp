#include "engine/viewport.h"

#include "engine/mesh_builder.h"

#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace tessarine::engine {

namespace {

// Möller and Trumbore's test, both sides: the distance along the ray, when
// it meets the triangle ahead of its origin.
std::optional<float> intersect(const Ray& ray, const Vector3& a, const Vector3& b, const Vector3& c)
{
    const Vector3 edge1 = b - a;
    const Vector3 edge2 = c - a;
    const Vector3 p = crossProduct(ray.direction, edge2);
    const float determinant = dotProduct(edge1, p);
    if (std::fabs(determinant) < 1e-12f)
        return std::nullopt; // the ray runs along the triangle's plane
    const float inverse = 1.0f / determinant;
    const Vector3 s = ray.origin - a;
    const float u = dotProduct(s, p) * inverse;
    if (u < 0.0f || u > 1.0f)
        return std::nullopt;
    const Vector3 q = crossProduct(s, edge1);
    const float v = dotProduct(ray.direction, q) * inverse;
    if (v < 0.0f || u + v > 1.0f)
        return std::nullopt;
    const float t = dotProduct(edge2, q) * inverse;
    if (t <= 0.0f)
        return std::nullopt;
    return t;
}

void pickFrame(const FramePtr& frame, const Matrix4& world, const Ray& ray, std::vector<FramePtr>& path,
               std::vector<PickHit>& hits)
{
    path.push_back(frame);
    for (const std::shared_ptr<Visual>& visual : frame->visuals()) {
        const auto* mesh = dynamic_cast<const MeshBuilder*>(visual.get());
        if (mesh == nullptr)
            continue;
        std::vector<Vector3> points;
        points.reserve(mesh->vertexCount());
        for (const Vector3& vertex : mesh->vertices())
            points.emplace_back(world * Vector4(vertex, 1.0f));
        float nearest = std::numeric_limits<float>::infinity();
        std::size_t nearestFace = 0;
        for (std::size_t f = 0; f < mesh->faceCount(); ++f) {
            const FaceCorners& corners = mesh->faceCorners(f);
            for (std::size_t i = 1; i + 1 < corners.size(); ++i) {
                const auto t = intersect(ray, points[corners[0].vertex], points[corners[i].vertex],
                                         points[corners[i + 1].vertex]);
                if (t && *t < nearest) {
                    nearest = *t;
                    nearestFace = f;
                }
            }
        }
        if (nearest < std::numeric_limits<float>::infinity())
            hits.push_back({visual, nearestFace, nearest, ray.origin + nearest * ray.direction, path});
    }
    for (const FramePtr& child : frame->children())
        pickFrame(child, world * child->transform(), ray, path, hits);
    path.pop_back();
}

} // namespace

std::vector<PickHit> rayPick(const FramePtr& root, const Ray& ray)
{
    std::vector<PickHit> hits;
    if (!root)
        return hits;
    std::vector<FramePtr> path;
    pickFrame(root, root->worldTransform(), ray, path, hits);
    std::stable_sort(hits.begin(), hits.end(),
                     [](const PickHit& a, const PickHit& b) { return a.distance < b.distance; });
    return hits;
}

Viewport::Viewport(FramePtr camera, std::uint32_t width, std::uint32_t height)
    : m_camera(std::move(camera)), m_width(width), m_height(height)
{
}

EngineResult Viewport::setField(float field)
{
    if (!(field > 0.0f))
        return errorBadValue;
    m_field = field;
    return ok;
}

EngineResult Viewport::setFront(float front)
{
    if (!(front > 0.0f))
        return errorBadValue;
    m_front = front;
    return ok;
}

EngineResult Viewport::setBack(float back)
{
    if (!(back > 0.0f))
        return errorBadValue;
    m_back = back;
    return ok;
}

float Viewport::pixelScale() const
{
    return static_cast<float>(std::max(m_width, m_height)) * 0.5f;
}

Matrix4 Viewport::cameraToWorld() const
{
    return m_camera ? m_camera->worldTransform() : Matrix4(1.0f);
}

Matrix4 Viewport::view() const
{
    return glm::inverse(cameraToWorld());
}

Matrix4 Viewport::projection() const
{
    // x/z · front/field is 1 at the edge of the larger side; the smaller
    // side reaches only its share of it.
    const float focal = m_front / m_field;
    const float scale = pixelScale();
    const float depth = m_back - m_front;
    Matrix4 m(0.0f);
    m[0][0] = focal * scale / (static_cast<float>(m_width) * 0.5f);
    m[1][1] = focal * scale / (static_cast<float>(m_height) * 0.5f);
    m[2][2] = (m_back + m_front) / depth;
    m[2][3] = 1.0f;
    m[3][2] = -2.0f * m_back * m_front / depth;
    return m;
}

Vector3 Viewport::transform(const Vector3& world) const
{
    const Vector3 c(view() * Vector4(world, 1.0f));
    const float k = pixelScale() * m_front / (m_field * c.z);
    const float x = static_cast<float>(m_width) * 0.5f + c.x * k;
    const float y = static_cast<float>(m_height) * 0.5f - c.y * k;
    const float depth = m_back * (c.z - m_front) / (c.z * (m_back - m_front));
    return {x, y, depth};
}

Vector3 Viewport::inverseTransform(const Vector3& window) const
{
    const float z = m_back * m_front / (m_back - window.z * (m_back - m_front));
    const float k = m_field * z / (pixelScale() * m_front);
    const float x = (window.x - static_cast<float>(m_width) * 0.5f) * k;
    const float y = (static_cast<float>(m_height) * 0.5f - window.y) * k;
    return Vector3(cameraToWorld() * Vector4(x, y, z, 1.0f));
}

Ray Viewport::pickRay(float x, float y) const
{
    const Vector3 eye(cameraToWorld()[3]);
    return {eye, normalize(inverseTransform({x, y, 0.0f}) - eye)};
}

std::vector<PickHit> Viewport::pick(const FramePtr& root, float x, float y) const
{
    std::vector<PickHit> hits = rayPick(root, pickRay(x, y));
    // Only what the viewport shows: between the clipping planes.
    const Matrix4 toCamera = view();
    std::erase_if(hits, [&](const PickHit& hit) {
        const float z = (toCamera * Vector4(hit.position, 1.0f)).z;
        return z < m_front || z > m_back;
    });
    return hits;
}

std::vector<PickHit> Viewport::pick(float x, float y) const
{
    if (!m_camera)
        return {};
    return pick(m_camera->scene().shared_from_this(), x, y);
}

} // namespace tessarine::engine
