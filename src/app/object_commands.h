#pragma once
// The commands on the selected object or light that need more than the
// shell's own rules: "Save Object", "Clone", "Generate Mesh Normals" and
// "Light Properties". The dialogs they open come from the window through
// ObjectDialogs, so the commands run the same with Qt's dialogs and with
// scripted ones in tests.

#include "app/command_table.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tessarine::scene {
struct SceneContext;
}

namespace tessarine::app::dialogs {
class LightDialog;
}

namespace tessarine::app {

struct ObjectDialogs {
    // The "LIGHT" dialog, made for one run of "Light Properties".
    std::function<std::unique_ptr<dialogs::LightDialog>()> lightDialog;
    // "GENNORM1": the field's text on OK, none on Cancel. Without it the
    // program's text-entry box asks.
    std::function<std::optional<std::string>(std::string_view label, std::string_view initial)> creaseAngle;
};

// Sets the four commands in `table`. "Object Properties / Light Properties"
// is taken only for a selected light; any other selection goes on to the
// handler the command had before, which edits objects.
void installObjectCommands(CommandTable& table, scene::SceneContext& scene, ObjectDialogs dialogs);

} // namespace tessarine::app
