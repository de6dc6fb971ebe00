#include "storage/block_container.h"

#include "storage/bounded_inflater.h"
#include "storage/compressed_container_writer.h"
#include "storage/counted_table.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

namespace tessarine::storage {

namespace {

constexpr std::size_t tableEntrySize = 8; // key (i32), size (i32)

struct Inflated {
    base::Bytes data;
    InflateEnd end = InflateEnd::Complete;
    std::string reason;
};

// Inflation of untrusted input into at most `limit` bytes. The output
// buffer grows as data arrives instead of being sized from the header.
Inflated inflateBounded(base::ByteView input, std::size_t limit)
{
    bool given = false;
    BoundedInflater inflater(limit, [&]() -> base::ByteView {
        if (given)
            return {};
        given = true;
        return input;
    });
    Inflated result;
    std::size_t produced = 0;
    result.end = InflateEnd::Running;
    while (inflater.end() == InflateEnd::Running) {
        if (produced == result.data.size()) {
            if (produced >= limit) {
                result.end = InflateEnd::OutputFull;
                break;
            }
            const std::size_t start = std::max<std::size_t>(input.size() * 4, 4096);
            result.data.resize(std::min(limit, produced == 0 ? start : produced * 2));
        }
        produced += inflater.read(base::MutableByteView(result.data).subspan(produced));
    }
    result.data.resize(produced);
    if (result.end == InflateEnd::Running) {
        result.end = inflater.end();
        result.reason = inflater.reason();
    }
    return result;
}

} // namespace

std::int32_t BlockContainer::add(std::int32_t key, base::ByteView bytes)
{
    if (key < 0 || bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return -1;
    // Copied before any slot changes: the bytes may be a view of a block in this container.
    return m_slots.put(key, base::Bytes(bytes.begin(), bytes.end()));
}

std::optional<base::MutableByteView> BlockContainer::find(std::int32_t key)
{
    if (KeyedSlots::Slot* slot = m_slots.find(key))
        return base::MutableByteView(slot->data);
    return std::nullopt;
}

std::optional<base::ByteView> BlockContainer::find(std::int32_t key) const
{
    if (const KeyedSlots::Slot* slot = m_slots.find(key))
        return base::ByteView(slot->data);
    return std::nullopt;
}

std::int32_t BlockContainer::findContent(base::ByteView bytes) const
{
    const auto slots = m_slots.all();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].live() && std::ranges::equal(slots[i].data, bytes))
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

std::vector<BlockContainer::Block> BlockContainer::blocks() const
{
    return m_slots.live();
}

base::Bytes BlockContainer::serialize() const
{
    const std::vector<Block> live = blocks();
    base::ByteWriter writer;
    writer.i32(static_cast<std::int32_t>(live.size()));
    for (const Block& block : live) {
        writer.i32(block.key);
        writer.i32(static_cast<std::int32_t>(block.bytes.size()));
    }
    for (const Block& block : live)
        writer.bytes(block.bytes);
    return writer.take();
}

base::Status BlockContainer::parse(base::ByteView data)
{
    clear();
    base::ByteReader reader(data);
    const base::Result<base::ByteView> table = readCountedTable(reader, tableEntrySize, "container table", "entries");
    if (!table)
        return table.error();
    const std::size_t entries = table->size() / tableEntrySize;

    std::vector<KeyedSlots::Slot> slots;
    slots.reserve(entries);
    base::Status status;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::int32_t key = base::loadI32(*table, i * tableEntrySize);
        const std::int32_t size = base::loadI32(*table, i * tableEntrySize + 4);
        const std::string which = "block " + std::to_string(i) + " (key " + std::to_string(key) + ")";
        if (size < 0) {
            status = base::fail(which + " has a negative size " + std::to_string(size));
            break;
        }
        const base::ByteView block = reader.bytes(static_cast<std::size_t>(size));
        if (!reader.good()) {
            status = base::fail(which + " of " + std::to_string(size) + " bytes runs past the end of the data");
            break;
        }
        // A negative key marks a free slot; it keeps its place but no data.
        KeyedSlots::Slot& slot = slots.emplace_back();
        if (key >= 0) {
            slot.key = key;
            slot.data.assign(block.begin(), block.end());
        }
    }
    m_slots.assign(std::move(slots));
    return status;
}

base::Result<base::Bytes> BlockContainer::serializeCompressed() const
{
    const std::vector<Block> live = blocks();
    std::vector<BlockSize> sizes;
    sizes.reserve(live.size());
    for (const Block& block : live)
        sizes.push_back({block.key, block.bytes.size()});
    base::Bytes out(CompressedContainerWriter::headerSize);
    CompressedContainerWriter writer(sizes, [&out](base::ByteView bytes) {
        out.insert(out.end(), bytes.begin(), bytes.end());
        return true;
    });
    for (const Block& block : live) {
        if (const base::Status written = writer.write(block.bytes); !written)
            return base::fail(written.message());
    }
    const auto header = writer.finish();
    if (!header)
        return header.error();
    std::copy(header->begin(), header->end(), out.begin());
    return out;
}

base::Status BlockContainer::parseCompressed(base::ByteView data)
{
    clear();
    if (data.size() < 8)
        return base::fail("compressed container of " + std::to_string(data.size()) + " bytes has no room for its header");
    const std::uint32_t compressedSize = base::loadU32(data, 0);
    const std::uint32_t capacity = base::loadU32(data, 4);
    // A stream cut short is inflated as far as it goes: the layout may be whole.
    const base::ByteView stream = data.subspan(8, std::min<std::size_t>(compressedSize, data.size() - 8));
    const Inflated inflated = inflateBounded(stream, std::min<std::size_t>(capacity, maxInflatedSize));

    const base::Status status = parse(inflated.data);
    if (status.ok())
        return status;
    std::string reason = "compressed container: " + status.message();
    switch (inflated.end) {
    case InflateEnd::Running:
    case InflateEnd::Complete:
        break;
    case InflateEnd::OutputFull:
        reason += " (inflation stopped at the capacity of " + std::to_string(inflated.data.size()) + " bytes)";
        break;
    case InflateEnd::InputEnded:
        reason += " (the stream ends after " + std::to_string(inflated.data.size()) + " inflated bytes)";
        break;
    case InflateEnd::Broken:
        reason += " (the stream breaks after " + std::to_string(inflated.data.size()) + " inflated bytes: "
            + inflated.reason + ")";
        break;
    }
    return base::fail(std::move(reason));
}

} // namespace tessarine::storage
