#pragma once
// Every screen its own view of the one scene: the main window draws on the
// screen it starts on and moves the scene; each other screen gets a window
// that draws the same scene, as it stands once the main view has moved it,
// through the same camera into a back buffer of that screen's shape.

class QWidget;

namespace tessarine::app {

class EditorShell;
class SceneView;

// A frameless window, owned by `owner`, that draws the scene of `shell` as
// `main` last moved it, at the shape of the screen it is shown on.
QWidget* makeScreenView(SceneView& main, EditorShell& shell, QWidget* owner);

} // namespace tessarine::app
