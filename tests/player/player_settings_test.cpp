#include "player/player_settings.h"

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace tessarine::player {
namespace {

using base::Bytes;
using support::entriesUnder;
using support::readBytes;
using support::ScratchFolder;
using support::writeFile;

Bytes defaultRecord()
{
    Bytes record(532, 0);
    record[520] = 1;              // sound on
    base::storeI32(record, 524, 640);
    record[528] = 16;
    return record;
}

TEST(PlayerSettings, KnownRecordMatchesTheLayoutByteForByte)
{
    const PlayerSettings settings{"/music/own.xm", true, true, false, 1280, 32};
    Bytes expected(532, 0);
    std::memcpy(expected.data() + 263, "/music/own.xm", 13);
    expected[518] = 1;
    expected[519] = 1;
    expected[520] = 0;
    expected[524] = 0x00;
    expected[525] = 0x05; // 1280 = 0x500
    expected[528] = 32;

    const Bytes record = encodePlayerSettings(settings);
    ASSERT_EQ(record.size(), 532u);
    for (std::size_t i = 0; i < record.size(); ++i)
        ASSERT_EQ(record[i], expected[i]) << "byte " << i;
    EXPECT_EQ(decodePlayerSettings(record), settings);
}

TEST(PlayerSettings, DefaultsAreDepth16Width640SoundOnNoFpsNoOwnMusic)
{
    EXPECT_EQ(encodePlayerSettings(PlayerSettings{}), defaultRecord());
}

TEST(PlayerSettings, OnlyARecordOfExactly532BytesDecodes)
{
    const Bytes record = defaultRecord();
    for (const std::size_t size : {0u, 1u, 531u}) {
        EXPECT_FALSE(decodePlayerSettings(base::ByteView(record).first(size))) << size;
    }
    Bytes longer = record;
    longer.push_back(0);
    EXPECT_FALSE(decodePlayerSettings(longer));
}

TEST(PlayerSettings, AFlagByteOtherThanOneIsOff)
{
    Bytes record = defaultRecord();
    record[518] = 2;
    record[520] = 7;
    const std::optional<PlayerSettings> decoded = decodePlayerSettings(record);
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(decoded->ownMusic);
    EXPECT_FALSE(decoded->soundOn);
}

TEST(PlayerSettings, FirstLoadWritesTheDefaults)
{
    ScratchFolder scratch;
    const std::string folder = scratch.folder() + "config/tessarine/";
    const LoadedPlayerSettings loaded = loadPlayerSettings(folder, "My Show");
    EXPECT_TRUE(loaded.stored);
    EXPECT_EQ(loaded.settings, PlayerSettings{});
    EXPECT_EQ(readBytes(folder + "My Show.sfg"), defaultRecord());
}

struct WrongLengthCase {
    const char* name;
    std::size_t size;
};

class PlayerSettingsWrongLength : public testing::TestWithParam<WrongLengthCase> {};

TEST_P(PlayerSettingsWrongLength, IsReplacedByTheDefaults)
{
    ScratchFolder scratch;
    Bytes record = encodePlayerSettings(PlayerSettings{"x.xm", true, true, false, 1024, 32});
    record.resize(GetParam().size, 0x33);
    writeFile(scratch.path() / "Show.sfg", record);

    const LoadedPlayerSettings loaded = loadPlayerSettings(scratch.folder(), "Show");
    EXPECT_EQ(loaded.settings, PlayerSettings{});
    EXPECT_EQ(readBytes(scratch.path() / "Show.sfg"), defaultRecord());
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlayerSettingsWrongLength,
                         testing::Values(WrongLengthCase{"OneShort", 531}, WrongLengthCase{"OneLong", 533},
                                         WrongLengthCase{"Empty", 0}, WrongLengthCase{"Large", 100000}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(PlayerSettings, SavedSettingsLoadBackAndTwoShowsKeepTheirOwn)
{
    ScratchFolder scratch;
    const PlayerSettings first{"a.mp3", true, false, false, 800, 32};
    const PlayerSettings second{"", false, true, true, 1600, 16};
    ASSERT_TRUE(savePlayerSettings(scratch.folder(), "First", first));
    ASSERT_TRUE(savePlayerSettings(scratch.folder(), "Second", second));
    EXPECT_EQ(loadPlayerSettings(scratch.folder(), "First").settings, first);
    EXPECT_EQ(loadPlayerSettings(scratch.folder(), "Second").settings, second);
    EXPECT_EQ(entriesUnder(scratch.path()), (std::set<std::string>{"First.sfg", "Second.sfg"}));
}

TEST(PlayerSettings, TheUsersConfigFolderIsTheDefaultPlace)
{
    ScratchFolder scratch;
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old != nullptr ? old : "";
    ::setenv("XDG_CONFIG_HOME", scratch.path().c_str(), 1);
    const LoadedPlayerSettings loaded = loadPlayerSettings("Show");
    const bool written = std::filesystem::exists(scratch.path() / "tessarine" / "Show.sfg");
    if (old != nullptr)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_TRUE(loaded.stored);
    EXPECT_TRUE(written);
}

struct SafeNameCase {
    const char* name;
    std::string showName;
    std::string fileName;
};

class PlayerSettingsFileName : public testing::TestWithParam<SafeNameCase> {};

TEST_P(PlayerSettingsFileName, IsSafeInAFolder)
{
    EXPECT_EQ(settingsFileName(GetParam().showName), GetParam().fileName);
}

INSTANTIATE_TEST_SUITE_P(
    Names, PlayerSettingsFileName,
    testing::Values(SafeNameCase{"Plain", "Aquarium Demo", "Aquarium Demo.sfg"},
                    SafeNameCase{"Slashes", "../a/b\\c", "_a_b_c.sfg"},
                    SafeNameCase{"LeadingDots", "...hidden", "hidden.sfg"},
                    SafeNameCase{"DotsInsideStay", "v1.2", "v1.2.sfg"},
                    SafeNameCase{"ControlCharacters", std::string("a\nb\tc\x7f", 6), "a_b_c_.sfg"},
                    SafeNameCase{"Empty", "", "_.sfg"},
                    SafeNameCase{"OnlyDots", "..", "_.sfg"},
                    SafeNameCase{"Long", std::string(300, 'x'), std::string(200, 'x') + ".sfg"},
                    // 199 ASCII bytes and a two-byte character across the limit: the character goes whole.
                    SafeNameCase{"LongUtf8", std::string(199, 'x') + "\xC3\xA9" + "y", std::string(199, 'x') + ".sfg"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(PlayerSettings, DisplaySizesFollowTheWidth)
{
    EXPECT_EQ(displaySizeFor(640), (DisplaySize{640, 480}));
    EXPECT_EQ(displaySizeFor(800), (DisplaySize{800, 600}));
    EXPECT_EQ(displaySizeFor(1024), (DisplaySize{1024, 768}));
    EXPECT_EQ(displaySizeFor(1280), (DisplaySize{1280, 1024}));
    EXPECT_EQ(displaySizeFor(1600), (DisplaySize{1600, 1200}));
    EXPECT_EQ(displaySizeFor(1920), std::nullopt);
}

} // namespace
} // namespace tessarine::player
