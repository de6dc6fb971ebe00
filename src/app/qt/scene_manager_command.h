#pragma once
// "Scene Manager" (F10): opens the "SCENE" dialog over the main window on
// the program's play list, with "Load Scn" loading into the editor and
// "Make" building from the running program and the program folder.

namespace tessarine::app {

class MainWindow;
struct ProgramContext;
class QtUserInterface;

void installSceneManagerCommand(MainWindow& window, ProgramContext& program, QtUserInterface& ui);

} // namespace tessarine::app
