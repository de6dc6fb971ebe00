#include "storage/used_files.h"

#include "base/files.h"
#include "base/folder_lookup.h"
#include "base/format.h"
#include "base/paths.h"
#include "storage/block_container.h"
#include "storage/material_record_layout.h"

#include <sys/stat.h> // Required for: mkdir()

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace tessarine::storage {
namespace {

namespace fs = std::filesystem;

// The procedural-texture block: key 0 a container of each texture's instance
// data, key 1 a container of its 108-byte records, both keyed 0..19. The
// record is the plug-in manager's; all the scan needs is where the library's
// file name sits in it.
constexpr std::int32_t proceduralDataKey = 0;
constexpr std::int32_t proceduralRecordKey = 1;
constexpr std::int32_t proceduralTextureCount = 20;
constexpr RecordField generatorLibraryName{58, 50};
// Instance data keys 0..19 name the files a texture needs.
constexpr std::int32_t instanceFileKeys = 20;

constexpr std::size_t pictureNameWindow = 21;
constexpr std::string_view pluginFolder = "plugins/";

std::string absoluteForm(const fs::path& path)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return (error ? path : absolute).lexically_normal().string();
}

std::optional<std::string> asStored(std::string_view path)
{
    if (const auto found = base::resolveFile(path); found && base::isRegularFile(*found))
        return absoluteForm(*found);
    return std::nullopt;
}

std::optional<std::string> inFolder(std::string_view folder, std::string_view name)
{
    if (const auto found = base::findInFolder(fs::path(folder), name); found && base::isRegularFile(*found))
        return absoluteForm(*found);
    return std::nullopt;
}

// The picture lookup of textures: the name, the name in the temporary
// folder, each also with "jpg" for its last three characters, since a BMP
// is found when only a JPG of its name is there.
std::optional<std::string> findTexturePicture(std::string_view path, std::string_view tempFolder)
{
    const std::string_view name = base::fileName(path);
    if (auto found = asStored(path))
        return found;
    if (auto found = asStored(base::replaceLastThree(path, "jpg")))
        return found;
    if (tempFolder.empty())
        return std::nullopt;
    if (auto found = inFolder(tempFolder, name))
        return found;
    return inFolder(tempFolder, base::replaceLastThree(name, "jpg"));
}

std::string textField(base::ByteView record, RecordField field)
{
    return base::loadText(record, field.offset, field.width);
}

std::string pathOf(base::ByteView block)
{
    return std::string(block.begin(), std::ranges::find(block, std::uint8_t{0}));
}

bool isPictureExtension(const std::uint8_t* at)
{
    // Every byte of a mesh is asked: most start none of the three, and
    // the cheap test of the first letter keeps the scan from costing more
    // than reading the file.
    const int first = at[0] | 0x20;
    if (first != 'b' && first != 'j' && first != 'p')
        return false;
    const std::string_view found(reinterpret_cast<const char*>(at), 3);
    return base::equalsIgnoreCase(found, "bmp") || base::equalsIgnoreCase(found, "jpg")
        || base::equalsIgnoreCase(found, "ppm");
}

void addMeshPictures(const std::string& meshPath, const UsedFileFolders& folders, UsedFiles& files)
{
    const base::Result<base::Bytes> mesh = base::readWholeFile(meshPath, maxScannedFileSize);
    if (!mesh)
        return;
    const std::string meshFolder(base::folderOf(meshPath));
    for (const std::string& name : pictureNamesInMesh(*mesh)) {
        std::optional<std::string> found = resolveUsedFile(name, folders, meshFolder).found;
        if (!found)
            found = findTexturePicture(name, folders.tempFolder);
        if (found)
            files.add(UsedFileList::MeshTextures, std::move(*found));
    }
}

// A texture or alpha picture goes to list 1 unless a mesh names it already.
void addPicture(std::string_view path, const UsedFileFolders& folders, UsedFiles& files)
{
    if (path.empty())
        return;
    std::optional<std::string> found = resolveUsedFile(path, folders).found;
    if (found && !files.holds(UsedFileList::MeshTextures, *found))
        files.add(UsedFileList::Textures, std::move(*found));
}

void addObjectFiles(const ObjectRecord& object, const UsedFileFolders& folders, base::UserInterface& ui,
                    UsedFiles& files)
{
    std::optional<std::string> mesh = asStored(object.fileName);
    if (!mesh && !folders.sceneFolder.empty())
        mesh = inFolder(folders.sceneFolder, base::fileName(object.fileName));
    if (!mesh) {
        ui.showMessage(base::formatMessage("Can`t find object :%s", object.fileName));
        return;
    }
    files.add(UsedFileList::Objects, *mesh);
    addMeshPictures(*mesh, folders, files);

    const base::ByteView material(object.material);
    const std::string texture = textField(material, material_record::textureFile);
    if (!texture.starts_with('*'))
        addPicture(texture, folders, files);
    addPicture(textField(material, material_record::alphaFile), folders, files);
}

void addProceduralFiles(base::ByteView block, const UsedFileFolders& folders, UsedFiles& files)
{
    for (ProceduralTextureFiles& texture : proceduralTextureFiles(block)) {
        if (!texture.library.empty())
            files.add(UsedFileList::Objects, folders.programFolder + std::string(pluginFolder) + texture.library);
        for (std::string& path : texture.files)
            files.add(UsedFileList::Objects, std::move(path));
    }
}

std::string withSeparator(std::string_view folder)
{
    std::string result(folder);
    if (!result.ends_with('/'))
        result += '/';
    return result;
}

} // namespace

std::vector<ProceduralTextureFiles> proceduralTextureFiles(base::ByteView block)
{
    // A damaged block still gives the textures read whole before the damage.
    BlockContainer textures;
    (void)textures.parse(block);
    BlockContainer data;
    BlockContainer records;
    if (const auto bytes = textures.find(proceduralDataKey))
        (void)data.parse(*bytes);
    if (const auto bytes = textures.find(proceduralRecordKey))
        (void)records.parse(*bytes);

    std::vector<ProceduralTextureFiles> found;
    for (std::int32_t n = 0; n < proceduralTextureCount; ++n) {
        const auto record = records.find(n);
        const auto instance = data.find(n);
        if (!record && !instance)
            continue;
        ProceduralTextureFiles& texture = found.emplace_back();
        texture.slot = n;
        if (record && record->size() >= generatorLibraryName.offset + generatorLibraryName.width) {
            // Only the file name: a record never sends the lookup out of the plug-in folder.
            texture.library = std::string(base::fileName(textField(*record, generatorLibraryName)));
        }
        if (!instance)
            continue;
        BlockContainer named;
        (void)named.parse(*instance);
        for (std::int32_t key = 0; key < instanceFileKeys; ++key) {
            if (const auto path = named.find(key)) {
                std::string text = pathOf(*path);
                if (!text.empty())
                    texture.files.push_back(std::move(text));
            }
        }
    }
    return found;
}

const std::vector<std::string>& UsedFiles::list(UsedFileList which) const
{
    return m_lists[static_cast<std::size_t>(which)];
}

bool UsedFiles::holds(UsedFileList which, std::string_view path) const
{
    return std::ranges::find(list(which), path) != list(which).end();
}

bool UsedFiles::add(UsedFileList which, std::string path)
{
    if (holds(which, path))
        return false;
    m_lists[static_cast<std::size_t>(which)].push_back(std::move(path));
    return true;
}

base::Bytes UsedFiles::serialize() const
{
    BlockContainer lists;
    for (std::size_t which = 0; which < listCount; ++which) {
        BlockContainer paths;
        std::int32_t key = 0;
        for (const std::string& path : m_lists[which]) {
            base::Bytes block(path.begin(), path.end());
            block.push_back(0);
            paths.add(key++, block);
        }
        lists.add(static_cast<std::int32_t>(which), paths.serialize());
    }
    return lists.serialize();
}

ResolvedPath resolveUsedFile(std::string_view path, const UsedFileFolders& folders, std::string_view extraFolder)
{
    ResolvedPath result{std::nullopt, std::string(path)};
    if (path.empty())
        return result;
    if ((result.found = asStored(path)))
        return result;
    const std::string_view name = base::fileName(path);
    for (const std::string_view folder : {std::string_view(folders.programFolder), std::string_view(folders.tempFolder),
                                          std::string_view(folders.sceneFolder), extraFolder}) {
        if (folder.empty())
            continue;
        result.lastTried = std::string(folder) + std::string(name);
        if ((result.found = inFolder(folder, name)))
            return result;
    }
    return result;
}

std::vector<std::string> pictureNamesInMesh(base::ByteView mesh)
{
    std::vector<std::string> names;
    for (std::size_t end = 3; end <= mesh.size(); ++end) {
        if (!isPictureExtension(mesh.data() + end - 3))
            continue;
        std::size_t start = end > pictureNameWindow ? end - pictureNameWindow : 0;
        for (std::size_t i = end - 3; i > start; --i) {
            if (mesh[i - 1] == '"' || mesh[i - 1] == 0) {
                start = i;
                break;
            }
        }
        names.emplace_back(mesh.begin() + static_cast<std::ptrdiff_t>(start),
                           mesh.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return names;
}

UsedFiles scanUsedFiles(const SceneFileContent& content, const UsedFileFolders& folders, base::UserInterface& ui)
{
    UsedFiles files;
    for (const auto& entry : content.objects)
        addObjectFiles(entry.second.record, folders, ui, files);
    if (!content.proceduralTextures.empty())
        addProceduralFiles(content.proceduralTextures, folders, files);
    return files;
}

base::Result<UsedFiles> scanUsedFiles(const std::filesystem::path& sceneFile, UsedFileFolders folders,
                                      base::UserInterface& ui)
{
    const base::Result<base::Bytes> bytes = base::readWholeFile(sceneFile, maxScannedFileSize);
    if (!bytes)
        return bytes.error();
    folders.sceneFolder = withSeparator(absoluteForm(sceneFile.parent_path().empty() ? fs::path(".")
                                                                                      : sceneFile.parent_path()));
    return scanUsedFiles(decodeSceneFile(*bytes).content, folders, ui);
}

void copyUsedFiles(const UsedFiles& files, std::string_view folder, const UsedFileFolders& folders,
                   base::UserInterface& ui)
{
    const std::string target = withSeparator(folder);
    std::error_code error;
    if (!fs::is_directory(target, error)) {
        if (!ui.askQuestion(base::formatMessage("Directory '%s' does not exist! Create this dir ?", target)))
            return;
        // One level, as asked; a missing parent is the user's to make.
        if (::mkdir(target.c_str(), 0755) != 0 && errno != EEXIST) {
            ui.showMessage(base::formatMessage("Can`t create directory '%s' : %s", target, std::strerror(errno)));
            return;
        }
    }
    for (std::size_t which = 0; which < UsedFiles::listCount; ++which) {
        for (const std::string& path : files.list(static_cast<UsedFileList>(which))) {
            const ResolvedPath resolved = resolveUsedFile(path, folders);
            if (!resolved.found) {
                ui.showMessage(base::formatMessage("File :'%s' was not found!", resolved.lastTried));
                continue;
            }
            const fs::path destination = fs::path(target) / std::string(base::fileName(*resolved.found));
            // skip_existing: a file of that name already there is the user's and stays.
            fs::copy_file(*resolved.found, destination, fs::copy_options::skip_existing, error);
            if (error)
                ui.showMessage(base::formatMessage("Can`t copy file :'%s' : %s", *resolved.found, error.message()));
        }
    }
    ui.showMessage("Done!");
}

} // namespace tessarine::storage
