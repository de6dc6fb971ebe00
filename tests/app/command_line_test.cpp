#include "app/command_line.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace tessarine::app {
namespace {

using player::ScreenPolicy;

struct SplitCase {
    const char* name;
    const char* line;
    const char* programPath;
};

class SplitProgramPath : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitProgramPath, TakesTheFirstToken)
{
    EXPECT_EQ(splitProgramPath(GetParam().line), GetParam().programPath);
}

INSTANTIATE_TEST_SUITE_P(Lines, SplitProgramPath, testing::Values(
    SplitCase{"QuotedWithBlanks", "\"C:\\Program Files\\Tessarine\\ts.scr\" /s", "C:\\Program Files\\Tessarine\\ts.scr"},
    SplitCase{"QuotedAlone", "\"C:\\My Shows\\demo.exe\"", "C:\\My Shows\\demo.exe"},
    SplitCase{"QuoteNeverClosed", "\"C:\\My Shows\\demo.exe /c", "C:\\My Shows\\demo.exe /c"},
    SplitCase{"PlainUpToBlank", "C:\\ts.scr /p 1234", "C:\\ts.scr"},
    SplitCase{"PlainWholeLine", "/usr/bin/tessarine", "/usr/bin/tessarine"},
    SplitCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<SplitCase>& row) { return std::string(row.param.name); });

TEST(SplitProgramPath, LooksAtTheFirst255CharactersOnly)
{
    const std::string longName(300, 'a');
    EXPECT_EQ(splitProgramPath(longName), std::string(255, 'a'));
    // The closing quote lies past the cap, so the path runs to the cap.
    EXPECT_EQ(splitProgramPath('"' + longName + "\" /s"), std::string(254, 'a'));
    // A blank past the cap cannot end the path either.
    EXPECT_EQ(splitProgramPath(longName + " /s"), std::string(255, 'a'));
}

TEST(CommandTailFromArguments, JoinsWithSingleBlanks)
{
    const std::vector<const char*> none{"tessarine"};
    EXPECT_EQ(commandTailFromArguments(int(none.size()), none.data()), "");
    const std::vector<const char*> window{"tessarine", "/a", "1234"};
    EXPECT_EQ(commandTailFromArguments(int(window.size()), window.data()), "/a 1234");
    // The shell has already taken the quotes off a path with blanks.
    const std::vector<const char*> quoted{"tessarine", "/home/ann/My Shows/demo.ss"};
    EXPECT_EQ(commandTailFromArguments(int(quoted.size()), quoted.data()), "/home/ann/My Shows/demo.ss");
}

struct PlayerCase {
    const char* name;
    const char* tail;
    RunMode mode;
    int parentWindow;
};

class PlayerRunMode : public testing::TestWithParam<PlayerCase> {};

TEST_P(PlayerRunMode, ReadsTheLetterAfterTheSwitch)
{
    // A packaged show never looks for files named by its tail.
    const RunModeChoice choice = chooseRunMode(true, GetParam().tail, [](const std::string& path) {
        ADD_FAILURE() << "asked for " << path;
        return true;
    });
    EXPECT_EQ(choice.mode, GetParam().mode);
    EXPECT_EQ(choice.parentWindow, GetParam().parentWindow);
    EXPECT_EQ(choice.modulePath, "");
}

INSTANTIATE_TEST_SUITE_P(Tails, PlayerRunMode, testing::Values(
    PlayerCase{"Empty", "", RunMode::show, 0},
    PlayerCase{"SlashS", "/s", RunMode::show, 0},
    PlayerCase{"DashS", "-s", RunMode::show, 0},
    PlayerCase{"UpperS", "/S", RunMode::show, 0},
    PlayerCase{"UpperCShows", "/C", RunMode::show, 0},
    PlayerCase{"UpperAShows", "/A 1234", RunMode::show, 0},
    PlayerCase{"SwitchAlone", "/", RunMode::show, 0},
    PlayerCase{"UnknownLetter", "/z", RunMode::show, 0},
    PlayerCase{"SlashC", "/c", RunMode::configure, 0},
    PlayerCase{"SlashCWithWindow", "/c:1234", RunMode::configure, 1234},
    PlayerCase{"DashC", "-c", RunMode::configure, 0},
    PlayerCase{"AnySwitchCharacter", "xc", RunMode::configure, 0},
    PlayerCase{"Preview", "/p 1234", RunMode::preview, 1234},
    PlayerCase{"AuthorInfo", "/x", RunMode::authorInfo, 0},
    PlayerCase{"PasswordWithBlank", "/a 1234", RunMode::changePassword, 1234},
    PlayerCase{"PasswordWithColon", "/a:1234", RunMode::changePassword, 1234},
    PlayerCase{"PasswordNoWindow", "/a", RunMode::changePassword, 0},
    PlayerCase{"PasswordNotANumber", "/a window", RunMode::changePassword, 0},
    PlayerCase{"PasswordOutOfRange", "/a 99999999999", RunMode::changePassword, 0}),
    [](const testing::TestParamInfo<PlayerCase>& row) { return std::string(row.param.name); });

struct EditorCase {
    const char* name;
    const char* tail;
    std::set<std::string> existingFiles;
    RunMode mode;
    const char* modulePath;
};

class EditorRunMode : public testing::TestWithParam<EditorCase> {};

TEST_P(EditorRunMode, RecognisesModuleFiles)
{
    const std::set<std::string>& files = GetParam().existingFiles;
    const RunModeChoice choice = chooseRunMode(false, GetParam().tail,
                                               [&files](const std::string& path) { return files.contains(path); });
    EXPECT_EQ(choice.mode, GetParam().mode);
    EXPECT_EQ(choice.modulePath, GetParam().modulePath);
    EXPECT_EQ(choice.parentWindow, 0);
}

INSTANTIATE_TEST_SUITE_P(Tails, EditorRunMode, testing::Values(
    EditorCase{"DashesConfigureMissingModule", "--D:\\x.ss", {}, RunMode::configureModule, "D:\\x.ss"},
    EditorCase{"DashesExtensionAnyCase", "--/home/ann/show.Ss", {}, RunMode::configureModule, "/home/ann/show.Ss"},
    EditorCase{"ExistingModuleUpperCase", "x.SS", {"x.SS"}, RunMode::playModule, "x.SS"},
    EditorCase{"ExistingModuleWithBlanks", "/home/ann/My Shows/x.ss", {"/home/ann/My Shows/x.ss"},
               RunMode::playModule, "/home/ann/My Shows/x.ss"},
    EditorCase{"MissingModule", "x.ss", {}, RunMode::editor, ""},
    EditorCase{"QuotedModule", "\"x.ss\"", {"x.ss", "\"x.ss\""}, RunMode::editor, ""},
    EditorCase{"SceneFile", "a.TSS", {"a.TSS"}, RunMode::editor, ""},
    EditorCase{"DashesSceneFile", "--a.TSS", {}, RunMode::editor, ""},
    EditorCase{"DashesAlone", "--", {}, RunMode::editor, ""},
    EditorCase{"ExtensionOfTheFolder", "shows.ss/readme", {"shows.ss/readme"}, RunMode::editor, ""},
    EditorCase{"PlayerSwitch", "/c", {}, RunMode::editor, ""},
    EditorCase{"Empty", "", {}, RunMode::editor, ""}),
    [](const testing::TestParamInfo<EditorCase>& row) { return std::string(row.param.name); });

struct HackCase {
    const char* name;
    std::vector<const char*> argv;
    HackOptions options;
    std::vector<std::string> rest;
};

class TakeHackOptions : public testing::TestWithParam<HackCase> {};

TEST_P(TakeHackOptions, LeavesTheTailWithoutThem)
{
    const HackCase& row = GetParam();
    const HackArguments taken = takeHackOptions(int(row.argv.size()), row.argv.data());
    EXPECT_EQ(taken.options.root, row.options.root);
    EXPECT_EQ(taken.options.windowId, row.options.windowId);
    EXPECT_EQ(taken.options.showFps, row.options.showFps);
    EXPECT_EQ(taken.options.screens, row.options.screens);
    EXPECT_EQ(taken.options.frameRate, row.options.frameRate);
    EXPECT_EQ(taken.rest, row.rest);
}

INSTANTIATE_TEST_SUITE_P(Arguments, TakeHackOptions, testing::Values(
    HackCase{"None", {"tessarine", "/home/ann/show.ss"}, {}, {"tessarine", "/home/ann/show.ss"}},
    HackCase{"RootAfterTheModule", {"tessarine", "show.ss", "--root"}, {true, 0, false, {}}, {"tessarine", "show.ss"}},
    HackCase{"OlderSingleDash", {"show", "-root", "-fps"}, {true, 0, true, {}}, {"show"}},
    HackCase{"WindowInHex", {"show", "--window-id", "0x2a00007"}, {false, 0x2a00007, false, {}}, {"show"}},
    HackCase{"WindowInDecimal", {"show", "-window-id", "44040199"}, {false, 44040199, false, {}}, {"show"}},
    HackCase{"WindowNotANumber", {"show", "--window-id", "0x12zz", "/s"}, {}, {"show", "/s"}},
    HackCase{"WindowPast32Bits", {"show", "--window-id", "0x100000000"}, {}, {"show"}},
    HackCase{"WindowWithoutId", {"show", "--window-id"}, {}, {"show"}},
    HackCase{"AllScreensMirrors", {"tessarine", "--all-screens", "a b.ss"}, {false, 0, false, ScreenPolicy::mirror},
             {"tessarine", "a b.ss"}},
    HackCase{"ScreensSpan", {"show", "--screens", "span", "/s"}, {false, 0, false, ScreenPolicy::span}, {"show", "/s"}},
    HackCase{"ScreensEachAfterTheModule", {"tessarine", "a.ss", "-screens", "each"}, {false, 0, false, ScreenPolicy::each},
             {"tessarine", "a.ss"}},
    HackCase{"LastScreensWins", {"show", "--all-screens", "--screens", "single"}, {false, 0, false, ScreenPolicy::single},
             {"show"}},
    // An unknown word is taken with its option, as a bad window number is.
    HackCase{"ScreensUnknownWord", {"show", "--screens", "all", "/s"}, {}, {"show", "/s"}},
    HackCase{"ScreensWithoutWord", {"show", "--screens"}, {}, {"show"}},
    HackCase{"FrameRate", {"show", "--frame-rate", "60", "a.ss"}, {false, 0, false, std::nullopt, 60}, {"show", "a.ss"}},
    // A rate that is no whole number from 1 to 1000 is taken and leaves the screen's rate.
    HackCase{"FrameRateZero", {"show", "-frame-rate", "0"}, {}, {"show"}},
    HackCase{"FrameRateTooHigh", {"show", "--frame-rate", "1001"}, {}, {"show"}},
    HackCase{"FrameRateNotANumber", {"show", "--frame-rate", "60fps"}, {}, {"show"}},
    HackCase{"FrameRateWithoutValue", {"show", "--frame-rate"}, {}, {"show"}},
    // Only whole words: a module whose name starts like an option stays.
    HackCase{"LookAlikes", {"tessarine", "--rooted.ss", "root", "---fps"}, {}, {"tessarine", "--rooted.ss", "root", "---fps"}},
    HackCase{"PlayerLetterKept", {"show", "/c:1234"}, {}, {"show", "/c:1234"}}),
    [](const testing::TestParamInfo<HackCase>& row) { return std::string(row.param.name); });

struct HostCase {
    const char* name;
    HackOptions options;
    const char* environment;
    HostWindow host;
};

class ChooseHostWindow : public testing::TestWithParam<HostCase> {};

TEST_P(ChooseHostWindow, CommandLineThenEnvironmentThenRoot)
{
    EXPECT_EQ(chooseHostWindow(GetParam().options, GetParam().environment), GetParam().host);
}

INSTANTIATE_TEST_SUITE_P(Options, ChooseHostWindow, testing::Values(
    HostCase{"Nothing", {}, nullptr, {}},
    HostCase{"WindowId", {false, 77, false, {}}, "0x99", {HostWindow::Kind::window, 77}},
    HostCase{"EnvironmentWithRoot", {true, 0, false, {}}, "0x2A00007", {HostWindow::Kind::window, 0x2a00007}},
    // XScreenSaver sets the variable whatever the line says.
    HostCase{"EnvironmentAlone", {}, "0x99", {HostWindow::Kind::window, 0x99}},
    HostCase{"RootWithoutEnvironment", {true, 0, false, {}}, nullptr, {HostWindow::Kind::root, 0}},
    HostCase{"RootWithBrokenEnvironment", {true, 0, false, {}}, "window", {HostWindow::Kind::root, 0}},
    HostCase{"EmptyEnvironment", {}, "", {}}),
    [](const testing::TestParamInfo<HostCase>& row) { return std::string(row.param.name); });

} // namespace
} // namespace tessarine::app
