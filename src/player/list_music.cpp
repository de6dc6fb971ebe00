#include "player/list_music.h"

#include "base/paths.h"
#include "player/package_reader.h"

#include <filesystem>
#include <system_error>

namespace tessarine::player {
namespace {

std::string inFolder(const std::string& folder, std::string_view name)
{
    if (folder.empty() || name.empty())
        return {};
    std::string path = folder;
    if (!path.ends_with('/'))
        path += '/';
    path += name;
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) ? path : std::string();
}

} // namespace

std::string findListMusic(const ListSettings& list, const ListMusicFolders& folders)
{
    if (list.soundFile.empty())
        return {};
    // A name the extraction refused was never written.
    if (const base::Result<std::string> extracted = extractionName(list.soundFile)) {
        if (std::string found = inFolder(folders.tempFolder, *extracted); !found.empty())
            return found;
    }
    const std::string_view name = base::fileName(list.soundFile);
    for (const std::string* folder : {&folders.sceneFolder, &folders.listFolder}) {
        if (std::string found = inFolder(*folder, name); !found.empty())
            return found;
    }
    std::error_code error;
    if (!folders.listFolder.empty() && std::filesystem::is_regular_file(list.soundFile, error))
        return list.soundFile;
    return {};
}

} // namespace tessarine::player
