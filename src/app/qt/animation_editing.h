#pragma once
// The editor's dialogs of animation and editing, joined to the shell's
// commands: "SCENESETUP" (for "Scene Setup", "Ambiental", the movie's
// "Properties" and the grid's settings), "FOG", "COPYTOKEY", "ROTATE" and
// the transformation panel; and the animation bar's key slider, which
// steps and scrubs through the keys.

namespace tessarine::scene {
struct SceneContext;
}

namespace tessarine::app {

class MainWindow;
class ShellParts;
class TransformPanel;
struct ProgramContext;

class AnimationEditing {
public:
    // Installs the commands and binds the bar's slider; the window must
    // have its animation bar.
    AnimationEditing(MainWindow& window, ShellParts& parts, ProgramContext& program, scene::SceneContext& scene);
    AnimationEditing(const AnimationEditing&) = delete;
    AnimationEditing& operator=(const AnimationEditing&) = delete;

    // The show hides the panel with the bars and brings it back.
    void setBarsShown(bool shown);
    // Null until "Add Transformation" first opens it.
    TransformPanel* transformPanel() const { return m_panel; }

private:
    void installCommands();
    void bindSlider();
    void sceneSetup();
    void toggleTransformPanel();

    MainWindow& m_window;
    ShellParts& m_parts;
    ProgramContext& m_program;
    scene::SceneContext& m_scene;
    TransformPanel* m_panel = nullptr; // a child of the window, which deletes it
};

} // namespace tessarine::app
