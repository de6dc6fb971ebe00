#include "engine/mesh_builder.h"

#include "engine/frame.h"

#include <glm/common.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <map>
#include <tuple>
#include <utility>

namespace tessarine::engine {

namespace {

// What vertexColor answers for a vertex given no colour.
constexpr Color uncoloredVertex = 0xFFFFFFFFu;

std::uint32_t toIndex(std::size_t value)
{
    return static_cast<std::uint32_t>(value);
}

void transformNormals(std::vector<Vector3>& normals, std::size_t first, const glm::mat3& matrix)
{
    for (std::size_t i = first; i < normals.size(); ++i) {
        const Vector3 turned = matrix * normals[i];
        // A normal flattened to nothing by a zero scale keeps its old
        // direction rather than becoming a black spot.
        if (!isZero(turned))
            normals[i] = normalize(turned);
    }
}

} // namespace

glm::mat3 normalMatrix(const Matrix4& transform)
{
    const Vector3 a0(transform[0]);
    const Vector3 a1(transform[1]);
    const Vector3 a2(transform[2]);
    glm::mat3 cofactor(crossProduct(a1, a2), crossProduct(a2, a0), crossProduct(a0, a1));
    // A mirroring transform would turn the cofactors inward; normals keep
    // pointing out of the surface they belong to.
    if (dotProduct(a0, crossProduct(a1, a2)) < 0.0f)
        cofactor = -cofactor;
    return cofactor;
}

std::uint32_t MeshBuilder::lookIndex(const FaceLook& look)
{
    if (m_lastLook < m_looks.size() && m_looks[m_lastLook].faces > 0 && m_looks[m_lastLook].look == look)
        return m_lastLook;
    std::size_t unused = m_looks.size();
    for (std::size_t i = 0; i < m_looks.size(); ++i) {
        if (m_looks[i].faces == 0)
            unused = std::min(unused, i);
        else if (m_looks[i].look == look)
            return m_lastLook = toIndex(i);
    }
    if (unused == m_looks.size())
        m_looks.emplace_back();
    m_looks[unused].look = look;
    return m_lastLook = toIndex(unused);
}

std::uint32_t MeshBuilder::addVertex(const Vector3& position)
{
    m_vertices.write().push_back(position);
    m_textureCoordinates.write().emplace_back(0.0f, 0.0f);
    if (hasVertexColors()) {
        m_vertexColors.push_back(uncoloredVertex);
        m_vertexColored.push_back(false);
    }
    touch();
    return toIndex(m_vertices->size() - 1);
}

std::uint32_t MeshBuilder::addNormal(const Vector3& normal)
{
    m_normals.write().push_back(normal);
    touch();
    return toIndex(m_normals->size() - 1);
}

EngineResult MeshBuilder::addFace(Face face)
{
    if (face.corners.size() < 3)
        return errorBadValue;
    for (const FaceCorner& corner : face.corners) {
        if (corner.vertex >= m_vertices->size())
            return errorBadValue;
        if (corner.normal != noNormal && corner.normal >= m_normals->size())
            return errorBadValue;
    }
    const std::uint32_t look = lookIndex({face.color, std::move(face.material), std::move(face.texture)});
    m_corners.write().push_back(std::move(face.corners));
    m_faceLooks.write().push_back(look);
    ++m_looks[look].faces;
    touch();
    return ok;
}

EngineResult MeshBuilder::addFaces(std::span<const Vector3> vertices, std::span<const Vector3> normals,
                                   std::span<const std::uint32_t> faceData)
{
    const std::uint32_t vertexBase = toIndex(m_vertices->size());
    const std::uint32_t normalBase = toIndex(m_normals->size());
    const std::size_t perCorner = normals.empty() ? 1 : 2;

    // Read the whole list before touching the builder, so bad data leaves
    // it as it was.
    std::vector<FaceCorners> faces;
    std::size_t at = 0;
    for (;;) {
        if (at >= faceData.size())
            return errorBadValue; // no terminating 0
        const std::uint32_t count = faceData[at++];
        if (count == 0)
            break;
        if (count < 3 || count > (faceData.size() - at) / perCorner)
            return errorBadValue;
        FaceCorners& face = faces.emplace_back();
        face.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t vertex = faceData[at++];
            if (vertex >= vertices.size())
                return errorBadValue;
            FaceCorner corner{vertexBase + vertex, noNormal};
            if (perCorner == 2) {
                const std::uint32_t normal = faceData[at++];
                if (normal >= normals.size())
                    return errorBadValue;
                corner.normal = normalBase + normal;
            }
            face.push_back(corner);
        }
    }

    for (const Vector3& vertex : vertices)
        addVertex(vertex);
    std::vector<Vector3>& held = m_normals.write();
    held.insert(held.end(), normals.begin(), normals.end());
    if (!faces.empty()) {
        const std::uint32_t look = lookIndex(FaceLook{});
        std::vector<FaceCorners>& corners = m_corners.write();
        corners.insert(corners.end(), std::make_move_iterator(faces.begin()), std::make_move_iterator(faces.end()));
        m_faceLooks.write().resize(corners.size(), look);
        m_looks[look].faces += faces.size();
    }
    touch();
    return ok;
}

void MeshBuilder::addMeshBuilder(const MeshBuilder& source, const Matrix4& transform)
{
    if (&source == this) {
        const MeshBuilder copy(source);
        addMeshBuilder(copy, transform);
        return;
    }
    const std::uint32_t vertexBase = toIndex(m_vertices->size());
    const std::uint32_t normalBase = toIndex(m_normals->size());
    std::vector<Vector3>& vertices = m_vertices.write();
    for (const Vector3& vertex : *source.m_vertices)
        vertices.emplace_back(transform * Vector4(vertex, 1.0f));
    std::vector<glm::vec2>& coordinates = m_textureCoordinates.write();
    coordinates.insert(coordinates.end(), source.m_textureCoordinates->begin(), source.m_textureCoordinates->end());
    if (source.hasVertexColors() || hasVertexColors()) {
        // Vertices of the side without colours keep their faces' colours.
        m_vertexColors.resize(vertexBase, uncoloredVertex);
        m_vertexColored.resize(vertexBase, false);
        if (source.hasVertexColors()) {
            m_vertexColors.insert(m_vertexColors.end(), source.m_vertexColors.begin(), source.m_vertexColors.end());
            m_vertexColored.insert(m_vertexColored.end(), source.m_vertexColored.begin(), source.m_vertexColored.end());
        } else {
            m_vertexColors.resize(vertices.size(), uncoloredVertex);
            m_vertexColored.resize(vertices.size(), false);
        }
    }
    std::vector<Vector3>& normals = m_normals.write();
    normals.insert(normals.end(), source.m_normals->begin(), source.m_normals->end());
    transformNormals(normals, normalBase, normalMatrix(transform));

    // The source's looks become entries here, once each.
    std::vector<std::uint32_t> lookOf(source.m_looks.size());
    for (std::size_t l = 0; l < source.m_looks.size(); ++l) {
        if (source.m_looks[l].faces > 0)
            lookOf[l] = lookIndex(source.m_looks[l].look);
    }
    std::vector<FaceCorners>& corners = m_corners.write();
    std::vector<std::uint32_t>& faceLooks = m_faceLooks.write();
    for (std::size_t f = 0; f < source.faceCount(); ++f) {
        FaceCorners& face = corners.emplace_back((*source.m_corners)[f]);
        for (FaceCorner& corner : face) {
            corner.vertex += vertexBase;
            if (corner.normal != noNormal)
                corner.normal += normalBase;
        }
        const std::uint32_t look = lookOf[source.faceLookIndex(f)];
        faceLooks.push_back(look);
        ++m_looks[look].faces;
    }
    touch();
}

void MeshBuilder::addFrame(const Frame& frame)
{
    std::vector<const Frame*> pending{&frame};
    while (!pending.empty()) {
        const Frame* current = pending.back();
        pending.pop_back();
        const Matrix4 transform = current == &frame ? Matrix4(1.0f) : current->transformTo(&frame);
        for (const std::shared_ptr<Visual>& visual : current->visuals()) {
            if (const auto* mesh = dynamic_cast<const MeshBuilder*>(visual.get()))
                addMeshBuilder(*mesh, transform);
        }
        // Children in their order, the first merged first.
        const auto& children = current->children();
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.push_back(child->get());
    }
}

void MeshBuilder::empty()
{
    m_vertices.clear();
    m_textureCoordinates.clear();
    m_vertexColors.clear();
    m_vertexColored.clear();
    m_normals.clear();
    m_corners.clear();
    m_faceLooks.clear();
    m_looks.clear();
    touch();
}

void MeshBuilder::scale(float sx, float sy, float sz)
{
    const Vector3 factors(sx, sy, sz);
    for (Vector3& vertex : m_vertices.write())
        vertex *= factors;
    const Matrix4 transform(Vector4(sx, 0.0f, 0.0f, 0.0f), Vector4(0.0f, sy, 0.0f, 0.0f),
                            Vector4(0.0f, 0.0f, sz, 0.0f), Vector4(0.0f, 0.0f, 0.0f, 1.0f));
    transformNormals(m_normals.write(), 0, normalMatrix(transform));
    touch();
}

void MeshBuilder::translate(float tx, float ty, float tz)
{
    const Vector3 offset(tx, ty, tz);
    for (Vector3& vertex : m_vertices.write())
        vertex += offset;
    touch();
}

Vector3 MeshBuilder::faceNormal(std::size_t index) const
{
    const FaceCorners& corners = (*m_corners)[index];
    const std::vector<Vector3>& vertices = *m_vertices;
    Vector3 sum(0.0f);
    const Vector3& origin = vertices[corners[0].vertex];
    for (std::size_t i = 1; i + 1 < corners.size(); ++i)
        sum += crossProduct(vertices[corners[i].vertex] - origin, vertices[corners[i + 1].vertex] - origin);
    return normalize(sum);
}

void MeshBuilder::precompact()
{
    // Vertices that repeat one another (a file that splits vertices to give
    // one position several normals) become one, the first of them. Vertices
    // of different colours stay apart.
    using Key = std::tuple<std::array<float, 3>, std::array<float, 2>, Color, bool>;
    std::map<Key, std::uint32_t> seen;
    std::vector<std::uint32_t> remap(vertexCount());
    std::vector<Vector3> vertices;
    std::vector<glm::vec2> coordinates;
    std::vector<Color> colors;
    std::vector<bool> colored;
    for (std::size_t i = 0; i < vertexCount(); ++i) {
        const Vector3& p = vertex(i);
        const glm::vec2& t = textureCoordinates(i);
        const Color color = vertexColor(i);
        const bool hasColor = hasVertexColor(i);
        const Key key{std::array<float, 3>{p.x, p.y, p.z}, std::array<float, 2>{t.x, t.y}, color, hasColor};
        const auto [it, inserted] = seen.emplace(key, toIndex(vertices.size()));
        if (inserted) {
            vertices.push_back(p);
            coordinates.push_back(t);
            if (hasVertexColors()) {
                colors.push_back(color);
                colored.push_back(hasColor);
            }
        }
        remap[i] = it->second;
    }
    for (FaceCorners& face : m_corners.write()) {
        for (FaceCorner& corner : face)
            corner.vertex = remap[corner.vertex];
    }
    m_vertices.assign(std::move(vertices));
    m_textureCoordinates.assign(std::move(coordinates));
    m_vertexColors = std::move(colors);
    m_vertexColored = std::move(colored);
}

EngineResult MeshBuilder::generateNormals(float creaseAngle, std::uint32_t flags)
{
    if ((flags & generateNormalsPrecompact) != 0)
        precompact();
    const bool useCrease = (flags & generateNormalsUseCreaseAngle) != 0;

    // Vertices that share a position share a group, whatever their index.
    std::map<std::array<float, 3>, std::uint32_t> groupOf;
    std::vector<std::uint32_t> vertexGroup(vertexCount());
    for (std::size_t i = 0; i < vertexCount(); ++i) {
        const Vector3& p = vertex(i);
        vertexGroup[i] = groupOf.emplace(std::array<float, 3>{p.x, p.y, p.z}, toIndex(groupOf.size())).first->second;
    }
    std::vector<std::vector<std::uint32_t>> facesAt(groupOf.size());
    std::vector<Vector3> faceNormals(faceCount());
    for (std::size_t f = 0; f < faceCount(); ++f) {
        faceNormals[f] = faceNormal(f);
        for (const FaceCorner& corner : faceCorners(f)) {
            std::vector<std::uint32_t>& list = facesAt[vertexGroup[corner.vertex]];
            if (list.empty() || list.back() != f)
                list.push_back(toIndex(f));
        }
    }
    const float creaseCosine = std::cos(creaseAngle);

    // Each corner averages a set of faces; corners at one position with the
    // same set share one normal.
    std::map<std::pair<std::uint32_t, std::vector<std::uint32_t>>, std::uint32_t> normalOf;
    std::vector<Vector3> normals;
    std::vector<FaceCorners>& corners = m_corners.write();
    for (std::size_t f = 0; f < corners.size(); ++f) {
        const Vector3& own = faceNormals[f];
        for (FaceCorner& corner : corners[f]) {
            const std::uint32_t group = vertexGroup[corner.vertex];
            std::vector<std::uint32_t> set;
            for (std::uint32_t other : facesAt[group]) {
                const Vector3& normal = faceNormals[other];
                // A face without area has no angle to measure and joins in.
                if (!useCrease || other == f || isZero(own) || isZero(normal)
                    || dotProduct(own, normal) >= creaseCosine)
                    set.push_back(other);
            }
            std::sort(set.begin(), set.end());
            set.erase(std::unique(set.begin(), set.end()), set.end());
            Vector3 sum(0.0f);
            for (std::uint32_t member : set)
                sum += faceNormals[member];
            const auto [it, inserted] = normalOf.emplace(std::make_pair(group, std::move(set)), toIndex(normals.size()));
            if (inserted)
                normals.push_back(normalize(sum));
            corner.normal = it->second;
        }
    }
    m_normals.assign(std::move(normals));
    touch();
    return ok;
}

Box MeshBuilder::box() const
{
    Box box;
    if (m_vertices->empty())
        return box;
    box.min = box.max = m_vertices->front();
    for (const Vector3& vertex : *m_vertices) {
        box.min = glm::min(box.min, vertex);
        box.max = glm::max(box.max, vertex);
    }
    return box;
}

void MeshBuilder::setColor(Color color)
{
    for (LookSlot& slot : m_looks) {
        if (slot.faces > 0 && slot.look.color != color) {
            slot.look.color = color;
            touch();
        }
    }
}

void MeshBuilder::setColorRGB(float red, float green, float blue)
{
    setColor(createColorRGB(red, green, blue));
}

void MeshBuilder::setMaterial(const MaterialPtr& material)
{
    for (LookSlot& slot : m_looks) {
        if (slot.faces > 0 && slot.look.material != material) {
            slot.look.material = material;
            touch();
        }
    }
}

void MeshBuilder::setFaceLook(std::size_t index, const MaterialPtr& material, const TexturePtr& texture)
{
    if (index >= faceCount())
        return;
    const std::uint32_t current = faceLookIndex(index);
    LookSlot& slot = m_looks[current];
    if (slot.look.material == material && slot.look.texture == texture)
        return;
    touch();
    FaceLook wanted{slot.look.color, material, texture};
    if (slot.faces == 1) {
        // The face's entry is its own: it changes in place unless another
        // already looks the way it is to.
        slot.faces = 0;
        const std::uint32_t look = lookIndex(wanted);
        ++m_looks[look].faces;
        if (look != current) {
            m_faceLooks.write()[index] = look;
            m_looks[current].look = FaceLook{};
        }
        return;
    }
    --slot.faces;
    const std::uint32_t look = lookIndex(wanted);
    ++m_looks[look].faces;
    m_faceLooks.write()[index] = look;
}

void MeshBuilder::setLook(std::size_t index, const MaterialPtr& material, const TexturePtr& texture)
{
    if (index >= m_looks.size())
        return;
    FaceLook& look = m_looks[index].look;
    if (m_looks[index].faces == 0 || (look.material == material && look.texture == texture))
        return;
    look.material = material;
    look.texture = texture;
    touch();
}

void MeshBuilder::setTexture(const TexturePtr& texture)
{
    for (LookSlot& slot : m_looks) {
        if (slot.faces > 0 && slot.look.texture != texture) {
            slot.look.texture = texture;
            touch();
        }
    }
}

EngineResult MeshBuilder::setTextureCoordinates(std::uint32_t vertex, float u, float v)
{
    if (vertex >= vertexCount())
        return errorBadValue;
    m_textureCoordinates.write()[vertex] = glm::vec2(u, v);
    touch();
    return ok;
}

EngineResult MeshBuilder::setVertexColor(std::uint32_t vertex, Color color)
{
    if (vertex >= vertexCount())
        return errorBadValue;
    if (!hasVertexColors()) {
        m_vertexColors.assign(vertexCount(), uncoloredVertex);
        m_vertexColored.assign(vertexCount(), false);
    }
    m_vertexColors[vertex] = color;
    m_vertexColored[vertex] = true;
    touch();
    return ok;
}

Color MeshBuilder::vertexColor(std::size_t vertex) const
{
    return hasVertexColors() ? m_vertexColors[vertex] : uncoloredVertex;
}

void MeshBuilder::setPerspective(bool on)
{
    if (m_perspective != on) {
        m_perspective = on;
        touch();
    }
}

void MeshBuilder::setQuality(std::uint32_t quality)
{
    if (m_quality != quality) {
        m_quality = quality;
        touch();
    }
}

ShadeMode MeshBuilder::shadeMode() const
{
    return static_cast<ShadeMode>(m_quality & qualityShadeMask);
}

FillMode MeshBuilder::fillMode() const
{
    return static_cast<FillMode>(m_quality & qualityFillMask);
}

} // namespace tessarine::engine
