#include "player/screensaver_hack.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tessarine::player {
namespace {

struct HackCase {
    const char* name;
    const char* showPath;
    const char* playerProgram;
    const char* showName;
    const char* hackName;
    const char* label;
    const char* command;
};

class ScreensaverHackEntry : public testing::TestWithParam<HackCase> {};

TEST_P(ScreensaverHackEntry, NamesAndQuotes)
{
    const HackCase& row = GetParam();
    const base::Result<ScreensaverHack> hack = screensaverHack(row.showPath, row.playerProgram, row.showName);
    ASSERT_TRUE(hack) << hack.error().message;
    EXPECT_EQ(hack->name, row.hackName);
    EXPECT_EQ(hack->label, row.label);
    EXPECT_EQ(hackCommand(*hack), row.command);
    EXPECT_EQ(programsEntry(*hack), std::string("  GL:  ") + row.command + " --root  \\n\\");
}

INSTANTIATE_TEST_SUITE_P(Shows, ScreensaverHackEntry, testing::Values(
    HackCase{"PackagedScreensaver", "/home/ann/Teapot", "", "Teapot", "Teapot", "Teapot", "'/home/ann/Teapot'"},
    HackCase{"Module", "/home/ann/shows/teapot.ss", "/usr/bin/tessarine", "Teapot", "tessarine", "Teapot",
             "'/usr/bin/tessarine' '/home/ann/shows/teapot.ss'"},
    HackCase{"NoShowName", "/home/ann/Teapot", "", "", "Teapot", "Teapot", "'/home/ann/Teapot'"},
    // Nothing in a path reaches sh as syntax.
    HackCase{"BlanksQuotesAndDollars", "/home/ann/My Show's $HOME;rm", "", "x", "My Show's $HOME;rm", "x",
             "'/home/ann/My Show'\\''s $HOME;rm'"}),
    [](const testing::TestParamInfo<HackCase>& row) { return std::string(row.param.name); });

TEST(ScreensaverHackEntry, RefusesPathsTheResourceFileWouldMisread)
{
    for (const char* path : {"/home/ann/a\\nb", "/home/ann/line\nbreak", "relative/show", ""})
        EXPECT_FALSE(screensaverHack(path, "", "x")) << path;
    EXPECT_FALSE(screensaverHack("/home/ann/x.ss", "tessarine", "x"));
    EXPECT_FALSE(screensaverHack("/home/ann/x.ss", "/usr/bin/tess\tarine", "x"));
}

TEST(ScreensaverHackSettings, WritesTheXmlXScreenSaverReads)
{
    const base::Result<ScreensaverHack> hack =
        screensaverHack("/home/ann/shows/teapot.ss", "/usr/bin/tessarine", "Tea & <Pot>");
    ASSERT_TRUE(hack);
    const std::string folder = testing::TempDir() + "hack-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    const base::Result<std::string> written = writeHackSettings(*hack, folder);
    ASSERT_TRUE(written) << written.error().message;
    EXPECT_EQ(*written, folder + "/tessarine.xml");
    std::ifstream in(*written, std::ios::binary);
    const std::string xml{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(xml, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n"
                   "<screensaver name=\"tessarine\" _label=\"Tea &amp; &lt;Pot&gt;\">\n\n"
                   "  <command arg=\"&apos;/home/ann/shows/teapot.ss&apos;\"/>\n"
                   "  <command arg=\"--root\"/>\n\n"
                   "  <boolean id=\"showfps\" _label=\"Show frame rate\" arg-set=\"--fps\"/>\n\n"
                   "  <_description>\n"
                   "Tea &amp; &lt;Pot&gt;: a 3D show made with Tessarine.\n"
                   "  </_description>\n"
                   "</screensaver>\n");
    EXPECT_EQ(hackInstructions(*hack, *written),
              "To run it in XScreenSaver, add this line to the programs: list in ~/.xscreensaver:\n"
              "  GL:  '/usr/bin/tessarine' '/home/ann/shows/teapot.ss' --root  \\n\\\n"
              "and copy " + *written + " into /usr/share/xscreensaver/config/ (as root) for xscreensaver-settings.\n");
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace tessarine::player
