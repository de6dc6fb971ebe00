#pragma once
// The same picture on every screen: a window for another screen that shows
// the main view's frame, scaled to fit, as soon as the view has drawn it.
// The scene runs once, in the main view; the mirrors only show its back
// buffer.

class QWidget;

namespace tessarine::app {

class SceneView;

// A frameless window, owned by `owner`, that shows view's latest frame.
QWidget* makeScreenMirror(SceneView& view, QWidget* owner);

} // namespace tessarine::app
