#include "settings/file_association.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace tessarine::settings {
namespace {

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A data home with a blank in its name, and PATH set to a folder of fake
// cache tools that log their name, argument count and arguments, so the
// tests see exactly the argument list each tool received.
class FileAssociation : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_temp.path().empty());
        if (const char* path = std::getenv("PATH"))
            m_savedPath = path;
        m_bin = m_temp.path() + "bin";
        ASSERT_TRUE(std::filesystem::create_directory(m_bin));
        for (const char* tool : {"update-mime-database", "update-desktop-database"})
            addTool(m_bin + "/" + tool);
        ASSERT_EQ(::setenv("PATH", m_bin.c_str(), 1), 0);
    }

    void TearDown() override
    {
        if (m_savedPath)
            ::setenv("PATH", m_savedPath->c_str(), 1);
        else
            ::unsetenv("PATH");
    }

    void addTool(const std::string& path)
    {
        writeText(path, "#!/bin/sh\n"
                        "{ printf '%s %s\\n' \"${0##*/}\" \"$#\"; printf '%s\\n' \"$@\"; } >> '" + log() + "'\n"
                        "echo 'this output goes nowhere'; echo 'nor this' >&2\n");
        ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
    }

    std::string dataHome() const { return m_temp.path() + "data home/"; }
    std::string mimePackage() const { return dataHome() + "mime/packages/tessarine-ss.xml"; }
    std::string desktopEntry() const { return dataHome() + "applications/tessarine-ss.desktop"; }
    std::string log() const { return m_temp.path() + "tools.log"; }

    TempFolder m_temp;
    std::string m_bin;
    std::optional<std::string> m_savedPath;
};

// The program lives in a folder with a blank and a '$' in its name.
const std::string programPath = "/opt/my tools/te$t/tessarine";

TEST_F(FileAssociation, FirstRegistrationWritesBothFilesAndRefreshesTheCaches)
{
    const FileTypeRegistration registration = registerFileType("SS", programPath, false, dataHome());
    EXPECT_TRUE(registration.mimePackageWritten);
    EXPECT_TRUE(registration.desktopEntryWritten);

    EXPECT_EQ(readText(mimePackage()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
              "  <mime-type type=\"application/x-tessarine-ss\">\n"
              "    <comment>Tessarine file</comment>\n"
              "    <magic priority=\"50\">\n"
              "      <match type=\"string\" offset=\"0\" value=\"SCR01\"/>\n"
              "    </magic>\n"
              "    <glob pattern=\"*.ss\"/>\n"
              "  </mime-type>\n"
              "</mime-info>\n");
    EXPECT_EQ(readText(desktopEntry()),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Tessarine\n"
              "Exec=\"/opt/my tools/te\\\\$t/tessarine\" %f\n"
              "Icon=tessarine\n"
              "MimeType=application/x-tessarine-ss;\n"
              "NoDisplay=true\n"
              "Terminal=false\n");
    // One argument each, blank and all: no shell split the folder names.
    EXPECT_EQ(readText(log()), "update-mime-database 1\n" + dataHome() + "mime\n"
                                   "update-desktop-database 1\n" + dataHome() + "applications\n");
}

TEST_F(FileAssociation, UnchangedContentWritesAndRunsNothing)
{
    (void)registerFileType("SS", programPath, false, dataHome());
    const std::string firstLog = readText(log());
    const auto writtenAt = std::filesystem::last_write_time(desktopEntry());

    const FileTypeRegistration again = registerFileType("SS", programPath, false, dataHome());
    EXPECT_FALSE(again.mimePackageWritten);
    EXPECT_FALSE(again.desktopEntryWritten);
    EXPECT_EQ(readText(log()), firstLog);
    EXPECT_EQ(std::filesystem::last_write_time(desktopEntry()), writtenAt);
}

TEST_F(FileAssociation, MovedProgramRewritesOnlyTheDesktopEntry)
{
    (void)registerFileType("SS", programPath, false, dataHome());
    std::filesystem::remove(log());

    const FileTypeRegistration moved = registerFileType("SS", "/usr/bin/tessarine", false, dataHome());
    EXPECT_FALSE(moved.mimePackageWritten);
    EXPECT_TRUE(moved.desktopEntryWritten);
    EXPECT_NE(readText(desktopEntry()).find("Exec=\"/usr/bin/tessarine\" %f\n"), std::string::npos);
    EXPECT_EQ(readText(log()), "update-desktop-database 1\n" + dataHome() + "applications\n");
}

TEST_F(FileAssociation, EditedFileIsRestored)
{
    (void)registerFileType("SS", programPath, false, dataHome());
    const std::string original = readText(mimePackage());
    for (const std::string& edited : {std::string(), original.substr(0, 20), original + "<!-- more -->\n"}) {
        writeText(mimePackage(), edited);
        EXPECT_TRUE(registerFileType("SS", programPath, false, dataHome()).mimePackageWritten);
        EXPECT_EQ(readText(mimePackage()), original);
    }
}

TEST_F(FileAssociation, PlayerModeTouchesNothing)
{
    const FileTypeRegistration registration = registerFileType("SS", programPath, true, dataHome());
    EXPECT_FALSE(registration.mimePackageWritten);
    EXPECT_FALSE(registration.desktopEntryWritten);
    EXPECT_FALSE(std::filesystem::exists(dataHome()));
    EXPECT_FALSE(std::filesystem::exists(log()));
}

TEST_F(FileAssociation, ExtensionThatIsNotAPlainWordIsRefused)
{
    for (const char* ext : {"", "../SS", "S S", "ss/x"})
        EXPECT_FALSE(registerFileType(ext, programPath, false, dataHome()).mimePackageWritten) << ext;
    EXPECT_FALSE(std::filesystem::exists(dataHome()));
}

TEST_F(FileAssociation, MissingToolsAreSkipped)
{
    std::filesystem::remove(m_bin + "/update-mime-database");
    std::filesystem::remove(m_bin + "/update-desktop-database");
    const FileTypeRegistration registration = registerFileType("SS", programPath, false, dataHome());
    EXPECT_TRUE(registration.mimePackageWritten);
    EXPECT_TRUE(registration.desktopEntryWritten);
    EXPECT_FALSE(std::filesystem::exists(log()));
}

TEST_F(FileAssociation, ToolsInRelativePathFoldersAreNotRun)
{
    const auto savedFolder = std::filesystem::current_path();
    std::filesystem::current_path(m_temp.path());
    ::setenv("PATH", ":bin", 1);
    (void)registerFileType("SS", programPath, false, dataHome());
    std::filesystem::current_path(savedFolder);
    EXPECT_FALSE(std::filesystem::exists(log()));
}

TEST_F(FileAssociation, UnwritableDataHomeIsSkippedWithoutAMessage)
{
    writeText(m_temp.path() + "file", "x");
    const FileTypeRegistration registration = registerFileType("SS", programPath, false, m_temp.path() + "file");
    EXPECT_FALSE(registration.mimePackageWritten);
    EXPECT_FALSE(registration.desktopEntryWritten);
    EXPECT_FALSE(std::filesystem::exists(log()));
}

struct ExecCase {
    const char* name;
    const char* path;
    const char* written; // as it stands in the desktop file
};

class ExecArgument : public testing::TestWithParam<ExecCase> {};

TEST_P(ExecArgument, QuotesThenEscapes)
{
    EXPECT_EQ(execArgument(GetParam().path), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    FileAssociation, ExecArgument,
    testing::Values(ExecCase{"Plain", "/usr/bin/tessarine", R"("/usr/bin/tessarine")"},
                    ExecCase{"Blank", "/opt/a b/t", R"("/opt/a b/t")"},
                    ExecCase{"Dollar", "/opt/$HOME/t", R"("/opt/\\$HOME/t")"},
                    ExecCase{"Backquote", "/opt/`id`/t", R"("/opt/\\`id\\`/t")"},
                    ExecCase{"DoubleQuote", "/opt/\"q\"/t", R"("/opt/\\"q\\"/t")"},
                    ExecCase{"Backslash", "/opt/a\\b/t", R"("/opt/a\\\\b/t")"},
                    ExecCase{"Percent", "/opt/100%f/t", R"("/opt/100%%f/t")"},
                    ExecCase{"SingleQuoteAndSemicolon", "/opt/it's;rm/t", R"("/opt/it's;rm/t")"},
                    ExecCase{"NewlineAndTab", "/opt/a\nb\tc/t", R"("/opt/a\nb\tc/t")"}),
    [](const testing::TestParamInfo<ExecCase>& row) { return std::string(row.param.name); });

} // namespace
} // namespace tessarine::settings
