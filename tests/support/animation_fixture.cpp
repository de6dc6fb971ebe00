/*
 * Sets up the scene that animation tests start from and adds cubes and point lights to it, with
 * positions and directions measured against the scene root frame. The constructor puts the rig,
 * the key hook and the animation tick in place before it makes the new scene.
 */
#include "support/animation_fixture.h"

#include "animation/playback.h"
#include "engine/mesh_builder.h"
#include "scene/scene.h"
#include "scene/scene_light.h"
#include "scene/scene_object.h"
#include "scene/selection.h"
#include "support/scene_rig.h"

#include <memory>

namespace tessarine::animation {

AnimationFixture::AnimationFixture()
{
    rig = support::buildShellFrames(context);
    context.hooks.showKey = [this](int key) { shownKeys.push_back(key); };
    installAnimationTick(animation);
    scene::newScene(context);
    // Keys reported while the scene was being set up are dropped, so a test starts with an empty
    // record.
    shownKeys.clear();
}

int AnimationFixture::addObject(const engine::Vector3& position)
{
    const int slot = scene::firstFreeObjectSlot(context.scene);
    EXPECT_GE(slot, 0);
    auto entry = std::make_unique<scene::SceneObject>();
    entry->frame = engine::Frame::create(*context.frames.sceneFrame);
    entry->meshBuilder = support::cubeMesh(0xFFFFFFFFu);
    entry->frame->addVisual(entry->meshBuilder);
    entry->frame->setPosition(root(), position);
    entry->fileName = "cube.x";
    entry->slotIndex = slot;
    // The scene takes ownership here and leaves `entry` null, so the object has to be filled in
    // before this step.
    context.scene.objects[static_cast<std::size_t>(slot)] = std::move(entry);
    return slot;
}

int AnimationFixture::addLight(const engine::Vector3& position)
{
    const int slot = scene::addLight(context, scene::commandPointLight);
    EXPECT_GE(slot, 0);
    light(slot).frame->setPosition(root(), position);
    return slot;
}

engine::Vector3 AnimationFixture::directionOf(const engine::Frame& frame) const
{
    engine::Vector3 direction{0.0f};
    engine::Vector3 up{0.0f};
    // One call writes both vectors; `up` is needed for it and then dropped.
    frame.orientation(root(), direction, up);
    return direction;
}

void AnimationFixture::select(const engine::FramePtr& frame)
{
    scene::selectVisual(context.selection, nullptr, frame);
}

} // namespace tessarine::animation
