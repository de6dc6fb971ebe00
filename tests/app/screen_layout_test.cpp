// The back buffer of a view over a screen of its own shape: the mode's
// height at the screen's shape, within what the renderer can make.

#include "app/screen_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace tessarine::app {
namespace {

// One mode and one screen, with the back buffer expected for them. maxSide is the longest side the
// renderer can make.
struct LayoutCase {
    const char* name;
    int modeWidth;
    int modeHeight;
    int screenWidth;
    int screenHeight;
    int maxSide;
    int expectedWidth;
    int expectedHeight;
};

class ScreenLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(ScreenLayout, KeepsTheModesHeightAtTheScreensShape)
{
    const LayoutCase& c = GetParam();
    DisplayState mode;
    mode.displayWidth = c.modeWidth;
    mode.displayHeight = c.modeHeight;
    // Depth and font scale play no part in the shape and must come through untouched. 0.625 is
    // exact in binary, so it can be compared with EXPECT_EQ.
    mode.displayDepth = 32;
    mode.fontScale = 0.625;
    const DisplayState display = displayForScreen(mode, c.screenWidth, c.screenHeight, c.maxSide);
    EXPECT_EQ(display.displayWidth, c.expectedWidth);
    EXPECT_EQ(display.displayHeight, c.expectedHeight);
    EXPECT_EQ(display.displayDepth, 32);
    EXPECT_EQ(display.fontScale, 0.625);
}

// "Wide" is 600 * 1920 / 1080 = 1066.7, rounded to 1067. Past the limit, 1200 * 7680 / 1080 = 8533
// is cut to 4096 and the height follows: 4096 * 1080 / 7680 = 576. A screen side of 0 has no
// shape, so the mode stays.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ScreenLayout,
    testing::Values(LayoutCase{"SameShape", 640, 480, 1280, 960, 4096, 640, 480},
                    LayoutCase{"Wide", 800, 600, 1920, 1080, 4096, 1067, 600},
                    LayoutCase{"TwoScreensSideBySide", 640, 480, 1280, 480, 4096, 1280, 480},
                    LayoutCase{"Tall", 640, 480, 480, 960, 4096, 240, 480},
                    LayoutCase{"PastTheRenderersLimit", 1600, 1200, 7680, 1080, 4096, 4096, 576},
                    LayoutCase{"EmptyScreenKeepsTheMode", 800, 600, 0, 1080, 4096, 800, 600},
                    LayoutCase{"NeverNarrowerThanAPixel", 640, 480, 1, 100000, 4096, 1, 480}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace tessarine::app
