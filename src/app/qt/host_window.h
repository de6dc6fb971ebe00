#pragma once
// The player inside a window another program owns. A screensaver framework
// (XScreenSaver and those that follow its hack conventions) makes the
// window, runs the show in it and ends it with SIGTERM; the show neither
// opens a window of its own nor ends on input there.

#include <QWindow>

class QWidget;

namespace tessarine::app {

struct ProgramContext;

// Makes `topLevel` a child of the X window `window`, fills it and keeps
// filling it when it is resized, and shows it. When the window goes away
// `topLevel` is closed. False, with nothing changed, when the platform is
// not X11 or there is no such window.
bool embedInWindow(WId window, QWidget& topLevel);

// The show's start when a framework runs it: shows the frame rate for
// --fps and embeds `topLevel` in the window the options name. False when
// they name none or it cannot be had, and the caller shows `topLevel` its
// own way.
bool showInHostWindow(const ProgramContext& program, QWidget& topLevel);

} // namespace tessarine::app
