#pragma once
// The object properties dialog "WRAPDLG" on Qt: the object's colours and
// material, its spin, its texture and alpha pictures, the transparent
// colour, the wrap with its tiles, origins, scrolling and axes, and the
// named materials. The widgets show an ObjectPropertiesState and every
// button runs its rule from app/dialogs/object_properties_dialog.h or
// app/dialogs/named_materials.h on it; OK closes only when the rules accept.

#include "app/dialogs/object_properties_dialog.h"

class QWidget;

namespace tessarine::storage {
class MaterialList;
}

namespace tessarine::app {

class EditorShell;
class QtUserInterface;

class QtObjectPropertiesDialog final : public dialogs::ObjectPropertiesDialog {
public:
    QtObjectPropertiesDialog(QWidget* owner, scene::SceneContext& context, scene::SceneObject& object,
                             storage::MaterialList& materials, dialogs::PictureDialogs& pictures)
        : m_owner(owner), m_context(context), m_object(object), m_materials(materials), m_pictures(pictures)
    {
    }

    void exec(dialogs::ObjectPropertiesState& state) override;

private:
    QWidget* m_owner;
    scene::SceneContext& m_context;
    scene::SceneObject& m_object;
    storage::MaterialList& m_materials;
    dialogs::PictureDialogs& m_pictures;
};

// "Object Properties" of the shell opens the dialog over `owner`, with the
// picture chooser of `ui` and the program's named materials.
void installObjectPropertiesDialog(EditorShell& shell, QtUserInterface& ui, QWidget* owner);

} // namespace tessarine::app
