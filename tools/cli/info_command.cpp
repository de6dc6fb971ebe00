#include "command.h"

#include "base/files.h"
#include "info/describers.h"

#include <array>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

namespace tessarine::cli {
namespace {

// In the order they are tried: the most specific recognisers first. A
// package is known by its marker, player settings only by their length, so
// a packaged show that happens to be as long as a settings record is still
// a package.
constexpr std::array describers{describeEditorSettings, describeMaterialList, describeSceneList,
                                describePackage,        describePlayerSettings, describeSceneFile};

// Larger than any file of the program; refused rather than read into memory.
constexpr std::size_t maxFileSize = std::size_t{1} << 30;

base::Result<InfoNode> describe(const std::string& path, base::ByteView bytes, bool asContainer)
{
    if (asContainer)
        return describeContainer(bytes);
    for (const Describer describer : describers) {
        if (auto description = describer(path, bytes))
            return std::move(*description);
    }
    return base::fail("not a Tessarine file");
}

} // namespace

int runInfo(std::span<char* const> args)
{
    bool json = false;
    bool asContainer = false;
    std::string path;
    for (const char* arg : args) {
        const std::string_view text = arg;
        if (text == "--json")
            json = true;
        else if (text == "--container")
            asContainer = true;
        else if (path.empty() && !text.starts_with("--"))
            path = text;
        else {
            std::fprintf(stderr, "tessarine-cli info: unexpected argument '%s'\n", arg);
            return 2;
        }
    }
    if (path.empty()) {
        std::fputs("usage: tessarine-cli info FILE [--json] [--container]\n", stderr);
        return 2;
    }

    const auto bytes = base::readWholeFile(path, maxFileSize);
    if (!bytes) {
        std::fprintf(stderr, "%s\n", bytes.error().message.c_str());
        return 1;
    }
    const auto tree = describe(path, *bytes, asContainer);
    if (!tree) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), tree.error().message.c_str());
        return 1;
    }
    if (json)
        printJson(std::cout, *tree);
    else
        printText(std::cout, *tree);
    return 0;
}

} // namespace tessarine::cli
