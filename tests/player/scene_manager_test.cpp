#include "player/scene_manager.h"

#include <gtest/gtest.h>

#include <string>

namespace tessarine::player {
namespace {

TEST(SceneManager, LoadScnWithoutASelectionSaysSo)
{
    SceneList list;
    ASSERT_TRUE(list.add("a.TSS"));
    ASSERT_TRUE(list.add("b.TSS"));
    for (const std::optional<std::size_t> line : {std::optional<std::size_t>(), std::optional<std::size_t>(2)}) {
        const base::Result<std::string> refused = sceneToLoad(list, line);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().message, "No selected scene!");
    }
    const base::Result<std::string> second = sceneToLoad(list, 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, "b.TSS");
}

struct MakeCase {
    const char* name;
    OutputKind kind;
    const char* outputFile;
    InstallerName naming;
    const char* expected;
};

class SceneManagerMake : public testing::TestWithParam<MakeCase> {};

TEST_P(SceneManagerMake, WritesWhereTheKindSays)
{
    const MakeCase& c = GetParam();
    ListSettings settings;
    settings.showName = "Show";
    settings.outputFile = c.outputFile;
    const base::Result<std::string> path = outputPathForMake(settings, c.kind, c.naming);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SceneManagerMake,
    testing::Values(
        MakeCase{"ScreensaverAsEntered", OutputKind::ScreensaverOrDemo, "C:\\out\\show.scr", InstallerName::exe,
                 "C:\\out\\show.scr"},
        MakeCase{"LinuxScreensaverAsEntered", OutputKind::ScreensaverOrDemo, "/home/u/show", InstallerName::run,
                 "/home/u/show"},
        MakeCase{"InstallerGetsExe", OutputKind::Installer, "C:\\out\\show.scr", InstallerName::exe, "C:\\out\\show.exe"},
        MakeCase{"ModuleGetsExe", OutputKind::Module, "/home/u/show.SCR", InstallerName::exe, "/home/u/show.exe"},
        MakeCase{"InstallerGetsRun", OutputKind::Installer, "/home/u/show.scr", InstallerName::run, "/home/u/show.run"},
        MakeCase{"ModuleWithoutExtensionGetsRun", OutputKind::Module, "/home/u/show", InstallerName::run,
                 "/home/u/show.run"},
        MakeCase{"DotInAFolderIsNoExtension", OutputKind::Module, "/home/u.v/show", InstallerName::exe, "/home/u.v/show.exe"},
        MakeCase{"DriveOnly", OutputKind::Installer, "D:show.scr", InstallerName::exe, "D:show.exe"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SceneManager, MakeWithoutANameIsRefused)
{
    ListSettings settings;
    settings.outputFile = "out.scr";
    const base::Result<std::string> refused = outputPathForMake(settings, OutputKind::ScreensaverOrDemo);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "Please enter the name of screen saver / demo.");
}

TEST(SceneManager, FieldsShowTheSettingsAndReadBackTheFirstCheckedButton)
{
    ListSettings settings{"out", "about", "shot", "sound", HowToPlay::OnlyOneRandomScene, AtEnd::LoopLastScene, "name"};
    SceneManagerFields fields = fieldsFrom(settings);
    EXPECT_EQ(fields.howToPlayButtons, (std::array<bool, 3>{false, false, true}));
    EXPECT_EQ(fields.atEndButtons, (std::array<bool, 3>{false, true, false}));
    EXPECT_EQ(fields.soundFile, "sound");

    fields.howToPlayButtons = {false, true, true};
    fields.atEndButtons = {false, false, false}; // none checked: the value stays
    fields.showName = std::string(300, 'x');
    readFields(fields, settings);
    EXPECT_EQ(settings.howToPlay, HowToPlay::RandomScene);
    EXPECT_EQ(settings.atEnd, AtEnd::LoopLastScene);
    EXPECT_EQ(settings.showName, std::string(254, 'x'));
}

TEST(SceneManager, AValueNoButtonStandsForChecksNone)
{
    ListSettings settings;
    settings.howToPlay = static_cast<HowToPlay>(9);
    EXPECT_EQ(fieldsFrom(settings).howToPlayButtons, (std::array<bool, 3>{}));
}

} // namespace
} // namespace tessarine::player
