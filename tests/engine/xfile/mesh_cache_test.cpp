// The mesh cache: a file unchanged is parsed once, a file changed (another
// time or size, or other bytes within one tick of the clock) is parsed
// again, every copy is the object's own, the textures are asked for as a
// parse asks, and the budget holds.

#include "engine/xfile/mesh_cache.h"

#include "engine/material.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace tessarine::engine::xfile {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A triangle whose second corner lies at x = `x`; its two materials name a
// texture each, though only the first has a face.
std::string triangle(const std::string& x)
{
    return "xof 0303txt 0032\n"
           "Mesh Tri {\n 3;\n 0.0;0.0;0.0;,\n " + x + ".0;0.0;0.0;,\n 0.0;1.0;0.0;;\n 1;\n 3;0,1,2;;\n"
           " MeshMaterialList {\n  2;\n  1;\n  0;;\n"
           "  Material { 1.0;0.0;0.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { \"one.bmp\"; } }\n"
           "  Material { 0.0;1.0;0.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { \"two.bmp\"; } }\n"
           " }\n}\n";
}

// Written an hour ago unless told otherwise: later writes get later times.
void writeMesh(const std::string& path, const std::string& x, fs::file_time_type modified)
{
    support::writeFile(path, triangle(x));
    fs::last_write_time(path, modified);
}

fs::file_time_type anHourAgo()
{
    return fs::file_time_type::clock::now() - 1h;
}

// Answers a new texture for every ask and remembers the names asked.
struct TextureAsks {
    std::vector<std::string> names;
    std::vector<TexturePtr> answered;
    TextureCallback callback()
    {
        return [this](const std::string& name) {
            names.push_back(name);
            return answered.emplace_back(std::make_shared<Texture>(1, 1, std::vector<std::uint32_t>{0xFF0000FFu}));
        };
    }
};

class MeshCacheTest : public testing::Test {
protected:
    MeshBuilderPtr load(const std::string& path, const TextureCallback& textures = {})
    {
        base::Result<MeshBuilderPtr> loaded = m_cache.load(path, textures);
        EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error().message);
        return loaded ? *loaded : nullptr;
    }

    support::ScratchFolder m_folder;
    MeshCache m_cache;
};

TEST_F(MeshCacheTest, AnUnchangedFileIsParsedOnceAndCopiedAsAParseBuildsIt)
{
    const std::string path = m_folder.file("tri.x");
    writeMesh(path, "1", anHourAgo());
    MeshBuilder parsed;
    ASSERT_TRUE(loadXFileIntoMeshBuilder(path, parsed));

    const MeshBuilderPtr first = load(path);
    const MeshBuilderPtr second = load(path);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(m_cache.counts().misses, 1u);
    EXPECT_EQ(m_cache.counts().hits, 1u);
    EXPECT_NE(first, second);
    for (const MeshBuilderPtr& copy : {first, second}) {
        ASSERT_EQ(copy->vertexCount(), parsed.vertexCount());
        ASSERT_EQ(copy->faceCount(), parsed.faceCount());
        for (std::size_t v = 0; v < parsed.vertexCount(); ++v)
            EXPECT_EQ(copy->vertex(v), parsed.vertex(v));
        EXPECT_EQ(copy->face(0).color, parsed.face(0).color);
        EXPECT_EQ(copy->face(0).corners.size(), parsed.face(0).corners.size());
    }
}

TEST_F(MeshCacheTest, EveryCopyIsItsObjectsOwn)
{
    const std::string path = m_folder.file("tri.x");
    writeMesh(path, "1", anHourAgo());
    const MeshBuilderPtr first = load(path);
    ASSERT_TRUE(first);
    first->scale(3.0f, 3.0f, 3.0f);
    first->setColor(0xFF00FF00u);
    first->face(0).material->setEmissive(1.0f, 1.0f, 1.0f);

    const MeshBuilderPtr second = load(path);
    ASSERT_TRUE(second);
    EXPECT_EQ(m_cache.counts().hits, 1u);
    EXPECT_EQ(second->vertex(1).x, 1.0f);
    EXPECT_NE(second->face(0).color, 0xFF00FF00u);
    ASSERT_TRUE(second->face(0).material);
    EXPECT_NE(second->face(0).material, first->face(0).material);
    EXPECT_EQ(second->face(0).material->emissive(), Vector3(0.0f));

    // For a caller that gives every face its own material at once.
    base::Result<MeshBuilderPtr> bare = m_cache.load(path, {}, MeshCache::FileMaterials::leftOut);
    ASSERT_TRUE(bare);
    EXPECT_FALSE((*bare)->face(0).material);
    EXPECT_EQ((*bare)->face(0).color, second->face(0).color);
}

TEST_F(MeshCacheTest, TexturesAreAskedForOnEveryCopyAsAParseAsks)
{
    const std::string path = m_folder.file("tri.x");
    writeMesh(path, "1", anHourAgo());
    TextureAsks parse;
    LoadOptions options;
    options.loadTexture = parse.callback();
    MeshBuilder parsed;
    ASSERT_TRUE(loadXFileIntoMeshBuilder(path, parsed, options));
    ASSERT_FALSE(parse.names.empty());

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "the parse" : "the copy");
        TextureAsks asks;
        const MeshBuilderPtr copy = load(path, asks.callback());
        ASSERT_TRUE(copy);
        EXPECT_EQ(asks.names, parse.names);
        // The face shows what this load was answered, where the parse's face
        // showed its answer.
        ASSERT_TRUE(parsed.face(0).texture);
        for (std::size_t i = 0; i < parse.answered.size(); ++i) {
            if (parsed.face(0).texture == parse.answered[i]) {
                EXPECT_EQ(copy->face(0).texture, asks.answered[i]);
            }
        }
    }
    const MeshBuilderPtr untextured = load(path);
    ASSERT_TRUE(untextured);
    EXPECT_FALSE(untextured->face(0).texture);
}

struct ChangeCase {
    const char* name;
    bool writtenJustNow; // the first write lies within one tick of the load
    const char* x;       // the corner's x written the second time
    bool touched;        // the second write gets a later time; else the first's
    bool parsedAgain;
};

class MeshCacheChange : public MeshCacheTest, public testing::WithParamInterface<ChangeCase> {};

TEST_P(MeshCacheChange, ParsesAgainWhatChanged)
{
    const ChangeCase& change = GetParam();
    const std::string path = m_folder.file("tri.x");
    const fs::file_time_type first = change.writtenJustNow ? fs::file_time_type::clock::now() : anHourAgo();
    writeMesh(path, "1", first);
    ASSERT_TRUE(load(path));
    writeMesh(path, change.x, change.touched ? first + 10s : first);

    const MeshBuilderPtr again = load(path);
    ASSERT_TRUE(again);
    EXPECT_EQ(m_cache.counts().misses, change.parsedAgain ? 2u : 1u);
    EXPECT_EQ(again->vertex(1).x, std::stof(change.x));
    EXPECT_EQ(m_cache.files(), 1u);
}

const ChangeCase changeCases[] = {
    {"Untouched", false, "1", false, false},
    {"TouchedOnly", false, "1", true, true},
    {"OtherSizeSameTime", false, "12", false, true},
    {"OtherBytesSameSizeAndTimeWithinATick", true, "2", false, true},
    {"SameBytesWithinATick", true, "1", false, false},
};

INSTANTIATE_TEST_SUITE_P(Changes, MeshCacheChange, testing::ValuesIn(changeCases),
                         [](const auto& row) { return std::string(row.param.name); });

class MeshCacheBudget : public MeshCacheTest {
protected:
    void SetUp() override
    {
        for (const char* x : {"1", "22", "333"}) {
            m_paths.push_back(m_folder.file(std::string("tri") + x + ".x"));
            writeMesh(m_paths.back(), x, anHourAgo());
            MeshCache alone;
            ASSERT_TRUE(alone.load(m_paths.back(), {}));
            m_bytes.push_back(alone.bytes());
            ASSERT_GT(m_bytes.back(), 0u);
        }
    }

    std::vector<std::string> m_paths;
    std::vector<std::size_t> m_bytes;
};

TEST_F(MeshCacheBudget, DropsTheLeastRecentlyUsedFirst)
{
    m_cache.setByteBudget(m_bytes[0] + m_bytes[1] + m_bytes[2] - 1);
    for (const int file : {0, 1, 0, 2})
        ASSERT_TRUE(load(m_paths[static_cast<std::size_t>(file)]));
    EXPECT_EQ(m_cache.files(), 2u);
    EXPECT_EQ(m_cache.bytes(), m_bytes[0] + m_bytes[2]);
    EXPECT_LE(m_cache.bytes(), m_cache.byteBudget());

    const std::uint64_t misses = m_cache.counts().misses;
    ASSERT_TRUE(load(m_paths[0]));
    ASSERT_TRUE(load(m_paths[2]));
    EXPECT_EQ(m_cache.counts().misses, misses);
    ASSERT_TRUE(load(m_paths[1]));
    EXPECT_EQ(m_cache.counts().misses, misses + 1);
}

TEST_F(MeshCacheBudget, ALowerBudgetDropsAtOnceAndZeroKeepsNothing)
{
    for (const std::string& path : m_paths)
        ASSERT_TRUE(load(path));
    m_cache.setByteBudget(m_bytes[2]);
    EXPECT_EQ(m_cache.files(), 1u);
    EXPECT_EQ(m_cache.bytes(), m_bytes[2]);

    m_cache.setByteBudget(0);
    EXPECT_EQ(m_cache.files(), 0u);
    const MeshBuilderPtr handedOut = load(m_paths[0]);
    ASSERT_TRUE(handedOut);
    EXPECT_EQ(handedOut->vertex(1).x, 1.0f);
    EXPECT_EQ(m_cache.files(), 0u);
    EXPECT_EQ(m_cache.bytes(), 0u);
}

TEST_F(MeshCacheTest, AFileThatCannotBeReadFailsAndKeepsNothing)
{
    const std::string broken = m_folder.file("broken.x");
    support::writeFile(broken, "xof 0303txt 0032\nMesh {\n 3;\n");
    EXPECT_FALSE(m_cache.load(broken, {}));
    EXPECT_FALSE(m_cache.load(m_folder.file("missing.x"), {}));
    EXPECT_EQ(m_cache.files(), 0u);

    // A kept file that breaks is not answered from the cache.
    const std::string path = m_folder.file("tri.x");
    writeMesh(path, "1", anHourAgo());
    ASSERT_TRUE(load(path));
    support::writeFile(path, "xof 0303txt 0032\nMesh {\n 3;\n");
    EXPECT_FALSE(m_cache.load(path, {}));
    EXPECT_EQ(m_cache.files(), 0u);
}

} // namespace
} // namespace tessarine::engine::xfile
