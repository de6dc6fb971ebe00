#pragma once
// A show as an XScreenSaver hack: the settings file xscreensaver-settings
// reads for it (NAME.xml, with the frame-rate switch) and the line that
// adds it to the programs list of ~/.xscreensaver. A packaged screensaver
// is a hack of its own; a module runs as the player with the module's path,
// under the player's own settings file.

#include "base/result.h"

#include <string>

namespace tessarine::player {

struct ScreensaverHack {
    // The program's file name: XScreenSaver finds NAME.xml by it.
    std::string name;
    // The title xscreensaver-settings shows: the show's name.
    std::string label;
    // As sh reads them, each quoted: the program, and for a module its path.
    std::string program;
    std::string arguments;
};

// The program and its arguments.
std::string hackCommand(const ScreensaverHack& hack);

// For a packaged screensaver at `showPath` (`playerProgram` empty), or for
// the module at `showPath` played by `playerProgram`. Both paths absolute.
// Refused when a path holds a control character or a backslash, which the
// resource file's own syntax would read as something else.
base::Result<ScreensaverHack> screensaverHack(const std::string& showPath, const std::string& playerProgram,
                                              const std::string& showName);

// The XML file's text.
std::string hackSettingsXml(const ScreensaverHack& hack);

// The programs list entry, as ~/.xscreensaver spells one: the GL visual,
// the command with --root, and the line's "\n\" ending.
std::string programsEntry(const ScreensaverHack& hack);

// `resources`, the text of ~/.xscreensaver, with the hack's entry at the
// top of its programs list (the list made when there is none); unchanged
// when the entry is there already.
std::string addToProgramsList(const std::string& resources, const ScreensaverHack& hack);

// `resources` without the entries that run `showPath`, whatever program
// plays it.
std::string removeFromProgramsList(const std::string& resources, const std::string& showPath);

// Writes NAME.xml into `folder` and answers its path.
base::Result<std::string> writeHackSettings(const ScreensaverHack& hack, const std::string& folder);

// What to tell the user: the line for ~/.xscreensaver and where the XML
// goes. A module has no XML of its own (`xmlPath` empty): the player's
// settings file, installed with the program, serves every module.
std::string hackInstructions(const ScreensaverHack& hack, const std::string& xmlPath);

} // namespace tessarine::player
