#pragma once
// The GPU copy of a mesh builder: vertex and index buffers, faces grouped
// into batches that share a material, a texture and whether they are
// opaque, polygons cut into triangles fanned from their first corner, and
// the polygons' edges for wireframe. A flat-shaded form, whose vertices
// carry their face's normal, is made the first time a flat draw asks for it.
// Each batch has vertices of its own, so that lighting them with its
// material (lit_vertices.h) cannot touch another batch's. A corner's colour
// is its vertex's colour when the vertex has one, else its face's.
//
// A copy is current while the builder's version() is the one it was built from.

#include "engine/mesh_builder.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace tessarine::engine::gl {

struct GpuBatch {
    MaterialPtr material;
    TexturePtr texture;
    bool faceOpaque = true; // every face's alpha is 255
    GLuint firstIndex = 0;  // triangles: the same range in both forms
    GLuint indexCount = 0;
    GLuint firstLine = 0;   // edges, two indices each
    GLuint lineCount = 0;
    Vector3 centre{0.0f};   // of its triangles' centres, in the mesh's coordinates
};

// A vertex of a form's vertex buffer, as the programs read it.
struct GpuVertex {
    float position[3];
    float normal[3];
    float uv[2];
    std::uint32_t color; // vertexColor
};
static_assert(sizeof(GpuVertex) == 36);

// Where a batch's vertices lie in a form's vertex buffer.
struct VertexRange {
    GLint first = 0;
    GLsizei count = 0;
};

// Colour bytes R, G, B, A in memory: the vertex colour attribute reads them as they are.
std::uint32_t vertexColor(Color color);

// Whether `box` lies wholly outside the view volume that `toClip` carries
// it into (OpenGL clip space), so that nothing inside it can reach a pixel.
// Boxes a hair outside count as inside: the GPU rounds on its own.
bool outsideView(const Box& box, const Matrix4& toClip);

class GpuMesh {
public:
    GpuMesh() = default;
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    // Uploads `mesh` when it is not the one held or its version moved on.
    // Answers whether it uploaded.
    bool update(const std::shared_ptr<MeshBuilder>& mesh);
    bool expired() const { return m_source.expired(); }
    bool holds(const MeshBuilder& mesh) const;

    std::span<const GpuBatch> batches() const { return m_batches; }
    const Box& box() const { return m_box; } // of the vertices, in the mesh's coordinates
    // The vertex array of the smooth or the flat form (made here when first asked for).
    GLuint vertexArray(bool flat);
    // Of a form already made by vertexArray.
    GLsizei vertexCount(bool flat) const { return (flat ? m_flat : m_smooth).vertexCount; }
    VertexRange vertexRange(std::size_t batch, bool flat) const { return (flat ? m_flat : m_smooth).ranges[batch]; }
    // What a form made by vertexArray holds, kept for lighting on the CPU (vertex_lighting.h).
    std::span<const GpuVertex> vertices(bool flat) const { return (flat ? m_flat : m_smooth).vertices; }
    // A new vertex array that reads positions and texture coordinates from
    // a form made by vertexArray, and two vec4 a vertex (diffuse, highlight)
    // from `litBuffer` as attributes 4 and 5; the caller deletes it.
    GLuint makeLitVertexArray(bool flat, GLuint litBuffer) const;
    // The vertex array of a form made by vertexArray with the instance
    // attributes on too (instance_data.h), made when first asked for; the
    // instance attributes are pointed at their records before each draw.
    GLuint instancedVertexArray(bool flat);

    // Writes the triangles of batch `index` into its index range, farthest
    // first as seen through `modelView` (camera-space depth), unless they
    // already lie in that order from the last call. `scratch` is reused from
    // call to call so that sorting does not allocate once warm.
    struct SortScratch {
        std::vector<std::pair<float, std::uint32_t>> order;
        std::vector<std::uint32_t> indices;
    };
    void sortBackToFront(std::size_t index, bool flat, const Matrix4& modelView, SortScratch& scratch);

    std::uint64_t lastUsed = 0; // the frame that drew it last, for clean-up
    std::uint64_t serial = 0;   // given by the device at each upload, so copies made from it can tell

private:
    struct Form {
        GLuint vertexArray = 0;
        GLuint instancedArray = 0;
        GLuint vertexBuffer = 0;
        GLuint indexBuffer = 0;
        GLsizei vertexCount = 0;
        std::vector<VertexRange> ranges;      // one per batch
        std::vector<GpuVertex> vertices;      // as uploaded
        std::vector<std::uint32_t> triangles; // kept for sorting
        std::vector<Vector3> sortedAlong;     // per batch: the depth axis its triangles were last sorted by
    };
    void release();
    void buildForm(const MeshBuilder& mesh, bool flat, Form& form);

    std::weak_ptr<MeshBuilder> m_source;
    std::uint64_t m_version = 0;
    std::vector<GpuBatch> m_batches;
    Box m_box;
    std::vector<std::uint32_t> m_faceOrder;   // faces batch by batch
    std::vector<std::uint32_t> m_faceBatch;   // batch of each face
    std::vector<Vector3> m_triangleCentres;   // in index order, three indices each
    Form m_smooth;
    Form m_flat;
    bool m_flatBuilt = false;
};

} // namespace tessarine::engine::gl
