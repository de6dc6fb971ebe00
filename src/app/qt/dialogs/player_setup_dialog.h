#pragma once
// The player's settings dialog "SSETUP" ("Screen Saver Setup"): the show's
// resolution and colour depth, "Sound On", "Show FPS", and an own music
// file, bound to the rules of app/dialogs/player_setup.h; and how the show
// uses several monitors, kept in a key file of its own
// (player/screen_policy.h). "OK" saves through the caller, "Cancel" keeps
// the files as they were.

#include "base/result.h"
#include "base/user_interface.h"
#include "player/player_settings.h"
#include "player/screen_policy.h"

#include <QDialog>

#include <array>
#include <functional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace tessarine::app {

struct PlayerSetupActions {
    // Writes the settings read by "OK"; a failure keeps the dialog open.
    std::function<base::Status(const player::PlayerSettings& settings)> save;
    // Writes the monitor choice once the settings are saved.
    std::function<base::Status(player::ScreenPolicy screens)> saveScreens;
    std::function<void()> aboutAuthor;
    std::function<void()> openHomepage;
};

class PlayerSetupDialog final : public QDialog {
public:
    // `settings` is the record in memory: "Browse" writes its music file
    // there at once, "OK" the rest once it is saved.
    PlayerSetupDialog(QWidget* owner, base::UserInterface& ui, player::PlayerSettings& settings,
                      PlayerSetupActions actions, player::ScreenPolicy screens = player::ScreenPolicy::single);

    // The monitor choice as last saved by "OK".
    player::ScreenPolicy screens() const { return m_screensChosen; }

private:
    void browse();
    void ok();

    base::UserInterface& m_ui;
    player::PlayerSettings& m_settings;
    PlayerSetupActions m_actions;
    std::array<QRadioButton*, 5> m_resolutions{};
    std::array<QRadioButton*, 2> m_depths{};
    QCheckBox* m_soundOn = nullptr;
    QCheckBox* m_showFps = nullptr;
    QCheckBox* m_ownMusic = nullptr;
    QLineEdit* m_musicFile = nullptr;
    QComboBox* m_screens = nullptr;
    player::ScreenPolicy m_screensChosen;
};

} // namespace tessarine::app
