#pragma once
// The "COPYTOKEY" dialog of "Copy Current Key To ...": the key the current
// poses are copied to. A key out of range keeps it open after its message.

#include "scene/scene_context.h"

class QWidget;

namespace tessarine::app {

// Modal over `owner`; true when the poses were copied.
bool runCopyKeyDialog(QWidget* owner, scene::SceneContext& context);

} // namespace tessarine::app
