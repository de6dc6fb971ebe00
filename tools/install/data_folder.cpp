#include "data_folder.h"

#include "base/files.h"

#include <fcntl.h>    // Required for: open(), openat(), O_* flags
#include <stdio.h>    // Required for: renameat()
#include <sys/stat.h> // Required for: mkdirat(), fchmod(), fstatat()
#include <unistd.h>   // Required for: write(), fsync(), close(), unlinkat(), getpid()

#include <cerrno>

namespace tessarine::install {
namespace {

bool plainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos
        && name.find('\0') == std::string_view::npos;
}

} // namespace

base::Result<DataFolder> DataFolder::openRoot(const std::string& path)
{
    if (const base::Status made = base::makeFolders(path); !made)
        return base::fail(made.message());
    std::string folder = path;
    if (!folder.ends_with('/'))
        folder.push_back('/');
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return base::systemError("cannot open", folder);
    return DataFolder(fd, folder);
}

DataFolder::DataFolder(DataFolder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path))
{
}

DataFolder& DataFolder::operator=(DataFolder&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

DataFolder::~DataFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool DataFolder::contains(std::string_view name) const
{
    struct stat info {};
    return plainName(name) && ::fstatat(m_fd, std::string(name).c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

base::Result<DataFolder> DataFolder::child(std::string_view name, bool create) const
{
    const std::string path = m_path + std::string(name);
    if (!plainName(name))
        return base::fail("\"" + path + "\" is not a plain folder name");
    const std::string plain(name);
    if (create && ::mkdirat(m_fd, plain.c_str(), 0755) != 0 && errno != EEXIST)
        return base::systemError("cannot create", path);
    const int fd = ::openat(m_fd, plain.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // O_NOFOLLOW answers a link with ELOOP or, beside O_DIRECTORY, ENOTDIR;
        // say what it means.
        struct stat info {};
        if (::fstatat(m_fd, plain.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
            return base::fail(path + " is a link, which the installer does not follow");
        return base::systemError("cannot open", path, error);
    }
    return DataFolder(fd, path + "/");
}

base::Status DataFolder::writeFile(std::string_view name, base::ByteView content, mode_t mode) const
{
    const std::string path = m_path + std::string(name);
    if (!plainName(name))
        return base::fail("\"" + path + "\" is not a plain file name");
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = ".install-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        fd = ::openat(m_fd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return base::systemError("cannot create a file in", m_path);
    // The mode is set on the open file, so the umask cannot take the
    // executable bit off an installed screensaver.
    bool written = base::writeAll(fd, content) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    int error = written ? 0 : errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    const std::string plain(name);
    if (written && ::renameat(m_fd, temporary.c_str(), m_fd, plain.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlinkat(m_fd, temporary.c_str(), 0);
        return base::systemError("cannot write", path, error);
    }
    return {};
}

base::Result<bool> DataFolder::removeFile(std::string_view name) const
{
    const std::string path = m_path + std::string(name);
    if (!plainName(name))
        return base::fail("\"" + path + "\" is not a plain file name");
    if (::unlinkat(m_fd, std::string(name).c_str(), 0) == 0)
        return true;
    if (errno == ENOENT)
        return false;
    return base::systemError("cannot remove", path);
}

bool DataFolder::removeEmptyFolder(std::string_view name) const
{
    return plainName(name) && ::unlinkat(m_fd, std::string(name).c_str(), AT_REMOVEDIR) == 0;
}

} // namespace tessarine::install
