#include "player/package_builder.h"

#include "base/files.h"
#include "base/folder_lookup.h"
#include "base/format.h"
#include "base/replacing_file.h"
#include "storage/block_container.h"
#include "storage/compressed_container_writer.h"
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

// The numbers and paths of everything the package carries, checked for
// existence before any is read, so a missing one stops the build at once.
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
            continue; // unreadable: reading the scene to pack it says so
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

// A file the package carries, as found when the build was planned.
struct PlannedFile {
    std::int32_t number;
    std::filesystem::path path;
    std::uint64_t size;
};

struct PackagePlan {
    FileTable table; // without the files that were not found
    std::vector<PlannedFile> files;
};

// Step 7: every gathered file found, or its number dropped, and
// the whole kept within what a reader inflates. Only the sizes are taken
// here: the contents are read once, as they are packed.
std::optional<PackagePlan> planPackage(const PackageBody& body, const SceneList& scenes,
                                       const ListSettings& settings, const PackageSources& sources,
                                       base::UserInterface& ui, const BuildProgressCallback& progress)
{
    std::optional<FileTable> table = gatherFiles(scenes, settings, sources, ui);
    if (!table)
        return std::nullopt;
    PackagePlan plan;
    const storage::UsedFileFolders folders{sources.programFolder, sources.tempFolder, {}};
    const std::vector<FileTable::Entry> entries = table->entries();
    // The reader inflates no more than maxInflatedSize, so a larger package
    // would never play; the headroom is for the file table and the block table.
    constexpr std::size_t headroom = std::size_t{1} << 20;
    std::uint64_t packed = body.container().serialize().size() + headroom;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const FileTable::Entry& entry = entries[i];
        report(progress, BuildProgress::Step::ReadingFile, i, entries.size(), entry.path);
        const storage::ResolvedPath resolved = storage::resolveUsedFile(entry.path, folders);
        std::uint64_t size = 0;
        if (resolved.found) {
            if (const base::Result<base::RandomAccessFile> file = base::RandomAccessFile::open(*resolved.found))
                size = file->size();
        }
        if (size == 0 || size > storage::BlockContainer::maxInflatedSize) {
            ui.showMessage(base::formatMessage("Can`t find %s", resolved.found.value_or(resolved.lastTried)));
            table->remove(entry.number);
            continue;
        }
        packed += size + 8;
        if (packed > storage::BlockContainer::maxInflatedSize) {
            ui.showMessage(base::formatMessage("Can`t pack %s: the package would pass %d MB", entry.path,
                                               storage::BlockContainer::maxInflatedSize >> 20));
            return std::nullopt;
        }
        plan.files.push_back({entry.number, *resolved.found, size});
    }
    plan.table = std::move(*table);
    return plan;
}

constexpr std::size_t copyChunk = std::size_t{1} << 20;

// Hands the planned file to `put` a piece at a time. A file that changed
// size since the plan would no longer match the block table: refused.
template <typename Put>
base::Status readInPieces(const PlannedFile& planned, base::Bytes& buffer, Put put)
{
    const base::Result<base::RandomAccessFile> file = base::RandomAccessFile::open(planned.path);
    if (!file)
        return base::fail(file.error().message);
    if (file->size() != planned.size)
        return base::fail(planned.path.string() + " changed while the package was made");
    buffer.resize(copyChunk);
    for (std::uint64_t done = 0; done < planned.size;) {
        const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(copyChunk, planned.size - done));
        const base::MutableByteView bytes = base::MutableByteView(buffer).first(piece);
        if (!file->readAt(done, bytes))
            return base::fail("cannot read " + planned.path.string());
        if (base::Status status = put(base::ByteView(bytes)); !status)
            return status;
        done += piece;
    }
    return {};
}

// The blocks in the body's slot order: the list, its settings, the files
// in ascending number, the file table last (see PackageBody).
base::Status streamBody(base::ReplacingFile& out, const PackageBody& head, const PackagePlan& plan)
{
    const base::Bytes tableBlock = plan.table.serialize();
    const std::vector<storage::BlockContainer::Block> heads = head.container().blocks();
    std::vector<storage::BlockSize> sizes;
    for (const auto& block : heads)
        sizes.push_back({block.key, block.bytes.size()});
    for (const PlannedFile& file : plan.files)
        sizes.push_back({package_keys::firstFile + file.number, static_cast<std::size_t>(file.size)});
    sizes.push_back({package_keys::fileTable, tableBlock.size()});

    const std::uint64_t headerOffset = out.size();
    if (!out.append(base::Bytes(storage::CompressedContainerWriter::headerSize, 0)))
        return out.error();
    storage::CompressedContainerWriter writer(sizes, [&out](base::ByteView bytes) { return out.append(bytes); });
    for (const auto& block : heads) {
        if (base::Status status = writer.write(block.bytes); !status)
            return status;
    }
    base::Bytes buffer;
    for (const PlannedFile& file : plan.files) {
        if (base::Status status = readInPieces(file, buffer, [&writer](base::ByteView bytes) { return writer.write(bytes); });
            !status)
            return status;
    }
    if (base::Status status = writer.write(tableBlock); !status)
        return status;
    const auto header = writer.finish();
    if (!header)
        return header.error();
    if (!out.writeAt(headerOffset, *header))
        return out.error();
    return {};
}

// A program image copied into the output as it is read; answers its size.
base::Result<std::uint32_t> copyProgramFile(base::ReplacingFile& out, const fs::path& path)
{
    const base::Result<base::RandomAccessFile> file = base::RandomAccessFile::open(path);
    if (!file)
        return file.error();
    if (file->size() > maxImageSize)
        return base::fail(path.string() + " is larger than " + std::to_string(maxImageSize) + " bytes");
    base::Bytes buffer;
    const base::Status copied = readInPieces({0, path, file->size()}, buffer, [&out](base::ByteView bytes) -> base::Status {
        if (!out.append(bytes))
            return out.error();
        return {};
    });
    if (!copied)
        return base::fail(copied.message());
    return static_cast<std::uint32_t>(file->size());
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

// What goes around the body: an installer's stub and show name, and the
// program image of a screensaver.
struct OutputLayout {
    std::optional<InstallerKind> installer;
    std::optional<fs::path> stub;
    std::optional<fs::path> image;
    std::string showName;
};

base::Status writeLayout(base::ReplacingFile& out, const OutputLayout& layout, const PackageBody& head,
                         const PackagePlan& plan)
{
    std::uint32_t stubSize = 0;
    if (layout.installer) {
        base::Result<std::uint32_t> copied = copyProgramFile(out, *layout.stub);
        if (!copied)
            return base::fail(copied.error().message);
        stubSize = *copied;
        if (!out.append(installerNameField(layout.showName)))
            return out.error();
    }
    const std::uint64_t imageStart = out.size();
    if (layout.image) {
        if (base::Result<std::uint32_t> copied = copyProgramFile(out, *layout.image); !copied)
            return base::fail(copied.error().message);
    }
    const auto imageSize = static_cast<std::uint32_t>(out.size() - imageStart);
    const std::string_view marker = packageMarker;
    if (!out.append(base::ByteView(reinterpret_cast<const std::uint8_t*>(marker.data()), marker.size())))
        return out.error();
    if (base::Status status = streamBody(out, head, plan); !status)
        return status;
    if (layout.image && !out.append(screensaverTail(imageSize)))
        return out.error();
    if (layout.installer && !out.append(installerTail(*layout.installer, stubSize)))
        return out.error();
    return {};
}

// The shared end of every kind: plan, then stream image, body and tails
// into a file that replaces the output when whole; "Done!".
base::Result<std::string> writePackage(const std::string& path, OutputMode mode, const OutputLayout& layout,
                                       const SceneList& scenes, const ListSettings& settings,
                                       const PackageSources& sources, base::UserInterface& ui,
                                       const BuildProgressCallback& progress)
{
    const PackageBody head(scenes, settings);
    const std::optional<PackagePlan> plan = planPackage(head, scenes, settings, sources, ui, progress);
    if (!plan)
        return base::fail("the package was not built");
    const std::size_t fileCount = plan->table.entries().size();
    report(progress, BuildProgress::Step::Compressing, fileCount, fileCount, {});
    base::Result<base::ReplacingFile> out = base::ReplacingFile::create(path);
    if (!out)
        return refuse(ui, out.error().message);
    if (const base::Status written = writeLayout(*out, layout, head, *plan); !written)
        return refuse(ui, written.message());
    report(progress, BuildProgress::Step::Writing, fileCount, fileCount, path);
    if (const base::Status committed = out->commit(); !committed)
        return refuse(ui, committed.message());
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
    PackageBody body(scenes, settings);
    const std::optional<PackagePlan> plan = planPackage(body, scenes, settings, sources, ui, progress);
    if (!plan)
        return std::nullopt;
    base::Bytes buffer;
    base::Bytes content;
    for (const PlannedFile& file : plan->files) {
        content.clear();
        const base::Status read = readInPieces(file, buffer, [&content](base::ByteView bytes) -> base::Status {
            content.insert(content.end(), bytes.begin(), bytes.end());
            return {};
        });
        const base::Status added = read ? body.addFile(file.number, content) : read;
        if (!added) {
            ui.showMessage(added.message());
            return std::nullopt;
        }
    }
    body.addFileTable(plan->table);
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

    OutputLayout layout;
    layout.showName = settings.showName;
    if (kind != OutputKind::ScreensaverOrDemo) {
        layout.installer = kind == OutputKind::Module ? InstallerKind::Module : InstallerKind::Screensaver;
        layout.stub = stubPath;
    }
    if (kind != OutputKind::Module)
        layout.image = sources.programImage;
    return writePackage(path, OutputMode::Program, layout, scenes, settings, sources, ui, progress);
}

base::Result<std::string> makeModuleFile(const std::filesystem::path& path, const SceneList& scenes,
                                         const ListSettings& settings, const PackageSources& sources,
                                         base::UserInterface& ui, const BuildProgressCallback& progress)
{
    if (const base::Status named = checkShowName(settings); !named)
        return refuse(ui, named.message());
    removeOld(path.string());
    return writePackage(path.string(), OutputMode::Data, OutputLayout{}, scenes, settings, sources, ui, progress);
}

} // namespace tessarine::player
