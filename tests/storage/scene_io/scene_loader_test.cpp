#include "storage/scene_io/scene_loader.h"

#include "scene/material_record.h"
#include "scene/textures.h"
#include "support/scene_rig.h"
#include "scene_io_fixture.h"
#include "storage/scene_file.h"
#include "storage/scene_io/scene_writer.h"

#include <algorithm>
#include <filesystem>

namespace tessarine::storage {
namespace {

using base::Bytes;

ObjectRecord objectRecord(const std::string& mesh, const Float3& position)
{
    ObjectRecord record;
    const auto material = scene::encodeMaterialRecord(scene::MaterialRecord{});
    record.material = material;
    record.fileName = mesh;
    record.position = position;
    return record;
}

LightRecord lightRecord(std::int32_t type, const Float3& position)
{
    LightRecord record;
    record.lightType = type;
    record.position = position;
    record.umbra = 10.0f;
    record.penumbra = 40.0f;
    record.constantAttenuation = 1.0f;
    return record;
}

class SceneLoader : public SceneIoFixture {
protected:
    std::string writeScene(const std::string& name, const SceneFileContent& content)
    {
        const std::string path = scratchPath(name);
        writeFile(path, encodeSceneFile(content));
        return path;
    }
};

TEST_F(SceneLoader, TracesTheLoadAroundIt)
{
    const std::string path = writeScene("a.TSS", {});
    EXPECT_TRUE(loadScene(context, path, store));
    EXPECT_EQ(traces(), (std::vector<std::string>{">>Loading Scene " + path, ">>Finished loading scene " + path}));
    EXPECT_EQ(context.scene.sceneFile, path);
    EXPECT_TRUE(messages().empty());
}

TEST_F(SceneLoader, MissingFileIsHardError035AndTheSceneStays)
{
    const int slot = loadObject(writeCube("cube.x"));
    EXPECT_FALSE(loadScene(context, scratchPath("gone/none.TSS"), store));
    EXPECT_EQ(messages(), (std::vector<std::string>{"Hard Error #035"}));
    EXPECT_TRUE(context.scene.objects[static_cast<std::size_t>(slot)]);
    EXPECT_EQ(traces().size(), 1u);
}

// A scene named by a list made elsewhere is looked for beside the program,
// then where packages unpack.
TEST_F(SceneLoader, MissingPathIsLookedForInTheProgramThenTheTemporaryFolder)
{
    context.environment.programFolder = scratchPath("program") + "/";
    context.environment.tempFolder = scratchPath("temp") + "/";
    SceneFileContent content;
    content.settings = SettingsRecord{};
    content.settings->lastKey = 2;
    const std::string inTemp = writeScene("temp/show.TSS", content);
    const std::string stored = "C:\\shows\\SHOW.tss";

    ASSERT_TRUE(loadScene(context, stored, store));
    EXPECT_EQ(context.scene.sceneFile, inTemp);
    EXPECT_EQ(context.scene.lastKey, 2);

    content.settings->lastKey = 3;
    const std::string inProgram = writeScene("program/show.TSS", content);
    ASSERT_TRUE(loadScene(context, stored, store));
    EXPECT_EQ(context.scene.sceneFile, inProgram);
    EXPECT_EQ(context.scene.lastKey, 3);
}

TEST_F(SceneLoader, DialogOffersSceneFilesAndCancelLoadsNothing)
{
    const int slot = loadObject(writeCube("cube.x"));
    EXPECT_FALSE(loadScene(context, {}, store));
    ASSERT_EQ(ui.fileRequests().size(), 1u);
    EXPECT_EQ(ui.fileRequests()[0].title, "Load Scene file");
    EXPECT_EQ(ui.fileRequests()[0].filter,
              (std::vector<base::FileFilter>{{"Scene Files (*.TSS;*.SCN)", "*.TSS;*.SCN"}}));
    EXPECT_EQ(ui.fileRequests()[0].mode, base::FileChooserMode::Open);
    ui.queueFileChoice(scratchPath("none.TSS"));
    EXPECT_FALSE(loadScene(context, {}, store));
    EXPECT_TRUE(context.scene.objects[static_cast<std::size_t>(slot)]);
    EXPECT_TRUE(messages().empty());

    const std::string path = writeScene("chosen.TSS", {});
    ui.queueFileChoice(path);
    EXPECT_TRUE(loadScene(context, {}, store));
    EXPECT_EQ(objectCount(), 0);
    EXPECT_EQ(context.scene.sceneFile, path);
}

TEST_F(SceneLoader, SettingsGoToTheSceneAndTheEngineAndLoadsStartAtKeyZero)
{
    SettingsRecord settings;
    settings.keyCount = 300;
    settings.lastKey = 40;
    settings.currentKey = 17;
    settings.playSpeed = 0.5f;
    settings.stepSpeed = 0.25f;
    settings.fogStart = 5.0f;
    settings.fogEnd = 55.0f;
    settings.fogColor = 0xFF0000FF;
    settings.fogEnabled = 1;
    settings.ambientColor = 0xFF202020;
    settings.background = 0xFF800000;
    settings.viewField = 0.75f;
    settings.viewFront = 2.0f;
    settings.viewBack = 900.0f;
    settings.fogClosed = 1;
    SceneFileContent content;
    content.settings = settings;
    content.camera = CameraRecord{{1.0f, 2.0f, 3.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    context.scene.currentKey = 9;
    ASSERT_TRUE(loadScene(context, writeScene("s.TSS", content), store));

    const scene::Scene& scene = context.scene;
    EXPECT_EQ(scene.currentKey, 0);
    EXPECT_EQ(scene.keyCount, 300);
    EXPECT_EQ(scene.lastKey, 40);
    EXPECT_EQ(scene.playSpeed, 0.5f);
    EXPECT_EQ(scene.stepSpeed, 0.25f);
    EXPECT_TRUE(scene.fogClosed);
    EXPECT_FALSE(scene.animateFog);
    float start = 0.0f;
    float end = 0.0f;
    float density = 0.0f;
    context.frames.sceneFrame->sceneFogParams(start, end, density);
    EXPECT_EQ(start, 5.0f);
    EXPECT_EQ(end, 55.0f);
    EXPECT_EQ(density, 1.0f);
    EXPECT_TRUE(context.frames.sceneFrame->sceneFogEnable());
    EXPECT_EQ(context.frames.sceneFrame->sceneFogColor(), 0xFF0000FFu);
    EXPECT_EQ(context.frames.sceneFrame->sceneBackground(), 0xFF800000u);
    EXPECT_EQ(scene.ambientLight->color(), 0xFF202020u);
    EXPECT_EQ(context.frames.viewport->field(), 0.75f);
    EXPECT_EQ(context.frames.viewport->front(), 2.0f);
    EXPECT_EQ(context.frames.viewport->back(), 900.0f);
    EXPECT_EQ(scene.viewField, 0.75f);
    EXPECT_EQ(scene.viewFront, 2.0f);
    EXPECT_EQ(scene.viewBack, 900.0f);
    EXPECT_VECTOR_NEAR(context.frames.cameraFrame->position(root()), engine::Vector3(1.0f, 2.0f, 3.0f));
    engine::Vector3 direction;
    engine::Vector3 up;
    context.frames.cameraFrame->orientation(root(), direction, up);
    EXPECT_VECTOR_NEAR(direction, engine::Vector3(1.0f, 0.0f, 0.0f));
}

TEST_F(SceneLoader, FileWithoutFogKeysOrProceduralTexturesLoadsThemEmpty)
{
    context.scene.fogKeys->add(3, encodeFogKey(FogKey{}));
    const Bytes file = containerOf({{30, containerOf({})},
                                    {60, encodeSettingsRecord({})},
                                    {90, containerOf({{0, encodeCameraRecord({})}})}});
    const std::string path = scratchPath("bare.TSS");
    writeFile(path, file);
    ASSERT_TRUE(loadScene(context, path, store));
    EXPECT_TRUE(context.scene.fogKeys->blocks().empty());
    EXPECT_TRUE(store.read.empty());
    EXPECT_TRUE(messages().empty());
}

// The older form: "D@_", then the same records under keys 115, 70, 100, 10, 40, 110.
TEST_F(SceneLoader, MarkedFormReadsItsBlocksUnderItsKeys)
{
    const std::string cube = writeCube("cube.x");
    SettingsRecord settings;
    settings.lastKey = 8;
    const Bytes procedural = containerOf({{0, containerOf({})}, {1, containerOf({{0, Bytes(8, 1)}})}});
    const Bytes body = containerOf({
        {115, procedural},
        {70, encodeSettingsRecord(settings)},
        {100, containerOf({{0, encodeCameraRecord({{4.0f, 5.0f, 6.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}})}})},
        {10, containerOf({{6, containerOf({{0, encodeObjectRecord(objectRecord(cube, {1.0f, 0.0f, 0.0f}))}})}})},
        {40, containerOf({{2, containerOf({{0, encodeLightRecord(lightRecord(1, {0.0f, 3.0f, 0.0f}))}})}})},
        {110, containerOf({{4, encodeFogKey(FogKey{2.0f, 20.0f, 0, 0})}})},
    });
    Bytes file(3 + body.size());
    file[0] = 'D';
    file[1] = '@';
    file[2] = '_';
    std::copy(body.begin(), body.end(), file.begin() + 3);
    const std::string path = scratchPath("marked.TSS");
    writeFile(path, file);

    ASSERT_TRUE(loadScene(context, path, store));
    EXPECT_EQ(store.read, std::vector<Bytes>{procedural});
    EXPECT_EQ(context.scene.lastKey, 8);
    EXPECT_VECTOR_NEAR(context.frames.cameraFrame->position(root()), engine::Vector3(4.0f, 5.0f, 6.0f));
    ASSERT_TRUE(context.scene.objects[6]);
    EXPECT_VECTOR_NEAR(object(6).frame->position(root()), engine::Vector3(1.0f, 0.0f, 0.0f));
    ASSERT_TRUE(context.scene.lights[2]);
    EXPECT_EQ(light(2).light->type(), engine::LightType::point);
    ASSERT_TRUE(context.scene.fogKeys->find(4));
    EXPECT_TRUE(messages().empty());
}

TEST_F(SceneLoader, ObjectWhoseMeshCannotBeLoadedIsLeftOut)
{
    const std::string cube = writeCube("cube.x");
    SceneFileContent content;
    content.objects[2].record = objectRecord(scratchPath("gone.x"), {});
    content.objects[3].record = objectRecord(cube, {3.0f, 0.0f, 0.0f});
    content.lights[0].record = lightRecord(3, {});
    ASSERT_TRUE(loadScene(context, writeScene("s.TSS", content), store));
    EXPECT_FALSE(context.scene.objects[2]);
    ASSERT_TRUE(context.scene.objects[3]);
    EXPECT_TRUE(context.scene.lights[0]);
    EXPECT_EQ(messages(), (std::vector<std::string>{"X File '" + scratchPath("gone.x") + "' does not exist !"}));
}

// Meshes stored with the folder they were made in are found beside the scene.
TEST_F(SceneLoader, MeshIsLookedForBesideTheSceneFile)
{
    const std::string cube = writeCube("show/Cube.X");
    SceneFileContent content;
    content.objects[0].record = objectRecord("D:\\models\\cube.x", {});
    ASSERT_TRUE(loadScene(context, writeScene("show/s.TSS", content), store));
    ASSERT_TRUE(context.scene.objects[0]);
    EXPECT_EQ(object(0).fileName, cube);
}

// Pictures named with the folder they were made in are found beside the
// scene (the texture hooks look there last).
TEST_F(SceneLoader, TextureIsLookedForBesideTheSceneFile)
{
    support::installTextureHooks(context);
    const std::string cube = writeCube("show/cube.x");
    const std::string picture = scratchPath("show/wood.bmp");
    writeFile(picture, readFile(corpusFile("x/dxsdk/tiger.bmp")));
    SceneFileContent content;
    content.objects[0].record = objectRecord(cube, {});
    base::storeText(content.objects[0].record.material, material_record::textureFile.offset,
                    material_record::textureFile.width, "D:\\pictures\\WOOD.BMP");
    ASSERT_TRUE(loadScene(context, writeScene("show/s.TSS", content), store));
    ASSERT_TRUE(context.scene.objects[0]);
    EXPECT_TRUE(object(0).texture);
    EXPECT_TRUE(messages().empty()) << messages()[0];
}

// The procedural textures come first and the settings before the objects;
// the camera stands before anything is fixed to it.
TEST_F(SceneLoader, AppliesTheBlocksInTheirOrder)
{
    const std::string cube = writeCube("cube.x");
    SceneFileContent content;
    content.settings = SettingsRecord{};
    content.settings->lastKey = 5;
    content.objects[0].record = objectRecord(cube, {});
    content.proceduralTextures = emptyProceduralTexturesBlock();
    std::vector<std::string> seen;
    store.onRead = [&] { seen.push_back("textures with " + std::to_string(objectCount()) + " objects, last key "
                                        + std::to_string(context.scene.lastKey)); };
    std::vector<int> lastKeyWhenTextured;
    context.hooks.applyTexture = [&](scene::SceneObject&) { lastKeyWhenTextured.push_back(context.scene.lastKey); };
    ASSERT_TRUE(loadScene(context, writeScene("s.TSS", content), store));
    EXPECT_EQ(seen, (std::vector<std::string>{"textures with 0 objects, last key 0"}));
    EXPECT_EQ(lastKeyWhenTextured, (std::vector<int>{5}));
}

TEST_F(SceneLoader, ObjectsAndLightsFixedToTheCameraStayWhereTheyWereSaved)
{
    const std::string cube = writeCube("cube.x");
    SceneFileContent content;
    content.camera = CameraRecord{{10.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    content.objects[0].record = objectRecord(cube, {12.0f, 1.0f, 0.0f});
    content.objects[0].record.cameraLink = fixedToCamera;
    content.objects[0].record.facesCamera = 1;
    content.lights[1].record = lightRecord(1, {11.0f, 2.0f, 0.0f});
    content.lights[1].record.cameraLink = fixedToCamera;
    ASSERT_TRUE(loadScene(context, writeScene("fixed.TSS", content), store));

    scene::SceneObject& fixed = object(0);
    EXPECT_EQ(fixed.frame->parent(), context.frames.cameraFrame.get());
    EXPECT_VECTOR_NEAR(fixed.frame->position(root()), engine::Vector3(12.0f, 1.0f, 0.0f));
    EXPECT_EQ(fixed.cameraLink, fixedToCamera);
    EXPECT_EQ(fixed.facesCamera, 1);
    EXPECT_NE(fixed.facingCallback, engine::CallbackHandle{0});
    EXPECT_EQ(light(1).frame->parent(), context.frames.cameraFrame.get());
    EXPECT_VECTOR_NEAR(light(1).frame->position(root()), engine::Vector3(11.0f, 2.0f, 0.0f));

    // Moving the camera takes them along.
    context.frames.cameraFrame->setPosition(root(), 20.0f, 0.0f, 0.0f);
    EXPECT_VECTOR_NEAR(fixed.frame->position(root()), engine::Vector3(22.0f, 1.0f, 0.0f));

    // And saved again where they stand now.
    context.frames.cameraFrame->setPosition(root(), 10.0f, 0.0f, 0.0f);
    const SceneFileContent again = sceneFileContent(context, store);
    EXPECT_NEAR(again.objects.at(0).record.position[0], 12.0f, 1e-4f);
    EXPECT_NEAR(again.lights.at(1).record.position[0], 11.0f, 1e-4f);
}

TEST_F(SceneLoader, KeyTablesBecomeTracks)
{
    const std::string cube = writeCube("cube.x");
    SceneFileContent content;
    content.settings = SettingsRecord{};
    content.settings->animateFog = 1;
    content.objects[0].record = objectRecord(cube, {});
    content.objects[0].keys = KeyTrack<ObjectKey>{{0, ObjectKey{0, {0, 0, 0}, {0, 0, 10}, {0, 10, 0}}},
                                                  {10, ObjectKey{0, {10, 0, 0}, {10, 0, 10}, {10, 10, 0}}}};
    content.lights[0].record = lightRecord(1, {});
    content.lights[0].keys = KeyTrack<LightKey>{{0, LightKey{0, {0, 1, 0}, {0, 1, 10}}},
                                                {4, LightKey{0, {4, 1, 0}, {4, 1, 10}}}};
    content.cameraKeys = KeyTrack<CameraKey>{{0, CameraKey{1, {0, 10, -40}, {0, 10, -30}, {0, 20, -40}}},
                                             {6, CameraKey{0, {6, 10, -40}, {6, 10, -30}, {6, 20, -40}}},
                                             {8, CameraKey{1, {8, 10, -40}, {8, 10, -30}, {8, 20, -40}}}};
    content.fogKeys = {{0, FogKey{1.0f, 50.0f, 0, 0}}, {10, FogKey{1.0f, 150.0f, 0, 0}}};
    ASSERT_TRUE(loadScene(context, writeScene("keys.TSS", content), store));

    ASSERT_TRUE(object(0).objectKeys && object(0).positionTrack);
    EXPECT_EQ(object(0).objectKeys->records().size(), 2u);
    EXPECT_EQ(object(0).positionTrack->positionKeys().size(), 2u);
    ASSERT_TRUE(light(0).lightKeys && light(0).positionTrack);
    EXPECT_EQ(light(0).positionTrack->positionKeys().size(), 2u);
    ASSERT_TRUE(context.scene.cameraKeys && context.scene.cameraPositionTrack);
    EXPECT_EQ(context.scene.cameraKeys->records().size(), 3u);
    EXPECT_EQ(context.scene.cameraPositionTrack->positionKeys().size(), 2u); // flag 0 adds none
    EXPECT_EQ(context.scene.fogKeys->blocks().size(), 2u);
    ASSERT_TRUE(context.scene.fogInterpolator);
    EXPECT_TRUE(context.frames.sceneFrame->sceneFogEnable());
}

TEST_F(SceneLoader, ObjectWithoutKeyTableHasNoTracks)
{
    SceneFileContent content;
    content.objects[0].record = objectRecord(writeCube("cube.x"), {});
    ASSERT_TRUE(loadScene(context, writeScene("s.TSS", content), store));
    EXPECT_FALSE(object(0).objectKeys);
    EXPECT_FALSE(object(0).positionTrack);
}

// A short record and a failing procedural block: what is whole loads, and
// the user hears of the rest once.
TEST_F(SceneLoader, DamagedBlocksAreToldOnceAndTheRestLoads)
{
    const std::string cube = writeCube("cube.x");
    store.refuse = true;
    const Bytes file = containerOf({
        {0, containerOf({{1, containerOf({{0, encodeObjectRecord(objectRecord(cube, {}))}})},
                         {2, containerOf({{0, Bytes(100, 0)}})}})},
        {30, containerOf({})},
        {60, Bytes(200, 0)},
        {90, containerOf({{0, encodeCameraRecord({})}})},
        {110, emptyProceduralTexturesBlock()},
    });
    const std::string path = scratchPath("damaged.TSS");
    writeFile(path, file);
    ASSERT_TRUE(loadScene(context, path, store));
    EXPECT_TRUE(context.scene.objects[1]);
    EXPECT_FALSE(context.scene.objects[2]);
    EXPECT_EQ(context.scene.keyCount, 200); // the new scene's
    const std::vector<std::string> shown = messages();
    ASSERT_EQ(shown.size(), 1u);
    const std::string& told = shown[0];
    EXPECT_EQ(told.rfind("Parts of the scene file " + path + " could not be read and were left out:", 0), 0u) << told;
    EXPECT_NE(told.find("procedural textures: texture list damaged"), std::string::npos) << told;
    EXPECT_NE(told.find("settings: record of 200 bytes"), std::string::npos) << told;
    EXPECT_NE(told.find("object in slot 2: record of 100 bytes"), std::string::npos) << told;
}

TEST_F(SceneLoader, PlayerIsNotInterruptedByTheDamageReport)
{
    context.environment.playerMode = true;
    const std::string path = scratchPath("short.TSS");
    writeFile(path, Bytes{9, 0, 0});
    ASSERT_TRUE(loadScene(context, path, store));
    EXPECT_TRUE(messages().empty());
    ASSERT_EQ(traces().size(), 3u);
    EXPECT_NE(traces()[1].find("could not be read"), std::string::npos);
}

// libarchive's truncation test at this level: a full scene cut every 16
// bytes loads what is whole (ASan watches the reads) and says so once.
TEST_F(SceneLoader, TruncatedAnywhereLoadsWhatIsWholeAndTellsOnce)
{
    const std::string cube = writeCube("cube.x");
    SceneFileContent content;
    content.settings = SettingsRecord{};
    content.settings->animateFog = 1;
    content.objects[1].record = objectRecord(cube, {1.0f, 0.0f, 0.0f});
    content.objects[1].keys = KeyTrack<ObjectKey>{{0, ObjectKey{}}, {5, ObjectKey{}}};
    content.objects[4].record = objectRecord(cube, {4.0f, 0.0f, 0.0f});
    content.lights[0].record = lightRecord(2, {});
    content.lights[0].keys = KeyTrack<LightKey>{{0, LightKey{}}, {5, LightKey{}}};
    content.cameraKeys = KeyTrack<CameraKey>{{0, CameraKey{}}, {5, CameraKey{}}};
    content.fogKeys = {{0, FogKey{1.0f, 10.0f, 0, 0}}, {5, FogKey{1.0f, 90.0f, 1, 0xFF00FF00}}};
    content.proceduralTextures = containerOf({{0, containerOf({{0, Bytes(12, 3)}})}, {1, containerOf({})}});
    const Bytes whole = encodeSceneFile(content);
    const std::string path = scratchPath("cut.TSS");

    for (std::size_t cut = 0; cut < whole.size(); cut += 16) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        writeFile(path, base::ByteView(whole).first(cut));
        const std::size_t before = messages().size();
        EXPECT_TRUE(loadScene(context, path, store));
        EXPECT_EQ(messages().size(), before + 1);
        EXPECT_LE(objectCount(), 2);
    }
    writeFile(path, whole);
    const std::size_t before = messages().size();
    EXPECT_TRUE(loadScene(context, path, store));
    EXPECT_EQ(messages().size(), before);
    EXPECT_EQ(objectCount(), 2);
    EXPECT_EQ(lightCount(), 1);
}

struct CommandCase {
    std::string name;
    bool player;
    float playSpeed;
};

class SceneLoadCommand : public SceneLoader, public testing::WithParamInterface<CommandCase> {};

TEST_P(SceneLoadCommand, StopsPlaybackAndShowsKeyZero)
{
    const CommandCase& c = GetParam();
    context.environment.playerMode = c.player;
    SettingsRecord settings;
    settings.playSpeed = 0.5f;
    settings.currentKey = 4;
    SceneFileContent content;
    content.settings = settings;
    const std::string path = writeScene("s.TSS", content);
    context.scene.playMode = scene::PlayMode::playOnce;
    animation.stepTarget = 3.0f;
    std::optional<scene::PlayMode> during;
    store.onRead = [&] { during = context.scene.playMode; };

    EXPECT_TRUE(loadSceneCommand(animation, path, store));
    EXPECT_EQ(during, scene::PlayMode::stopped);
    EXPECT_EQ(context.scene.playMode, scene::PlayMode::stopped);
    EXPECT_EQ(animation.stepTarget, 0.0f);
    EXPECT_EQ(context.scene.currentKey, 0);
    EXPECT_EQ(context.scene.playSpeed, c.playSpeed);
    ASSERT_FALSE(shownKeys.empty());
    EXPECT_EQ(shownKeys.back(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneLoadCommand,
                         testing::Values(CommandCase{"Editor", false, 0.5f}, CommandCase{"Player", true, 0.25f}),
                         caseName<CommandCase>);

} // namespace
} // namespace tessarine::storage
