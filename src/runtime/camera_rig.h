#pragma once
// The frames every view of a scene stands on: the scene root, the camera
// rig under it (what navigation turns the camera about) and the camera in
// the rig. The editor, the player and every headless show build the same
// one, so a scene fixed to the camera sits in the same place in each.

#include "engine/frame.h"

namespace tessarine::runtime {

struct CameraRig {
    engine::FramePtr sceneFrame;
    engine::FramePtr rigFrame;    // child of the root, parent of the camera
    engine::FramePtr cameraFrame;
};

// A fresh root with the rig at the origin and the camera standing at
// (0, 10, −40) looking along +z with +y up.
CameraRig buildCameraRig();

} // namespace tessarine::runtime
