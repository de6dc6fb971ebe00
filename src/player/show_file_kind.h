#pragma once
// What a file given to the player's tools holds, told by its content where
// it has a mark of its own, so that a renamed file still plays; a scene
// file has none and is what is left.

#include <string>

namespace tessarine::player {

enum class ShowFileKind {
    mesh,    // an X file
    package, // a module, or a packaged show carrying one behind its program
    list,    // a scene list file
    scene,
};

ShowFileKind showFileKind(const std::string& path);

} // namespace tessarine::player
