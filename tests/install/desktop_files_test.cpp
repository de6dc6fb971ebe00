// The desktop's own tools on our desktop files: the entries validate, and
// the file types, installed for the system or registered for one user,
// name our files by their names without regard to case and by their magic.
// xdg-mime answers through GIO here, as on GNOME-like desktops: its generic
// path asks File::MimeInfo, which knows neither weights nor magic and lets
// the system's folder win over the user's.

#include "support/run_process.h"
#include "support/scratch_folder.h"

#include "settings/file_association.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tessarine::install {
namespace {

namespace fs = std::filesystem;
using support::runProcess;

const std::string desktopFolder = TESSARINE_SOURCE "/resources/desktop/";

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// xdg-mime's answer for `file` in an environment of only these folders.
std::string queryFileType(const fs::path& file, const fs::path& home, const std::string& dataHome,
                          const std::string& dataDirs)
{
    const auto run = runProcess({"/usr/bin/env", "-i", "PATH=/usr/bin:/bin", "HOME=" + home.string(),
                                 "XDG_CURRENT_DESKTOP=GNOME", "XDG_DATA_HOME=" + dataHome,
                                 "XDG_DATA_DIRS=" + dataDirs, "xdg-mime", "query", "filetype", file.string()});
    std::string type = run.out;
    while (!type.empty() && (type.back() == '\n' || type.back() == ' '))
        type.pop_back();
    return type;
}

TEST(DesktopEntries, InstalledEntriesValidate)
{
    for (const char* entry : {"tessarine.desktop", "tessarine-player.desktop"}) {
        const auto run = runProcess({"/usr/bin/desktop-file-validate", desktopFolder + entry});
        EXPECT_EQ(run.status, 0) << entry << ": " << run.out << run.err;
        EXPECT_EQ(run.out + run.err, "") << entry;
    }
}

TEST(DesktopEntries, ThumbnailerCallsTheCliOnTypesThePackageDeclares)
{
    const std::string thumbnailer = readText(desktopFolder + "tessarine.thumbnailer");
    EXPECT_NE(thumbnailer.find("\nExec=tessarine-cli thumbnail %i %o %s\n"), std::string::npos) << thumbnailer;
    const std::string package = readText(desktopFolder + "tessarine.xml");
    for (const char* type : {"application/x-tessarine-ss", "application/x-tessarine-scene"}) {
        EXPECT_NE(thumbnailer.find(type), std::string::npos) << type;
        EXPECT_NE(package.find(std::string("type=\"") + type + "\""), std::string::npos) << type;
    }
}

struct SampleFile {
    const char* name;
    const char* content;
    const char* type;
};

void PrintTo(const SampleFile& sample, std::ostream* out)
{
    *out << sample.name;
}

class InstalledFileTypes : public ::testing::TestWithParam<SampleFile> {
protected:
    static void SetUpTestSuite()
    {
        s_folder.emplace();
        const fs::path& folder = s_folder->path();
        fs::create_directories(folder / "share/mime/packages");
        fs::copy_file(desktopFolder + "tessarine.xml", folder / "share/mime/packages/tessarine.xml");
        const auto run = runProcess({"/usr/bin/update-mime-database", (folder / "share/mime").string()});
        s_updateLog = run.status == 0 ? std::string() : "update-mime-database: " + run.out + run.err;
    }
    static void TearDownTestSuite() { s_folder.reset(); }

    // One for the suite: the types are installed once for every sample.
    static std::optional<support::ScratchFolder> s_folder;
    static std::string s_updateLog;
};

std::optional<support::ScratchFolder> InstalledFileTypes::s_folder;
std::string InstalledFileTypes::s_updateLog;

TEST_P(InstalledFileTypes, NameOurFiles)
{
    ASSERT_EQ(s_updateLog, "");
    const SampleFile& sample = GetParam();
    const fs::path& folder = s_folder->path();
    const fs::path file = folder / "files" / sample.name;
    writeText(file, sample.content);
    // As the package installs: beside the system's own types.
    EXPECT_EQ(queryFileType(file, folder, (folder / "nothing").string(), (folder / "share").string() + ":/usr/share"),
              sample.type);
}

INSTANTIATE_TEST_SUITE_P(
    Samples, InstalledFileTypes,
    ::testing::Values(SampleFile{"module.ss", "SCR01\x78\x9c", "application/x-tessarine-ss"},
                      SampleFile{"MODULE.SS", "SCR01\x78\x9c", "application/x-tessarine-ss"},
                      // Scheme claims "*.ss" too; the magic tells a module from a source.
                      SampleFile{"program.ss", "(define (f x) x)\n", "text/x-scheme"},
                      SampleFile{"module", "SCR01\x78\x9c", "application/x-tessarine-ss"},
                      SampleFile{"scene.TSS", "\x01\x02\x03\x04", "application/x-tessarine-scene"},
                      SampleFile{"scene.tss", "\x01\x02\x03\x04", "application/x-tessarine-scene"},
                      SampleFile{"show.TSL", "TSL1\x01\x00", "application/x-tessarine-list"},
                      SampleFile{"Show.tsl", "TSL1\x01\x00", "application/x-tessarine-list"},
                      SampleFile{"list", "TSL1\x01\x00", "application/x-tessarine-list"},
                      SampleFile{"metal.TSMAT", "\x01\x02\x03\x04", "application/x-tessarine-materials"},
                      SampleFile{"Metal.TsMat", "\x01\x02\x03\x04", "application/x-tessarine-materials"},
                      SampleFile{"notes.txt", "TSL2 is no list\n", "text/plain"}),
    [](const ::testing::TestParamInfo<SampleFile>& row) {
        std::string name;
        for (const char* c = row.param.name; *c != '\0'; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(UserRegistration, NamesAModuleAndWritesAValidEntry)
{
    const support::ScratchFolder home;
    const std::string dataHome = (home.path() / ".local/share").string();
    // With the real cache tools, from PATH as the editor finds them.
    const auto registration = settings::registerFileType("SS", "/opt/my tools/tessarine", false, dataHome);
    ASSERT_TRUE(registration.mimePackageWritten);
    ASSERT_TRUE(registration.desktopEntryWritten);
    ASSERT_TRUE(fs::is_regular_file(dataHome + "/mime/mime.cache")) << "update-mime-database did not run";

    const auto validated = runProcess({"/usr/bin/desktop-file-validate", dataHome + "/applications/tessarine-ss.desktop"});
    EXPECT_EQ(validated.status, 0) << validated.out << validated.err;
    for (const char* name : {"show.ss", "Show.SS"}) {
        const fs::path module = home.path() / name;
        writeText(module, std::string("SCR01\x78\x9c", 7));
        EXPECT_EQ(queryFileType(module, home.path(), dataHome, "/usr/share"), "application/x-tessarine-ss") << name;
    }
}

} // namespace
} // namespace tessarine::install
