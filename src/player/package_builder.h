#pragma once
// The package builder: "Make" in the scene manager. It gathers every scene
// of the list with the files the scenes use, the author information and the
// music, and writes them as a package body in one of the three output kinds.
// Only the sizes are taken first; each file is then read once, a piece at a
// time, straight into deflate and the output, so a package of large files
// never stands in memory (buildPackageBody, which answers the body itself,
// is the exception).
//
// A refused build shows its message and leaves no output file. A gathered
// file that is missing only drops its number from the file table. The
// output is deleted first and written through a temporary file renamed
// into place once whole, so no half-written package is ever left under its
// name; a file that changes size while it is packed fails the build.
// There is no "sound32.dll" step: our module music is linked in.

#include "base/little_endian.h"
#include "base/result.h"
#include "base/user_interface.h"
#include "player/list_settings.h"
#include "player/package_format.h"
#include "player/scene_list.h"
#include "player/scene_manager.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tessarine::player {

struct PackageSources {
    std::string programFolder; // ends in '/': "pixel3.x", "SSINST.dat", plugins/
    std::string tempFolder;    // ends in '/'; empty when there is none
    // The player's executable the screensaver kinds copy: /proc/self/exe
    // in the program itself.
    std::filesystem::path programImage;
};

// For a progress dialog while a large package is gathered and compressed.
struct BuildProgress {
    enum class Step { ReadingFile, Compressing, Writing };
    Step step;
    std::size_t filesDone;  // files read so far
    std::size_t fileCount;  // numbers in the file table
    std::string_view path;  // the file being read, or the output being written
};
using BuildProgressCallback = std::function<void(const BuildProgress&)>;

inline constexpr std::string_view pictureMeshName = "pixel3.x";
inline constexpr std::string_view installerStubName = "SSINST.dat";

// The refusals, in this order: "Missing 'About Author' file", "File not
// found :%s" (author or music file), "Can`t find scene file : %s " (a scene
// in slots 0 to 99). "Can`t find %s" for a gathered file that is missing or
// empty, and the scan's "Can`t find object :%s", do not stop the build.
std::optional<PackageBody> buildPackageBody(const SceneList& scenes, const ListSettings& settings,
                                            const PackageSources& sources, base::UserInterface& ui,
                                            const BuildProgressCallback& progress = {});

// Builds into outputPathForMake(settings, kind, name) and shows "Done!":
// - ScreensaverOrDemo: the program image, "SCR01", the body, P;
// - Installer: the stub, the show name, a screensaver file, "SCR", I;
// - Module: the stub, the show name, a module file, "MOD", I.
// Answers the path written, or fails after showing why.
base::Result<std::string> makePackage(OutputKind kind, const SceneList& scenes, const ListSettings& settings,
                                      const PackageSources& sources, base::UserInterface& ui,
                                      const BuildProgressCallback& progress = {},
                                      InstallerName name = InstallerName::run);

// A bare module file (".ss", "SCR01" and the body) at `path` as given, the
// form the installer unpacks and the player plays; "Done!" as above.
base::Result<std::string> makeModuleFile(const std::filesystem::path& path, const SceneList& scenes,
                                         const ListSettings& settings, const PackageSources& sources,
                                         base::UserInterface& ui, const BuildProgressCallback& progress = {});

} // namespace tessarine::player
