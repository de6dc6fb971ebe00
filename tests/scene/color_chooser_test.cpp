#include "scene/color_chooser.h"

#include "scene/recording_color_chooser.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tessarine::scene {
namespace {

struct AlphaCase {
    std::string name;
    std::string text;
    int expected; // the working alpha is 77 before
};

class AlphaField : public testing::TestWithParam<AlphaCase> {};

TEST_P(AlphaField, KeepsThePreviousAlphaUnlessANumberBelow256IsTyped)
{
    EXPECT_EQ(alphaFromField(GetParam().text, 77), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rules, AlphaField, testing::Values(
    AlphaCase{"Typed128", "128", 128},
    AlphaCase{"Zero", "0", 0},
    AlphaCase{"Largest", "255", 255},
    AlphaCase{"TooLarge256", "256", 77},
    AlphaCase{"TooLarge300", "300", 77},
    AlphaCase{"MoreThanThreeCharacters", "1234", 77},
    AlphaCase{"FourCharactersEvenIfSmall", "0012", 77},
    AlphaCase{"Empty", "", 77},
    AlphaCase{"NoNumberCountsAsZero", "abc", 0},
    AlphaCase{"NumberItStartsWith", "12x", 12}),
    caseName<AlphaCase>);

TEST(ColorChooser, OpensOnTheColourWithItsAlphaAndSixteenWhiteCustomColours)
{
    RecordingColorChooser chooser;
    engine::Color color = 0x80EE3301;
    EXPECT_FALSE(chooseColor(chooser, color));
    ASSERT_EQ(chooser.requests().size(), 1u);
    const ColorPickerRequest& request = chooser.requests()[0];
    EXPECT_EQ(request.red, 0xEE);
    EXPECT_EQ(request.green, 0x33);
    EXPECT_EQ(request.blue, 0x01);
    EXPECT_EQ(request.alphaText, "128");
    for (std::uint32_t custom : request.customColors)
        EXPECT_EQ(custom, 0xFFFFFFu);
}

TEST(ColorChooser, EveryChannelOpensAsItsOwnByte)
{
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        const ColorPickerRequest request = colorPickerRequest(byte << 24 | byte << 16 | byte << 8 | byte);
        EXPECT_EQ(request.red, byte);
        EXPECT_EQ(request.green, byte);
        EXPECT_EQ(request.blue, byte);
        EXPECT_EQ(request.alphaText, std::to_string(byte));
    }
}

TEST(ColorChooser, CancelLeavesTheColour)
{
    RecordingColorChooser chooser;
    chooser.queuePick(std::nullopt);
    engine::Color color = 0x40102030;
    EXPECT_FALSE(chooseColor(chooser, color));
    EXPECT_EQ(color, 0x40102030u);
}

struct PickCase {
    std::string name;
    std::string alphaText;
    engine::Color expected; // from 0x40102030, picking 0xAA, 0xBB, 0xCC
};

class ColorPicked : public testing::TestWithParam<PickCase> {};

TEST_P(ColorPicked, TakesThePickedColourAndTheFieldsAlpha)
{
    RecordingColorChooser chooser;
    chooser.queuePick(ColorPick{0xAA, 0xBB, 0xCC, GetParam().alphaText});
    engine::Color color = 0x40102030;
    EXPECT_TRUE(chooseColor(chooser, color));
    EXPECT_EQ(color, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Alpha, ColorPicked, testing::Values(
    PickCase{"Typed128", "128", 0x80AABBCC},
    PickCase{"Typed300KeepsIt", "300", 0x40AABBCC},
    PickCase{"Typed1234KeepsIt", "1234", 0x40AABBCC},
    PickCase{"EmptyKeepsIt", "", 0x40AABBCC},
    PickCase{"Opaque", "255", 0xFFAABBCC},
    PickCase{"NoNumberIsTransparent", "x", 0x00AABBCC}),
    caseName<PickCase>);

} // namespace
} // namespace tessarine::scene
