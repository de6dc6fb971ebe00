/*
 * Checks which pixels paintSwatch writes and in what colour. The buffer starts with a known value,
 * so a pixel that was not painted can be told from one that was.
 */
#include "app/dialogs/swatch.h"

#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tessarine::app::dialogs {
namespace {

using scene::caseName;

struct SwatchCase {
    std::string name;
    engine::Color color;
    std::uint32_t painted;
};

class Swatch : public testing::TestWithParam<SwatchCase> {};

TEST_P(Swatch, PaintsTheColourInsideAOnePixelBorder)
{
    // Leaves an inside of 4 by 2 pixels.
    constexpr int width = 6;
    constexpr int height = 4;
    constexpr std::uint32_t untouched = 0x12345678;
    std::vector<std::uint32_t> pixels(width * height, untouched);
    paintSwatch(pixels, width, height, GetParam().color);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool border = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            EXPECT_EQ(pixels[static_cast<std::size_t>(y * width + x)], border ? untouched : GetParam().painted)
                << x << ", " << y;
        }
    }
}

// The painted alpha is 0xFF whatever the input's was. Only pure white is altered, to 0xFEFEFE,
// while 0xFFFFFE stays exact.
INSTANTIATE_TEST_SUITE_P(Colours, Swatch, testing::Values(
    SwatchCase{"WhiteIs254", 0xFFFFFFFF, 0xFFFEFEFE},
    SwatchCase{"WhiteWithoutAlphaIs254", 0x00FFFFFF, 0xFFFEFEFE},
    SwatchCase{"NearWhiteIsExact", 0xFFFFFFFE, 0xFFFFFFFE},
    SwatchCase{"AlphaIsNotShown", 0x10203040, 0xFF203040},
    SwatchCase{"Black", 0xFF000000, 0xFF000000}),
    caseName<SwatchCase>);

// In a 2 by 2 swatch every pixel belongs to the border, so nothing may be written.
TEST(Swatch, ASwatchTooSmallForAnInsideIsLeftAlone)
{
    std::vector<std::uint32_t> pixels(4, 7);
    paintSwatch(pixels, 2, 2, 0xFF00FF00);
    EXPECT_EQ(pixels, std::vector<std::uint32_t>(4, 7));
}

} // namespace
} // namespace tessarine::app::dialogs
