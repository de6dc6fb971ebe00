#include "storage/compressed_container_reader.h"

#include "storage/block_container.h"
#include "storage/bounded_inflater.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace tessarine::storage {
namespace {

constexpr std::size_t headerSize = 8;
constexpr std::size_t tableEntrySize = 8; // key (i32), size (i32)
constexpr std::size_t inputChunk = std::size_t{1} << 20;
constexpr std::size_t outputChunk = std::size_t{256} << 10;

std::string whyItStopped(const BoundedInflater& inflater)
{
    const std::string produced = std::to_string(inflater.produced());
    switch (inflater.end()) {
    case InflateEnd::Running:
    case InflateEnd::Complete:
        break;
    case InflateEnd::OutputFull:
        return " (inflation stopped at the capacity of " + produced + " bytes)";
    case InflateEnd::InputEnded:
        return " (the stream ends after " + produced + " inflated bytes)";
    case InflateEnd::Broken:
        return " (the stream breaks after " + produced + " inflated bytes: " + inflater.reason() + ")";
    }
    return {};
}

class LayoutReader {
public:
    LayoutReader(BoundedInflater& inflater, BlockVisitor& visitor) : m_inflater(inflater), m_visitor(visitor) {}

    base::Status read()
    {
        std::array<std::uint8_t, 4> countBytes{};
        if (m_inflater.read(countBytes) != countBytes.size())
            return broken("container table has no room for its count");
        const std::int32_t count = base::loadI32(countBytes, 0);
        if (count < 0)
            return broken("container table count " + std::to_string(count) + " is negative");
        // Grown as the bytes arrive, so a lying count costs only what inflates.
        const std::size_t tableSize = static_cast<std::size_t>(count) * tableEntrySize;
        base::Bytes table;
        while (table.size() < tableSize) {
            const std::size_t had = table.size();
            table.resize(had + std::min(outputChunk, tableSize - had));
            const std::size_t got = m_inflater.read(base::MutableByteView(table).subspan(had));
            if (had + got < table.size())
                return broken("container table of " + std::to_string(count) + " entries runs past the "
                              + std::to_string(m_inflater.produced()) + " inflated bytes");
        }
        for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
            const std::int32_t key = base::loadI32(table, i * tableEntrySize);
            const std::int32_t size = base::loadI32(table, i * tableEntrySize + 4);
            const std::string which = "block " + std::to_string(i) + " (key " + std::to_string(key) + ")";
            if (size < 0)
                return broken(which + " has a negative size " + std::to_string(size));
            if (base::Status status = block(key, static_cast<std::size_t>(size), which); !status)
                return status;
        }
        return {};
    }

private:
    base::Status broken(const std::string& what) const
    {
        return base::fail("compressed container: " + what + whyItStopped(m_inflater));
    }

    // A negative key marks a free slot: its bytes are read past, not handed on.
    base::Status block(std::int32_t key, std::size_t size, const std::string& which)
    {
        const bool live = key >= 0;
        if (live) {
            if (base::Status status = m_visitor.beginBlock(key, size); !status)
                return status;
        }
        for (std::size_t left = size; left > 0;) {
            base::MutableByteView room = live ? m_visitor.blockSpace() : base::MutableByteView{};
            if (room.empty()) {
                m_buffer.resize(outputChunk);
                room = m_buffer;
            }
            const std::size_t want = std::min(left, room.size());
            const std::size_t got = m_inflater.read(room.first(want));
            if (got < want)
                return broken(which + " of " + std::to_string(size) + " bytes runs past the end of the data");
            left -= got;
            if (live) {
                if (base::Status status = m_visitor.blockBytes(room.first(got)); !status)
                    return status;
            }
        }
        return live ? m_visitor.endBlock() : base::Status{};
    }

    BoundedInflater& m_inflater;
    BlockVisitor& m_visitor;
    base::Bytes m_buffer;
};

} // namespace

base::Status readCompressedContainer(std::uint64_t size, const CompressedReadAt& readAt, BlockVisitor& visitor)
{
    if (size < headerSize)
        return base::fail("compressed container of " + std::to_string(size) + " bytes has no room for its header");
    std::array<std::uint8_t, headerSize> header{};
    if (!readAt(0, header))
        return base::fail("cannot read the compressed container's header");
    const std::uint32_t compressedSize = base::loadU32(header, 0);
    const std::uint32_t capacity = base::loadU32(header, 4);
    // A stream cut short is inflated as far as it goes: the layout may be whole.
    const std::uint64_t streamEnd = headerSize + std::min<std::uint64_t>(compressedSize, size - headerSize);

    base::Bytes input;
    std::uint64_t next = headerSize;
    bool unreadable = false;
    // The sum would buy nothing for a fifth of the inflation's time: the
    // layout is read up to its last byte and no further, so only a stream
    // that has already given the layout all it needs (taken whatever the
    // sum says) or one that ends inside it (refused as cut short) gets as
    // far as the trailer.
    const std::size_t limit = std::min<std::size_t>(capacity, BlockContainer::maxInflatedSize);
    BoundedInflater inflater(limit, [&]() -> base::ByteView {
        if (next >= streamEnd || unreadable)
            return {};
        input.resize(static_cast<std::size_t>(std::min<std::uint64_t>(inputChunk, streamEnd - next)));
        if (!readAt(next, input)) {
            unreadable = true;
            return {};
        }
        next += input.size();
        return input;
    }, CheckSum::Unchecked);
    base::Status status = LayoutReader(inflater, visitor).read();
    if (!status && unreadable)
        return base::fail("cannot read the compressed container at " + std::to_string(next));
    return status;
}

} // namespace tessarine::storage
