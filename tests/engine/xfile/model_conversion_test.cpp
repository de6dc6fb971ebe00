// Models of other formats turned into X files: a small 3DS model made here
// byte by byte, whose material and axes are known, and the 3DS files of the
// shared corpus, each converted and read back as the editor loads it.

#include "engine/xfile/model_conversion.h"
#include "engine/xfile/x_file_reader.h"

#include "engine/material.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace tessarine::engine::xfile {
namespace {

namespace fs = std::filesystem;

// 3DS chunks: an id, the chunk's whole length, then its data and children.
class Chunk {
public:
    explicit Chunk(std::uint16_t id) : m_id(id) {}
    Chunk& u16(std::uint16_t value)
    {
        m_data.push_back(static_cast<std::uint8_t>(value));
        m_data.push_back(static_cast<std::uint8_t>(value >> 8));
        return *this;
    }
    Chunk& f32(float value)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        for (int i = 0; i < 4; ++i)
            m_data.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
        return *this;
    }
    Chunk& text(const std::string& value)
    {
        m_data.insert(m_data.end(), value.begin(), value.end());
        m_data.push_back(0);
        return *this;
    }
    Chunk& bytes(std::initializer_list<std::uint8_t> values)
    {
        m_data.insert(m_data.end(), values);
        return *this;
    }
    Chunk& child(const Chunk& chunk)
    {
        const std::vector<std::uint8_t> encoded = chunk.encode();
        m_data.insert(m_data.end(), encoded.begin(), encoded.end());
        return *this;
    }
    std::vector<std::uint8_t> encode() const
    {
        const std::uint32_t length = static_cast<std::uint32_t>(m_data.size() + 6);
        std::vector<std::uint8_t> out{static_cast<std::uint8_t>(m_id), static_cast<std::uint8_t>(m_id >> 8)};
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
        out.insert(out.end(), m_data.begin(), m_data.end());
        return out;
    }

private:
    std::uint16_t m_id;
    std::vector<std::uint8_t> m_data;
};

// One red quad, half transparent, textured with "bark.bmp", lying in the
// 3DS file's x-y plane (its ground, z up) at height z = 2.
std::vector<std::uint8_t> redQuad()
{
    const Chunk material = Chunk(0xAFFF)
                               .child(Chunk(0xA000).text("Red"))
                               .child(Chunk(0xA020).child(Chunk(0x0011).bytes({255, 0, 0})))
                               .child(Chunk(0xA030).child(Chunk(0x0011).bytes({255, 255, 255})))
                               .child(Chunk(0xA050).child(Chunk(0x0030).u16(50)))
                               .child(Chunk(0xA200).child(Chunk(0xA300).text("bark.bmp")));
    Chunk vertices(0x4110);
    vertices.u16(4);
    for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}})
        vertices.f32(x).f32(y).f32(2.0f);
    Chunk uv(0x4140);
    uv.u16(4);
    for (const auto& [u, v] : {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}})
        uv.f32(u).f32(v);
    Chunk faces(0x4120);
    faces.u16(2).u16(0).u16(1).u16(2).u16(7).u16(0).u16(2).u16(3).u16(7);
    faces.child(Chunk(0x4130).text("Red").u16(2).u16(0).u16(1));
    const Chunk mesh = Chunk(0x4000).text("Quad").child(Chunk(0x4100).child(vertices).child(uv).child(faces));
    Chunk version(0x0002);
    version.u16(3).u16(0);
    Chunk editor(0x3D3D);
    editor.child(Chunk(0x3D3E).u16(3).u16(0)).child(material).child(Chunk(0x0100).f32(1.0f)).child(mesh);
    return Chunk(0x4D4D).child(version).child(editor).encode();
}

class ModelConversion : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return m_folder.file(name); }
    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        std::ofstream(path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path(name);
    }

    support::ScratchFolder m_folder;
};

TEST_F(ModelConversion, KeepsTheMaterialAndStandsTheModelUp)
{
    const std::string input = write("quad.3ds", redQuad());
    const std::string output = path("quad.x");
    const auto report = convertModelToXFile(input, output);
    ASSERT_TRUE(report.ok()) << report.error().message;
    EXPECT_EQ(report->faceCount, 2u);
    EXPECT_TRUE(report->droppedTextures.empty());

    std::vector<std::string> textures;
    LoadOptions options;
    options.loadTexture = [&](const std::string& name) {
        textures.push_back(name);
        return nullptr;
    };
    MeshBuilder mesh;
    ASSERT_TRUE(loadXFileIntoMeshBuilder(output, mesh, options).ok());
    ASSERT_EQ(mesh.faceCount(), 2u);
    EXPECT_EQ(textures, std::vector<std::string>{"bark.bmp"});
    // Red at half opacity, with the specular colour of the material.
    const FaceView face = mesh.face(0);
    EXPECT_EQ(colorRed(face.color), 1.0f);
    EXPECT_EQ(colorGreen(face.color), 0.0f);
    EXPECT_NEAR(colorAlpha(face.color), 0.5f, 0.01f);
    ASSERT_NE(face.material, nullptr);
    EXPECT_GT(face.material->specular().x, 0.0f);
    // The file's up (z) is the engine's up (y); its height 2 is y = 2.
    for (const Vector3& vertex : mesh.vertices())
        EXPECT_FLOAT_EQ(vertex.y, 2.0f);
    const Box box = mesh.box();
    EXPECT_FLOAT_EQ(box.max.x - box.min.x, 1.0f);
    EXPECT_FLOAT_EQ(box.max.z - box.min.z, 1.0f);
    // Seen from above, the quad faces up: its normal points along +y.
    EXPECT_GT(mesh.faceNormal(0).y, 0.9f);
}

TEST_F(ModelConversion, RefusesWhatIsNoModelAndWritesNothing)
{
    const std::string output = path("none.x");
    EXPECT_FALSE(convertModelToXFile(path("missing.3ds"), output).ok());
    const std::string junk = write("junk.3ds", {0x4D, 0x4D, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3});
    EXPECT_FALSE(convertModelToXFile(junk, output).ok());
    EXPECT_FALSE(fs::exists(output));
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder.path()), fs::directory_iterator()), 1); // no leftovers
}

struct CorpusModel {
    const char* name;
    const char* file;
};

class CorpusConversion : public ModelConversion, public ::testing::WithParamInterface<CorpusModel> {};

TEST_P(CorpusConversion, ConvertsIntoOneMeshThatLoads)
{
    const std::string output = path(std::string(GetParam().name) + ".x");
    const auto report = convertModelToXFile(std::string(TESSARINE_CORPUS "/3ds/") + GetParam().file, output);
    ASSERT_TRUE(report.ok()) << report.error().message;
    auto root = Frame::create();
    const auto loaded = loadXFileIntoFrame(output, *root);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    MeshBuilder mesh;
    mesh.addFrame(**loaded);
    EXPECT_EQ(mesh.faceCount(), report->faceCount);
    EXPECT_GT(mesh.vertexCount(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusConversion,
                         ::testing::Values(CorpusModel{"test1", "test1.3ds"},
                                           CorpusModel{"textured_cube", "cube_with_diffuse_texture.3DS"},
                                           CorpusModel{"alpha_cubes", "cubes_with_alpha.3DS"},
                                           CorpusModel{"rotating_cube", "RotatingCube.3DS"},
                                           CorpusModel{"rock", "fels.3ds"}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace tessarine::engine::xfile
