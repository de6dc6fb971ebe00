// tessarine-cli convert: a 3DS model (or any other format Assimp reads) as
// an X file the editor loads, all its meshes in one with their materials.
// It is also the converter the editor's "Import 3DS" runs, as a process of
// its own, so a model that trips up the reader never takes the editor down.

#include "command.h"

#include "engine/xfile/model_conversion.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace tessarine::cli {

int runConvert(std::span<char* const> args)
{
    if (args.size() != 2 || std::string_view(args[0]).starts_with("--") || std::string_view(args[1]).starts_with("--")) {
        std::fputs("usage: tessarine-cli convert IN OUT.x\n", stderr);
        return 2;
    }
    const std::string input = args[0];
    const std::string output = args[1];
    const auto converted = engine::xfile::convertModelToXFile(input, output);
    if (!converted) {
        std::fprintf(stderr, "%s: %s\n", input.c_str(), converted.error().message.c_str());
        return 1;
    }
    for (const std::string& name : converted->droppedTextures)
        std::fprintf(stderr, "%s: the texture '%s' cannot be named in an X file; its faces are written without it\n",
                     input.c_str(), name.c_str());
    std::printf("%s: %zu faces\n", output.c_str(), converted->faceCount);
    return 0;
}

} // namespace tessarine::cli
