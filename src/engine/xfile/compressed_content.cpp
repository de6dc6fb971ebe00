#include "engine/xfile/compressed_content.h"

#include "engine/xfile/screen_refusal.h"

#include <zlib.h>

#include <string>

namespace tessarine::engine::xfile {
namespace {

constexpr std::size_t compressedSizeOffset = 16;
constexpr std::size_t firstBlockOffset = 20;
constexpr std::size_t blockHeaderSize = 6;
constexpr std::size_t maxBlockBytes = 32768;

} // namespace

std::vector<char> inflateContent(base::ByteView file)
{
    if (file.size() < firstBlockOffset)
        refuse("compressed file too short");
    const std::uint32_t declared = base::loadU32(file, compressedSizeOffset);
    if (declared < xFileHeaderSize)
        refuse("compressed file declares no content");
    const std::size_t contentSize = declared - xFileHeaderSize;
    // Deflate packs at most about 1032 to 1; a size beyond that is a lie.
    if (contentSize / 1032 > file.size())
        refuse("compressed file declares more than its data can hold");

    std::vector<char> out;
    out.reserve(contentSize);
    std::size_t at = firstBlockOffset;
    while (at < file.size()) {
        if (file.size() - at < blockHeaderSize)
            refuse("compressed block header cut short");
        const std::size_t inflatedSize = base::loadU16(file, at);
        const std::size_t storedSize = base::loadU16(file, at + 2);
        if (file[at + 4] != 'C' || file[at + 5] != 'K')
            refuse("compressed block without its CK mark");
        if (storedSize < 2 || storedSize - 2 > file.size() - at - blockHeaderSize)
            refuse("compressed block runs past the end of the file");
        if (inflatedSize > maxBlockBytes || inflatedSize > contentSize - out.size())
            refuse("compressed block inflates past the declared size");

        z_stream stream{};
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            refuse("cannot start inflating");
        const std::size_t previous = out.size() >= maxBlockBytes ? maxBlockBytes : out.size();
        if (previous > 0
            && inflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(out.data() + out.size() - previous),
                                    static_cast<uInt>(previous))
                   != Z_OK) {
            inflateEnd(&stream);
            refuse("cannot inflate a compressed block");
        }
        const std::size_t start = out.size();
        out.resize(start + inflatedSize);
        stream.next_in = const_cast<Bytef*>(file.data() + at + blockHeaderSize);
        stream.avail_in = static_cast<uInt>(storedSize - 2);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + start);
        stream.avail_out = static_cast<uInt>(inflatedSize);
        const int status = inflate(&stream, Z_SYNC_FLUSH);
        const std::size_t produced = inflatedSize - stream.avail_out;
        inflateEnd(&stream);
        if ((status != Z_OK && status != Z_STREAM_END) || produced != inflatedSize)
            refuse("a compressed block does not inflate to its size");
        at += blockHeaderSize + storedSize - 2;
    }
    if (out.size() != contentSize)
        refuse("compressed file inflates to " + std::to_string(out.size() + xFileHeaderSize) + " bytes, not the "
               + std::to_string(declared) + " it declares");
    return out;
}

} // namespace tessarine::engine::xfile
