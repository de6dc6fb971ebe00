// A face's corners: four in place and the rest on the heap, read back the
// same either way, in order, through copies.

#include "engine/face_corners.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace tessarine::engine {
namespace {

std::vector<FaceCorner> cornersUpTo(std::uint32_t count)
{
    std::vector<FaceCorner> corners;
    for (std::uint32_t c = 0; c < count; ++c)
        corners.push_back({c * 3, c % 2 == 0 ? c : noNormal});
    return corners;
}

class FaceCornersCount : public testing::TestWithParam<std::uint32_t> {};

TEST_P(FaceCornersCount, KeepsEveryCornerInOrderThroughCopies)
{
    const std::vector<FaceCorner> expected = cornersUpTo(GetParam());
    FaceCorners pushed;
    pushed.reserve(expected.size());
    for (const FaceCorner& corner : expected)
        pushed.push_back(corner);
    const FaceCorners fromVector(expected);
    FaceCorners copied = pushed;
    for (const FaceCorners* corners : {&std::as_const(pushed), &fromVector, &std::as_const(copied)}) {
        ASSERT_EQ(corners->size(), expected.size());
        EXPECT_EQ(std::vector<FaceCorner>(corners->begin(), corners->end()), expected);
    }
    EXPECT_TRUE(copied == pushed);
    // A copy is its own: changing it leaves the original.
    if (!copied.empty()) {
        copied[0].vertex = 99;
        EXPECT_EQ(pushed[0].vertex, 0u);
        EXPECT_FALSE(copied == pushed);
    }
    copied.clear();
    EXPECT_TRUE(copied.empty());
    copied.push_back({7, noNormal});
    EXPECT_EQ(copied[0].vertex, 7u);
}

// Around the change from in place to the heap.
INSTANTIATE_TEST_SUITE_P(Counts, FaceCornersCount, testing::Values(0u, 3u, 4u, 5u, 12u));

} // namespace
} // namespace tessarine::engine
