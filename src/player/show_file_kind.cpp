#include "player/show_file_kind.h"

#include "base/paths.h"

#include <fstream>
#include <string_view>

namespace tessarine::player {

ShowFileKind showFileKind(const std::string& path)
{
    char head[5] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(head, sizeof head);
    const std::string_view start(head, static_cast<std::size_t>(in.gcount()));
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
