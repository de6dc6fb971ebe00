// An install into a temporary prefix, run from there: the executables find
// the program folder in <prefix>/share/tessarine/ from <prefix>/bin, never
// the build tree they came from.

#include "png_reading.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"

#include "player/scene_list.h"
#include "player/scene_list_file.h"
#include "plugins/plugin_library.h"
#include "plugins/plugin_search.h"
#include "storage/scene_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace tessarine::install {
namespace {

namespace fs = std::filesystem;
using support::runProcess;
using testing::readPngPicture;

class InstalledTree : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_prefix.emplace();
        const auto run =
            runProcess({TESSARINE_CMAKE, "--install", TESSARINE_BUILD_TREE, "--prefix", s_prefix->path().string()});
        s_installed = run.status == 0;
        s_installLog = run.out + run.err;
    }
    static void TearDownTestSuite() { s_prefix.reset(); }

    void SetUp() override { ASSERT_TRUE(s_installed) << s_installLog; }

    static std::string inPrefix(const std::string& relative) { return s_prefix->file(relative); }
    static void writeFile(const std::string& relative, const base::Bytes& bytes)
    {
        std::ofstream(inPrefix(relative), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static std::string readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // One for the suite: the tree is installed once for every test.
    static std::optional<support::ScratchFolder> s_prefix;
    static bool s_installed;
    static std::string s_installLog;
};

std::optional<support::ScratchFolder> InstalledTree::s_prefix;
bool InstalledTree::s_installed = false;
std::string InstalledTree::s_installLog;

TEST_F(InstalledTree, HoldsTheProgramFolderAndTheDesktopFiles)
{
    std::vector<std::string> expected{
        "bin/tessarine",
        "bin/tessarine-cli",
        "share/tessarine/Camera.x",
        "share/tessarine/Pixel3.x",
        "share/tessarine/Sphere2.x",
        "share/tessarine/Spot.X",
        "share/tessarine/point.x",
        "share/tessarine/help/index.htm",
        "share/tessarine/icons/tessarine.png",
        "share/applications/tessarine.desktop",
        "share/applications/tessarine-player.desktop",
        "share/icons/hicolor/scalable/apps/tessarine.svg",
        "share/icons/hicolor/48x48/apps/tessarine.png",
        "share/icons/hicolor/256x256/apps/tessarine.png",
        "share/mime/packages/tessarine.xml",
        "share/thumbnailers/tessarine.thumbnailer",
        "share/xscreensaver/config/tessarine.xml",
    };
    if (TESSARINE_INSTALLER_STUB)
        expected.push_back("share/tessarine/SSINST.dat");
    for (const std::string& file : expected)
        EXPECT_TRUE(fs::is_regular_file(inPrefix(file))) << file;
    EXPECT_FALSE(fs::exists(inPrefix("bin/Camera.x"))) << "the program folder belongs under share/";
    // The compiled parts live under lib/, named from the program folder by
    // relative links, so that the tree still moves as a whole.
    struct Link {
        std::string link;
        std::string target;
    };
    std::vector<Link> links{{"share/tessarine/plugins", "../../lib/tessarine/plugins"}};
    if (TESSARINE_INSTALLER_STUB)
        links.push_back({"share/tessarine/SSINST.dat", "../../lib/tessarine/tessarine-install"});
    for (const Link& link : links) {
        EXPECT_TRUE(fs::is_symlink(inPrefix(link.link))) << link.link;
        std::error_code error;
        EXPECT_EQ(fs::read_symlink(inPrefix(link.link), error).string(), link.target) << link.link;
    }

    // The sample plug-ins, each a library that loads and answers the host.
    const plugins::PluginFolders folders{inPrefix("share/tessarine/"), {}};
    EXPECT_EQ(plugins::listPlugins(folders), (std::vector<std::string>{"fire", "plasma", "water"}));
    for (const std::string& name : plugins::listPlugins(folders)) {
        const auto library = plugins::PluginLibrary::open(plugins::pluginFolder(folders) + name + ".ptx");
        EXPECT_TRUE(library) << name << ": " << (library ? "" : library.error().message);
    }
}

TEST_F(InstalledTree, CliRendersAndFindsItsProgramFolder)
{
    const std::string picture = inPrefix("tiger.png");
    const auto render = runProcess({inPrefix("bin/tessarine-cli"), "render", TESSARINE_CORPUS "/x/dxsdk/tiger.x",
                                    "--size", "64x48", "--out", picture});
    if (support::saysNoOpenGl(render))
        GTEST_SKIP() << render.err;
    ASSERT_EQ(render.status, 0) << render.err;
    EXPECT_EQ(readPngPicture(picture).width, 64);

    // A module packed with the tool's defaults: the player beside it, and
    // from the installed program folder the picture card every show carries.
    storage::SceneFileContent content;
    content.objects[0].record.fileName = TESSARINE_CORPUS "/x/dxsdk/teapot.x";
    writeFile("show.TSS", storage::encodeSceneFile(content));
    writeFile("about.txt", base::Bytes{'m', 'e'});
    player::SceneList scenes;
    ASSERT_TRUE(scenes.add(inPrefix("show.TSS")));
    player::ListSettings settings;
    settings.showName = "Teapot";
    settings.authorInfoFile = inPrefix("about.txt");
    writeFile("show.TSL", player::encodeSceneListFile(scenes, settings));
    const auto packed = runProcess({inPrefix("bin/tessarine-cli"), "pack", inPrefix("show.TSL"), "--kind", "ss",
                                    "--out", inPrefix("show.ss")});
    ASSERT_EQ(packed.status, 0) << packed.err;
    const auto unpacked = runProcess({inPrefix("bin/tessarine-cli"), "unpack", inPrefix("show.ss"), "--to",
                                      inPrefix("unpacked")});
    ASSERT_EQ(unpacked.status, 0) << unpacked.err;
    EXPECT_EQ(readFile(inPrefix("unpacked/pixel3.x")), readFile(inPrefix("share/tessarine/Pixel3.x")));
    // An installer puts the stub in front that the program folder links to.
    if (TESSARINE_INSTALLER_STUB) {
        const auto installer = runProcess({inPrefix("bin/tessarine-cli"), "pack", inPrefix("show.TSL"), "--kind",
                                           "module", "--out", inPrefix("show.ss")});
        ASSERT_EQ(installer.status, 0) << installer.err;
        EXPECT_EQ(installer.out, inPrefix("show.run") + "\n");
        const std::string stub = readFile(inPrefix("lib/tessarine/tessarine-install"));
        EXPECT_EQ(readFile(inPrefix("show.run")).substr(0, stub.size()), stub);
    }

    // And the thumbnailer's icon comes from there too.
    const auto icon = runProcess({inPrefix("bin/tessarine-cli"), "thumbnail", inPrefix("none.x"), picture, "40"});
    ASSERT_EQ(icon.status, 0) << icon.err;
    EXPECT_TRUE(readPngPicture(picture).hasAlpha);
    EXPECT_EQ(readPngPicture(picture).width, 40);
}

TEST_F(InstalledTree, ProgramAnswersHelpFromBin)
{
    const auto run = runProcess({inPrefix("bin/tessarine"), "--help"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(run.out.empty());
}

} // namespace
} // namespace tessarine::install
