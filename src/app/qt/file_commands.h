#pragma once
// The scene-file commands that open a dialog of their own: "Import 3DS"
// (the "CONVERT" dialog) and "View list of used files by scene"
// ("FILELIST"), put into the shell's command table.

#include "app/editor_shell.h"
#include "app/qt/qt_user_interface.h"

class QWidget;

namespace tessarine::app {

// The dialogs open modal over `owner`. The converter dialog's memory of
// the last model lasts as long as the handlers, that is, the run.
void installFileCommands(EditorShell& shell, ProgramContext& program, scene::SceneContext& scene, QtUserInterface& ui,
                         QWidget* owner);

} // namespace tessarine::app
