#include "storage/record_table.h"

#include "storage/counted_table.h"

#include <algorithm>
#include <string>
#include <utility>

namespace tessarine::storage {

RecordTable::RecordTable(std::size_t recordSize) : m_recordSize(recordSize) {}

std::int32_t RecordTable::add(std::int32_t key, base::ByteView record)
{
    if (key < 0)
        return -1;
    // Built before any slot changes: the record may be a view of one in this table.
    base::Bytes copy(m_recordSize, 0);
    std::copy_n(record.begin(), std::min(record.size(), m_recordSize), copy.begin());
    return m_slots.put(key, std::move(copy));
}

std::optional<base::MutableByteView> RecordTable::find(std::int32_t key)
{
    if (KeyedSlots::Slot* slot = m_slots.find(key))
        return base::MutableByteView(slot->data);
    return std::nullopt;
}

std::optional<base::ByteView> RecordTable::find(std::int32_t key) const
{
    if (const KeyedSlots::Slot* slot = m_slots.find(key))
        return base::ByteView(slot->data);
    return std::nullopt;
}

std::vector<RecordTable::Record> RecordTable::records() const
{
    return m_slots.live();
}

base::Bytes RecordTable::serialize() const
{
    const std::vector<Record> live = records();
    base::ByteWriter writer;
    writer.i32(static_cast<std::int32_t>(live.size()));
    for (const Record& record : live)
        writer.i32(record.key);
    for (const Record& record : live)
        writer.bytes(record.bytes);
    return writer.take();
}

base::Status RecordTable::parse(base::ByteView data)
{
    clear();
    base::ByteReader reader(data);
    const base::Result<base::ByteView> keys = readCountedTable(reader, 4, "record table", "keys");
    if (!keys)
        return keys.error();
    const std::size_t entries = keys->size() / 4;

    const std::size_t whole = m_recordSize == 0 ? entries : std::min(entries, reader.remaining() / m_recordSize);
    std::vector<KeyedSlots::Slot> slots(whole);
    for (std::size_t i = 0; i < whole; ++i) {
        const std::int32_t key = base::loadI32(*keys, i * 4);
        const base::ByteView record = reader.bytes(m_recordSize);
        // A negative key marks a free slot; it keeps its place but no data.
        if (key >= 0) {
            slots[i].key = key;
            slots[i].data.assign(record.begin(), record.end());
        }
    }
    m_slots.assign(std::move(slots));
    if (whole < entries)
        return base::fail("record table: record " + std::to_string(whole) + " of " + std::to_string(m_recordSize)
                          + " bytes runs past the end of the data");
    return {};
}

} // namespace tessarine::storage
