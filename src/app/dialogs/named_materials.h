#pragma once
// The named-material buttons of the object properties dialog, over the
// editor's material list (kept for the whole run) and the dialog's state:
// add the working copy under a name, apply one to the working copy, delete,
// rename, and the material list files. The list box shows the names sorted
// without regard to ASCII case (names equal but for case in byte order), as
// the list itself compares them.

#include "base/user_interface.h"

#include <string>
#include <vector>

namespace tessarine::storage {
class MaterialList;
}

namespace tessarine::scene {
struct Scene;
}

namespace tessarine::app::dialogs {

struct ObjectPropertiesState;

// The names of the materials the list holds, in list box order.
std::vector<std::string> sortedMaterialNames(const storage::MaterialList& list);
// The list box filled again, nothing selected.
void refillMaterialNames(ObjectPropertiesState& state, const storage::MaterialList& list);

// The buttons "Add", "Delete", "Delete All", "Apply" and "Rename". Cancel in
// a text-entry box does nothing.
void addNamedMaterial(ObjectPropertiesState& state, storage::MaterialList& list, base::UserInterface& ui);
void deleteNamedMaterial(ObjectPropertiesState& state, storage::MaterialList& list, base::UserInterface& ui);
void deleteAllNamedMaterials(ObjectPropertiesState& state, storage::MaterialList& list);
void applyNamedMaterial(ObjectPropertiesState& state, const storage::MaterialList& list, const scene::Scene& scene,
                        base::UserInterface& ui);
void renameNamedMaterial(ObjectPropertiesState& state, storage::MaterialList& list, base::UserInterface& ui);

// "Merge", "Load " and "Save": the file chooser, the file, and the list box
// filled again. A file that cannot be read changes nothing.
void mergeMaterialFile(ObjectPropertiesState& state, storage::MaterialList& list, base::UserInterface& ui);
void loadMaterialFile(ObjectPropertiesState& state, storage::MaterialList& list, base::UserInterface& ui);
void saveMaterialFile(ObjectPropertiesState& state, const storage::MaterialList& list, base::UserInterface& ui);

} // namespace tessarine::app::dialogs
