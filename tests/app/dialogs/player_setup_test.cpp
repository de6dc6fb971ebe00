/*
 * Checks the conversion between player settings and the fields of the setup dialog in both
 * directions. setupFieldsFrom turns stored values into checked buttons and text, and
 * readSetupFields turns the fields back into settings or a refusal with its message. The current
 * settings go into the second step too, as the source of values that no button gives. The file
 * check is passed in as a function, so the tests need neither a window nor real music files.
 */
#include "app/dialogs/player_setup.h"

#include <gtest/gtest.h>

#include <string>

namespace tessarine::app::dialogs {
namespace {

struct OpeningCase {
    const char* name;
    std::int32_t width;
    std::uint8_t depth;
    int widthButton; // -1: none checked
    int depthButton;
};

class SetupOpening : public testing::TestWithParam<OpeningCase> {};

TEST_P(SetupOpening, ChecksTheButtonsOfTheValues)
{
    const OpeningCase& c = GetParam();
    player::PlayerSettings settings;
    settings.displayWidth = c.width;
    settings.colourDepth = c.depth;
    const PlayerSetupFields fields = setupFieldsFrom(settings);
    // Compares every button, so a second checked one fails as well. With -1 no index matches and
    // all five must be clear.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(fields.resolutionButtons[std::size_t(i)], i == c.widthButton) << i;
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(fields.depthButtons[std::size_t(i)], i == c.depthButton) << i;
}

// The two groups are independent: width 1920 checks no resolution button, yet depth 32 still
// checks depth button 1.
INSTANTIATE_TEST_SUITE_P(Values, SetupOpening,
                         testing::Values(OpeningCase{"Defaults", 640, 16, 0, 0},
                                         OpeningCase{"Largest", 1600, 32, 4, 1},
                                         OpeningCase{"WidthOutsideTheTable", 1920, 32, -1, 1},
                                         OpeningCase{"DepthOutsideTheTable", 1024, 24, 2, -1}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(SetupOpening, ShowsTheBoxesAndTheMusicFile)
{
    player::PlayerSettings settings;
    settings.soundOn = false;
    settings.showFps = true;
    settings.ownMusic = true;
    settings.ownMusicFile = "/music/a.xm";
    const PlayerSetupFields fields = setupFieldsFrom(settings);
    EXPECT_FALSE(fields.soundOn);
    EXPECT_TRUE(fields.showFps);
    EXPECT_TRUE(fields.ownMusic);
    EXPECT_EQ(fields.ownMusicFile, "/music/a.xm");
}

struct OkCase {
    const char* name;
    std::array<bool, 5> resolutions;
    std::array<bool, 2> depths;
    std::int32_t width;
    std::uint8_t depth;
};

class SetupOk : public testing::TestWithParam<OkCase> {};

TEST_P(SetupOk, ReadsTheFirstResolutionAndTheLastDepthChecked)
{
    const OkCase& c = GetParam();
    player::PlayerSettings current;
    // These differ from the first button of each group, so a row with nothing checked shows that
    // the current values survive.
    current.displayWidth = 800;
    current.colourDepth = 32;
    PlayerSetupFields fields;
    fields.resolutionButtons = c.resolutions;
    fields.depthButtons = c.depths;
    const base::Result<player::PlayerSettings> read = readSetupFields(fields, current, [](const std::string&) { return true; });
    ASSERT_TRUE(read);
    EXPECT_EQ(read->displayWidth, c.width);
    EXPECT_EQ(read->colourDepth, c.depth);
}

// With both depths checked the later one wins and gives 32, while among the resolutions the
// earlier one wins: buttons 1 and 4 give 800, not 1600.
INSTANTIATE_TEST_SUITE_P(
    Buttons, SetupOk,
    testing::Values(OkCase{"OneEach", {false, false, true, false, false}, {true, false}, 1024, 16},
                    OkCase{"NoneKeepsTheValues", {}, {}, 800, 32},
                    OkCase{"FirstResolutionWins", {false, true, false, false, true}, {false, true}, 800, 32},
                    OkCase{"ThirtyTwoBitTestedLast", {true, false, false, false, false}, {true, true}, 640, 32}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SetupOk, RefusesAMissingMusicFileButNotAnEmptyOne)
{
    const player::PlayerSettings current;
    PlayerSetupFields fields = setupFieldsFrom(current);
    fields.ownMusic = true;
    fields.soundOn = false;
    fields.ownMusicFile = "/nowhere/tune.xm";
    // Denies every path, so the empty name further down can pass only by being exempt from the
    // check.
    const auto nothingExists = [](const std::string&) { return false; };
    const base::Result<player::PlayerSettings> refused = readSetupFields(fields, current, nothingExists);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "Can`t find :'/nowhere/tune.xm'");

    // Nothing else in the fields changes, so the name alone decides between refusal and success.
    // The own-music choice is kept even without a file.
    fields.ownMusicFile.clear();
    const base::Result<player::PlayerSettings> saved = readSetupFields(fields, current, nothingExists);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->ownMusic);
    EXPECT_FALSE(saved->soundOn);
    EXPECT_EQ(saved->ownMusicFile, "");
}

} // namespace
} // namespace tessarine::app::dialogs
