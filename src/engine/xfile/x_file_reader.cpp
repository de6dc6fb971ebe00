#include "engine/xfile/x_file_reader.h"

#include "base/files.h"
#include "engine/material.h"
#include "engine/xfile/assimp_objects.h"
#include "engine/xfile/x_file_screen.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <array>
#include <bit>
#include <cstring>
#include <map>
#include <utility>

namespace tessarine::engine::xfile {

namespace {

// Assimp turns what it reads into right-handed space with counter-clockwise
// faces and flipped v; asking for the same steps again turns it all back,
// exactly for positions, normals, winding and matrices, and v to within the
// rounding of computing 1 - v twice. No step that joins, splits or reorders
// vertices and no triangulation: faces stay the polygons they are.
constexpr unsigned importFlags = aiProcess_MakeLeftHanded | aiProcess_FlipUVs | aiProcess_FlipWindingOrder;

// Assimp's names for the invisible roots it adds: above several top-level
// frames, and above meshes that stand outside any frame.
constexpr const char* severalRootsName = "$dummy_root";
constexpr const char* looseMeshesName = "$dummy_node";

Color toColor(const aiColor4D& color)
{
    return createColorRGBA(color.r, color.g, color.b, color.a);
}

std::string textureName(const aiMaterial& material)
{
    // A material with one texture has it as its diffuse one; of several,
    // Assimp sorts by words in the name, and the first that is not a normal
    // map is the one a face shows.
    for (const aiTextureType type : {aiTextureType_DIFFUSE, aiTextureType_AMBIENT, aiTextureType_SPECULAR,
                                     aiTextureType_EMISSIVE, aiTextureType_HEIGHT}) {
        aiString name;
        if (material.GetTextureCount(type) > 0 && material.GetTexture(type, 0, &name) == AI_SUCCESS
            && name.length > 0)
            return name.C_Str();
    }
    return {};
}

// What the faces of each Assimp material get; a mesh without a material
// list is white.
std::vector<FaceLook> convertMaterials(const aiScene& scene, const LoadOptions& options)
{
    std::vector<FaceLook> looks(scene.mNumMaterials);
    for (unsigned i = 0; i < scene.mNumMaterials; ++i) {
        const aiMaterial* source = scene.mMaterials[i];
        if (source == nullptr)
            continue;
        // The stand-in Assimp makes for a file without materials carries no
        // name; such faces keep the white of a mesh without materials.
        aiString name;
        if (source->Get(AI_MATKEY_NAME, name) != AI_SUCCESS)
            continue;
        FaceLook& look = looks[i];
        aiColor4D diffuse(1.0f, 1.0f, 1.0f, 1.0f);
        source->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse);
        look.color = toColor(diffuse);
        float power = 0.0f;
        source->Get(AI_MATKEY_SHININESS, power);
        aiColor3D specular(0.0f, 0.0f, 0.0f);
        source->Get(AI_MATKEY_COLOR_SPECULAR, specular);
        aiColor3D emissive(0.0f, 0.0f, 0.0f);
        source->Get(AI_MATKEY_COLOR_EMISSIVE, emissive);
        look.material = std::make_shared<Material>(power);
        look.material->setSpecular(specular.r, specular.g, specular.b);
        look.material->setEmissive(emissive.r, emissive.g, emissive.b);
        const std::string texture = textureName(*source);
        if (!texture.empty() && options.loadTexture)
            look.texture = options.loadTexture(texture);
    }
    return looks;
}

Matrix4 toMatrix(const aiMatrix4x4& m)
{
    // Assimp's rows are the file's columns: the file writes a row-vector
    // matrix, Assimp keeps it transposed for column vectors, and so do we.
    Matrix4 matrix(1.0f);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            matrix[column][row] = m[static_cast<unsigned>(row)][static_cast<unsigned>(column)];
    }
    return matrix;
}

using VertexKey = std::array<std::uint32_t, 7>; // position, texture coordinates, colour, bit for bit
using NormalKey = std::array<std::uint32_t, 3>;

VertexKey vertexKey(const aiVector3D& position, const glm::vec2& coordinates, Color color, bool colored)
{
    return {std::bit_cast<std::uint32_t>(position.x), std::bit_cast<std::uint32_t>(position.y),
            std::bit_cast<std::uint32_t>(position.z), std::bit_cast<std::uint32_t>(coordinates.x),
            std::bit_cast<std::uint32_t>(coordinates.y), color, colored ? 1u : 0u};
}

class SceneConverter {
public:
    SceneConverter(const aiScene& scene, const LoadOptions& options)
        : m_scene(scene), m_options(options), m_looks(convertMaterials(scene, options))
    {
    }

    // The meshes of `node` as one builder, or null when it has none that
    // give a face.
    MeshBuilderPtr buildMesh(const aiNode& node)
    {
        if (node.mNumMeshes == 0 || node.mMeshes == nullptr)
            return nullptr;
        auto builder = MeshBuilder::create();
        std::map<VertexKey, std::uint32_t> vertexOf;
        std::map<NormalKey, std::uint32_t> normalOf;
        std::vector<Color> colors;
        std::vector<bool> colored; // the vertex comes from a mesh that gives colours
        bool anyColors = false;

        for (unsigned m = 0; m < node.mNumMeshes; ++m) {
            if (node.mMeshes[m] >= m_scene.mNumMeshes)
                continue;
            const aiMesh* mesh = m_scene.mMeshes[node.mMeshes[m]];
            if (mesh == nullptr || mesh->mVertices == nullptr || mesh->mFaces == nullptr)
                continue;
            const FaceLook look = mesh->mMaterialIndex < m_looks.size() ? m_looks[mesh->mMaterialIndex] : FaceLook{};
            const aiVector3D* coordinates = mesh->mTextureCoords[0];
            const aiColor4D* vertexColors = mesh->mColors[0];
            anyColors = anyColors || vertexColors != nullptr;

            for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
                const aiFace& source = mesh->mFaces[f];
                if (source.mNumIndices < 3 || source.mIndices == nullptr)
                    continue; // a point or a line has nothing to draw
                Face face;
                face.color = look.color;
                face.material = look.material;
                face.texture = look.texture;
                bool valid = true;
                for (unsigned c = 0; c < source.mNumIndices && valid; ++c) {
                    const unsigned index = source.mIndices[c];
                    if (index >= mesh->mNumVertices) {
                        valid = false;
                        break;
                    }
                    const glm::vec2 uv = coordinates != nullptr ? glm::vec2(coordinates[index].x, coordinates[index].y)
                                                                : glm::vec2(0.0f);
                    const Color color = vertexColors != nullptr ? toColor(vertexColors[index]) : 0xFFFFFFFFu;
                    const auto [vertex, added] = vertexOf.emplace(
                        vertexKey(mesh->mVertices[index], uv, color, vertexColors != nullptr),
                        static_cast<std::uint32_t>(builder->vertexCount()));
                    if (added) {
                        const aiVector3D& p = mesh->mVertices[index];
                        builder->addVertex(Vector3(p.x, p.y, p.z));
                        builder->setTextureCoordinates(vertex->second, uv.x, uv.y);
                        colors.push_back(color);
                        colored.push_back(vertexColors != nullptr);
                    }
                    FaceCorner corner{vertex->second, noNormal};
                    if (mesh->mNormals != nullptr) {
                        const aiVector3D& n = mesh->mNormals[index];
                        const NormalKey key{std::bit_cast<std::uint32_t>(n.x), std::bit_cast<std::uint32_t>(n.y),
                                            std::bit_cast<std::uint32_t>(n.z)};
                        const auto [normal, addedNormal] =
                            normalOf.emplace(key, static_cast<std::uint32_t>(builder->normalCount()));
                        if (addedNormal)
                            builder->addNormal(Vector3(n.x, n.y, n.z));
                        corner.normal = normal->second;
                    }
                    face.corners.push_back(corner);
                }
                if (valid)
                    builder->addFace(std::move(face));
            }
        }
        if (builder->faceCount() == 0)
            return nullptr;
        if (anyColors) {
            for (std::size_t v = 0; v < colors.size(); ++v) {
                if (colored[v])
                    builder->setVertexColor(static_cast<std::uint32_t>(v), colors[v]);
            }
        }
        if (anyColors && m_options.vertexColors)
            m_options.vertexColors(VertexColors{builder, std::move(colors)});
        return builder;
    }

    void buildFrame(const aiNode& node, Frame& frame)
    {
        frame.setTransform(toMatrix(node.mTransformation));
        if (MeshBuilderPtr mesh = buildMesh(node))
            frame.addVisual(mesh);
        for (unsigned i = 0; i < node.mNumChildren; ++i) {
            if (node.mChildren != nullptr && node.mChildren[i] != nullptr)
                buildFrame(*node.mChildren[i], *Frame::create(frame));
        }
    }

    std::vector<LoadedObject> topLevelObjects()
    {
        std::vector<LoadedObject> objects;
        const aiNode* root = m_scene.mRootNode;
        if (root == nullptr)
            return objects;
        const bool invisibleRoot = std::strcmp(root->mName.C_Str(), severalRootsName) == 0
                                   || std::strcmp(root->mName.C_Str(), looseMeshesName) == 0;
        if (!invisibleRoot) {
            FramePtr frame = Frame::create();
            buildFrame(*root, *frame);
            objects.push_back({frame, nullptr});
            return objects;
        }
        for (unsigned i = 0; i < root->mNumChildren; ++i) {
            if (root->mChildren == nullptr || root->mChildren[i] == nullptr)
                continue;
            FramePtr frame = Frame::create();
            buildFrame(*root->mChildren[i], *frame);
            objects.push_back({frame, nullptr});
        }
        // Meshes outside any frame come out of Assimp as one list.
        if (MeshBuilderPtr mesh = buildMesh(*root))
            objects.push_back({nullptr, mesh});
        return objects;
    }

private:
    const aiScene& m_scene;
    const LoadOptions& m_options;
    std::vector<FaceLook> m_looks;
};

} // namespace

base::Result<std::vector<std::uint8_t>> readXFileBytes(const std::string& path)
{
    return base::readWholeFile(path, maxXFileBytes);
}

std::vector<LoadedObject> objectsOfAssimpScene(const aiScene& scene, const LoadOptions& options)
{
    SceneConverter converter(scene, options);
    return converter.topLevelObjects();
}

base::Status loadXFile(base::ByteView file, const LoadCallback& onObject, const LoadOptions& options)
{
    base::Result<std::vector<char>> screened = screenXFile(file);
    if (!screened)
        return base::fail("X file refused: " + screened.error().message);
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFileFromMemory(screened->data(), screened->size(), importFlags, "x");
    if (scene == nullptr || scene->mRootNode == nullptr)
        return base::fail(std::string("X file not read: ") + importer.GetErrorString());
    const std::vector<LoadedObject> objects = objectsOfAssimpScene(*scene, options);
    if (onObject) {
        for (const LoadedObject& object : objects)
            onObject(object);
    }
    return {};
}

base::Status loadXFile(const std::string& path, const LoadCallback& onObject, const LoadOptions& options)
{
    base::Result<std::vector<std::uint8_t>> bytes = readXFileBytes(path);
    if (!bytes)
        return bytes.error();
    return loadXFile(base::ByteView(*bytes), onObject, options);
}

base::Result<FramePtr> loadXFileIntoFrame(const std::string& path, Frame& parent, const LoadOptions& options)
{
    base::Result<std::vector<std::uint8_t>> bytes = readXFileBytes(path);
    if (!bytes)
        return bytes.error();
    return loadXFileIntoFrame(base::ByteView(*bytes), parent, options);
}

base::Result<FramePtr> loadXFileIntoFrame(base::ByteView file, Frame& parent, const LoadOptions& options)
{
    FramePtr loaded = Frame::create();
    base::Status status = loadXFile(
        file,
        [&loaded](const LoadedObject& object) {
            if (object.frame) {
                loaded->addChild(object.frame);
            } else if (object.mesh) {
                FramePtr holder = Frame::create(*loaded);
                holder->addVisual(object.mesh);
            }
        },
        options);
    if (!status)
        return base::fail(status.message());
    parent.addChild(loaded);
    return loaded;
}

base::Status loadXFileIntoMeshBuilder(const std::string& path, MeshBuilder& builder, const LoadOptions& options)
{
    base::Result<std::vector<std::uint8_t>> bytes = readXFileBytes(path);
    if (!bytes)
        return bytes.error();
    return loadXFileIntoMeshBuilder(base::ByteView(*bytes), builder, options);
}

base::Status loadXFileIntoMeshBuilder(base::ByteView file, MeshBuilder& builder, const LoadOptions& options)
{
    FramePtr holder = Frame::create();
    base::Result<FramePtr> loaded = loadXFileIntoFrame(file, *holder, options);
    if (!loaded)
        return loaded.error();
    builder.addFrame(**loaded);
    return {};
}

} // namespace tessarine::engine::xfile
