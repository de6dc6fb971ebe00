/*
 * Checks how the program starts, chooses its run mode and cleans up after itself. The first group
 * calls startShell() directly with folders inside a scratch folder, then reads the filled context
 * and the returned choice, and pairs the start with shutDownShell() where the cleanup matters. The
 * second group goes through runTessarine() with real arguments and environment variables, and
 * captures its output or passes a callback that looks at the running program. Packaged programs
 * and modules are imitated by small files that carry just the expected marks.
 */
#include "app/startup.h"

#include "app/program_folder.h"
#include "base/little_endian.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace tessarine::app {
namespace {

namespace fs = std::filesystem;
using support::ScratchFolder;
using support::writeFile;

// The path of the running test binary, read from the link that Linux keeps for each process. It
// gives a real program file from which a program folder can be found.
std::string testProgram()
{
    return fs::read_symlink("/proc/self/exe").string();
}

// A file check that finds nothing, so no argument can be taken for an existing module.
bool noFiles(const std::string&)
{
    return false;
}

// The folder test comes first because opening an iterator on a missing path throws. An iterator
// equal to the end one means there are no entries.
bool isEmptyFolder(const fs::path& path)
{
    return fs::is_directory(path) && fs::directory_iterator(path) == fs::directory_iterator();
}

// A copy of a program image with a package after it, as "Make SCR/EXE" builds.
void writePackagedProgram(const fs::path& path)
{
    // The layout is 256 zero bytes as the program, the mark "SCR01", 16 more zeros and a closing
    // number. That number, 256, is the offset at which the mark begins, so it must change if the
    // first part does.
    base::ByteWriter file;
    file.zeros(256);
    file.bytes(base::Bytes{'S', 'C', 'R', '0', '1'});
    file.zeros(16);
    file.u32(256);
    writeFile(path, file.data());
}

// Start-up arguments whose per-user folders all lie in the scratch folder.
StartupArguments inScratch(const ScratchFolder& scratch, std::string program, std::string tail)
{
    // Both folder strings end in a slash because file names are appended to them directly. Neither
    // folder is created here, so a test can tell whether start-up made it.
    return {std::move(program), std::move(tail), scratch.path(), (scratch.path() / "config").string() + "/",
            (scratch.path() / "data").string() + "/", {}};
}

TEST(StartShell, EditorFindsItsFolderAndMakesTheTemporaryOne)
{
    const ScratchFolder scratch;
    ProgramContext context;
    const base::Result<RunModeChoice> choice = startShell(context, inScratch(scratch, testProgram(), "a.TSS"), noFiles);
    ASSERT_TRUE(choice.ok()) << choice.error().message;
    EXPECT_EQ(choice->mode, RunMode::editor);
    const ShellState& shell = context.shell;
    EXPECT_FALSE(shell.playerMode);
    EXPECT_EQ(shell.commandTail, "a.TSS");
    EXPECT_EQ(shell.programPath, testProgram());
    EXPECT_EQ(shell.programFolder, findProgramFolder(testProgram()));
    ASSERT_TRUE(shell.tempFolder.ends_with('/'));
    // The trailing slash costs one step: from "/a/b/" the first parent_path() gives "/a/b" and the
    // second gives "/a".
    EXPECT_EQ(fs::path(shell.tempFolder).parent_path().parent_path(), scratch.path());
    EXPECT_TRUE(isEmptyFolder(shell.tempFolder));

    shutDownShell(context);
    EXPECT_FALSE(fs::exists(shell.tempFolder));
}

TEST(StartShell, EditorKeepsItsSettingsAndRegistersModules)
{
    const ScratchFolder scratch;
    const StartupArguments arguments = inScratch(scratch, testProgram(), "");
    ProgramContext context;
    ASSERT_TRUE(startShell(context, arguments, noFiles).ok());
    // The settings file is there right after the start, before any shutdown has saved anything.
    const std::string settingsFile = arguments.configFolder + "TSRN.ini";
    EXPECT_EQ(fs::file_size(settingsFile), 284u);
    EXPECT_TRUE(fs::exists(arguments.dataHome + "applications/tessarine-ss.desktop"));
    EXPECT_TRUE(fs::exists(arguments.dataHome + "mime/packages/tessarine-ss.xml"));

    // The changed value has to pass through the file: shutdown writes it, and a fresh context
    // reads 77 back.
    context.editorSettings.gridSize = 77;
    shutDownShell(context);
    ProgramContext next;
    ASSERT_TRUE(startShell(next, arguments, noFiles).ok());
    EXPECT_EQ(next.editorSettings.gridSize, 77);
    shutDownShell(next);
}

TEST(StartShell, PlayersLeaveTheUsersFilesAlone)
{
    const ScratchFolder scratch;
    const fs::path program = scratch.path() / "show.bin";
    writePackagedProgram(program);
    const std::string module = (scratch.path() / "demo.ss").string();
    writeFile(module, "SCR01");
    // Unlike noFiles, this looks at the disk, so the module written above is recognised as one.
    const auto exists = [](const std::string& path) { return fs::exists(path); };
    const StartupArguments show = inScratch(scratch, program.string(), "/s");
    ProgramContext showContext;
    ASSERT_TRUE(startShell(showContext, show, exists).ok());
    shutDownShell(showContext);
    // A packaged program must create neither folder, even after a full start and shutdown.
    EXPECT_FALSE(fs::exists(scratch.path() / "config"));
    EXPECT_FALSE(fs::exists(scratch.path() / "data"));

    ProgramContext moduleContext;
    ASSERT_TRUE(startShell(moduleContext, inScratch(scratch, testProgram(), module), exists).ok());
    shutDownShell(moduleContext);
    EXPECT_FALSE(fs::exists(scratch.path() / "config"));
    // Playing a module from the installed program still registers the desktop entry; only the
    // settings are left alone.
    EXPECT_TRUE(fs::exists(scratch.path() / "data" / "applications" / "tessarine-ss.desktop"));
}

TEST(StartShell, PackagedProgramIsAPlayerWithoutProgramFolder)
{
    const ScratchFolder scratch;
    const fs::path program = scratch.path() / "show.bin";
    writePackagedProgram(program);
    ProgramContext context;
    // The number after "/c:" is the parent window, so this tail must give configure mode and 1234.
    const base::Result<RunModeChoice> choice = startShell(context, inScratch(scratch, program.string(), "/c:1234"), noFiles);
    ASSERT_TRUE(choice.ok()) << choice.error().message;
    EXPECT_EQ(choice->mode, RunMode::configure);
    EXPECT_EQ(choice->parentWindow, 1234);
    EXPECT_TRUE(context.shell.playerMode);
    EXPECT_EQ(context.shell.programFolder, "");
}

TEST(StartShell, ModuleFileTurnsOnPlayerMode)
{
    const ScratchFolder scratch;
    // The space in the folder and the capital letters in the ending are deliberate: the whole tail
    // is one path, and the ending matches in either case.
    const std::string module = (scratch.path() / "My Shows" / "demo.SS").string();
    writeFile(module, "SCR01");
    ProgramContext context;
    const base::Result<RunModeChoice> choice =
        startShell(context, inScratch(scratch, testProgram(), module),
                   [](const std::string& path) { return fs::exists(path); });
    ASSERT_TRUE(choice.ok()) << choice.error().message;
    EXPECT_EQ(choice->mode, RunMode::playModule);
    EXPECT_EQ(choice->modulePath, module);
    EXPECT_TRUE(context.shell.playerMode);
    // An installed player keeps its program folder, whereas the packaged one has an empty string
    // there.
    EXPECT_FALSE(context.shell.programFolder.empty());
}

// Runs the program with TMPDIR pointing into a scratch folder.
// Runs the program with TMPDIR and the XDG folders pointing into a scratch
// folder, so it never touches the real home.
class RunTessarine : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"TMPDIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            const char* saved = std::getenv(name);
            // An unset variable is kept as nullopt, which tells it apart from one set to an empty
            // text.
            m_saved.emplace_back(name, saved ? std::optional<std::string>(saved) : std::nullopt);
        }
        ::setenv("TMPDIR", m_scratch.path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_scratch.path() / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_scratch.path() / "data").c_str(), 1);
    }
    void TearDown() override
    {
        // A variable that was unset before is removed again, because leaving it empty would be a
        // different state for later tests.
        for (const auto& [name, value] : m_saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    // Runs the program in this process, with its name put in front as the first argument, and
    // replaces m_out and m_err with what this run printed.
    int run(std::vector<const char*> arguments)
    {
        arguments.insert(arguments.begin(), "tessarine");
        char* outText = nullptr;
        char* errText = nullptr;
        std::size_t outSize = 0;
        std::size_t errSize = 0;
        std::FILE* out = ::open_memstream(&outText, &outSize);
        std::FILE* err = ::open_memstream(&errText, &errSize);
        const int status = runTessarine(int(arguments.size()), arguments.data(), out, err);
        // The streams are closed before the text is read, since open_memstream() only guarantees
        // the buffers and sizes after a flush or close. The buffers then belong to the caller and
        // are freed below.
        std::fclose(out);
        std::fclose(err);
        m_out.assign(outText, outSize);
        m_err.assign(errText, errSize);
        std::free(outText);
        std::free(errText);
        return status;
    }

    ScratchFolder m_scratch;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
    std::string m_out;
    std::string m_err;
};

TEST_F(RunTessarine, ReportsTheEditorAndLeavesNoTemporaryFolder)
{
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(m_out, "tessarine: would start the editor\n");
    EXPECT_EQ(m_err, "");
    // The config and data folders lie in the same place and may stay, so only names with the
    // temporary folder's prefix count as leftovers.
    for (const auto& entry : fs::directory_iterator(m_scratch.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("tessarine-")) << entry.path();
    EXPECT_EQ(fs::file_size(m_scratch.path() / "config" / "tessarine" / "TSRN.ini"), 284u);
}

TEST_F(RunTessarine, ReportsAModuleToPlayAndOneToConfigure)
{
    const std::string module = (m_scratch.path() / "demo.ss").string();
    writeFile(module, "SCR01");
    EXPECT_EQ(run({module.c_str()}), 0);
    EXPECT_EQ(m_out, "tessarine: would start play module " + module + "\n");
    // The leading "--" selects configuring and is cut from the path. The file does not exist, so
    // this mode does not depend on finding it.
    EXPECT_EQ(run({"--/nowhere/x.ss"}), 0);
    EXPECT_EQ(m_out, "tessarine: would start configure module /nowhere/x.ss\n");
}

TEST_F(RunTessarine, PrintsUsage)
{
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_TRUE(m_out.starts_with("usage: tessarine")) << m_out;
}

TEST_F(RunTessarine, FailsWithoutATemporaryFolder)
{
    ::setenv("TMPDIR", (m_scratch.path() / "missing").c_str(), 1);
    // TMPDIR names a folder that was never made, so the run must end with status 1 and write only
    // to the error stream.
    EXPECT_EQ(run({}), 1);
    EXPECT_EQ(m_out, "");
    EXPECT_TRUE(m_err.starts_with("tessarine: cannot create a temporary folder")) << m_err;
}

TEST_F(RunTessarine, ScreensaverOptionsLeaveTheModuleNamed)
{
    const std::string module = (m_scratch.path() / "demo.ss").string();
    writeFile(module, "SCR01");
    // Options after the module must not become part of its path, so the report is the same as
    // without them.
    EXPECT_EQ(run({module.c_str(), "--root", "--fps"}), 0);
    EXPECT_EQ(m_out, "tessarine: would start play module " + module + "\n");
}

TEST_F(RunTessarine, WindowedRunGetsTheHostWindowAndSurvivesSigterm)
{
    const std::string module = (m_scratch.path() / "demo.ss").string();
    writeFile(module, "SCR01");
    ::setenv("XSCREENSAVER_WINDOW", "0x2a00007", 1);
    const std::vector<const char*> arguments{"tessarine", module.c_str(), "-root"};
    ProgramContext seen;
    bool signalled = false;
    std::string tempFolder;
    // With a callback the run hands over the live program context. What the checks need is copied
    // out, because the temporary folder is gone once the call returns.
    const int status = runTessarine(int(arguments.size()), arguments.data(), stdout, stderr,
                                    [&](ProgramContext& program, const RunModeChoice&) {
                                        seen.hack = program.hack;
                                        seen.hostWindow = program.hostWindow;
                                        tempFolder = program.shell.tempFolder;
                                        // Caught: the process lives on, and the pipe tells the loop.
                                        ::raise(SIGTERM);
                                        char byte = 0;
                                        // raise() returns after the handler has run, so the byte
                                        // is already waiting. Without one this read would block.
                                        signalled = ::read(program.terminationNotifier, &byte, 1) == 1;
                                        return 0;
                                    });
    ::unsetenv("XSCREENSAVER_WINDOW");
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(seen.hack.root);
    // The window number is read from its hexadecimal text, with the "0x" in front.
    EXPECT_EQ(seen.hostWindow, (HostWindow{HostWindow::Kind::window, 0x2a00007}));
    EXPECT_TRUE(signalled);
    ASSERT_FALSE(tempFolder.empty());
    EXPECT_FALSE(fs::exists(tempFolder));
    // The signal's own handler is back once the run is over.
    struct sigaction now {};
    // A null new action makes this a pure query that leaves the handler as it is.
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST_F(RunTessarine, EditorIgnoresTheFrameworksWindow)
{
    ::setenv("XSCREENSAVER_WINDOW", "0x2a00007", 1);
    const std::vector<const char*> arguments{"tessarine", "--root"};
    // Starts with a window that is not the default, so the final check fails if the callback never
    // runs.
    HostWindow host{HostWindow::Kind::window, 1};
    (void)runTessarine(int(arguments.size()), arguments.data(), stdout, stderr,
                       [&](ProgramContext& program, const RunModeChoice&) {
                           host = program.hostWindow;
                           return 0;
                       });
    ::unsetenv("XSCREENSAVER_WINDOW");
    // Without a module the run is the editor, which must stay without a host window even though
    // the variable and "--root" are both given.
    EXPECT_EQ(host, HostWindow{});
}

} // namespace
} // namespace tessarine::app
