#include "scene_objects.h"

#include "engine/mesh_builder.h"
#include "scene/scene.h"
#include "scene/scene_context.h"
#include "scene/scene_object.h"
#include "scene/selection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace tessarine::support {

scene::SceneObject& addSelectedTriangle(scene::SceneContext& scene, const engine::Vector3& position)
{
    const int slot = scene::firstFreeObjectSlot(scene.scene);
    auto object = std::make_unique<scene::SceneObject>();
    object->frame = engine::Frame::create(*scene.frames.sceneFrame);
    object->meshBuilder = engine::MeshBuilder::create();
    const std::vector<engine::Vector3> corners{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::vector<std::uint32_t> faces{3, 0, 1, 2, 0};
    EXPECT_EQ(object->meshBuilder->addFaces(corners, {}, faces), engine::ok);
    object->frame->addVisual(object->meshBuilder);
    object->frame->setPosition(scene.frames.sceneFrame.get(), position);
    object->slotIndex = slot;
    scene::SceneObject& placed = *object;
    scene.scene.objects[static_cast<std::size_t>(slot)] = std::move(object);
    scene::selectVisual(scene.selection, nullptr, placed.frame);
    return placed;
}

} // namespace tessarine::support
