#include "base/child_process.h"

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tessarine::base {
namespace {

namespace fs = std::filesystem;

// PATH as a test sets it, put back afterwards.
class PathLookup : public testing::Test {
protected:
    void SetUp() override
    {
        if (const char* path = std::getenv("PATH"))
            m_saved = path;
        writeProgram("bin/tool", fs::perms::owner_all);
        writeProgram("plain/tool", fs::perms::owner_read | fs::perms::owner_write);
        fs::create_directories(m_scratch.path() / "folder/tool");
    }
    void TearDown() override { ::setenv("PATH", m_saved.c_str(), 1); }

    void writeProgram(const std::string& name, fs::perms permissions)
    {
        support::writeFile(m_scratch.path() / name, "#!/bin/sh\n");
        fs::permissions(m_scratch.path() / name, permissions);
    }
    std::string in(const std::string& folder) const { return (m_scratch.path() / folder).string(); }

    support::ScratchFolder m_scratch;
    std::string m_saved;
};

TEST_F(PathLookup, FindsTheFirstExecutableFileInAnAbsoluteFolder)
{
    // Neither a file that cannot run nor a folder of the name counts.
    ::setenv("PATH", (in("plain") + ":" + in("folder") + "::" + in("bin") + "/").c_str(), 1);
    EXPECT_EQ(findOnPath("tool"), in("bin") + "/tool");
    EXPECT_EQ(findOnPath("missing"), "");
}

TEST_F(PathLookup, PassesOverRelativeFolders)
{
    // "bin" from the scratch folder would name the program, but the current
    // folder must never decide what runs.
    const fs::path before = fs::current_path();
    fs::current_path(m_scratch.path());
    ::setenv("PATH", "bin:.:./bin", 1);
    const std::string found = findOnPath("tool");
    fs::current_path(before);
    EXPECT_EQ(found, "");
}

// Only a start that ran to exit status 0 is a success; an argument reaches
// the program as it stands, never through a shell.
TEST(RunAndWait, SucceedsOnlyOnExitStatusZero)
{
    EXPECT_TRUE(runAndWait("/bin/sh", {"-c", "exit 0"}));
    EXPECT_FALSE(runAndWait("/bin/sh", {"-c", "exit 3"}));
    EXPECT_FALSE(runAndWait("/no/such/program", {}));
    EXPECT_TRUE(runAndWait("/bin/test", {"a; exit 1", "=", "a; exit 1"}));
}

} // namespace
} // namespace tessarine::base
