#pragma once
// A scene context as the shell builds it (a scene root, a rig with the
// camera under it, a viewport, the helper meshes of resources/ as the
// program folder), the animation context beside it, recording user-interface
// services and a new scene on top; objects are small cubes made in memory.

#include "animation/animation_context.h"
#include "base/recording_user_interface.h"
#include "engine/frame.h"
#include "engine/math.h"
#include "scene/recording_color_chooser.h"
#include "scene/scene_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarine::animation {

// Names table rows by their first field.
template <typename Row>
std::string caseName(const testing::TestParamInfo<Row>& row)
{
    return row.param.name;
}

class AnimationFixture : public testing::Test {
protected:
    AnimationFixture();

    // A cube object in the lowest free slot, standing at `position`; its slot.
    int addObject(const engine::Vector3& position);
    // A point light in the lowest free slot; its slot.
    int addLight(const engine::Vector3& position);
    scene::SceneObject& object(int slot) { return *context.scene.objects[static_cast<std::size_t>(slot)]; }
    scene::SceneLight& light(int slot) { return *context.scene.lights[static_cast<std::size_t>(slot)]; }

    engine::Vector3 positionOf(const engine::Frame& frame) const { return frame.position(root()); }
    engine::Vector3 directionOf(const engine::Frame& frame) const;
    const engine::Frame* root() const { return context.frames.sceneFrame.get(); }
    void select(const engine::FramePtr& frame);

    std::vector<std::string> messages() const { return ui.texts(base::UiEventKind::Message); }

    base::RecordingUserInterface ui;
    scene::RecordingColorChooser colors;
    scene::SceneContext context{ui, colors};
    AnimationContext animation{context};
    engine::FramePtr rig;
    std::vector<int> shownKeys; // what showKey was asked to show
};

// Vectors compared to a few millionths.
#define EXPECT_VECTOR_NEAR(actual, expected, tolerance)                                             \
    do {                                                                                           \
        const ::tessarine::engine::Vector3 actualValue_ = (actual);                                \
        const ::tessarine::engine::Vector3 expectedValue_ = (expected);                            \
        EXPECT_NEAR(actualValue_.x, expectedValue_.x, tolerance) << "x";                           \
        EXPECT_NEAR(actualValue_.y, expectedValue_.y, tolerance) << "y";                           \
        EXPECT_NEAR(actualValue_.z, expectedValue_.z, tolerance) << "z";                           \
    } while (false)

} // namespace tessarine::animation
