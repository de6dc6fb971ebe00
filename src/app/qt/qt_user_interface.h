#pragma once
// The user-interface service on Qt: the program's message, question and
// text-entry boxes, the file dialogs with their start-folder rules, the
// beep, and the picture viewer, all modal over the main window. Before any
// of them opens, the window is told, so that no mouse drag runs on under
// a dialog.

#include "app/qt/beep_tone.h"
#include "base/user_interface.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string>

class QFileDialog;
class QWidget;

namespace tessarine::app {

class QtUserInterface final : public base::UserInterface {
public:
    explicit QtUserInterface(std::string programFolder);

    void setOwner(QWidget* owner) { m_owner = owner; }
    QWidget* owner() const { return m_owner; }
    void setBeforeDialog(std::function<void()> beforeDialog) { m_beforeDialog = std::move(beforeDialog); }

    void showMessage(std::string_view text) override;
    bool askQuestion(std::string_view text) override;
    std::optional<std::string> enterText(std::string_view prompt, std::string_view initial) override;
    std::optional<std::string> chooseFile(const base::FileChooserRequest& request) override;
    void beep(int frequencyHz, int durationMs) override;

    // The picture viewer "PICS" on a picture file.
    void showPicture(const std::string& path);

    // A file dialog set up as chooseFile opens it: start folder, the initial
    // file's name, the filters matched without regard to case.
    void configureFileDialog(QFileDialog& dialog, const base::FileChooserRequest& request) const;
    const std::string& lastChosenFolder() const { return m_lastChosenFolder; }
    // The chosen file's folder is where the next file dialog starts.
    void rememberChosenFile(const std::string& path);

    // What every dialog of the program does before it opens; dialogs built
    // outside this class call it themselves.
    void prepare();

private:
    QWidget* m_owner = nullptr;
    std::function<void()> m_beforeDialog;
    std::string m_programFolder;
    std::string m_lastChosenFolder; // the folder of the last file chosen in any file dialog
    BeepTone m_tone;
};

// "Pictures (*.bmp *.jpg)" from {"Pictures", "*.bmp;*.jpg"}; a description
// that already names its patterns in brackets is given the request's own.
QString qtNameFilter(const base::FileFilter& filter);

} // namespace tessarine::app
