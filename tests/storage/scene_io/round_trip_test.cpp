#include "animation/fog_keys.h"
#include "animation/key_tracks.h"
#include "scene/material_record.h"
#include "scene/textures.h"
#include "support/scene_rig.h"
#include "scene_io_fixture.h"
#include "storage/scene_file.h"
#include "storage/scene_io/scene_loader.h"
#include "storage/scene_io/scene_writer.h"

namespace tessarine::storage {
namespace {

using base::Bytes;

// A scene of meshes, pictures, lights, keys and fog keys from other
// programs' files, saved, loaded and saved again: the second file is the
// first, byte for byte.
class RoundTrip : public SceneIoFixture {
protected:
    Bytes save(const std::string& name)
    {
        const std::string path = scratchPath(name);
        EXPECT_TRUE(saveScene(context, path, store));
        return readFile(path);
    }

    void buildScene()
    {
        support::installTextureHooks(context);
        scene::Scene& scene = context.scene;
        const engine::Frame* origin = root();

        const int cube = loadObject(corpusFile("x/dxsdk/Cube.x"));
        const int teapot = loadObject(corpusFile("x/dxsdk/teapot.x"));
        const int tiger = loadObject(corpusFile("x/dxsdk/tiger.x"));
        const int packed = loadObject(corpusFile("x/assimp/test_cube_compressed.x"));
        const int fixed = loadObject(corpusFile("x/dxsdk/ball.x"));
        ASSERT_EQ(std::vector<int>({cube, teapot, tiger, packed, fixed}), std::vector<int>({0, 1, 2, 3, 4}));

        object(cube).frame->setPosition(origin, 5.0f, 0.0f, 10.0f);
        object(teapot).frame->setPosition(origin, -5.0f, 2.0f, 20.0f);
        object(teapot).frame->setOrientation(origin, {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f});
        object(teapot).material.color = 0xFF808040;
        object(teapot).material.emissive = 0x00202020;
        object(teapot).material.specular = 0x00FFFFFF;
        object(teapot).material.power = 12.0f;
        object(teapot).material.rotationAxis = {0.0f, 1.0f, 0.0f};
        object(teapot).material.rotationSpeed = 30.0f;
        scene::applyPose(context, object(teapot), scene::poseSpin);
        object(tiger).material.textureFile.assign(corpusFile("x/dxsdk/tiger.bmp"));
        object(tiger).material.wrapType = scene::wrapCylinder;
        context.hooks.applyTexture(object(tiger));
        scene::setFacesCamera(context, object(packed), 1);
        object(packed).scaleSteps = 3.0f;
        // Fixed to the camera as the editing command does it: the frame
        // moves under the camera keeping its transform.
        object(fixed).frame->setPosition(origin, 1.0f, -2.0f, 15.0f);
        object(fixed).cameraLink = scene::fixedToCamera;
        context.frames.sceneFrame->deleteChild(*object(fixed).frame);
        context.frames.cameraFrame->addChild(object(fixed).frame);

        const int point = scene::addLight(context, scene::commandPointLight);
        const int spot = scene::addLight(context, scene::commandSpotLight);
        scene::addLight(context, scene::commandDirectionalLight);
        scene::addLight(context, scene::commandParallelPointLight);
        light(spot).light->setColor(0xFFFF8000);
        light(spot).frame->setRotation(light(spot).frame.get(), {0.0f, 0.0f, 1.0f}, 0.01f);

        scene.recording = true;
        scene.lastKey = 10;
        for (const int key : {0, 10}) {
            const float x = static_cast<float>(key);
            object(cube).frame->setPosition(origin, x, 0.0f, 10.0f);
            animation::recordObjectKey(context, object(cube), key);
            light(point).frame->setPosition(origin, 0.0f, x, 0.0f);
            animation::recordLightKey(context, light(point), key);
            context.frames.cameraFrame->setPosition(origin, x, 10.0f, -40.0f);
            animation::recordCameraKey(context, key);
        }
        scene.recording = false;

        scene.fogKeys->add(0, encodeFogKey(FogKey{1.0f, 100.0f, 1, 0xFF0000FF}));
        scene.fogKeys->add(10, encodeFogKey(FogKey{10.0f, 300.0f, 0, 0}));
        scene.animateFog = true;
        animation::rebuildFogInterpolator(context);

        store.block = containerOf({{0, containerOf({{0, Bytes(16, 5)}})}, {1, containerOf({{0, Bytes(40, 6)}})}});
    }
};

TEST_F(RoundTrip, SavedLoadedAndSavedAgainGivesTheSameBytes)
{
    buildScene();
    const Bytes first = save("first.TSS");
    const DecodedSceneFile decoded = decodeSceneFile(first);
    ASSERT_TRUE(decoded.skipped.empty());
    EXPECT_EQ(decoded.content.objects.size(), 5u);
    EXPECT_EQ(decoded.content.lights.size(), 4u);
    EXPECT_EQ(keysOf(first), (std::vector<std::int32_t>{0, 30, 60, 90, 100, 110}));

    ASSERT_TRUE(loadScene(context, scratchPath("first.TSS"), store));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(store.read, std::vector<Bytes>{store.block});
    EXPECT_TRUE(object(2).texture);
    EXPECT_EQ(object(4).frame->parent(), context.frames.cameraFrame.get());
    EXPECT_EQ(object(3).facesCamera, 1);
    EXPECT_TRUE(object(0).positionTrack);
    EXPECT_TRUE(light(0).positionTrack);
    EXPECT_TRUE(context.scene.cameraPositionTrack);
    EXPECT_TRUE(context.scene.fogInterpolator);
    const Bytes second = save("second.TSS");
    EXPECT_EQ(second, first);

    ASSERT_TRUE(loadScene(context, scratchPath("second.TSS"), store));
    EXPECT_EQ(save("third.TSS"), first);
}

} // namespace
} // namespace tessarine::storage
