#include "storage/scene_io/scene_writer.h"

#include "animation/key_tracks.h"
#include "scene_io_fixture.h"
#include "storage/scene_file.h"
#include "storage/scene_io/scene_loader.h"
#include "support/byte_layouts.h"

#include <filesystem>

namespace tessarine::storage {
namespace {

using base::Bytes;
using support::join;
using support::words;

class SceneWriter : public SceneIoFixture {
protected:
    Bytes save()
    {
        const std::string path = scratchPath("saved.TSS");
        EXPECT_TRUE(saveScene(context, path, store));
        return readFile(path);
    }
};

TEST_F(SceneWriter, EmptyNewSceneIs440BytesInItsLayout)
{
    const Bytes written = save();
    const Bytes expected = join({words({4, 30, 4, 60, 324, 90, 48, 110, 28}),
                                 words({0}),
                                 encodeSettingsRecord(SettingsRecord{}),
                                 words({1, 0, 36}), encodeCameraRecord(CameraRecord{}),
                                 words({2, 0, 4, 1, 4, 0, 0})});
    ASSERT_EQ(written.size(), 440u);
    EXPECT_EQ(written, expected);
    // A few fields read where the layout puts them, past the 36-byte head
    // and the 4-byte lights block.
    EXPECT_EQ(base::loadI32(written, 40 + 0), 200);          // keyCount
    EXPECT_EQ(base::loadF32(written, 40 + 12), 0.01f);       // playSpeed
    EXPECT_EQ(base::loadU32(written, 40 + 36), 0xFF333333u); // ambient light
    EXPECT_EQ(base::loadF32(written, 40 + 52), 10000.0f);    // view back distance
    EXPECT_EQ(base::loadF32(written, 364 + 12 + 4), 10.0f);  // camera y
    EXPECT_EQ(base::loadF32(written, 364 + 12 + 8), -40.0f); // camera z
}

TEST_F(SceneWriter, DialogChoosesTheFileAndCancelWritesNothing)
{
    EXPECT_FALSE(saveScene(context, {}, store));
    ASSERT_EQ(ui.fileRequests().size(), 1u);
    const base::FileChooserRequest& request = ui.fileRequests()[0];
    EXPECT_EQ(request.title, "Save Scene file");
    EXPECT_EQ(request.filter, (std::vector<base::FileFilter>{{"Scene Files (*.TSS)", "*.TSS"}}));
    EXPECT_EQ(request.mode, base::FileChooserMode::Save);

    const std::string path = scratchPath("chosen.TSS");
    ui.queueFileChoice(path);
    EXPECT_TRUE(saveScene(context, {}, store));
    EXPECT_EQ(readFile(path).size(), 440u);
    EXPECT_TRUE(messages().empty());
}

TEST_F(SceneWriter, ObjectsKeepTheirSlotsThroughSaveAndLoad)
{
    const std::string cube = writeCube("cube.x");
    for (int i = 0; i < 18; ++i)
        ASSERT_EQ(loadObject(cube), i);
    for (int slot = 0; slot < 18; ++slot) {
        if (slot != 5 && slot != 17) {
            scene::destroy(object(slot));
            context.scene.objects[static_cast<std::size_t>(slot)].reset();
        }
    }
    object(5).frame->setPosition(root(), 5.0f, 0.0f, 0.0f);
    object(17).frame->setPosition(root(), 17.0f, 0.0f, 0.0f);
    const Bytes written = save();
    EXPECT_EQ(keysOf(blockOf(written, 0)), (std::vector<std::int32_t>{5, 17}));

    ASSERT_TRUE(loadScene(context, scratchPath("saved.TSS"), store));
    EXPECT_EQ(objectCount(), 2);
    EXPECT_EQ(object(5).slotIndex, 5);
    EXPECT_EQ(object(17).slotIndex, 17);
    EXPECT_VECTOR_NEAR(object(5).frame->position(root()), engine::Vector3(5.0f, 0.0f, 0.0f));
    EXPECT_VECTOR_NEAR(object(17).frame->position(root()), engine::Vector3(17.0f, 0.0f, 0.0f));
}

// What the user sees is saved, not what the record last held.
TEST_F(SceneWriter, ReadsEveryPoseBackFromTheEngineFirst)
{
    const int slot = loadObject(writeCube("cube.x", 0xFF102030));
    object(slot).frame->setPosition(root(), 1.0f, 2.0f, 3.0f);
    object(slot).frame->setOrientation(root(), {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    const int lamp = scene::addLight(context, scene::commandSpotLight);
    light(lamp).frame->setPosition(root(), -4.0f, 5.0f, 6.0f);
    light(lamp).light->setColor(0xFF00FF00);
    light(lamp).light->setConstantAttenuation(2.5f);

    const DecodedSceneFile decoded = decodeSceneFile(save());
    const ObjectRecord& stored = decoded.content.objects.at(slot).record;
    EXPECT_NEAR(stored.position[0], 1.0f, 1e-5f);
    EXPECT_NEAR(stored.position[2], 3.0f, 1e-5f);
    EXPECT_NEAR(stored.direction[0], 1.0f, 1e-5f);
    EXPECT_EQ(stored.fileName, object(slot).fileName);
    EXPECT_EQ(base::loadU32(stored.material, material_record::color.offset), 0xFF102030u);
    const LightRecord& lit = decoded.content.lights.at(lamp).record;
    EXPECT_EQ(lit.lightType, 2);
    EXPECT_EQ(lit.color, 0xFF00FF00u);
    EXPECT_EQ(lit.constantAttenuation, 2.5f);
    EXPECT_NEAR(lit.position[1], 5.0f, 1e-5f);
}

TEST_F(SceneWriter, SettingsAndCameraComeFromTheEngine)
{
    context.scene.lastKey = 12;
    context.scene.currentKey = 7;
    context.scene.fogClosed = true;
    context.frames.sceneFrame->setSceneFogParams(3.0f, 300.0f, 1.0f);
    context.frames.sceneFrame->setSceneFogEnable(true);
    context.frames.sceneFrame->setSceneBackground(0xFF112233);
    context.frames.viewport->setBack(500.0f);
    context.scene.ambientLight->setColor(0xFF445566);
    context.frames.cameraFrame->setPosition(root(), 7.0f, 8.0f, 9.0f);

    const SceneFileContent content = sceneFileContent(context, store);
    ASSERT_TRUE(content.settings && content.camera);
    EXPECT_EQ(content.settings->lastKey, 12);
    EXPECT_EQ(content.settings->currentKey, 7);
    EXPECT_EQ(content.settings->fogClosed, 1);
    EXPECT_EQ(content.settings->fogStart, 3.0f);
    EXPECT_EQ(content.settings->fogEnd, 300.0f);
    EXPECT_EQ(content.settings->fogEnabled, 1);
    EXPECT_EQ(content.settings->background, 0xFF112233u);
    EXPECT_EQ(content.settings->viewBack, 500.0f);
    EXPECT_EQ(content.settings->ambientColor, 0xFF445566u);
    EXPECT_NEAR(content.camera->position[0], 7.0f, 1e-5f);
    EXPECT_NEAR(content.camera->position[2], 9.0f, 1e-5f);
}

// Key 1 of a light and of the camera, and the fog-key block, by the
// highest slot their tables have used.
struct KeyTableCase {
    std::string name;
    std::vector<int> recorded;
    std::vector<int> deleted;
    bool written;
};

class SceneWriterKeyTables : public SceneWriter, public testing::WithParamInterface<KeyTableCase> {};

TEST_P(SceneWriterKeyTables, AreWrittenOnceTheirSecondSlotWasUsed)
{
    const KeyTableCase& c = GetParam();
    const int lamp = scene::addLight(context, scene::commandPointLight);
    context.scene.recording = true;
    for (const int key : c.recorded) {
        animation::recordLightKey(context, light(lamp), key);
        animation::recordCameraKey(context, key);
        context.scene.fogKeys->add(key, encodeFogKey(FogKey{1.0f, 10.0f * static_cast<float>(key + 1), 0, 0}));
    }
    for (const int key : c.deleted) {
        light(lamp).lightKeys->remove(key);
        context.scene.cameraKeys->remove(key);
        context.scene.fogKeys->remove(key);
    }
    const Bytes written = save();
    const std::vector<std::int32_t> withTrack{0, 1};
    const std::vector<std::int32_t> recordOnly{0};
    EXPECT_EQ(keysOf(blockOf(blockOf(written, 30), lamp)), c.written ? withTrack : recordOnly);
    EXPECT_EQ(keysOf(blockOf(written, 90)), c.written ? withTrack : recordOnly);
    EXPECT_EQ(keysOf(written).size(), c.written ? 5u : 4u) << "the fog-key block";

    const DecodedSceneFile decoded = decodeSceneFile(written);
    const std::size_t kept = c.recorded.size() - c.deleted.size();
    if (c.written) {
        ASSERT_TRUE(decoded.content.lights.at(lamp).keys && decoded.content.cameraKeys);
        EXPECT_EQ(decoded.content.lights.at(lamp).keys->size(), kept);
        EXPECT_EQ(decoded.content.cameraKeys->size(), kept);
        EXPECT_EQ(decoded.content.fogKeys.size(), kept);
    }

    // Loaded back, a light saved without its table has no animation.
    ASSERT_TRUE(loadScene(context, scratchPath("saved.TSS"), store));
    EXPECT_EQ(static_cast<bool>(light(lamp).positionTrack), c.written);
    EXPECT_EQ(static_cast<bool>(light(lamp).lightKeys), c.written);
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneWriterKeyTables,
                         testing::Values(KeyTableCase{"NeverRecorded", {}, {}, false},
                                         KeyTableCase{"OnlyTheFirstSlot", {4}, {}, false},
                                         KeyTableCase{"TwoKeys", {0, 4}, {}, true},
                                         KeyTableCase{"OneLeftAfterADeletion", {0, 4}, {4}, true},
                                         KeyTableCase{"NoneLeftAfterDeletions", {0, 4}, {0, 4}, true}),
                         caseName<KeyTableCase>);

TEST_F(SceneWriter, ObjectTrackIsWrittenWhileTheObjectHasTracks)
{
    const std::string cube = writeCube("cube.x");
    const int animated = loadObject(cube);
    const int still = loadObject(cube);
    context.scene.recording = true;
    animation::recordObjectKey(context, object(animated), 0);

    Bytes written = save();
    const Bytes objects = blockOf(written, 0);
    EXPECT_EQ(keysOf(blockOf(objects, animated)), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(keysOf(blockOf(objects, still)), (std::vector<std::int32_t>{0}));

    // Its tracks deleted, the records alone are not saved.
    object(animated).positionTrack.reset();
    written = save();
    EXPECT_EQ(keysOf(blockOf(blockOf(written, 0), animated)), (std::vector<std::int32_t>{0}));
}

TEST_F(SceneWriter, CommandStopsPlaybackWhileSavingAndPutsItBack)
{
    context.scene.playMode = scene::PlayMode::playLooping;
    std::optional<scene::PlayMode> during;
    store.onWrite = [this, &during] { during = context.scene.playMode; };
    const std::string path = scratchPath("command.TSS");
    ui.queueFileChoice(path);
    saveSceneCommand(context, store);
    EXPECT_EQ(during, scene::PlayMode::stopped);
    EXPECT_EQ(context.scene.playMode, scene::PlayMode::playLooping);
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(SceneWriter, SavingOverASceneKeepsTheFirstOneAsBak)
{
    const std::string path = scratchPath("show/scene.TSS");
    const std::string backup = scratchPath("show/scene.bak");
    ASSERT_TRUE(saveScene(context, path, store));
    const Bytes first = readFile(path);
    EXPECT_FALSE(std::filesystem::exists(backup));

    loadObject(writeCube("cube.x"));
    ASSERT_TRUE(saveScene(context, path, store));
    const Bytes second = readFile(path);
    EXPECT_NE(second, first);
    EXPECT_EQ(readFile(backup), first);

    context.scene.lastKey = 3;
    ASSERT_TRUE(saveScene(context, path, store));
    EXPECT_NE(readFile(path), second);
    EXPECT_EQ(readFile(backup), first);
}

TEST_F(SceneWriter, FailedWriteIsToldAndChangesNothing)
{
    const std::string path = scratchPath("taken.TSS/inside");
    writeFile(path, Bytes{1});
    EXPECT_FALSE(saveScene(context, scratchPath("taken.TSS"), store));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].rfind("Can`t save file: ", 0), 0u) << messages()[0];
    EXPECT_EQ(readFile(path), (Bytes{1}));
}

TEST_F(SceneWriter, ProceduralBlockIsTheStoresOwn)
{
    store.block = containerOf({{0, containerOf({{3, Bytes{9, 9}}})}, {1, containerOf({})}});
    EXPECT_EQ(blockOf(save(), 110), store.block);
}

} // namespace
} // namespace tessarine::storage
