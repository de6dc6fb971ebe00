#pragma once
// The "SCENESETUP" dialog: the scene and ambient colours, the camera's view
// distances and field, the fog, the animation settings, the scene's music
// and the grid. Its rules are the scene setup's; this binds the widgets to
// them. Opened by "Scene Setup", "Ambiental", the movie's "Properties" and
// the grid's settings.

#include "animation/grid.h"
#include "music/music_player.h"
#include "scene/scene_context.h"

class QWidget;

namespace tessarine::app {

// Modal over `owner`; true when it closed with OK. Without a music player
// "Play" and "Stop" do nothing and the channel mode is only kept for OK.
bool runSceneSetupDialog(QWidget* owner, scene::SceneContext& context, animation::Grid& grid,
                         music::MusicPlayer* music);

} // namespace tessarine::app
