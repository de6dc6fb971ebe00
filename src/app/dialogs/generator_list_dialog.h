#pragma once
// The rules of the "PLUGLIST" dialog, where the user manages the scene's
// procedural textures, without its widgets: the Qt dialog shows usedLines()
// and available() in its two lists, binds each button to the method of its
// name and, after every call, shows the selection and the name button and
// check box as this says.

#include "base/user_interface.h"
#include "plugins/texture_generators.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tessarine::app::dialogs {

class GeneratorListDialog {
public:
    // Opening fills both lists.
    GeneratorListDialog(plugins::TextureGenerators& generators, plugins::PluginHost& host, base::UserInterface& ui);

    // "List of used procedural textures": one display line per
    // generator; line n is the generator of slot n.
    std::vector<std::string> usedLines() const;
    // "Procedural Textures": the plug-ins to add, refilled on
    // opening, after "<< Add" and after "Delete All".
    const std::vector<std::string>& available() const { return m_available; }

    std::optional<std::size_t> selectedLine() const { return m_selectedLine; }
    std::optional<std::size_t> selectedPlugin() const { return m_selectedPlugin; }
    const std::string& nameButton() const { return m_nameButton; }
    bool enabledBox() const { return m_enabledBox; }

    // Selecting a line shows its name and enabled flag; the box set here is
    // not the user's change. A line past the end selects nothing.
    void selectLine(std::optional<std::size_t> line);
    void selectPlugin(std::optional<std::size_t> line);

    // Every button that needs a generator does nothing without a line.
    // "Enabled" ticked or cleared by the user.
    void setEnabled(bool enabled);
    // The name button: "Change Texture Name" with the current name. Cancel
    // keeps the name.
    void rename();
    // "<< Add": the selected plug-in from the program's plug-in folder, with
    // a freshly drawn id; "Max # of textures is 20" when every slot is taken.
    void add();
    // "Delete": the selected generator ends and the later ones move up a line.
    void remove();
    void removeAll();
    void setup();
    void preview();

private:
    plugins::TextureGenerators& m_generators;
    plugins::PluginHost& m_host;
    base::UserInterface& m_ui;
    std::vector<std::string> m_available;
    std::optional<std::size_t> m_selectedLine;
    std::optional<std::size_t> m_selectedPlugin;
    std::string m_nameButton;
    bool m_enabledBox = false;
};

} // namespace tessarine::app::dialogs
