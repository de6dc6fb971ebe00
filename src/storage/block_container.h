#pragma once
// BlockContainer: variable-size byte blocks tagged with 32-bit keys, the
// building block of scene files and packages (a block is often the
// serialisation of another container, so files are trees of them).
//
// Entries live in slots; a removed entry frees its slot in place and the next
// add reuses the lowest free one, so serialize (which writes live blocks only,
// in slot order) keeps the order the writer built.
//
// Damaged input: parse and parseCompressed never read outside the bytes given.
// When the count, the key/size table or a block runs past the data, they keep
// the blocks read whole before the fault and return a failed Status saying
// where it broke; the caller decides whether a partial load is worth keeping.

#include "base/little_endian.h"
#include "base/result.h"
#include "storage/keyed_slots.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tessarine::storage {

class BlockContainer {
public:
    using Block = KeyedSlots::Entry;

    // Inflated content beyond this is refused, whatever capacity a compressed
    // header claims (no package of the program comes near it).
    static constexpr std::size_t maxInflatedSize = std::size_t{1} << 30;

    // Copies the bytes in under `key` and returns the slot used, or -1 for a
    // negative key or a block too long for the 32-bit size field.
    std::int32_t add(std::int32_t key, base::ByteView bytes);
    // A view of the container's own copy, valid until that block is replaced
    // or removed or the container is cleared or parsed; nullopt when absent.
    std::optional<base::MutableByteView> find(std::int32_t key);
    std::optional<base::ByteView> find(std::int32_t key) const;
    bool remove(std::int32_t key) { return m_slots.remove(key); }
    // Slot of the first live block equal to `bytes` in length and content, or
    // -1. Only good for asking "is it there": the slot is not stable across a
    // serialize/parse round.
    std::int32_t findContent(base::ByteView bytes) const;
    void clear() { m_slots.clear(); }

    // Live blocks in slot order, as serialize writes them.
    std::vector<Block> blocks() const;
    // The highest slot in range, freed ones included (see RecordTable).
    std::int32_t highestSlot() const { return m_slots.highestSlot(); }

    base::Bytes serialize() const;
    base::Status parse(base::ByteView data);

    // The package form: C (u32), K (u32), then a zlib stream of the plain
    // layout followed by 1000 zero bytes. Fails only when zlib does or the
    // sizes no longer fit the 32-bit header fields.
    base::Result<base::Bytes> serializeCompressed() const;
    // Inflates at most min(K, maxInflatedSize) bytes, growing the buffer as
    // output arrives, so a lying header costs no memory. A full buffer, a
    // stream cut short or broken after the plain layout is whole still loads;
    // otherwise the blocks read whole are kept and the Status says why not more.
    base::Status parseCompressed(base::ByteView data);

private:
    KeyedSlots m_slots;
};

} // namespace tessarine::storage
