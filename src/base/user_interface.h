#pragma once
// The user-interface service: everything the program shows the user or asks
// of them goes through this one interface, so the rules around a question
// can be tested without a window. The Qt implementation lives in src/app/,
// tests use RecordingUserInterface. The colour chooser needs colours and
// joins in the scene layer; the picture chooser and viewer, which only the
// object properties dialog opens, in app/dialogs.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessarine::base {

// One line of a file chooser's type list: {"Materials (*.TSMAT)", "*.TSMAT"}.
struct FileFilter {
    std::string description;
    std::string pattern;
    bool operator==(const FileFilter&) const = default;
};

enum class FileChooserMode { Open, Save };

struct FileChooserRequest {
    std::string title;
    std::vector<FileFilter> filter;
    FileChooserMode mode = FileChooserMode::Open;
    std::string initialPath; // may be empty, or a Windows path from a file
};

class UserInterface {
public:
    virtual ~UserInterface() = default;

    // The "MESSAGE" box with its one OK button. `text` is already formatted
    // (formatMessage); the box adds messageBoxLineEnd when it shows it.
    virtual void showMessage(std::string_view text) = 0;
    // The "MESSAGE2" box: true for Yes, false for No.
    virtual bool askQuestion(std::string_view text) = 0;
    // The "DLGBOX" text-entry box: the edited text on OK, none on Cancel.
    virtual std::optional<std::string> enterText(std::string_view prompt, std::string_view initial) = 0;
    // The open or save dialog: the chosen path, none on Cancel. Open takes
    // only existing files; save asks before overwriting. Callers whose rule
    // is "Cancel gives back the initial path" use chosenOrInitial().
    virtual std::optional<std::string> chooseFile(const FileChooserRequest& request) = 0;
    virtual void beep(int frequencyHz, int durationMs) = 0;
    // Progress notes for whoever listens (">>Loading Scene %s"); nobody does
    // by default.
    virtual void trace(std::string_view text);
};

// The message box ends every text with a line break when it displays it.
inline constexpr std::string_view messageBoxLineEnd = "\r\n";

// What the text-entry box leaves in its caller's buffer: the text, or "NONE"
// on Cancel, for callers whose rules compare with that word.
std::string textOrNone(const std::optional<std::string>& entered);

// What the file chooser gives back: the chosen path, or the initial path
// unchanged on Cancel.
std::string chosenOrInitial(const FileChooserRequest& request, const std::optional<std::string>& chosen);

// Where a file chooser opens: the folder of the initial path, else the folder
// of the last file chosen in any file chooser, else the program folder.
std::string chooseFileStartFolder(std::string_view initialPath, std::string_view lastChosenFolder,
                                  std::string_view programFolder);

// The selection warning: a 1000 Hz beep for a second, then "Object not selected!".
void warnNotSelected(UserInterface& ui);

} // namespace tessarine::base
