// tessarine-cli thumbnail as the desktop calls it: IN OUT SIZE, a PNG of
// SIZE a side, the icon when nothing can be drawn.

#include "png_reading.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"

#include "base/little_endian.h"
#include "player/scene_list.h"
#include "player/scene_list_file.h"
#include "storage/material_record_layout.h"
#include "storage/scene_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace tessarine::install {
namespace {

namespace fs = std::filesystem;
using support::runProcess;
using testing::PngPicture;
using testing::readPngPicture;

// Some pixel away from the corner's colour: something was drawn over the
// background.
bool showsSomething(const PngPicture& picture)
{
    const std::uint8_t* corner = picture.at(0, 0);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = picture.at(x, y);
            if (std::abs(p[0] - corner[0]) + std::abs(p[1] - corner[1]) + std::abs(p[2] - corner[2]) > 24)
                return true;
        }
    }
    return false;
}

class Thumbnail : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(m_folder.path() / "show"); }

    std::string path(const std::string& relative) const { return m_folder.file(relative); }
    void writeBytes(const std::string& relative, const base::Bytes& bytes) const
    {
        std::ofstream(path(relative), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // One teapot, orange unless told, ahead of the start-up camera, which
    // stands at (0, 10, -40) looking along +z.
    std::string writeScene(const std::string& relative, const std::string& mesh,
                           std::uint32_t color = 0xFFFF8020) const
    {
        storage::SceneFileContent content;
        storage::ObjectRecord& record = content.objects[0].record;
        record.fileName = mesh;
        record.position = {0.0f, 10.0f, 0.0f};
        base::storeU32(record.material, storage::material_record::color.offset, color);
        writeBytes(relative, storage::encodeSceneFile(content));
        return path(relative);
    }
    // Runs the thumbnailer; skips the test where this machine has no OpenGL.
    PngPicture thumbnail(const std::string& in, int size)
    {
        const std::string out = path("out.png");
        const auto run = runProcess({TESSARINE_CLI, "thumbnail", in, out, std::to_string(size)});
        EXPECT_EQ(run.status, 0) << run.err;
        if (run.err.find("no OpenGL to render with") != std::string::npos)
            m_noOpenGl = true;
        return readPngPicture(out);
    }

    support::ScratchFolder m_folder;
    bool m_noOpenGl = false;
};

TEST_F(Thumbnail, ModelShowsAtTheAskedSize)
{
    const PngPicture picture = thumbnail(TESSARINE_CORPUS "/x/dxsdk/tiger.x", 128);
    if (m_noOpenGl)
        GTEST_SKIP() << "no OpenGL";
    ASSERT_EQ(picture.width, 128);
    EXPECT_EQ(picture.height, 128);
    EXPECT_FALSE(picture.hasAlpha); // a rendering, not the icon
    EXPECT_TRUE(showsSomething(picture));
}

TEST_F(Thumbnail, SceneShowsItsFirstFrame)
{
    const PngPicture picture = thumbnail(writeScene("show/teapot.TSS", TESSARINE_CORPUS "/x/dxsdk/teapot.x"), 96);
    if (m_noOpenGl)
        GTEST_SKIP() << "no OpenGL";
    ASSERT_EQ(picture.width, 96);
    EXPECT_EQ(picture.height, 96);
    EXPECT_FALSE(picture.hasAlpha);
    // The teapot's orange in the middle of the picture.
    const std::uint8_t* centre = picture.at(48, 48);
    EXPECT_GT(centre[0], centre[2] + 40) << int(centre[0]) << "," << int(centre[1]) << "," << int(centre[2]);
}

// The module holds the scene and its mesh; the show folder is gone before
// the thumbnail is made, so what shows came out of the package.
TEST_F(Thumbnail, ModuleShowsItsFirstScene)
{
    fs::copy_file(TESSARINE_CORPUS "/x/dxsdk/teapot.x", path("show/teapot.x"));
    player::SceneList scenes;
    ASSERT_TRUE(scenes.add(writeScene("show/first.TSS", path("show/teapot.x"))));
    ASSERT_TRUE(scenes.add(writeScene("show/second.TSS", path("show/teapot.x"), 0xFF2040FF)));
    player::ListSettings settings;
    settings.showName = "Teapot";
    writeBytes("show/about.txt", base::Bytes{'m', 'e'});
    settings.authorInfoFile = path("show/about.txt");
    writeBytes("show/list.TSL", player::encodeSceneListFile(scenes, settings));
    const std::string module = path("teapot.ss");
    const auto packed = runProcess({TESSARINE_CLI, "pack", path("show/list.TSL"), "--kind", "ss", "--out", module,
                                    "--program", TESSARINE_PROGRAM});
    ASSERT_EQ(packed.status, 0) << packed.err;
    fs::remove_all(m_folder.path() / "show");

    const PngPicture picture = thumbnail(module, 64);
    if (m_noOpenGl)
        GTEST_SKIP() << "no OpenGL";
    ASSERT_EQ(picture.width, 64);
    EXPECT_FALSE(picture.hasAlpha);
    const std::uint8_t* centre = picture.at(32, 32);
    EXPECT_GT(centre[0], centre[2] + 40) << int(centre[0]) << "," << int(centre[1]) << "," << int(centre[2]);
    // Nothing of the unpacked module is left behind in the temporary folder.
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path())) {
        if (entry.path().filename().string().starts_with("tessarine-") && fs::exists(entry.path() / "first.TSS"))
            ADD_FAILURE() << entry.path() << " was left behind";
    }
}

// A file that is no model, scene or package, and a list, which has no
// picture of its own: the program's icon, with its transparent corners,
// scaled to the size asked for.
TEST_F(Thumbnail, UnreadableFileGivesTheIcon)
{
    writeBytes("noise.TSS", base::Bytes{'n', 'o', 't', ' ', 'a', ' ', 's', 'c', 'e', 'n', 'e'});
    writeBytes("list.TSL", player::encodeSceneListFile(player::SceneList{}, player::ListSettings{}));
    for (const auto& [file, size] : {std::pair{"noise.TSS", 24}, std::pair{"noise.TSS", 300}, std::pair{"list.TSL", 32}}) {
        const PngPicture picture = thumbnail(path(file), size);
        ASSERT_EQ(picture.width, size);
        EXPECT_EQ(picture.height, size);
        EXPECT_TRUE(picture.hasAlpha);
        EXPECT_EQ(picture.at(0, 0)[3], 0);
        EXPECT_EQ(picture.at(size / 2, size / 2)[3], 255);
    }
    const PngPicture missing = thumbnail(path("gone.x"), 32);
    EXPECT_EQ(missing.width, 32);
    EXPECT_TRUE(missing.hasAlpha);
}

// Without a picture to draw and without the icon beside it, nothing is
// written and the desktop is told so.
TEST_F(Thumbnail, NoIconToFallBackOnIsAFailure)
{
    fs::create_directories(m_folder.path() / "lonely");
    fs::copy_file(TESSARINE_CLI, path("lonely/tessarine-cli"));
    const auto run = runProcess({path("lonely/tessarine-cli"), "thumbnail", path("gone.x"), path("out.png"), "32"});
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(fs::exists(path("out.png")));
}

TEST_F(Thumbnail, RefusesASizeItCannotMake)
{
    for (const char* size : {"0", "-5", "12px", "100000"})
        EXPECT_EQ(runProcess({TESSARINE_CLI, "thumbnail", "a.x", path("out.png"), size}).status, 2) << size;
    EXPECT_EQ(runProcess({TESSARINE_CLI, "thumbnail", "a.x", path("out.png")}).status, 2);
}

} // namespace
} // namespace tessarine::install
