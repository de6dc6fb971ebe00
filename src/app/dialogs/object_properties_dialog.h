#pragma once
// The object properties dialog "WRAPDLG" as rules over the state of its
// controls. The Qt dialog binds its widgets to an ObjectPropertiesState:
// it shows the texts, checks and lists, lets the user edit them, paints the
// swatches of repaintObjectProperties, and runs the functions below for its
// buttons; OK closes only when acceptObjectProperties says so. The dialog
// edits a working copy of the object's record, which goes back to the
// object only when it is confirmed; "Swap with" alone acts on the object
// at once. The named-material buttons are named_materials.h.

#include "engine/color.h"
#include "scene/material_record.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessarine::storage {
class MaterialList;
}

namespace tessarine::scene {
class ColorChooser;
struct Scene;
struct SceneContext;
struct SceneObject;
}

namespace tessarine::app::dialogs {

class PictureDialogs;

// A line of the texture source list: the first is "Use Selected Texture",
// then one per procedural texture with its instance number.
struct TextureSource {
    std::string name;
    std::int32_t value = 0;
    bool operator==(const TextureSource&) const = default;
};

// The controls, by what they show. Numbers stay the texts the user typed
// until OK reads them, so a field left half edited is read as OK finds it.
struct ObjectPropertiesState {
    scene::MaterialRecord working;  // the working copy; the swatches show its colours
    bool confirmed = false;  // set by OK, cleared by Cancel

    std::string fileName;                      // the object's mesh file, read only
    std::string power;                         // a whole number when shown
    std::array<std::string, 3> rotationAxis;   // "Rotation Vector"
    std::string rotationSpeed;                 // "Speed (degrees)"
    bool useTexture = false;
    std::vector<TextureSource> textureSources;
    std::size_t textureSource = 0;             // its selected line
    std::string textureFile;
    bool useAlpha = false;
    bool alphaFromSame = true;                 // the texture's own alpha; else the alpha file (black and white)
    std::string alphaFile;
    bool invertAlpha = false;
    std::uint32_t wrapType = scene::wrapFlat;  // the checked "Wrap Method"
    std::string tileU, tileV;
    std::string originU, originV;              // "Texture Origin"
    bool moveTexture = false;
    std::string moveX, moveY;                  // the scroll each frame
    std::array<std::string, 3> wrapOrigin;
    std::array<std::string, 3> wrapDirection;  // "Z- Axis"
    std::array<std::string, 3> wrapUp;         // "Y- Axis "
    bool transparentColor = false;             // "Texture Transp.Color"

    std::vector<std::string> materials;        // the named materials, sorted
    std::optional<std::size_t> selectedMaterial;
};

// The modal dialog over the main window, until OK is accepted or Cancel.
class ObjectPropertiesDialog {
public:
    virtual ~ObjectPropertiesDialog() = default;
    virtual void exec(ObjectPropertiesState& state) = 0;
};

// `editObjectProperties`: the pose read back, the dialog on a working copy,
// and on OK the copy applied with the pose, the texture and, for a
// transparent colour without a texture, a fresh load of the mesh.
void editObjectProperties(scene::SceneContext& context, scene::SceneObject& object, const storage::MaterialList& materials,
                          ObjectPropertiesDialog& dialog);

// What the dialog shows when it opens on `object`.
ObjectPropertiesState openObjectProperties(const scene::Scene& scene, const scene::SceneObject& object,
                                           const storage::MaterialList& materials);
// Every control (and the texture source list) from the working copy; a "*"
// texture name shows an empty field and selects its procedural texture.
void showWorkingCopy(ObjectPropertiesState& state, const scene::Scene& scene);
// Every control into the working copy, as OK reads them, without checks
// and without the texture source.
void readControls(ObjectPropertiesState& state);

// The swatches a repaint paints (paintSwatch draws them): the transparent
// one black while no transparent colour is in use.
struct PropertySwatches {
    engine::Color color = 0;
    engine::Color emissive = 0;
    engine::Color specular = 0;
    engine::Color transparentColor = 0;
};
// A repaint: the swatches, and the stored power shown as a whole number.
PropertySwatches repaintObjectProperties(ObjectPropertiesState& state);

// The power's text changed: it is the power from now on, before OK.
void editPower(ObjectPropertiesState& state, const std::string& text);
// The ">>" beside each of the three colours.
enum class PropertyColor { object, emissive, specular };
void choosePropertyColor(ObjectPropertiesState& state, scene::ColorChooser& chooser, PropertyColor which);
// "Texture Transp.Color" checked or cleared.
void setTransparentColorUsed(ObjectPropertiesState& state, bool checked);
// Its ">>": "First enable transp. color and then ..." while it is cleared,
// since a colour picked then would not show.
void chooseTransparentColor(ObjectPropertiesState& state, scene::SceneContext& context);
// "Browse" for the texture or the alpha file: the picture chooser into its field.
void browseTexture(ObjectPropertiesState& state, PictureDialogs& dialogs);
void browseAlpha(ObjectPropertiesState& state, PictureDialogs& dialogs);
// "Show" beside either file: the named file in the picture viewer, or
// "Can`t find file '%s'!!!" (not in the player).
void showPictureFile(scene::SceneContext& context, PictureDialogs& dialogs, const std::string& name);
// "Swap with": another X file for the object's mesh, at once.
void swapMesh(scene::SceneContext& context, scene::SceneObject& object, ObjectPropertiesState& state);

// OK: true closes the dialog, confirmed; a tile above 3000 keeps it open
// without a word (the controls are read into the working copy all the same).
bool acceptObjectProperties(ObjectPropertiesState& state);
// Cancel.
void cancelObjectProperties(ObjectPropertiesState& state);

} // namespace tessarine::app::dialogs
