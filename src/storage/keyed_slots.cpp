#include "storage/keyed_slots.h"

#include <algorithm>
#include <utility>

namespace tessarine::storage {

KeyedSlots::Slot* KeyedSlots::find(std::int32_t key)
{
    if (key < 0)
        return nullptr;
    const auto it = std::find_if(m_slots.begin(), m_slots.end(), [key](const Slot& slot) { return slot.key == key; });
    return it == m_slots.end() ? nullptr : &*it;
}

const KeyedSlots::Slot* KeyedSlots::find(std::int32_t key) const
{
    return const_cast<KeyedSlots*>(this)->find(key);
}

std::int32_t KeyedSlots::put(std::int32_t key, base::Bytes data)
{
    Slot* slot = find(key);
    if (slot == nullptr) {
        const auto freeSlot = std::find_if(m_slots.begin(), m_slots.end(), [](const Slot& s) { return !s.live(); });
        slot = freeSlot != m_slots.end() ? &*freeSlot : &m_slots.emplace_back();
        slot->key = key;
    }
    slot->data = std::move(data);
    return static_cast<std::int32_t>(slot - m_slots.data());
}

bool KeyedSlots::remove(std::int32_t key)
{
    Slot* slot = find(key);
    if (slot == nullptr)
        return false;
    slot->key = -1;
    base::Bytes().swap(slot->data);
    return true;
}

void KeyedSlots::clear()
{
    m_slots.clear();
    m_slots.shrink_to_fit();
    m_slots.resize(1);
}

void KeyedSlots::assign(std::vector<Slot> slots)
{
    if (!slots.empty())
        m_slots = std::move(slots);
}

std::vector<KeyedSlots::Entry> KeyedSlots::live() const
{
    std::vector<Entry> entries;
    for (const Slot& slot : m_slots) {
        if (slot.live())
            entries.push_back({slot.key, slot.data});
    }
    return entries;
}

} // namespace tessarine::storage
