/*
 * Connects the material list, which outlives the dialog, with the dialog's working copy and its
 * list box. The box is sorted and skips empty slots, so a line number is no slot number, and the
 * buttons go from the selected line to its name and from there to the slot. Adding stores the
 * working copy, applying overwrites it, and neither touches the object being edited. Names typed
 * by the user are cut to the stored length before they are compared or kept.
 */
#include "app/dialogs/named_materials.h"

#include "app/dialogs/object_properties_dialog.h"
#include "base/format.h"
#include "base/paths.h"
#include "scene/material_record.h"
#include "scene/textures.h"
#include "storage/material_list.h"

#include <algorithm>

namespace tessarine::app::dialogs {
namespace {

base::FileChooserRequest materialFileRequest(std::string title, base::FileChooserMode mode)
{
    // The last member, the path the chooser starts from, is left empty.
    return {std::move(title), {{"Materials (*.TSMAT)", "*.TSMAT"}}, mode, {}};
}

// The name as the list will keep it, so that a name too long for a slot is
// checked in the form it would be stored in.
std::string storedName(const std::string& name)
{
    // Two long names that differ only beyond the cut count as the same name, so the second is
    // refused as a duplicate.
    return name.substr(0, storage::MaterialList::nameWidth - 1);
}

// The pointer leads into state.materials, so callers must copy the name before they change that
// vector. Null means no selection or one past the end.
const std::string* selectedName(const ObjectPropertiesState& state)
{
    if (!state.selectedMaterial || *state.selectedMaterial >= state.materials.size())
        return nullptr;
    return &state.materials[*state.selectedMaterial];
}

} // namespace

std::vector<std::string> sortedMaterialNames(const storage::MaterialList& list)
{
    std::vector<std::string> names;
    for (int slot = 0; slot < storage::MaterialList::slotCount; ++slot) {
        if (list.holdsRecord(slot))
            names.push_back(list.name(slot));
    }
    // "Ash" comes before "brick" whatever the case. "Brick" and "brick" tie in lower case, and the
    // byte order then puts "Brick" first, so the order does not depend on the slots.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string lowerA = base::lowerAscii(a);
        const std::string lowerB = base::lowerAscii(b);
        return lowerA != lowerB ? lowerA < lowerB : a < b;
    });
    return names;
}

void refillMaterialNames(ObjectPropertiesState& state, const storage::MaterialList& list)
{
    state.materials = sortedMaterialNames(list);
    state.selectedMaterial.reset();
}

void addNamedMaterial(ObjectPropertiesState& state, storage::MaterialList& list, base::UserInterface& ui)
{
    const std::optional<std::string> entered = ui.enterText("Enter name of material", "");
    if (!entered)
        return;
    const std::string name = storedName(*entered);
    if (list.findMaterial(name) >= 0) {
        ui.showMessage("Material with that name already exists");
        return;
    }
    if (name.empty()) {
        ui.showMessage("You must enter the name of material.");
        return;
    }
    // What OK would keep, the chosen procedural texture included.
    readControls(state);
    if (state.textureSource > 0 && state.textureSource < state.textureSources.size())
        scene::setProceduralTexture(state.working, state.textureSources[state.textureSource].value);
    if (list.addMaterial(scene::encodeMaterialRecord(state.working), name) < 0)
        return;
    const std::string* selected = selectedName(state);
    // The next line replaces the vector that `selected` points into; from then on the pointer only
    // tells whether there was a selection.
    const std::string keep = selected ? *selected : std::string();
    state.materials = sortedMaterialNames(list);
    state.selectedMaterial.reset();
    if (selected) {
        // The new name can push the selected one down: with "Oak" at 1 in {"Ash", "Oak"}, adding
        // "Brick" moves it to 2.
        const auto at = std::find(state.materials.begin(), state.materials.end(), keep);
        if (at != state.materials.end())
            state.selectedMaterial = static_cast<std::size_t>(at - state.materials.begin());
    }
}

void deleteNamedMaterial(ObjectPropertiesState& state, storage::MaterialList& list, base::UserInterface& ui)
{
    const std::string* selected = selectedName(state);
    if (!selected) {
        ui.showMessage("You should select material");
        return;
    }
    // A copy, because erase_if moves the strings of the vector while its test still compares
    // against this name.
    const std::string name = *selected;
    list.removeMaterial(list.findMaterial(name));
    // Taking lines out keeps the rest sorted, so no refill is needed.
    std::erase_if(state.materials, [&name](const std::string& line) { return base::equalsIgnoreCase(line, name); });
    state.selectedMaterial.reset();
}

void deleteAllNamedMaterials(ObjectPropertiesState& state, storage::MaterialList& list)
{
    state.materials.clear();
    state.selectedMaterial.reset();
    list.clear();
}

void applyNamedMaterial(ObjectPropertiesState& state, const storage::MaterialList& list, const scene::Scene& scene,
                        base::UserInterface& ui)
{
    const std::string* selected = selectedName(state);
    if (!selected) {
        ui.showMessage("You must select material first.");
        return;
    }
    const auto record = list.record(list.findMaterial(*selected));
    if (!record)
        return;
    state.working = scene::decodeMaterialRecord(*record);
    // Writes the controls anew from the decoded record, so edits not yet stored are lost. The list
    // box and its selection stay as they are.
    showWorkingCopy(state, scene);
}

void renameNamedMaterial(ObjectPropertiesState& state, storage::MaterialList& list, base::UserInterface& ui)
{
    const std::string* selected = selectedName(state);
    if (!selected)
        return;
    const std::string oldName = *selected;
    const std::optional<std::string> entered =
        ui.enterText(base::formatMessage("Rename material '%s' to ...", oldName), "");
    if (!entered)
        return;
    const std::string name = storedName(*entered);
    // The list compares without regard to case, so a new name that differs from the old one only
    // in case counts as taken.
    if (list.findMaterial(name) >= 0) {
        ui.showMessage("Material with that name already exists.");
        return;
    }
    if (name.empty()) {
        ui.showMessage("Invalid material name !");
        return;
    }
    // The slot is looked up by the old name, as the line number does not give it.
    list.renameMaterial(list.findMaterial(oldName), name);
    refillMaterialNames(state, list);
}

void mergeMaterialFile(ObjectPropertiesState& state, storage::MaterialList& list, base::UserInterface& ui)
{
    const auto path = ui.chooseFile(materialFileRequest("Merge materials list", base::FileChooserMode::Open));
    if (!path)
        return;
    // The result is not needed: the refill shows what the list holds now, changed or not.
    static_cast<void>(storage::mergeMaterialList(list, *path));
    refillMaterialNames(state, list);
}

void loadMaterialFile(ObjectPropertiesState& state, storage::MaterialList& list, base::UserInterface& ui)
{
    const auto path = ui.chooseFile(materialFileRequest("Load materials list", base::FileChooserMode::Open));
    if (!path)
        return;
    // The list read replaces the one held; a file refused leaves it whole.
    static_cast<void>(storage::loadMaterialList(list, *path));
    refillMaterialNames(state, list);
}

void saveMaterialFile(ObjectPropertiesState& state, const storage::MaterialList& list, base::UserInterface& ui)
{
    const auto path = ui.chooseFile(materialFileRequest("Save materials list", base::FileChooserMode::Save));
    if (!path)
        return;
    static_cast<void>(storage::saveMaterialList(list, *path));
    // Saving leaves the names as they were, but the refill still clears the selection.
    refillMaterialNames(state, list);
}

} // namespace tessarine::app::dialogs
