// Our writer's files read back by our reader: the same vertices, normals,
// texture coordinates, face colours, materials and texture names, in both
// encodings. Binary floats come back bit for bit; text ones within the
// rounding of Assimp's number parser.

#include "engine/material.h"
#include "engine/xfile/x_file_reader.h"
#include "engine/xfile/x_file_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace tessarine::engine::xfile {
namespace {

struct Textures {
    TexturePtr brick = std::make_shared<Texture>(1, 1, std::vector<std::uint32_t>{0xFF0000FFu});
    TexturePtr glass = std::make_shared<Texture>(1, 1, std::vector<std::uint32_t>{0x80FF0000u});
    std::map<std::string, TexturePtr> byName{{"brick.bmp", brick}, {"C:\\maps\\glass.jpg", glass}};

    std::string nameOf(const Texture& texture) const
    {
        for (const auto& [name, candidate] : byName) {
            if (candidate.get() == &texture)
                return name;
        }
        return {};
    }
};

// Vertices in the order the faces first use them and faces grouped by
// material: the order the reader gives back.
MeshBuilderPtr sampleMesh(const Textures& textures)
{
    auto mesh = MeshBuilder::create();
    const Vector3 positions[] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0.5f, 2.0f, -1.25f}, {1.0f / 3, -7.5e-4f, 1e6f}};
    for (const Vector3& position : positions)
        mesh->addVertex(position);
    const glm::vec2 coordinates[] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}, {0.1f, 0.7f}, {-2.25f, 3.5f}};
    for (std::uint32_t v = 0; v < 6; ++v)
        mesh->setTextureCoordinates(v, coordinates[v].x, coordinates[v].y);
    const std::uint32_t front = mesh->addNormal({0, 0, -1});
    const std::uint32_t slanted = mesh->addNormal(normalize(Vector3(0.2f, 0.6f, -0.7f)));

    auto shiny = std::make_shared<Material>(37.5f);
    shiny->setSpecular(0.25f, 0.5f, 1.0f);
    shiny->setEmissive(0.0f, 0.125f, 0.2f);
    auto dull = std::make_shared<Material>(0.0f);

    Face quad;
    quad.corners = {{0, front}, {1, front}, {2, front}, {3, front}};
    quad.color = 0x80FF4020u; // half transparent
    quad.material = shiny;
    quad.texture = textures.brick;
    EXPECT_EQ(mesh->addFace(quad), ok);
    Face second = quad;
    second.corners = {{3, slanted}, {2, slanted}, {4, slanted}};
    EXPECT_EQ(mesh->addFace(second), ok);
    Face glass;
    glass.corners = {{1, slanted}, {5, slanted}, {2, front}};
    glass.color = 0x3300FF00u;
    glass.material = dull;
    glass.texture = textures.glass;
    EXPECT_EQ(mesh->addFace(glass), ok);
    Face plain; // no material, no texture
    plain.corners = {{0, front}, {5, front}, {1, front}};
    plain.color = 0xFF102030u;
    EXPECT_EQ(mesh->addFace(plain), ok);
    return mesh;
}

::testing::AssertionResult close(float actual, float expected, bool exact)
{
    if (exact ? actual == expected : std::abs(actual - expected) <= 1e-6f * std::max(1.0f, std::abs(expected)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not " << expected;
}

void expectSameVector(const Vector3& actual, const Vector3& expected, bool exact)
{
    EXPECT_TRUE(close(actual.x, expected.x, exact));
    EXPECT_TRUE(close(actual.y, expected.y, exact));
    EXPECT_TRUE(close(actual.z, expected.z, exact));
}

void expectSameMesh(const MeshBuilder& actual, const MeshBuilder& expected, const Textures& textures, bool exact)
{
    ASSERT_EQ(actual.vertexCount(), expected.vertexCount());
    for (std::size_t v = 0; v < expected.vertexCount(); ++v) {
        SCOPED_TRACE("vertex " + std::to_string(v));
        expectSameVector(actual.vertex(v), expected.vertex(v), exact);
        EXPECT_TRUE(close(actual.textureCoordinates(v).x, expected.textureCoordinates(v).x, exact));
        // v passes through 1 - v twice on the way in: its last bit may move.
        EXPECT_TRUE(close(actual.textureCoordinates(v).y, expected.textureCoordinates(v).y, false));
    }
    ASSERT_EQ(actual.faceCount(), expected.faceCount());
    for (std::size_t f = 0; f < expected.faceCount(); ++f) {
        SCOPED_TRACE("face " + std::to_string(f));
        const FaceView got = actual.face(f);
        const FaceView want = expected.face(f);
        ASSERT_EQ(got.corners.size(), want.corners.size());
        for (std::size_t c = 0; c < want.corners.size(); ++c) {
            EXPECT_EQ(got.corners[c].vertex, want.corners[c].vertex);
            ASSERT_NE(got.corners[c].normal, noNormal);
            expectSameVector(actual.normal(got.corners[c].normal), expected.normal(want.corners[c].normal), exact);
        }
        EXPECT_EQ(got.color, want.color);
        ASSERT_TRUE(got.material); // every face written has a material in the file
        const float power = want.material ? want.material->power() : 0.0f;
        const Vector3 specular = want.material ? want.material->specular() : Vector3(0.0f);
        const Vector3 emissive = want.material ? want.material->emissive() : Vector3(0.0f);
        EXPECT_TRUE(close(got.material->power(), power, exact));
        expectSameVector(got.material->specular(), specular, exact);
        expectSameVector(got.material->emissive(), emissive, exact);
        EXPECT_EQ(got.texture ? textures.nameOf(*got.texture) : "", want.texture ? textures.nameOf(*want.texture) : "");
    }
}

std::vector<LoadedObject> readBack(const base::Bytes& bytes, const Textures& textures)
{
    std::vector<LoadedObject> objects;
    LoadOptions options;
    options.loadTexture = [&textures](const std::string& name) {
        const auto found = textures.byName.find(name);
        return found != textures.byName.end() ? found->second : nullptr;
    };
    const base::Status status =
        loadXFile(base::ByteView(bytes), [&objects](const LoadedObject& object) { objects.push_back(object); }, options);
    EXPECT_TRUE(status) << status.message();
    return objects;
}

SaveOptions saveOptions(XFormat format, const Textures& textures)
{
    SaveOptions options;
    options.format = format;
    options.textureName = [&textures](const Texture& texture) { return textures.nameOf(texture); };
    return options;
}

struct FormatCase {
    const char* name;
    XFormat format;
    bool exact;
    const char* header;
};

void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }

const FormatCase formatCases[] = {
    {"binary", XFormat::binary, true, "xof 0302bin 0032"},
    {"text", XFormat::text, false, "xof 0302txt 0032"},
};

class RoundTrip : public ::testing::TestWithParam<FormatCase> {};

TEST_P(RoundTrip, AMeshBuilderComesBackTheSame)
{
    const Textures textures;
    const MeshBuilderPtr mesh = sampleMesh(textures);
    const base::Result<base::Bytes> bytes = writeXFile(*mesh, saveOptions(GetParam().format, textures));
    ASSERT_TRUE(bytes) << bytes.error().message;
    EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 16), GetParam().header);

    const std::vector<LoadedObject> objects = readBack(*bytes, textures);
    ASSERT_EQ(objects.size(), 1u);
    ASSERT_TRUE(objects[0].mesh); // a mesh on its own is a top-level mesh
    expectSameMesh(*objects[0].mesh, *mesh, textures, GetParam().exact);
}

TEST_P(RoundTrip, AFrameTreeKeepsItsShapeAndTransforms)
{
    const Textures textures;
    const FramePtr root = Frame::create();
    root->setTransform(Matrix4(Vector4(0, 0, -1, 0), Vector4(0, 1, 0, 0), Vector4(1, 0, 0, 0), Vector4(5, -2, 0.25f, 1)));
    const FramePtr first = Frame::create(*root);
    first->setPosition(root.get(), 1, 2, 3);
    const MeshBuilderPtr mesh = sampleMesh(textures);
    first->addVisual(mesh);
    const FramePtr second = Frame::create(*root);
    const FramePtr grandchild = Frame::create(*second);
    grandchild->addRotation(Combine::replace, {0, 1, 0}, 0.3f);

    const base::Result<base::Bytes> bytes = writeXFile(*root, saveOptions(GetParam().format, textures));
    ASSERT_TRUE(bytes) << bytes.error().message;
    const std::vector<LoadedObject> objects = readBack(*bytes, textures);
    ASSERT_EQ(objects.size(), 1u);
    const FramePtr& back = objects[0].frame;
    ASSERT_TRUE(back);
    ASSERT_EQ(back->children().size(), 2u);
    ASSERT_EQ(back->children()[1]->children().size(), 1u);
    const Frame* pairs[][2] = {{back.get(), root.get()},
                               {back->children()[0].get(), first.get()},
                               {back->children()[1].get(), second.get()},
                               {back->children()[1]->children()[0].get(), grandchild.get()}};
    for (const auto& pair : pairs) {
        for (int column = 0; column < 4; ++column) {
            for (int row = 0; row < 4; ++row)
                EXPECT_TRUE(close(pair[0]->transform()[column][row], pair[1]->transform()[column][row], GetParam().exact));
        }
    }
    ASSERT_EQ(back->children()[0]->visuals().size(), 1u);
    const auto backMesh = std::dynamic_pointer_cast<MeshBuilder>(back->children()[0]->visuals()[0]);
    ASSERT_TRUE(backMesh);
    expectSameMesh(*backMesh, *mesh, textures, GetParam().exact);
    EXPECT_TRUE(back->visuals().empty());
}

TEST_P(RoundTrip, WithoutFlagsOnlyTheGeometryIsWritten)
{
    const Textures textures;
    const MeshBuilderPtr mesh = sampleMesh(textures);
    SaveOptions options = saveOptions(GetParam().format, textures);
    options.flags = 0;
    const base::Result<base::Bytes> bytes = writeXFile(*mesh, options);
    ASSERT_TRUE(bytes);
    const std::vector<LoadedObject> objects = readBack(*bytes, textures);
    ASSERT_EQ(objects.size(), 1u);
    const MeshBuilder& back = *objects[0].mesh;
    EXPECT_EQ(back.faceCount(), mesh->faceCount());
    EXPECT_EQ(back.normalCount(), 0u);
    for (const FaceView face : back.faces()) {
        EXPECT_EQ(face.color, 0xFFFFFFFFu);
        EXPECT_FALSE(face.material);
        EXPECT_FALSE(face.texture);
    }
}

TEST_P(RoundTrip, CornersWithoutNormalsGetTheirFacesNormal)
{
    MeshBuilder mesh;
    mesh.addVertex({0, 0, 0});
    mesh.addVertex({0, 1, 0});
    mesh.addVertex({1, 0, 0});
    Face face;
    face.corners = {{0, noNormal}, {1, noNormal}, {2, noNormal}};
    ASSERT_EQ(mesh.addFace(face), ok);
    const base::Result<base::Bytes> bytes = writeXFile(mesh, saveOptions(GetParam().format, Textures()));
    ASSERT_TRUE(bytes);
    const std::vector<LoadedObject> objects = readBack(*bytes, Textures());
    ASSERT_EQ(objects.size(), 1u);
    const MeshBuilder& back = *objects[0].mesh;
    ASSERT_EQ(back.normalCount(), 1u);
    expectSameVector(back.normal(0), {0, 0, -1}, true);
}

INSTANTIATE_TEST_SUITE_P(XFile, RoundTrip, ::testing::ValuesIn(formatCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(TextWriter, RefusesATextureNameItCannotQuote)
{
    Textures textures;
    textures.byName = {{"say \"cheese\".bmp", textures.brick}};
    const base::Result<base::Bytes> bytes = writeXFile(*sampleMesh(textures), saveOptions(XFormat::text, textures));
    EXPECT_FALSE(bytes);
}

TEST(SaveXFile, WritesTheFileTheLoaderReads)
{
    const Textures textures;
    const MeshBuilderPtr mesh = sampleMesh(textures);
    const std::string path = ::testing::TempDir() + "x_file_round_trip.x";
    ASSERT_TRUE(saveXFile(*mesh, path, saveOptions(XFormat::binary, textures)));
    MeshBuilder back;
    ASSERT_TRUE(loadXFileIntoMeshBuilder(path, back));
    EXPECT_EQ(back.vertexCount(), mesh->vertexCount());
    EXPECT_EQ(back.faceCount(), mesh->faceCount());
    EXPECT_FALSE(saveXFile(*mesh, "/nonexistent/folder/file.x"));
}

} // namespace
} // namespace tessarine::engine::xfile
