#include "player/screensaver_hack.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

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
    const support::ScratchFolder scratch;
    const std::string folder = scratch.path().string();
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
}

struct ResourcesCase {
    const char* name;
    const char* before;
    const char* after;
};

class ProgramsList : public testing::TestWithParam<ResourcesCase> {};

const char* const teapotEntry = "  GL:  '/home/ann/Teapot' --root  \\n\\";

TEST_P(ProgramsList, TakesTheEntryOnceAndGivesItBack)
{
    const base::Result<ScreensaverHack> hack = screensaverHack("/home/ann/Teapot", "", "Teapot");
    ASSERT_TRUE(hack);
    const std::string added = addToProgramsList(GetParam().before, *hack);
    EXPECT_EQ(added, GetParam().after);
    EXPECT_EQ(addToProgramsList(added, *hack), added);
    // Taken out again, the list reads as it did, but for the empty line
    // that ends a list made for the entry.
    const std::string removed = removeFromProgramsList(added, "/home/ann/Teapot");
    EXPECT_EQ(removed.find("Teapot"), std::string::npos) << removed;
    EXPECT_EQ(removeFromProgramsList(removed, "/home/ann/Teapot"), removed);
}

INSTANTIATE_TEST_SUITE_P(Files, ProgramsList, testing::Values(
    ResourcesCase{"NoFile", "", "programs:\t\\\n  GL:  '/home/ann/Teapot' --root  \\n\\\n\n"},
    ResourcesCase{"NoList", "mode: one\nselected: 3", "mode: one\nselected: 3\nprograms:\t\\\n  GL:  '/home/ann/Teapot' --root  \\n\\\n\n"},
    ResourcesCase{"ListOverLines",
                  "timeout: 0:10:00\nprograms:\t\t\\\n\t\tmaze --root\t\\n\\\n- GL:\tsproingies --root\t\\n\n\npointerHysteresis: 10\n",
                  "timeout: 0:10:00\nprograms:\t\t\\\n  GL:  '/home/ann/Teapot' --root  \\n\\\n\t\tmaze --root\t\\n\\\n- GL:\tsproingies --root\t\\n\n\npointerHysteresis: 10\n"},
    ResourcesCase{"ListOnTheKeysLine", "programs: maze --root\n", "programs:\t\\\n  GL:  '/home/ann/Teapot' --root  \\n\\\n maze --root\n"}),
    [](const testing::TestParamInfo<ResourcesCase>& row) { return std::string(row.param.name); });

TEST(ProgramsList, RemovesOnlyEntriesOfThatShow)
{
    const std::string resources = std::string("programs:\t\\\n") + teapotEntry + "\n"
                                  "  GL:  '/usr/bin/tessarine' '/home/ann/Teapot.ss' --root  \\n\\\n"
                                  "  GL:  '/home/ann/Teapot' --root  \\n\\\n"
                                  "\t\tmaze --root\t\\n\n";
    EXPECT_EQ(removeFromProgramsList(resources, "/home/ann/Teapot"),
              "programs:\t\\\n"
              "  GL:  '/usr/bin/tessarine' '/home/ann/Teapot.ss' --root  \\n\\\n"
              "\t\tmaze --root\t\\n\n");
}

} // namespace
} // namespace tessarine::player
