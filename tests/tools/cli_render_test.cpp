/*
 * Runs the program's render and thumbnail commands as child processes and judges them by exit
 * status, error text and the pixels of the PNG files they write. Each test puts its files in the
 * fixture's scratch folder. A run that reports no OpenGL skips the test, and that check has to
 * come before the one on the status. Refused arguments give status 2 and a missing input file
 * gives 1.
 */
#include "rgb_pictures.h"
#include "support/moving_scene.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tessarine::cli {
namespace {

using support::runProcess;

using Png = RgbPicture;

class CliRender : public ::testing::Test {
protected:
    support::ScratchFolder m_folder;
};

TEST_F(CliRender, TigerShowsInTheCentre)
{
    const std::string out = m_folder.file("t.png");
    // The three background bytes differ, so a corner pixel read back as 0x30 first and 0x50 third
    // also shows that red and blue were not swapped.
    const auto run = runProcess({TESSARINE_CLI, "render", TESSARINE_CORPUS "/x/dxsdk/tiger.x", "--size", "320x240",
                                 "--out", out, "--background", "0x304050"});
    if (support::saysNoOpenGl(run))
        GTEST_SKIP() << run.err;
    ASSERT_EQ(run.status, 0) << run.err;
    const Png png = readPng(out);
    ASSERT_EQ(png.width, 320);
    ASSERT_EQ(png.height, 240);
    // Three bytes a pixel, row 120 and column 160: (120 * 320 + 160) * 3 = byte 115680.
    const std::size_t centre = (120 * 320 + 160) * 3;
    const bool background = png.rgb[centre] == 0x30 && png.rgb[centre + 1] == 0x40 && png.rgb[centre + 2] == 0x50;
    EXPECT_FALSE(background) << "the centre pixel is the background";
    EXPECT_EQ(png.rgb[0], 0x30); // a corner is
    EXPECT_EQ(png.rgb[2], 0x50);
}

// The card of the procedural scene, textured by the plasma sample plug-in
// from the program folder's plugins/ (the build tree's, where the samples are
// built), rendered at two moments of the animation and as a thumbnail. The
// same card naming a library nobody installed shows what is drawn without
// the texture.
TEST_F(CliRender, AProceduralTextureIsDrawnAtTheTimeAsked)
{
    const std::filesystem::path missing = m_folder.path() / "missing";
    std::filesystem::create_directories(missing);
    const std::string plasma = support::writeProceduralScene(m_folder.path().string(), "plasma.ptx");
    const std::string absent = support::writeProceduralScene(missing.string(), "absent-plasma.ptx");
    // The list ends on "--out" because the loop below appends the picture's path as the last word.
    const auto render = [](const std::string& scene, const std::string& time) {
        return std::vector<std::string>{"render", scene, "--size", "160x120", "--time", time, "--out"};
    };
    const auto thumbnail = [](const std::string& scene) { return std::vector<std::string>{"thumbnail", scene}; };
    // The order fixes the indexes read after the loop: 0 and 1 are the plasma at two times, 2 the
    // card without it, 3 and 4 the thumbnails with and without.
    std::vector<std::vector<std::string>> commands{render(plasma, "0"), render(plasma, "0.5"), render(absent, "0"),
                                                   thumbnail(plasma), thumbnail(absent)};
    std::vector<Png> pictures;
    for (std::vector<std::string>& command : commands) {
        const std::string out = m_folder.file("p" + std::to_string(pictures.size()) + ".png");
        // With the program put in front, command[1] is the verb and command[2] the scene, which
        // the lines below rely on.
        command.insert(command.begin(), TESSARINE_CLI);
        command.push_back(out);
        if (command[1] == "thumbnail")
            command.push_back("96");
        const auto run = runProcess(command);
        if (support::saysNoOpenGl(run))
            GTEST_SKIP() << run.err;
        ASSERT_EQ(run.status, 0) << command[2] << ": " << run.err;
        ASSERT_EQ(run.err.find("icon"), std::string::npos) << run.err;
        pictures.push_back(readPng(out));
        ASSERT_GT(pictures.back().width, 0) << out;
    }
    const auto centre = [](const Png& png) {
        const auto at = static_cast<std::ptrdiff_t>((png.height / 2 * png.width + png.width / 2) * 3);
        return std::vector<unsigned char>(png.rgb.begin() + at, png.rgb.begin() + at + 3);
    };
    const Png& early = pictures[0];
    const Png& later = pictures[1];
    const Png& without = pictures[2];
    // Guards the next two checks: if the centre were only background, a difference there would say
    // nothing about the card.
    EXPECT_NE(centre(without), std::vector<unsigned char>({0x20, 0x30, 0x40})) << "the card is not in the centre";
    EXPECT_NE(centre(early), centre(without)) << "the card shows no plasma";
    EXPECT_NE(centre(later), centre(without)) << "the card shows no plasma";
    // Whole pictures are compared, since a single pixel may have the same colour at both times.
    EXPECT_NE(early.rgb, later.rgb) << "the plasma stood still";
    EXPECT_NE(centre(pictures[3]), centre(pictures[4])) << "the thumbnail shows no plasma";
}

TEST_F(CliRender, RefusesBadArgumentsAndMissingFiles)
{
    const std::string out = m_folder.file("t.png");
    // "0x10" is a width of zero by a height of ten, not a hexadecimal number. No a.x is created
    // here, yet the status is 2 and not 1, so the arguments are judged before the file is looked
    // for.
    EXPECT_EQ(runProcess({TESSARINE_CLI, "render", "a.x", "--size", "0x10", "--out", out}).status, 2);
    EXPECT_EQ(runProcess({TESSARINE_CLI, "render", "a.x", "--size", "10x10"}).status, 2);
    EXPECT_EQ(runProcess({TESSARINE_CLI, "render", "a.x", "--size", "10x10", "--out", out, "--camera", "1,2"}).status, 2);
    const auto missing = runProcess({TESSARINE_CLI, "render", m_folder.file("none.x"), "--size", "10x10", "--out", out});
    EXPECT_EQ(missing.status, 1);
    EXPECT_FALSE(std::filesystem::exists(out));
}

} // namespace
} // namespace tessarine::cli
