#pragma once
// The "ROTATE" dialog of "Set Rotation": the axis and the speed in degrees
// a second that the selected object or light spins by.

#include "scene/scene_context.h"

class QWidget;

namespace tessarine::app {

// Modal over `owner`; without an object or light selected it gives the
// selection warning and opens nothing. True when it closed with OK.
bool runRotateDialog(QWidget* owner, scene::SceneContext& context);

} // namespace tessarine::app
