// tessarine-cli join: the pieces of a recording made apart (record
// --segment) as one video, their packets copied, not encoded again.

#include "command.h"
#include "interruption.h"
#include "recording/piece_join.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace tessarine::cli {

int runJoin(std::span<char* const> args)
{
    std::vector<std::string> paths;
    for (const char* arg : args) {
        if (std::string_view(arg).starts_with("--")) {
            paths.clear();
            break;
        }
        paths.emplace_back(arg);
    }
    if (paths.size() < 2) {
        std::fputs("usage: tessarine-cli join OUT.mp4 PIECE...\n", stderr);
        return 2;
    }
    const std::string out = paths.front();
    paths.erase(paths.begin());
    catchInterruptions();
    const auto joined = recording::joinPieces(out, paths, [] { return !interrupted(); });
    if (!joined) {
        std::fprintf(stderr, "tessarine-cli: %s\n", joined.error().message.c_str());
        return 1;
    }
    std::fprintf(stderr, "%s: %ld frames from %zu pieces%s\n", out.c_str(), joined->frames, paths.size(),
                 joined->withMusic ? " with music" : "");
    return 0;
}

} // namespace tessarine::cli
