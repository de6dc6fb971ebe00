#include "scene/scene_object.h"

#include "engine/xfile/x_file_reader.h"
#include "scene/mesh_utilities.h"
#include "scene/scene_context.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace tessarine::scene {
namespace {

using base::UiEventKind;

class SceneObjects : public SceneFixture {
protected:
    // The mesh's size: the extent of its vertices on each axis.
    static engine::Vector3 extent(const engine::MeshBuilder& mesh)
    {
        const engine::Box box = mesh.box();
        return box.max - box.min;
    }

    static void expectNear(const engine::Vector3& actual, const engine::Vector3& expected, float tolerance = 1e-4f)
    {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_NEAR(actual.z, expected.z, tolerance);
    }

    // The picture card of the helper meshes, as loaded.
    engine::Vector3 cardExtent()
    {
        engine::MeshBuilder card;
        EXPECT_TRUE(engine::xfile::loadXFileIntoMeshBuilder(std::string(TESSARINE_RESOURCES) + "/Pixel3.x", card));
        return extent(card);
    }
};

TEST_F(SceneObjects, TheOpenDialogAsksForMeshesAndPictures)
{
    SceneObject added;
    EXPECT_FALSE(loadMesh(context, added, "-"));
    ASSERT_EQ(ui.fileRequests().size(), 1u);
    const base::FileChooserRequest& request = ui.fileRequests()[0];
    EXPECT_EQ(request.title, "Open a Mesh file");
    EXPECT_EQ(request.mode, base::FileChooserMode::Open);
    EXPECT_EQ(request.filter, (std::vector<base::FileFilter>{
                                  {"X-Objects & JPG,BMP Pictures (*.X;*.BMP;*.JPG)", "*.X;*.BMP;*.JPG"},
                                  {"X-Objects (*.X)", "*.X"},
                                  {"BMP Pictures (*.BMP)", "*.bmp"},
                                  {"Jpg Pictures (*.JPG)", "*.JPG"},
                                  {"All Files (*.*)", "*.*"},
                              }));
    EXPECT_TRUE(request.initialPath.empty());
    EXPECT_FALSE(added.frame);
}

TEST_F(SceneObjects, AChosenMeshStandsTwentyUnitsBeyondItsDepthInFrontOfTheCamera)
{
    ui.queueFileChoice(writeCube("cube.x"));
    const int slot = load("-");
    ASSERT_EQ(slot, 0);
    SceneObject& cube = object(slot);
    EXPECT_EQ(cube.fileName, scratchPath("cube.x"));
    EXPECT_EQ(cube.frame->parent(), context.frames.sceneFrame.get());
    EXPECT_EQ(cube.frame->visuals().size(), 1u);
    EXPECT_EQ(cube.frame->visuals()[0], cube.meshBuilder);
    EXPECT_TRUE(cube.meshBuilder->perspective());
    // The default camera stands at (0, 10, −40); the cube is 2 deep.
    expectNear(cube.frame->position(context.frames.sceneFrame.get()), {0.0f, 10.0f, -18.0f});
    expectNear(cube.frame->position(context.frames.cameraFrame.get()), {0.0f, 0.0f, 22.0f});
}

TEST_F(SceneObjects, AStoredPoseIsWhereAFileLoadPutsIt)
{
    SceneObject stored;
    stored.position = {5.0f, 6.0f, 7.0f};
    stored.direction = {1.0f, 0.0f, 0.0f};
    stored.up = {0.0f, 1.0f, 0.0f};
    ASSERT_TRUE(loadMesh(context, stored, writeCube("cube.x")));
    expectNear(stored.frame->position(context.frames.sceneFrame.get()), {5.0f, 6.0f, 7.0f});
    engine::Vector3 direction, up;
    stored.frame->orientation(context.frames.sceneFrame.get(), direction, up);
    expectNear(direction, {1.0f, 0.0f, 0.0f});
    destroy(stored);
}

TEST_F(SceneObjects, CancelShortNamesAndMissingChoicesLoadNothing)
{
    ui.queueFileChoice(std::nullopt);
    ui.queueFileChoice("a.x");
    ui.queueFileChoice(scratchPath("missing.x"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(load("-"), -1);
    EXPECT_EQ(load(""), -1);
    EXPECT_EQ(load("ab.x"), -1);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(context.frames.sceneFrame->children().size(), 3u); // rig, camera target, camera up
}

TEST_F(SceneObjects, AMissingFileIsReportedOutsideThePlayer)
{
    const std::string missing = scratchPath("gone.x");
    EXPECT_EQ(load(missing), -1);
    EXPECT_EQ(messages(), (std::vector<std::string>{"X File '" + missing + "' does not exist !"}));

    context.environment.playerMode = true;
    EXPECT_EQ(load(missing), -1);
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(SceneObjects, AMissingFileIsLookedForBesideTheSceneFile)
{
    const std::string cube = writeCube("Cube.X");
    context.scene.sceneFile = scratchPath("my.TSS");
    const int slot = load("D:\\models\\cube.x");
    ASSERT_EQ(slot, 0);
    EXPECT_EQ(object(slot).fileName, cube);
    EXPECT_TRUE(messages().empty());
}

TEST_F(SceneObjects, TheExceptionsSkipTheMessage)
{
    for (const char* path : {"#missing.x", "xCmissing.x"})
        EXPECT_EQ(load(path), -1) << path;
    EXPECT_TRUE(messages().empty());
}

TEST_F(SceneObjects, ABlankSecondCharacterIsAnObjectWithoutAMesh)
{
    const int slot = load("# placeholder");
    ASSERT_EQ(slot, 0);
    EXPECT_FALSE(object(slot).frame);
    destroy(object(slot));
    applyPose(context, object(slot), poseAll);
    readPose(context, object(slot));
    EXPECT_EQ(clone(context, slot), -1);
}

TEST_F(SceneObjects, UnknownExtensionsLoadNothing)
{
    const std::string path = scratchPath("notes.txt");
    std::filesystem::copy_file(writeCube("cube.x"), path);
    EXPECT_EQ(load(path), -1);
    EXPECT_TRUE(messages().empty());
}

struct CardCase {
    std::string name;
    int width;
    int height;
    engine::Vector3 scale;
};

class PictureCards : public SceneObjects, public testing::WithParamInterface<CardCase> {};

TEST_P(PictureCards, AreScaledByATenthOfTheirPixelsInWholeNumbers)
{
    const CardCase& row = GetParam();
    const engine::Vector3 card = cardExtent();
    const std::string picture = writeBmp("picture.bmp", row.width, row.height);
    const int slot = load(picture);
    ASSERT_EQ(slot, 0);
    const SceneObject& loaded = object(slot);
    expectNear(extent(*loaded.meshBuilder), card * row.scale);
    EXPECT_EQ(loaded.material.textureFile.text(), picture);
    EXPECT_EQ(loaded.fileName, picture);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PictureCards, testing::Values(
    CardCase{"Picture640x480", 640, 480, {64.0f, 48.0f, 1.0f}},
    CardCase{"Picture15x9", 15, 9, {1.0f, 0.0f, 1.0f}}),
    caseName<CardCase>);

TEST_F(SceneObjects, APictureCardFillsMuchOfTheDefaultView)
{
    // 640 × 480 in front of the camera: the view is 20 units across at the
    // card's distance, 20 units in front of the camera.
    ui.queueFileChoice(writeBmp("view.bmp", 640, 480));
    const int slot = load("-");
    ASSERT_EQ(slot, 0);
    const engine::Vector3 size = extent(*object(slot).meshBuilder);
    const float visibleWidth = 2.0f * 0.5f * 20.0f;
    EXPECT_GT(size.x, 0.6f * visibleWidth);
    EXPECT_LT(size.x, visibleWidth);
    EXPECT_NEAR(size.x / size.y, 4.0f / 3.0f, 1e-3f);
}

TEST_F(SceneObjects, APictureKeepsAProceduralTextureNameAndGetsItsTexture)
{
    int textured = 0;
    context.hooks.applyTexture = [&](SceneObject&) { ++textured; };
    SceneObject card;
    card.material.textureFile.assign("*abcd");
    ASSERT_TRUE(loadMesh(context, card, writeBmp("p.bmp", 20, 20)));
    EXPECT_EQ(card.material.textureFile.text(), "*abcd");
    EXPECT_EQ(textured, 1);
    destroy(card);
}

TEST_F(SceneObjects, AnUnreadablePictureIsReportedAndTheCardHasNoSize)
{
    const std::string path = scratchPath("broken.jpg");
    std::filesystem::copy_file(writeBmp("tiny.bmp", 2, 2), path);
    std::filesystem::resize_file(path, 30);
    const int slot = load(path);
    ASSERT_EQ(slot, 0);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Can`t load file: " + path}));
    expectNear(extent(*object(slot).meshBuilder), cardExtent() * engine::Vector3{0.0f, 0.0f, 1.0f});
}

TEST_F(SceneObjects, WithoutTheCardAPictureLoadsNothing)
{
    context.environment.programFolder = scratchPath("empty") + "/";
    EXPECT_EQ(load(writeBmp("p.bmp", 20, 20)), -1);
    EXPECT_TRUE(messages().empty());
}

TEST_F(SceneObjects, TheCardIsAlsoFoundInTheTemporaryFolder)
{
    context.environment.programFolder = scratchPath("empty") + "/";
    context.environment.tempFolder = std::string(TESSARINE_RESOURCES) + "/";
    EXPECT_EQ(load(writeBmp("p.bmp", 20, 20)), 0);
}

struct ScaleCase {
    std::string name;
    float scaleSteps;
    float factor;
};

class ScaleSteps : public SceneObjects, public testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaleSteps, ScaleTheMeshOnceForEveryWholeStep)
{
    SceneObject scaled;
    scaled.scaleSteps = GetParam().scaleSteps;
    ASSERT_TRUE(loadMesh(context, scaled, writeCube("cube.x")));
    const float side = 2.0f * GetParam().factor;
    expectNear(extent(*scaled.meshBuilder), {side, side, side}, 1e-5f);
    EXPECT_EQ(scaled.scaleSteps, GetParam().scaleSteps);
    destroy(scaled);
}

INSTANTIATE_TEST_SUITE_P(Steps, ScaleSteps, testing::Values(
    ScaleCase{"MinusTwoAndAHalfIsThreeShrinks", -2.5f, 0.98f * 0.98f * 0.98f},
    ScaleCase{"TwoIsTwoGrowths", 2.0f, 1.02f * 1.02f},
    ScaleCase{"AHalfIsOneGrowth", 0.5f, 1.02f},
    ScaleCase{"ZeroIsNone", 0.0f, 1.0f}),
    caseName<ScaleCase>);

TEST_F(SceneObjects, Colour1234KeepsTheFilesColoursAndStoresFaceZeros)
{
    const int slot = load(writeCube("cube.x", 0xFF3366CC));
    ASSERT_EQ(slot, 0);
    const SceneObject& cube = object(slot);
    EXPECT_EQ(cube.material.color, 0xFF3366CCu);
    for (const engine::FaceView face : cube.meshBuilder->faces())
        EXPECT_EQ(face.color, 0xFF3366CCu);
}

TEST_F(SceneObjects, AnyOtherColourColoursEveryFace)
{
    SceneObject coloured;
    coloured.material.color = 0x80FF0000;
    ASSERT_TRUE(loadMesh(context, coloured, writeCube("cube.x")));
    EXPECT_EQ(coloured.material.color, 0x80FF0000u);
    for (const engine::FaceView face : coloured.meshBuilder->faces())
        EXPECT_EQ(face.color, 0x80FF0000u);
    destroy(coloured);
}

TEST_F(SceneObjects, TheRecordsMaterialIsOnEveryFace)
{
    SceneObject shiny;
    shiny.material.power = 12.0f;
    shiny.material.specular = 0x00FF8000;
    shiny.material.emissive = 0x00000033;
    ASSERT_TRUE(loadMesh(context, shiny, writeCube("cube.x")));
    const engine::MaterialPtr material = shiny.meshBuilder->face(0).material;
    ASSERT_TRUE(material);
    EXPECT_EQ(material->power(), 12.0f);
    expectNear(material->specular(), {1.0f, 128.0f / 255.0f, 0.0f}, 1e-6f);
    expectNear(material->emissive(), {0.0f, 0.0f, 0.2f}, 1e-6f);
    for (const engine::FaceView face : shiny.meshBuilder->faces())
        EXPECT_EQ(face.material, material);

    shiny.material = MaterialRecord{};
    readPose(context, shiny);
    EXPECT_EQ(shiny.material.power, 12.0f);
    EXPECT_EQ(shiny.material.specular, 0x00FF8000u);
    EXPECT_EQ(shiny.material.emissive, 0x00000033u);
    destroy(shiny);
}

TEST_F(SceneObjects, ReadPoseTakesWhatTheEngineShows)
{
    const int slot = load(writeCube("cube.x"));
    SceneObject& cube = object(slot);
    cube.frame->setPosition(context.frames.sceneFrame.get(), 1.0f, 2.0f, 3.0f);
    cube.frame->setOrientation(context.frames.sceneFrame.get(), {0, 1, 0}, {0, 0, -1});
    setColorAll(*cube.frame, 0xFF010203);
    readPose(context, cube);
    expectNear(cube.position, {1, 2, 3});
    expectNear(cube.direction, {0, 1, 0});
    expectNear(cube.up, {0, 0, -1});
    EXPECT_EQ(cube.material.color, 0xFF010203u);
}

TEST_F(SceneObjects, AMeshWithoutAMaterialReadsAsPowerSix)
{
    const int slot = load(writeCube("cube.x"));
    SceneObject& cube = object(slot);
    cube.meshBuilder->setMaterial(nullptr);
    readPose(context, cube);
    EXPECT_EQ(cube.material.power, 6.0f);
    EXPECT_EQ(cube.material.specular, 0u);
    EXPECT_EQ(cube.material.emissive, 0u);
}

TEST_F(SceneObjects, ApplyPoseSpinsAThirtiethOfTheSpeedPerTick)
{
    const int slot = load(writeCube("cube.x"));
    SceneObject& cube = object(slot);
    cube.material.rotationAxis = {0, 1, 0};
    cube.material.rotationSpeed = 90.0f;
    cube.position = {0, 0, 50};
    applyPose(context, cube, poseSpin);
    const engine::Rotation spin = cube.frame->rotation(cube.frame.get());
    EXPECT_NEAR(spin.angle, 0.0523f, 1e-4f);
    expectNear(spin.axis, {0, 1, 0});
    // Only the parts asked for.
    EXPECT_NE(cube.frame->position(context.frames.sceneFrame.get()).z, 50.0f);
    applyPose(context, cube, posePosition);
    EXPECT_NEAR(cube.frame->position(context.frames.sceneFrame.get()).z, 50.0f, 1e-5f);
}

TEST_F(SceneObjects, ACloneOfASpinningObjectStartsFromItsPoseAndSpinsTheSameWay)
{
    const int source = load(writeCube("cube.x"));
    SceneObject& original = object(source);
    original.material.rotationAxis = {0, 0, 1};
    original.material.rotationSpeed = 90.0f;
    original.position = {3, 4, 5};
    applyPose(context, original, poseAll);
    context.frames.sceneFrame->move(7.0f); // it has turned by now

    const int copySlot = clone(context, source);
    ASSERT_EQ(copySlot, 1);
    SceneObject& copy = object(copySlot);
    EXPECT_EQ(copy.slotIndex, 1);
    EXPECT_EQ(copy.fileName, original.fileName);
    EXPECT_NE(copy.meshBuilder, original.meshBuilder);
    EXPECT_EQ(copy.meshBuilder->faceCount(), original.meshBuilder->faceCount());
    EXPECT_FALSE(copy.positionTrack);
    EXPECT_FALSE(copy.objectKeys);

    const engine::Frame* root = context.frames.sceneFrame.get();
    auto samePose = [&] {
        expectNear(copy.frame->position(root), original.frame->position(root));
        engine::Vector3 d1, u1, d2, u2;
        copy.frame->orientation(root, d1, u1);
        original.frame->orientation(root, d2, u2);
        expectNear(d1, d2);
        expectNear(u1, u2);
    };
    samePose();
    context.frames.sceneFrame->move(5.0f);
    samePose();
}

TEST_F(SceneObjects, ACloneOfAnObjectFixedToTheCameraStandsWhereItStands)
{
    const int source = load(writeCube("cube.x"));
    SceneObject& original = object(source);
    context.frames.sceneFrame->deleteChild(*original.frame);
    context.frames.cameraFrame->addChild(original.frame);
    original.cameraLink = fixedToCamera;
    original.frame->setPosition(context.frames.cameraFrame.get(), 1.0f, 2.0f, 30.0f);

    const int copySlot = clone(context, source);
    ASSERT_GE(copySlot, 0);
    SceneObject& copy = object(copySlot);
    EXPECT_EQ(copy.cameraLink, fixedToCamera);
    EXPECT_EQ(copy.frame->parent(), context.frames.cameraFrame.get());
    expectNear(copy.frame->position(context.frames.sceneFrame.get()),
               original.frame->position(context.frames.sceneFrame.get()));
}

TEST_F(SceneObjects, ACloneOfAnObjectThatFacesTheCameraFacesItToo)
{
    const int source = load(writeCube("cube.x"));
    setFacesCamera(context, object(source), 1);
    const int copySlot = clone(context, source);
    ASSERT_GE(copySlot, 0);
    SceneObject& copy = object(copySlot);
    EXPECT_EQ(copy.facesCamera, 1);
    context.frames.cameraFrame->setOrientation(context.frames.sceneFrame.get(), {1, 0, 0}, {0, 1, 0});
    context.frames.sceneFrame->move(1.0f);
    engine::Vector3 direction, up;
    copy.frame->orientation(context.frames.sceneFrame.get(), direction, up);
    expectNear(direction, {1, 0, 0});
}

TEST_F(SceneObjects, LookAtCameraTogglesAMoveCallback)
{
    const int slot = load(writeCube("cube.x"));
    SceneObject& cube = object(slot);
    const engine::Frame* root = context.frames.sceneFrame.get();
    setFacesCamera(context, cube, 2);
    EXPECT_EQ(cube.facesCamera, 1);
    context.frames.cameraFrame->setOrientation(root, {0, 0, -1}, {0, 1, 0});
    context.frames.sceneFrame->move(1.0f);
    engine::Vector3 direction, up;
    cube.frame->orientation(root, direction, up);
    expectNear(direction, {0, 0, -1});

    setFacesCamera(context, cube, 1); // already on: still one callback
    setFacesCamera(context, cube, 2);
    EXPECT_EQ(cube.facesCamera, 0);
    context.frames.cameraFrame->setOrientation(root, {1, 0, 0}, {0, 1, 0});
    context.frames.sceneFrame->move(1.0f);
    cube.frame->orientation(root, direction, up);
    expectNear(direction, {0, 0, -1});

    setFacesCamera(context, cube, 1);
    EXPECT_EQ(cube.facesCamera, 1);
    setFacesCamera(context, cube, 0);
    EXPECT_EQ(cube.facesCamera, 0);
}

TEST_F(SceneObjects, DestroyTakesTheObjectOutOfTheScene)
{
    const int slot = load(writeCube("cube.x"));
    SceneObject& cube = object(slot);
    cube.objectKeys = std::make_unique<storage::RecordTable>(objectKeySize);
    cube.positionTrack = std::make_shared<engine::Animation>();
    cube.targetFrame = engine::Frame::create(*context.frames.sceneFrame);
    const engine::FramePtr frame = cube.frame;
    const engine::FramePtr target = cube.targetFrame;
    const engine::MeshBuilderPtr mesh = cube.meshBuilder;
    destroy(cube);
    EXPECT_EQ(frame->parent(), nullptr);
    EXPECT_EQ(target->parent(), nullptr);
    EXPECT_EQ(mesh->faceCount(), 0u);
    EXPECT_FALSE(cube.frame);
    EXPECT_FALSE(cube.objectKeys);
    EXPECT_FALSE(cube.positionTrack);
}

TEST_F(SceneObjects, SavingWithANameOfThreeCharactersWritesNothing)
{
    const int slot = load(writeCube("cube.x"));
    const std::filesystem::path folder = std::filesystem::current_path();
    for (const char* name : {"", "a.x", "abc"}) {
        ui.queueFileChoice(std::string(name));
        EXPECT_TRUE(saveAsX(context, object(slot)));
        EXPECT_FALSE(std::filesystem::exists(folder / name) && std::string(name).size() > 0) << name;
    }
    ui.queueFileChoice(std::nullopt);
    EXPECT_TRUE(saveAsX(context, object(slot)));
    ASSERT_EQ(ui.fileRequests().size(), 4u);
    EXPECT_EQ(ui.fileRequests()[0].title, "Save sellected object");
    EXPECT_EQ(ui.fileRequests()[0].mode, base::FileChooserMode::Save);
    EXPECT_EQ(ui.fileRequests()[0].filter, (std::vector<base::FileFilter>{{"X Files (*.X)", "*.X"}}));
    EXPECT_TRUE(ui.fileRequests()[0].initialPath.empty());
}

TEST_F(SceneObjects, SavedObjectsLoadBackWithoutTheMarker)
{
    const int slot = load(writeCube("cube.x", 0xFF00FF00));
    setSelectionBoxShown(context.selection, true);
    selectVisual(context.selection, object(slot).meshBuilder, object(slot).frame);
    ASSERT_EQ(object(slot).frame->visuals().size(), 2u);

    const std::string saved = scratchPath("saved.x");
    ui.queueFileChoice(saved);
    const base::Status status = saveAsX(context, object(slot));
    ASSERT_TRUE(status) << status.message();
    engine::MeshBuilder back;
    ASSERT_TRUE(engine::xfile::loadXFileIntoMeshBuilder(saved, back));
    EXPECT_EQ(back.faceCount(), object(slot).meshBuilder->faceCount());
    EXPECT_EQ(back.face(0).color, 0xFF00FF00u);
}

TEST_F(SceneObjects, ReloadingGivesAFreshMeshAndForgetsTheScaleSteps)
{
    SceneObject cube;
    cube.scaleSteps = 10.0f;
    ASSERT_TRUE(loadMesh(context, cube, writeCube("cube.x")));
    const engine::MeshBuilderPtr old = cube.meshBuilder;
    ASSERT_TRUE(reloadMesh(context, cube, noTransparentColor));
    EXPECT_NE(cube.meshBuilder, old);
    EXPECT_EQ(cube.frame->visuals().size(), 1u);
    EXPECT_EQ(cube.frame->visuals()[0], cube.meshBuilder);
    expectNear(extent(*cube.meshBuilder), {2, 2, 2});
    EXPECT_EQ(cube.scaleSteps, 0.0f);

    std::filesystem::remove(cube.fileName);
    EXPECT_FALSE(reloadMesh(context, cube, noTransparentColor));
    EXPECT_TRUE(cube.frame->visuals().empty());
    destroy(cube);
}

TEST_F(SceneObjects, TexturesNamedInTheFileAreAskedForBesideTheFile)
{
    std::vector<std::string> asked;
    context.hooks.loadMeshTexture = [&](const std::string& name, std::uint32_t argument, const std::string& folder) {
        asked.push_back(name + " " + std::to_string(argument) + " " + folder);
        return engine::TexturePtr{};
    };
    const std::string corpus = std::string(TESSARINE_CORPUS) + "/x/dxsdk/";
    SceneObject tiger;
    ASSERT_TRUE(loadMesh(context, tiger, corpus + "tiger.x"));
    EXPECT_EQ(asked, (std::vector<std::string>{"tiger.bmp 12345 " + corpus}));
    destroy(tiger);

    asked.clear();
    SceneObject keyed;
    keyed.material.transparencyOn = transparentColorInUse;
    keyed.material.transparentColor = 0xFF00FF;
    ASSERT_TRUE(loadMesh(context, keyed, corpus + "tiger.x"));
    EXPECT_EQ(asked, (std::vector<std::string>{"tiger.bmp 16711935 " + corpus}));
    destroy(keyed);
}

TEST_F(SceneObjects, NormalsWith45DegreesUseACreaseOf0785Radians)
{
    // Two faces folded 0.7852 radians apart: sharper than the program's
    // 0.785 (45 × 2 × 3.14 / 360), not as sharp as a true quarter pi.
    SceneObject folded;
    folded.frame = engine::Frame::create(*context.frames.sceneFrame);
    folded.meshBuilder = engine::MeshBuilder::create();
    const float fold = 0.7852f;
    const std::vector<engine::Vector3> vertices{
        {0, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {std::cos(fold), 0, std::sin(fold)},
    };
    ASSERT_EQ(folded.meshBuilder->addFaces(vertices, {}, std::vector<std::uint32_t>{3, 0, 2, 1, 3, 0, 1, 3, 0}),
              engine::ok);
    folded.frame->addVisual(folded.meshBuilder);

    ui.queueTextEntry("45");
    generateNormals(context, folded);
    EXPECT_EQ(ui.events().back(), (base::UiEvent{UiEventKind::TextEntry, "Angle", "45"}));
    const engine::FaceView first = folded.meshBuilder->face(0);
    const engine::FaceView second = folded.meshBuilder->face(1);
    // The shared corner keeps a normal of each face: the edge stays sharp.
    EXPECT_NE(folded.meshBuilder->normal(first.corners[0].normal),
              folded.meshBuilder->normal(second.corners[0].normal));

    generateNormalsWithAngle(folded, "45.1");
    EXPECT_EQ(folded.meshBuilder->normal(folded.meshBuilder->face(0).corners[0].normal),
              folded.meshBuilder->normal(folded.meshBuilder->face(1).corners[0].normal));
    destroy(folded);
}

TEST_F(SceneObjects, CancellingTheNormalsDialogChangesNothing)
{
    const int slot = load(writeCube("cube.x"));
    const std::vector<engine::Vector3> before(object(slot).meshBuilder->normals().begin(),
                                              object(slot).meshBuilder->normals().end());
    ui.queueTextEntry(std::nullopt);
    generateNormals(context, object(slot));
    EXPECT_EQ(std::vector<engine::Vector3>(object(slot).meshBuilder->normals().begin(),
                                           object(slot).meshBuilder->normals().end()),
              before);
}

} // namespace
} // namespace tessarine::scene
