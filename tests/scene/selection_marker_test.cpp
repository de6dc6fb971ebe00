#include "scene/selection_marker.h"

#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tessarine::scene {
namespace {

using engine::Vector3;

constexpr float m = 0.41421f; // tan 22.5°

std::vector<std::uint32_t> cornerVertices(const engine::FaceView& face)
{
    std::vector<std::uint32_t> vertices;
    for (const engine::FaceCorner& corner : face.corners)
        vertices.push_back(corner.vertex);
    return vertices;
}

void expectNear(const Vector3& actual, const Vector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST(SelectionMarker, ATubeHasSixteenVerticesEightSidesAndTwoCaps)
{
    engine::MeshBuilder tube;
    ASSERT_EQ(addTube(tube, {0, 0, 0}, {0, 0, 2}, 0.05f), engine::ok);
    EXPECT_EQ(tube.vertexCount(), 16u);
    EXPECT_EQ(tube.normalCount(), 8u);
    ASSERT_EQ(tube.faceCount(), 10u);
    EXPECT_EQ(cornerVertices(tube.face(0)), (std::vector<std::uint32_t>{7, 6, 5, 4, 3, 2, 1, 0}));
    for (std::uint32_t i = 0; i < 8; ++i) {
        const std::uint32_t next = (i + 1) % 8;
        EXPECT_EQ(cornerVertices(tube.face(1 + i)), (std::vector<std::uint32_t>{i, next, next + 8, i + 8})) << i;
    }
    EXPECT_EQ(cornerVertices(tube.face(9)), (std::vector<std::uint32_t>{8, 9, 10, 11, 12, 13, 14, 15}));
}

TEST(SelectionMarker, ATubeAlongZStartsFromTheUpVector)
{
    // Along z, dy is 0: p = (0, 1, 0) and q = d × p = (−1, 0, 0).
    engine::MeshBuilder tube;
    ASSERT_EQ(addTube(tube, {0, 0, 0}, {0, 0, 2}, 0.05f), engine::ok);
    const float r = 0.05f;
    const std::vector<Vector3> offsets{
        {-m * r, r, 0}, {-r, m * r, 0}, {-r, -m * r, 0}, {-m * r, -r, 0},
        {m * r, -r, 0}, {r, -m * r, 0}, {r, m * r, 0},   {m * r, r, 0},
    };
    for (std::size_t i = 0; i < 8; ++i) {
        expectNear(tube.vertex(i), offsets[i]);
        expectNear(tube.vertex(i + 8), offsets[i] + Vector3{0, 0, 2});
        expectNear(tube.normal(i), engine::normalize(offsets[i]));
    }
}

struct TubeCase {
    std::string name;
    Vector3 a;
    Vector3 b;
};

class TubeDirections : public testing::TestWithParam<TubeCase> {};

TEST_P(TubeDirections, CornersRingTheLineAtTheOctagonsRadius)
{
    const TubeCase& row = GetParam();
    const float r = 0.05f;
    engine::MeshBuilder tube;
    ASSERT_EQ(addTube(tube, row.a, row.b, r), engine::ok);
    const Vector3 d = engine::normalize(row.b - row.a);
    for (std::size_t i = 0; i < 8; ++i) {
        const Vector3 offset = tube.vertex(i) - row.a;
        EXPECT_NEAR(engine::dotProduct(offset, d), 0.0f, 1e-6f) << i;
        EXPECT_NEAR(engine::modulus(offset), r * std::sqrt(1.0f + m * m), 1e-6f) << i;
        expectNear(tube.vertex(i + 8) - row.b, offset);
        EXPECT_NEAR(engine::modulus(tube.normal(i)), 1.0f, 1e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Directions, TubeDirections, testing::Values(
    TubeCase{"AlongX", {0, 0, 0}, {3, 0, 0}},
    TubeCase{"AlongY", {1, 1, 1}, {1, 4, 1}},
    TubeCase{"AlongMinusZ", {0, 0, 5}, {0, 0, 1}},
    TubeCase{"Slanted", {-1, -2, 0}, {2, 1, 3}}),
    caseName<TubeCase>);

TEST(SelectionMarker, ACylinderWithoutLengthStillHasItsCorners)
{
    engine::MeshBuilder tube;
    ASSERT_EQ(addTube(tube, {1, 1, 1}, {1, 1, 1}, 0.05f), engine::ok);
    EXPECT_EQ(tube.vertexCount(), 16u);
    for (std::size_t i = 0; i < tube.vertexCount(); ++i)
        EXPECT_TRUE(std::isfinite(tube.vertex(i).x) && std::isfinite(tube.vertex(i).y) && std::isfinite(tube.vertex(i).z));
}

TEST(SelectionMarker, AConeHasNineVerticesABaseAndEightTriangles)
{
    engine::MeshBuilder cone;
    ASSERT_EQ(addCone(cone, {0, 0, 1}, {0, 0, 1.6f}, 0.2f), engine::ok);
    EXPECT_EQ(cone.vertexCount(), 9u);
    ASSERT_EQ(cone.faceCount(), 9u);
    EXPECT_EQ(cornerVertices(cone.face(0)), (std::vector<std::uint32_t>{7, 6, 5, 4, 3, 2, 1, 0}));
    for (std::uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(cornerVertices(cone.face(1 + i)), (std::vector<std::uint32_t>{i, (i + 1) % 8, 8})) << i;
    expectNear(cone.vertex(8), {0, 0, 1.6f});
    expectNear(cone.vertex(0), {-m * 0.2f, 0.2f, 1.0f});
}

TEST(SelectionMarker, ThePoleTheArrowAndTwelveEdgesInWhite)
{
    const engine::Box box{{-1, -2, -3}, {1, 2, 3}};
    const auto marker = buildSelectionMarker(box);
    EXPECT_EQ(marker->vertexCount(), 13u * 16u + 9u);
    EXPECT_EQ(marker->faceCount(), 13u * 10u + 9u);
    for (const engine::FaceView face : marker->faces())
        EXPECT_EQ(face.color, 0xFFFFFFFFu);
    // The pole runs from the origin to one above the box's top, along z.
    expectNear(marker->vertex(8) - marker->vertex(0), {0, 0, 3});
    // The arrow's tip, 0.6 further on.
    expectNear(marker->vertex(16 + 8), {0, 0, 3.6f});
    // Every corner of the box has three edge tubes ending there.
    const std::vector<Vector3> corners{{-1, -2, -3}, {1, -2, -3}, {1, 2, -3}, {-1, 2, -3},
                                       {-1, -2, 3},  {1, -2, 3},  {1, 2, 3},  {-1, 2, 3}};
    for (const Vector3& corner : corners) {
        int ends = 0;
        for (std::size_t tube = 0; tube < 12; ++tube) {
            const std::size_t first = 25 + tube * 16;
            for (std::size_t end : {first, first + 8}) {
                const Vector3 centre = (marker->vertex(end) + marker->vertex(end + 4)) * 0.5f;
                if (engine::modulus(centre - corner) < 1e-4f)
                    ++ends;
            }
        }
        EXPECT_EQ(ends, 3) << corner.x << ", " << corner.y << ", " << corner.z;
    }
}

} // namespace
} // namespace tessarine::scene
