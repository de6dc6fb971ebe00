#pragma once
// The editor's shell without its window: the commands of the menus and
// keys, the show toggle, display-mode changes, the frame clock, navigation
// and the undo ring, over the program's context and the scene. What it needs
// of the window it asks through ShellWindow, so its rules are tested with a
// recording window and the Qt main window is only the binding.

#include "app/command_table.h"
#include "app/display_modes.h"
#include "app/frame_clock.h"
#include "app/navigation.h"
#include "app/program_context.h"
#include "app/scene_frames.h"
#include "app/undo_ring.h"
#include "scene/scene_context.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tessarine::app {

class ShellWindow {
public:
    virtual ~ShellWindow() = default;
    virtual void setChecked(int command, bool checked) = 0;
    virtual void setEnabled(int command, bool enabled) = 0;
    // The animation bar: its caption and its "Rec Anim" and "Camera Anim" buttons.
    virtual void setCaption(std::string_view text) = 0;
    virtual void setAnimationButtons(bool recording, bool animateCamera) = 0;
    // The menu, the toolbar, the animation bar and the transformation panel
    // around the view, hidden while the show runs; the cursor with them.
    virtual void setBarsShown(bool shown) = 0;
    virtual void toggleToolbar() = 0;
    // Whether the renderer can draw a back buffer of that mode.
    virtual bool acceptsDisplayMode(int width, int height, int depth) = 0;
    // The back buffer is made again at the display's mode; false when the
    // device cannot be rebuilt.
    virtual bool rebuildDevice(const DisplayState& display) = 0;
    // A web page, a mail address or a local file in the desktop's program for it.
    virtual void openAddress(const std::string& address) = 0;
    virtual void showAbout() = 0;
    // The loop ends: quitRequested is set.
    virtual void endLoop() = 0;
};

// Where the parts built beside the shell join it; empty ones are skipped.
struct ShellHooks {
    std::function<void(bool shown)> showGrid;   // the grid of the scene setup
    std::function<bool(const engine::Frame& frame)> isGridFrame;
    std::function<void(engine::Frame& frame)> recordKey;
    std::function<void()> recordCameraKey;
    std::function<void()> stopListRunning; // leaving the show ends the play list
    std::function<void()> stopMusic;
    std::function<void()> beforeNewScene; // "New Scene" accepted, the old scene still there
    // The player's stop request; by default it ends the program.
    std::function<void()> requestStop;
    std::function<bool()> relativeToCamera; // see NavigationHooks
};

class EditorShell {
public:
    EditorShell(ProgramContext& program, scene::SceneContext& scene, ShellWindow& window, ShellHooks hooks = {});
    ~EditorShell();
    EditorShell(const EditorShell&) = delete;
    EditorShell& operator=(const EditorShell&) = delete;

    CommandTable& commands() { return m_commands; }
    Navigation& navigation() { return *m_navigation; }
    FrameClock& clock() { return m_clock; }
    DisplayState& display() { return m_display; }
    const SceneFrames& frames() const { return m_frames; }
    UndoRing& undoRing() { return m_undo; }
    ShellHooks& hooks() { return m_hooks; }
    ShellWindow& window() { return m_window; }
    ProgramContext& program() { return m_program; }
    scene::SceneContext& sceneContext() { return m_scene; }

    void dispatch(int command) { m_commands.dispatch(command); }

    // The player's stop request (every key, button press, command and close
    // request while playing).
    void requestStop();
    // The window asks to close: the player stops, the editor asks first.
    void closeRequested();
    // Ends the loop for good.
    void quit();

    // "Full Screen": into the show or back to the editor.
    void toggleShow();
    // The mode change: the mode with its fallbacks, the device rebuilt,
    // the menu checks.
    void changeDisplayMode(int width, int height, int depth);

    // What the status texts of the frame just drawn are made from.
    StatusInputs statusInputs(bool playerShowsFps) const;

private:
    void installCommands();

    ProgramContext& m_program;
    scene::SceneContext& m_scene;
    ShellWindow& m_window;
    ShellHooks m_hooks;
    SceneFrames m_frames;
    UndoRing m_undo;
    FrameClock m_clock;
    DisplayState m_display;
    CommandTable m_commands;
    std::unique_ptr<Navigation> m_navigation;
};

} // namespace tessarine::app
