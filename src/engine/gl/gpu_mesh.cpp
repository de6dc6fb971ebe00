// epoxy's header comes first: it replaces the system's GL headers.
#include <epoxy/gl.h>

#include "engine/gl/gpu_mesh.h"

#include "engine/gl/instance_data.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <unordered_map>

namespace tessarine::engine::gl {
namespace {

// One GPU vertex per distinct corner: the same vertex with the same normal
// and colour is shared by every face of the form that uses it.
struct CornerKey {
    std::uint32_t vertex;
    std::uint32_t normal; // a normal index, or the face for corners lit by their face
    std::uint32_t color;
    std::uint32_t byFace;
    bool operator==(const CornerKey&) const = default;
};

struct CornerKeyHash {
    std::size_t operator()(const CornerKey& key) const
    {
        std::uint64_t h = key.vertex * 0x9E3779B97F4A7C15ull;
        h ^= (std::uint64_t{key.normal} << 32 | key.color) * 0xC2B2AE3D27D4EB4Full;
        h ^= key.byFace * 0x165667B19E3779F9ull;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

// The four attributes of GpuVertex, from the bound array buffer into the bound vertex array.
void pointVertexAttributes()
{
    const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
    auto offset = [](std::size_t bytes) { return reinterpret_cast<const void*>(bytes); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, offset(offsetof(GpuVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, offset(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, offset(offsetof(GpuVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset(offsetof(GpuVertex, color)));
}

} // namespace

std::uint32_t vertexColor(Color color)
{
    const std::uint32_t a = color >> 24 & 0xFFu;
    const std::uint32_t r = color >> 16 & 0xFFu;
    const std::uint32_t g = color >> 8 & 0xFFu;
    const std::uint32_t b = color & 0xFFu;
    return r | g << 8 | b << 16 | a << 24;
}

bool outsideView(const Box& box, const Matrix4& toClip)
{
    // A corner's outcode has a bit for each side of the volume it lies
    // beyond; the box is out when all eight share one.
    constexpr float margin = 1e-4f;
    std::uint32_t shared = 0x3Fu;
    for (int corner = 0; corner < 8 && shared != 0; ++corner) {
        const Vector4 p = toClip * Vector4((corner & 1) != 0 ? box.max.x : box.min.x,
                                           (corner & 2) != 0 ? box.max.y : box.min.y,
                                           (corner & 4) != 0 ? box.max.z : box.min.z, 1.0f);
        const float w = std::abs(p.w) * (1.0f + margin) + margin;
        std::uint32_t code = 0;
        code |= p.x < -w ? 0x01u : 0u;
        code |= p.x > w ? 0x02u : 0u;
        code |= p.y < -w ? 0x04u : 0u;
        code |= p.y > w ? 0x08u : 0u;
        code |= p.z < -w ? 0x10u : 0u;
        code |= p.z > w ? 0x20u : 0u;
        shared &= code;
    }
    return shared != 0;
}

GpuMesh::~GpuMesh() { release(); }

void GpuMesh::release()
{
    for (Form* form : {&m_smooth, &m_flat}) {
        if (form->vertexArray != 0)
            glDeleteVertexArrays(1, &form->vertexArray);
        if (form->instancedArray != 0)
            glDeleteVertexArrays(1, &form->instancedArray);
        if (form->vertexBuffer != 0)
            glDeleteBuffers(1, &form->vertexBuffer);
        if (form->indexBuffer != 0)
            glDeleteBuffers(1, &form->indexBuffer);
        *form = Form{};
    }
    m_flatBuilt = false;
}

bool GpuMesh::holds(const MeshBuilder& mesh) const
{
    // Comparing the raw pointer is enough while the weak pointer lives: an
    // expired one may have been reused by a new builder at the same address.
    return !m_source.expired() && m_version == mesh.version() && m_source.lock().get() == &mesh;
}

bool GpuMesh::update(const std::shared_ptr<MeshBuilder>& mesh)
{
    if (holds(*mesh))
        return false;
    release();
    m_source = mesh;
    m_version = mesh->version();
    m_box = mesh->box();
    m_batches.clear();

    // Faces into batches, in the order each batch is first met. The faces
    // of one look share a batch, or two when vertex colours make some of
    // them see-through.
    constexpr std::uint32_t unmet = 0xFFFFFFFFu;
    const std::size_t faceCount = mesh->faceCount();
    m_faceBatch.assign(faceCount, 0);
    std::vector<std::uint32_t> lookBatch(mesh->lookCount() * 2, unmet);
    for (std::size_t f = 0; f < faceCount; ++f) {
        const std::uint32_t l = mesh->faceLookIndex(f);
        const FaceLook& look = mesh->look(l);
        bool opaque = (look.color >> 24) == 0xFFu;
        if (mesh->hasVertexColors()) {
            opaque = true;
            for (const FaceCorner& corner : mesh->faceCorners(f)) {
                const Color color = mesh->hasVertexColor(corner.vertex) ? mesh->vertexColor(corner.vertex) : look.color;
                opaque = opaque && (color >> 24) == 0xFFu;
            }
        }
        std::uint32_t& batchOfLook = lookBatch[2 * std::size_t{l} + (opaque ? 1 : 0)];
        if (batchOfLook == unmet) {
            const auto found = std::find_if(m_batches.begin(), m_batches.end(), [&](const GpuBatch& batch) {
                return batch.material == look.material && batch.texture == look.texture && batch.faceOpaque == opaque;
            });
            batchOfLook = static_cast<std::uint32_t>(found - m_batches.begin());
            if (found == m_batches.end()) {
                GpuBatch batch;
                batch.material = look.material;
                batch.texture = look.texture;
                batch.faceOpaque = opaque;
                m_batches.push_back(std::move(batch));
            }
        }
        m_faceBatch[f] = batchOfLook;
    }
    std::vector<std::uint32_t> start(m_batches.size() + 1, 0);
    for (const std::uint32_t b : m_faceBatch)
        ++start[b + 1];
    for (std::size_t b = 1; b < start.size(); ++b)
        start[b] += start[b - 1];
    m_faceOrder.assign(faceCount, 0);
    std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
    for (std::size_t f = 0; f < faceCount; ++f)
        m_faceOrder[next[m_faceBatch[f]]++] = static_cast<std::uint32_t>(f);

    buildForm(*mesh, false, m_smooth);
    return true;
}

GLuint GpuMesh::vertexArray(bool flat)
{
    if (!flat)
        return m_smooth.vertexArray;
    if (!m_flatBuilt) {
        if (const auto mesh = m_source.lock())
            buildForm(*mesh, true, m_flat);
        m_flatBuilt = true;
    }
    return m_flat.vertexArray;
}

void GpuMesh::buildForm(const MeshBuilder& mesh, bool flat, Form& form)
{
    std::vector<GpuVertex> vertices;
    std::vector<std::uint32_t> lines;
    std::unordered_map<CornerKey, std::uint32_t, CornerKeyHash> known;
    form.triangles.clear();
    form.ranges.assign(m_batches.size(), VertexRange{});
    form.sortedAlong.assign(m_batches.size(), Vector3(std::numeric_limits<float>::quiet_NaN())); // none yet
    known.reserve(mesh.faceCount() * 3);
    if (!flat)
        m_triangleCentres.clear();

    std::size_t face = 0;
    for (GpuBatch& batch : m_batches) {
        batch.firstIndex = static_cast<GLuint>(form.triangles.size());
        // No vertex is shared with an earlier batch: each is lit with its own material.
        known.clear();
        VertexRange& range = form.ranges[static_cast<std::size_t>(&batch - m_batches.data())];
        range.first = static_cast<GLint>(vertices.size());
        const auto firstLine = lines.size();
        const std::size_t batchIndex = static_cast<std::size_t>(&batch - m_batches.data());
        Vector3 centreSum{0.0f};
        std::size_t triangleCount = 0;
        for (; face < m_faceOrder.size() && m_faceBatch[m_faceOrder[face]] == batchIndex; ++face) {
            const std::uint32_t f = m_faceOrder[face];
            const FaceView source = mesh.face(f);
            const Vector3 faceNormal = mesh.faceNormal(f);
            const std::uint32_t faceColor = vertexColor(source.color);
            auto corner = [&](const FaceCorner& c) {
                const std::uint32_t color =
                    mesh.hasVertexColor(c.vertex) ? vertexColor(mesh.vertexColor(c.vertex)) : faceColor;
                const bool byFace = flat || c.normal == noNormal;
                const CornerKey key{c.vertex, byFace ? f : c.normal, color, byFace ? 1u : 0u};
                const auto [place, added] = known.try_emplace(key, static_cast<std::uint32_t>(vertices.size()));
                if (added) {
                    const Vector3& p = mesh.vertex(c.vertex);
                    const Vector3 n = byFace ? faceNormal : mesh.normal(c.normal);
                    const glm::vec2& uv = mesh.textureCoordinates(c.vertex);
                    vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, color});
                }
                return place->second;
            };
            const FaceCorners& corners = source.corners;
            const std::uint32_t first = corner(corners[0]);
            std::uint32_t previous = corner(corners[1]);
            lines.push_back(first);
            lines.push_back(previous);
            for (std::size_t i = 2; i < corners.size(); ++i) {
                const std::uint32_t current = corner(corners[i]);
                form.triangles.insert(form.triangles.end(), {first, previous, current});
                lines.push_back(previous);
                lines.push_back(current);
                if (!flat) {
                    const Vector3 centre = (mesh.vertex(corners[0].vertex) + mesh.vertex(corners[i - 1].vertex) +
                                            mesh.vertex(corners[i].vertex)) / 3.0f;
                    m_triangleCentres.push_back(centre);
                    centreSum += centre;
                }
                ++triangleCount;
                previous = current;
            }
            lines.push_back(previous);
            lines.push_back(first);
        }
        batch.indexCount = static_cast<GLuint>(form.triangles.size()) - batch.firstIndex;
        range.count = static_cast<GLsizei>(vertices.size()) - range.first;
        if (!flat) {
            batch.firstLine = static_cast<GLuint>(firstLine);
            batch.lineCount = static_cast<GLuint>(lines.size() - firstLine);
            batch.centre = triangleCount > 0 ? centreSum / static_cast<float>(triangleCount) : Vector3(0.0f);
        }
    }
    if (!flat) {
        for (GpuBatch& batch : m_batches)
            batch.firstLine += static_cast<GLuint>(form.triangles.size());
    }
    form.vertexCount = static_cast<GLsizei>(vertices.size());
    if (vertices.empty())
        return;

    // Triangles first, then the edges: both forms have the same number of
    // each in the same order, so a batch's ranges read the same in either.
    glGenVertexArrays(1, &form.vertexArray);
    glBindVertexArray(form.vertexArray);
    glGenBuffers(1, &form.vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, form.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &form.indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, form.indexBuffer);
    const auto triangleBytes = static_cast<GLsizeiptr>(form.triangles.size() * sizeof(std::uint32_t));
    const auto lineBytes = static_cast<GLsizeiptr>(lines.size() * sizeof(std::uint32_t));
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, triangleBytes + lineBytes, nullptr, GL_STATIC_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, triangleBytes, form.triangles.data());
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, triangleBytes, lineBytes, lines.data());

    pointVertexAttributes();
    glBindVertexArray(0);
    form.vertices = std::move(vertices);

    // Opaque batches never need their triangles again.
    bool sortable = false;
    for (const GpuBatch& batch : m_batches)
        sortable = sortable || !batch.faceOpaque || (batch.texture && batch.texture->hasAlpha());
    if (!sortable) {
        form.triangles.clear();
        form.triangles.shrink_to_fit();
    }
}

GLuint GpuMesh::instancedVertexArray(bool flat)
{
    vertexArray(flat);
    Form& form = flat ? m_flat : m_smooth;
    if (form.instancedArray == 0 && form.vertexArray != 0) {
        glGenVertexArrays(1, &form.instancedArray);
        glBindVertexArray(form.instancedArray);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, form.indexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, form.vertexBuffer);
        pointVertexAttributes();
        enableInstanceAttributes();
    }
    return form.instancedArray;
}

GLuint GpuMesh::makeLitVertexArray(bool flat, GLuint litBuffer) const
{
    const Form& form = flat ? m_flat : m_smooth;
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, form.indexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, form.vertexBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
    auto offset = [](std::size_t bytes) { return reinterpret_cast<const void*>(bytes); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, offset(offsetof(GpuVertex, position)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, offset(offsetof(GpuVertex, uv)));
    glBindBuffer(GL_ARRAY_BUFFER, litBuffer);
    const auto litStride = static_cast<GLsizei>(2 * sizeof(Vector4));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, litStride, offset(0));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, litStride, offset(sizeof(Vector4)));
    glBindVertexArray(0);
    return vertexArray;
}

void GpuMesh::sortBackToFront(std::size_t index, bool flat, const Matrix4& modelView, SortScratch& scratch)
{
    Form& form = flat ? m_flat : m_smooth;
    const GpuBatch& batch = m_batches[index];
    if (form.triangles.size() < std::size_t{batch.firstIndex} + batch.indexCount || batch.indexCount < 6)
        return;
    // The order depends on the depth axis alone: a still object seen by a
    // still camera keeps the order it was given last frame.
    const Vector3 row(modelView[0][2], modelView[1][2], modelView[2][2]);
    if (form.sortedAlong[index] == row)
        return;
    form.sortedAlong[index] = row;
    const std::size_t first = batch.firstIndex / 3;
    const std::size_t count = batch.indexCount / 3;
    scratch.order.clear();
    for (std::size_t t = 0; t < count; ++t)
        scratch.order.emplace_back(dotProduct(row, m_triangleCentres[first + t]), static_cast<std::uint32_t>(t));
    std::sort(scratch.order.begin(), scratch.order.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    scratch.indices.clear();
    const std::uint32_t* source = form.triangles.data() + batch.firstIndex;
    for (const auto& [depth, t] : scratch.order)
        scratch.indices.insert(scratch.indices.end(), {source[3 * t], source[3 * t + 1], source[3 * t + 2]});
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, form.indexBuffer); // the bound vertex array's own
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(batch.firstIndex * sizeof(std::uint32_t)),
                    static_cast<GLsizeiptr>(scratch.indices.size() * sizeof(std::uint32_t)), scratch.indices.data());
}

} // namespace tessarine::engine::gl
