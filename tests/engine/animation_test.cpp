#include "engine/animation.h"

#include "engine/frame.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

namespace tessarine::engine {
namespace {

constexpr float tolerance = 1e-5f;
constexpr std::uint32_t openSpline = 0x29;      // as camera tracks are made
constexpr std::uint32_t openSplineScaled = 0x39; // as object tracks are made

void expectNear(const Vector3& actual, const Vector3& expected, float within = tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, within) << "x";
    EXPECT_NEAR(actual.y, expected.y, within) << "y";
    EXPECT_NEAR(actual.z, expected.z, within) << "z";
}

TEST(Animation, TheProgramsOptionsAreOpenSplines)
{
    Animation animation;
    EXPECT_EQ(animation.setOptions(openSpline), ok);
    EXPECT_EQ(animation.options(), openSpline);
    EXPECT_EQ(animation.setOptions(openSplineScaled), ok);
    EXPECT_EQ(animation.setOptions(animationOpen | animationClosed), errorBadValue);
    EXPECT_EQ(animation.setOptions(animationLinearPosition | animationSplinePosition), errorBadValue);
    EXPECT_EQ(animation.options(), openSplineScaled);
}

struct TwoKeyCase {
    const char* name;
    float time;
    Vector3 expected;
};

void PrintTo(const TwoKeyCase& row, std::ostream* out) { *out << row.name; }

class TwoKeyAnimationTest : public testing::TestWithParam<TwoKeyCase> {};

// Keys at 0 and 10 only: with two keys the spline is the straight line
// between them, and an open animation holds the end keys outside.
TEST_P(TwoKeyAnimationTest, PlacesTheFrameRelativeToItsParent)
{
    const FramePtr root = Frame::create();
    const FramePtr parent = Frame::create(*root);
    parent->setPosition(root.get(), 100, 0, 0);
    const FramePtr frame = Frame::create(*parent);
    Animation animation;
    ASSERT_EQ(animation.setOptions(openSplineScaled), ok);
    animation.addPositionKey(0.0f, {0, 0, 0});
    animation.addPositionKey(10.0f, {10, 20, -10});
    animation.setFrame(frame);
    ASSERT_EQ(animation.setTime(GetParam().time), ok);
    expectNear(frame->position(parent.get()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Times, TwoKeyAnimationTest,
    testing::Values(TwoKeyCase{"halfway", 5.0f, {5, 10, -5}},
        TwoKeyCase{"quarter", 2.5f, {2.5f, 5, -2.5f}},
        TwoKeyCase{"pastTheLastKey", 12.0f, {10, 20, -10}},
        TwoKeyCase{"beforeTheFirstKey", -3.0f, {0, 0, 0}},
        TwoKeyCase{"notANumber", std::numeric_limits<float>::quiet_NaN(), {0, 0, 0}}),
    [](const testing::TestParamInfo<TwoKeyCase>& row) { return std::string(row.param.name); });

TEST(Animation, EveryKeyTimeGivesExactlyItsKey)
{
    const std::vector<Key<Vector3>> keys{{0.0f, {0.1f, 0.2f, 0.3f}}, {1.0f, {5.0f, -3.0f, 2.0f}},
        {3.0f, {-7.5f, 1.25f, 9.0f}}, {4.0f, {0.0f, 0.0f, 0.0f}}, {9.0f, {1e3f, -2e3f, 0.001f}}};
    for (std::uint32_t options : {openSpline, openSplineScaled, std::uint32_t{animationClosed | animationSplinePosition},
             std::uint32_t{animationOpen | animationLinearPosition}}) {
        Animation animation;
        ASSERT_EQ(animation.setOptions(options), ok);
        for (const auto& key : keys)
            animation.addPositionKey(key.time, key.value);
        // A closed track's last key stands for its first, so skip it there.
        const std::size_t checked = (options & animationClosed) ? keys.size() - 1 : keys.size();
        for (std::size_t i = 0; i < checked; ++i)
            EXPECT_EQ(animation.positionAt(keys[i].time), keys[i].value) << options << " key " << i;
    }
}

// Keys (0,0,0), (1,1,0), (2,0,0) at 0, 1, 2. On the first segment the
// tangents are (1,1,0) (from the mirrored end) and (2,0,0)/2 = (1,0,0); at
// s = 1/2 the Hermite weights are 1/2, 1/8, 1/2, -1/8, giving (0.5, 0.625, 0).
TEST(Animation, SplineCurvesThroughTheKeys)
{
    Animation animation;
    animation.setOptions(openSpline);
    animation.addPositionKey(0.0f, {0, 0, 0});
    animation.addPositionKey(2.0f, {2, 0, 0});
    animation.addPositionKey(1.0f, {1, 1, 0}); // added out of order
    expectNear(animation.positionAt(0.5f), {0.5f, 0.625f, 0.0f});
    expectNear(animation.positionAt(1.5f), {1.5f, 0.625f, 0.0f});
    animation.setOptions(animationOpen | animationLinearPosition);
    expectNear(animation.positionAt(0.5f), {0.5f, 0.5f, 0.0f});
}

TEST(Animation, DeleteKeyRemovesOneKey)
{
    Animation animation;
    animation.setOptions(openSpline);
    animation.addPositionKey(0.0f, {0, 0, 0});
    animation.addPositionKey(1.0f, {0, 50, 0});
    animation.addPositionKey(2.0f, {2, 0, 0});
    ASSERT_EQ(animation.deleteKey(1.0f), ok);
    ASSERT_EQ(animation.positionKeys().size(), 2u);
    EXPECT_EQ(animation.positionKeys()[0].time, 0.0f);
    EXPECT_EQ(animation.positionKeys()[1].time, 2.0f);
    expectNear(animation.positionAt(1.0f), {1, 0, 0});
    EXPECT_EQ(animation.deleteKey(1.0f), errorNotFound);
    EXPECT_EQ(animation.positionKeys().size(), 2u);
}

TEST(Animation, AKeyAtATakenTimeReplacesIt)
{
    Animation animation;
    animation.addPositionKey(3.0f, {1, 1, 1});
    animation.addPositionKey(3.0f, {2, 2, 2});
    ASSERT_EQ(animation.positionKeys().size(), 1u);
    EXPECT_EQ(animation.positionAt(3.0f), Vector3(2, 2, 2));
}

struct ClosedCase {
    const char* name;
    float time;
    Vector3 expected;
};

void PrintTo(const ClosedCase& row, std::ostream* out) { *out << row.name; }

class ClosedAnimationTest : public testing::TestWithParam<ClosedCase> {};

// Keys (0,0,0), (4,0,0), (0,0,0) at 0, 1, 2: the last repeats the first and
// marks a period of 2.
TEST_P(ClosedAnimationTest, RepeatsOverThePeriod)
{
    Animation animation;
    ASSERT_EQ(animation.setOptions(animationClosed | animationLinearPosition), ok);
    animation.addPositionKey(0.0f, {0, 0, 0});
    animation.addPositionKey(1.0f, {4, 0, 0});
    animation.addPositionKey(2.0f, {0, 0, 0});
    expectNear(animation.positionAt(GetParam().time), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Times, ClosedAnimationTest,
    testing::Values(ClosedCase{"inside", 0.25f, {1, 0, 0}},
        ClosedCase{"secondLap", 2.25f, {1, 0, 0}},
        ClosedCase{"thirdLapKey", 5.0f, {4, 0, 0}},
        ClosedCase{"beforeTheStart", -0.5f, {2, 0, 0}}),
    [](const testing::TestParamInfo<ClosedCase>& row) { return std::string(row.param.name); });

TEST(Animation, WithoutKeysOrFrameNothingMoves)
{
    const FramePtr frame = Frame::create();
    frame->setPosition(nullptr, 1, 2, 3);
    Animation animation;
    animation.setFrame(frame);
    EXPECT_EQ(animation.setTime(4.0f), ok);
    expectNear(frame->position(nullptr), {1, 2, 3});
    Animation unbound;
    unbound.addPositionKey(0.0f, {9, 9, 9});
    EXPECT_EQ(unbound.setTime(0.0f), ok);
}

TEST(Animation, HoldsItsFrameWeakly)
{
    Animation animation;
    {
        const FramePtr frame = Frame::create();
        animation.setFrame(frame);
        EXPECT_EQ(animation.frame(), frame);
    }
    EXPECT_EQ(animation.frame(), nullptr);
}

// --- fog ----------------------------------------------------------------

constexpr std::uint32_t fogOpen = interpolationSpline | interpolationOpen;     // 9
constexpr std::uint32_t fogClosed = interpolationSpline | interpolationClosed; // 10

// Two keys as the program records them: begin and end at 0 and 1, colours
// black and white, and the span end one past the highest key.
FogInterpolator twoFogKeys()
{
    FogInterpolator fog;
    fog.setFogParamsKey(0.0f, 0.0f, 100.0f);
    fog.setFogColorKey(0.0f, 0xFF000000u);
    fog.setFogParamsKey(1.0f, 50.0f, 200.0f);
    fog.setFogColorKey(1.0f, 0xFFFFFFFFu);
    fog.setSpanEnd(2.0f);
    return fog;
}

struct FogCase {
    const char* name;
    std::uint32_t options;
    float time;
    float start, end;
    Color color;
};

void PrintTo(const FogCase& row, std::ostream* out) { *out << row.name; }

class FogInterpolatorTest : public testing::TestWithParam<FogCase> {};

// Closed, the segment from key 1 to the span end runs back to key 0; with two
// keys both of its tangents are zero, so halfway is the plain average (and
// 127.5 rounds to 0x80). Open, the last key holds.
TEST_P(FogInterpolatorTest, InterpolatesStartEndAndColour)
{
    const FogCase& c = GetParam();
    const FogValues values = twoFogKeys().interpolate(c.time, c.options);
    ASSERT_TRUE(values.params);
    ASSERT_TRUE(values.color);
    EXPECT_NEAR(values.params->start, c.start, tolerance);
    EXPECT_NEAR(values.params->end, c.end, tolerance);
    EXPECT_FLOAT_EQ(values.params->density, 1.0f);
    EXPECT_EQ(*values.color, c.color);
}

INSTANTIATE_TEST_SUITE_P(Times, FogInterpolatorTest,
    testing::Values(FogCase{"closedWrapsToTheFirstKey", fogClosed, 1.5f, 25.0f, 150.0f, 0xFF808080u},
        FogCase{"closedAtTheSpanEndIsTheFirstKey", fogClosed, 2.0f, 0.0f, 100.0f, 0xFF000000u},
        FogCase{"closedSecondLap", fogClosed, 3.0f, 50.0f, 200.0f, 0xFFFFFFFFu},
        FogCase{"openHoldsTheLastKey", fogOpen, 1.5f, 50.0f, 200.0f, 0xFFFFFFFFu},
        FogCase{"openBetweenKeys", fogOpen, 0.5f, 25.0f, 150.0f, 0xFF808080u},
        FogCase{"openAtAKey", fogOpen, 1.0f, 50.0f, 200.0f, 0xFFFFFFFFu}),
    [](const testing::TestParamInfo<FogCase>& row) { return std::string(row.param.name); });

TEST(FogInterpolator, KeysFarApartGiveValuesBetween)
{
    FogInterpolator fog;
    fog.setFogParamsKey(0.0f, 10.0f, 100.0f);
    fog.setFogParamsKey(100.0f, 30.0f, 300.0f);
    fog.setSpanEnd(101.0f);
    const FogValues values = fog.interpolate(50.0f, fogOpen);
    ASSERT_TRUE(values.params);
    EXPECT_NEAR(values.params->start, 20.0f, tolerance);
    EXPECT_NEAR(values.params->end, 200.0f, tolerance);
    EXPECT_FALSE(values.color);
}

TEST(FogInterpolator, WithoutASpanEndTheLastKeyMarksThePeriod)
{
    FogInterpolator fog;
    fog.setFogParamsKey(0.0f, 0.0f, 10.0f);
    fog.setFogParamsKey(1.0f, 8.0f, 18.0f);
    fog.setFogParamsKey(2.0f, 0.0f, 10.0f);
    const std::uint32_t closedLinear = interpolationLinear | interpolationClosed;
    EXPECT_NEAR(fog.interpolate(2.5f, closedLinear).params->start, 4.0f, tolerance);
    EXPECT_NEAR(fog.interpolate(3.25f, closedLinear).params->end, 16.0f, tolerance);
}

TEST(FogInterpolator, AppliesOnlyWhatHasKeys)
{
    const FramePtr scene = Frame::create();
    scene->setSceneFogParams(1.0f, 100.0f, 1.0f);
    FogInterpolator fog;
    fog.setFogColorKey(3.0f, 0x80112233u);
    fog.applyTo(*scene, 0.0f, fogOpen);
    EXPECT_EQ(scene->sceneFogColor(), 0x80112233u);
    float start = 0, end = 0, density = 0;
    scene->sceneFogParams(start, end, density);
    EXPECT_EQ(start, 1.0f);
    EXPECT_EQ(end, 100.0f);

    fog.setFogParamsKey(3.0f, 5.0f, 50.0f);
    fog.applyTo(*scene, 7.0f, fogOpen);
    scene->sceneFogParams(start, end, density);
    EXPECT_EQ(start, 5.0f);
    EXPECT_EQ(end, 50.0f);
}

// Keys 255, 255, 0, 0 at 0..3: halfway between the first two the spline
// rises to about 270.9 and halfway between the last two it dips to about
// -15.9; each channel is held to its byte instead of wrapping.
TEST(FogInterpolator, ColourChannelsStayWithinAByte)
{
    FogInterpolator fog;
    fog.setFogColorKey(0.0f, 0xFFFFFFFFu);
    fog.setFogColorKey(1.0f, 0xFFFFFFFFu);
    fog.setFogColorKey(2.0f, 0x00000000u);
    fog.setFogColorKey(3.0f, 0x00000000u);
    EXPECT_EQ(*fog.interpolate(0.5f, fogOpen).color, 0xFFFFFFFFu);
    EXPECT_EQ(*fog.interpolate(2.5f, fogOpen).color, 0x00000000u);
    EXPECT_EQ(*fog.interpolate(1.5f, fogOpen).color, 0x80808080u);
}

} // namespace
} // namespace tessarine::engine
