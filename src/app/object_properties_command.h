#pragma once
// "Object Properties / Light Properties" on a selected object: the object
// properties dialog over the object and the program's named materials. A
// selection that is no object (a light) is left to whatever handled the
// command before, so the light settings keep their own handler.

#include "app/command_table.h"
#include "app/dialogs/object_properties_dialog.h"

#include <functional>
#include <memory>

namespace tessarine::storage {
class MaterialList;
}

namespace tessarine::app {

// Makes the dialog for the object it is to edit (its buttons act on it).
using ObjectPropertiesDialogMaker =
    std::function<std::unique_ptr<dialogs::ObjectPropertiesDialog>(scene::SceneObject& object)>;

void installObjectPropertiesCommand(CommandTable& table, scene::SceneContext& scene,
                                    storage::MaterialList& materials, ObjectPropertiesDialogMaker makeDialog);

} // namespace tessarine::app
