#include "storage/scene_io/backup_file.h"

#include "base/files.h"
#include "base/replacing_file.h"

#include <fcntl.h>    // Required for: renameat2 flags
#include <sys/stat.h> // Required for: lstat()
#include <unistd.h>   // Required for: link()

#include <cerrno>
#include <cstdio> // Required for: rename(), renameat2()

namespace tessarine::storage {
namespace {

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
    return base::systemError("cannot keep the earlier file as", backup, error);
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

    // A save keeps the permissions the file had; a new file gets what any
    // file the user saves gets.
    const base::FileMode mode = exists && S_ISREG(old.st_mode) ? base::FileMode::exactly(old.st_mode & 07777)
                                                               : base::FileMode::userFile();
    base::Result<base::ReplacingFile> staged = base::ReplacingFile::create(path, mode);
    if (!staged)
        return staged.error();
    if (!staged->append(content))
        return staged->error();

    bool movedAway = false;
    if (exists && S_ISREG(old.st_mode)) {
        const base::Result<bool> kept = keepBackup(target, backupPathOf(path).string());
        if (!kept)
            return kept.error();
        movedAway = *kept;
    }
    base::Status committed = staged->commit();
    if (!committed && movedAway)
        std::rename(backupPathOf(path).c_str(), target.c_str());
    return committed;
}

} // namespace tessarine::storage
