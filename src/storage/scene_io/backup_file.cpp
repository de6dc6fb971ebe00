#include "storage/scene_io/backup_file.h"

#include "base/files.h"

#include <fcntl.h>    // Required for: open(), O_* flags, renameat2 flags
#include <sys/stat.h> // Required for: lstat(), fchmod()
#include <unistd.h>   // Required for: write(), fsync(), close(), link(), unlink()

#include <cerrno>
#include <cstdio> // Required for: rename(), renameat2()
#include <cstring>
#include <random>

namespace tessarine::storage {
namespace {

constexpr int temporaryNameAttempts = 100;

base::Error systemError(const std::string& what, const std::string& path, int error)
{
    return base::fail(what + " " + path + ": " + std::strerror(error));
}

// A hidden name beside the file, so the final rename never crosses a file
// system. Opened with the usual creation mode, so the umask applies as it
// does to any file the user saves.
int createTemporary(const std::filesystem::path& path, std::string& temporary)
{
    std::random_device entropy;
    for (int attempt = 0; attempt < temporaryNameAttempts; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x", entropy());
        temporary = path.parent_path().string();
        if (!temporary.empty())
            temporary += '/';
        temporary += '.';
        temporary += path.filename().string();
        temporary += suffix;
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// The old file becomes the backup unless one exists. A hard link does that
// without the scene file ever missing; where the file system has none, a
// rename that refuses to replace does it. True when the old file was moved
// away (so it must come back if the save fails).
base::Result<bool> keepBackup(const std::string& target, const std::string& backup)
{
    if (::link(target.c_str(), backup.c_str()) == 0 || errno == EEXIST)
        return false;
    if (::renameat2(AT_FDCWD, target.c_str(), AT_FDCWD, backup.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    int error = errno;
    if (error == EEXIST)
        return false;
    // A file system that cannot refuse to replace: look first. Nothing else
    // in the program writes the ".bak" meanwhile.
    if (error == EINVAL || error == ENOSYS) {
        struct stat existing {};
        if (::lstat(backup.c_str(), &existing) == 0)
            return false;
        if (std::rename(target.c_str(), backup.c_str()) == 0)
            return true;
        error = errno;
    }
    return systemError("cannot keep the earlier file as", backup, error);
}

} // namespace

std::filesystem::path backupPathOf(const std::filesystem::path& path)
{
    std::filesystem::path backup = path;
    backup.replace_extension(".bak");
    return backup;
}

base::Status writeKeepingBackup(const std::filesystem::path& path, base::ByteView content)
{
    const std::string target = path.string();
    struct stat old {};
    const bool exists = ::lstat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        return base::fail(target + " is a folder");

    std::string temporary;
    const int fd = createTemporary(path, temporary);
    if (fd < 0)
        return systemError("cannot create a file beside", target, errno);
    // A save keeps the permissions the file had.
    bool written = (!exists || !S_ISREG(old.st_mode) || ::fchmod(fd, old.st_mode & 07777) == 0)
        && base::writeAll(fd, content) && ::fsync(fd) == 0;
    int error = written ? 0 : errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(temporary.c_str());
        return systemError("cannot write", target, error);
    }

    bool movedAway = false;
    if (exists && S_ISREG(old.st_mode)) {
        const base::Result<bool> kept = keepBackup(target, backupPathOf(path).string());
        if (!kept) {
            ::unlink(temporary.c_str());
            return kept.error();
        }
        movedAway = *kept;
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
        ::unlink(temporary.c_str());
        if (movedAway)
            std::rename(backupPathOf(path).c_str(), target.c_str());
        return systemError("cannot replace", target, error);
    }
    return {};
}

} // namespace tessarine::storage
