#include "base/files.h"

#include "base/replacing_file.h"

#include <fcntl.h>    // Required for: open(), O_* flags
#include <sys/stat.h> // Required for: fstat(), mkdir()
#include <unistd.h>   // Required for: pread(), write(), close()

#include <cerrno>
#include <cstring>
#include <limits>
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

Status replaceFile(const std::filesystem::path& path, ByteView content)
{
    Result<ReplacingFile> file = ReplacingFile::create(path, FileMode::privateFile());
    if (!file)
        return file.error();
    if (!file->append(content))
        return file->error();
    return file->commit();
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
