#pragma once
// A show installed for XScreenSaver on the user's request: the show's line
// in the programs list of ~/.xscreensaver and, for a screensaver, the
// settings file xscreensaver-settings reads (under the data folder, to be
// copied by root into the system's folder, the only one it looks in; a
// module has the player's, installed with it). Uninstalling takes both out
// again.

#include "installation.h"

#include "base/result.h"
#include "player/package_format.h"

#include <string>
#include <vector>

namespace tessarine::install {

struct XScreenSaverEntry {
    std::string settingsPath;  // the XML file written; empty for a module
    std::string resourcesPath; // ~/.xscreensaver
    std::string programsLine;  // the line it holds now
};

// `tessarinePath` plays a module; a screensaver runs itself. `home` is the
// user's home folder.
base::Result<XScreenSaverEntry> addXScreenSaverEntry(player::InstallerKind kind, const Installed& installed,
                                                     const std::string& tessarinePath, const std::string& dataHome,
                                                     const std::string& home);

// The paths of what was taken out; nothing when the show was never added.
std::vector<std::string> removeXScreenSaverEntry(player::InstallerKind kind, const std::string& installedPath,
                                                 const std::string& safeName, const std::string& dataHome,
                                                 const std::string& home);

} // namespace tessarine::install
