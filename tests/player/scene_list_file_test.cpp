#include "player/scene_list_file.h"

#include "support/byte_layouts.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarine::player {
namespace {

using base::Bytes;
using support::bytesOf;
using support::join;
using support::words;
using support::ScratchFolder;
using support::writeFile;
using Scene = SceneList::Scene;

ListSettings someSettings()
{
    return ListSettings{"C:\\out.scr", "about.txt", "", "music.xm", HowToPlay::RandomScene, AtEnd::GoToFirstScene, "Show"};
}

TEST(SceneListFile, LayoutIsMagicThenScenesAndTheSettingsBlock)
{
    SceneList list;
    ASSERT_TRUE(list.add("a.TSS"));
    ASSERT_TRUE(list.add("b.TSS"));
    const Bytes settings = encodeListSettings(someSettings());
    const Bytes expected = join({bytesOf("TSL1"), words({3, 0, 6, 1, 6, 100, 1284}), bytesOf(std::string("a.TSS\0", 6)),
                                 bytesOf(std::string("b.TSS\0", 6)), settings});
    EXPECT_EQ(encodeSceneListFile(list, someSettings()), expected);
}

TEST(SceneListFile, SettingsTakeTheLowestFreePositionAmongTheScenes)
{
    SceneList list;
    ASSERT_TRUE(list.add("a"));
    ASSERT_TRUE(list.add("b"));
    ASSERT_TRUE(list.add("c"));
    ASSERT_TRUE(list.remove(1));
    const Bytes file = encodeSceneListFile(list, ListSettings{});
    const Bytes table(file.begin() + 4, file.begin() + 4 + 4 + 3 * 8);
    EXPECT_EQ(table, words({3, 0, 2, 100, 1284, 2, 2}));

    const base::Result<DecodedSceneListFile> decoded = decodeSceneListFile(file);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->scenes.scenes(), list.scenes());
}

TEST(SceneListFile, RoundTripGivesTheScenesAndSettingsBack)
{
    SceneList list;
    for (const char* path : {"C:\\s\\one.TSS", "/home/u/two.TSS", "three.TSS"})
        ASSERT_TRUE(list.add(path));
    ASSERT_TRUE(list.moveDown(0));
    const base::Result<DecodedSceneListFile> decoded = decodeSceneListFile(encodeSceneListFile(list, someSettings()));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->scenes.scenes(), list.scenes());
    ASSERT_TRUE(decoded->settings);
    EXPECT_EQ(*decoded->settings, someSettings());
    EXPECT_FALSE(decoded->scenes.holdsScene(100));
}

TEST(SceneListFile, AFourthByteOtherThanOneLoadsAllTheSame)
{
    SceneList list;
    ASSERT_TRUE(list.add("a.TSS"));
    Bytes file = encodeSceneListFile(list, someSettings());
    file[3] = '7';
    const base::Result<DecodedSceneListFile> decoded = decodeSceneListFile(file);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->scenes.scenes(), list.scenes());
}

TEST(SceneListFile, AFileWithoutUsableSettingsGivesItsScenesAndNoSettings)
{
    storage::BlockContainer container;
    container.add(0, bytesOf(std::string("a\0", 2)));
    container.add(100, Bytes(1283, 0)); // one byte short of the record
    const Bytes file = join({bytesOf("TSL1"), container.serialize()});
    const base::Result<DecodedSceneListFile> decoded = decodeSceneListFile(file);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->scenes.scenes(), (std::vector<Scene>{{0, "a"}}));
    EXPECT_FALSE(decoded->settings);
}

TEST(SceneListFile, EveryCutOfAFileIsRefused)
{
    SceneList list;
    ASSERT_TRUE(list.add("a.TSS"));
    ASSERT_TRUE(list.add("b.TSS"));
    const Bytes file = encodeSceneListFile(list, someSettings());
    for (std::size_t size = 0; size < file.size(); ++size)
        EXPECT_FALSE(decodeSceneListFile(base::ByteView(file).first(size))) << size << " bytes";
}

TEST(SceneListFile, SaveThenAddGivesTheSlotAfterTheHighestScene)
{
    ScratchFolder scratch;
    SceneList list;
    ASSERT_TRUE(list.add("a"));
    ASSERT_TRUE(list.add("b"));
    ASSERT_TRUE(saveSceneListFile(scratch.path() / "list.TSL", list, someSettings()));
    EXPECT_EQ(*list.add("c"), 2);

    SceneList loaded;
    ListSettings settings;
    ASSERT_TRUE(loadSceneListFile(scratch.path() / "list.TSL", loaded, settings));
    EXPECT_EQ(settings, someSettings());
    EXPECT_EQ(*loaded.add("c"), 2);
    // The settings block's freed position is where it went.
    EXPECT_EQ(loaded.scenes(), (std::vector<Scene>{{0, "a"}, {1, "b"}, {2, "c"}}));
}

struct BadFileCase {
    const char* name;
    Bytes content;
};

class SceneListFileBad : public testing::TestWithParam<BadFileCase> {};

TEST_P(SceneListFileBad, EmptiesTheListKeepsTheSettingsAndSaysSo)
{
    ScratchFolder scratch;
    const auto path = scratch.path() / "bad.TSL";
    writeFile(path, GetParam().content);
    SceneList list;
    ASSERT_TRUE(list.add("kept?"));
    ListSettings settings = someSettings();
    const base::Status status = loadSceneListFile(path, list, settings);
    ASSERT_FALSE(status);
    EXPECT_EQ(status.message(), "File '" + path.string() + "' is invalid or corrupted!");
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(settings, someSettings());
}

INSTANTIATE_TEST_SUITE_P(Files, SceneListFileBad,
                         testing::Values(BadFileCase{"NoMagic", join({bytesOf("XSL1"), words({0})})},
                                         BadFileCase{"TooShortForTheMagic", bytesOf("TS")},
                                         BadFileCase{"TableRunsPastTheEnd", join({bytesOf("TSL1"), words({5, 0, 1})})}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(SceneListFile, AMissingFileIsReportedTheSameWay)
{
    ScratchFolder scratch;
    SceneList list;
    ListSettings settings;
    const base::Status status = loadSceneListFile(scratch.path() / "none.TSL", list, settings);
    ASSERT_FALSE(status);
    EXPECT_EQ(status.message(), "File '" + (scratch.path() / "none.TSL").string() + "' is invalid or corrupted!");
}

TEST(SceneListFile, LoadingWithoutTheSettingsBlockKeepsTheCurrentSettings)
{
    ScratchFolder scratch;
    storage::BlockContainer container;
    container.add(4, bytesOf(std::string("x.TSS\0", 6)));
    writeFile(scratch.path() / "old.TSL", join({bytesOf("TSL1"), container.serialize()}));
    SceneList list;
    ListSettings settings = someSettings();
    ASSERT_TRUE(loadSceneListFile(scratch.path() / "old.TSL", list, settings));
    EXPECT_EQ(list.scenes(), (std::vector<Scene>{{4, "x.TSS"}}));
    EXPECT_EQ(settings, someSettings());
}

} // namespace
} // namespace tessarine::player
