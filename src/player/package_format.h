#pragma once
// The package: its body (a compressed container of the play list, its
// settings, the packed files and the table naming them) and the three files
// a body is delivered in. All integers little-endian.
//
//   screensaver or demo: program image (P bytes), "SCR01", body, P (u32)
//   module (".ss"):      "SCR01", body
//   installer:           stub (I bytes), show name (255), payload, "SCR" or "MOD", I (u32)
//
// An ELF image has no spare header bytes for a marker, so a screensaver is
// told by its tail: the last 4 bytes give P and "SCR01" stands at P. The
// installer's payload is a whole screensaver or module file.
//
// Finding a body never reads outside the file: a tail, marker or body
// header that does not fit is refused, and so is a body whose compressed
// stream claims more bytes than the file holds after it.

#include "base/files.h"
#include "base/little_endian.h"
#include "base/result.h"
#include "player/list_settings.h"
#include "player/scene_list.h"
#include "storage/block_container.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessarine::player {

// FileTable: file number -> the path it was packed from, with its zero.
// Numbers count from 0 in the order of gathering; 0 is the author
// information, 1 the list's music (absent without one), then the rest.
class FileTable {
public:
    struct Entry {
        std::int32_t number;
        std::string path;
        bool operator==(const Entry&) const = default;
    };

    static constexpr std::int32_t authorInfoNumber = 0;
    static constexpr std::int32_t soundNumber = 1;
    static constexpr std::int32_t firstGatheredNumber = 2;

    void add(std::int32_t number, std::string_view path);
    bool remove(std::int32_t number);
    // Asked with the path and its zero, as the builder does, so "a.x" is not
    // found in "a.x.bak".
    bool holdsPath(std::string_view path) const;
    // In slot order; a path is its block up to the first zero.
    std::vector<Entry> entries() const;

    base::Bytes serialize() const;
    base::Status parse(base::ByteView data);

private:
    storage::BlockContainer m_table;
};

namespace package_keys {
inline constexpr std::int32_t fileTable = 0;
inline constexpr std::int32_t sceneList = 1;
inline constexpr std::int32_t listSettings = 2;
inline constexpr std::int32_t firstFile = 10; // file number k is block 10 + k
inline constexpr std::int32_t highestFileNumber = std::numeric_limits<std::int32_t>::max() - firstFile;
} // namespace package_keys

// What a body must hold besides its files, taken from their blocks; a
// block missing or not whole is refused.
struct PackageIndex {
    SceneList scenes;
    ListSettings settings;
    FileTable files;
};
base::Result<PackageIndex> parsePackageIndex(std::optional<base::ByteView> table, std::optional<base::ByteView> scenes,
                                             std::optional<base::ByteView> settings);

// The body in its slot order: the list (1), its settings (2), the file
// contents (10 + k, ascending k), the file table (0) last, after the files
// that failed were taken out of it.
class PackageBody {
public:
    PackageBody(const SceneList& scenes, const ListSettings& settings);

    // Call in ascending number, then addFileTable once.
    base::Status addFile(std::int32_t number, base::ByteView content);
    void addFileTable(const FileTable& table);

    const storage::BlockContainer& container() const { return m_blocks; }
    base::Result<base::Bytes> serializeCompressed() const { return m_blocks.serializeCompressed(); }

    // A body needs its table, its list and whole settings; a container that
    // breaks off anywhere is refused rather than half extracted.
    static base::Result<PackageBody> parseCompressed(base::ByteView body);

    const SceneList& scenes() const { return m_scenes; }
    const ListSettings& settings() const { return m_settings; }
    const FileTable& fileTable() const { return m_files; }
    std::optional<base::ByteView> fileContent(std::int32_t number) const;

private:
    PackageBody() = default;

    storage::BlockContainer m_blocks;
    SceneList m_scenes;
    ListSettings m_settings;
    FileTable m_files;
};

inline constexpr std::string_view packageMarker = "SCR01";
inline constexpr std::size_t installerNameWidth = 255;
// The largest body a reader takes in; no show comes near it.
inline constexpr std::uint64_t maxPackageBodySize = std::uint64_t{1} << 30;

enum class PackageKind { Screensaver, Module };
enum class InstallerKind { Screensaver, Module }; // "SCR", "MOD"

base::Result<base::Bytes> assembleScreensaver(base::ByteView image, base::ByteView body);
// The parts around a body, for a writer that streams the image and body
// instead of assembling the file in memory.
base::Bytes screensaverTail(std::uint32_t imageSize);
base::Bytes installerNameField(std::string_view showName);
base::Bytes installerTail(InstallerKind kind, std::uint32_t stubSize);
base::Bytes assembleModule(base::ByteView body);
base::Result<base::Bytes> assembleInstaller(base::ByteView stub, std::string_view showName,
                                            base::ByteView payload, InstallerKind kind);

struct BodyLocation {
    PackageKind kind;
    std::uint64_t offset; // of the body's 8-byte header, after "SCR01"
    std::uint64_t size;   // 8 + the stream length C
    bool operator==(const BodyLocation&) const = default;
};

struct InstallerLocation {
    InstallerKind kind;
    std::uint32_t stubSize;       // I
    std::string showName;         // the 255-byte field up to its zero
    std::uint64_t payloadOffset;  // I + 255
    std::uint64_t payloadSize;    // to the 7 bytes of the tail
};

// Reads `out.size()` bytes at an offset; false when they are not there.
using ReadAt = std::function<bool(std::uint64_t offset, base::MutableByteView out)>;
// Over bytes in memory, or over an open file; either must outlive the reader.
ReadAt readerOf(base::ByteView file);
ReadAt readerOf(const base::RandomAccessFile& file);

// The program image size P of a screensaver or demo, from its tail: the last
// 4 bytes give P and "SCR01" stands at P, wholly before them. Refused, saying
// where the tail breaks, in any other file.
base::Result<std::uint64_t> screensaverImageSize(std::uint64_t fileSize, const ReadAt& readAt);

// "SCR01" at offset 0 is a module (body from 5); otherwise the screensaver tail.
base::Result<BodyLocation> locatePackageBody(std::uint64_t fileSize, const ReadAt& readAt);
base::Result<BodyLocation> findPackageBody(base::ByteView file);

base::Result<InstallerLocation> locateInstallerPayload(std::uint64_t fileSize, const ReadAt& readAt);
base::Result<InstallerLocation> findInstallerPayload(base::ByteView file);

} // namespace tessarine::player
