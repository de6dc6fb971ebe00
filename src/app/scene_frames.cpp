#include "app/scene_frames.h"

#include "runtime/camera_rig.h"

namespace tessarine::app {

SceneFrames buildSceneFrames()
{
    const runtime::CameraRig rig = runtime::buildCameraRig();
    SceneFrames frames{rig.sceneFrame, rig.rigFrame, rig.cameraFrame, engine::Frame::create(*rig.sceneFrame)};
    return frames;
}

} // namespace tessarine::app
