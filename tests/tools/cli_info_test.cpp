/*
 * Runs the command-line program's info command as a child process on files built here and checks
 * the exit status and both output streams. Each test encodes its data with the program's own
 * storage or settings code, writes the bytes to a scratch folder and passes the path to info.
 * Successful runs are compared with the complete printed text, so a change in wording, indentation
 * or field order fails them. Refusals must leave standard output empty and put a single line on
 * standard error.
 */
#include "support/run_process.h"
#include "support/scratch_folder.h"

#include "settings/editor_settings.h"
#include "storage/block_container.h"
#include "storage/material_list.h"
#include "storage/material_record_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

namespace tessarine::cli {
namespace {

using support::runProcess;

class CliInfo : public ::testing::Test {
protected:
    std::string write(const std::string& name, const base::Bytes& bytes)
    {
        const auto path = m_folder.file(name);
        // The stream is a temporary, so it is flushed and closed at the end of this statement. The
        // child process therefore finds the whole file as soon as the path is returned. Binary
        // mode keeps the bytes unchanged.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    static support::ProcessOutput info(std::vector<std::string> args)
    {
        // Puts the program and the subcommand ahead of the caller's arguments, so info({path,
        // "--json"}) runs the program with info, path, --json in that order.
        args.insert(args.begin(), {TESSARINE_CLI, "info"});
        return runProcess(args);
    }

    support::ScratchFolder m_folder;
};

base::Bytes materialRecord(std::uint32_t color, const std::string& texture)
{
    // Starts from zeros, so fields of the record that are not stored below have a known value.
    base::Bytes record(storage::material_record::size, 0);
    base::storeU32(record, storage::material_record::color.offset, color);
    base::storeText(record, storage::material_record::textureFile.offset,
                    storage::material_record::textureFile.width, texture);
    return record;
}

TEST_F(CliInfo, ListsMaterialsInTheirSlotsAndPositions)
{
    storage::MaterialList list;
    list.addMaterial(materialRecord(0xFF102030, "wood.bmp"), "Oak");
    list.addMaterial(materialRecord(1234, ""), "Glass");
    list.addMaterial(materialRecord(0x80FF0000, "lava.jpg"), "Lava");
    // Frees slot 1 between two used slots. Moss, added next, must take that slot rather than a new
    // one at the end, which is why the listing below reads Oak, Moss, Lava and not the order of
    // adding.
    list.removeMaterial(1);
    list.addMaterial(materialRecord(0xFF00FF00, "moss.bmp"), "Moss");
    const auto path = write("lib.TSMAT", list.encode());

    const auto result = info({path});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "material list\n"
                          "  records: 3\n"
                          "  materials\n"
                          "    material\n"
                          "      slot: 0\n      position: 0\n      name: \"Oak\"\n"
                          "      color: \"0xFF102030\"\n      texture: \"wood.bmp\"\n"
                          "    material\n"
                          "      slot: 1\n      position: 1\n      name: \"Moss\"\n"
                          "      color: \"0xFF00FF00\"\n      texture: \"moss.bmp\"\n"
                          "    material\n"
                          "      slot: 2\n      position: 2\n      name: \"Lava\"\n"
                          "      color: \"0x80FF0000\"\n      texture: \"lava.jpg\"\n");

    // Told by its structure too, without the extension; and as JSON.
    const auto renamed = write("library.bin", list.encode());
    // The name gives no hint of the format here, so info has to recognise the list from its
    // contents.
    const auto json = info({renamed, "--json"});
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("\"name\": \"Moss\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"materials\": ["), std::string::npos) << json.out;
}

TEST_F(CliInfo, ShowsTheEditorSettings)
{
    settings::EditorSettings values;
    // The one value changed from its default. The other grid lines expected below are the
    // defaults, and the grid color is printed in decimal, unlike the hexadecimal colors of
    // materials.
    values.gridSize = 12;
    const auto path = write("TSRN.ini", settings::encodeEditorSettings(values, "/opt/tessarine/"));

    const auto result = info({path});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "editor settings\n"
                          "  program folder: \"/opt/tessarine/\"\n"
                          "  grid size: 12\n  grid count: 10\n  grid color: 3302400\n"
                          "  grid reserved: 1\n  grid on: 8\n");
}

TEST_F(CliInfo, ShowsContainersAsATreeOfKeysAndSizes)
{
    storage::BlockContainer inner;
    inner.add(2, base::Bytes{1, 2, 3});
    inner.add(3, base::Bytes{});
    storage::BlockContainer outer;
    outer.add(1, inner.serialize());
    // Text that does not read as a container, so block 4 is shown with a size and no nested
    // blocks, while block 1 is opened and its two keys are listed.
    outer.add(4, base::Bytes{'h', 'e', 'l', 'l', 'o'});
    const auto path = write("scene.TSS", outer.serialize());

    const auto result = info({"--container", path});
    EXPECT_EQ(result.status, 0) << result.err;
    // The sizes add up from the payloads: two blocks cost 20 bytes beyond their contents, so the
    // inner container is 20 + 3 + 0 = 23 bytes and the outer one 20 + 23 + 5 = 48.
    EXPECT_EQ(result.out, "container\n"
                          "  size: 48\n"
                          "  blocks\n"
                          "    block\n      key: 1\n      size: 23\n"
                          "      blocks\n"
                          "        block\n          key: 2\n          size: 3\n"
                          "        block\n          key: 3\n          size: 0\n"
                          "    block\n      key: 4\n      size: 5\n");
}

TEST_F(CliInfo, RefusesWhatItDoesNotKnowWithOneLine)
{
    // A fixed seed makes the noise the same on each run, so a failure can be repeated.
    std::mt19937 random(7);
    base::Bytes noise(5000);
    for (auto& byte : noise)
        byte = static_cast<std::uint8_t>(random());
    const auto noisePath = write("noise.dat", noise);
    base::Bytes truncated = storage::BlockContainer().serialize();
    truncated[0] = 3; // three blocks announced, none there
    const auto truncatedPath = write("cut.TSS", truncated);

    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    // Three different stages refuse: recognising a format by its contents, reading a file as the
    // container that the option demands, and opening a path that was never written.
    const std::vector<Case> cases{
        {{noisePath}, "not a Tessarine file"},
        {{"--container", truncatedPath}, "not a container"},
        {{m_folder.file("absent")}, "cannot read"},
    };
    for (const Case& c : cases) {
        const auto result = info(c.args);
        EXPECT_EQ(result.status, 1) << c.reason;
        EXPECT_TRUE(result.out.empty()) << c.reason;
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
        // Counting line ends catches both a missing final newline and a message that runs over
        // several lines.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
}

} // namespace
} // namespace tessarine::cli
