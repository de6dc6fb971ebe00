#pragma once
// Mesh builders: the editable meshes every object, light box, marker and
// grid is made of. A builder holds vertices (each with one texture
// coordinate pair), normals and faces. A face is a polygon of three or more
// corners, each naming a vertex and a normal, and has its own colour (alpha
// included), material and texture. Faces are wound clockwise seen from their
// front, the left-handed way, so their normal is (v1 - v0) × (v2 - v0).
//
// Faces that look alike share one entry of a table of looks, as the faces
// of an X file share its materials: colouring or dressing the whole mesh
// changes a few entries, not every face. A clone shares the vertices,
// normals and faces of its source until either changes them.

#include "engine/color.h"
#include "engine/copy_on_write.h"
#include "engine/face_corners.h"
#include "engine/material.h"
#include "engine/math.h"
#include "engine/result.h"
#include "engine/texture.h"
#include "engine/visual.h"

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace tessarine::engine {

class Frame;

// A face as given to addFace.
struct Face {
    FaceCorners corners;
    Color color = 0xFFFFFFFFu;
    MaterialPtr material;
    TexturePtr texture;
};

// How a face looks: what the builder's table of looks holds.
struct FaceLook {
    Color color = 0xFFFFFFFFu;
    MaterialPtr material;
    TexturePtr texture;
    bool operator==(const FaceLook&) const = default;
};

// A face as the builder holds it, valid until the builder next changes.
struct FaceView {
    const FaceCorners& corners;
    const Color& color;
    const MaterialPtr& material;
    const TexturePtr& texture;
};

struct Box {
    Vector3 min{0.0f};
    Vector3 max{0.0f};
};

// Render quality, the platform's bit layout: shade mode in bits 0..2,
// lighting in bits 3..5, fill in bits 6..8. setQuality(64) is an unlit
// wireframe, the program's grid.
enum class ShadeMode : std::uint32_t { flat = 0, gouraud = 1, phong = 2 };
enum class FillMode : std::uint32_t { points = 0, wireframe = 64, solid = 128 };
inline constexpr std::uint32_t qualityShadeMask = 0x007u;
inline constexpr std::uint32_t qualityLightMask = 0x038u;
inline constexpr std::uint32_t qualityFillMask = 0x1C0u;
inline constexpr std::uint32_t qualityLightOn = 0x008u;
inline constexpr std::uint32_t defaultQuality = 0x089u; // Gouraud, lit, solid

// generateNormals flags.
inline constexpr std::uint32_t generateNormalsPrecompact = 1u;
inline constexpr std::uint32_t generateNormalsUseCreaseAngle = 2u;

class MeshBuilder : public Visual {
public:
    class FaceRange;

    static std::shared_ptr<MeshBuilder> create() { return std::make_shared<MeshBuilder>(); }

    // Building. addFace refuses corners that name a missing vertex or
    // normal and faces of fewer than three corners.
    std::uint32_t addVertex(const Vector3& position);
    std::uint32_t addNormal(const Vector3& normal);
    EngineResult addFace(Face face);
    // The platform's face-data form: for each face its corner count, then
    // per corner a vertex index and, when normals are given, a normal
    // index, into the arrays passed here; a count of 0 ends the list. The
    // arrays are appended. Bad data adds nothing and answers errorBadValue.
    EngineResult addFaces(std::span<const Vector3> vertices, std::span<const Vector3> normals,
                          std::span<const std::uint32_t> faceData);
    // Appends another builder's geometry and faces, carried by `transform`.
    void addMeshBuilder(const MeshBuilder& other, const Matrix4& transform = Matrix4(1.0f));
    // Appends every mesh builder shown by `frame` and the frames below it,
    // each placed by its frame's transform relative to `frame`.
    void addFrame(const Frame& frame);
    void empty(); // no vertices, normals, vertex colours or faces; settings stay
    // A copy that shares this builder's geometry and faces until one of the two changes them.
    std::shared_ptr<MeshBuilder> clone() const { return std::make_shared<MeshBuilder>(*this); }

    // Geometry. Normals follow scale (and stay unit length).
    void scale(float sx, float sy, float sz);
    void translate(float tx, float ty, float tz);
    // Replaces the normals by vertex normals averaged over the faces that
    // meet at each vertex position. With generateNormalsUseCreaseAngle a
    // corner only averages the faces whose normal is at most `creaseAngle`
    // radians from its own face's, so sharper edges stay sharp. With
    // generateNormalsPrecompact, vertices equal in position and texture
    // coordinates are merged first.
    EngineResult generateNormals(float creaseAngle, std::uint32_t flags);
    Box box() const; // of the vertices; all zero without any

    // Appearance, for every face.
    void setColor(Color color);
    void setColorRGB(float red, float green, float blue);
    void setMaterial(const MaterialPtr& material);
    void setTexture(const TexturePtr& texture);
    // One face's material and texture; an index past the faces changes nothing.
    void setFaceLook(std::size_t index, const MaterialPtr& material, const TexturePtr& texture);
    // The material and texture of every face that shares look `index`
    // (faceLookIndex), their colour kept; an index past the table changes nothing.
    void setLook(std::size_t index, const MaterialPtr& material, const TexturePtr& texture);
    EngineResult setTextureCoordinates(std::uint32_t vertex, float u, float v);
    // A vertex colour (alpha included) is the diffuse colour of the corners
    // at that vertex in place of their face's, as the platform lights
    // coloured vertices. Vertices given none keep their faces' colours and
    // read back as opaque white.
    EngineResult setVertexColor(std::uint32_t vertex, Color color);
    Color vertexColor(std::size_t vertex) const;
    bool hasVertexColors() const { return !m_vertexColors.empty(); }
    bool hasVertexColor(std::size_t vertex) const { return hasVertexColors() && m_vertexColored[vertex]; }
    // Perspective-correct texturing, which the program turns on for every mesh it loads.
    void setPerspective(bool on);
    bool perspective() const { return m_perspective; }
    void setQuality(std::uint32_t quality);
    std::uint32_t quality() const { return m_quality; }
    ShadeMode shadeMode() const;
    FillMode fillMode() const;
    bool lightingOn() const { return (m_quality & qualityLightMask) == qualityLightOn; }

    // Reading.
    std::size_t vertexCount() const { return m_vertices->size(); }
    std::size_t normalCount() const { return m_normals->size(); }
    std::size_t faceCount() const { return m_corners->size(); }
    const Vector3& vertex(std::size_t index) const { return (*m_vertices)[index]; }
    const Vector3& normal(std::size_t index) const { return (*m_normals)[index]; }
    const glm::vec2& textureCoordinates(std::size_t vertex) const { return (*m_textureCoordinates)[vertex]; }
    FaceView face(std::size_t index) const;
    FaceRange faces() const;
    const FaceCorners& faceCorners(std::size_t index) const { return (*m_corners)[index]; }
    std::span<const Vector3> vertices() const { return *m_vertices; }
    std::span<const Vector3> normals() const { return *m_normals; }
    std::span<const glm::vec2> textureCoordinates() const { return *m_textureCoordinates; } // one per vertex
    std::span<const Color> vertexColors() const { return m_vertexColors; } // one per vertex, or none
    // Starts at 1 and goes up with every change to vertices, normals,
    // texture coordinates, vertex colours, faces (their colours, materials
    // and textures included), quality or perspective. What materials and
    // textures hold is theirs to track (Texture::version).
    std::uint64_t version() const { return m_version; }
    // The unit normal of a face's plane (Newell's, so a slightly bent
    // polygon gets its average); zero for a face without area.
    Vector3 faceNormal(std::size_t index) const;

    // The table of looks: faces that name one entry look alike. An entry
    // no face names any more is white without material or texture until
    // reused; entries may repeat one another.
    std::size_t lookCount() const { return m_looks.size(); }
    const FaceLook& look(std::size_t index) const { return m_looks[index].look; }
    std::uint32_t faceLookIndex(std::size_t face) const { return (*m_faceLooks)[face]; }

private:
    struct LookSlot {
        FaceLook look;
        std::size_t faces = 0; // that name it
    };

    void precompact();
    void touch() { ++m_version; }
    // The entry of a look, a new one when no face has it yet; the caller
    // counts the faces it gives it to.
    std::uint32_t lookIndex(const FaceLook& look);

    CopyOnWrite<std::vector<Vector3>> m_vertices;
    CopyOnWrite<std::vector<glm::vec2>> m_textureCoordinates; // one per vertex
    std::vector<Color> m_vertexColors;                        // one per vertex once any is set, else none
    std::vector<bool> m_vertexColored;                        // beside m_vertexColors: which were given one
    CopyOnWrite<std::vector<Vector3>> m_normals;
    CopyOnWrite<std::vector<FaceCorners>> m_corners;          // one per face
    CopyOnWrite<std::vector<std::uint32_t>> m_faceLooks;      // one per face: its entry in m_looks
    std::vector<LookSlot> m_looks;
    std::uint32_t m_lastLook = 0; // where lookIndex found the last one: faces come in runs of one look
    std::uint32_t m_quality = defaultQuality;
    bool m_perspective = false;
    std::uint64_t m_version = 1;
};

using MeshBuilderPtr = std::shared_ptr<MeshBuilder>;

inline FaceView MeshBuilder::face(std::size_t index) const
{
    const FaceLook& look = m_looks[(*m_faceLooks)[index]].look;
    return {(*m_corners)[index], look.color, look.material, look.texture};
}

// The faces in order, each as face(i) gives it.
class MeshBuilder::FaceRange {
public:
    class Iterator {
    public:
        Iterator(const MeshBuilder& mesh, std::size_t index) : m_mesh(&mesh), m_index(index) {}
        FaceView operator*() const { return m_mesh->face(m_index); }
        Iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_index == other.m_index; }

    private:
        const MeshBuilder* m_mesh;
        std::size_t m_index;
    };

    explicit FaceRange(const MeshBuilder& mesh) : m_mesh(mesh) {}
    Iterator begin() const { return {m_mesh, 0}; }
    Iterator end() const { return {m_mesh, m_mesh.faceCount()}; }
    std::size_t size() const { return m_mesh.faceCount(); }
    bool empty() const { return size() == 0; }

private:
    const MeshBuilder& m_mesh;
};

inline MeshBuilder::FaceRange MeshBuilder::faces() const
{
    return FaceRange(*this);
}

// The matrix that carries normals along with `transform`'s 3 × 3 part: its
// cofactor matrix, which unlike the inverse transpose exists even when a
// scale is zero. Results need normalising.
glm::mat3 normalMatrix(const Matrix4& transform);

} // namespace tessarine::engine
