#include "player/package_reader.h"

#include "base/paths.h"
#include "base/files.h"
#include "player/background_writer.h"
#include "storage/compressed_container_reader.h"

#include <fcntl.h>    // Required for: open(), openat(), O_* flags
#include <stdio.h>    // Required for: renameat()
#include <unistd.h>   // Required for: write(), close(), unlinkat()

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace tessarine::player {
namespace {

using Outcome = ExtractedFile::Outcome;

class FolderHandle {
public:
    explicit FolderHandle(const std::string& folder)
    {
        std::string path = folder;
        // A trailing '/' would make the kernel follow a link in the last part.
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        m_fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        m_error = m_fd < 0 ? errno : 0;
    }
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    ~FolderHandle()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    int fd() const { return m_fd; }
    int error() const { return m_error; }

private:
    int m_fd = -1;
    int m_error = 0;
};

base::Error systemError(const std::string& what, int error)
{
    return base::fail(what + ": " + std::strerror(error));
}

struct Temporary {
    int fd;
    std::string name;
};

// A fresh file of our own in the folder, which a rename later puts over
// its name: whatever stood under that name (a link, a file with other links
// to it) is replaced as a directory entry and never opened.
base::Result<Temporary> createTemporary(const FolderHandle& folder, std::int32_t number)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temporary = ".extract-" + std::to_string(number) + "-" + std::to_string(attempt);
        const int fd =
            ::openat(folder.fd(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0)
            return Temporary{fd, std::move(temporary)};
        if (errno != EEXIST)
            break;
    }
    return systemError("cannot create a file in the folder", errno);
}

base::Status renameInto(const FolderHandle& folder, const std::string& temporary, const std::string& name)
{
    if (::renameat(folder.fd(), temporary.c_str(), folder.fd(), name.c_str()) != 0) {
        const int error = errno;
        ::unlinkat(folder.fd(), temporary.c_str(), 0);
        return systemError("cannot write", error);
    }
    return {};
}

bool wanted(std::int32_t number, bool settingsOnly)
{
    return !settingsOnly || number == FileTable::authorInfoNumber || number == FileTable::soundNumber;
}

// Which entries of the table are written, and under which names.
std::vector<ExtractedFile> planExtraction(const FileTable& table, const std::function<bool(std::int32_t)>& hasContent,
                                          bool settingsOnly)
{
    std::vector<ExtractedFile> report;
    // Lower-cased name -> index in `report` of the highest number seen with content.
    std::map<std::string, std::size_t> winners;
    for (const FileTable::Entry& entry : table.entries()) {
        if (!wanted(entry.number, settingsOnly))
            continue;
        ExtractedFile& file = report.emplace_back(ExtractedFile{entry.number, entry.path, {}, Outcome::Written, {}});
        base::Result<std::string> name = extractionName(entry.path);
        if (!name) {
            file.outcome = Outcome::Refused;
            file.reason = name.error().message;
            continue;
        }
        file.name = *name;
        if (!hasContent(entry.number)) {
            file.outcome = Outcome::Missing;
            file.reason = "the package holds no content for file " + std::to_string(entry.number);
            continue;
        }
        const auto [it, first] = winners.try_emplace(base::lowerAscii(file.name), report.size() - 1);
        if (!first && report[it->second].number <= entry.number)
            it->second = report.size() - 1;
    }

    for (ExtractedFile& file : report) {
        if (file.outcome != Outcome::Written)
            continue;
        const ExtractedFile& winner = report[winners.at(base::lowerAscii(file.name))];
        if (&winner != &file) {
            file.outcome = Outcome::Superseded;
            file.reason = "file " + std::to_string(winner.number) + " of the same name is written instead";
        }
    }
    return report;
}

template <typename Put>
void writeWinners(std::vector<ExtractedFile>& report, Put put)
{
    for (ExtractedFile& file : report) {
        if (file.outcome != Outcome::Written)
            continue;
        if (const base::Status status = put(file); !status) {
            file.outcome = Outcome::Refused;
            file.reason = status.message();
        }
    }
}

// The body as it inflates: the list, its settings and the file table kept,
// every wanted file's bytes written straight into a temporary file of the
// folder. Only once the whole layout has read are the files renamed to
// their names; whatever is left is removed with this object, so a body
// that breaks off writes nothing. The files are made and written beside
// the inflation.
class StreamedExtraction final : public storage::BlockVisitor {
public:
    StreamedExtraction(const FolderHandle& folder, bool settingsOnly) : m_folder(folder), m_settingsOnly(settingsOnly) {}
    StreamedExtraction(const StreamedExtraction&) = delete;
    StreamedExtraction& operator=(const StreamedExtraction&) = delete;
    ~StreamedExtraction() override
    {
        if (std::exchange(m_writing, false))
            m_writer.close();
        (void)m_writer.wait();
        for (const auto& [number, name] : m_temporaries) {
            if (!name.empty())
                ::unlinkat(m_folder.fd(), name.c_str(), 0);
        }
    }

    base::Status beginBlock(std::int32_t key, std::size_t) override
    {
        m_kept = nullptr;
        // As in a parsed container, the first block of a key is the one found.
        if (key == package_keys::fileTable || key == package_keys::sceneList || key == package_keys::listSettings) {
            std::optional<base::Bytes>& kept = m_index[key];
            if (!kept) {
                kept.emplace();
                m_kept = &*kept;
            }
            return {};
        }
        if (key < package_keys::firstFile)
            return {};
        const std::int32_t number = key - package_keys::firstFile;
        if (!wanted(number, m_settingsOnly) || m_temporaries.contains(number))
            return {};
        // A package that cannot be written whole is not worth inflating further.
        if (m_writer.failed())
            return written();
        // The name is the writer's to fill in, and ours to read once it has
        // done: other entries coming into the map leave this one in place.
        std::string* name = &m_temporaries.emplace(number, std::string()).first->second;
        m_writer.open([this, number, name]() -> base::Result<int> {
            base::Result<Temporary> temporary = createTemporary(m_folder, number);
            if (!temporary)
                return temporary.error();
            *name = std::move(temporary->name);
            return temporary->fd;
        });
        m_writing = true;
        return {};
    }

    // A file's bytes inflate straight into the writer's buffer.
    base::MutableByteView blockSpace() override { return m_writing ? m_writer.space() : base::MutableByteView{}; }

    base::Status blockBytes(base::ByteView bytes) override
    {
        if (m_kept)
            m_kept->insert(m_kept->end(), bytes.begin(), bytes.end());
        if (m_writing)
            m_writer.commit(bytes.size());
        return {};
    }

    base::Status endBlock() override
    {
        m_kept = nullptr;
        if (std::exchange(m_writing, false))
            m_writer.close();
        return {};
    }

    base::Result<PackageIndex> index() const
    {
        const auto block = [this](std::int32_t key) -> std::optional<base::ByteView> {
            const auto it = m_index.find(key);
            if (it == m_index.end() || !it->second)
                return std::nullopt;
            return base::ByteView(*it->second);
        };
        return parsePackageIndex(block(package_keys::fileTable), block(package_keys::sceneList),
                                 block(package_keys::listSettings));
    }

    // Every file made, written whole and closed.
    base::Status written() { return m_writer.wait(); }

    std::vector<ExtractedFile> extract(const FileTable& table)
    {
        std::vector<ExtractedFile> report = planExtraction(
            table, [this](std::int32_t number) { return m_temporaries.contains(number); }, m_settingsOnly);
        writeWinners(report, [this](const ExtractedFile& file) {
            const auto it = m_temporaries.find(file.number);
            const std::string temporary = it->second;
            m_temporaries.erase(it);
            return renameInto(m_folder, temporary, file.name);
        });
        return report;
    }

private:
    const FolderHandle& m_folder;
    bool m_settingsOnly;
    std::map<std::int32_t, std::optional<base::Bytes>> m_index;
    std::map<std::int32_t, std::string> m_temporaries; // file number -> its temporary name, once made
    base::Bytes* m_kept = nullptr;
    bool m_writing = false; // the block begun last is a file's
    BackgroundWriter m_writer;
};

base::Result<LoadedPackage> loadBody(PackageKind kind, std::uint64_t size, const storage::CompressedReadAt& readAt,
                                     const std::string& tempFolder, bool settingsOnly)
{
    const FolderHandle folder(tempFolder);
    if (folder.fd() < 0)
        return base::fail("cannot open the folder " + tempFolder + ": " + std::strerror(folder.error()));
    StreamedExtraction extraction(folder, settingsOnly);
    if (const base::Status status = storage::readCompressedContainer(size, readAt, extraction); !status)
        return base::fail(status.message());
    if (const base::Status status = extraction.written(); !status)
        return base::fail(status.message());
    base::Result<PackageIndex> index = extraction.index();
    if (!index)
        return index.error();
    LoadedPackage loaded{kind, std::move(index->scenes), std::move(index->settings), std::move(index->files), {}};
    loaded.extracted = extraction.extract(loaded.files);
    return loaded;
}

} // namespace

base::Result<std::string> extractionName(std::string_view storedPath)
{
    const std::string_view name = base::fileName(storedPath);
    if (name.empty())
        return base::fail("the stored path has no file name");
    if (name == "." || name == "..")
        return base::fail("\"" + std::string(name) + "\" is not a file name");
    if (name.find('\0') != std::string_view::npos)
        return base::fail("the file name holds a zero byte");
    return std::string(name);
}

base::Result<LoadedPackage> loadPackage(const std::filesystem::path& path, const std::string& tempFolder,
                                        bool settingsOnly)
{
    base::Result<base::RandomAccessFile> file = base::RandomAccessFile::open(path);
    if (!file)
        return file.error();
    const base::RandomAccessFile& source = *file;
    base::Result<BodyLocation> location = locatePackageBody(source.size(), readerOf(source));
    if (!location)
        return location.error();
    return loadPackageBody(source, *location, tempFolder, settingsOnly);
}

base::Result<LoadedPackage> loadPackageBody(const base::RandomAccessFile& file, const BodyLocation& body,
                                            const std::string& tempFolder, bool settingsOnly)
{
    const std::uint64_t start = body.offset;
    return loadBody(body.kind, body.size,
                    [&file, start](std::uint64_t offset, base::MutableByteView out) {
                        return file.readAt(start + offset, out);
                    },
                    tempFolder, settingsOnly);
}

base::Result<LoadedPackage> loadPackage(base::ByteView file, const std::string& tempFolder, bool settingsOnly)
{
    base::Result<BodyLocation> location = findPackageBody(file);
    if (!location)
        return location.error();
    const base::ByteView body = file.subspan(static_cast<std::size_t>(location->offset),
                                             static_cast<std::size_t>(location->size));
    return loadBody(location->kind, body.size(), readerOf(body), tempFolder, settingsOnly);
}

} // namespace tessarine::player
