// tessarine-cli unpack: the player's extraction of a package into a folder
// of the user's choice, with the same rules (plain file names only, no link
// followed), and a line for every file it wrote or did not.

#include "command.h"

#include "base/files.h"
#include "info/package_file.h"
#include "player/package_reader.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace tessarine::cli {
namespace {

namespace fs = std::filesystem;

int usage()
{
    std::fputs("usage: tessarine-cli unpack PACKAGE --to DIR\n", stderr);
    return 2;
}

const char* outcomeName(player::ExtractedFile::Outcome outcome)
{
    switch (outcome) {
    case player::ExtractedFile::Outcome::Written: return "wrote";
    case player::ExtractedFile::Outcome::Superseded: return "skipped";
    case player::ExtractedFile::Outcome::Missing: return "missing";
    case player::ExtractedFile::Outcome::Refused: return "refused";
    }
    return "?";
}

int failure(const std::string& path, const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", path.c_str(), message.c_str());
    return 1;
}

} // namespace

int runUnpack(std::span<char* const> args)
{
    std::string packagePath;
    std::string folder;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--to" && i + 1 < args.size())
            folder = args[++i];
        else if (packagePath.empty() && !arg.starts_with("--"))
            packagePath = arg;
        else
            return usage();
    }
    if (packagePath.empty() || folder.empty())
        return usage();

    base::Result<base::RandomAccessFile> file = base::RandomAccessFile::open(packagePath);
    if (!file)
        return failure(packagePath, file.error().message);
    const base::RandomAccessFile& source = *file;
    const auto located = locatePackage(source.size(), player::readerOf(source));
    if (!located)
        return failure(packagePath, "not a package");
    if (!*located)
        return failure(packagePath, "damaged package: " + located->error().message);

    // Extracted as the player extracts, the body streamed through: a large
    // package costs a few megabytes, not its size twice. A folder made for
    // a package that turns out damaged goes again.
    const bool folderWasThere = fs::exists(folder);
    if (const base::Status made = base::makeFolders(folder); !made)
        return failure(folder, made.message());
    const base::Result<player::LoadedPackage> loaded =
        player::loadPackageBody(source, located->value().body, folder, false);
    if (!loaded) {
        if (!folderWasThere) {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
        return failure(packagePath, "damaged package: " + loaded.error().message);
    }
    for (const player::ExtractedFile& extracted : loaded->extracted) {
        std::printf("%-7s %3d %s (%s)", outcomeName(extracted.outcome), extracted.number,
                    extracted.name.empty() ? "-" : extracted.name.c_str(), extracted.storedPath.c_str());
        if (!extracted.reason.empty())
            std::printf(": %s", extracted.reason.c_str());
        std::printf("\n");
    }
    return 0;
}

} // namespace tessarine::cli
