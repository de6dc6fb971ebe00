/*
 * Runs the command-line program as a process of its own and checks its exit status, what it prints
 * and the files it leaves. SetUp lays out a small show in a scratch folder, with the scenes and
 * the list written by the program's own encoders, and the pack and cli helpers build the argument
 * lists. The expected names, sizes and counts follow from the bytes SetUp and scene write, so a
 * change there has to be carried into the tests.
 */
#include "support/run_process.h"
#include "support/scratch_folder.h"

#include "player/package_format.h"
#include "player/player_settings.h"
#include "player/scene_list_file.h"
#include "storage/material_record_layout.h"
#include "storage/scene_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace tessarine::cli {
namespace {

namespace fs = std::filesystem;
using support::ProcessOutput;
using support::runProcess;

// A show made in a temporary folder: a program folder with its helper mesh,
// installer stub and player image, two scenes sharing a mesh, and a list.
class CliPack : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* folder : {"program", "show", "out"})
            fs::create_directories(m_folder.path() / folder);
        // The literal is split because E is a hexadecimal digit and would otherwise be read as
        // part of the \x escape. The 15 bytes written here are the program image size that the
        // info test expects.
        write("program/tessarine", "\x7f" "ELF the player");
        write("program/Pixel3.x", "xof card");
        // 18 bytes, which the info test expects as the stub size.
        write("program/SSINST.dat", "the installer stub");
        // The mesh names bark.bmp itself and no scene record does, so that picture reaches a
        // package only if the mesh file is searched for textures. The file's 43 bytes are checked
        // by the info test.
        write("show/rock.x", "xof 0302txt TextureFilename { \"bark.bmp\"; }");
        write("show/bark.bmp", "bark");
        write("show/moss.bmp", "moss");
        write("show/about.txt", "about");
        // Both scenes use the same mesh and texture, so a package has to hold each of these once.
        scene("show/first.TSS", "moss.bmp");
        scene("show/second.TSS", "moss.bmp");

        player::SceneList scenes;
        ASSERT_TRUE(scenes.add(path("show/first.TSS")));
        ASSERT_TRUE(scenes.add(path("show/second.TSS")));
        player::ListSettings settings;
        settings.showName = "Rocks";
        settings.authorInfoFile = path("show/about.txt");
        writeBytes("show/rocks.TSL", player::encodeSceneListFile(scenes, settings));
    }

    std::string path(const std::string& relative) const { return m_folder.file(relative); }

    void writeBytes(const std::string& relative, const base::Bytes& bytes)
    {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before any program is started on it.
        std::ofstream(path(relative), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void write(const std::string& relative, std::string_view text) { writeBytes(relative, {text.begin(), text.end()}); }

    // Writes a scene with one object, one light and one fog key. The values differ from one
    // another so that the info test can tell the fields apart in the output.
    void scene(const std::string& relative, const std::string& texture)
    {
        storage::SceneFileContent content;
        // Slot 4 with the slots before it left empty, so the output has to show the slot itself
        // and not a running count.
        storage::ObjectRecord& record = content.objects[4].record;
        record.fileName = path("show/rock.x");
        record.position = {1.0f, 2.5f, -3.0f};
        base::storeU32(record.material, storage::material_record::color.offset, 0xFF336699);
        base::storeText(record.material, storage::material_record::textureFile.offset,
                        storage::material_record::textureFile.width, path("show/" + texture));
        content.lights[0].record.lightType = 2;
        content.fogKeys.push_back({10, storage::FogKey{5.0f, 50.0f, 1, 0x00FF0000}});
        content.fogKeysHighestSlot = 1; // a key was deleted before it, so the block is written
        writeBytes(relative, storage::encodeSceneFile(content));
    }

    ProcessOutput cli(std::vector<std::string> args) const
    {
        // The program's own path goes first, as argv[0]; callers pass only the arguments after it.
        args.insert(args.begin(), TESSARINE_CLI);
        return runProcess(args);
    }

    // Packs the show's list and returns the result unchecked, so that a test can expect a refusal
    // as well. Extra options in `more` go last.
    ProcessOutput pack(const std::string& kind, const std::string& out, std::vector<std::string> more = {}) const
    {
        std::vector<std::string> args{"pack", path("show/rocks.TSL"), "--kind", kind, "--out", path(out), "--program",
                                      path("program/tessarine"), "--program-folder", path("program")};
        args.insert(args.end(), more.begin(), more.end());
        return cli(std::move(args));
    }

    bool runnable(const std::string& relative) const
    {
        // Looks only at the owner's execute bit, which is enough to tell a program from a plain
        // module file.
        return (fs::status(path(relative)).permissions() & fs::perms::owner_exec) != fs::perms::none;
    }

    // Names only, and only those directly in the folder. A missing folder makes the iterator
    // throw, which fails the test.
    std::set<std::string> filesIn(const std::string& relative) const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(path(relative)))
            names.insert(entry.path().filename().string());
        return names;
    }

    support::ScratchFolder m_folder;
};

TEST_F(CliPack, PacksATwoSceneListInEachKindAndUnpacksIt)
{
    struct Case {
        std::string kind;
        std::string out;
        // The installer kinds write ".run" beside the name given, ".exe"
        // when asked for a Windows name; all but the module file are programs.
        std::string written;
        bool program;
        std::vector<std::string> more;
    };
    // The written names all differ, so no case overwrites the package of another and a leftover
    // file cannot pass for a fresh one.
    const std::vector<Case> cases{
        {"module", "out/rocks.ss", "out/rocks.run", true, {}},
        {"ss", "out/rocks.ss", "out/rocks.ss", false, {}},
        {"exe", "out/rocks", "out/rocks", true, {}},
        {"installer", "out/setup.scr", "out/setup.run", true, {}},
        {"installer", "out/setup.scr", "out/setup.exe", true, {"--windows-name"}},
        {"module", "out/mod", "out/mod.exe", true, {"--windows-name"}},
    };
    for (const Case& c : cases) {
        const ProcessOutput packed = pack(c.kind, c.out, c.more);
        EXPECT_EQ(packed.status, 0) << c.kind << ": " << packed.err;
        // Progress goes to the error stream and the output holds just the path written, which a
        // script can take as it is.
        EXPECT_EQ(packed.err, "Done!\n") << c.kind;
        EXPECT_EQ(packed.out, path(c.written) + "\n") << c.kind;
        EXPECT_EQ(runnable(c.written), c.program) << c.written;

        // The whole file name with its extension goes into the folder name: rocks.run, rocks.ss
        // and rocks would otherwise share a folder and mix their files.
        const std::string target = "unpacked-" + fs::path(c.written).filename().string();
        const ProcessOutput unpacked = cli({"unpack", path(c.written), "--to", path(target)});
        EXPECT_EQ(unpacked.status, 0) << c.kind << ": " << unpacked.err;
        // Seven files: the list's about.txt, two scenes, the shared mesh and its object texture,
        // the picture named inside the mesh, and the helper mesh from the program folder, which
        // comes out under a lower-case name.
        EXPECT_EQ(filesIn(target),
                  (std::set<std::string>{"about.txt", "first.TSS", "second.TSS", "rock.x", "moss.bmp", "bark.bmp",
                                         "pixel3.x"}))
            << c.kind;
        EXPECT_NE(unpacked.out.find("wrote     2 first.TSS (" + path("show/first.TSS") + ")"), std::string::npos)
            << unpacked.out;
        // One line for each of the seven files, so a file packed twice or an extra message would
        // show here even when the folder looks right.
        EXPECT_EQ(std::count(unpacked.out.begin(), unpacked.out.end(), '\n'), 7) << unpacked.out;
    }
}

TEST_F(CliPack, XScreenSaverSettingsBesideTheShow)
{
    // Hides the fixture's helper of the same name and adds --xscreensaver to each call.
    const auto pack = [this](const std::string& kind, const std::string& out) {
        return cli({"pack", path("show/rocks.TSL"), "--kind", kind, "--out", path(out), "--program",
                    path("program/tessarine"), "--program-folder", path("program"), "--xscreensaver"});
    };
    const std::string addLine = "To run it in XScreenSaver, add this line to the programs: list in ~/.xscreensaver:\n";

    const ProcessOutput screensaver = pack("exe", "out/Rocks");
    EXPECT_EQ(screensaver.status, 0) << screensaver.err;
    EXPECT_EQ(screensaver.out, path("out/Rocks") + "\n" + path("out/Rocks.xml") + "\n" + addLine + "  GL:  '" +
                                   path("out/Rocks") + "' --root  \\n\\\nand copy " + path("out/Rocks.xml") +
                                   " into /usr/share/xscreensaver/config/ (as root) for xscreensaver-settings.\n");
    std::ifstream xml(path("out/Rocks.xml"));
    const std::string text{std::istreambuf_iterator<char>(xml), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("<screensaver name=\"Rocks\" _label=\"Rocks\">"), std::string::npos) << text;

    // A module plays under the settings file installed with the player.
    const ProcessOutput module = pack("ss", "out/rocks.ss");
    EXPECT_EQ(module.status, 0) << module.err;
    // For a module the command line names the player first and the module as its argument, whereas
    // a packed program is run directly.
    EXPECT_EQ(module.out, path("out/rocks.ss") + "\n" + addLine + "  GL:  '" + path("program/tessarine") + "' '" +
                              path("out/rocks.ss") + "' --root  \\n\\\n"
                              "xscreensaver-settings shows its settings through the tessarine.xml installed in "
                              "/usr/share/xscreensaver/config/ with the player.\n");
    // The text only points to the installed settings file; none is written next to the module.
    EXPECT_FALSE(fs::exists(path("out/tessarine.xml")));
    // An installer is run once by hand, never by the framework.
    EXPECT_EQ(cli({"pack", path("show/rocks.TSL"), "--kind", "installer", "--xscreensaver"}).status, 2);
}

TEST_F(CliPack, ARefusedBuildSaysWhyAndWritesNothing)
{
    // The list was saved while the scene existed and still names it, so the failure comes from the
    // build and not from reading the list.
    fs::remove(path("show/second.TSS"));
    const ProcessOutput packed = pack("ss", "out/rocks.ss");
    EXPECT_EQ(packed.status, 1);
    // The whole message is compared, including the backtick and the space before the line end.
    EXPECT_EQ(packed.err, "Can`t find scene file : " + path("show/second.TSS") + " \n");
    EXPECT_TRUE(packed.out.empty());
    EXPECT_FALSE(fs::exists(path("out/rocks.ss")));
}

TEST_F(CliPack, InfoDescribesEveryKindOfPackageAndList)
{
    ASSERT_EQ(pack("ss", "out/rocks.ss").status, 0);
    ASSERT_EQ(pack("exe", "out/rocks.scr").status, 0);
    // Given the same name as the program above, but the installer is written as out/rocks.run, so
    // both files exist for the checks below.
    ASSERT_EQ(pack("installer", "out/rocks.scr").status, 0);

    const ProcessOutput module = cli({"info", path("out/rocks.ss")});
    EXPECT_EQ(module.status, 0) << module.err;
    // Each piece spans several lines, so a match also proves that the fields stand together under
    // one entry, in that order.
    for (const std::string& line : {std::string("package\n  form: \"module\"\n"),
                                    std::string("    show name: \"Rocks\"\n"),
                                    "      slot: 1\n      path: \"" + path("show/second.TSS") + "\"\n      packed: true\n",
                                    "      number: 3\n      path: \"" + path("show/rock.x") + "\"\n      size: 43\n",
                                    "      number: 4\n      path: \"" + path("show/moss.bmp") + "\"\n      size: 4\n"})
        EXPECT_NE(module.out.find(line), std::string::npos) << line << "\nin\n" << module.out;

    struct Case {
        std::string file;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"out/rocks.scr", "  form: \"screensaver or demo\"\n  program image size: 15\n"},
        {"out/rocks.run", "  form: \"installer of a screensaver or demo\"\n  installer name: \"Rocks\"\n  stub size: 18\n"
                          "  program image size: 15\n"},
        {"show/rocks.TSL", "scene list\n  list settings\n    show name: \"Rocks\"\n"},
    };
    for (const Case& c : cases) {
        const ProcessOutput result = cli({"info", path(c.file)});
        EXPECT_EQ(result.status, 0) << c.file << ": " << result.err;
        EXPECT_NE(result.out.find(c.expected), std::string::npos) << c.file << ":\n" << result.out;
    }

    const ProcessOutput json = cli({"info", path("out/rocks.run"), "--json"});
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("\"files\": ["), std::string::npos) << json.out;
}

TEST_F(CliPack, InfoShowsPlayerSettingsAndScenes)
{
    player::PlayerSettings settings;
    // Only two fields are set; the other values in the expected text, such as the height of 768,
    // are the defaults of PlayerSettings.
    settings.displayWidth = 1024;
    settings.ownMusicFile = "tune.mid";
    writeBytes("Rocks.sfg", player::encodePlayerSettings(settings));
    const ProcessOutput sfg = cli({"info", path("Rocks.sfg")});
    EXPECT_EQ(sfg.status, 0) << sfg.err;
    EXPECT_EQ(sfg.out, "player settings\n"
                       "  own music file: \"tune.mid\"\n  own music: false\n  show fps: false\n  sound on: true\n"
                       "  display width: 1024\n  display height: 768\n  colour depth: 16\n");

    const ProcessOutput scene = cli({"info", path("show/first.TSS")});
    EXPECT_EQ(scene.status, 0) << scene.err;
    // The direction and the camera position are never set by scene(), so these lines show the
    // defaults after a trip through the file; the other named values are the ones it wrote.
    for (const std::string& part :
         {std::string("scene file\n  form: \"plain\"\n  objects\n    object\n      slot: 4\n      file: \"")
              + path("show/rock.x") + "\"\n      position: [1, 2.5, -3]\n      direction: [0, 0, 1]\n",
          std::string("      color: \"0xFF336699\"\n      texture: \"") + path("show/moss.bmp") + "\"\n",
          std::string("    light\n      slot: 0\n      type: 2\n"),
          std::string("  camera\n    position: [0, 10, -40]\n"),
          std::string("  fog keys\n    fog key\n      key: 10\n      begin: 5\n      end: 50\n      sets color: true\n"),
          std::string("  procedural textures size: 28\n")})
        EXPECT_NE(scene.out.find(part), std::string::npos) << part << "\nin\n" << scene.out;

    const ProcessOutput json = cli({"info", path("show/first.TSS"), "--json"});
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("\"position\": [1, 2.5, -3]"), std::string::npos) << json.out;
}

TEST_F(CliPack, UsedFilesListsTheThreeLists)
{
    // The three lists have different sources: the mesh from the object's record, moss.bmp from its
    // material, and bark.bmp from inside the mesh file.
    const ProcessOutput text = cli({"used-files", path("show/first.TSS"), "--program-folder", path("program")});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out, "Objects\n  " + path("show/rock.x") + "\nTextures\n  " + path("show/moss.bmp")
                            + "\nTextures used by objects\n  " + path("show/bark.bmp") + "\n");

    const ProcessOutput json = cli({"used-files", path("show/first.TSS"), "--json"});
    EXPECT_EQ(json.status, 0) << json.err;
    // The closing bracket is part of the search, so the match also shows that bark.bmp is the only
    // entry in this list.
    EXPECT_NE(json.out.find("\"textures used by objects\": [\n    \"" + path("show/bark.bmp") + "\"\n  ]"),
              std::string::npos)
        << json.out;
}

TEST_F(CliPack, ADamagedPackageGivesOneLineAndFails)
{
    ASSERT_EQ(pack("ss", "out/rocks.ss").status, 0);
    std::ifstream in(path("out/rocks.ss"), std::ios::binary);
    base::Bytes bytes{std::istreambuf_iterator<char>(in), {}};
    // The loop below changes bytes 20 to 39, so the package must be longer than that.
    ASSERT_GT(bytes.size(), 40u);
    // Inverting a byte always changes it, so none of the twenty keeps its old value by chance.
    for (std::size_t i = 20; i < 40; ++i)
        bytes[i] = static_cast<std::uint8_t>(~bytes[i]); // inside the zlib stream
    writeBytes("out/broken.ss", bytes);

    // Both commands have to read the package body, so both must report the same damage.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"info", path("out/broken.ss")},
                                                 std::vector<std::string>{"unpack", path("out/broken.ss"), "--to",
                                                                          path("unpacked")}}) {
        const ProcessOutput result = cli(args);
        EXPECT_EQ(result.status, 1) << args[0];
        // Nothing may be printed before the damage is found, not even the first part of a
        // description.
        EXPECT_TRUE(result.out.empty()) << args[0] << ": " << result.out;
        EXPECT_NE(result.err.find("damaged package"), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    // The target folder itself must not appear, which shows that the package is read before
    // anything is created.
    EXPECT_FALSE(fs::exists(path("unpacked")));
}

TEST_F(CliPack, UnpackWritesPlainNamesOnlyAndSaysWhatItRefused)
{
    player::SceneList scenes;
    ASSERT_TRUE(scenes.add("C:\\shows\\a.TSS"));
    player::PackageBody body(scenes, player::ListSettings{});
    player::FileTable table;
    // The first two names end in a usable part, evil and x, and are written under that part alone.
    // The third ends in .. and the fourth is empty, so neither leaves a name to write.
    const std::vector<std::pair<std::int32_t, std::string>> files{
        {0, "../evil"}, {2, "/tmp/x"}, {3, "a/.."}, {4, ""}};
    for (const auto& [number, stored] : files) {
        table.add(number, stored);
        ASSERT_TRUE(body.addFile(number, base::Bytes{'x'}));
    }
    body.addFileTable(table);
    const auto compressed = body.serializeCompressed();
    ASSERT_TRUE(compressed);
    // The package is put together with the player's own classes, which lets the test store names
    // that files on disk could not have.
    writeBytes("hostile.ss", player::assembleModule(*compressed));

    const ProcessOutput result = cli({"unpack", path("hostile.ss"), "--to", path("unpacked")});
    // Refused entries are reported in the output but do not make the command fail; the other files
    // are still written.
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(filesIn("unpacked"), (std::set<std::string>{"evil", "x"}));
    // This is where ../evil would land if the stored path were followed from the unpacked folder.
    EXPECT_FALSE(fs::exists(m_folder.path() / "evil"));
    EXPECT_NE(result.out.find("refused   3 - (a/..)"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("refused   4 - ()"), std::string::npos) << result.out;
}

} // namespace
} // namespace tessarine::cli
