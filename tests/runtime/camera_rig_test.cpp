/*
 * Checks the frame tree buildCameraRig returns: a camera frame under a rig frame under a
 * parentless scene frame, with the camera 10 up and 40 back from the rig, and new frames from a
 * second call.
 */
#include "runtime/camera_rig.h"

#include <gtest/gtest.h>

namespace tessarine::runtime {
namespace {

TEST(CameraRig, TheCameraStandsInTheRigBehindTheOriginLookingAlongZ)
{
    const CameraRig rig = buildCameraRig();
    const engine::Frame* root = rig.sceneFrame.get();
    EXPECT_EQ(rig.sceneFrame->parent(), nullptr);
    EXPECT_EQ(rig.rigFrame->parent(), root);
    EXPECT_EQ(rig.cameraFrame->parent(), rig.rigFrame.get());

    const engine::Vector3 rigAt = rig.rigFrame->position(root);
    EXPECT_FLOAT_EQ(rigAt.x, 0.0f);
    EXPECT_FLOAT_EQ(rigAt.y, 0.0f);
    EXPECT_FLOAT_EQ(rigAt.z, 0.0f);
    const engine::Vector3 cameraAt = rig.cameraFrame->position(root);
    EXPECT_FLOAT_EQ(cameraAt.x, 0.0f);
    EXPECT_FLOAT_EQ(cameraAt.y, 10.0f);
    EXPECT_FLOAT_EQ(cameraAt.z, -40.0f);
    // Turning the rig turns the camera about the origin, not about itself.
    rig.rigFrame->setOrientation(root, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    // The rig's z axis now points along +x, which swings the camera's offset (0, 10, -40) to (-40,
    // 10, 0); turning about itself would have left it at z = -40.
    const engine::Vector3 turned = rig.cameraFrame->position(root);
    EXPECT_NEAR(turned.x, -40.0f, 1e-4f);
    EXPECT_NEAR(turned.z, 0.0f, 1e-4f);
}

TEST(CameraRig, EachRigIsFresh)
{
    const CameraRig first = buildCameraRig();
    const CameraRig second = buildCameraRig();
    EXPECT_NE(first.sceneFrame, second.sceneFrame);
    EXPECT_NE(first.cameraFrame, second.cameraFrame);
}

} // namespace
} // namespace tessarine::runtime
