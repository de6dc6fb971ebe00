#pragma once
// The files a scene needs beside itself: the meshes of its objects and the
// plug-ins of its procedural textures (with the files their data names), the
// pictures its appearance records name, and the pictures named inside its
// mesh files. The package builder packs them, the file list dialog shows
// them and copies them into one folder.
//
// The scan works on a scene file's content, so the editor hands it what its
// scene writer would make and a scene file is decoded first; both read the
// same records. A file found on disk is listed as an absolute path, so one
// file reached by two routes ("a.bmp" beside the mesh, "C:\x\a.bmp" in the
// record) is one line. Plug-in libraries and the files a texture's data
// names are listed as named, without a lookup; the builder looks for them.

#include "base/little_endian.h"
#include "base/result.h"
#include "base/user_interface.h"
#include "storage/scene_file.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessarine::storage {

enum class UsedFileList {
    Objects = 0,      // meshes, then plug-in libraries and the files their data names
    Textures = 1,     // texture and alpha pictures of the appearance records
    MeshTextures = 2, // pictures named inside the mesh files
};

class UsedFiles {
public:
    static constexpr std::size_t listCount = 3;

    const std::vector<std::string>& list(UsedFileList which) const;
    bool holds(UsedFileList which, std::string_view path) const;
    // Appends unless the list holds it already; true when added.
    bool add(UsedFileList which, std::string path);

    // The container form: blocks 0, 1, 2, each a container whose keys 0, 1,
    // 2, ... hold the list's paths with their zeros.
    base::Bytes serialize() const;

private:
    std::array<std::vector<std::string>, listCount> m_lists;
};

// Where a named file is looked for: as it stands, then by its file name in
// the program folder, the temporary folder and the scene file's folder. A
// folder left empty is passed over; each ends in '/'.
struct UsedFileFolders {
    std::string programFolder; // plug-ins are in its plugins/
    std::string tempFolder;
    std::string sceneFolder; // the scanned scene file's; empty for the scene in the editor
};

struct ResolvedPath {
    std::optional<std::string> found; // absolute, of an existing regular file
    std::string lastTried;            // the last place looked, for the messages
};

// `extraFolder`, when given, is tried after all the others.
ResolvedPath resolveUsedFile(std::string_view path, const UsedFileFolders& folders,
                             std::string_view extraFolder = {});

// Every picture name a mesh file's bytes hold, in order, repeats included:
// the text of at most 21 characters that ends in "bmp", "jpg" or "ppm" (any
// case), cut after the nearest double quote or zero byte before them.
std::vector<std::string> pictureNamesInMesh(base::ByteView mesh);

// What the procedural-texture block of a scene file names, texture by
// texture (slots 0..19): the plug-in library's file name, and the files
// the texture's data names under its keys 0..19. A damaged block gives the
// textures read whole before the damage.
struct ProceduralTextureFiles {
    std::int32_t slot = 0;
    std::string library; // empty when the texture has no record
    std::vector<std::string> files;
};
std::vector<ProceduralTextureFiles> proceduralTextureFiles(base::ByteView block);

// Shows "Can`t find object :%s" for each object whose mesh is missing and
// goes on with the next.
UsedFiles scanUsedFiles(const SceneFileContent& content, const UsedFileFolders& folders, base::UserInterface& ui);
// Reads and decodes the scene file (either form); its folder becomes
// folders.sceneFolder. Fails only when the file cannot be read.
base::Result<UsedFiles> scanUsedFiles(const std::filesystem::path& sceneFile, UsedFileFolders folders,
                                      base::UserInterface& ui);

// The "Copy" of the file list: every path of lists 0, 1 and 2, looked up
// again, into `folder` under its file name, never over a file already there.
// A missing folder is created (one level) when the user says yes to
// "Directory '%s' does not exist! Create this dir ?"; a missing file gives
// "File :'%s' was not found!", then the rest go on; "Done!" at the end.
void copyUsedFiles(const UsedFiles& files, std::string_view folder, const UsedFileFolders& folders,
                   base::UserInterface& ui);

// A scene or mesh file larger than this is not read.
inline constexpr std::size_t maxScannedFileSize = std::size_t{256} << 20;

} // namespace tessarine::storage
