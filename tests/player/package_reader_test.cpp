#include "player/package_reader.h"

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <signal.h>       // Required for: signal(), SIGXFSZ
#include <sys/resource.h> // Required for: setrlimit()
#include <unistd.h>       // Required for: symlink(), link()

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tessarine::player {
namespace {

using base::Bytes;
using support::bytesOf;
using support::entriesUnder;
using support::readBytes;
using support::ScratchFolder;
using support::writeFile;
using Outcome = ExtractedFile::Outcome;

struct Packed {
    std::int32_t number;
    std::string path;
    std::optional<std::string> content; // none: listed but missing from the build
};

Bytes bodyOf(const std::vector<Packed>& files)
{
    SceneList scenes;
    EXPECT_TRUE(scenes.add("C:\\shows\\first.TSS"));
    ListSettings settings;
    settings.showName = "Show";
    PackageBody body(scenes, settings);
    FileTable table;
    for (const Packed& file : files) {
        table.add(file.number, file.path);
        if (file.content) {
            EXPECT_TRUE(body.addFile(file.number, bytesOf(*file.content)));
        }
    }
    body.addFileTable(table);
    const base::Result<Bytes> packed = body.serializeCompressed();
    EXPECT_TRUE(packed);
    return packed ? *packed : Bytes{};
}

Bytes moduleOf(const std::vector<Packed>& files)
{
    return assembleModule(bodyOf(files));
}

std::string textOf(const std::filesystem::path& path)
{
    const Bytes bytes = readBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// The extraction folder sits inside the scratch folder, so anything written
// beside it shows up in the scratch folder's listing.
class PackageReader : public testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directory(temp()); }
    std::filesystem::path temp() const { return m_scratch.path() / "temp"; }
    std::string tempFolder() const { return temp().string() + "/"; }
    const std::filesystem::path& scratch() const { return m_scratch.path(); }

private:
    ScratchFolder m_scratch;
};

TEST_F(PackageReader, AScreensaverFileIsFoundByItsTailAndExtracted)
{
    const base::Result<Bytes> file = assembleScreensaver(bytesOf("\x7f" "ELF a program image"),
                                                         bodyOf({{0, "C:\\about.txt", "about"},
                                                                 {2, "C:\\shows\\first.TSS", "scene"}}));
    ASSERT_TRUE(file);
    writeFile(scratch() / "show", *file);

    const base::Result<LoadedPackage> loaded = loadPackage(scratch() / "show", tempFolder(), false);
    ASSERT_TRUE(loaded) << loaded.error().message;
    EXPECT_EQ(loaded->kind, PackageKind::Screensaver);
    EXPECT_EQ(loaded->settings.showName, "Show");
    EXPECT_TRUE(loaded->scenes.holdsScene(0));
    EXPECT_EQ(textOf(temp() / "about.txt"), "about");
    EXPECT_EQ(textOf(temp() / "first.TSS"), "scene");
    EXPECT_EQ(entriesUnder(temp()), (std::set<std::string>{"about.txt", "first.TSS"}));
}

TEST_F(PackageReader, AModuleFileIsReadFromOffsetFive)
{
    writeFile(scratch() / "show.ss", moduleOf({{0, "about.txt", "about"}}));
    const base::Result<LoadedPackage> loaded = loadPackage(scratch() / "show.ss", tempFolder(), false);
    ASSERT_TRUE(loaded) << loaded.error().message;
    EXPECT_EQ(loaded->kind, PackageKind::Module);
    EXPECT_EQ(textOf(temp() / "about.txt"), "about");
}

TEST_F(PackageReader, ConfigureModeWritesOnlyFilesZeroAndOne)
{
    const Bytes module = moduleOf({{0, "C:\\about.txt", "about"}, {1, "C:\\music.xm", "tune"},
                                   {2, "C:\\first.TSS", "scene"}, {3, "C:\\sky.bmp", "sky"}});
    const base::Result<LoadedPackage> loaded = loadPackage(module, tempFolder(), true);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(entriesUnder(temp()), (std::set<std::string>{"about.txt", "music.xm"}));
    ASSERT_EQ(loaded->extracted.size(), 2u);
    // The list and the settings are taken all the same.
    EXPECT_EQ(loaded->settings.showName, "Show");
    EXPECT_EQ(loaded->files.entries().size(), 4u);
}

TEST_F(PackageReader, OfTwoFilesOfOneNameTheHigherNumberIsWritten)
{
    const Bytes module = moduleOf({{0, "about.txt", "about"}, {2, "C:\\a\\sky.bmp", "from a"},
                                   {3, "C:\\b\\SKY.BMP", "from b"}, {4, "C:\\c\\Sky.bmp", std::nullopt}});
    const base::Result<LoadedPackage> loaded = loadPackage(module, tempFolder(), false);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(entriesUnder(temp()), (std::set<std::string>{"about.txt", "SKY.BMP"}));
    EXPECT_EQ(textOf(temp() / "SKY.BMP"), "from b");
    ASSERT_EQ(loaded->extracted.size(), 4u);
    EXPECT_EQ(loaded->extracted[1].outcome, Outcome::Superseded);
    EXPECT_EQ(loaded->extracted[2].outcome, Outcome::Written);
    EXPECT_EQ(loaded->extracted[3].outcome, Outcome::Missing);
}

TEST_F(PackageReader, AFileMissingFromTheBuildLeavesTheOthersExtractable)
{
    const Bytes module = moduleOf({{0, "about.txt", "about"}, {2, "first.TSS", "scene"}, {3, "gone.bmp", std::nullopt},
                                   {4, "later.bmp", "later"}});
    const base::Result<LoadedPackage> loaded = loadPackage(module, tempFolder(), false);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(entriesUnder(temp()), (std::set<std::string>{"about.txt", "first.TSS", "later.bmp"}));
    EXPECT_EQ(loaded->extracted[2].outcome, Outcome::Missing);
}

struct HostileNameCase {
    const char* name;
    std::string storedPath;
    std::optional<std::string> writtenAs; // none: refused
};

class PackageReaderHostile : public testing::TestWithParam<HostileNameCase> {
protected:
    void SetUp() override { std::filesystem::create_directory(m_scratch.path() / "temp"); }
    ScratchFolder m_scratch;
};

TEST_P(PackageReaderHostile, WritesNothingOutsideTheFolderAndSaysWhat)
{
    const HostileNameCase& c = GetParam();
    const std::filesystem::path temp = m_scratch.path() / "temp";
    // A stored path naming the scratch folder itself, outside the extraction folder.
    std::string stored = c.storedPath;
    if (const std::size_t at = stored.find("@SCRATCH@"); at != std::string::npos)
        stored.replace(at, 9, m_scratch.path().string());

    const base::Result<LoadedPackage> loaded = loadPackage(moduleOf({{0, stored, "payload"}}), temp.string() + "/", false);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->extracted.size(), 1u);
    const ExtractedFile& file = loaded->extracted[0];
    EXPECT_EQ(file.storedPath, stored);
    std::set<std::string> expected{"temp"};
    if (c.writtenAs) {
        EXPECT_EQ(file.outcome, Outcome::Written);
        EXPECT_EQ(file.name, *c.writtenAs);
        expected.insert("temp/" + *c.writtenAs);
    } else {
        EXPECT_EQ(file.outcome, Outcome::Refused);
        EXPECT_FALSE(file.reason.empty());
    }
    EXPECT_EQ(entriesUnder(m_scratch.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, PackageReaderHostile,
    testing::Values(HostileNameCase{"DotDotSlash", "../evil", "evil"},
                    HostileNameCase{"AbsoluteOutside", "@SCRATCH@/x", "x"},
                    HostileNameCase{"AbsoluteTmp", "/tmp/x", "x"},
                    HostileNameCase{"Relative", "a/b", "b"},
                    HostileNameCase{"WindowsPath", "C:\\a\\b.x", "b.x"},
                    HostileNameCase{"WindowsDotDot", "..\\..\\evil.dll", "evil.dll"},
                    HostileNameCase{"Empty", "", std::nullopt},
                    HostileNameCase{"DotDot", "..", std::nullopt},
                    HostileNameCase{"EndsInDotDot", "a/..", std::nullopt},
                    HostileNameCase{"Dot", "C:\\.", std::nullopt},
                    HostileNameCase{"FolderOnly", "C:\\a\\", std::nullopt},
                    HostileNameCase{"DriveOnly", "C:", std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(PackageReader, ALinkPlantedInTheFolderIsReplacedNotFollowed)
{
    writeFile(scratch() / "target.txt", bytesOf("keep"));
    ASSERT_EQ(::symlink((scratch() / "target.txt").c_str(), (temp() / "about.txt").c_str()), 0);
    ASSERT_EQ(::link((scratch() / "target.txt").c_str(), (temp() / "sky.bmp").c_str()), 0);

    const base::Result<LoadedPackage> loaded =
        loadPackage(moduleOf({{0, "about.txt", "about"}, {2, "sky.bmp", "sky"}}), tempFolder(), false);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(textOf(scratch() / "target.txt"), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(temp() / "about.txt"));
    EXPECT_EQ(textOf(temp() / "about.txt"), "about");
    EXPECT_EQ(textOf(temp() / "sky.bmp"), "sky");
}

TEST_F(PackageReader, AFolderWhereAFileShouldGoIsRefusedAndTheRestWritten)
{
    std::filesystem::create_directory(temp() / "about.txt");
    const base::Result<LoadedPackage> loaded =
        loadPackage(moduleOf({{0, "about.txt", "about"}, {2, "sky.bmp", "sky"}}), tempFolder(), false);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->extracted[0].outcome, Outcome::Refused);
    EXPECT_EQ(loaded->extracted[1].outcome, Outcome::Written);
    EXPECT_TRUE(std::filesystem::is_directory(temp() / "about.txt"));
    EXPECT_EQ(entriesUnder(temp()), (std::set<std::string>{"about.txt", "sky.bmp"}));
}

TEST_F(PackageReader, ATailPointingOutsideTheFileIsRefused)
{
    base::Result<Bytes> file = assembleScreensaver(bytesOf("image"), bodyOf({{0, "about.txt", "about"}}));
    ASSERT_TRUE(file);
    base::storeU32(*file, file->size() - 4, static_cast<std::uint32_t>(file->size()));
    writeFile(scratch() / "show", *file);
    EXPECT_FALSE(loadPackage(scratch() / "show", tempFolder(), false));
    EXPECT_TRUE(entriesUnder(temp()).empty());
}

TEST_F(PackageReader, AFileWithoutAPackageIsNoPackage)
{
    writeFile(scratch() / "plain", bytesOf("MZ just a program, nothing appended"));
    EXPECT_FALSE(loadPackage(scratch() / "plain", tempFolder(), false));
    EXPECT_FALSE(loadPackage(scratch() / "missing", tempFolder(), false));
    EXPECT_FALSE(loadPackage(scratch(), tempFolder(), false)); // a folder
    EXPECT_TRUE(entriesUnder(temp()).empty());
}

// Bytes that tell where in which file they stand, so a piece written at the
// wrong place or into the wrong file shows.
std::string contentOf(std::int32_t number, std::size_t size)
{
    std::string content(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        content[i] = static_cast<char>(i % 251 + i / 4093 + static_cast<std::size_t>(number) * 7);
    return content;
}

constexpr std::size_t megabyte = std::size_t{1} << 20;

// Small files between large ones that run over the writer's few megabytes
// of buffer and past its end, twice over.
TEST_F(PackageReader, FilesLargerThanTheWritersBufferComeOutWhole)
{
    const std::vector<std::size_t> sizes{3 * megabyte + 17, 5, megabyte, 300, 5 * megabyte / 2, 1, 4 * megabyte + 1};
    std::vector<Packed> files{{0, "about.txt", "about"}};
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const std::int32_t number = static_cast<std::int32_t>(i) + 2;
        files.push_back({number, "f" + std::to_string(number), contentOf(number, sizes[i])});
    }
    const base::Result<LoadedPackage> loaded = loadPackage(moduleOf(files), tempFolder(), false);
    ASSERT_TRUE(loaded) << loaded.error().message;
    for (const Packed& file : files)
        EXPECT_TRUE(textOf(temp() / file.path) == *file.content) << file.path;
    EXPECT_EQ(entriesUnder(temp()).size(), files.size());
}

TEST_F(PackageReader, AFileThatCannotBeMadeFailsTheLoadAndLeavesOnlyWhatWasThere)
{
    // Every temporary name the reader would try for file 3 is taken.
    std::set<std::string> planted;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = ".extract-3-" + std::to_string(attempt);
        writeFile(temp() / name, bytesOf("planted"));
        planted.insert(name);
    }
    const Bytes module = moduleOf({{0, "about.txt", "about"}, {2, "first.TSS", "scene"}, {3, "sky.bmp", "sky"},
                                   {4, "later.bmp", "later"}});
    const base::Result<LoadedPackage> loaded = loadPackage(module, tempFolder(), false);
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.error().message.find("cannot create a file in the folder"), std::string::npos)
        << loaded.error().message;
    EXPECT_EQ(entriesUnder(temp()), planted);
}

// Files may grow only to 1 MB for the time of a test, with the signal that
// would end the process ignored: writes past it fail as on a full disk.
class SmallFileLimit {
public:
    SmallFileLimit()
    {
        m_handler = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_limit);
        rlimit small = m_limit;
        small.rlim_cur = megabyte;
        m_set = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    SmallFileLimit(const SmallFileLimit&) = delete;
    SmallFileLimit& operator=(const SmallFileLimit&) = delete;
    ~SmallFileLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_limit);
        ::signal(SIGXFSZ, m_handler);
    }
    bool set() const { return m_set; }

private:
    rlimit m_limit{};
    sighandler_t m_handler;
    bool m_set = false;
};

TEST_F(PackageReader, AWriteThatFailsMidwayFailsTheLoadAndLeavesNothing)
{
    const Bytes module = moduleOf({{0, "about.txt", "about"}, {2, "big.bin", contentOf(2, 3 * megabyte)},
                                   {3, "later.bmp", "later"}});
    base::Result<LoadedPackage> loaded = base::fail("not loaded");
    {
        const SmallFileLimit limit;
        ASSERT_TRUE(limit.set());
        loaded = loadPackage(module, tempFolder(), false);
    }
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.error().message.find("cannot write"), std::string::npos) << loaded.error().message;
    EXPECT_TRUE(entriesUnder(temp()).empty());
}

TEST_F(PackageReader, AnUnopenableFolderFailsTheLoad)
{
    const Bytes module = moduleOf({{0, "about.txt", "about"}});
    EXPECT_FALSE(loadPackage(module, (scratch() / "no-such-folder/").string(), false));
    // A link to a folder is not taken for the folder.
    ASSERT_EQ(::symlink(temp().c_str(), (scratch() / "link").c_str()), 0);
    EXPECT_FALSE(loadPackage(module, (scratch() / "link/").string(), false));
    EXPECT_TRUE(entriesUnder(temp()).empty());
}

TEST_F(PackageReader, EveryCutOfAPackageIsRefusedAndWritesNothing)
{
    const Bytes module = moduleOf({{0, "about.txt", "about text"}, {2, "first.TSS", std::string(200, 's')}});
    for (std::size_t size = 0; size < module.size(); ++size) {
        EXPECT_FALSE(loadPackage(base::ByteView(module).first(size), tempFolder(), false)) << size;
    }
    EXPECT_TRUE(entriesUnder(temp()).empty());
    EXPECT_TRUE(loadPackage(module, tempFolder(), false));
}

TEST_F(PackageReader, ADamagedStreamIsRefused)
{
    Bytes module = moduleOf({{0, "about.txt", "about text"}});
    for (std::size_t i = 5 + 8; i < module.size(); i += 3)
        module[i] ^= 0x5A;
    EXPECT_FALSE(loadPackage(module, tempFolder(), false));
    EXPECT_TRUE(entriesUnder(temp()).empty());
}

} // namespace
} // namespace tessarine::player
