#pragma once
// Where a list's music lies once its show runs. The player and the recorder
// both look for it the same way, in the folders they have.

#include "player/list_settings.h"

#include <string>

namespace tessarine::player {

// Each ends in '/' or not; an empty one is passed over.
struct ListMusicFolders {
    std::string tempFolder;  // where the package unpacked
    std::string sceneFolder; // the folder of the scene last loaded
    std::string listFolder;  // a list file's own folder, for a list file on this machine
};

// The list's sound file by the name the package extraction gives it in the
// temporary folder, else by its file name beside the scene, else beside the
// list file; for a list file (listFolder given) last where it names it.
// Empty when the list names none or none of these holds it.
std::string findListMusic(const ListSettings& list, const ListMusicFolders& folders);

} // namespace tessarine::player
