/*
 * Builds root, rig and camera as a chain, parents first, and places rig and camera relative to the
 * root, so the numbers are scene coordinates.
 */
#include "runtime/camera_rig.h"

namespace tessarine::runtime {

CameraRig buildCameraRig()
{
    CameraRig rig;
    rig.sceneFrame = engine::Frame::create();
    rig.rigFrame = engine::Frame::create(*rig.sceneFrame);
    rig.cameraFrame = engine::Frame::create(*rig.rigFrame);
    const engine::Frame* root = rig.sceneFrame.get();
    rig.rigFrame->setPosition(root, 0.0f, 0.0f, 0.0f);
    rig.cameraFrame->setPosition(root, 0.0f, 10.0f, -40.0f);
    rig.cameraFrame->setOrientation(root, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
    return rig;
}

} // namespace tessarine::runtime
