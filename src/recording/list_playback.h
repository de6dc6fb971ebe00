#pragma once
// How a list's step plays its scene, as the scene's own play mode: the
// player's window and the headless shows both run lists through the same
// runner, and turn its steps into the same playback.

#include "player/list_runner.h"
#include "scene/scene.h"

namespace tessarine::recording {

scene::PlayMode playModeOf(player::ScenePlayback playback);

} // namespace tessarine::recording
