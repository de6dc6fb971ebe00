#pragma once
// The "FOG" dialog of "Fog Interpolation": the fog keys in a list sorted by
// key number, the selected key's number, distances and colour, and the open
// or closed playing of them all. Every edit of a key lands in the scene's
// fog keys at once; there is no Cancel, OK takes the playing choices and
// rebuilds the fog's interpolation.

#include "scene/scene_context.h"

class QWidget;

namespace tessarine::app {

// Modal over `owner`; true when it closed with OK.
bool runFogDialog(QWidget* owner, scene::SceneContext& context);

} // namespace tessarine::app
