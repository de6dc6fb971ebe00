#pragma once
// The frames the editor's view is built on: the scene root, the camera rig
// under it, the camera in the rig, and the point the camera flies to.

#include "engine/frame.h"

namespace tessarine::app {

struct SceneFrames {
    engine::FramePtr sceneFrame;
    engine::FramePtr rigFrame;    // child of the root, parent of the camera
    engine::FramePtr cameraFrame;
    engine::FramePtr flyTarget;   // child of the root
};

// The runtime's camera rig (runtime/camera_rig.h) and a fly target on it.
SceneFrames buildSceneFrames();

} // namespace tessarine::app
