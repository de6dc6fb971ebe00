#pragma once
// The editor's "Record Video..." command: its dialog, then the recording on
// a thread of its own under a progress box, then what it has to say.

#include "app/program_context.h"
#include "base/user_interface.h"
#include "scene/scene_context.h"

class QWidget;

namespace tessarine::app {

class EditorShell;

// The dialog opens over `owner`; the fields are kept from one recording to
// the next.
void installRecordVideoCommand(EditorShell& shell, QWidget* owner, ProgramContext& program,
                               scene::SceneContext& scene, base::UserInterface& ui);

} // namespace tessarine::app
