/*
 * Keeps the selections and shown values of a dialog with two lists, and passes the user's actions
 * on to the texture generators. The number of a used line is also the slot of its generator, so
 * the selected line goes straight into the generator calls. Selections are positions, so the calls
 * that remove lines or refill the plug-in list reset the selection concerned.
 */
#include "app/dialogs/generator_list_dialog.h"

#include "plugins/plugin_search.h"

namespace tessarine::app::dialogs {

GeneratorListDialog::GeneratorListDialog(plugins::TextureGenerators& generators, plugins::PluginHost& host,
                                         base::UserInterface& ui)
    : m_generators(generators), m_host(host), m_ui(ui), m_available(host.availablePlugins())
{
}

std::vector<std::string> GeneratorListDialog::usedLines() const
{
    std::vector<std::string> lines;
    // Stops at the first empty slot, so it relies on the slots being filled without gaps.
    for (std::size_t slot = 0; m_generators.generator(slot) != nullptr; ++slot)
        lines.push_back(m_generators.displayLine(slot));
    return lines;
}

void GeneratorListDialog::selectLine(std::optional<std::size_t> line)
{
    const plugins::TextureGenerator* generator = line ? m_generators.generator(*line) : nullptr;
    if (generator == nullptr) {
        m_selectedLine.reset();
        return;
    }
    m_selectedLine = line;
    m_nameButton = generator->displayName;
    m_enabledBox = generator->enabled;
}

void GeneratorListDialog::selectPlugin(std::optional<std::size_t> line)
{
    // add() indexes m_available without a check of its own, so a number past the end must not be
    // stored.
    m_selectedPlugin = line && *line < m_available.size() ? line : std::nullopt;
}

void GeneratorListDialog::setEnabled(bool enabled)
{
    if (!m_selectedLine)
        return;
    m_generators.setEnabled(*m_selectedLine, enabled);
    m_enabledBox = enabled;
}

void GeneratorListDialog::rename()
{
    if (!m_selectedLine)
        return;
    const auto entered = m_ui.enterText("Change Texture Name", m_nameButton);
    // The box hands a cancel back as "NONE"; taking that for the new name
    // would rename the texture "NONE" for a change of mind.
    if (!entered)
        return;
    m_generators.rename(*m_selectedLine, *entered);
    m_nameButton = *entered;
}

void GeneratorListDialog::add()
{
    if (!m_selectedPlugin)
        return;
    if (m_generators.full()) {
        m_ui.showMessage("Max # of textures is 20");
        return;
    }
    // A copy, since m_available is replaced below and the name is still needed to find the plug-in
    // again.
    const std::string name = m_available[*m_selectedPlugin];
    const std::int32_t slot = m_generators.addGenerator(pluginFolder(m_host.folders()) + name + ".ptx");
    if (slot < 0)
        return;
    m_generators.drawGeneratorId(static_cast<std::size_t>(slot));
    // Refilled, with the same plug-in selected again when it is still there.
    m_available = m_host.availablePlugins();
    m_selectedPlugin.reset();
    // Searched by name because the position may have changed: "c" at 1 in {"a", "c"} is at 2 once
    // "b" has appeared.
    for (std::size_t i = 0; i < m_available.size(); ++i) {
        if (m_available[i] == name)
            m_selectedPlugin = i;
    }
}

void GeneratorListDialog::remove()
{
    if (!m_selectedLine)
        return;
    m_generators.deleteGenerator(*m_selectedLine);
    // A later generator moves into this slot, so a number kept here would select a different
    // texture.
    m_selectedLine.reset();
    m_nameButton.clear();
}

void GeneratorListDialog::removeAll()
{
    m_generators.deleteAll();
    m_available = m_host.availablePlugins();
    m_selectedPlugin.reset();
    m_selectedLine.reset();
    m_nameButton.clear();
}

void GeneratorListDialog::setup()
{
    if (m_selectedLine)
        m_generators.setup(*m_selectedLine);
}

void GeneratorListDialog::preview()
{
    if (m_selectedLine)
        m_generators.preview(*m_selectedLine);
}

} // namespace tessarine::app::dialogs
