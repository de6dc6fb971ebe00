#include "disk_capture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace tessarine::music {
namespace {

namespace fs = std::filesystem;

const fs::path corpus = fs::path(TESSARINE_CORPUS) / "music";

struct CliRun {
    int status = -1;
    std::string errors;
};

// Runs tessarine-cli with `args`, stderr into a file of `folder`.
CliRun runCli(const fs::path& folder, const std::vector<std::string>& args)
{
    const fs::path errorFile = folder / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> words{TESSARINE_CLI};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    CliRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, TESSARINE_CLI, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(errorFile);
    run.errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

struct CommandCase {
    const char* name;
    std::vector<std::string> args; // "@name": a corpus music file, "%name": one in the test's folder
    int status;
    const char* error; // a part of what stderr says, "" for nothing of ours
};

class MusicCommandTest : public ::testing::TestWithParam<CommandCase> {
protected:
    MusicCommandTest()
    {
        std::string pattern = ::testing::TempDir() + "tessarine-music-cli-XXXXXX";
        m_folder = mkdtemp(pattern.data());
        test::useDiskAudio(m_folder / "device.raw");
        std::ofstream(m_folder / "notes.mp3") << "not music\n";
    }
    ~MusicCommandTest() override
    {
        std::error_code error;
        fs::remove_all(m_folder, error);
    }

    std::vector<std::string> expand(const std::vector<std::string>& args) const
    {
        std::vector<std::string> result;
        for (const std::string& arg : args) {
            if (arg.starts_with("@"))
                result.push_back((corpus / arg.substr(1)).string());
            else if (arg.starts_with("%"))
                result.push_back((m_folder / arg.substr(1)).string());
            else
                result.push_back(arg);
        }
        return result;
    }

    fs::path m_folder;
};

TEST_P(MusicCommandTest, ExitsWithItsStatus)
{
    const CliRun run = runCli(m_folder, expand(GetParam().args));
    EXPECT_EQ(run.status, GetParam().status) << run.errors;
    EXPECT_NE(run.errors.find(GetParam().error), std::string::npos) << run.errors;
    if (GetParam().status == 0) {
        EXPECT_GT(test::DiskCapture(m_folder / "device.raw").size(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, MusicCommandTest,
    ::testing::Values(
        CommandCase{"module", {"music", "@openmpt_test.mod", "--seconds", "0.3"}, 0, ""},
        CommandCase{"stereoMidi", {"music", "@bach_format0.mid", "--stereo", "--seconds", "0.3"}, 0, ""},
        CommandCase{"mp3ToItsEnd", {"music", "@tinytag_cbr.mp3"}, 0, ""},
        CommandCase{"missing", {"music", "%gone.mod"}, 1, "does not exist!"},
        CommandCase{"notMusic", {"music", "%notes.mp3"}, 1, "notes.mp3: "},
        CommandCase{"noFile", {"music"}, 2, "usage: tessarine-cli music"},
        CommandCase{"badSeconds", {"music", "@openmpt_test.mod", "--seconds", "soon"}, 2, "usage:"},
        CommandCase{"twoFiles", {"music", "@openmpt_test.mod", "@openmpt_test.s3m"}, 2, "usage:"}),
    [](const ::testing::TestParamInfo<CommandCase>& row) { return std::string(row.param.name); });

using MusicCommandDeviceTest = MusicCommandTest;

TEST_F(MusicCommandDeviceTest, NoDeviceIsAFailureWithItsReason)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const CliRun run = runCli(m_folder, {"music", (corpus / "openmpt_test.mod").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("no audio device"), std::string::npos) << run.errors;
}

} // namespace
} // namespace tessarine::music
