#include "app/shell_parts.h"

#include "animation/key_tracks.h"
#include "animation/playback.h"
#include "app/command_ids.h"
#include "app/editing_commands.h"
#include "storage/scene_io/scene_writer.h"

namespace tessarine::app {

ShellParts::ShellParts(ProgramContext& program, scene::SceneContext& scene, plugins::TextureGenerators& generators)
    : m_program(program), m_scene(scene), m_runtime(scene, generators)
{
}

ShellHooks ShellParts::shellHooks()
{
    ShellHooks hooks;
    hooks.showGrid = [this](bool shown) {
        m_grid.settings.gridOn = shown ? animation::gridShown : animation::gridHidden;
        animation::showGrid(m_scene, m_grid, shown);
    };
    hooks.isGridFrame = [this](const engine::Frame& frame) { return animation::isGridFrame(m_grid, frame); };
    hooks.recordKey = [this](engine::Frame& frame) { animation::recordKey(m_scene, frame); };
    hooks.recordCameraKey = [this] { animation::recordCameraKey(m_scene, m_scene.scene.currentKey); };
    // A new scene has no procedural textures of the old one.
    hooks.beforeNewScene = [this] { m_runtime.generators().deleteAll(); };
    hooks.stopMusic = [this] {
        if (m_program.music)
            m_program.music->stopMusic();
    };
    return hooks;
}

void ShellParts::installCommands(EditorShell& shell)
{
    CommandTable& table = shell.commands();
    animation::AnimationContext& animation = m_runtime.animation();
    scene::SceneContext& scene = m_scene;

    const auto playCommand = [this, &animation](scene::PlayMode mode) {
        return [this, &animation, mode] {
            animation::play(animation, mode);
            startSceneMusic();
        };
    };
    table.setHandler(commandPlayOnce, playCommand(scene::PlayMode::playOnce));
    table.setHandler(commandPlayLooping, playCommand(scene::PlayMode::playLooping));
    table.setHandler(commandPlayPingPong, playCommand(scene::PlayMode::playPingPong));
    table.setHandler(commandPause, [&animation] { animation::pause(animation); });
    table.setHandler(commandFirstKey, [&animation] { animation::goToFirstKey(animation); });
    table.setHandler(commandPreviousKey, [&animation] { animation::stepToPreviousKey(animation); });
    table.setHandler(commandNextKey, [&animation] { animation::stepToNextKey(animation); });
    table.setHandler(commandLastKey, [&animation] { animation::goToLastKey(animation); });
    table.setHandler(commandAddNewKey, [&animation] { animation::addNewKey(animation); });
    table.setHandler(commandDeleteKey, [&scene] { animation::deleteCurrentKey(scene); });
    table.setHandler(commandDeleteAllKeys, [&scene] { animation::deleteAllKeys(scene); });
    table.setHandler(commandDeleteObjectAnimation, [&scene] { animation::deleteSelectedAnimation(scene); });
    table.setHandler(commandDeleteCameraAnimation, [&scene] { animation::deleteCameraAnimation(scene); });
    table.setHandler(commandLoadScene, [this] { m_runtime.open(""); });
    table.setHandler(commandSaveScene, [this, &scene] { storage::saveSceneCommand(scene, m_runtime.proceduralTextures()); });

    installEditingCommands(shell, m_grid);

    if (m_program.pluginHost)
        shell.window().setEnabled(commandProceduralTextures, !m_program.pluginHost->availablePlugins().empty());
}

void ShellParts::loadSceneFile(const std::string& path)
{
    m_runtime.open(path);
}

void ShellParts::deviceMade()
{
    const settings::EditorSettings& settings = m_program.editorSettings;
    m_grid.settings.gridSize = settings.gridSize;
    m_grid.settings.gridCount = settings.gridCount;
    m_grid.settings.gridColor = static_cast<engine::Color>(settings.gridColor);
    m_grid.settings.gridOn = settings.gridOn;
    animation::showGrid(m_scene, m_grid, settings.gridOn != 0);
}

void ShellParts::startSceneMusic()
{
    // The path found in the scene's folder stays the scene's music file.
    std::string& music = m_scene.scene.musicFile;
    if (m_program.music && !music.empty())
        m_program.music->playMusic(music);
}

} // namespace tessarine::app
