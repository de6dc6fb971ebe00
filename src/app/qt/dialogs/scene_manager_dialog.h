#pragma once
// The scene manager "SCENE": the play list with its Add, Delete, Up, Down,
// Load Scn and the list file buttons, the show's name, output, author, sound
// and screenshot fields with their browse buttons, the play order, the end
// rule and the output kind, Make and DONE. It edits the program's play list
// and its settings in place through the rules of player/scene_list.h and
// player/scene_manager.h, and builds with the package builder. A packaged
// screensaver can also get its XScreenSaver settings file beside it.

#include "base/user_interface.h"
#include "player/list_settings.h"
#include "player/package_builder.h"
#include "player/scene_list.h"

#include <QDialog>

#include <array>
#include <functional>
#include <string>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace tessarine::app {

struct SceneManagerActions {
    // "Load Scn": the scene into the editor.
    std::function<void(const std::string& path)> loadScene;
    // Where "Make" takes the program, the stub and the helper mesh from.
    player::PackageSources sources;
};

class SceneManagerDialog final : public QDialog {
public:
    SceneManagerDialog(QWidget* owner, base::UserInterface& ui, player::SceneList& list,
                       player::ListSettings& settings, SceneManagerActions actions);

    // Closing by the window's button or Escape is "DONE": the fields are kept.
    void reject() override;

private:
    void fillFields();
    void refillList();
    void readFields();
    std::optional<std::size_t> selectedLine() const;
    void selectLine(std::size_t line);
    void browse(QLineEdit* field, base::FileChooserMode mode, const char* title, base::FileFilter filter);

    void add();
    void remove();
    void move(bool up);
    void loadScene();
    void clearList();
    void loadList();
    void saveList();
    void make();
    void writeScreensaverHack(const std::string& made);
    void keepAndClose();

    base::UserInterface& m_ui;
    player::SceneList& m_list;
    player::ListSettings& m_settings;
    SceneManagerActions m_actions;
    QListWidget* m_lines = nullptr;
    QLineEdit* m_showName = nullptr;
    QLineEdit* m_outputFile = nullptr;
    QLineEdit* m_authorInfoFile = nullptr;
    QLineEdit* m_soundFile = nullptr;
    QLineEdit* m_screenshotFile = nullptr;
    std::array<QRadioButton*, 3> m_howToPlay{};
    std::array<QRadioButton*, 3> m_atEnd{};
    std::array<QRadioButton*, 3> m_kinds{};
    QCheckBox* m_forXScreenSaver = nullptr;
    QCheckBox* m_windowsName = nullptr;
};

} // namespace tessarine::app
