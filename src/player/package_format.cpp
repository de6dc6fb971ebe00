#include "player/package_format.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace tessarine::player {
namespace {

constexpr std::size_t markerSize = packageMarker.size();
constexpr std::size_t tailSize = 4;               // P, or I after the installer's kind
constexpr std::size_t installerKindSize = 3;      // "SCR" or "MOD"
constexpr std::size_t installerTailSize = installerKindSize + 4;
constexpr std::size_t bodyHeaderSize = 8;         // stream length C, capacity K

constexpr std::string_view screensaverKindText = "SCR";
constexpr std::string_view moduleKindText = "MOD";

base::Bytes pathBlock(std::string_view path)
{
    base::Bytes block(path.begin(), path.end());
    block.push_back(0);
    return block;
}

std::string pathOf(base::ByteView block)
{
    return std::string(block.begin(), std::ranges::find(block, std::uint8_t{0}));
}

void append(base::Bytes& out, base::ByteView part)
{
    out.insert(out.end(), part.begin(), part.end());
}

void appendText(base::Bytes& out, std::string_view text)
{
    out.insert(out.end(), text.begin(), text.end());
}

void appendU32(base::Bytes& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

bool matches(base::ByteView bytes, std::string_view text)
{
    return bytes.size() == text.size() && std::equal(text.begin(), text.end(), bytes.begin());
}

// The body that starts at `offset` and may run to `end`: its header must fit
// and its stream must lie before `end`.
base::Result<BodyLocation> bodyAt(PackageKind kind, std::uint64_t offset, std::uint64_t end, const ReadAt& readAt)
{
    if (end < offset || end - offset < bodyHeaderSize)
        return base::fail("the package body has no room for its header");
    std::array<std::uint8_t, 4> length{};
    if (!readAt(offset, length))
        return base::fail("cannot read the package body's header");
    const std::uint64_t size = bodyHeaderSize + base::loadU32(length, 0);
    if (size > end - offset)
        return base::fail("the package body of " + std::to_string(size) + " bytes runs past the "
                          + std::to_string(end - offset) + " bytes after its marker");
    if (size > maxPackageBodySize)
        return base::fail("the package body of " + std::to_string(size) + " bytes is too large");
    return BodyLocation{kind, offset, size};
}

} // namespace

void FileTable::add(std::int32_t number, std::string_view path)
{
    m_table.add(number, pathBlock(path));
}

bool FileTable::remove(std::int32_t number)
{
    return m_table.remove(number);
}

bool FileTable::holdsPath(std::string_view path) const
{
    return m_table.findContent(pathBlock(path)) >= 0;
}

std::vector<FileTable::Entry> FileTable::entries() const
{
    std::vector<Entry> entries;
    for (const auto& block : m_table.blocks())
        entries.push_back({block.key, pathOf(block.bytes)});
    return entries;
}

base::Bytes FileTable::serialize() const
{
    return m_table.serialize();
}

base::Status FileTable::parse(base::ByteView data)
{
    return m_table.parse(data);
}

PackageBody::PackageBody(const SceneList& scenes, const ListSettings& settings)
    : m_scenes(scenes), m_settings(settings)
{
    m_blocks.add(package_keys::sceneList, scenes.serialize());
    m_blocks.add(package_keys::listSettings, encodeListSettings(settings));
}

base::Status PackageBody::addFile(std::int32_t number, base::ByteView content)
{
    if (number < 0 || number > package_keys::highestFileNumber)
        return base::fail("file number " + std::to_string(number) + " has no block key");
    if (m_blocks.add(package_keys::firstFile + number, content) < 0)
        return base::fail("file number " + std::to_string(number) + " is too large to pack");
    return {};
}

void PackageBody::addFileTable(const FileTable& table)
{
    m_files = table;
    m_blocks.add(package_keys::fileTable, table.serialize());
}

base::Result<PackageIndex> parsePackageIndex(std::optional<base::ByteView> table, std::optional<base::ByteView> scenes,
                                             std::optional<base::ByteView> settings)
{
    if (!table || !scenes || !settings)
        return base::fail("the package body lacks its file table, list or settings");
    PackageIndex index;
    if (const base::Status status = index.files.parse(*table); !status)
        return base::fail("the package's file table: " + status.message());
    if (const base::Status status = index.scenes.parse(*scenes); !status)
        return base::fail("the package's list of scenes: " + status.message());
    base::Result<ListSettings> decoded = decodeListSettings(*settings);
    if (!decoded)
        return base::fail("the package's settings: " + decoded.error().message);
    index.settings = std::move(*decoded);
    return index;
}

base::Result<PackageBody> PackageBody::parseCompressed(base::ByteView body)
{
    PackageBody parsed;
    if (const base::Status status = parsed.m_blocks.parseCompressed(body); !status)
        return base::fail(status.message());
    base::Result<PackageIndex> index =
        parsePackageIndex(parsed.m_blocks.find(package_keys::fileTable), parsed.m_blocks.find(package_keys::sceneList),
                          parsed.m_blocks.find(package_keys::listSettings));
    if (!index)
        return index.error();
    parsed.m_files = std::move(index->files);
    parsed.m_scenes = std::move(index->scenes);
    parsed.m_settings = std::move(index->settings);
    return parsed;
}

std::optional<base::ByteView> PackageBody::fileContent(std::int32_t number) const
{
    if (number < 0 || number > package_keys::highestFileNumber)
        return std::nullopt;
    return m_blocks.find(package_keys::firstFile + number);
}

base::Bytes screensaverTail(std::uint32_t imageSize)
{
    base::Bytes tail;
    appendU32(tail, imageSize);
    return tail;
}

base::Bytes installerNameField(std::string_view showName)
{
    base::Bytes field(installerNameWidth);
    base::storeText(field, 0, installerNameWidth, showName);
    return field;
}

base::Bytes installerTail(InstallerKind kind, std::uint32_t stubSize)
{
    base::Bytes tail;
    appendText(tail, kind == InstallerKind::Module ? moduleKindText : screensaverKindText);
    appendU32(tail, stubSize);
    return tail;
}

base::Result<base::Bytes> assembleScreensaver(base::ByteView image, base::ByteView body)
{
    if (image.size() > std::numeric_limits<std::uint32_t>::max())
        return base::fail("the program image is too large for the package's 32-bit length");
    base::Bytes out;
    out.reserve(image.size() + markerSize + body.size() + tailSize);
    append(out, image);
    appendText(out, packageMarker);
    append(out, body);
    append(out, screensaverTail(static_cast<std::uint32_t>(image.size())));
    return out;
}

base::Bytes assembleModule(base::ByteView body)
{
    base::Bytes out;
    out.reserve(markerSize + body.size());
    appendText(out, packageMarker);
    append(out, body);
    return out;
}

base::Result<base::Bytes> assembleInstaller(base::ByteView stub, std::string_view showName,
                                            base::ByteView payload, InstallerKind kind)
{
    if (stub.size() > std::numeric_limits<std::uint32_t>::max())
        return base::fail("the installer stub is too large for its 32-bit length");
    base::Bytes out;
    out.reserve(stub.size() + installerNameWidth + payload.size() + installerTailSize);
    append(out, stub);
    append(out, installerNameField(showName));
    append(out, payload);
    append(out, installerTail(kind, static_cast<std::uint32_t>(stub.size())));
    return out;
}

ReadAt readerOf(base::ByteView file)
{
    return [file](std::uint64_t offset, base::MutableByteView out) {
        if (offset > file.size() || out.size() > file.size() - offset)
            return false;
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
        return true;
    };
}

ReadAt readerOf(const base::RandomAccessFile& file)
{
    return [&file](std::uint64_t offset, base::MutableByteView out) { return file.readAt(offset, out); };
}

base::Result<std::uint64_t> screensaverImageSize(std::uint64_t fileSize, const ReadAt& readAt)
{
    if (fileSize < tailSize + markerSize)
        return base::fail("a file of " + std::to_string(fileSize) + " bytes has no room for a package");
    std::array<std::uint8_t, tailSize> tail{};
    if (!readAt(fileSize - tailSize, tail))
        return base::fail("cannot read the package tail");
    // 64-bit arithmetic on a 32-bit P cannot wrap.
    const std::uint64_t imageSize = base::loadU32(tail, 0);
    if (imageSize > fileSize - tailSize - markerSize)
        return base::fail("the package tail points to " + std::to_string(imageSize) + ", outside the "
                          + std::to_string(fileSize) + " bytes of the file");
    std::array<std::uint8_t, markerSize> marker{};
    if (!readAt(imageSize, marker) || !matches(marker, packageMarker))
        return base::fail("no \"SCR01\" where the package tail points");
    return imageSize;
}

base::Result<BodyLocation> locatePackageBody(std::uint64_t fileSize, const ReadAt& readAt)
{
    std::array<std::uint8_t, markerSize> marker{};
    if (fileSize >= markerSize && readAt(0, marker) && matches(marker, packageMarker))
        return bodyAt(PackageKind::Module, markerSize, fileSize, readAt);

    const base::Result<std::uint64_t> imageSize = screensaverImageSize(fileSize, readAt);
    if (!imageSize)
        return imageSize.error();
    return bodyAt(PackageKind::Screensaver, *imageSize + markerSize, fileSize - tailSize, readAt);
}

base::Result<BodyLocation> findPackageBody(base::ByteView file)
{
    return locatePackageBody(file.size(), readerOf(file));
}

base::Result<InstallerLocation> locateInstallerPayload(std::uint64_t fileSize, const ReadAt& readAt)
{
    if (fileSize < installerTailSize)
        return base::fail("a file of " + std::to_string(fileSize) + " bytes has no installer tail");
    std::array<std::uint8_t, installerTailSize> tail{};
    const std::uint64_t tailOffset = fileSize - installerTailSize;
    if (!readAt(tailOffset, tail))
        return base::fail("cannot read the installer tail");
    const base::ByteView kindBytes = base::ByteView(tail).first(installerKindSize);
    InstallerKind kind = InstallerKind::Screensaver;
    if (matches(kindBytes, moduleKindText))
        kind = InstallerKind::Module;
    else if (!matches(kindBytes, screensaverKindText))
        return base::fail("no \"SCR\" or \"MOD\" in the installer tail");
    const std::uint32_t stubSize = base::loadU32(tail, installerKindSize);
    if (stubSize > tailOffset || tailOffset - stubSize < installerNameWidth)
        return base::fail("the installer tail points to " + std::to_string(stubSize) + ", outside the "
                          + std::to_string(fileSize) + " bytes of the file");
    std::array<std::uint8_t, installerNameWidth> name{};
    if (!readAt(stubSize, name))
        return base::fail("cannot read the installer's show name");
    const std::uint64_t payloadOffset = std::uint64_t{stubSize} + installerNameWidth;
    return InstallerLocation{kind, stubSize, base::loadText(name, 0, installerNameWidth), payloadOffset,
                             tailOffset - payloadOffset};
}

base::Result<InstallerLocation> findInstallerPayload(base::ByteView file)
{
    return locateInstallerPayload(file.size(), readerOf(file));
}

} // namespace tessarine::player
