#pragma once
// KeyedSlots: the slots under BlockContainer and RecordTable. Each holds
// bytes under a 32-bit key; a removed entry frees its slot in place and the
// next new key takes the lowest free one, so the order in which a writer
// built a container survives removals and is the order it is written in.

#include "base/little_endian.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tessarine::storage {

class KeyedSlots {
public:
    struct Slot {
        std::int32_t key = -1; // negative: free
        base::Bytes data;
        bool live() const { return key >= 0; }
    };

    // A live slot as its container hands it out: a view of its bytes, valid
    // until the slot is replaced.
    struct Entry {
        std::int32_t key;
        base::ByteView bytes;
    };

    KeyedSlots() : m_slots(1) {}

    Slot* find(std::int32_t key);
    const Slot* find(std::int32_t key) const;
    // Puts `data` under `key` (not negative): in the key's slot, else the
    // lowest free one, else a new one. Returns the slot used.
    std::int32_t put(std::int32_t key, base::Bytes data);
    bool remove(std::int32_t key);
    void clear();
    // Takes parsed slots as they stood, free ones included; none keeps the
    // fresh single slot.
    void assign(std::vector<Slot> slots);

    std::span<const Slot> all() const { return m_slots; }
    // The live slots in slot order.
    std::vector<Entry> live() const;
    // The highest slot in range, freed ones included: 0 when fresh. Slots are
    // never given back, so it tells how many have ever been used.
    std::int32_t highestSlot() const { return static_cast<std::int32_t>(m_slots.size()) - 1; }

private:
    // Never empty; every slot is in range.
    std::vector<Slot> m_slots;
};

} // namespace tessarine::storage
