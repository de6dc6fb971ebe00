#include "scene/scene.h"

#include "scene/mesh_utilities.h"
#include "scene/scene_context.h"
#include "scene/selection.h"
#include "storage/scene_records.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tessarine::scene {
namespace {

using base::UiEvent;
using base::UiEventKind;

class SceneDocument : public SceneFixture {
protected:
    // Objects without a file of their own stand in for loaded ones here:
    // the table rules do not care what an object shows.
    int addObjectAt(int slot)
    {
        auto& entry = context.scene.objects[static_cast<std::size_t>(slot)];
        entry = std::make_unique<SceneObject>();
        entry->slotIndex = slot;
        entry->frame = engine::Frame::create(*context.frames.sceneFrame);
        entry->meshBuilder = engine::MeshBuilder::create();
        entry->frame->addVisual(entry->meshBuilder);
        return slot;
    }

    std::vector<int> occupiedObjectSlots() const
    {
        std::vector<int> slots;
        for (int slot = 0; slot < objectSlots; ++slot) {
            if (context.scene.objects[static_cast<std::size_t>(slot)])
                slots.push_back(slot);
        }
        return slots;
    }
};

TEST(SceneStartup, StartsWithTheTabledValues)
{
    const Scene scene;
    for (const auto& object : scene.objects)
        EXPECT_FALSE(object);
    for (const auto& light : scene.lights)
        EXPECT_FALSE(light);
    for (const auto& generator : scene.textureGenerators)
        EXPECT_FALSE(generator);
    EXPECT_EQ(scene.animTime, 0.0f);
    EXPECT_TRUE(scene.lightBoxesShown);
    EXPECT_EQ(scene.playMode, PlayMode::stopped);
    EXPECT_EQ(scene.lastKey, 0);
    EXPECT_EQ(scene.currentKey, 0);
    EXPECT_FALSE(scene.pingPongBack);
    EXPECT_FALSE(scene.tickInstalled);
    EXPECT_FALSE(scene.ambientLight);
    EXPECT_FALSE(scene.sceneFrame);
    EXPECT_EQ(scene.currentView, 0);
    EXPECT_TRUE(scene.sceneFile.empty());
    EXPECT_TRUE(scene.musicFile.empty());
    EXPECT_FALSE(scene.musicStereo);
}

TEST(SceneStartup, TheFiveViewsLookAtTheOriginFromAHundredUnits)
{
    const std::array<StoredView, 5> views = Scene{}.views;
    EXPECT_EQ(views[0], (StoredView{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    EXPECT_EQ(views[1], (StoredView{{0, 0, -100}, {0, 0, 1}, {0, 1, 0}}));
    EXPECT_EQ(views[2], (StoredView{{0, 100, 0}, {0, -1, 0}, {0, 0, -1}}));
    EXPECT_EQ(views[3], (StoredView{{100, 0, 0}, {-1, 0, 0}, {0, 1, 0}}));
    EXPECT_EQ(views[4], (StoredView{{-100, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    for (std::size_t i = 1; i < 5; ++i)
        EXPECT_EQ(views[i].position, views[i].direction * -100.0f);
}

TEST_F(SceneDocument, NewSceneResetsTheDocumentOnTheRenderFrames)
{
    Scene& scene = context.scene;
    scene.currentKey = 17;
    scene.lastKey = 40;
    scene.keyCount = 10;
    scene.playSpeed = 1.0f;
    scene.stepSpeed = 1.0f;
    scene.recording = true;
    scene.animateCamera = false;
    scene.animateFog = true;
    scene.fogClosed = true;
    scene.musicFile = "a.mid";
    scene.viewBack = 5.0f;
    context.frames.cameraFrame->setPosition(nullptr, 3, 3, 3);
    context.frames.sceneFrame->setSceneBackground(0xFF112233);
    context.frames.sceneFrame->setSceneFogEnable(true);
    context.frames.viewport->setBack(5.0f);

    newScene(context);

    EXPECT_EQ(scene.sceneFrame, context.frames.sceneFrame);
    EXPECT_EQ(scene.currentKey, 0);
    EXPECT_EQ(scene.lastKey, 0);
    EXPECT_EQ(scene.keyCount, 200);
    EXPECT_EQ(scene.playSpeed, 0.01f);
    EXPECT_EQ(scene.stepSpeed, 0.04f);
    EXPECT_FALSE(scene.recording);
    EXPECT_TRUE(scene.animateCamera);
    EXPECT_FALSE(scene.animateFog);
    EXPECT_FALSE(scene.fogClosed);
    EXPECT_FALSE(scene.fogInterpolator);
    EXPECT_TRUE(scene.musicFile.empty());
    EXPECT_FALSE(scene.cameraPositionTrack);
    ASSERT_TRUE(scene.cameraTargetTrack);
    ASSERT_TRUE(scene.cameraUpTrack);
    EXPECT_EQ(scene.cameraTargetTrack->options(), 0x29u);
    EXPECT_EQ(scene.cameraUpTrack->options(), 0x29u);
    ASSERT_TRUE(scene.cameraKeys);
    EXPECT_EQ(scene.cameraKeys->recordSize(), 40u);
    EXPECT_TRUE(scene.cameraKeys->records().empty());
    ASSERT_TRUE(scene.fogKeys);
    EXPECT_TRUE(scene.fogKeys->blocks().empty());
    ASSERT_TRUE(scene.cameraTargetFrame);
    ASSERT_TRUE(scene.cameraUpFrame);
    EXPECT_EQ(scene.cameraTargetFrame->parent(), context.frames.sceneFrame.get());
    EXPECT_EQ(scene.cameraUpFrame->parent(), context.frames.sceneFrame.get());

    const engine::Frame& root = *context.frames.sceneFrame;
    float start = 0, end = 0, density = 0;
    root.sceneFogParams(start, end, density);
    EXPECT_EQ(start, 1.0f);
    EXPECT_EQ(end, 100.0f);
    EXPECT_EQ(density, 1.0f);
    EXPECT_FALSE(root.sceneFogEnable());
    EXPECT_EQ(root.sceneFogColor(), 0xFFFFFFu);
    EXPECT_EQ(root.sceneBackground(), 0u);

    EXPECT_EQ(context.frames.viewport->back(), 10000.0f);
    EXPECT_EQ(context.frames.viewport->front(), 1.0f);
    EXPECT_EQ(context.frames.viewport->field(), 0.5f);
    EXPECT_EQ(scene.viewBack, 10000.0f);
    EXPECT_EQ(scene.viewFront, 1.0f);
    EXPECT_EQ(scene.viewField, 0.5f);

    const engine::Vector3 camera = context.frames.cameraFrame->position(&root);
    EXPECT_NEAR(camera.x, 0.0f, 1e-5f);
    EXPECT_NEAR(camera.y, 10.0f, 1e-5f);
    EXPECT_NEAR(camera.z, -40.0f, 1e-5f);
    engine::Vector3 direction, up;
    context.frames.cameraFrame->orientation(&root, direction, up);
    EXPECT_NEAR(direction.z, 1.0f, 1e-5f);
    EXPECT_NEAR(up.y, 1.0f, 1e-5f);
}

// A scene saved fresh reads back as new: the document's first values, a
// new scene's and an unread settings record's agree.
TEST_F(SceneDocument, ANewSceneAndAnUnreadSettingsRecordAgree)
{
    const Scene fresh;
    const storage::SettingsRecord unread;
    Scene& scene = context.scene;
    scene.keyCount = 10;
    scene.playSpeed = 1.0f;
    scene.stepSpeed = 1.0f;
    scene.viewField = 2.0f;
    scene.viewFront = 2.0f;
    scene.viewBack = 5.0f;
    newScene(context);
    for (const Scene* document : {&fresh, static_cast<const Scene*>(&scene)}) {
        EXPECT_EQ(document->keyCount, unread.keyCount);
        EXPECT_EQ(document->playSpeed, unread.playSpeed);
        EXPECT_EQ(document->stepSpeed, unread.stepSpeed);
        EXPECT_EQ(document->viewField, unread.viewField);
        EXPECT_EQ(document->viewFront, unread.viewFront);
        EXPECT_EQ(document->viewBack, unread.viewBack);
    }
    float start = 0, end = 0, density = 0;
    context.frames.sceneFrame->sceneFogParams(start, end, density);
    EXPECT_EQ(start, unread.fogStart);
    EXPECT_EQ(end, unread.fogEnd);
}

TEST_F(SceneDocument, NewSceneKeepsTheTables)
{
    addObjectAt(0);
    addObjectAt(7);
    addLight(context, commandPointLight);
    newScene(context);
    EXPECT_EQ(occupiedObjectSlots(), (std::vector<int>{0, 7}));
    EXPECT_TRUE(context.scene.lights[0]);
}

TEST_F(SceneDocument, NewScenesDoNotPileUpHelperFrames)
{
    const std::size_t children = context.frames.sceneFrame->children().size();
    newScene(context);
    newScene(context);
    EXPECT_EQ(context.frames.sceneFrame->children().size(), children);
}

TEST_F(SceneDocument, TheAmbientLightIsMadeOnceAndKeepsItsColour)
{
    const engine::LightPtr ambient = context.scene.ambientLight;
    ASSERT_TRUE(ambient);
    EXPECT_EQ(ambient->type(), engine::LightType::ambient);
    EXPECT_EQ(ambient->colorRGB(), (engine::Vector3{0.2f, 0.2f, 0.2f}));
    ambient->setColor(0xFF804020);
    newScene(context);
    clearScene(context);
    EXPECT_EQ(context.scene.ambientLight, ambient);
    EXPECT_EQ(ambient->color(), 0xFF804020u);
    const auto& lights = context.frames.sceneFrame->lights();
    EXPECT_EQ(std::count(lights.begin(), lights.end(), ambient), 1);
}

TEST_F(SceneDocument, NewSceneEmptiesTheSharedTexturesAndReleasesTheGenerators)
{
    class Generator final : public TextureGeneratorInstance {
    public:
        explicit Generator(int& released) : m_released(released) {}
        void release() override { ++m_released; }
        std::uint32_t instanceNumber() const override { return 1; }
        engine::TexturePtr texture() const override { return nullptr; }

    private:
        int& m_released;
    };
    int released = 0;
    context.scene.textureGenerators[0] = std::make_unique<Generator>(released);
    context.scene.textureGenerators[19] = std::make_unique<Generator>(released);
    context.sharedTextures.entries[3] = {std::make_shared<engine::Texture>(1, 1, std::vector<std::uint32_t>{0}), "brick"};
    context.sharedTextures.count = 4;

    newScene(context);

    EXPECT_EQ(released, 2);
    for (const auto& generator : context.scene.textureGenerators)
        EXPECT_FALSE(generator);
    EXPECT_EQ(context.sharedTextures.count, 0);
    EXPECT_FALSE(context.sharedTextures.entries[3].texture);
    EXPECT_TRUE(context.sharedTextures.entries[3].name.empty());
}

TEST_F(SceneDocument, TheAnimationTickIsRegisteredOnceUntilItRuns)
{
    int ticks = 0;
    context.hooks.animationTick = [&](float) {
        ++ticks;
        context.scene.tickInstalled = true;
    };
    newScene(context);
    newScene(context);
    context.frames.sceneFrame->move(1.0f);
    EXPECT_EQ(ticks, 1);
    newScene(context);
    context.frames.sceneFrame->move(1.0f);
    EXPECT_EQ(ticks, 2);
}

TEST_F(SceneDocument, NewSceneTellsThePartsAbove)
{
    std::vector<std::string> calls;
    context.hooks.forgetFogKeyList = [&] { calls.push_back("fog keys"); };
    context.hooks.showAnimationSwitches = [&](bool recording, bool animateCamera) {
        calls.push_back(std::string("rec ") + (recording ? "on" : "off") + ", camera " + (animateCamera ? "on" : "off"));
    };
    context.hooks.showKey = [&](int key) { calls.push_back("key " + std::to_string(key)); };
    newScene(context);
    EXPECT_EQ(calls, (std::vector<std::string>{"fog keys", "rec off, camera on", "key 0"}));
}

TEST_F(SceneDocument, ClearSceneEmptiesBothTablesAndTheNextObjectTakesSlotZero)
{
    for (int slot : {0, 5, 299})
        addObjectAt(slot);
    addLight(context, commandSpotLight);
    const engine::FramePtr objectFrame = context.scene.objects[5]->frame;
    context.scene.cameraPositionTrack = std::make_shared<engine::Animation>();

    clearScene(context);

    EXPECT_TRUE(occupiedObjectSlots().empty());
    for (const auto& light : context.scene.lights)
        EXPECT_FALSE(light);
    EXPECT_FALSE(context.scene.cameraPositionTrack);
    EXPECT_EQ(objectFrame->parent(), nullptr);
    EXPECT_EQ(firstFreeObjectSlot(context.scene), 0);
    EXPECT_EQ(load(writeCube("cube.x")), 0);
}

TEST_F(SceneDocument, DeletingSlotThreeOfFiveLeavesTheOthersWhereTheyWere)
{
    for (int slot = 0; slot < 5; ++slot)
        addObjectAt(slot);
    int dropped = 0;
    context.hooks.dropUnusedVideoTextures = [&] { ++dropped; };
    const engine::FramePtr frame = object(3).frame;

    deleteSelected(context, frame.get());

    EXPECT_EQ(occupiedObjectSlots(), (std::vector<int>{0, 1, 2, 4}));
    EXPECT_EQ(frame->parent(), nullptr);
    EXPECT_EQ(dropped, 1);
    EXPECT_TRUE(ui.events().empty());
    EXPECT_EQ(load(writeCube("cube.x")), 3);
    EXPECT_EQ(object(3).slotIndex, 3);
}

TEST_F(SceneDocument, DeletingALightTakesItOffItsFrame)
{
    const int slot = addLight(context, commandPointLight);
    const engine::FramePtr frame = light(slot).frame;
    deleteSelected(context, frame.get());
    EXPECT_FALSE(context.scene.lights[static_cast<std::size_t>(slot)]);
    EXPECT_TRUE(frame->lights().empty());
    EXPECT_EQ(frame->parent(), nullptr);
}

TEST_F(SceneDocument, NothingIsDeletedWhilePlaying)
{
    addObjectAt(0);
    context.scene.playMode = PlayMode::playLooping;
    deleteSelected(context, object(0).frame.get());
    EXPECT_TRUE(context.scene.objects[0]);
    EXPECT_EQ(ui.events(), (std::vector<UiEvent>{{UiEventKind::Message, "Can`t do that while playing animation!", {}}}));
}

TEST_F(SceneDocument, AFrameNobodyOwnsGivesTheSelectionWarning)
{
    addObjectAt(0);
    const engine::FramePtr stray = engine::Frame::create(*context.frames.sceneFrame);
    deleteSelected(context, stray.get());
    deleteSelected(context, nullptr);
    const std::vector<UiEvent> warning{{UiEventKind::Beep, "1000 Hz 1000 ms", {}},
                                       {UiEventKind::Message, "Object not selected!", {}}};
    std::vector<UiEvent> twice = warning;
    twice.insert(twice.end(), warning.begin(), warning.end());
    EXPECT_EQ(ui.events(), twice);
    EXPECT_TRUE(context.scene.objects[0]);
}

TEST_F(SceneDocument, FramesAreFoundByTheirOwnersSlot)
{
    addObjectAt(2);
    const int lightSlot = addLight(context, commandPointLight);
    EXPECT_EQ(findObjectByFrame(context.scene, object(2).frame.get()), 2);
    EXPECT_EQ(findLightByFrame(context.scene, light(lightSlot).frame.get()), lightSlot);
    EXPECT_EQ(findObjectByFrame(context.scene, light(lightSlot).frame.get()), -1);
    EXPECT_EQ(findLightByFrame(context.scene, object(2).frame.get()), -1);
    EXPECT_EQ(findObjectByFrame(context.scene, nullptr), -1);
}

TEST_F(SceneDocument, FullTablesAddNothing)
{
    for (int slot = 0; slot < objectSlots; ++slot)
        addObjectAt(slot);
    EXPECT_EQ(firstFreeObjectSlot(context.scene), -1);
    EXPECT_EQ(load(writeCube("cube.x")), -1);
    EXPECT_EQ(clone(context, 0), -1);
    for (int slot = 0; slot < lightSlots; ++slot)
        ASSERT_EQ(addLight(context, commandPointLight), slot);
    EXPECT_EQ(addLight(context, commandPointLight), -1);
    EXPECT_TRUE(ui.events().empty());
}

TEST_F(SceneDocument, SelectingALightsFrameGivesItsLightAnObjectsDoesNot)
{
    const int lightSlot = addLight(context, commandPointLight);
    SceneLight& added = light(lightSlot);
    selectVisual(context.selection, added.lightBox, added.frame);
    EXPECT_EQ(context.selection.selectedFrame, added.frame);
    EXPECT_EQ(context.selection.selectedVisual, added.lightBox);
    EXPECT_EQ(context.selection.selectedLight, added.light);

    addObjectAt(0);
    selectVisual(context.selection, object(0).meshBuilder, object(0).frame);
    EXPECT_EQ(context.selection.selectedFrame, object(0).frame);
    EXPECT_FALSE(context.selection.selectedLight);
}

TEST_F(SceneDocument, BoundingBoxesWithNothingSelectedWaitForThePick)
{
    const int slot = load(writeCube("cube.x"));
    ASSERT_GE(slot, 0);
    const std::size_t visuals = object(slot).frame->visuals().size();

    setSelectionBoxShown(context.selection, !context.selection.showSelectionBox);
    EXPECT_TRUE(context.selection.showSelectionBox);
    EXPECT_FALSE(context.selection.selectedFrame);
    EXPECT_FALSE(context.selection.selectionBox);
    EXPECT_EQ(object(slot).frame->visuals().size(), visuals);

    selectVisual(context.selection, object(slot).meshBuilder, object(slot).frame);
    ASSERT_TRUE(context.selection.selectionBox);
    EXPECT_EQ(object(slot).frame->visuals().size(), visuals + 1);
    EXPECT_EQ(object(slot).frame->visuals().back(), context.selection.selectionBox);
}

TEST_F(SceneDocument, TheMarkerComesAndGoesWithTheSwitchAndTheSelection)
{
    const int slot = load(writeCube("cube.x"));
    ASSERT_GE(slot, 0);
    const engine::FramePtr frame = object(slot).frame;
    selectVisual(context.selection, object(slot).meshBuilder, frame);
    EXPECT_EQ(frame->visuals().size(), 1u);

    setSelectionBoxShown(context.selection, true);
    ASSERT_EQ(frame->visuals().size(), 2u);
    // The marker marks the cube: a pole up to one above its top (y 1).
    const engine::MeshBuilderPtr marker = context.selection.selectionBox;
    ASSERT_TRUE(marker);
    EXPECT_NEAR(marker->vertex(8).z, 2.0f, 1e-5f);
    // The marker is no part of the object's mesh.
    EXPECT_EQ(findMeshBuilder(*frame), object(slot).meshBuilder);

    setSelectionBoxShown(context.selection, false);
    EXPECT_EQ(frame->visuals().size(), 1u);
    EXPECT_EQ(context.selection.selectedFrame, frame);

    setSelectionBoxShown(context.selection, true);
    clearSelection(context.selection);
    EXPECT_EQ(frame->visuals().size(), 1u);
    EXPECT_FALSE(context.selection.selectedFrame);
    EXPECT_FALSE(context.selection.selectedVisual);
    EXPECT_FALSE(context.selection.selectionBox);
}

TEST_F(SceneDocument, APickedMarkerGetsNoMarkerOfItsOwn)
{
    const int slot = load(writeCube("cube.x"));
    ASSERT_GE(slot, 0);
    setSelectionBoxShown(context.selection, true);
    selectVisual(context.selection, object(slot).meshBuilder, object(slot).frame);
    const std::shared_ptr<engine::Visual> marker = context.selection.selectionBox;
    selectVisual(context.selection, marker, object(slot).frame);
    EXPECT_FALSE(context.selection.selectionBox);
    EXPECT_EQ(context.selection.selectedVisual, marker);
}

TEST_F(SceneDocument, TogglingLightBoxes)
{
    const int first = addLight(context, commandPointLight);
    toggleLightBoxes(context, 2);
    EXPECT_FALSE(context.scene.lightBoxesShown);
    EXPECT_FALSE(light(first).lightBoxShown);
    EXPECT_TRUE(light(first).frame->visuals().empty());

    toggleLightBoxes(context, 2);
    EXPECT_TRUE(context.scene.lightBoxesShown);
    EXPECT_EQ(light(first).frame->visuals().size(), 1u);

    toggleLightBoxes(context, 1);
    EXPECT_TRUE(context.scene.lightBoxesShown);
    EXPECT_EQ(light(first).frame->visuals().size(), 1u);
    toggleLightBoxes(context, 0);
    EXPECT_FALSE(context.scene.lightBoxesShown);
    EXPECT_TRUE(light(first).frame->visuals().empty());
}

} // namespace
} // namespace tessarine::scene
