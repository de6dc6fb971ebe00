#include "engine/mesh_builder.h"

#include "engine/frame.h"
#include "engine/material.h"
#include "engine/texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <span>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace tessarine::engine {
namespace {

// Vertex i of the cube from -1 to 1 has x > 0 when bit 0 is set, y > 0 for
// bit 1, z > 0 for bit 2.
std::vector<Vector3> cubeVertices()
{
    std::vector<Vector3> vertices;
    for (int i = 0; i < 8; ++i)
        vertices.emplace_back((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
    return vertices;
}

const std::vector<Vector3> cubeNormals{{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};

// Six quads, clockwise seen from outside, each corner with its face's normal.
const std::vector<std::uint32_t> cubeFaceData{
    4, 0, 0, 2, 0, 3, 0, 1, 0, // -z
    4, 5, 1, 7, 1, 6, 1, 4, 1, // +z
    4, 4, 2, 6, 2, 2, 2, 0, 2, // -x
    4, 1, 3, 3, 3, 7, 3, 5, 3, // +x
    4, 1, 4, 5, 4, 4, 4, 0, 4, // -y
    4, 2, 5, 6, 5, 7, 5, 3, 5, // +y
    0};

MeshBuilderPtr makeCube()
{
    auto mesh = MeshBuilder::create();
    EXPECT_EQ(mesh->addFaces(cubeVertices(), cubeNormals, cubeFaceData), ok);
    return mesh;
}

void expectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(MeshBuilder, AddFacesReadsCountsAndIndexPairs)
{
    const MeshBuilderPtr mesh = makeCube();
    ASSERT_EQ(mesh->faceCount(), 6u);
    EXPECT_EQ(mesh->vertexCount(), 8u);
    EXPECT_EQ(mesh->normalCount(), 6u);
    const FaceView top = mesh->face(5);
    ASSERT_EQ(top.corners.size(), 4u);
    EXPECT_EQ(top.corners[1].vertex, 6u);
    EXPECT_EQ(top.corners[1].normal, 5u);
    // The winding is clockwise from outside, so the plane's normal points out.
    for (std::size_t f = 0; f < 6; ++f)
        expectNear(mesh->faceNormal(f), cubeNormals[f]);
}

TEST(MeshBuilder, AddFacesAppendsAfterWhatIsThere)
{
    const MeshBuilderPtr mesh = makeCube();
    ASSERT_EQ(mesh->addFaces(cubeVertices(), cubeNormals, cubeFaceData), ok);
    ASSERT_EQ(mesh->faceCount(), 12u);
    EXPECT_EQ(mesh->face(6).corners[0].vertex, 8u);
    EXPECT_EQ(mesh->face(6).corners[0].normal, 6u);
    EXPECT_EQ(mesh->face(11).corners[2].vertex, 15u);
}

TEST(MeshBuilder, AddFacesWithoutNormalsTakesVertexIndicesOnly)
{
    auto mesh = MeshBuilder::create();
    const std::vector<Vector3> vertices{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    ASSERT_EQ(mesh->addFaces(vertices, {}, std::vector<std::uint32_t>{3, 0, 1, 2, 0}), ok);
    ASSERT_EQ(mesh->faceCount(), 1u);
    EXPECT_EQ(mesh->face(0).corners[2].vertex, 2u);
    EXPECT_EQ(mesh->face(0).corners[2].normal, noNormal);
    EXPECT_EQ(mesh->normalCount(), 0u);
}

struct BadFaceData {
    std::string name;
    std::vector<std::uint32_t> data;
};

class AddFacesRefuses : public testing::TestWithParam<BadFaceData> {};

TEST_P(AddFacesRefuses, AndLeavesTheBuilderAlone)
{
    const MeshBuilderPtr mesh = makeCube();
    const std::vector<Vector3> vertices{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    const std::vector<Vector3> normals{{0, 0, -1}};
    EXPECT_EQ(mesh->addFaces(vertices, normals, GetParam().data), errorBadValue);
    EXPECT_EQ(mesh->faceCount(), 6u);
    EXPECT_EQ(mesh->vertexCount(), 8u);
    EXPECT_EQ(mesh->normalCount(), 6u);
}

INSTANTIATE_TEST_SUITE_P(MeshBuilder, AddFacesRefuses,
                         testing::Values(BadFaceData{"NoTerminator", {3, 0, 0, 1, 0, 2, 0}},
                                         BadFaceData{"Empty", {}},
                                         BadFaceData{"VertexOutOfRange", {3, 0, 0, 1, 0, 3, 0, 0}},
                                         BadFaceData{"NormalOutOfRange", {3, 0, 0, 1, 1, 2, 0, 0}},
                                         BadFaceData{"TwoCorners", {2, 0, 0, 1, 0, 0}},
                                         BadFaceData{"CountPastTheEnd", {9, 0, 0, 1, 0, 2, 0, 0}},
                                         BadFaceData{"SecondFaceBad", {3, 0, 0, 1, 0, 2, 0, 3, 0, 0, 7, 0, 2, 0, 0}}),
                         [](const auto& row) { return row.param.name; });

TEST(MeshBuilder, AddFrameMovesEachMeshByItsFrameRelativeToTheGivenOne)
{
    const FramePtr root = Frame::create();
    ASSERT_EQ(root->setPosition(nullptr, 100.0f, 0.0f, 0.0f), ok); // the frame's own place does not count
    const FramePtr child = Frame::create(*root);
    ASSERT_EQ(child->setPosition(root.get(), 5.0f, 0.0f, 0.0f), ok);
    const FramePtr grandchild = Frame::create(*child);
    ASSERT_EQ(grandchild->setPosition(child.get(), 0.0f, 2.0f, 0.0f), ok);
    ASSERT_EQ(root->addVisual(makeCube()), ok);
    ASSERT_EQ(child->addVisual(makeCube()), ok);
    ASSERT_EQ(grandchild->addVisual(makeCube()), ok);

    MeshBuilder merged;
    merged.addFrame(*root);
    ASSERT_EQ(merged.vertexCount(), 24u);
    ASSERT_EQ(merged.faceCount(), 18u);
    expectNear(merged.vertex(0), {-1, -1, -1});
    expectNear(merged.vertex(8), {4, -1, -1});
    expectNear(merged.vertex(15), {6, 1, 1});
    expectNear(merged.vertex(16), {4, 1, -1});
    // Faces keep their corners on their own mesh's vertices and normals.
    EXPECT_EQ(merged.face(6).corners[0].vertex, 8u);
    EXPECT_EQ(merged.face(17).corners[0].normal, 17u);
    expectNear(merged.normal(17), {0, 1, 0});
    const Box box = merged.box();
    expectNear(box.min, {-1, -1, -1});
    expectNear(box.max, {6, 3, 1});
}

TEST(MeshBuilder, AddFrameTurnsNormalsWithTheirFrame)
{
    const FramePtr root = Frame::create();
    const FramePtr child = Frame::create(*root);
    ASSERT_EQ(child->setOrientation(root.get(), {1, 0, 0}, {0, 1, 0}), ok); // +z now points along +x
    ASSERT_EQ(child->addVisual(makeCube()), ok);
    MeshBuilder merged;
    merged.addFrame(*root);
    ASSERT_EQ(merged.normalCount(), 6u);
    expectNear(merged.normal(1), {1, 0, 0}); // the cube's +z face
    expectNear(merged.normal(5), {0, 1, 0});
    expectNear(merged.faceNormal(1), {1, 0, 0});
}

// The distinct normals that meet at each corner of the cube.
std::vector<std::set<std::tuple<float, float, float>>> normalsAtCorners(const MeshBuilder& mesh)
{
    std::vector<std::set<std::tuple<float, float, float>>> corners(8);
    for (const FaceView face : mesh.faces()) {
        for (const FaceCorner& corner : face.corners) {
            const Vector3& p = mesh.vertex(corner.vertex);
            const std::size_t index = (p.x > 0 ? 1u : 0u) | (p.y > 0 ? 2u : 0u) | (p.z > 0 ? 4u : 0u);
            const Vector3& n = mesh.normal(corner.normal);
            corners[index].emplace(n.x, n.y, n.z);
        }
    }
    return corners;
}

TEST(MeshBuilder, GenerateNormalsKeepsEdgesSharperThanTheCrease)
{
    const MeshBuilderPtr mesh = makeCube();
    ASSERT_EQ(mesh->generateNormals(45.0f * 2.0f * 3.14f / 360.0f, generateNormalsUseCreaseAngle), ok);
    EXPECT_EQ(mesh->normalCount(), 24u);
    for (const auto& normals : normalsAtCorners(*mesh))
        EXPECT_EQ(normals.size(), 3u);
    // Each corner keeps its own face's normal.
    for (std::size_t f = 0; f < 6; ++f) {
        for (const FaceCorner& corner : mesh->face(f).corners)
            expectNear(mesh->normal(corner.normal), cubeNormals[f]);
    }
}

struct SmoothCase {
    std::string name;
    float creaseAngle;
    std::uint32_t flags;
};

class GenerateNormalsSmooths : public testing::TestWithParam<SmoothCase> {};

TEST_P(GenerateNormalsSmooths, TheCubeIntoOneNormalPerCorner)
{
    const MeshBuilderPtr mesh = makeCube();
    ASSERT_EQ(mesh->generateNormals(GetParam().creaseAngle, GetParam().flags), ok);
    EXPECT_EQ(mesh->normalCount(), 8u);
    const float k = 1.0f / std::sqrt(3.0f);
    for (const FaceView face : mesh->faces()) {
        for (const FaceCorner& corner : face.corners) {
            const Vector3& p = mesh->vertex(corner.vertex);
            expectNear(mesh->normal(corner.normal), p * k);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(MeshBuilder, GenerateNormalsSmooths,
                         testing::Values(SmoothCase{"CreaseOf100Degrees", 100.0f * 2.0f * 3.14f / 360.0f,
                                                    generateNormalsUseCreaseAngle},
                                         SmoothCase{"CreaseIgnoredWithoutTheFlag", 0.1f, 0u},
                                         SmoothCase{"Precompacted", 2.0f, generateNormalsUseCreaseAngle
                                                                              | generateNormalsPrecompact}),
                         [](const auto& row) { return row.param.name; });

TEST(MeshBuilder, GenerateNormalsJoinsFacesBySharedPositionNotIndex)
{
    // The cube as six separate quads of their own four vertices each, as
    // X files often store it.
    auto mesh = MeshBuilder::create();
    const std::vector<Vector3> all = cubeVertices();
    for (std::size_t f = 0; f < 6; ++f) {
        std::vector<Vector3> quad;
        for (std::size_t c = 0; c < 4; ++c)
            quad.push_back(all[cubeFaceData[f * 9 + 1 + c * 2]]);
        ASSERT_EQ(mesh->addFaces(quad, {}, std::vector<std::uint32_t>{4, 0, 1, 2, 3, 0}), ok);
    }
    ASSERT_EQ(mesh->vertexCount(), 24u);
    ASSERT_EQ(mesh->generateNormals(2.0f, generateNormalsUseCreaseAngle), ok);
    EXPECT_EQ(mesh->normalCount(), 8u);
    EXPECT_EQ(mesh->vertexCount(), 24u);
    ASSERT_EQ(mesh->generateNormals(0.5f, generateNormalsUseCreaseAngle | generateNormalsPrecompact), ok);
    EXPECT_EQ(mesh->vertexCount(), 8u);
    EXPECT_EQ(mesh->normalCount(), 24u);
}

TEST(MeshBuilder, BoxOfAScaledAndMovedMesh)
{
    const MeshBuilderPtr mesh = makeCube();
    mesh->scale(2.0f, 3.0f, 0.5f);
    mesh->translate(1.0f, 0.0f, 0.0f);
    const Box box = mesh->box();
    expectNear(box.min, {-1.0f, -3.0f, -0.5f});
    expectNear(box.max, {3.0f, 3.0f, 0.5f});
    // Axis-aligned normals keep their direction and length.
    expectNear(mesh->normal(3), {1, 0, 0});
    const Box none = MeshBuilder().box();
    expectNear(none.min, {0, 0, 0});
    expectNear(none.max, {0, 0, 0});
}

TEST(MeshBuilder, ScaleTurnsSlantedNormals)
{
    MeshBuilder mesh;
    mesh.addNormal(normalize({1, 1, 0}));
    mesh.addNormal({0, 0, -1});
    // The plane x + y = c stretched to twice its width is x/2 + y = c.
    mesh.scale(2.0f, 1.0f, 1.0f);
    expectNear(mesh.normal(0), normalize({1, 2, 0}));
    // A picture card 9 pixels high is flattened to nothing in y; its
    // normals stay whole.
    mesh.scale(1.0f, 0.0f, 1.0f);
    expectNear(mesh.normal(1), {0, 0, -1});
}

TEST(MeshBuilder, AppearanceAppliesToEveryFace)
{
    const MeshBuilderPtr mesh = makeCube();
    EXPECT_EQ(mesh->face(0).color, 0xFFFFFFFFu);
    mesh->setColorRGB(1.0f, 0.0f, 1.0f);
    EXPECT_EQ(mesh->face(0).color, 0xFFFF00FFu);
    mesh->setColor(0x80102030u);
    auto material = std::make_shared<Material>(5.0f);
    mesh->setMaterial(material);
    auto texture = std::make_shared<Texture>(2u, 2u, std::vector<std::uint32_t>{});
    mesh->setTexture(texture);
    for (const FaceView face : mesh->faces()) {
        EXPECT_EQ(face.color, 0x80102030u);
        EXPECT_EQ(face.material, material);
        EXPECT_EQ(face.texture, texture);
    }
    mesh->setTexture(nullptr);
    EXPECT_EQ(mesh->face(5).texture, nullptr);
}

TEST(MeshBuilder, QualityKeepsShadeLightAndFillBits)
{
    MeshBuilder mesh;
    EXPECT_EQ(mesh.shadeMode(), ShadeMode::gouraud);
    EXPECT_TRUE(mesh.lightingOn());
    EXPECT_EQ(mesh.fillMode(), FillMode::solid);
    mesh.setQuality(64);
    EXPECT_EQ(mesh.quality(), 64u);
    EXPECT_EQ(mesh.shadeMode(), ShadeMode::flat);
    EXPECT_FALSE(mesh.lightingOn());
    EXPECT_EQ(mesh.fillMode(), FillMode::wireframe);
    mesh.setQuality(2 | 8 | 128);
    EXPECT_EQ(mesh.shadeMode(), ShadeMode::phong);
    EXPECT_TRUE(mesh.lightingOn());
}

TEST(MeshBuilder, CloneIsIndependentAndEmptyKeepsSettings)
{
    const MeshBuilderPtr mesh = makeCube();
    mesh->setQuality(64);
    mesh->setPerspective(true);
    const MeshBuilderPtr copy = mesh->clone();
    copy->translate(0.0f, 100.0f, 0.0f);
    copy->setColor(0xFF00FF00u);
    expectNear(mesh->vertex(0), {-1, -1, -1});
    EXPECT_EQ(mesh->face(0).color, 0xFFFFFFFFu);
    expectNear(copy->vertex(0), {-1, 99, -1});
    EXPECT_EQ(copy->quality(), 64u);

    mesh->empty();
    EXPECT_EQ(mesh->faceCount(), 0u);
    EXPECT_EQ(mesh->vertexCount(), 0u);
    EXPECT_EQ(mesh->normalCount(), 0u);
    EXPECT_EQ(mesh->quality(), 64u);
    EXPECT_TRUE(mesh->perspective());
    EXPECT_EQ(copy->faceCount(), 6u);
}

TEST(MeshBuilder, TextureCoordinatesBelongToVertices)
{
    const MeshBuilderPtr mesh = makeCube();
    EXPECT_EQ(mesh->setTextureCoordinates(7, 0.25f, 0.75f), ok);
    EXPECT_EQ(mesh->textureCoordinates(7), glm::vec2(0.25f, 0.75f));
    EXPECT_EQ(mesh->textureCoordinates(6), glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(mesh->setTextureCoordinates(8, 1.0f, 1.0f), errorBadValue);
}

Face faceOf(std::vector<FaceCorner> corners)
{
    Face face;
    face.corners = std::move(corners);
    return face;
}

TEST(MeshBuilder, TextureCoordinatesReadAsOneSpan)
{
    const MeshBuilderPtr mesh = makeCube();
    ASSERT_EQ(mesh->setTextureCoordinates(3, 0.5f, 0.25f), ok);
    const std::span<const glm::vec2> coordinates = mesh->textureCoordinates();
    ASSERT_EQ(coordinates.size(), mesh->vertexCount());
    EXPECT_EQ(coordinates[3], glm::vec2(0.5f, 0.25f));
    EXPECT_EQ(coordinates[2], glm::vec2(0.0f, 0.0f));
}

struct ChangeCase {
    const char* name;
    std::function<void(MeshBuilder&)> change;
};

// Each changes the cube of makeCube and the one of makeDressedCube.
const ChangeCase everyChange[] = {
    {"addVertex", [](MeshBuilder& m) { m.addVertex({5, 5, 5}); }},
    {"addNormal", [](MeshBuilder& m) { m.addNormal({0, 1, 0}); }},
    {"addFace", [](MeshBuilder& m) { EXPECT_EQ(m.addFace(faceOf({{0}, {1}, {2}})), ok); }},
    {"addFaces", [](MeshBuilder& m) { EXPECT_EQ(m.addFaces(cubeVertices(), cubeNormals, cubeFaceData), ok); }},
    {"addMeshBuilder", [](MeshBuilder& m) { m.addMeshBuilder(*makeCube()); }},
    {"addMeshBuilderOfItself", [](MeshBuilder& m) { m.addMeshBuilder(m); }},
    {"empty", [](MeshBuilder& m) { m.empty(); }},
    {"scale", [](MeshBuilder& m) { m.scale(2, 2, 2); }},
    {"translate", [](MeshBuilder& m) { m.translate(1, 0, 0); }},
    {"generateNormals", [](MeshBuilder& m) { EXPECT_EQ(m.generateNormals(0.0f, 0), ok); }},
    {"setColor", [](MeshBuilder& m) { m.setColor(0xFF102030u); }},
    {"setMaterial", [](MeshBuilder& m) { m.setMaterial(std::make_shared<Material>()); }},
    {"setTexture", [](MeshBuilder& m) { m.setTexture(std::make_shared<Texture>(1, 1, std::vector<std::uint32_t>{})); }},
    {"setFaceLook", [](MeshBuilder& m) { m.setFaceLook(1, std::make_shared<Material>(), nullptr); }},
    {"setLook", [](MeshBuilder& m) { m.setLook(m.faceLookIndex(4), std::make_shared<Material>(), nullptr); }},
    {"setTextureCoordinates", [](MeshBuilder& m) { EXPECT_EQ(m.setTextureCoordinates(0, 1, 1), ok); }},
    {"setVertexColor", [](MeshBuilder& m) { EXPECT_EQ(m.setVertexColor(0, 0xFF00FF00u), ok); }},
    {"setQuality", [](MeshBuilder& m) { m.setQuality(64); }},
    {"setPerspective", [](MeshBuilder& m) { m.setPerspective(true); }},
};

std::string changeName(const testing::TestParamInfo<ChangeCase>& row)
{
    return row.param.name;
}

class VersionRises : public testing::TestWithParam<ChangeCase> {};

TEST_P(VersionRises, WithEveryChange)
{
    const MeshBuilderPtr mesh = makeCube();
    const std::uint64_t before = mesh->version();
    GetParam().change(*mesh);
    EXPECT_GT(mesh->version(), before);
}

INSTANTIATE_TEST_SUITE_P(Changes, VersionRises, testing::ValuesIn(everyChange), changeName);

TEST(MeshBuilder, VersionStaysWhenNothingChanges)
{
    const MeshBuilderPtr mesh = makeCube();
    const std::uint64_t before = mesh->version();
    mesh->setQuality(mesh->quality());
    mesh->setPerspective(mesh->perspective());
    mesh->setColor(mesh->face(0).color);
    EXPECT_EQ(mesh->setTextureCoordinates(99, 0, 0), errorBadValue);
    EXPECT_EQ(mesh->setVertexColor(99, 0), errorBadValue);
    EXPECT_EQ(mesh->addFace(faceOf({{0}, {1}})), errorBadValue);
    EXPECT_EQ(mesh->version(), before);
}

TEST(MeshBuilder, VertexColoursAreKeptPerVertex)
{
    const MeshBuilderPtr mesh = makeCube();
    EXPECT_FALSE(mesh->hasVertexColors());
    EXPECT_TRUE(mesh->vertexColors().empty());
    EXPECT_EQ(mesh->vertexColor(2), 0xFFFFFFFFu);

    ASSERT_EQ(mesh->setVertexColor(2, 0x80FF0000u), ok);
    EXPECT_TRUE(mesh->hasVertexColors());
    EXPECT_TRUE(mesh->hasVertexColor(2));
    EXPECT_FALSE(mesh->hasVertexColor(3));
    EXPECT_EQ(mesh->vertexColor(2), 0x80FF0000u);
    EXPECT_EQ(mesh->vertexColor(3), 0xFFFFFFFFu);
    ASSERT_EQ(mesh->vertexColors().size(), 8u);

    const std::uint32_t added = mesh->addVertex({3, 3, 3});
    EXPECT_FALSE(mesh->hasVertexColor(added));
    EXPECT_EQ(mesh->clone()->vertexColor(2), 0x80FF0000u);
    mesh->empty();
    EXPECT_FALSE(mesh->hasVertexColors());
}

TEST(MeshBuilder, MergingKeepsWhichVerticesHaveColours)
{
    const MeshBuilderPtr colored = makeCube();
    ASSERT_EQ(colored->setVertexColor(1, 0xFF00FF00u), ok);
    MeshBuilder plain;
    plain.addMeshBuilder(*makeCube());
    plain.addMeshBuilder(*colored);
    ASSERT_EQ(plain.vertexCount(), 16u);
    EXPECT_FALSE(plain.hasVertexColor(1));
    EXPECT_TRUE(plain.hasVertexColor(9));
    EXPECT_EQ(plain.vertexColor(9), 0xFF00FF00u);
    colored->addMeshBuilder(*makeCube());
    EXPECT_EQ(colored->vertexColors().size(), 16u);
    EXPECT_FALSE(colored->hasVertexColor(9));
}

TEST(MeshBuilder, PrecompactKeepsVerticesOfDifferentColoursApart)
{
    MeshBuilder mesh;
    // Two triangles sharing an edge by position only, the second's copy of
    // one corner coloured.
    for (const Vector3& p : {Vector3(0, 0, 0), Vector3(0, 1, 0), Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(1, 0, 0),
                             Vector3(1, 1, 0)})
        mesh.addVertex(p);
    ASSERT_EQ(mesh.setVertexColor(3, 0xFF0000FFu), ok);
    ASSERT_EQ(mesh.addFace(faceOf({{0}, {1}, {2}})), ok);
    ASSERT_EQ(mesh.addFace(faceOf({{3}, {5}, {4}})), ok);
    ASSERT_EQ(mesh.generateNormals(0.0f, generateNormalsPrecompact), ok);
    EXPECT_EQ(mesh.vertexCount(), 5u); // vertex 4 joins vertex 2, vertex 3 stays
    EXPECT_EQ(mesh.vertexColor(mesh.face(1).corners[0].vertex), 0xFF0000FFu);
    EXPECT_FALSE(mesh.hasVertexColor(mesh.face(1).corners[2].vertex));
}

TEST(MeshBuilder, AddFaceChecksItsCorners)
{
    MeshBuilder mesh;
    mesh.addVertex({0, 0, 0});
    mesh.addVertex({0, 1, 0});
    mesh.addVertex({1, 0, 0});
    const auto face = [](std::vector<FaceCorner> corners) {
        Face made;
        made.corners = std::move(corners);
        return made;
    };
    EXPECT_EQ(mesh.addFace(face({{0}, {1}, {2}})), ok);
    EXPECT_EQ(mesh.addFace(face({{0}, {1}, {3}})), errorBadValue);
    EXPECT_EQ(mesh.addFace(face({{0, 0}, {1}, {2}})), errorBadValue); // no normal 0 yet
    EXPECT_EQ(mesh.addFace(face({{0}, {1}})), errorBadValue);
    EXPECT_EQ(mesh.faceCount(), 1u);
}

// Everything a builder shows, to tell whether a change reached it.
struct Shown {
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<glm::vec2> coordinates;
    std::vector<Color> vertexColors;
    std::vector<std::vector<FaceCorner>> corners;
    std::vector<FaceLook> looks; // one per face
    std::uint32_t quality = 0;
    bool perspective = false;
    bool operator==(const Shown&) const = default;
};

Shown shownBy(const MeshBuilder& mesh)
{
    Shown shown{{mesh.vertices().begin(), mesh.vertices().end()},
                {mesh.normals().begin(), mesh.normals().end()},
                {mesh.textureCoordinates().begin(), mesh.textureCoordinates().end()},
                {mesh.vertexColors().begin(), mesh.vertexColors().end()},
                {},
                {},
                mesh.quality(),
                mesh.perspective()};
    for (const FaceView face : mesh.faces()) {
        shown.corners.emplace_back(face.corners.begin(), face.corners.end());
        shown.looks.push_back({face.color, face.material, face.texture});
    }
    return shown;
}

// A cube whose faces show two looks, faces 1 and 4 the second.
MeshBuilderPtr makeDressedCube()
{
    const MeshBuilderPtr mesh = makeCube();
    mesh->setColor(0xFF336699u);
    mesh->setMaterial(std::make_shared<Material>(3.0f));
    const auto other = std::make_shared<Material>(7.0f);
    const auto texture = std::make_shared<Texture>(1u, 1u, std::vector<std::uint32_t>{0xFFFFFFFFu});
    mesh->setFaceLook(1, other, texture);
    mesh->setFaceLook(4, other, texture);
    return mesh;
}

class CloneSharing : public testing::TestWithParam<ChangeCase> {};

// A clone shares what it was copied from; a change on either side, to its
// geometry or its looks, stays on that side.
TEST_P(CloneSharing, KeepsEachChangeOnItsOwnSide)
{
    for (const bool cloneChanges : {true, false}) {
        SCOPED_TRACE(cloneChanges ? "the clone changes" : "the source changes");
        const MeshBuilderPtr source = makeDressedCube();
        const MeshBuilderPtr copy = source->clone();
        const Shown before = shownBy(*source);
        ASSERT_EQ(shownBy(*copy), before);
        MeshBuilder& changed = cloneChanges ? *copy : *source;
        const MeshBuilder& kept = cloneChanges ? *source : *copy;
        GetParam().change(changed);
        EXPECT_NE(shownBy(changed), before);
        EXPECT_EQ(shownBy(kept), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, CloneSharing, testing::ValuesIn(everyChange), changeName);

TEST(MeshBuilder, AFaceLookChangesThatFaceAloneAndLastsThroughWholeMeshChanges)
{
    const MeshBuilderPtr mesh = makeCube();
    const auto material = std::make_shared<Material>(2.0f);
    const auto texture = std::make_shared<Texture>(1u, 1u, std::vector<std::uint32_t>{});
    mesh->setFaceLook(2, material, texture);
    mesh->setColor(0xFF445566u);
    for (std::size_t f = 0; f < mesh->faceCount(); ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(mesh->face(f).color, 0xFF445566u);
        EXPECT_EQ(mesh->face(f).material, f == 2 ? material : nullptr);
        EXPECT_EQ(mesh->face(f).texture, f == 2 ? texture : nullptr);
    }
    const auto shared = std::make_shared<Material>();
    mesh->setMaterial(shared);
    mesh->setFaceLook(99, nullptr, nullptr);
    for (std::size_t f = 0; f < mesh->faceCount(); ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(mesh->face(f).material, shared);
        EXPECT_EQ(mesh->face(f).texture, f == 2 ? texture : nullptr);
    }
}

TEST(MeshBuilder, WhatNoFaceShowsAnyMoreIsLetGo)
{
    const MeshBuilderPtr mesh = makeCube();
    std::vector<std::weak_ptr<Material>> given;
    // Every face in turn, many times over, gets a material no other face has.
    for (int round = 0; round < 50; ++round) {
        const std::size_t f = static_cast<std::size_t>(round) % mesh->faceCount();
        const auto material = std::make_shared<Material>(static_cast<float>(round));
        given.push_back(material);
        mesh->setFaceLook(f, material, nullptr);
        EXPECT_LE(mesh->lookCount(), mesh->faceCount());
    }
    for (std::size_t i = 0; i < given.size(); ++i)
        EXPECT_EQ(given[i].expired(), i + mesh->faceCount() < given.size()) << i;
    mesh->setMaterial(nullptr);
    for (const std::weak_ptr<Material>& material : given)
        EXPECT_TRUE(material.expired());
}

} // namespace
} // namespace tessarine::engine
