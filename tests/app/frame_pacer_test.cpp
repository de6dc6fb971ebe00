#include "app/frame_pacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessarine::app {
namespace {

using Clock = FramePacer::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using namespace std::chrono_literals;

// 50 frames a second: an interval of exactly 20 ms.
constexpr milliseconds interval{20};

Clock::time_point at(microseconds since)
{
    return Clock::time_point{} + std::chrono::hours(1) + since;
}

struct PacingCase {
    const char* name;
    // When each frame is shown, after the first at 0.
    std::vector<microseconds> shown;
    // The deadline answered after each of them.
    std::vector<microseconds> due;
};

class FramePacing : public testing::TestWithParam<PacingCase> {};

TEST_P(FramePacing, FollowsTheSchedule)
{
    const PacingCase& c = GetParam();
    FramePacer pacer;
    pacer.setFrameRate(50.0);
    ASSERT_EQ(pacer.nextDeadline(at(microseconds(0))), at(interval));
    ASSERT_EQ(c.shown.size(), c.due.size());
    for (std::size_t i = 0; i < c.shown.size(); ++i)
        EXPECT_EQ(pacer.nextDeadline(at(c.shown[i])), at(c.due[i])) << "frame " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FramePacing,
    testing::Values(
        PacingCase{"OnTime", {20000us, 40000us, 60000us}, {40000us, 60000us, 80000us}},
        // A frame shown 7 ms late leaves the next one due at its own time,
        // not 20 ms after the late one.
        PacingCase{"LateFrameDelaysOnlyItself", {20000us, 47000us, 60000us}, {40000us, 60000us, 80000us}},
        // Shown a little early (the timer's rounding): still the schedule.
        PacingCase{"EarlyFrame", {19600us, 39700us}, {40000us, 60000us}},
        // More than a whole frame late: the schedule starts again from it,
        // with no burst of frames to catch up.
        PacingCase{"StallRestartsTheSchedule", {20000us, 75000us, 95000us}, {40000us, 95000us, 115000us}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(FramePacerRate, WithoutARateEveryFrameIsDueAtOnce)
{
    FramePacer pacer;
    EXPECT_EQ(pacer.nextDeadline(at(microseconds(5))), at(microseconds(5)));
    pacer.setFrameRate(50.0);
    pacer.setFrameRate(0.0);
    EXPECT_EQ(pacer.nextDeadline(at(microseconds(9))), at(microseconds(9)));
}

TEST(FramePacerRate, ANewRateStartsANewSchedule)
{
    FramePacer pacer;
    pacer.setFrameRate(50.0);
    EXPECT_EQ(pacer.nextDeadline(at(microseconds(0))), at(interval));
    pacer.setFrameRate(100.0);
    EXPECT_EQ(pacer.nextDeadline(at(microseconds(3000))), at(microseconds(13000)));
    EXPECT_EQ(pacer.nextDeadline(at(microseconds(13000))), at(microseconds(23000)));
}

} // namespace
} // namespace tessarine::app
