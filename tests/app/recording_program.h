#pragma once
// The fixtures the app tests drive the shell in: the program's context and
// its scene over recording stand-ins for the user and the colour chooser,
// with a recording window; and for the tests of the shell's parts, the
// plug-in host, the generators and the parts joined to the shell as the
// main window joins them, in a scratch program folder.

#include "app/editor_shell.h"
#include "app/program_context.h"
#include "app/shell_parts.h"
#include "base/recording_user_interface.h"
#include "plugins/plugin_host.h"
#include "plugins/recording_plugin_user_interface.h"
#include "plugins/texture_generators.h"
#include "recording_shell_window.h"
#include "scene/recording_color_chooser.h"
#include "scene/scene_context.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <memory>

namespace tessarine::app {

// Each test makes m_shell itself, with the hooks it needs.
class RecordingProgram : public testing::Test {
protected:
    RecordingProgram() : m_scene(m_ui, m_colors) {}

    ProgramContext m_program;
    base::RecordingUserInterface m_ui;
    scene::RecordingColorChooser m_colors;
    scene::SceneContext m_scene;
    RecordingShellWindow m_window;
    std::unique_ptr<EditorShell> m_shell;
};

// The program folder and the temporary folder are one scratch folder.
class RecordingParts : public RecordingProgram {
protected:
    RecordingParts()
    {
        m_program.shell.programFolder = m_folder.folder();
        m_program.shell.tempFolder = m_folder.folder();
    }

    // What uses a part goes before it.
    ~RecordingParts() override
    {
        m_shell.reset();
        m_parts.reset();
        m_program.textureGenerators.reset();
        m_program.pluginHost.reset();
        m_program.music.reset();
    }

    // The program's host under `policy` and its generators, then the parts
    // and the shell in the order the main window builds them.
    EditorShell& buildParts(plugins::PluginPolicy policy)
    {
        m_program.pluginHost = std::make_unique<plugins::PluginHost>(
            plugins::PluginFolders{m_program.shell.programFolder, m_program.shell.tempFolder}, policy, m_ui,
            m_pluginUi);
        m_program.textureGenerators = std::make_unique<plugins::TextureGenerators>(*m_program.pluginHost);
        m_parts = std::make_unique<ShellParts>(m_program, m_scene, *m_program.textureGenerators);
        m_shell = std::make_unique<EditorShell>(m_program, m_scene, m_window, m_parts->shellHooks());
        return *m_shell;
    }

    support::ScratchFolder m_folder;
    plugins::RecordingPluginUserInterface m_pluginUi;
    std::unique_ptr<ShellParts> m_parts;
};

} // namespace tessarine::app
