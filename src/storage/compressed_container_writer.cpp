#include "storage/compressed_container_writer.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

namespace tessarine::storage {
namespace {

constexpr std::size_t tableEntrySize = 8; // key (i32), size (i32)
constexpr std::size_t fillerSize = 1000;   // zero bytes after the plain layout, part of the package format
constexpr std::size_t outputChunk = std::size_t{256} << 10;

// The capacity is computed in single precision as the format fixes it.
float capacityOf(std::uint64_t plainSize)
{
    return static_cast<float>(plainSize) * 1.1f + 16.0f;
}

} // namespace

CompressedContainerWriter::CompressedContainerWriter(std::span<const BlockSize> blocks, Sink sink)
    : m_sink(std::move(sink)), m_out(outputChunk)
{
    if (deflateInit(&m_stream, Z_DEFAULT_COMPRESSION) != Z_OK) {
        m_status = base::fail("zlib could not start compressing the container");
        return;
    }
    base::ByteWriter table;
    table.i32(static_cast<std::int32_t>(blocks.size()));
    for (const BlockSize& block : blocks) {
        if (block.key < 0 || block.size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
            m_status = base::fail("block " + std::to_string(block.key) + " of " + std::to_string(block.size)
                                  + " bytes does not fit the container's table");
            return;
        }
        table.i32(block.key);
        table.i32(static_cast<std::int32_t>(block.size));
        m_contentLeft += block.size;
    }
    m_plainSize = 4 + tableEntrySize * blocks.size() + m_contentLeft;
    if (capacityOf(m_plainSize) >= 4294967296.0f) {
        m_status = base::fail("container of " + std::to_string(m_plainSize) + " bytes is too large to compress");
        return;
    }
    m_status = deflateAll(table.take(), Z_NO_FLUSH);
}

CompressedContainerWriter::~CompressedContainerWriter()
{
    deflateEnd(&m_stream);
}

base::Status CompressedContainerWriter::deflateAll(base::ByteView bytes, int flush)
{
    constexpr std::size_t maxChunk = std::numeric_limits<uInt>::max();
    for (;;) {
        const std::size_t chunk = std::min(maxChunk, bytes.size());
        // zlib's input pointer is not const-qualified; it only reads through it.
        m_stream.next_in = const_cast<Bytef*>(bytes.data());
        m_stream.avail_in = static_cast<uInt>(chunk);
        const bool last = chunk == bytes.size();
        const int step = last ? flush : Z_NO_FLUSH;
        int code = Z_OK;
        do {
            m_stream.next_out = m_out.data();
            m_stream.avail_out = static_cast<uInt>(m_out.size());
            code = deflate(&m_stream, step);
            if (code == Z_STREAM_ERROR)
                return base::fail("zlib could not compress the container");
            const std::size_t made = m_out.size() - m_stream.avail_out;
            m_compressedSize += made;
            if (made > 0 && !m_sink(base::ByteView(m_out).first(made)))
                return base::fail("cannot write the compressed container");
        } while (m_stream.avail_out == 0 || (step == Z_FINISH && code != Z_STREAM_END));
        bytes = bytes.subspan(chunk);
        if (last)
            return {};
    }
}

base::Status CompressedContainerWriter::write(base::ByteView bytes)
{
    if (!m_status)
        return m_status;
    if (bytes.size() > m_contentLeft) {
        m_status = base::fail("more content than the container's table holds");
        return m_status;
    }
    m_contentLeft -= bytes.size();
    m_status = deflateAll(bytes, Z_NO_FLUSH);
    return m_status;
}

base::Result<std::array<std::uint8_t, CompressedContainerWriter::headerSize>> CompressedContainerWriter::finish()
{
    if (m_status && m_contentLeft != 0)
        m_status = base::fail(std::to_string(m_contentLeft) + " bytes of the container's contents are missing");
    if (m_status) {
        const base::Bytes filler(fillerSize, 0);
        m_status = deflateAll(filler, Z_FINISH);
    }
    if (m_status && m_compressedSize > std::numeric_limits<std::uint32_t>::max())
        m_status = base::fail("compressed container is too large");
    if (!m_status)
        return base::fail(m_status.message());
    std::array<std::uint8_t, headerSize> header{};
    base::storeU32(header, 0, static_cast<std::uint32_t>(m_compressedSize));
    base::storeU32(header, 4, static_cast<std::uint32_t>(capacityOf(m_plainSize)));
    return header;
}

} // namespace tessarine::storage
