#pragma once
// What a recording or a benchmark plays: a scene file, a list file, a list
// held in memory, or a module or packaged show. A list's scenes end up in a private temporary folder as a
// package's do (a package unpacked there, a list file's scenes copied), so
// the runner finds them where the player finds them; the folder lives as
// long as the ShowSource and is removed with it.

#include "base/result.h"
#include "player/list_settings.h"
#include "player/scene_list.h"

#include <memory>
#include <string>

namespace tessarine::recording {

struct ShowSource {
    ShowSource() = default;
    ShowSource(const ShowSource&) = delete;
    ShowSource& operator=(const ShowSource&) = delete;
    ~ShowSource();

    bool isList = false;      // a list or package: the runner chooses the scenes
    std::string scenePath;    // a scene file given on its own
    player::SceneList scenes; // a list's or package's scenes
    player::ListSettings settings;
    std::string tempFolder;   // ends in '/'; "" for a scene file
    std::string listFolder;   // the list file's folder; "" otherwise

    // The scene the runner plays first (the lowest slot it plays), where
    // the runner loads it from.
    base::Result<std::string> firstScene() const;
    // Where the runner loads the scene of `stored` (a path the list holds).
    std::string runnerPath(const std::string& stored) const;
    // The list's music file as the player starts it: in the temporary
    // folder, else in `sceneFolder`; "" when there is none.
    std::string listMusic(const std::string& sceneFolder) const;
};

// A file, told by its content where it has a mark of its own.
base::Result<std::unique_ptr<ShowSource>> openShowSource(const std::string& input);
// A list as held in memory; scenes missing where it names them are looked
// for in `listFolder` (ends in '/', may be empty).
base::Result<std::unique_ptr<ShowSource>> openListSource(const player::SceneList& list,
                                                         const player::ListSettings& settings,
                                                         const std::string& listFolder);

} // namespace tessarine::recording
