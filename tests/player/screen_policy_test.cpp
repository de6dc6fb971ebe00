// The monitor choice kept per show in a key file beside its settings: what
// a file of each form reads as, and that saving it leaves the settings
// record as it was.

#include "player/player_settings.h"
#include "player/screen_policy.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace tessarine::player {
namespace {

using support::ScratchFolder;

struct KeyFileCase {
    const char* name;
    const char* text; // nullptr: no file
    ScreenPolicy expected;
};

class ScreenPolicyFile : public testing::TestWithParam<KeyFileCase> {};

TEST_P(ScreenPolicyFile, ReadsTheWordOrFallsBackToOneScreen)
{
    const KeyFileCase& c = GetParam();
    const ScratchFolder scratch;
    if (c.text != nullptr)
        support::writeFile(scratch.file("Rocks.screens"), std::string_view(c.text));
    EXPECT_EQ(loadScreenPolicy(scratch.folder(), "Rocks"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ScreenPolicyFile,
    testing::Values(KeyFileCase{"Missing", nullptr, ScreenPolicy::single},
                    KeyFileCase{"Span", "span\n", ScreenPolicy::span},
                    KeyFileCase{"MirrorWithoutLineEnd", "mirror", ScreenPolicy::mirror},
                    KeyFileCase{"EachWithBlanksAndCrLf", "  each \r\n", ScreenPolicy::each},
                    KeyFileCase{"Single", "single\n", ScreenPolicy::single},
                    KeyFileCase{"UnknownWord", "all\n", ScreenPolicy::single},
                    KeyFileCase{"CaseMatters", "Span\n", ScreenPolicy::single},
                    KeyFileCase{"Empty", "", ScreenPolicy::single},
                    KeyFileCase{"TooLongEvenIfItStartsRight", "span                      \n", ScreenPolicy::single},
                    KeyFileCase{"TwoWords", "span each\n", ScreenPolicy::single}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ScreenPolicy, EveryWordReadsBackAsItsPolicy)
{
    for (ScreenPolicy policy : {ScreenPolicy::single, ScreenPolicy::span, ScreenPolicy::mirror, ScreenPolicy::each})
        EXPECT_EQ(parseScreenPolicy(screenPolicyWord(policy)), policy) << screenPolicyWord(policy);
    EXPECT_EQ(parseScreenPolicy(""), std::nullopt);
}

TEST(ScreenPolicy, SavedBesideTheSettingsWithoutTouchingTheirRecord)
{
    const ScratchFolder scratch;
    const std::string folder = scratch.folder() + "config/";
    PlayerSettings settings;
    settings.displayWidth = 1024;
    ASSERT_TRUE(savePlayerSettings(folder, "Rocks/2", settings));
    const std::vector<std::uint8_t> record = support::readBytes(folder + "Rocks_2.sfg");

    ASSERT_TRUE(saveScreenPolicy(folder, "Rocks/2", ScreenPolicy::each));
    EXPECT_EQ(support::readBytes(folder + "Rocks_2.screens"), support::bytesOf("each\n"));
    EXPECT_EQ(loadScreenPolicy(folder, "Rocks/2"), ScreenPolicy::each);
    EXPECT_EQ(support::readBytes(folder + "Rocks_2.sfg"), record);
    EXPECT_EQ(record.size(), player_settings_record::size);
    // Another show keeps its own choice.
    EXPECT_EQ(loadScreenPolicy(folder, "Other"), ScreenPolicy::single);
}

TEST(ScreenPolicy, SavingIntoAFolderThatCannotBeMadeFails)
{
    const ScratchFolder scratch;
    support::writeFile(scratch.file("file"), std::string_view("not a folder"));
    EXPECT_FALSE(saveScreenPolicy(scratch.folder() + "file/", "Rocks", ScreenPolicy::span));
}

} // namespace
} // namespace tessarine::player
