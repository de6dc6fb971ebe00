#include "installer_file.h"

#include "storage/block_container.h"

#include <zlib.h> // Required for: inflate()

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace tessarine::install {
namespace {

constexpr std::string_view elfMagic = "\x7f" "ELF";

bool startsWith(base::ByteView bytes, std::string_view text)
{
    return bytes.size() >= text.size() && std::equal(text.begin(), text.end(), bytes.begin());
}

// The player inflates a stream as far as it goes and takes what parses; an
// installer is stricter, because a download cut or damaged behind its
// layout would be installed and then play wrong. The stream must end where
// zlib says, with its check sum right, within the largest container the
// player inflates. (Not within the body's capacity K: the builder's zero
// filler takes a small body past it, and the player simply stops there.)
// Inflated in pieces that are thrown away: the layout is parsed separately.
base::Status inflatesWhole(base::ByteView body)
{
    // The body has passed findPackageBody: its 8-byte header and stream are there.
    constexpr std::uint64_t limit = storage::BlockContainer::maxInflatedSize;
    const base::ByteView input = body.subspan(8);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return base::fail("zlib could not start inflating");
    // zlib's input pointer is not const-qualified; it only reads through it.
    stream.next_in = const_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    std::array<Bytef, 1 << 16> scratch{};
    int code = Z_OK;
    while (code == Z_OK && stream.total_out <= limit) {
        stream.next_out = scratch.data();
        stream.avail_out = static_cast<uInt>(scratch.size());
        code = inflate(&stream, Z_NO_FLUSH);
    }
    const std::string message = stream.msg != nullptr ? stream.msg : "error " + std::to_string(code);
    const std::uint64_t produced = stream.total_out;
    const bool inputLeft = stream.avail_in != 0;
    inflateEnd(&stream);
    if (produced > limit)
        return base::fail("the package body inflates past " + std::to_string(limit) + " bytes");
    if (code == Z_STREAM_END)
        return inputLeft ? base::Status(base::fail("the package body's stream ends before the length in its header"))
                         : base::Status();
    if (code == Z_BUF_ERROR)
        return base::fail("the package body's stream is cut short");
    return base::fail("the package body does not inflate: " + message);
}

} // namespace

base::Result<InstallerFile> openInstaller(const std::filesystem::path& path)
{
    base::Result<base::RandomAccessFile> file = base::RandomAccessFile::open(path);
    if (!file)
        return file.error();
    const base::RandomAccessFile& source = *file;
    base::Result<player::InstallerLocation> location =
        player::locateInstallerPayload(source.size(), player::readerOf(source));
    if (!location)
        return location.error();
    return InstallerFile{std::move(*file), std::move(*location)};
}

base::Result<base::Bytes> readCheckedPayload(const InstallerFile& installer)
{
    const player::InstallerLocation& location = installer.location;
    if (location.payloadSize > maxPayloadSize)
        return base::fail("its payload of " + std::to_string(location.payloadSize) + " bytes is too large");
    base::Bytes payload(static_cast<std::size_t>(location.payloadSize));
    if (!installer.file.readAt(location.payloadOffset, payload))
        return base::fail("its payload cannot be read");
    if (const base::Status status = checkPayload(location.kind, payload); !status)
        return base::fail(status.message());
    return payload;
}

base::Status checkPayload(player::InstallerKind kind, base::ByteView payload)
{
    const bool module = kind == player::InstallerKind::Module;
    if (module && !startsWith(payload, player::packageMarker))
        return base::fail("the module does not start with \"SCR01\"");
    // Installed as a program the user starts, so it has to be one: a show
    // packed by the Windows editor carries a Windows program.
    if (!module && !startsWith(payload, elfMagic))
        return base::fail("the screensaver is not a Linux program");
    const base::Result<player::BodyLocation> body = player::findPackageBody(payload);
    if (!body)
        return base::fail(body.error().message);
    const base::ByteView bodyBytes = payload.subspan(static_cast<std::size_t>(body->offset),
                                                     static_cast<std::size_t>(body->size));
    if (const base::Status inflated = inflatesWhole(bodyBytes); !inflated)
        return inflated;
    if (const auto parsed = player::PackageBody::parseCompressed(bodyBytes); !parsed)
        return base::fail(parsed.error().message);
    return {};
}

} // namespace tessarine::install
