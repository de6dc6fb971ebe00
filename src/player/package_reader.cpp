#include "player/package_reader.h"

#include "base/paths.h"
#include "base/files.h"

#include <fcntl.h>    // Required for: open(), openat(), O_* flags
#include <stdio.h>    // Required for: renameat()
#include <unistd.h>   // Required for: write(), close(), unlinkat()

#include <cerrno>
#include <cstring>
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

// A fresh file of our own in the folder, then a rename over `name`: whatever
// stood under that name (a link, a file with other links to it) is replaced
// as a directory entry and never opened.
base::Status writeInFolder(const FolderHandle& folder, const std::string& name, std::int32_t number,
                           base::ByteView content)
{
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = ".extract-" + std::to_string(number) + "-" + std::to_string(attempt);
        fd = ::openat(folder.fd(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return base::fail(std::string("cannot create a file in the folder: ") + std::strerror(errno));
    bool written = base::writeAll(fd, content);
    int error = written ? 0 : errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && ::renameat(folder.fd(), temporary.c_str(), folder.fd(), name.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlinkat(folder.fd(), temporary.c_str(), 0);
        return base::fail(std::string("cannot write: ") + std::strerror(error));
    }
    return {};
}

base::Result<LoadedPackage> loadBody(PackageKind kind, base::ByteView bodyBytes, const std::string& tempFolder,
                                     bool settingsOnly)
{
    base::Result<PackageBody> body = PackageBody::parseCompressed(bodyBytes);
    if (!body)
        return body.error();
    if (const FolderHandle folder(tempFolder); folder.fd() < 0)
        return base::fail("cannot open the folder " + tempFolder + ": " + std::strerror(folder.error()));
    LoadedPackage loaded{kind, body->scenes(), body->settings(), body->fileTable(), {}};
    loaded.extracted = extractPackageFiles(*body, tempFolder, settingsOnly);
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

std::vector<ExtractedFile> extractPackageFiles(const PackageBody& body, const std::string& folder, bool settingsOnly)
{
    std::vector<ExtractedFile> report;
    // Lower-cased name -> index in `report` of the highest number seen with content.
    std::map<std::string, std::size_t> winners;
    for (const FileTable::Entry& entry : body.fileTable().entries()) {
        if (settingsOnly && entry.number != FileTable::authorInfoNumber && entry.number != FileTable::soundNumber)
            continue;
        ExtractedFile& file = report.emplace_back(ExtractedFile{entry.number, entry.path, {}, Outcome::Written, {}});
        base::Result<std::string> name = extractionName(entry.path);
        if (!name) {
            file.outcome = Outcome::Refused;
            file.reason = name.error().message;
            continue;
        }
        file.name = *name;
        if (!body.fileContent(entry.number)) {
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

    const FolderHandle handle(folder);
    for (ExtractedFile& file : report) {
        if (file.outcome != Outcome::Written)
            continue;
        base::Status status = handle.fd() < 0
            ? base::Status(base::fail(std::string("cannot open the folder: ") + std::strerror(handle.error())))
            : writeInFolder(handle, file.name, file.number, *body.fileContent(file.number));
        if (!status) {
            file.outcome = Outcome::Refused;
            file.reason = status.message();
        }
    }
    return report;
}

base::Result<LoadedPackage> loadPackage(const std::filesystem::path& path, const std::string& tempFolder,
                                        bool settingsOnly)
{
    base::Result<base::RandomAccessFile> file = base::RandomAccessFile::open(path);
    if (!file)
        return file.error();
    const base::RandomAccessFile& source = *file;
    base::Result<BodyLocation> location = locatePackageBody(
        source.size(), [&source](std::uint64_t offset, base::MutableByteView out) { return source.readAt(offset, out); });
    if (!location)
        return location.error();
    base::Bytes body(static_cast<std::size_t>(location->size));
    if (!source.readAt(location->offset, body))
        return base::fail("cannot read the package body of " + path.string());
    return loadBody(location->kind, body, tempFolder, settingsOnly);
}

base::Result<LoadedPackage> loadPackage(base::ByteView file, const std::string& tempFolder, bool settingsOnly)
{
    base::Result<BodyLocation> location = findPackageBody(file);
    if (!location)
        return location.error();
    const base::ByteView body = file.subspan(static_cast<std::size_t>(location->offset),
                                             static_cast<std::size_t>(location->size));
    return loadBody(location->kind, body, tempFolder, settingsOnly);
}

} // namespace tessarine::player
