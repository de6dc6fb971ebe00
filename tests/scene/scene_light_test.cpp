#include "scene/scene_light.h"

#include "engine/xfile/x_file_reader.h"
#include "scene/angles.h"
#include "scene/mesh_utilities.h"
#include "scene/scene_context.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tessarine::scene {
namespace {

class SceneLights : public SceneFixture {
protected:
    static void expectNear(const engine::Vector3& actual, const engine::Vector3& expected, float tolerance = 1e-4f)
    {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_NEAR(actual.z, expected.z, tolerance);
    }

    static std::size_t helperFaces(const char* name)
    {
        engine::MeshBuilder mesh;
        EXPECT_TRUE(engine::xfile::loadXFileIntoMeshBuilder(std::string(TESSARINE_RESOURCES) + "/" + name, mesh));
        return mesh.faceCount();
    }

};

TEST_F(SceneLights, ANewSpotLightStandsTenUnitsInFrontOfTheCameraWithAGreySelfLitBox)
{
    const int slot = addLight(context, commandSpotLight);
    ASSERT_EQ(slot, 0);
    const SceneLight& spot = light(slot);
    EXPECT_EQ(spot.lightType, 2);
    ASSERT_TRUE(spot.light);
    EXPECT_EQ(spot.light->type(), engine::LightType::spot);
    EXPECT_EQ(spot.color, 0xEEEEEEu);
    EXPECT_EQ(spot.light->color() & 0xFFFFFFu, 0xEEEEEEu);
    EXPECT_EQ(spot.frame->parent(), context.frames.sceneFrame.get());
    expectNear(spot.frame->position(context.frames.cameraFrame.get()), {0.0f, 0.0f, 10.0f});
    expectNear(spot.frame->position(context.frames.sceneFrame.get()), {0.0f, 10.0f, -30.0f});
    ASSERT_EQ(spot.frame->lights().size(), 1u);
    EXPECT_EQ(spot.frame->lights()[0], spot.light);

    ASSERT_TRUE(spot.lightBox);
    ASSERT_EQ(spot.frame->visuals().size(), 1u);
    EXPECT_EQ(spot.frame->visuals()[0], spot.lightBox);
    EXPECT_TRUE(spot.lightBoxShown);
    EXPECT_EQ(spot.lightBox->faceCount(), helperFaces("Spot.X"));
    for (const engine::FaceView face : spot.lightBox->faces()) {
        EXPECT_EQ(face.color, 0xFFEEEEEEu);
        ASSERT_TRUE(face.material);
        EXPECT_EQ(face.material->power(), 5.0f);
        expectNear(face.material->emissive(), {0.7f, 0.7f, 0.7f}, 1e-6f);
        expectNear(face.material->specular(), {0.0f, 0.0f, 0.0f}, 0.0f);
    }
}

struct KindCase {
    std::string name;
    int command;
    engine::LightType type;
    const char* box;
    float boxScale;
};

class LightKinds : public SceneLights, public testing::WithParamInterface<KindCase> {};

TEST_P(LightKinds, EachCommandMakesItsLightAndBox)
{
    const KindCase& row = GetParam();
    const SceneLight& added = light(addLight(context, row.command));
    EXPECT_EQ(added.lightType, static_cast<int>(row.type));
    EXPECT_EQ(added.light->type(), row.type);
    EXPECT_EQ(added.lightBox->faceCount(), helperFaces(row.box));

    engine::MeshBuilder original;
    ASSERT_TRUE(engine::xfile::loadXFileIntoMeshBuilder(std::string(TESSARINE_RESOURCES) + "/" + row.box, original));
    const engine::Box expected = original.box();
    const engine::Box box = added.lightBox->box();
    expectNear(box.max - box.min, (expected.max - expected.min) * row.boxScale);
}

INSTANTIATE_TEST_SUITE_P(Commands, LightKinds, testing::Values(
    KindCase{"Directional", commandDirectionalLight, engine::LightType::directional, "Camera.x", 0.03f},
    KindCase{"ParallelPoint", commandParallelPointLight, engine::LightType::parallelPoint, "point.x", 1.0f},
    KindCase{"Point", commandPointLight, engine::LightType::point, "point.x", 1.0f},
    KindCase{"Spot", commandSpotLight, engine::LightType::spot, "Spot.X", 1.0f},
    KindCase{"AnyOtherCommandIsAPoint", 999, engine::LightType::point, "point.x", 1.0f}),
    caseName<KindCase>);

TEST_F(SceneLights, AMissingBoxFileLeavesTheLightShining)
{
    context.environment.programFolder = scratchPath("nothing") + "/";
    const SceneLight& added = light(addLight(context, commandPointLight));
    ASSERT_TRUE(added.light);
    EXPECT_EQ(added.frame->lights().size(), 1u);
    EXPECT_EQ(added.lightBox->faceCount(), 0u);
    EXPECT_TRUE(messages().empty());
}

TEST_F(SceneLights, ATypeOutsideOneToFourGetsNoLight)
{
    SceneLight odd;
    init(context, odd);
    odd.lightType = 7;
    createVisuals(context, odd, LightPlacement::inFrontOfCamera);
    EXPECT_FALSE(odd.light);
    EXPECT_TRUE(odd.frame->lights().empty());
    destroy(odd);
}

TEST_F(SceneLights, TheStoredPosePlacesALoadedLight)
{
    SceneLight loaded;
    init(context, loaded);
    loaded.lightType = 1;
    loaded.position = {4, 5, 6};
    loaded.direction = {0, -1, 0};
    loaded.up = {0, 0, 1};
    loaded.color = 0x00FF0000;
    createVisuals(context, loaded, LightPlacement::storedPose);
    expectNear(loaded.frame->position(context.frames.sceneFrame.get()), {4, 5, 6});
    engine::Vector3 direction, up;
    loaded.frame->orientation(context.frames.sceneFrame.get(), direction, up);
    expectNear(direction, {0, -1, 0});
    expectNear(up, {0, 0, 1});
    EXPECT_EQ(loaded.light->color() & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(loaded.lightBox->face(0).color, 0xFFFF0000u);
    destroy(loaded);
}

TEST_F(SceneLights, ThePlayerShowsNoBoxes)
{
    context.environment.playerMode = true;
    context.environment.showRunning = true;
    const SceneLight& shown = light(addLight(context, commandPointLight));
    EXPECT_FALSE(shown.lightBoxShown);
    EXPECT_TRUE(shown.frame->visuals().empty());
    EXPECT_EQ(shown.frame->lights().size(), 1u);
    // Nor is the box given its self-lit material: it keeps the file's.
    ASSERT_TRUE(shown.lightBox->face(0).material);
    EXPECT_EQ(shown.lightBox->face(0).material->emissive(), (engine::Vector3{0.0f, 0.0f, 0.0f}));
}

TEST_F(SceneLights, ANewLightShowsItsBoxEvenWhileTheOthersAreHidden)
{
    const int first = addLight(context, commandPointLight);
    toggleLightBoxes(context, 2);
    ASSERT_FALSE(context.scene.lightBoxesShown);

    const int second = addLight(context, commandSpotLight);
    EXPECT_TRUE(light(second).lightBoxShown);
    EXPECT_EQ(light(second).frame->visuals().size(), 1u);
    EXPECT_TRUE(light(first).frame->visuals().empty());

    // The switch still stands at "hidden", so the next toggle shows every
    // box and the one after hides them all again.
    toggleLightBoxes(context, 2);
    EXPECT_EQ(light(first).frame->visuals().size(), 1u);
    EXPECT_EQ(light(second).frame->visuals().size(), 1u);
    toggleLightBoxes(context, 2);
    EXPECT_TRUE(light(first).frame->visuals().empty());
    EXPECT_TRUE(light(second).frame->visuals().empty());
}

TEST_F(SceneLights, ShowingABoxThatIsShownChangesNothing)
{
    SceneLight& added = light(addLight(context, commandPointLight));
    showLightBox(added, true);
    EXPECT_EQ(added.frame->visuals().size(), 1u);
    showLightBox(added, false);
    showLightBox(added, false);
    EXPECT_TRUE(added.frame->visuals().empty());
    EXPECT_FALSE(added.lightBoxShown);
    showLightBox(added, true);
    EXPECT_EQ(added.frame->visuals().size(), 1u);
}

TEST_F(SceneLights, AnUmbraOf30DegreesIs052333RadiansAndReadsBackAs30)
{
    SceneLight& spot = light(addLight(context, commandSpotLight));
    spot.umbra = 30.7f; // cut to whole degrees on the way in
    spot.penumbra = 45.0f;
    spot.constantAttenuation = 1.5f;
    spot.linearAttenuation = 0.25f;
    spot.quadraticAttenuation = 0.125f;
    spot.color = 0xFF102030;
    applyPose(context, spot, poseSettings);
    EXPECT_NEAR(spot.light->umbra(), 0.52333f, 1e-5f);
    EXPECT_NEAR(spot.light->penumbra(), 0.785f, 1e-5f);
    EXPECT_EQ(spot.light->constantAttenuation(), 1.5f);
    EXPECT_EQ(spot.light->linearAttenuation(), 0.25f);
    EXPECT_EQ(spot.light->quadraticAttenuation(), 0.125f);
    EXPECT_EQ(spot.light->color(), 0xFF102030u);

    spot.umbra = spot.penumbra = spot.constantAttenuation = 0.0f;
    spot.color = 0;
    readPose(context, spot, poseSettings);
    EXPECT_EQ(spot.umbra, 30.0f);
    EXPECT_EQ(spot.penumbra, 45.0f);
    EXPECT_EQ(spot.constantAttenuation, 1.5f);
    EXPECT_EQ(spot.color, 0xFF102030u);
}

TEST_F(SceneLights, ASpinOf90DegreesASecondTurns00523RadiansATick)
{
    SceneLight& point = light(addLight(context, commandPointLight));
    point.rotationAxis = {0, 1, 0};
    point.rotationSpeed = 90.0f;
    applyPose(context, point, poseSpin);
    const engine::Rotation spin = point.frame->rotation(point.frame.get());
    EXPECT_NEAR(spin.angle, 0.0523f, 1e-4f);

    point.rotationSpeed = 0.0f;
    readPose(context, point, poseSpin);
    EXPECT_NEAR(point.rotationSpeed, 90.0f, 1e-3f);
    expectNear(point.rotationAxis, {0, 1, 0});
}

TEST_F(SceneLights, PoseReadsAndWritesRelativeToTheSceneRoot)
{
    SceneLight& point = light(addLight(context, commandPointLight));
    point.position = {1, 2, 3};
    point.direction = {1, 0, 0};
    point.up = {0, 1, 0};
    applyPose(context, point, posePosition | poseOrientation);
    point.position = {};
    point.direction = {};
    readPose(context, point, posePosition | poseOrientation);
    expectNear(point.position, {1, 2, 3});
    expectNear(point.direction, {1, 0, 0});
}

TEST_F(SceneLights, DestroyTakesTheLightOutOfTheScene)
{
    SceneLight& point = light(addLight(context, commandPointLight));
    const engine::FramePtr frame = point.frame;
    const engine::MeshBuilderPtr box = point.lightBox;
    destroy(point);
    EXPECT_TRUE(frame->lights().empty());
    EXPECT_EQ(frame->parent(), nullptr);
    EXPECT_EQ(box->faceCount(), 0u);
    EXPECT_FALSE(point.frame);
}

} // namespace
} // namespace tessarine::scene
