#include "player/list_music.h"

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace tessarine::player {
namespace {

// Which of the folders hold the tune, and where it is found.
struct MusicPlace {
    const char* name;
    bool inTemp;
    bool besideScene;
    bool besideList;
    bool listGiven; // a list file's own folder is known
    const char* expected; // "temp", "scenes", "list", "stored" or ""
};

class ListMusic : public testing::TestWithParam<MusicPlace> {};

TEST_P(ListMusic, IsLookedForInTheTemporaryFolderThenBesideTheSceneThenBesideTheList)
{
    const MusicPlace& row = GetParam();
    support::ScratchFolder scratch;
    const std::string root = scratch.path().string();
    const std::string stored = root + "/made/Tune.xm";
    support::writeFile(stored, std::string("xm"));
    if (row.inTemp)
        support::writeFile(root + "/temp/Tune.xm", std::string("xm"));
    if (row.besideScene)
        support::writeFile(root + "/scenes/Tune.xm", std::string("xm"));
    if (row.besideList)
        support::writeFile(root + "/list/Tune.xm", std::string("xm"));
    ListSettings list;
    list.soundFile = stored;
    const ListMusicFolders folders{root + "/temp/", root + "/scenes", row.listGiven ? root + "/list" : ""};

    const std::string expected = std::string(row.expected) == "stored" ? stored
                                 : *row.expected == '\0'               ? std::string()
                                 : std::string(row.expected) == "temp" ? root + "/temp/Tune.xm"
                                                                       : root + "/" + row.expected + "/Tune.xm";
    EXPECT_EQ(findListMusic(list, folders), expected);
}

INSTANTIATE_TEST_SUITE_P(Places, ListMusic,
                         testing::Values(MusicPlace{"TempFirst", true, true, true, true, "temp"},
                                         MusicPlace{"ThenBesideTheScene", false, true, true, true, "scenes"},
                                         MusicPlace{"ThenBesideTheList", false, false, true, true, "list"},
                                         MusicPlace{"AListFileNamesItWhereItLies", false, false, false, true, "stored"},
                                         MusicPlace{"APackageNever", false, false, false, false, ""}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ListMusicNames, NoSoundFileAndNamesThatAreNoFileFindNothing)
{
    support::ScratchFolder scratch;
    const std::string temp = scratch.path().string() + "/";
    support::writeFile(scratch.path() / "x", std::string("x"));
    ListSettings list;
    EXPECT_EQ(findListMusic(list, {temp, temp, temp}), "");
    list.soundFile = "C:\\music\\..";
    EXPECT_EQ(findListMusic(list, {temp, "", ""}), "");
    list.soundFile = "C:\\music\\";
    EXPECT_EQ(findListMusic(list, {temp, temp, ""}), "");
}

} // namespace
} // namespace tessarine::player
