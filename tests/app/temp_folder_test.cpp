#include "app/temp_folder.h"

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace tessarine::app {
namespace {

namespace fs = std::filesystem;
using support::ScratchFolder;
using support::writeFile;

// The folder without its trailing '/', as the file system names it.
fs::path folderOf(const TempFolder& folder)
{
    return fs::path(folder.path()).parent_path();
}

TempFolder createIn(const ScratchFolder& scratch)
{
    base::Result<TempFolder> folder = TempFolder::createIn(scratch.path());
    EXPECT_TRUE(folder.ok()) << folder.error().message;
    return std::move(*folder);
}

TEST(TempFolder, IsPrivateAndNamedForTheProgram)
{
    const ScratchFolder scratch;
    const TempFolder folder = createIn(scratch);
    ASSERT_TRUE(folder.path().ends_with('/'));
    const fs::path path = folderOf(folder);
    EXPECT_EQ(path.parent_path(), scratch.path());
    EXPECT_TRUE(path.filename().string().starts_with("tessarine-"));
    EXPECT_EQ(path.filename().string().size(), std::string("tessarine-XXXXXX").size());
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_all);
}

TEST(TempFolder, CreatedUnderTmpdir)
{
    const ScratchFolder scratch;
    const char* saved = std::getenv("TMPDIR");
    const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("TMPDIR", scratch.path().c_str(), 1);
    base::Result<TempFolder> folder = TempFolder::create();
    if (previous)
        ::setenv("TMPDIR", previous->c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    ASSERT_TRUE(folder.ok()) << folder.error().message;
    EXPECT_EQ(folderOf(*folder).parent_path(), scratch.path());
}

TEST(TempFolder, MissingParentIsAnError)
{
    const ScratchFolder scratch;
    const base::Result<TempFolder> folder = TempFolder::createIn(scratch.path() / "missing");
    ASSERT_FALSE(folder.ok());
    EXPECT_NE(folder.error().message.find("missing"), std::string::npos);
}

struct NameCase {
    const char* name;
    const char* fileName;
    bool survives;
};

class ExitRule : public testing::TestWithParam<NameCase> {};

TEST_P(ExitRule, DeletesNamesLongerThanFour)
{
    const ScratchFolder scratch;
    TempFolder folder = createIn(scratch);
    const fs::path file = folderOf(folder) / GetParam().fileName;
    writeFile(file, "content");
    folder.removeAtExit();
    EXPECT_EQ(fs::exists(file), GetParam().survives);
    // The folder goes with its last file, and stays with a survivor.
    EXPECT_EQ(fs::exists(folderOf(folder)), GetParam().survives);
}

INSTANTIATE_TEST_SUITE_P(Names, ExitRule, testing::Values(
    NameCase{"ShortWithExtension", "abc.x", true},
    NameCase{"FourWithoutDot", "abcd", true},
    NameCase{"FiveWithoutDot", "abcde", false},
    NameCase{"FiveWithExtension", "abcd.x", false},
    NameCase{"Scene", "scene.TSS", false}),
    [](const testing::TestParamInfo<NameCase>& row) { return std::string(row.param.name); });

TEST(TempFolder, ShortNameKeepsTheFolderAndTheRestGoes)
{
    const ScratchFolder scratch;
    TempFolder folder = createIn(scratch);
    const fs::path path = folderOf(folder);
    writeFile(path / "abc.x", "kept");
    writeFile(path / "scene.TSS", "scene");
    writeFile(path / "texture.bmp", "picture");
    folder.removeAtExit();
    EXPECT_TRUE(fs::exists(path / "abc.x"));
    EXPECT_FALSE(fs::exists(path / "scene.TSS"));
    EXPECT_FALSE(fs::exists(path / "texture.bmp"));
}

TEST(TempFolder, LinksAreRemovedNotFollowed)
{
    const ScratchFolder scratch;
    const ScratchFolder outside;
    writeFile(outside.path() / "target.TSS", "keep me");
    writeFile(outside.path() / "shows" / "victim.TSS", "keep me too");
    TempFolder folder = createIn(scratch);
    const fs::path path = folderOf(folder);
    fs::create_symlink(outside.path() / "target.TSS", path / "link-to-file.TSS");
    fs::create_directory_symlink(outside.path() / "shows", path / "link-to-folder");
    folder.removeAtExit();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(fs::exists(outside.path() / "target.TSS"));
    EXPECT_TRUE(fs::exists(outside.path() / "shows" / "victim.TSS"));
}

TEST(TempFolder, FoldersInsideAreNotEntered)
{
    const ScratchFolder scratch;
    TempFolder folder = createIn(scratch);
    const fs::path path = folderOf(folder);
    writeFile(path / "nested" / "inner.TSS", "inside");
    folder.removeAtExit();
    EXPECT_TRUE(fs::exists(path / "nested" / "inner.TSS"));
}

TEST(TempFolder, LooksAtThe1000FirstEntries)
{
    const ScratchFolder scratch;
    TempFolder folder = createIn(scratch);
    const fs::path path = folderOf(folder);
    for (int index = 0; index < 1005; ++index)
        writeFile(path / ("file" + std::to_string(index) + ".bin"), "");
    folder.removeAtExit();
    const auto left = std::distance(fs::directory_iterator(path), fs::directory_iterator());
    EXPECT_EQ(left, 5);
}

TEST(TempFolder, OwnerRemovesItOnDestruction)
{
    const ScratchFolder scratch;
    fs::path path;
    std::optional<TempFolder> owner;
    {
        TempFolder first = createIn(scratch);
        path = folderOf(first);
        writeFile(path / "package.TSS", "scene");
        owner.emplace(std::move(first));
    }
    EXPECT_TRUE(fs::exists(path / "package.TSS"));
    owner.reset();
    EXPECT_FALSE(fs::exists(path));
}

} // namespace
} // namespace tessarine::app
