#include "plugins/plugin_search.h"

#include "support/plugin_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarine::plugins {
namespace {

enum class Place { Elsewhere, PluginFolder, TempFolder };

struct ResolveCase {
    const char* name;
    PluginPolicy policy;
    std::vector<Place> filesIn; // where a copy of "fire.ptx" lies
    std::string stored;         // "<elsewhere>" and "<temp>" stand for those folders
    std::optional<Place> found;
};

class PluginSearchResolve : public testing::TestWithParam<ResolveCase> {
protected:
    std::string folder(Place place) const
    {
        switch (place) {
        case Place::Elsewhere:
            return m_scratch.path().string() + "/elsewhere/";
        case Place::PluginFolder:
            return m_scratch.path().string() + "/program/plugins/";
        case Place::TempFolder:
            return m_scratch.path().string() + "/temp/";
        }
        return {};
    }
    PluginFolders folders() const { return {m_scratch.path().string() + "/program/", folder(Place::TempFolder)}; }

    ScratchFolder m_scratch;
};

TEST_P(PluginSearchResolve, FindsOnlyWhereThePolicyAllows)
{
    const ResolveCase& row = GetParam();
    for (const Place place : row.filesIn)
        writeFile(folder(place) + "fire.ptx", {1});
    std::string stored = row.stored;
    for (const auto& [token, place] : {std::pair{"<elsewhere>", Place::Elsewhere}, std::pair{"<temp>", Place::TempFolder}}) {
        if (stored.starts_with(token))
            stored = folder(place) + stored.substr(std::string(token).size());
    }

    const PluginLookup lookup = resolvePluginPath(stored, folders(), row.policy);
    if (row.found)
        EXPECT_EQ(lookup.found, folder(*row.found) + "fire.ptx");
    else
        EXPECT_EQ(lookup.found, std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PluginSearchResolve,
    testing::Values(
        ResolveCase{"EditorTakesThePathAsGiven", PluginPolicy::Editor, {Place::Elsewhere, Place::PluginFolder},
                    "<elsewhere>fire.ptx", Place::Elsewhere},
        ResolveCase{"EditorThenThePluginFolder", PluginPolicy::Editor, {Place::PluginFolder, Place::TempFolder},
                    "C:\\Tessarine\\Plugins\\fire.ptx", Place::PluginFolder},
        ResolveCase{"EditorThenTheTemporaryFolder", PluginPolicy::Editor, {Place::TempFolder}, "fire.ptx",
                    Place::TempFolder},
        ResolveCase{"NameInAnotherCase", PluginPolicy::Editor, {Place::PluginFolder}, "FIRE.PTX", Place::PluginFolder},
        ResolveCase{"PackagedIgnoresThePathAsGiven", PluginPolicy::PackagedProgram, {Place::Elsewhere},
                    "<elsewhere>fire.ptx", std::nullopt},
        ResolveCase{"PackagedTakesItsOwnPackage", PluginPolicy::PackagedProgram, {Place::TempFolder}, "fire.ptx",
                    Place::TempFolder},
        ResolveCase{"PackagedPrefersTheInstalledOne", PluginPolicy::PackagedProgram,
                    {Place::PluginFolder, Place::TempFolder}, "fire.ptx", Place::PluginFolder},
        ResolveCase{"ModuleFileTakesTheInstalledOne", PluginPolicy::ModuleFile, {Place::PluginFolder, Place::TempFolder},
                    "fire.ptx", Place::PluginFolder},
        ResolveCase{"ModuleFileNeverTheTemporaryFolder", PluginPolicy::ModuleFile, {Place::TempFolder}, "fire.ptx",
                    std::nullopt},
        ResolveCase{"ModuleFileNotEvenNamedWithItsFolder", PluginPolicy::ModuleFile, {Place::TempFolder},
                    "<temp>fire.ptx", std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(PluginSearch, LastTriedIsWhatTheMessageNames)
{
    const PluginFolders folders{"/nowhere/program/", "/nowhere/temp/"};
    EXPECT_EQ(resolvePluginPath("a\\fire.ptx", folders, PluginPolicy::Editor).lastTried, "/nowhere/temp/fire.ptx");
    EXPECT_EQ(resolvePluginPath("fire.ptx", folders, PluginPolicy::ModuleFile).lastTried,
              "/nowhere/program/plugins/fire.ptx");
}

TEST(PluginSearch, UnsetFoldersAreNotTheCurrentFolder)
{
    const PluginLookup lookup = resolvePluginPath("/etc/hostname", {"", ""}, PluginPolicy::PackagedProgram);
    EXPECT_EQ(lookup.found, std::nullopt);
    EXPECT_TRUE(listPlugins({"", ""}).empty());
}

TEST(PluginSearch, ListsTheLibrariesOfThePluginFolder)
{
    ScratchFolder scratch;
    const std::string plugins = scratch.path().string() + "/program/plugins/";
    for (const char* name : {"water.ptx", "Fire.PTX", "plasma.ptx.bak", "notes.txt", "ab"})
        writeFile(plugins + name, {1});
    std::filesystem::create_directories(plugins + "folder.ptx");

    EXPECT_EQ(listPlugins({scratch.path().string() + "/program/", ""}), (std::vector<std::string>{"Fire", "water"}));
}

} // namespace
} // namespace tessarine::plugins
