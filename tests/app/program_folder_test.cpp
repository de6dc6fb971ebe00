/*
 * Checks how the program folder is derived from the path of the executable. Each row builds a
 * small tree in a scratch folder and compares the result: share/tessarine beside the program's bin
 * folder if it is a folder, otherwise the folder the program stands in. Results end in a slash.
 */
#include "app/program_folder.h"

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tessarine::app {
namespace {

namespace fs = std::filesystem;
using support::ScratchFolder;
using support::writeFile;

// All paths are relative to the scratch folder, and programFolder is the expected answer.
struct LayoutCase {
    const char* name;
    std::vector<const char*> folders;
    std::vector<const char*> files;
    const char* programPath;
    const char* programFolder;
};

class ProgramFolder : public testing::TestWithParam<LayoutCase> {};

TEST_P(ProgramFolder, FollowsTheLayout)
{
    const ScratchFolder scratch;
    for (const char* folder : GetParam().folders)
        fs::create_directories(scratch.path() / folder);
    // The last row lists no usr/share folder, so it relies on writeFile to create it.
    for (const char* file : GetParam().files)
        writeFile(scratch.path() / file, "");
    const std::string root = scratch.path().string() + '/';
    EXPECT_EQ(findProgramFolder(root + GetParam().programPath), root + GetParam().programFolder);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ProgramFolder, testing::Values(
    LayoutCase{"BuildTree", {"build"}, {"build/tessarine", "build/Camera.x"}, "build/tessarine", "build/"},
    LayoutCase{"Installed", {"usr/bin", "usr/share/tessarine"}, {}, "usr/bin/tessarine", "usr/share/tessarine/"},
    LayoutCase{"InstalledInHome", {"opt/ts/bin", "opt/ts/share/tessarine/plugins"}, {}, "opt/ts/bin/tessarine",
               "opt/ts/share/tessarine/"},
    LayoutCase{"ShareOfAnotherProgram", {"usr/bin", "usr/share/other"}, {}, "usr/bin/tessarine", "usr/bin/"},
    LayoutCase{"ShareEntryIsAFile", {"usr/bin"}, {"usr/share/tessarine"}, "usr/bin/tessarine", "usr/bin/"}),
    [](const testing::TestParamInfo<LayoutCase>& row) { return std::string(row.param.name); });

TEST(ProgramFolderOf, PathWithoutFolder)
{
    // A bare name gives the current folder, and a program in the root keeps the single slash.
    EXPECT_EQ(findProgramFolder("tessarine"), "./");
    EXPECT_EQ(findProgramFolder("/tessarine"), "/");
}

} // namespace
} // namespace tessarine::app
