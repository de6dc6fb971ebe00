#include "base/replacing_file.h"

#include "base/files.h"

#include <fcntl.h>    // Required for: open(), O_* flags
#include <sys/stat.h> // Required for: fchmod()
#include <unistd.h>   // Required for: pwrite(), fsync(), close(), unlink()

#include <cerrno>
#include <cstdio> // Required for: rename(), snprintf()
#include <cstring>
#include <random>
#include <utility>

namespace tessarine::base {
namespace {

// Hidden and in the target's folder, so the rename never crosses a file
// system; a name of its own, in case two writers replace one file.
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

Result<ReplacingFile> ReplacingFile::create(const std::filesystem::path& path, FileMode mode)
{
    std::string target = path.string();
    std::string temporary;
    // An exact mode is set once the file is open, past the umask; until
    // then the file is private.
    const int fd = createBeside(path, mode.exact ? 0600 : mode.bits, temporary);
    if (fd < 0)
        return systemError("cannot create a file beside", target, errno);
    if (mode.exact && ::fchmod(fd, static_cast<mode_t>(mode.bits)) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return systemError("cannot write", target, error);
    }
    return ReplacingFile(fd, std::move(temporary), std::move(target));
}

ReplacingFile::ReplacingFile(ReplacingFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_errno(other.m_errno), m_size(other.m_size),
      m_temporary(std::move(other.m_temporary)), m_target(std::move(other.m_target))
{
}

ReplacingFile::~ReplacingFile()
{
    discard();
}

void ReplacingFile::discard()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    ::unlink(m_temporary.c_str());
    m_fd = -1;
}

bool ReplacingFile::append(ByteView bytes)
{
    if (m_fd < 0 || !writeAll(m_fd, bytes)) {
        m_errno = m_fd < 0 ? EBADF : errno;
        return false;
    }
    m_size += bytes.size();
    return true;
}

bool ReplacingFile::writeAt(std::uint64_t offset, ByteView bytes)
{
    std::size_t done = 0;
    while (m_fd >= 0 && done < bytes.size()) {
        const ssize_t put = ::pwrite(m_fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            m_errno = put == 0 ? ENOSPC : errno;
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return m_fd >= 0;
}

Error ReplacingFile::error() const
{
    return systemError("cannot write", m_target, m_errno);
}

Status ReplacingFile::commit()
{
    if (m_fd < 0)
        return fail("the file " + m_target + " was already given up");
    // The data must be on disk before the rename makes it the file.
    const int fd = std::exchange(m_fd, -1);
    bool written = ::fsync(fd) == 0;
    int error = written ? 0 : errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(m_temporary.c_str());
        return systemError("cannot write", m_target, error);
    }
    if (std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        error = errno;
        ::unlink(m_temporary.c_str());
        return systemError("cannot replace", m_target, error);
    }
    return {};
}

} // namespace tessarine::base
