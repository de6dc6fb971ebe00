// The editor's grid: its lines, its copies and axes, and the follower.

#include "animation/grid.h"
#include "engine/mesh_builder.h"
#include "support/animation_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tessarine::animation {
namespace {

using engine::Vector3;

// Each line is a closed tube of 16 vertices, the first eight around its start.
constexpr std::size_t tubeVertices = 16;

Vector3 tubeStart(const engine::MeshBuilder& mesh, std::size_t tube)
{
    Vector3 sum{0.0f};
    for (std::size_t i = 0; i < 8; ++i)
        sum += mesh.vertex(tube * tubeVertices + i);
    return sum / 8.0f;
}

engine::MeshBuilderPtr visualMesh(const engine::Frame& frame, std::size_t index)
{
    return std::dynamic_pointer_cast<engine::MeshBuilder>(frame.visuals().at(index));
}

class GridTest : public AnimationFixture {
protected:
    // The offsets of the lines that run along z, in the order built.
    std::vector<float> lineOffsets()
    {
        const engine::MeshBuilderPtr plane = visualMesh(*grid.gridFrame, 0);
        std::vector<float> offsets;
        for (std::size_t tube = 0; tube < plane->vertexCount() / tubeVertices; tube += 2)
            offsets.push_back(tubeStart(*plane, tube).x);
        return offsets;
    }

    Grid grid;
};

struct LinesCase {
    const char* name;
    int size;
    int count;
    int lines;
    float cell;
};

class GridLines : public GridTest, public testing::WithParamInterface<LinesCase> {};

TEST_P(GridLines, RunFromMinusSizeInWholeCells)
{
    const LinesCase& row = GetParam();
    buildGrid(context, grid, row.size, row.count, 0x326400);
    const engine::MeshBuilderPtr plane = visualMesh(*grid.gridFrame, 0);
    EXPECT_EQ(plane->vertexCount(), static_cast<std::size_t>(2 * row.lines) * tubeVertices);
    const std::vector<float> offsets = lineOffsets();
    ASSERT_EQ(offsets.size(), static_cast<std::size_t>(row.lines));
    for (std::size_t i = 0; i < offsets.size(); ++i)
        EXPECT_NEAR(offsets[i], static_cast<float>(-row.size) + row.cell * static_cast<float>(i), 1e-3f) << i;
    // Each line along z is followed by the one along x at the same offset.
    const auto size = static_cast<float>(row.size);
    EXPECT_VECTOR_NEAR(tubeStart(*plane, 0), Vector3(-size, 0.0f, -size), 1e-3f);
    EXPECT_VECTOR_NEAR(tubeStart(*plane, 3), Vector3(-size, 0.0f, -size + row.cell), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Settings, GridLines,
    testing::Values(LinesCase{"Size500Count10", 500, 10, 21, 50.0f},
                    // 71 × 14 = 994: the last lines lie at 494, not at 500.
                    LinesCase{"Size500Count7", 500, 7, 15, 71.0f},
                    LinesCase{"CountBeyondTheSizeMakesUnitCells", 3, 10, 7, 1.0f},
                    LinesCase{"CountZeroMakesOneCell", 10, 0, 3, 10.0f}),
    caseName<LinesCase>);

TEST_F(GridTest, ThePlaneHasTwoDarkerCopiesAndTheAxesAreLighter)
{
    buildGrid(context, grid, 100, 2, 0x00806040);
    ASSERT_EQ(grid.gridFrame->visuals().size(), 3u);
    const engine::MeshBuilderPtr plane = visualMesh(*grid.gridFrame, 0);
    const engine::MeshBuilderPtr above = visualMesh(*grid.gridFrame, 1);
    const engine::MeshBuilderPtr below = visualMesh(*grid.gridFrame, 2);
    EXPECT_EQ(plane->face(0).color, 0xFF806040u);
    EXPECT_EQ(above->face(0).color, 0xFF403020u);
    EXPECT_EQ(below->face(0).color, 0xFF403020u);
    EXPECT_NEAR(plane->box().max.y, 0.0f, 1e-3f);
    EXPECT_NEAR(above->box().max.y, 100.0f, 1e-3f);
    EXPECT_NEAR(below->box().max.y, -100.0f, 1e-3f);
    for (const auto& mesh : {plane, above, below})
        EXPECT_EQ(mesh->fillMode(), engine::FillMode::wireframe);

    ASSERT_EQ(grid.axesFrame->visuals().size(), 1u);
    const engine::MeshBuilderPtr axes = visualMesh(*grid.axesFrame, 0);
    EXPECT_EQ(axes->face(0).color, engine::createColorRGB(0x80 / 255.0f + 0.3f, 0x60 / 255.0f + 0.3f, 0x40 / 255.0f + 0.3f));
    EXPECT_EQ(axes->fillMode(), engine::FillMode::wireframe);
    EXPECT_EQ(axes->vertexCount(), 3 * tubeVertices);
    EXPECT_NEAR(axes->box().max.x, 1000.0f, 1e-2f);
    EXPECT_NEAR(axes->box().min.y, -1000.0f, 1e-2f);
}

TEST_F(GridTest, BuildingStoresTheSettingsAndReplacesTheFrames)
{
    buildGrid(context, grid, 200, 4, 0x123456);
    const engine::FramePtr first = grid.gridFrame;
    buildGrid(context, grid, 300, 6, 0x654321);
    EXPECT_EQ(grid.settings.gridSize, 300);
    EXPECT_EQ(grid.settings.gridCount, 6);
    EXPECT_EQ(grid.settings.gridColor, 0x654321u);
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(grid.gridFrame->parent(), context.frames.sceneFrame.get());
    EXPECT_EQ(grid.axesFrame->parent(), context.frames.sceneFrame.get());
    EXPECT_TRUE(isGridFrame(grid, *grid.gridFrame));
    EXPECT_TRUE(isGridFrame(grid, *grid.axesFrame));
    EXPECT_FALSE(isGridFrame(grid, *context.frames.cameraFrame));
}

struct FollowCase {
    const char* name;
    Vector3 camera;
    int cell;
    Vector3 grid;
};

class GridFollower : public GridTest, public testing::WithParamInterface<FollowCase> {};

TEST_P(GridFollower, PutsTheGridUnderTheCameraOnWholeCells)
{
    const FollowCase& row = GetParam();
    EXPECT_VECTOR_NEAR(gridPosition(row.camera, row.cell), row.grid, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Cameras, GridFollower,
    testing::Values(FollowCase{"FromTheIssue", {130.0f, 20.0f, -75.0f}, 50, {100.0f, 0.0f, -50.0f}},
                    FollowCase{"InsideTheFirstCell", {49.0f, -3.0f, 0.5f}, 50, {0.0f, 0.0f, 0.0f}},
                    FollowCase{"OnACellLine", {-150.0f, 0.0f, 71.0f}, 71, {-142.0f, 0.0f, 71.0f}}),
    caseName<FollowCase>);

TEST_F(GridTest, TheFollowerMovesTheGridWithEachFrame)
{
    buildGrid(context, grid, 500, 10, 0x326400);
    context.frames.cameraFrame->setPosition(root(), 130.0f, 20.0f, -75.0f);
    context.frames.sceneFrame->move(1.0f);
    EXPECT_VECTOR_NEAR(positionOf(*grid.gridFrame), Vector3(100.0f, 0.0f, -50.0f), 1e-4f);
}

TEST_F(GridTest, ShowingAndHidingFollowTheFlag)
{
    grid.settings = {40, 4, 0x326400, gridShown};
    showGrid(context, grid, true);
    ASSERT_TRUE(grid.gridFrame);
    EXPECT_EQ(lineOffsets().size(), 9u);

    EXPECT_FALSE(toggleGrid(context, grid));
    EXPECT_EQ(grid.settings.gridOn, gridHidden);
    EXPECT_FALSE(grid.gridFrame);
    EXPECT_FALSE(grid.axesFrame);
    EXPECT_TRUE(toggleGrid(context, grid));
    EXPECT_EQ(grid.settings.gridOn, gridShown);
    EXPECT_EQ(grid.gridFrame->parent(), context.frames.sceneFrame.get());
}

} // namespace
} // namespace tessarine::animation
