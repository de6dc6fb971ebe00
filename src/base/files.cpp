#include "base/files.h"

#include "base/replacing_file.h"

#include <fcntl.h>    // Required for: open(), O_* flags
#include <sys/stat.h> // Required for: fstat(), mkdir()
#include <unistd.h>   // Required for: pread(), write(), fsync(), close()

#include <cerrno>
#include <cstdio> // Required for: rename(), snprintf()
#include <cstring>
#include <limits>
#include <random>
#include <utility>

namespace tessarine::base {
namespace {

// O_NONBLOCK keeps a FIFO named where a file was expected from hanging the
// open; it changes nothing for the regular files we go on to read.
Result<int> openRegular(const std::filesystem::path& path, struct stat& info, const char* failure)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return systemError(failure, path.string());
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(path.string() + " is not a regular file");
    }
    return fd;
}

bool readFully(int fd, std::uint64_t offset, MutableByteView out)
{
    std::size_t done = 0;
    while (done < out.size()) {
        const std::uint64_t at = offset + done;
        if (at > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
            return false;
        const ssize_t got = ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

enum class Beyond { refuse, leave };

// What readWholeFile and readFileStart share: a file larger than `maxSize`
// is refused, or read up to it.
Result<Bytes> readRegular(const std::filesystem::path& path, std::size_t maxSize, Beyond beyond)
{
    struct stat info {};
    Result<int> fd = openRegular(path, info, "cannot read");
    if (!fd)
        return fd.error();
    std::uint64_t size = static_cast<std::uint64_t>(info.st_size);
    if (size > maxSize) {
        if (beyond == Beyond::refuse) {
            ::close(*fd);
            return fail(path.string() + " is larger than " + std::to_string(maxSize) + " bytes");
        }
        size = maxSize;
    }
    Bytes data(static_cast<std::size_t>(size));
    const bool read = readFully(*fd, 0, data);
    ::close(*fd);
    if (!read)
        return fail("cannot read " + path.string());
    return data;
}

// A hidden name beside `target` that no file holds yet, created with `mode`
// less the umask; -1 with errno when none can be made.
int createBeside(const std::filesystem::path& target, unsigned mode, std::string& temporary)
{
    constexpr int attempts = 100;
    std::random_device entropy;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x", entropy());
        temporary = target.parent_path().string();
        if (!temporary.empty())
            temporary += '/';
        // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict) about the
        // temporaries of a chained operator+.
        temporary += '.';
        temporary += target.filename().string();
        temporary += suffix;
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

Error systemError(const std::string& what, const std::string& path, int error)
{
    return fail(what + " " + path + ": " + std::strerror(error));
}

bool isRegularFile(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

bool writeAll(int fd, ByteView content)
{
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t put = ::write(fd, content.data() + done, content.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

Result<Bytes> readWholeFile(const std::filesystem::path& path, std::size_t maxSize)
{
    return readRegular(path, maxSize, Beyond::refuse);
}

Result<Bytes> readFileStart(const std::filesystem::path& path, std::size_t maxSize)
{
    return readRegular(path, maxSize, Beyond::leave);
}

Result<StagedFile> StagedFile::write(const std::filesystem::path& target, ByteView content, FileMode mode)
{
    const std::string targetName = target.string();
    std::string temporary;
    // An exact mode is set once the file is open; until then it is private.
    const int fd = createBeside(target, mode.exact ? 0600 : mode.bits, temporary);
    if (fd < 0)
        return systemError("cannot create a file beside", targetName);
    StagedFile staged(targetName, std::move(temporary));
    // The data must be on disk before the rename makes it the file.
    bool written = (!mode.exact || ::fchmod(fd, static_cast<mode_t>(mode.bits)) == 0) && writeAll(fd, content)
        && ::fsync(fd) == 0;
    int error = written ? 0 : errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written)
        return systemError("cannot write", targetName, error);
    return staged;
}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : m_target(std::move(other.m_target)), m_temporary(std::exchange(other.m_temporary, {}))
{
}

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept
{
    if (this != &other) {
        discard();
        m_target = std::move(other.m_target);
        m_temporary = std::exchange(other.m_temporary, {});
    }
    return *this;
}

StagedFile::~StagedFile()
{
    discard();
}

void StagedFile::discard()
{
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
    m_temporary.clear();
}

Status StagedFile::commit()
{
    if (m_temporary.empty())
        return fail("nothing staged for " + m_target);
    if (std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        const int error = errno;
        discard();
        return systemError("cannot replace", m_target, error);
    }
    m_temporary.clear();
    return {};
}

Status replaceFile(const std::filesystem::path& path, ByteView content)
{
    Result<StagedFile> staged = StagedFile::write(path, content, FileMode::privateFile());
    if (!staged)
        return staged.error();
    return staged->commit();
}

Status makeFolders(const std::string& folder)
{
    if (folder.empty())
        return fail("no folder given");
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string prefix = folder.substr(0, end);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return systemError("cannot create", prefix);
        if (end == std::string::npos || end + 1 >= folder.size())
            break;
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return fail(folder + " is not a folder");
    return {};
}

Result<RandomAccessFile> RandomAccessFile::open(const std::filesystem::path& path)
{
    struct stat info {};
    Result<int> fd = openRegular(path, info, "cannot open");
    if (!fd)
        return fd.error();
    return RandomAccessFile(*fd, static_cast<std::uint64_t>(info.st_size));
}

RandomAccessFile::RandomAccessFile(RandomAccessFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_size(other.m_size)
{
}

RandomAccessFile& RandomAccessFile::operator=(RandomAccessFile&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_size = other.m_size;
    }
    return *this;
}

RandomAccessFile::~RandomAccessFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool RandomAccessFile::readAt(std::uint64_t offset, MutableByteView out) const
{
    if (offset > m_size || out.size() > m_size - offset)
        return false;
    return readFully(m_fd, offset, out);
}

} // namespace tessarine::base
