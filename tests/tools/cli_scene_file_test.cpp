// tessarine-cli convert, resave and render of a scene, run as processes.

#include "support/moving_scene.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"

#include "storage/block_container.h"
#include "storage/scene_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace tessarine::cli {
namespace {

namespace fs = std::filesystem;
using support::runProcess;

// Gives the tests whole-file reads and writes in a scratch folder, so that scenes can be altered
// between runs of the program and results compared byte for byte.
class CliSceneFiles : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return m_folder.file(name); }
    // A file that cannot be opened reads as empty bytes, without an error. Two missing files would
    // therefore compare equal, so callers check the exit status or the size first.
    static base::Bytes read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void write(const std::string& file, const base::Bytes& bytes)
    {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before a child process opens it.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The scene drawn at key `time`; empty when there is no OpenGL here.
    base::Bytes render(const std::string& scene, const std::string& time, const std::string& name)
    {
        const auto run = runProcess({TESSARINE_CLI, "render", scene, "--size", "160x120", "--time", time, "--out",
                                     path(name)});
        if (support::saysNoOpenGl(run))
            return {};
        // EXPECT rather than ASSERT, because a fatal assertion can only return from a function
        // without a result.
        EXPECT_EQ(run.status, 0) << run.err;
        return read(path(name));
    }

    support::ScratchFolder m_folder;
};

// The same blocks under the older form's keys, behind "D@_".
base::Bytes markedForm(const base::Bytes& plain)
{
    // Each source key is looked up once, so a block under 100 moves to 110 and does not go on to
    // 115. A key that is not in the table makes at() throw, so a block of a new kind stops the
    // test instead of being dropped unnoticed.
    const std::map<std::int32_t, std::int32_t> keys{{0, 10}, {30, 40}, {60, 70}, {90, 100}, {100, 110}, {110, 115}};
    storage::BlockContainer source;
    EXPECT_TRUE(source.parse(plain).ok());
    storage::BlockContainer marked;
    for (const auto& block : source.blocks())
        marked.add(keys.at(block.key), block.bytes);
    base::Bytes file{'D', '@', '_'};
    const base::Bytes body = marked.serialize();
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// The procedural block of one texture of `library` whose data names `file`.
base::Bytes proceduralBlock(const std::string& library, const std::string& file)
{
    // Containers are nested here: the file name sits under key 0 of the instance, the instance
    // under key 3 of the data, and the library's record under key 3 of the records. Both must use
    // the same key, as it is the slot that ties a texture's data to its library; the info test
    // expects slot 3.
    storage::BlockContainer instance;
    base::Bytes name(file.begin(), file.end());
    // The terminating zero is part of the stored block, so "a.bmp" takes six bytes.
    name.push_back(0);
    instance.add(0, name);
    storage::BlockContainer data;
    data.add(3, instance.serialize());
    base::Bytes record(108, 0);
    // The library name has a field of 50 bytes at offset 58, which ends exactly at the record's
    // 108 bytes.
    base::storeText(record, 58, 50, library);
    storage::BlockContainer records;
    records.add(3, record);
    storage::BlockContainer block;
    block.add(0, data.serialize());
    block.add(1, records.serialize());
    return block.serialize();
}

TEST_F(CliSceneFiles, InfoDescribesBothFormsAlikeWithTheProceduralTextures)
{
    const std::string plain = path("plain.TSS");
    support::writeMovingScene(plain);
    // The scene is decoded, given the procedural block and encoded over the same file. The marked
    // file must be made after that, or it would lack the textures and the two descriptions would
    // differ.
    storage::DecodedSceneFile scene = storage::decodeSceneFile(read(plain));
    scene.content.proceduralTextures = proceduralBlock("water.ptx", "C:\\show\\waves.bmp");
    write(plain, storage::encodeSceneFile(scene.content));
    const std::string marked = path("marked.TSS");
    write(marked, markedForm(read(plain)));

    std::string described[2];
    for (int form = 0; form < 2; ++form) {
        const auto run = runProcess({TESSARINE_CLI, "info", form == 0 ? plain : marked, "--json"});
        ASSERT_EQ(run.status, 0) << run.err;
        // Only "waves.bmp" of the stored path is looked for, so the check does not depend on how
        // JSON escapes the backslashes.
        for (const char* expected : {"\"objects\"", "teapot.x", "\"keys\": 2", "\"procedural textures\"",
                                     "\"library\": \"water.ptx\"", "waves.bmp", "\"slot\": 3"})
            EXPECT_NE(run.out.find(expected), std::string::npos) << expected << " in\n" << run.out;
        // Past the form, the two describe the same scene.
        described[form] = run.out.substr(run.out.find("\"objects\""));
    }
    EXPECT_EQ(described[0], described[1]);
}

TEST_F(CliSceneFiles, ConvertWritesAnXFileOfTheModel)
{
    const std::string out = path("cube.x");
    const auto run = runProcess({TESSARINE_CLI, "convert", TESSARINE_CORPUS "/3ds/cube_with_diffuse_texture.3DS", out});
    ASSERT_EQ(run.status, 0) << run.err;
    const base::Bytes x = read(out);
    const std::string text(x.begin(), x.end());
    // The 16-character header of a text X file, format 3.2, with 32-bit floats.
    EXPECT_EQ(text.substr(0, 16), "xof 0302txt 0032");
    EXPECT_NE(text.find("MeshMaterialList"), std::string::npos);
    EXPECT_NE(run.out.find("faces"), std::string::npos);
}

TEST_F(CliSceneFiles, ConvertAndResaveRefuseBadArgumentsAndFiles)
{
    // As neither input exists, status 2 instead of 1 shows that the command line was refused
    // before any file was opened.
    EXPECT_EQ(runProcess({TESSARINE_CLI, "convert", "a.3ds"}).status, 2);
    EXPECT_EQ(runProcess({TESSARINE_CLI, "resave", "a.TSS", "--json"}).status, 2);
    const auto missing = runProcess({TESSARINE_CLI, "convert", path("none.3ds"), path("none.x")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_FALSE(missing.err.empty());
    EXPECT_FALSE(fs::exists(path("none.x")));
    EXPECT_EQ(runProcess({TESSARINE_CLI, "resave", path("none.TSS"), path("out.TSS")}).status, 1);
    EXPECT_FALSE(fs::exists(path("out.TSS")));
}

TEST_F(CliSceneFiles, ResaveGivesThePlainFormWhateverTheFormItRead)
{
    const std::string plain = path("plain.TSS");
    support::writeMovingScene(plain);
    const std::string marked = path("marked.TSS");
    write(marked, markedForm(read(plain)));

    // The order matters: the third pass reads the a.TSS that the first one wrote. Naming std::pair
    // in the first element gives the other braces their type.
    for (const auto& [in, out] : {std::pair{plain, path("a.TSS")}, {marked, path("b.TSS")}, {path("a.TSS"), path("c.TSS")}}) {
        const auto run = runProcess({TESSARINE_CLI, "resave", in, out});
        ASSERT_EQ(run.status, 0) << in << ": " << run.err;
    }
    const base::Bytes a = read(path("a.TSS"));
    // Fatal, because the next line reads three bytes from the start.
    ASSERT_GT(a.size(), 3u);
    EXPECT_NE(std::string(a.begin(), a.begin() + 3), "D@_");
    EXPECT_EQ(read(path("b.TSS")), a);
    // Loaded and saved again, the same bytes.
    EXPECT_EQ(read(path("c.TSS")), a);
}

TEST_F(CliSceneFiles, RenderShowsTheSceneAtTheTimeAskedAndTheSameAfterResave)
{
    const std::string scene = path("moving.TSS");
    support::writeMovingScene(scene);
    // The first picture decides whether to skip. Without this test every render would come back
    // empty, and the equalities after the resave would hold for nothing.
    const base::Bytes start = render(scene, "0", "start.png");
    if (start.empty())
        GTEST_SKIP() << "no OpenGL here";
    const base::Bytes end = render(scene, "1", "end.png");
    // The two moments must differ, or a renderer that ignored the time would pass the comparisons
    // below.
    EXPECT_NE(start, end);
    ASSERT_EQ(runProcess({TESSARINE_CLI, "resave", scene, path("resaved.TSS")}).status, 0);
    // The PNG files are compared as bytes, so drawing and encoding have to be repeatable from one
    // process to the next.
    EXPECT_EQ(render(path("resaved.TSS"), "0", "again.png"), start);
    EXPECT_EQ(render(path("resaved.TSS"), "1", "again_end.png"), end);
}

TEST_F(CliSceneFiles, RenderRefusesOptionsOfTheOtherKind)
{
    const std::string scene = path("moving.TSS");
    support::writeMovingScene(scene);
    // A scene takes a time but no camera, while a model file takes a camera but no time. The scene
    // does exist here, so status 2 comes from the option itself.
    EXPECT_EQ(runProcess({TESSARINE_CLI, "render", scene, "--size", "10x10", "--out", path("a.png"), "--camera",
                          "0,0,0"}).status,
              2);
    EXPECT_EQ(runProcess({TESSARINE_CLI, "render", TESSARINE_CORPUS "/x/dxsdk/tiger.x", "--size", "10x10", "--out",
                          path("a.png"), "--time", "1"}).status,
              2);
    // The right option for a scene, but a time before the start is refused as a bad argument too.
    EXPECT_EQ(runProcess({TESSARINE_CLI, "render", scene, "--size", "10x10", "--out", path("a.png"), "--time",
                          "-1"}).status,
              2);
}

} // namespace
} // namespace tessarine::cli
