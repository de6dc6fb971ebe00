#pragma once
// The parts built beside the shell and joined to it: the scene runtime the
// view steps and draws every frame (animation, videos, procedural
// textures), the "Movie" commands, the grid, the scene file commands and
// the scene's music. Made before the shell (the animation tick must be in
// place for the shell's first newScene), handed to it as its hooks, then
// given its commands once the shell exists.

#include "animation/animation_context.h"
#include "animation/grid.h"
#include "app/editor_shell.h"
#include "app/program_context.h"
#include "runtime/scene_runtime.h"
#include "scene/scene_context.h"

#include <string>

namespace tessarine::app {

class ShellParts {
public:
    // The program's music plays where it has one.
    ShellParts(ProgramContext& program, scene::SceneContext& scene, plugins::TextureGenerators& generators);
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
    runtime::SceneRuntime& runtime() { return m_runtime; }
    animation::AnimationContext& animation() { return m_runtime.animation(); }
    animation::Grid& grid() { return m_grid; }

private:
    void startSceneMusic();

    ProgramContext& m_program;
    scene::SceneContext& m_scene;
    runtime::SceneRuntime m_runtime;
    animation::Grid m_grid;
};

} // namespace tessarine::app
