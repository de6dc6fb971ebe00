#pragma once
// A show installed for XScreenSaver on the user's request: the settings
// file xscreensaver-settings reads (under the data folder, to be copied into
// the system's folder by root, the only one it looks in) and the show's
// line in the programs list of ~/.xscreensaver. Uninstalling takes both
// out again.

#include "installation.h"

#include "base/result.h"
#include "player/package_format.h"

#include <string>
#include <vector>

namespace tessarine::install {

struct XScreenSaverEntry {
    std::string settingsPath;  // the XML file written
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
