// tessarine-cli: what users and tests do with the program's files without a window.

#include "command.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace {

using tessarine::cli::Command;

constexpr std::array commands{
    Command{"info", "FILE [--json] | --container FILE", "describe one of the program's files", tessarine::cli::runInfo},
    Command{"music", "FILE [--seconds N] [--stereo]", "play a music file as the player does", tessarine::cli::runMusic},
    Command{"pack",
            "LIST.TSL --kind exe|installer|module|ss [--out PATH] [--program PATH] [--program-folder DIR] "
            "[--xscreensaver] [--windows-name]",
            "build a screensaver, installer or module from a scene list", tessarine::cli::runPack},
    Command{"unpack", "PACKAGE --to DIR", "extract a package's files into a folder", tessarine::cli::runUnpack},
    Command{"used-files", "SCENE.TSS [--json] [--program-folder DIR]", "list the files a scene needs",
            tessarine::cli::runUsedFiles},
    Command{"render", "FILE --size WxH --out OUT.png [--camera X,Y,Z] [--look X,Y,Z] [--background 0xRRGGBB] | SCENE.TSS --size WxH --out OUT.png [--time T]", "render an X file or a scene headless into a PNG", tessarine::cli::runRender},
    Command{"thumbnail", "IN OUT.png SIZE", "the desktop's thumbnail of a model, scene or module (else the icon)",
            tessarine::cli::runThumbnail},
    Command{"bench", "INPUT [--size WxH] [--frames N] [--warmup N] [--json]", "how fast a scene plays headless", tessarine::cli::runBench},
    Command{"record", "INPUT --out show.mp4 [--size WxH] [--fps N] [--seconds S] [--segment I/N] [--seed N] [--progress]",
            "record a show (or its I-th of N pieces, from 0) as a video file", tessarine::cli::runRecord},
    Command{"join", "OUT.mp4 PIECE...", "join the pieces of a recording into one video without encoding again",
            tessarine::cli::runJoin},
    Command{"convert", "IN OUT.x", "a 3DS (or OBJ, glTF, FBX, DAE, ...) model as one X mesh with its materials",
            tessarine::cli::runConvert},
    Command{"resave", "IN OUT.TSS", "load a scene (either form, or .SCN) and save it in the plain form",
            tessarine::cli::runResave},
};

void printUsage(std::FILE* out)
{
    std::fputs("usage: tessarine-cli COMMAND [ARGS]\n\ncommands:\n", out);
    for (const Command& command : commands)
        std::fprintf(out, "  %.*s %.*s\n      %.*s\n", int(command.name.size()), command.name.data(),
                     int(command.usage.size()), command.usage.data(), int(command.summary.size()),
                     command.summary.data());
}

} // namespace

int main(int argc, char** argv)
{
    const std::string_view name = argc > 1 ? argv[1] : "";
    if (name == "--help" || name == "-h" || name == "help") {
        printUsage(stdout);
        return 0;
    }
    for (const Command& command : commands) {
        if (command.name == name)
            return command.run(std::span<char* const>(argv + 2, static_cast<std::size_t>(argc - 2)));
    }
    if (!name.empty())
        std::fprintf(stderr, "tessarine-cli: unknown command '%s'\n", argv[1]);
    printUsage(stderr);
    return 2;
}
