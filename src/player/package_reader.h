#pragma once
// Reading a package at run time: find the body in the program's own file or
// a module file, take the list and its settings, and write the packed files
// into the private temporary folder.
//
// A package can come from anyone, so extraction keeps to that folder:
// - a file is written under the file name of its stored path, the folders
//   dropped as the builder's full paths need ("C:\a\b.x" and "../b.x" both
//   give "b.x"); a name that is empty, "." or ".." is refused;
// - it is written to a new temporary name in the folder, opened relative to
//   the folder and never through a link, then renamed over the name, so a
//   link or another file planted there is replaced, never written through;
// - names equal but for ASCII case are one file, as on the system the
//   package was made on: the highest file number that has content wins and
//   the others are not written;
// - "sound32.dll" is a file like any other here (the music is linked in).
// Only the body is read from the file, through bounded reads, so a show
// behind a large image costs no more than its package.

#include "base/files.h"
#include "base/little_endian.h"
#include "base/result.h"
#include "player/list_settings.h"
#include "player/package_format.h"
#include "player/scene_list.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tessarine::player {

struct ExtractedFile {
    enum class Outcome {
        Written,
        Superseded, // a higher file number of the same name was written instead
        Missing,    // the package holds no content for this number
        Refused,    // see reason
    };

    std::int32_t number;
    std::string storedPath;
    std::string name; // what it was (or would have been) written as; empty when none
    Outcome outcome;
    std::string reason;
};

struct LoadedPackage {
    PackageKind kind;
    SceneList scenes;
    ListSettings settings; // settings.showName names the player settings file
    FileTable files;
    std::vector<ExtractedFile> extracted; // table order; with settingsOnly files 0 and 1 only
};

// The name a stored path is extracted under, or why it has none.
base::Result<std::string> extractionName(std::string_view storedPath);

// Fails, writing nothing, when the file holds no package whose body reads
// whole, or when `tempFolder` cannot be opened.
base::Result<LoadedPackage> loadPackage(const std::filesystem::path& path, const std::string& tempFolder,
                                        bool settingsOnly);
base::Result<LoadedPackage> loadPackage(base::ByteView file, const std::string& tempFolder, bool settingsOnly);
// The same for a body already found in `file` (an installer's, say).
base::Result<LoadedPackage> loadPackageBody(const base::RandomAccessFile& file, const BodyLocation& body,
                                            const std::string& tempFolder, bool settingsOnly);

} // namespace tessarine::player
