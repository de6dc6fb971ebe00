// Builds installers the way the editor's "Make" does, from the stub the build
// put in the program folder, and runs them with a private data folder.

#include "install_layout.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"

#include "base/little_endian.h"
#include "player/package_format.h"
#include "settings/file_association.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace tessarine::install {
namespace {

namespace fs = std::filesystem;
using base::Bytes;
using player::InstallerKind;
using support::bytesOf;
using support::entriesUnder;
using support::ProcessOutput;
using support::readBytes;
using support::runProcess;
using support::writeFile;

void writeBytes(const fs::path& path, base::ByteView bytes, fs::perms perms = fs::perms(0644))
{
    ASSERT_NO_FATAL_FAILURE(writeFile(path, Bytes(bytes.begin(), bytes.end())));
    fs::permissions(path, perms);
}

std::string textOf(const fs::path& path)
{
    const Bytes bytes = readBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// A one-scene show with its author information, compressed as a body.
Bytes someBody(bool withFileTable = true)
{
    player::SceneList scenes;
    EXPECT_TRUE(scenes.add("C:\\shows\\rocks.TSS"));
    player::ListSettings settings;
    settings.showName = "Rocks";
    settings.authorInfoFile = "C:\\shows\\about.txt";
    player::PackageBody body(scenes, settings);
    player::FileTable files;
    files.add(0, settings.authorInfoFile);
    files.add(2, "C:\\shows\\rocks.TSS");
    EXPECT_TRUE(body.addFile(0, bytesOf("made by someone")));
    EXPECT_TRUE(body.addFile(2, bytesOf("not really a scene")));
    if (withFileTable)
        body.addFileTable(files);
    base::Result<Bytes> compressed = body.serializeCompressed();
    EXPECT_TRUE(compressed);
    return compressed ? *compressed : Bytes();
}

const Bytes& stubImage()
{
    static const Bytes stub = readBytes(TESSARINE_INSTALL_STUB);
    EXPECT_GT(stub.size(), 4u) << TESSARINE_INSTALL_STUB;
    return stub;
}

// A screensaver is a copy of the player with the package behind it; the stub
// stands in for the player, being a Linux program at hand.
Bytes screensaverPayload()
{
    base::Result<Bytes> screensaver = player::assembleScreensaver(stubImage(), someBody());
    EXPECT_TRUE(screensaver);
    return screensaver ? *screensaver : Bytes();
}

Bytes payloadFor(InstallerKind kind)
{
    return kind == InstallerKind::Module ? player::assembleModule(someBody()) : screensaverPayload();
}

class InstallerRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "install-stub-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        for (const char* folder : {"data", "bin", "home", "outside"})
            fs::create_directory(m_root / folder);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    fs::path data() const { return m_root / "data"; }
    fs::path outside() const { return m_root / "outside"; }
    std::string tessarine() const { return (m_root / "bin" / "tessarine").string(); }

    // Never run: the module's launcher only needs it to be on PATH.
    void putTessarineOnPath() { writeBytes(tessarine(), bytesOf("#!/bin/sh\n"), fs::perms(0755)); }

    void makeInstaller(InstallerKind kind, std::string_view showName, base::ByteView payload)
    {
        base::Result<Bytes> installer = player::assembleInstaller(stubImage(), showName, payload, kind);
        ASSERT_TRUE(installer);
        writeBytes(installerPath(), *installer, fs::perms(0755));
    }

    ProcessOutput run(std::vector<std::string> arguments = {}) const
    {
        arguments.insert(arguments.begin(), installerPath().string());
        return runProcess(arguments, {"XDG_DATA_HOME=" + data().string(), "HOME=" + (m_root / "home").string(),
                                        "PATH=" + (m_root / "bin").string()});
    }

    fs::path installerPath() const { return m_root / "Rocks.exe"; }

    fs::path m_root;
};

std::string execLine(const std::string& launcher)
{
    const std::size_t start = launcher.find("\nExec=");
    return start == std::string::npos ? std::string()
                                      : launcher.substr(start + 1, launcher.find('\n', start + 1) - start - 1);
}

// Paths relative to the scratch folder, which holds the data folder data/
// and the PATH folder bin/.
struct InstallCase {
    const char* name;
    InstallerKind kind;
    bool tessarineOnPath;
    std::string show;     // the installed file
    unsigned mode;
    std::string launcher; // empty when none is written
    std::vector<std::string> exec;   // the launcher's command, each part quoted by execArgument
    std::set<std::string> installed; // everything under the data folder afterwards
    std::set<std::string> left;      // and after --uninstall
};

class InstallAndUninstall : public InstallerRun, public ::testing::WithParamInterface<InstallCase> {
protected:
    std::string execLineFor(const std::vector<std::string>& arguments) const
    {
        std::string line = "Exec=";
        for (const std::string& argument : arguments)
            line += (line.ends_with('=') ? "" : " ") + settings::execArgument((m_root / argument).string());
        return line;
    }
};

TEST_P(InstallAndUninstall, WritesTheShowAndItsLauncherAndTakesThemAway)
{
    const InstallCase& row = GetParam();
    if (row.tessarineOnPath)
        putTessarineOnPath();
    const Bytes payload = payloadFor(row.kind);
    makeInstaller(row.kind, "Rocks", payload);

    const ProcessOutput installed = run();
    ASSERT_EQ(installed.status, 0) << installed.err;
    EXPECT_EQ(entriesUnder(data()), row.installed);
    const fs::path show = m_root / row.show;
    EXPECT_EQ(readBytes(show), payload);
    EXPECT_EQ(fs::status(show).permissions() & fs::perms::all, fs::perms(row.mode));
    EXPECT_NE(installed.out.find("Installed \"Rocks\" as " + show.string()), std::string::npos) << installed.out;
    if (row.launcher.empty())
        EXPECT_NE(installed.out.find("Tessarine is not on PATH"), std::string::npos) << installed.out;
    else
        EXPECT_EQ(execLine(textOf(m_root / row.launcher)), execLineFor(row.exec));

    const ProcessOutput removed = run({"--uninstall"});
    ASSERT_EQ(removed.status, 0) << removed.err;
    EXPECT_NE(removed.out.find("Removed \"Rocks\": "), std::string::npos) << removed.out;
    EXPECT_EQ(entriesUnder(data()), row.left);

    const ProcessOutput again = run({"--uninstall"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "\"Rocks\" is not installed; nothing was removed.\n");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, InstallAndUninstall,
    ::testing::Values(
        InstallCase{"module", InstallerKind::Module, true, "data/tessarine/modules/Rocks.ss", 0644,
                    "data/applications/tessarine-module-Rocks.desktop",
                    {"bin/tessarine", "data/tessarine/modules/Rocks.ss"},
                    {"applications", "applications/tessarine-module-Rocks.desktop", "tessarine", "tessarine/modules",
                     "tessarine/modules/Rocks.ss"},
                    {"applications", "tessarine", "tessarine/modules"}},
        InstallCase{"module_without_tessarine", InstallerKind::Module, false, "data/tessarine/modules/Rocks.ss", 0644,
                    "", {}, {"tessarine", "tessarine/modules", "tessarine/modules/Rocks.ss"},
                    {"tessarine", "tessarine/modules"}},
        InstallCase{"screensaver", InstallerKind::Screensaver, false, "data/tessarine/savers/Rocks/Rocks", 0755,
                    "data/applications/tessarine-saver-Rocks.desktop", {"data/tessarine/savers/Rocks/Rocks"},
                    {"applications", "applications/tessarine-saver-Rocks.desktop", "tessarine", "tessarine/savers",
                     "tessarine/savers/Rocks", "tessarine/savers/Rocks/Rocks"},
                    {"applications", "tessarine", "tessarine/savers"}}),
    [](const auto& row) { return std::string(row.param.name); });

struct DamageCase {
    const char* name;
    InstallerKind kind;
    std::function<Bytes()> payload;
    const char* reason; // part of the one-line refusal
};

class DamagedPayload : public InstallerRun, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedPayload, IsRefusedInOneLineWithNothingWritten)
{
    const DamageCase& row = GetParam();
    putTessarineOnPath();
    makeInstaller(row.kind, "Rocks", row.payload());
    fs::remove(data());

    const ProcessOutput result = run();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(row.reason), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("nothing was installed"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    EXPECT_FALSE(fs::exists(data()));
}

Bytes flipped(Bytes bytes, std::size_t offset)
{
    bytes.at(offset) ^= 0x5A;
    return bytes;
}

Bytes cut(Bytes bytes, std::size_t count)
{
    bytes.resize(bytes.size() - count);
    return bytes;
}

// The body starts behind "SCR01" with its stream length and capacity.
constexpr std::size_t streamStart = 5 + 8;

INSTANTIATE_TEST_SUITE_P(
    Payloads, DamagedPayload,
    ::testing::Values(
        DamageCase{"module_without_marker", InstallerKind::Module,
                   [] { return flipped(player::assembleModule(someBody()), 0); }, "does not start with \"SCR01\""},
        DamageCase{"module_cut_short", InstallerKind::Module,
                   [] { return cut(player::assembleModule(someBody()), 3); }, "runs past"},
        DamageCase{"module_stream_corrupted", InstallerKind::Module,
                   [] { return flipped(player::assembleModule(someBody()), streamStart + 4); }, "does not inflate"},
        // The player would take this one: the layout inflates whole before the check sum.
        DamageCase{"module_check_sum_wrong", InstallerKind::Module,
                   [] {
                       Bytes module = player::assembleModule(someBody());
                       return flipped(module, module.size() - 1);
                   },
                   "incorrect data check"},
        DamageCase{"module_without_file_table", InstallerKind::Module,
                   [] { return player::assembleModule(someBody(false)); }, "lacks its file table"},
        DamageCase{"module_payload_in_a_screensaver_installer", InstallerKind::Screensaver,
                   [] { return player::assembleModule(someBody()); }, "not a Linux program"},
        DamageCase{"screensaver_without_tail", InstallerKind::Screensaver,
                   [] { return cut(screensaverPayload(), 4); }, "package tail"},
        DamageCase{"empty_payload", InstallerKind::Module, [] { return Bytes(); }, "SCR01"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(InstallerRun, TheBareStubCarriesNoShow)
{
    const ProcessOutput result
        = runProcess({TESSARINE_INSTALL_STUB}, {"XDG_DATA_HOME=" + data().string(), "PATH=/nonexistent"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("carries no show"), std::string::npos) << result.err;
    EXPECT_TRUE(entriesUnder(data()).empty());
}

struct HostileNameCase {
    const char* name;
    std::string showName;
    std::string installedAs;
};

class HostileShowName : public InstallerRun, public ::testing::WithParamInterface<HostileNameCase> {};

TEST_P(HostileShowName, StaysOnePlainNameInsideTheDataFolder)
{
    const HostileNameCase& row = GetParam();
    EXPECT_EQ(safeShowName(row.showName), row.installedAs);
    putTessarineOnPath();
    const Bytes payload = player::assembleModule(someBody());
    makeInstaller(InstallerKind::Module, row.showName, payload);

    const ProcessOutput result = run();
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(entriesUnder(data()),
              (std::set<std::string>{"applications", "applications/tessarine-module-" + row.installedAs + ".desktop",
                                     "tessarine", "tessarine/modules", "tessarine/modules/" + row.installedAs + ".ss"}));
    EXPECT_EQ(readBytes(data() / "tessarine/modules" / (row.installedAs + ".ss")), payload);
    EXPECT_TRUE(entriesUnder(outside()).empty());
    std::set<std::string> besideData;
    for (const std::string& entry : entriesUnder(m_root)) {
        if (!entry.starts_with("data/"))
            besideData.insert(entry);
    }
    EXPECT_EQ(besideData, (std::set<std::string>{"Rocks.exe", "bin", "bin/tessarine", "data", "home", "outside"}));
    // Messages carry the safe name only: no line breaks from the package.
    EXPECT_EQ(result.out.find('\n'), result.out.size() - 1) << result.out;
    EXPECT_NE(result.out.find("\"" + row.installedAs + "\""), std::string::npos) << result.out;
}

INSTANTIATE_TEST_SUITE_P(
    Names, HostileShowName,
    ::testing::Values(HostileNameCase{"parent_folders", "../../outside/evil", "_.._outside_evil"},
                      HostileNameCase{"absolute_path", "/tmp/evil", "_tmp_evil"},
                      HostileNameCase{"hidden", ".profile", "profile"},
                      HostileNameCase{"dot_dot", "..", "_"},
                      HostileNameCase{"empty", "", "_"},
                      HostileNameCase{"control_characters", "a\\b\nc\x7f", "a_b_c_"},
                      HostileNameCase{"too_long", std::string(300, 'x'), std::string(200, 'x')}),
    [](const auto& row) { return std::string(row.param.name); });

struct PlantedLinkCase {
    const char* name;
    const char* linkAt; // relative to the data folder
    int status;
};

class PlantedLink : public InstallerRun, public ::testing::WithParamInterface<PlantedLinkCase> {};

// Whoever could plant a link in the user's data folder wants the installer
// to write through it; it is replaced or refused, and what it points at
// stays as it was.
TEST_P(PlantedLink, IsNeverWrittenThrough)
{
    const PlantedLinkCase& row = GetParam();
    putTessarineOnPath();
    makeInstaller(InstallerKind::Module, "Rocks", player::assembleModule(someBody()));
    const fs::path link = data() / row.linkAt;
    fs::create_directories(link.parent_path());
    const fs::path victim = outside() / "victim";
    writeBytes(victim, bytesOf("keep me"));
    if (row.status == 0)
        fs::create_symlink(victim, link);
    else
        fs::create_directory_symlink(outside(), link);

    const ProcessOutput result = run();
    EXPECT_EQ(result.status, row.status) << result.err;
    EXPECT_EQ(textOf(victim), "keep me");
    EXPECT_EQ(entriesUnder(outside()), std::set<std::string>{"victim"});
    if (row.status == 0)
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(link)));
    else
        EXPECT_NE(result.err.find("is a link"), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Places, PlantedLink,
    ::testing::Values(PlantedLinkCase{"for_the_modules_folder", "tessarine/modules", 1},
                      PlantedLinkCase{"for_the_module_file", "tessarine/modules/Rocks.ss", 0},
                      PlantedLinkCase{"for_the_launcher", "applications/tessarine-module-Rocks.desktop", 0}),
    [](const auto& row) { return std::string(row.param.name); });

struct XScreenSaverCase {
    const char* name;
    InstallerKind kind;
    std::string settings;             // the XML, below the data folder; none for a module
    std::vector<std::string> command; // the programs entry's words before --root, below the scratch folder
};

class ForXScreenSaver : public InstallerRun, public ::testing::WithParamInterface<XScreenSaverCase> {};

TEST_P(ForXScreenSaver, AddsTheProgramsEntryAndTakesItOutAgain)
{
    const XScreenSaverCase& row = GetParam();
    putTessarineOnPath();
    makeInstaller(row.kind, "Rocks", payloadFor(row.kind));
    // The user's own list stays as it was around ours.
    const fs::path resources = m_root / "home" / ".xscreensaver";
    const std::string mine = "mode: one\nprograms:\t\\\n\t\tmaze --root\t\\n\n";
    writeBytes(resources, bytesOf(mine), fs::perms(0644));

    const ProcessOutput installed = run({"--xscreensaver"});
    ASSERT_EQ(installed.status, 0) << installed.err;
    std::string entry = "  GL: ";
    for (const std::string& word : row.command)
        entry += " '" + (m_root / word).string() + "'";
    entry += " --root  \\n\\";
    EXPECT_EQ(textOf(resources), "mode: one\nprograms:\t\\\n" + entry + "\n\t\tmaze --root\t\\n\n");
    if (row.settings.empty()) {
        EXPECT_FALSE(fs::exists(data() / "tessarine" / "xscreensaver"));
    } else {
        const std::string settings = textOf(data() / row.settings);
        EXPECT_NE(settings.find("_label=\"Rocks\""), std::string::npos) << settings;
    }
    EXPECT_NE(installed.out.find(entry), std::string::npos) << installed.out;
    EXPECT_NE(installed.out.find("/usr/share/xscreensaver/config/"), std::string::npos) << installed.out;

    const ProcessOutput removed = run({"--uninstall"});
    ASSERT_EQ(removed.status, 0) << removed.err;
    EXPECT_EQ(textOf(resources), mine);
    if (!row.settings.empty()) {
        EXPECT_FALSE(fs::exists(data() / row.settings));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ForXScreenSaver,
    ::testing::Values(XScreenSaverCase{"screensaver", InstallerKind::Screensaver, "tessarine/xscreensaver/Rocks.xml",
                                       {"data/tessarine/savers/Rocks/Rocks"}},
                      XScreenSaverCase{"module", InstallerKind::Module, "",
                                       {"bin/tessarine", "data/tessarine/modules/Rocks.ss"}}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace tessarine::install
