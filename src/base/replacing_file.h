#pragma once
// A file written in pieces under a hidden temporary name beside its path
// and renamed over the path only when whole and on disk, so a crash, a full
// disk or a failed build leaves the old file or none, never half a new one.
// Dropped uncommitted, the temporary file goes.

#include "base/little_endian.h"
#include "base/result.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace tessarine::base {

// The permissions a replacing file is made with.
struct FileMode {
    // The program's own files: for the user alone.
    static constexpr FileMode privateFile() { return {0600, false}; }
    // As any file the user saves: the umask applies.
    static constexpr FileMode userFile() { return {0666, false}; }
    // Set on the open file, so the umask takes nothing off (a save keeping
    // the permissions of the file it replaces).
    static constexpr FileMode exactly(unsigned bits) { return {bits, true}; }

    unsigned bits;
    bool exact;
};

class ReplacingFile {
public:
    static Result<ReplacingFile> create(const std::filesystem::path& path, FileMode mode = FileMode::privateFile());

    ReplacingFile(ReplacingFile&& other) noexcept;
    ReplacingFile& operator=(ReplacingFile&&) = delete;
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    ~ReplacingFile();

    // Appends; false when the file takes no more (see error()).
    bool append(ByteView bytes);
    // Writes over bytes already appended, for a length known only later.
    bool writeAt(std::uint64_t offset, ByteView bytes);
    std::uint64_t size() const { return m_size; }
    // Why the last append or writeAt failed.
    Error error() const;

    // Flushes, closes and renames over the path; once only.
    Status commit();

private:
    ReplacingFile(int fd, std::string temporary, std::string target)
        : m_fd(fd), m_temporary(std::move(temporary)), m_target(std::move(target)) {}
    void discard();

    int m_fd = -1;
    int m_errno = 0;
    std::uint64_t m_size = 0;
    std::string m_temporary;
    std::string m_target;
};

} // namespace tessarine::base
