#pragma once
// The main window "Tessarine": the menu bar and the two toolbar bands of
// the editor, the 3D view, and the animation bar along the bottom. It binds
// Qt's actions, keys and mouse events to the editor shell and carries out
// what the shell asks of a window. In the player it is the bare view, full
// screen, and any input stops the show.

#include "app/editor_shell.h"

#include <QMainWindow>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QToolBar;

namespace tessarine::app {

class AnimationBar;
class AnimationEditing;
class PlayerInput;
class QtUserInterface;
class SceneView;
class ShellParts;

struct MainWindowOptions {
    // Off for tests on a display without OpenGL: the view is then a plain
    // black widget that takes the input but draws no scene.
    bool openGlView = true;
};

class MainWindow final : public QMainWindow, public ShellWindow {
public:
    MainWindow(ProgramContext& program, scene::SceneContext& scene, QtUserInterface& ui,
               MainWindowOptions options = {});
    ~MainWindow() override;

    EditorShell& shell() { return *m_shell; }
    // Null when the program has no texture generators to join the shell.
    ShellParts* parts() const { return m_parts.get(); }
    // Maximised in the editor, full screen in the player.
    void start();

    std::vector<QAction*> commandActions(int command) const;
    AnimationBar* animationBar() const { return m_animationBar; }
    QWidget* view() const { return m_view; }
    SceneView* sceneView() const { return m_sceneView; }
    const std::vector<QToolBar*>& toolbars() const { return m_toolbars; }

    // Where Help, Homepage and the mail address are opened; the desktop's
    // programs unless a test says otherwise.
    void setAddressOpener(std::function<void(const QUrl&)> opener) { m_openAddress = std::move(opener); }
    // What ending the loop does: the application's loop exits unless a
    // test, which runs no such loop, says otherwise.
    void setLoopEnd(std::function<void()> loopEnd) { m_loopEnd = std::move(loopEnd); }
    // The loop ended (quit requested), and how often.
    int loopEnds() const { return m_loopEnds; }

    // ShellWindow
    void setChecked(int command, bool checked) override;
    void setEnabled(int command, bool enabled) override;
    void setCaption(std::string_view text) override;
    void setAnimationButtons(bool recording, bool animateCamera) override;
    void setBarsShown(bool shown) override;
    void toggleToolbar() override;
    bool acceptsDisplayMode(int width, int height, int depth) override;
    bool rebuildDevice(const DisplayState& display) override;
    void openAddress(const std::string& address) override;
    void showAbout() override;
    void endLoop() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolbars();
    void bindAccelerators();
    void connectSceneHooks();
    void openAnimationBar();
    bool viewKey(QKeyEvent& event, bool down);
    bool viewMouse(QMouseEvent& event);
    void keepCursor();
    void restoreCursor();
    ScreenPoint dragCentre() const;

    ProgramContext& m_program;
    scene::SceneContext& m_scene;
    QtUserInterface& m_ui;
    // Before the shell, whose hooks call into it.
    std::unique_ptr<ShellParts> m_parts;
    std::unique_ptr<EditorShell> m_shell;
    // After the shell, whose commands call into it.
    std::unique_ptr<AnimationEditing> m_editing;
    std::multimap<int, QAction*> m_actions;
    std::vector<QToolBar*> m_toolbars;
    AnimationBar* m_animationBar = nullptr;
    QWidget* m_view = nullptr;
    SceneView* m_sceneView = nullptr;
    PlayerInput* m_playerInput = nullptr;
    QTimer m_cursorTimer;
    QTimer m_musicTimer;
    bool m_warpCursor = false; // the platform lets us put the cursor back (X11)
    int m_loopEnds = 0;
    std::function<void(const QUrl&)> m_openAddress;
    std::function<void()> m_loopEnd;
};

} // namespace tessarine::app
