#pragma once
// The procedural texture dialog "PLUGLIST": the scene's procedural textures
// on the left, the installed plug-ins on the right, "<< Add" between them,
// and the buttons that name, enable, set up, preview and delete the
// selected texture. Its rules are GeneratorListDialog's; this binds the
// widgets to them and shows their state after every step.

#include "app/dialogs/generator_list_dialog.h"
#include "app/editor_shell.h"

#include <QDialog>

class QCheckBox;
class QListWidget;
class QPushButton;

namespace tessarine::app {

class QtUserInterface;

class ProceduralTexturesDialog final : public QDialog {
public:
    // The text-entry and message boxes it asks for open over it.
    ProceduralTexturesDialog(QWidget* owner, plugins::TextureGenerators& generators, plugins::PluginHost& host,
                             QtUserInterface& ui);
    ~ProceduralTexturesDialog() override;

    const dialogs::GeneratorListDialog& rules() const { return m_rules; }

private:
    void showState();

    QtUserInterface& m_ui;
    QWidget* m_uiOwner;
    dialogs::GeneratorListDialog m_rules;
    QListWidget* m_used = nullptr;
    QListWidget* m_available = nullptr;
    QPushButton* m_name = nullptr;
    QCheckBox* m_enabled = nullptr;
};

// "Setup Procedural Textures" opens the dialog over `owner`, where the
// program has its plug-in host.
void installProceduralTexturesCommand(EditorShell& shell, ProgramContext& program, QtUserInterface& ui,
                                      QWidget* owner);

} // namespace tessarine::app
