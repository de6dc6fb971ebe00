#include "storage/material_list.h"

#include "base/files.h"
#include "base/paths.h"
#include "storage/material_record_layout.h"

#include <algorithm>
#include <fstream>
#include <utility>

namespace tessarine::storage {

namespace {

constexpr std::size_t recordSize = material_record::size;
constexpr std::size_t namesOffset = MaterialList::slotCount * 4;
// Nothing past the records of position 99 means anything to a reader.
constexpr std::size_t largestFileSize = MaterialList::headerSize + MaterialList::slotCount * recordSize;

// The name as the file will hold it: up to its first zero, at most 19 characters.
std::string_view fitName(std::string_view name)
{
    return name.substr(0, std::min(name.find('\0'), MaterialList::nameWidth - 1));
}

// The merge suffix replaces the end of a long name rather than being cut off,
// so every counter value gives a different name and the search for a free one ends.
std::string suffixedName(std::string_view base, int counter)
{
    const std::string suffix = "_" + std::to_string(counter);
    const std::size_t room = MaterialList::nameWidth - 1 - suffix.size();
    return std::string(base.substr(0, std::min(base.size(), room))) + suffix;
}

base::Status writeFile(const std::filesystem::path& path, base::ByteView data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return base::fail("cannot create " + path.string());
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    out.close();
    if (!out)
        return base::fail("cannot write " + path.string());
    return {};
}

} // namespace

MaterialList::MaterialList() : m_records(recordSize, 0) { m_positions.fill(-1); }

int MaterialList::addMaterial(base::ByteView record, std::string_view name)
{
    const auto freeSlot = std::ranges::find_if(m_positions, [](std::int32_t p) { return p < 0; });
    if (freeSlot == m_positions.end())
        return -1;
    const auto slot = static_cast<std::size_t>(freeSlot - m_positions.begin());

    std::array<bool, slotCount> used{};
    for (const std::int32_t p : m_positions) {
        if (p >= 0)
            used[static_cast<std::size_t>(p)] = true;
    }
    // A slot is free, so at most 99 positions are taken.
    const auto position = static_cast<std::int32_t>(std::ranges::find(used, false) - used.begin());

    // Copied before the record area grows: the record may be a view of one in this list.
    base::Bytes copy(recordSize, 0);
    std::copy_n(record.begin(), std::min(record.size(), recordSize), copy.begin());
    m_positions[slot] = position;
    m_names[slot] = fitName(name);
    if (position > m_highestPosition) {
        m_records.resize(static_cast<std::size_t>(position + 1) * recordSize, 0);
        m_highestPosition = position;
    }
    std::ranges::copy(copy, this->record(static_cast<int>(slot))->begin());
    return static_cast<int>(slot);
}

int MaterialList::findMaterial(std::string_view name) const
{
    const std::string_view wanted = fitName(name);
    for (std::size_t slot = 0; slot < slotCount; ++slot) {
        if (m_positions[slot] >= 0 && base::equalsIgnoreCase(m_names[slot], wanted))
            return static_cast<int>(slot);
    }
    return -1;
}

void MaterialList::removeMaterial(int slot)
{
    if (!holdsRecord(slot))
        return;
    m_positions[static_cast<std::size_t>(slot)] = -1;
    m_names[static_cast<std::size_t>(slot)].clear();
    const std::int32_t largest = std::max(0, *std::ranges::max_element(m_positions));
    if (largest < m_highestPosition) {
        m_records.resize(static_cast<std::size_t>(largest + 1) * recordSize);
        m_highestPosition = largest;
    }
}

void MaterialList::renameMaterial(int slot, std::string_view name)
{
    if (holdsRecord(slot))
        m_names[static_cast<std::size_t>(slot)] = fitName(name);
}

void MaterialList::clear()
{
    for (int slot = 0; slot < slotCount; ++slot)
        removeMaterial(slot);
}

std::optional<base::MutableByteView> MaterialList::record(int slot)
{
    const std::int32_t p = position(slot);
    if (p < 0)
        return std::nullopt;
    return base::MutableByteView(m_records).subspan(static_cast<std::size_t>(p) * recordSize, recordSize);
}

std::optional<base::ByteView> MaterialList::record(int slot) const
{
    if (auto view = const_cast<MaterialList*>(this)->record(slot))
        return base::ByteView(*view);
    return std::nullopt;
}

std::string MaterialList::name(int slot) const
{
    return slot >= 0 && slot < slotCount ? m_names[static_cast<std::size_t>(slot)] : std::string();
}

std::int32_t MaterialList::position(int slot) const
{
    return slot >= 0 && slot < slotCount ? m_positions[static_cast<std::size_t>(slot)] : -1;
}

std::size_t MaterialList::recordCount() const { return m_records.size() / recordSize; }

base::Bytes MaterialList::encode() const
{
    const auto largest = static_cast<std::size_t>(std::max(0, *std::ranges::max_element(m_positions)));
    base::Bytes file(headerSize + (largest + 1) * recordSize, 0);
    for (std::size_t slot = 0; slot < slotCount; ++slot) {
        base::storeI32(file, slot * 4, m_positions[slot]);
        base::storeText(file, namesOffset + slot * nameWidth, nameWidth, m_names[slot]);
    }
    const std::size_t recordBytes = std::min(m_records.size(), (largest + 1) * recordSize);
    std::copy_n(m_records.begin(), recordBytes, file.begin() + static_cast<std::ptrdiff_t>(headerSize));
    return file;
}

base::Status MaterialList::decode(base::ByteView file)
{
    if (file.size() < headerSize)
        return base::fail("not a material list: " + std::to_string(file.size()) + " bytes, fewer than the "
                          + std::to_string(headerSize) + " of its slot index and names");
    MaterialList decoded;
    std::int32_t largest = 0;
    for (std::size_t slot = 0; slot < slotCount; ++slot) {
        const std::int32_t p = base::loadI32(file, slot * 4);
        if (p < 0 || p >= slotCount)
            continue;
        decoded.m_positions[slot] = p;
        decoded.m_names[slot] = fitName(base::loadText(file, namesOffset + slot * nameWidth, nameWidth));
        largest = std::max(largest, p);
    }
    const std::size_t recordBytes = static_cast<std::size_t>(largest + 1) * recordSize;
    decoded.m_records.assign(recordBytes, 0);
    const base::ByteView stored = file.subspan(headerSize, std::min(recordBytes, file.size() - headerSize));
    std::ranges::copy(stored, decoded.m_records.begin());
    decoded.m_highestPosition = largest;
    *this = std::move(decoded);
    return {};
}

base::Status mergeMaterials(MaterialList& list, MaterialList other)
{
    int counter = 0;
    int notMerged = 0;
    for (int slot = 0; slot < MaterialList::slotCount; ++slot) {
        const auto record = other.record(slot);
        if (!record)
            continue;
        const std::string fileName = other.name(slot);
        std::string name = fileName;
        while (list.findMaterial(name) >= 0)
            name = suffixedName(fileName, ++counter);
        if (fileName.size() <= 3)
            continue;
        if (list.addMaterial(*record, name) < 0)
            ++notMerged;
    }
    if (notMerged > 0)
        return base::fail("the material list is full: " + std::to_string(notMerged) + " materials not merged");
    return {};
}

base::Status saveMaterialList(const MaterialList& list, const std::filesystem::path& path)
{
    return writeFile(path, list.encode());
}

base::Status loadMaterialList(MaterialList& list, const std::filesystem::path& path)
{
    const auto data = base::readFileStart(path, largestFileSize);
    if (!data)
        return data.error();
    base::Status status = list.decode(*data);
    if (!status)
        return base::fail(path.string() + ": " + status.message());
    return status;
}

base::Status mergeMaterialList(MaterialList& list, const std::filesystem::path& path)
{
    MaterialList other;
    if (base::Status status = loadMaterialList(other, path); !status)
        return status;
    return mergeMaterials(list, std::move(other));
}

} // namespace tessarine::storage
