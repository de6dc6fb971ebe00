#pragma once
// The "Edit" commands on the selection that need no window of their own:
// "Align To Scene", "Fix Object To Camera" with its menu check, and the
// scene saved as one object. Their dialogs' commands are the Qt window's.

#include "animation/grid.h"
#include "app/editor_shell.h"
#include "settings/editor_settings.h"

namespace tessarine::app {

// Call once, right after the shell and the parts are built.
void installEditingCommands(EditorShell& shell, const animation::Grid& grid);

// The grid the scene setup left, into the settings the editor writes at exit.
void storeGridSettings(const animation::Grid& grid, settings::EditorSettings& settings);

} // namespace tessarine::app
