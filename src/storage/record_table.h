#pragma once
// RecordTable: fixed-size records tagged with 32-bit keys; key-frame tracks
// are tables keyed by key index. The record size is fixed by whoever builds
// the table and is not part of the serialisation, so a reader must know it.
//
// Slots behave as in BlockContainer: a removed record frees its slot in
// place, add reuses the lowest free slot, serialize writes live records only.
//
// Damaged input: parse never reads outside the bytes given. When the count,
// the key table or the records run past the data, it keeps the records read
// whole before the fault and returns a failed Status saying where it broke.

#include "base/little_endian.h"
#include "base/result.h"
#include "storage/keyed_slots.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tessarine::storage {

class RecordTable {
public:
    using Record = KeyedSlots::Entry;

    explicit RecordTable(std::size_t recordSize);

    std::size_t recordSize() const { return m_recordSize; }

    // Copies one record in under `key` and returns the slot used, or -1 for a
    // negative key. Takes recordSize() bytes: a shorter view is zero-filled to
    // the size, bytes beyond it are not read.
    std::int32_t add(std::int32_t key, base::ByteView record);
    // The table's own copy, recordSize() bytes, which may be changed in place;
    // valid until that record is replaced or removed or the table is cleared
    // or parsed. nullopt when absent.
    std::optional<base::MutableByteView> find(std::int32_t key);
    std::optional<base::ByteView> find(std::int32_t key) const;
    bool remove(std::int32_t key) { return m_slots.remove(key); }
    void clear() { m_slots.clear(); }

    // Live records in slot order, as serialize writes them.
    std::vector<Record> records() const;
    // The highest slot in range, freed ones included: 0 for a fresh table,
    // one less than the count after parse. Slots are never given back, so it
    // tells how many the table has ever used.
    std::int32_t highestSlot() const { return m_slots.highestSlot(); }

    base::Bytes serialize() const;
    base::Status parse(base::ByteView data);

private:
    std::size_t m_recordSize;
    KeyedSlots m_slots;
};

} // namespace tessarine::storage
