#include "scene/scene.h"

#include "scene/scene_context.h"

namespace tessarine::scene {
namespace {

// Open, spline, position: the options of the camera's target and up tracks.
constexpr std::uint32_t cameraTrackOptions =
    engine::animationOpen | engine::animationSplinePosition | engine::animationPosition;

constexpr engine::Color newSceneFogColor = 0xFFFFFF;

// A helper frame of the previous scene leaves the tree with its last
// holder, so repeated new scenes do not pile up empty frames under the root.
void dropFrame(engine::FramePtr& frame)
{
    if (frame && frame->parent())
        frame->parent()->deleteChild(*frame);
    frame.reset();
}

template <typename Table>
int firstFree(const Table& table)
{
    for (std::size_t slot = 0; slot < table.size(); ++slot) {
        if (!table[slot])
            return static_cast<int>(slot);
    }
    return -1;
}

template <typename Table>
int slotOfFrame(const Table& table, const engine::Frame* frame)
{
    if (!frame)
        return -1;
    for (std::size_t slot = 0; slot < table.size(); ++slot) {
        if (table[slot] && table[slot]->frame.get() == frame)
            return static_cast<int>(slot);
    }
    return -1;
}

} // namespace

std::array<StoredView, 5> startupViews()
{
    return {{
        {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        {{0.0f, 0.0f, -100.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}},
        {{0.0f, 100.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
        {{100.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        {{-100.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
    }};
}

Scene::Scene() = default;
Scene::~Scene() = default;

void newScene(SceneContext& context)
{
    Scene& scene = context.scene;
    if (context.hooks.forgetFogKeyList)
        context.hooks.forgetFogKeyList();
    scene.sceneFrame = context.frames.sceneFrame;

    for (auto& generator : scene.textureGenerators) {
        if (generator) {
            generator->release();
            generator.reset();
        }
    }

    // The tick sets tickInstalled when it first runs; until then a second
    // new scene must not register it twice, or playback would run at double
    // speed.
    if (!scene.tickInstalled && scene.tickHandle == 0 && scene.sceneFrame && context.hooks.animationTick) {
        scene.tickHandle = scene.sceneFrame->addMoveCallback(
            [&tick = context.hooks.animationTick](engine::Frame&, float delta) {
                if (tick)
                    tick(delta);
            });
    }

    scene.cameraPositionTrack.reset();
    scene.cameraTargetTrack.reset();
    scene.cameraUpTrack.reset();
    dropFrame(scene.cameraTargetFrame);
    dropFrame(scene.cameraUpFrame);

    context.sharedTextures.reset();

    // The position track stays empty until the first camera key.
    scene.cameraTargetTrack = std::make_shared<engine::Animation>();
    scene.cameraUpTrack = std::make_shared<engine::Animation>();
    scene.cameraTargetTrack->setOptions(cameraTrackOptions);
    scene.cameraUpTrack->setOptions(cameraTrackOptions);

    scene.cameraKeys = std::make_unique<storage::RecordTable>(cameraKeySize);

    if (scene.sceneFrame) {
        scene.cameraTargetFrame = engine::Frame::create(*scene.sceneFrame);
        scene.cameraUpFrame = engine::Frame::create(*scene.sceneFrame);
    }

    scene.currentKey = 0;
    scene.lastKey = 0;
    scene.keyCount = storage::sceneDefaults::keyCount;
    scene.playSpeed = storage::sceneDefaults::playSpeed;
    scene.stepSpeed = storage::sceneDefaults::stepSpeed;

    if (!scene.ambientLight && scene.sceneFrame) {
        scene.ambientLight = std::make_shared<engine::Light>(engine::LightType::ambient, 0.2f, 0.2f, 0.2f);
        scene.sceneFrame->addLight(scene.ambientLight);
    }

    if (scene.sceneFrame) {
        scene.sceneFrame->setSceneFogParams(storage::sceneDefaults::fogStart, storage::sceneDefaults::fogEnd, 1.0f);
        scene.sceneFrame->setSceneFogEnable(false);
        scene.sceneFrame->setSceneFogColor(newSceneFogColor);
    }

    scene.viewBack = storage::sceneDefaults::viewBack;
    scene.viewField = storage::sceneDefaults::viewField;
    scene.viewFront = storage::sceneDefaults::viewFront;
    if (context.frames.viewport) {
        context.frames.viewport->setBack(scene.viewBack);
        context.frames.viewport->setFront(scene.viewFront);
        context.frames.viewport->setField(scene.viewField);
    }

    if (scene.sceneFrame)
        scene.sceneFrame->setSceneBackground(0);

    if (context.frames.cameraFrame && scene.sceneFrame) {
        context.frames.cameraFrame->setPosition(scene.sceneFrame.get(), 0.0f, 10.0f, -40.0f);
        context.frames.cameraFrame->setOrientation(scene.sceneFrame.get(), {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
    }

    scene.fogKeys = std::make_unique<storage::BlockContainer>();
    scene.animateFog = false;
    scene.fogClosed = false;
    scene.fogInterpolator.reset();
    scene.recording = false;
    scene.animateCamera = true;

    if (context.hooks.showAnimationSwitches)
        context.hooks.showAnimationSwitches(scene.recording, scene.animateCamera);

    scene.musicFile.clear();
    if (context.hooks.showKey)
        context.hooks.showKey(0);
}

void clearScene(SceneContext& context)
{
    Scene& scene = context.scene;
    for (int slot = 0; slot < objectSlots; ++slot) {
        auto& object = scene.objects[static_cast<std::size_t>(slot)];
        if (object) {
            destroy(*object);
            object.reset();
        }
        auto& light = scene.lights[static_cast<std::size_t>(slot)];
        if (light) {
            destroy(*light);
            light.reset();
        }
    }
    if (scene.cameraKeys)
        scene.cameraPositionTrack.reset();
    newScene(context);
}

int findObjectByFrame(const Scene& scene, const engine::Frame* frame)
{
    return slotOfFrame(scene.objects, frame);
}

int findLightByFrame(const Scene& scene, const engine::Frame* frame)
{
    return slotOfFrame(scene.lights, frame);
}

int firstFreeObjectSlot(const Scene& scene) { return firstFree(scene.objects); }

int firstFreeLightSlot(const Scene& scene) { return firstFree(scene.lights); }

bool refuseWhilePlaying(SceneContext& context)
{
    if (context.scene.playMode == PlayMode::stopped)
        return false;
    context.ui.showMessage("Can`t do that while playing animation!");
    return true;
}

void deleteSelected(SceneContext& context, const engine::Frame* frame)
{
    if (refuseWhilePlaying(context))
        return;
    Scene& scene = context.scene;
    if (const int slot = findObjectByFrame(scene, frame); slot >= 0) {
        auto& object = scene.objects[static_cast<std::size_t>(slot)];
        destroy(*object);
        object.reset();
        if (context.hooks.dropUnusedVideoTextures)
            context.hooks.dropUnusedVideoTextures();
        return;
    }
    if (const int slot = findLightByFrame(scene, frame); slot >= 0) {
        auto& light = scene.lights[static_cast<std::size_t>(slot)];
        if (light->light)
            light->frame->deleteLight(*light->light);
        destroy(*light);
        light.reset();
        return;
    }
    base::warnNotSelected(context.ui);
}

void toggleLightBoxes(SceneContext& context, int mode)
{
    Scene& scene = context.scene;
    scene.lightBoxesShown = !scene.lightBoxesShown;
    if (mode == 0 || mode == 1)
        scene.lightBoxesShown = mode == 1;
    for (const auto& light : scene.lights) {
        if (light)
            showLightBox(*light, scene.lightBoxesShown);
    }
}

} // namespace tessarine::scene
