#include "player/package_builder.h"

#include "base/files.h"
#include "base/folder_lookup.h"
#include "base/format.h"
#include "storage/block_container.h"
#include "storage/used_files.h"

#include <filesystem>
#include <sys/stat.h>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

namespace tessarine::player {
namespace {

namespace fs = std::filesystem;

// Both the program image and the stub must fit the 32-bit lengths of the tails.
constexpr std::size_t maxImageSize = std::numeric_limits<std::uint32_t>::max();

bool namesFile(std::string_view path)
{
    std::error_code error;
    const auto found = base::resolveFile(path);
    return found && fs::is_regular_file(*found, error);
}

base::Error refuse(base::UserInterface& ui, std::string message)
{
    ui.showMessage(message);
    return base::fail(std::move(message));
}

void report(const BuildProgressCallback& progress, BuildProgress::Step step, std::size_t done, std::size_t count,
            std::string_view path)
{
    if (progress)
        progress(BuildProgress{step, done, count, path});
}

// Steps 1 to 4: the numbers and paths of everything the package carries.
std::optional<FileTable> gatherFiles(const SceneList& scenes, const ListSettings& settings,
                                     const PackageSources& sources, base::UserInterface& ui)
{
    FileTable table;
    if (settings.authorInfoFile.size() < 3) {
        ui.showMessage("Missing 'About Author' file");
        return std::nullopt;
    }
    if (!namesFile(settings.authorInfoFile)) {
        ui.showMessage(base::formatMessage("File not found :%s", settings.authorInfoFile));
        return std::nullopt;
    }
    table.add(FileTable::authorInfoNumber, settings.authorInfoFile);

    if (!settings.soundFile.empty()) {
        if (!namesFile(settings.soundFile)) {
            ui.showMessage(base::formatMessage("File not found :%s", settings.soundFile));
            return std::nullopt;
        }
        table.add(FileTable::soundNumber, settings.soundFile);
    }

    std::int32_t next = FileTable::firstGatheredNumber;
    const storage::UsedFileFolders folders{sources.programFolder, sources.tempFolder, {}};
    for (const SceneList::Scene& scene : scenes.scenes()) {
        if (scene.slot < 0 || scene.slot >= SceneList::packedSlots)
            continue;
        if (!namesFile(scene.path)) {
            ui.showMessage(base::formatMessage("Can`t find scene file : %s ", scene.path));
            return std::nullopt;
        }
        // A scene listed twice is packed twice; its used files only once.
        table.add(next++, scene.path);
        const base::Result<storage::UsedFiles> used = storage::scanUsedFiles(scene.path, folders, ui);
        if (!used)
            continue; // unreadable: step 7 says so for the scene itself
        for (const auto list : {storage::UsedFileList::Objects, storage::UsedFileList::Textures,
                                storage::UsedFileList::MeshTextures}) {
            for (const std::string& path : used->list(list)) {
                if (!table.holdsPath(path))
                    table.add(next++, path);
            }
        }
    }
    table.add(next, sources.programFolder + std::string(pictureMeshName));
    return table;
}

base::Result<base::Bytes> readProgramFile(const fs::path& path, base::UserInterface& ui)
{
    base::Result<base::Bytes> image = base::readWholeFile(path, maxImageSize);
    if (!image)
        return refuse(ui, image.error().message);
    return image;
}

// A screensaver, a demo and an installer are programs: they are made
// executable for whoever the user's umask lets run them. A module file is data.
enum class OutputMode { Program, Data };

base::Status makeRunnable(const std::string& path)
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::chmod(path.c_str(), 0777 & ~mask) != 0)
        return base::fail("cannot make " + path + " executable");
    return {};
}

// The shared end of every kind: build, compress, assemble, replace, "Done!".
template <typename Assemble>
base::Result<std::string> writePackage(const std::string& path, OutputMode mode, const SceneList& scenes,
                                       const ListSettings& settings, const PackageSources& sources,
                                       base::UserInterface& ui, const BuildProgressCallback& progress,
                                       Assemble assemble)
{
    const std::optional<PackageBody> body = buildPackageBody(scenes, settings, sources, ui, progress);
    if (!body)
        return base::fail("the package was not built");
    const std::size_t fileCount = body->fileTable().entries().size();
    report(progress, BuildProgress::Step::Compressing, fileCount, fileCount, {});
    base::Result<base::Bytes> compressed = body->serializeCompressed();
    if (!compressed)
        return refuse(ui, compressed.error().message);
    base::Result<base::Bytes> package = assemble(*compressed);
    if (!package)
        return package.error();
    report(progress, BuildProgress::Step::Writing, fileCount, fileCount, path);
    if (const base::Status written = base::replaceFile(path, *package); !written)
        return refuse(ui, written.message());
    if (mode == OutputMode::Program) {
        if (const base::Status runnable = makeRunnable(path); !runnable)
            return refuse(ui, runnable.message());
    }
    ui.showMessage("Done!");
    return path;
}

void removeOld(const std::string& path)
{
    std::error_code ignored; // what cannot be removed, the rename replaces or fails on
    fs::remove(path, ignored);
}

} // namespace

std::optional<PackageBody> buildPackageBody(const SceneList& scenes, const ListSettings& settings,
                                            const PackageSources& sources, base::UserInterface& ui,
                                            const BuildProgressCallback& progress)
{
    std::optional<FileTable> table = gatherFiles(scenes, settings, sources, ui);
    if (!table)
        return std::nullopt;

    PackageBody body(scenes, settings);
    const storage::UsedFileFolders folders{sources.programFolder, sources.tempFolder, {}};
    const std::vector<FileTable::Entry> entries = table->entries();
    // The reader inflates no more than maxInflatedSize, so a larger package
    // would never play; the headroom is for the file table and the block table.
    constexpr std::size_t headroom = std::size_t{1} << 20;
    std::size_t packed = body.container().serialize().size() + headroom;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const FileTable::Entry& entry = entries[i];
        report(progress, BuildProgress::Step::ReadingFile, i, entries.size(), entry.path);
        const storage::ResolvedPath resolved = storage::resolveUsedFile(entry.path, folders);
        std::optional<base::Bytes> content;
        if (resolved.found) {
            if (base::Result<base::Bytes> read = base::readWholeFile(*resolved.found, storage::BlockContainer::maxInflatedSize);
                read && !read->empty())
                content = std::move(*read);
        }
        if (!content) {
            ui.showMessage(base::formatMessage("Can`t find %s", resolved.found.value_or(resolved.lastTried)));
            table->remove(entry.number);
            continue;
        }
        packed += content->size() + 8;
        if (packed > storage::BlockContainer::maxInflatedSize) {
            ui.showMessage(base::formatMessage("Can`t pack %s: the package would pass %d MB", entry.path,
                                               storage::BlockContainer::maxInflatedSize >> 20));
            return std::nullopt;
        }
        if (const base::Status added = body.addFile(entry.number, *content); !added) {
            ui.showMessage(added.message());
            return std::nullopt;
        }
    }
    body.addFileTable(*table);
    return body;
}

base::Result<std::string> makePackage(OutputKind kind, const SceneList& scenes, const ListSettings& settings,
                                      const PackageSources& sources, base::UserInterface& ui,
                                      const BuildProgressCallback& progress, InstallerName name)
{
    base::Result<std::string> output = outputPathForMake(settings, kind, name);
    if (!output)
        return refuse(ui, output.error().message);
    const std::string& path = *output;
    removeOld(path);

    const std::string stubPath = sources.programFolder + std::string(installerStubName);
    if (kind != OutputKind::ScreensaverOrDemo && !namesFile(stubPath))
        return refuse(ui, base::formatMessage("Can`t find '%s'", stubPath));

    return writePackage(path, OutputMode::Program, scenes, settings, sources, ui, progress,
                        [&](const base::Bytes& body) -> base::Result<base::Bytes> {
        base::Bytes payload;
        if (kind == OutputKind::Module) {
            payload = assembleModule(body);
        } else {
            base::Result<base::Bytes> image = readProgramFile(sources.programImage, ui);
            if (!image)
                return image.error();
            base::Result<base::Bytes> screensaver = assembleScreensaver(*image, body);
            if (!screensaver)
                return refuse(ui, screensaver.error().message);
            if (kind == OutputKind::ScreensaverOrDemo)
                return screensaver;
            payload = std::move(*screensaver);
        }
        base::Result<base::Bytes> stub = readProgramFile(stubPath, ui);
        if (!stub)
            return stub.error();
        base::Result<base::Bytes> installer = assembleInstaller(
            *stub, settings.showName, payload,
            kind == OutputKind::Module ? InstallerKind::Module : InstallerKind::Screensaver);
        if (!installer)
            return refuse(ui, installer.error().message);
        return installer;
    });
}

base::Result<std::string> makeModuleFile(const std::filesystem::path& path, const SceneList& scenes,
                                         const ListSettings& settings, const PackageSources& sources,
                                         base::UserInterface& ui, const BuildProgressCallback& progress)
{
    if (settings.showName.empty())
        return refuse(ui, "Please enter the name of screen saver / demo.");
    removeOld(path.string());
    return writePackage(path.string(), OutputMode::Data, scenes, settings, sources, ui, progress,
                        [](const base::Bytes& body) -> base::Result<base::Bytes> { return assembleModule(body); });
}

} // namespace tessarine::player
