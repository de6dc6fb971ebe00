#pragma once
// The rules of the "SCENE" dialog that hold without a window: what its
// fields read into ListSettings, which scene "Load Scn" loads, what "Make"
// checks first and where each output kind is written. The Qt dialog binds
// its controls to these.

#include "base/result.h"
#include "player/list_settings.h"
#include "player/scene_list.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tessarine::player {

// What the dialog's fields say: the two radio groups in the order of their
// buttons and the five edit texts.
struct SceneManagerFields {
    std::array<bool, 3> howToPlayButtons{};
    std::array<bool, 3> atEndButtons{};
    std::string showName;
    std::string outputFile;
    std::string authorInfoFile;
    std::string soundFile;
    std::string screenshotFile;

    bool operator==(const SceneManagerFields&) const = default;
};

// A text field gives at most this many characters.
inline constexpr std::size_t fieldTextLimit = 254;

// Opening the dialog: exactly the buttons of the two values checked (a value
// no button stands for checks none), the texts as held.
SceneManagerFields fieldsFrom(const ListSettings& settings);
// "DONE", "Load Scn", "Make" and "Save list" read the fields first: each
// group's first checked button wins and a group with none leaves its value.
void readFields(const SceneManagerFields& fields, ListSettings& settings);

// "Load Scn": the selected scene's path, or "No selected scene!".
base::Result<std::string> sceneToLoad(const SceneList& list, std::optional<std::size_t> selectedLine);

enum class OutputKind { ScreensaverOrDemo, Installer, Module };

// How the two installer kinds are named. On Linux an installer is a program
// of its own beside the screensaver it installs, so it needs a name of its
// own: ".run", as self-extracting installers are named there. ".exe" is the
// name Windows users and the packages made there expect.
enum class InstallerName { run, exe };

// Whatever is made carries the show's name: an empty one is refused with
// "Please enter the name of screen saver / demo.".
base::Status checkShowName(const ListSettings& settings);

// "Make": refused as checkShowName refuses; otherwise the file to build:
// `outputFile` as entered for a screensaver or demo, with its extension
// replaced by ".run" or ".exe" (folder and name kept, the extension added
// when it has none) for the two installer kinds.
base::Result<std::string> outputPathForMake(const ListSettings& settings, OutputKind kind,
                                            InstallerName name = InstallerName::run);

} // namespace tessarine::player
