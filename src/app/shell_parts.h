#pragma once
// The parts built beside the shell and joined to it: animation playback
// and its "Movie" commands, the grid, the scene file commands, the scene's
// music and the procedural textures, and the video textures that advance
// in every frame. Made before the shell (the animation tick must be in
// place for the shell's first newScene), handed to it as its hooks, then
// given its commands once the shell exists.

#include "animation/animation_context.h"
#include "animation/grid.h"
#include "app/display_modes.h"
#include "app/editor_shell.h"
#include "app/generator_store.h"
#include "app/program_context.h"
#include "plugins/scene_generators.h"
#include "scene/scene_context.h"

#include <string>

namespace tessarine::app {

class ShellParts {
public:
    // The program's music plays where it has one.
    ShellParts(ProgramContext& program, scene::SceneContext& scene, plugins::TextureGenerators& generators);
    // The scene's animation tick goes with the playback it runs.
    ~ShellParts();
    ShellParts(const ShellParts&) = delete;
    ShellParts& operator=(const ShellParts&) = delete;

    // What the shell is built with: grid, key recording, music stop.
    ShellHooks shellHooks();
    // The commands of these parts in the shell's table, and the menu items
    // they enable. Call once, right after the shell is built.
    void installCommands(EditorShell& shell);
    // What Load Scene does once a file is chosen.
    void loadSceneFile(const std::string& path);

    // The device exists: the grid is built from the editor settings and
    // shown when they say so.
    void deviceMade();
    // The frame step's work before the scene moves: video textures, then
    // procedural textures with the display and the animation time.
    void beforeMove(const DisplayState& display);

    animation::AnimationContext& animation() { return m_animation; }
    animation::Grid& grid() { return m_grid; }

private:
    void startSceneMusic();

    ProgramContext& m_program;
    scene::SceneContext& m_scene;
    animation::AnimationContext m_animation;
    animation::Grid m_grid;
    plugins::TextureGenerators& m_generators;
    GeneratorStore m_store;
    // Objects find the generators through the scene's slots.
    plugins::SceneGenerators m_sceneGenerators;
};

} // namespace tessarine::app
