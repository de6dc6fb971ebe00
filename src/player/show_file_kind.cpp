#include "player/show_file_kind.h"

#include "base/files.h"
#include "base/paths.h"

#include <string_view>

namespace tessarine::player {

ShowFileKind showFileKind(const std::string& path)
{
    // The longest of the marks told apart here is "SCR01".
    const base::Result<base::Bytes> head = base::readFileStart(path, 5);
    std::string_view start;
    if (head)
        start = std::string_view(reinterpret_cast<const char*>(head->data()), head->size());
    if (start.starts_with("xof "))
        return ShowFileKind::mesh;
    if (start.starts_with("SCR01"))
        return ShowFileKind::package;
    if (start.starts_with("TSL"))
        return ShowFileKind::list;
    if (base::hasExtension(path, ".x"))
        return ShowFileKind::mesh;
    // A packaged show carries its package behind the program image.
    if (base::hasExtension(path, ".ss") || base::hasExtension(path, ".scr") || base::hasExtension(path, ".exe"))
        return ShowFileKind::package;
    return ShowFileKind::scene;
}

} // namespace tessarine::player
