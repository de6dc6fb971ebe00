#pragma once
// The Qt dialogs behind the object and light commands, modal over `owner`.

#include "app/object_commands.h"

class QWidget;

namespace tessarine::scene {
class ColorChooser;
}

namespace tessarine::app {

// "LIGHT" with its ">>" on `colors`, and "GENNORM1".
ObjectDialogs qtObjectDialogs(QWidget* owner, scene::ColorChooser& colors);

} // namespace tessarine::app
