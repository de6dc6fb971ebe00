#pragma once
// Whole-file reads and replacing writes for the program's own small files
// (settings, lists, desktop entries) and ranged reads of a package, which may
// sit behind tens of megabytes of program image.

#include "base/little_endian.h"
#include "base/result.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>

namespace tessarine::base {

// The whole file when it is a regular file of at most maxSize bytes.
Result<Bytes> readWholeFile(const std::filesystem::path& path, std::size_t maxSize);

// The first maxSize bytes of a regular file, or all of a shorter one: for
// formats whose readers have no use for what lies past their largest content.
Result<Bytes> readFileStart(const std::filesystem::path& path, std::size_t maxSize);

// Writes `content` as the program's own file `path` (for the user alone)
// through a ReplacingFile: the old file or the new one, never half of it.
Status replaceFile(const std::filesystem::path& path, ByteView content);

// A regular file, or a link to one; an error or an empty path counts as none.
bool isRegularFile(const std::filesystem::path& path);

// Writes all of `content` to `fd`, going on after interrupted writes; false
// when the file takes no more.
bool writeAll(int fd, ByteView content);

// "<what> <path>: <the system's reason>" for a call that failed with
// `error`, by default the errno it left.
Error systemError(const std::string& what, const std::string& path, int error = errno);

// Creates a folder and its missing parents with mode 0700.
Status makeFolders(const std::string& folder);

// An open regular file read at offsets; closed with the object.
class RandomAccessFile {
public:
    static Result<RandomAccessFile> open(const std::filesystem::path& path);

    RandomAccessFile(RandomAccessFile&& other) noexcept;
    RandomAccessFile& operator=(RandomAccessFile&& other) noexcept;
    RandomAccessFile(const RandomAccessFile&) = delete;
    RandomAccessFile& operator=(const RandomAccessFile&) = delete;
    ~RandomAccessFile();

    std::uint64_t size() const { return m_size; }
    // Fills `out` from `offset`; false when the range is not all there.
    bool readAt(std::uint64_t offset, MutableByteView out) const;

private:
    RandomAccessFile(int fd, std::uint64_t size) : m_fd(fd), m_size(size) {}

    int m_fd = -1;
    std::uint64_t m_size = 0;
};

} // namespace tessarine::base
