#include "support/moving_scene.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tessarine::cli {
namespace {

using support::runProcess;

class CliBench : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_scene = m_folder.file("moving.tss");
        support::writeMovingScene(m_scene);
    }

    support::ScratchFolder m_folder;
    std::string m_scene;
};

TEST_F(CliBench, PrintsTheFiguresOfAScene)
{
    const auto run = runProcess({TESSARINE_CLI, "bench", m_scene, "--size", "160x120", "--frames", "20", "--warmup", "2"});
    if (support::saysNoOpenGl(run))
        GTEST_SKIP() << run.err;
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* figure : {"fps", "median_ms", "p99_ms", "objects: 1", "triangles", "load_ms", "frames: 20"})
        EXPECT_NE(run.out.find(figure), std::string::npos) << figure << " in\n" << run.out;
}

// The keys a script reads, each once, and nothing else around the object.
TEST_F(CliBench, JsonHoldsEveryFigure)
{
    const auto run = runProcess({TESSARINE_CLI, "bench", m_scene, "--size", "160x120", "--frames", "5", "--json"});
    if (support::saysNoOpenGl(run))
        GTEST_SKIP() << run.err;
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string out = run.out.substr(0, run.out.find_last_not_of(" \n") + 1);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front(), '{');
    EXPECT_EQ(out.back(), '}');
    for (const char* key : {"\"fps\": ", "\"median_ms\": ", "\"p99_ms\": ", "\"objects\": 1", "\"triangles\": ",
                            "\"load_ms\": ", "\"frames\": 5", "\"width\": 160", "\"height\": 120"}) {
        const std::size_t at = out.find(key);
        EXPECT_NE(at, std::string::npos) << key << " in\n" << out;
        EXPECT_EQ(out.find(key, at + 1), std::string::npos) << key << " twice";
    }
}

// What bench is given: a scene of real meshes, a list and a module, whose
// first scene it loads as the player would.
struct BenchInput {
    const char* name;
    std::string (*make)(const std::filesystem::path& folder);
    int objects;
    const char* scene; // the scene measured, as its path ends
};

std::string corpusScene(const std::filesystem::path& folder)
{
    const std::string path = (folder / "corpus.tss").string();
    support::writeCorpusScene(path);
    return path;
}

std::string movingList(const std::filesystem::path& folder)
{
    return support::writeMovingList(folder.string(), TESSARINE_CORPUS "/music/openmpt_test.mod");
}

std::string packedModule(const std::filesystem::path& folder)
{
    const std::string module = (folder / "show.ss").string();
    const auto packed = runProcess({TESSARINE_CLI, "pack", movingList(folder), "--kind", "ss", "--out", module});
    EXPECT_EQ(packed.status, 0) << packed.err;
    return module;
}

class CliBenchInput : public CliBench, public ::testing::WithParamInterface<BenchInput> {};

TEST_P(CliBenchInput, MeasuresTheFirstSceneWithItsObjectsAndTriangles)
{
    const std::string input = GetParam().make(m_folder.path());
    const auto run = runProcess({TESSARINE_CLI, "bench", input, "--size", "160x120", "--frames", "5", "--warmup", "1"});
    if (support::saysNoOpenGl(run))
        GTEST_SKIP() << run.err;
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string objects = "objects: " + std::to_string(GetParam().objects) + "\n";
    EXPECT_NE(run.out.find(objects), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(std::string(GetParam().scene) + "\"\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("triangles: 0\n"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Inputs, CliBenchInput, ::testing::Values(
    BenchInput{"SceneOfCorpusMeshes", corpusScene, support::corpusSceneObjects, "corpus.tss"},
    BenchInput{"ListsFirstScene", movingList, 1, "/one.tss"},
    BenchInput{"ModulesFirstScene", packedModule, 1, "/one.tss"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(CliBench, RefusesBadArgumentsAndMissingFiles)
{
    EXPECT_EQ(runProcess({TESSARINE_CLI, "bench"}).status, 2);
    EXPECT_EQ(runProcess({TESSARINE_CLI, "bench", m_scene, "--frames", "0"}).status, 2);
    EXPECT_EQ(runProcess({TESSARINE_CLI, "bench", m_scene, "--size", "0x10"}).status, 2);
    const auto missing = runProcess({TESSARINE_CLI, "bench", m_folder.file("none.tss")});
    EXPECT_NE(missing.status, 0);
    // A mesh is no show: it is told so, not taken for an empty scene.
    const auto mesh = runProcess({TESSARINE_CLI, "bench", TESSARINE_CORPUS "/x/dxsdk/tiger.x"});
    EXPECT_EQ(mesh.status, 1);
    EXPECT_NE(mesh.err.find("an X file holds a mesh, not a show"), std::string::npos) << mesh.err;
}

} // namespace
} // namespace tessarine::cli
