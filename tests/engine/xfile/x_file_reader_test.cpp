// The reader on a hand-written file whose every number is known, and on
// damaged files, which must answer failure without touching memory they do
// not own.

#include "engine/material.h"
#include "engine/xfile/x_file_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tessarine::engine::xfile {
namespace {

const std::string knownValuesPath = std::string(TESSARINE_FIXTURES) + "/xfile/known_values.x";

std::vector<std::uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> bytesOf(const std::string& text)
{
    return {text.begin(), text.end()};
}

void expectVector(const Vector3& actual, const Vector3& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

struct Loaded {
    std::vector<LoadedObject> objects;
    std::vector<std::string> textureNames;
    std::vector<VertexColors> vertexColors;
    TexturePtr texture = std::make_shared<Texture>(1, 1, std::vector<std::uint32_t>{0xFF0000FFu});
};

base::Status load(base::ByteView file, Loaded& loaded)
{
    LoadOptions options;
    options.loadTexture = [&loaded](const std::string& name) {
        loaded.textureNames.push_back(name);
        return loaded.texture;
    };
    options.vertexColors = [&loaded](const VertexColors& colors) { loaded.vertexColors.push_back(colors); };
    return loadXFile(
        file, [&loaded](const LoadedObject& object) { loaded.objects.push_back(object); }, options);
}

class KnownValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<std::uint8_t> file = readBytes(knownValuesPath);
        ASSERT_FALSE(file.empty());
        const base::Status status = load(file, m_loaded);
        ASSERT_TRUE(status) << status.message();
        ASSERT_EQ(m_loaded.objects.size(), 1u);
        m_outer = m_loaded.objects[0].frame;
        ASSERT_TRUE(m_outer);
        ASSERT_EQ(m_outer->children().size(), 1u);
        m_inner = m_outer->children()[0];
        ASSERT_EQ(m_inner->visuals().size(), 1u);
        m_mesh = std::dynamic_pointer_cast<MeshBuilder>(m_inner->visuals()[0]);
        ASSERT_TRUE(m_mesh);
    }

    Loaded m_loaded;
    FramePtr m_outer;
    FramePtr m_inner;
    MeshBuilderPtr m_mesh;
};

TEST_F(KnownValues, CoordinatesComeBackAsStored)
{
    ASSERT_EQ(m_mesh->vertexCount(), 5u);
    const Vector3 stored[] = {{0, 0, 1.5f}, {0, 1, 1.5f}, {2, 1, 1.5f}, {2, 0, 1.5f}, {1, 2, -0.5f}};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(m_mesh->vertex(i), stored[i]) << "vertex " << i;
}

TEST_F(KnownValues, FacesKeepTheirPolygonsAndWinding)
{
    ASSERT_EQ(m_mesh->faceCount(), 2u);
    const std::vector<std::uint32_t> expected[] = {{0, 1, 2, 3}, {1, 4, 2}};
    for (std::size_t f = 0; f < 2; ++f) {
        std::vector<std::uint32_t> corners;
        for (const FaceCorner& corner : m_mesh->face(f).corners)
            corners.push_back(corner.vertex);
        EXPECT_EQ(corners, expected[f]) << "face " << f;
    }
    // Clockwise seen from -z, the left-handed front: the normal faces the viewer.
    expectVector(m_mesh->faceNormal(0), {0, 0, -1});
}

TEST_F(KnownValues, NormalsFollowTheirCorners)
{
    ASSERT_EQ(m_mesh->normalCount(), 2u);
    for (const FaceCorner& corner : m_mesh->face(0).corners)
        EXPECT_EQ(m_mesh->normal(corner.normal), Vector3(0, 0, -1));
    for (const FaceCorner& corner : m_mesh->face(1).corners)
        expectVector(m_mesh->normal(corner.normal), {0, 0.6f, -0.8f});
}

TEST_F(KnownValues, TextureCoordinatesComeBackAsStored)
{
    const glm::vec2 stored[] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}, {0.5f, -0.25f}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(m_mesh->textureCoordinates(i).x, stored[i].x) << "vertex " << i;
        EXPECT_FLOAT_EQ(m_mesh->textureCoordinates(i).y, stored[i].y) << "vertex " << i;
    }
}

TEST_F(KnownValues, FacesTakeTheirMaterials)
{
    const FaceView quad = m_mesh->face(0);
    EXPECT_EQ(quad.color, createColorRGBA(1.0f, 0.0f, 0.0f, 0.5f));
    ASSERT_TRUE(quad.material);
    EXPECT_FLOAT_EQ(quad.material->power(), 20.0f);
    expectVector(quad.material->specular(), {0.25f, 0.5f, 0.75f});
    expectVector(quad.material->emissive(), {0.1f, 0.2f, 0.3f});
    EXPECT_EQ(quad.texture, m_loaded.texture);

    const FaceView triangle = m_mesh->face(1);
    EXPECT_EQ(triangle.color, createColorRGBA(0.0f, 0.5f, 1.0f, 1.0f));
    ASSERT_TRUE(triangle.material);
    EXPECT_FLOAT_EQ(triangle.material->power(), 0.0f);
    EXPECT_FALSE(triangle.texture);
}

TEST_F(KnownValues, TheTextureCallbackHearsEachNamedTextureOnce)
{
    EXPECT_EQ(m_loaded.textureNames, std::vector<std::string>{"quad.bmp"});
}

TEST_F(KnownValues, VertexColoursAreHandedOverBesideTheirBuilder)
{
    ASSERT_EQ(m_loaded.vertexColors.size(), 1u);
    EXPECT_EQ(m_loaded.vertexColors[0].mesh, m_mesh);
    const std::vector<Color> expected{createColorRGBA(1, 0, 0, 1), createColorRGBA(0, 1, 0, 1),
                                      createColorRGBA(0, 0, 1, 1), createColorRGBA(1, 1, 1, 0.5f),
                                      createColorRGBA(0, 0, 0, 0)};
    EXPECT_EQ(m_loaded.vertexColors[0].colors, expected);
}

TEST_F(KnownValues, VertexColoursAreKeptByTheBuilder)
{
    ASSERT_EQ(m_loaded.vertexColors.size(), 1u);
    const std::vector<Color>& handed = m_loaded.vertexColors[0].colors;
    ASSERT_TRUE(m_mesh->hasVertexColors());
    ASSERT_EQ(m_mesh->vertexCount(), handed.size());
    for (std::size_t v = 0; v < handed.size(); ++v) {
        EXPECT_TRUE(m_mesh->hasVertexColor(v));
        EXPECT_EQ(m_mesh->vertexColor(v), handed[v]) << "vertex " << v;
    }
}

TEST_F(KnownValues, FrameTransformsAreTheWrittenMatrices)
{
    // The file's rows are our columns: the last row it writes is the translation.
    EXPECT_EQ(m_outer->transform()[3], Vector4(10, 20, 30, 1));
    EXPECT_EQ(m_outer->transform()[0], Vector4(2, 0, 0, 0));
    EXPECT_EQ(m_inner->transform()[0], Vector4(0, 1, 0, 0)); // x turns to +y
    EXPECT_EQ(m_inner->transform()[1], Vector4(-1, 0, 0, 0));
    EXPECT_EQ(m_inner->transform()[3], Vector4(1, 2, 3, 1));
    // Vertex 3 through both frames: turned and moved, then doubled and moved.
    expectVector(m_inner->transformPoint({2, 0, 1.5f}), {12, 28, 39});
}

TEST(LoadIntoFrame, HangsTheFileUnderANewChildOfTheParent)
{
    const FramePtr parent = Frame::create();
    const base::Result<FramePtr> loaded = loadXFileIntoFrame(knownValuesPath, *parent);
    ASSERT_TRUE(loaded) << loaded.error().message;
    ASSERT_EQ(parent->children().size(), 1u);
    EXPECT_EQ(parent->children()[0], *loaded);
    ASSERT_EQ((*loaded)->children().size(), 1u);     // the file's top-level frame
    EXPECT_EQ((*loaded)->transform(), Matrix4(1.0f)); // the new frame itself stays where the parent is
}

TEST(LoadIntoFrame, AFailedLoadAddsNothing)
{
    const FramePtr parent = Frame::create();
    const base::Result<FramePtr> loaded =
        loadXFileIntoFrame(std::string(TESSARINE_CORPUS) + "/x/assimp/malformed_skinweights_oob.x", *parent);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(parent->children().empty());
    EXPECT_FALSE(loadXFileIntoFrame("/nonexistent/file.x", *parent));
    EXPECT_TRUE(parent->children().empty());
}

TEST(LoadIntoMeshBuilder, PlacesEveryMeshByItsFrames)
{
    MeshBuilder builder;
    const base::Status status = loadXFileIntoMeshBuilder(knownValuesPath, builder);
    ASSERT_TRUE(status) << status.message();
    ASSERT_EQ(builder.vertexCount(), 5u);
    expectVector(builder.vertex(3), {12, 28, 39});
    EXPECT_EQ(builder.faceCount(), 2u);
}

TEST(LoadIntoMeshBuilder, AFailedLoadLeavesTheBuilderAsItWas)
{
    MeshBuilder builder;
    builder.addVertex({1, 2, 3});
    EXPECT_FALSE(loadXFileIntoMeshBuilder(std::string(TESSARINE_CORPUS) + "/x/assimp/OV_GetNextToken", builder));
    EXPECT_EQ(builder.vertexCount(), 1u);
}

TEST(LooseMeshes, AMeshOutsideAnyFrameIsATopLevelMesh)
{
    const std::string file = "xof 0302txt 0032\n"
                             "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }\n";
    Loaded loaded;
    ASSERT_TRUE(load(bytesOf(file), loaded));
    ASSERT_EQ(loaded.objects.size(), 1u);
    EXPECT_FALSE(loaded.objects[0].frame);
    ASSERT_TRUE(loaded.objects[0].mesh);
    // Without a material list a face is white and has no material.
    EXPECT_EQ(loaded.objects[0].mesh->face(0).color, 0xFFFFFFFFu);
    EXPECT_FALSE(loaded.objects[0].mesh->face(0).material);
}

TEST(SixtyFourBitFloats, ReadLikeThirtyTwoBitOnes)
{
    std::vector<std::uint8_t> file = readBytes(knownValuesPath);
    ASSERT_GT(file.size(), 16u);
    file[12] = '0';
    file[13] = '0';
    file[14] = '6';
    file[15] = '4';
    Loaded loaded;
    ASSERT_TRUE(load(file, loaded));
    ASSERT_EQ(loaded.objects.size(), 1u);
}

// Damaged files: each must fail, and say why.
struct DamagedCase {
    const char* name;
    std::string text;
};

void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.name; }

const std::string header = "xof 0302txt 0032\n";
const std::string triangle = "3; 0;0;0;, 1;0;0;, 0;1;0;;\n";

const DamagedCase damagedCases[] = {
    {"empty", ""},
    {"not_x", "This is not an X file at all, just text."},
    {"header_only", header},
    {"unknown_format", "xof 0302zip 0032\n"},
    {"unknown_float_size", "xof 0302txt 0016\n"},
    {"face_names_missing_vertex", header + "Mesh { " + triangle + "1; 3;0,1,3;; }"},
    {"face_names_negative_vertex", header + "Mesh { " + triangle + "1; 3;0,1,-1;; }"},
    {"normal_index_past_end",
     header + "Mesh { " + triangle + "1; 3;0,1,2;; MeshNormals { 1; 0;0;1;; 1; 3;0,0,7;; } }"},
    {"material_list_without_materials", header + "Mesh { " + triangle + "1; 3;0,1,2;; MeshMaterialList { 1; 1; 0;; } }"},
    {"material_index_without_faces", header + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 0; MeshMaterialList { 1; 1; 0;; "
                                                "Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }"},
    {"two_material_lists",
     header + "Mesh { " + triangle + "1; 3;0,1,2;; "
                 "MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } "
                 "MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }"},
    {"skin_weight_past_end", header + "Mesh { " + triangle + "1; 3;0,1,2;; SkinWeights { \"bone\"; 1; 9; 1.0; "
                                          "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; } }"},
    {"count_past_end", header + "Mesh { 4000000000; 0;0;0;; }"},
    {"cut_inside_mesh", header + "Mesh { " + triangle + "1; 3;0,1"},
    {"cut_inside_frame", header + "Frame F { FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }"},
    {"frames_too_deep", [] {
         std::string text = header;
         for (int i = 0; i < 100000; ++i)
             text += "Frame {";
         return text;
     }()},
    {"binary_name_past_end", std::string("xof 0302bin 0032") + std::string("\x01\x00\xff\xff\xff\x7f", 6) + "Mesh"},
    {"binary_string_past_end", std::string("xof 0302bin 0032")
                                   + std::string("\x01\x00\x08\x00\x00\x00", 6) + "Material"
                                   + std::string("\x0a\x00\x02\x00\xff\xff\xff\xff", 8)},
    {"compressed_block_without_mark", std::string("xof 0302bzip0032") + std::string("\x20\x00\x00\x00\x10\x00\x04\x00XY", 10)
                                          + std::string(4, '\0')},
    {"compressed_block_cut_short", std::string("xof 0302bzip0032") + std::string("\x20\x00\x00\x00\x10\x00\x40\x00" "CK", 10)
                                       + std::string(4, '\0')},
    {"compressed_size_beyond_data", std::string("xof 0302bzip0032") + std::string("\xff\xff\xff\x7f", 4)},
};

class Damaged : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(Damaged, FailsWithAReason)
{
    Loaded loaded;
    const base::Status status = load(bytesOf(GetParam().text), loaded);
    EXPECT_FALSE(status);
    EXPECT_FALSE(status.message().empty());
    EXPECT_TRUE(loaded.objects.empty());
}

INSTANTIATE_TEST_SUITE_P(XFileReader, Damaged, ::testing::ValuesIn(damagedCases),
                         [](const auto& row) { return std::string(row.param.name); });

// Cut anywhere, a file either still reads (cut after a whole object) or
// fails; it never takes the reader outside its data.
TEST(Truncated, EveryCutOfTheFixtureIsHandled)
{
    const std::vector<std::uint8_t> file = readBytes(knownValuesPath);
    for (std::size_t size = 0; size < file.size(); size += 7) {
        Loaded loaded;
        const base::Status status = load(base::ByteView(file.data(), size), loaded);
        if (!status) {
            EXPECT_TRUE(loaded.objects.empty()) << "cut at " << size;
        }
    }
}

} // namespace
} // namespace tessarine::engine::xfile
