#pragma once
// Fixed-size records are encoded and decoded from one list of their fields:
// a record's `fields(io, record)` names each field once, and a FieldWriter
// or a FieldReader walks it, so the two directions cannot drift apart.
// Bytes no field names are written as zero and ignored on reading.

#include "base/little_endian.h"
#include "storage/material_record_layout.h"
#include "storage/scene_record_layout.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <optional>
#include <string>

namespace tessarine::storage {

// Writes into a record the caller has zeroed and sized.
class FieldWriter {
public:
    explicit FieldWriter(base::MutableByteView bytes) : m_bytes(bytes) {}

    void operator()(RecordField field, const std::int32_t& value) { base::storeI32(m_bytes, field.offset, value); }
    void operator()(RecordField field, const std::uint32_t& value) { base::storeU32(m_bytes, field.offset, value); }
    void operator()(RecordField field, const float& value) { base::storeF32(m_bytes, field.offset, value); }
    void operator()(RecordField field, const std::uint8_t& value) { m_bytes[field.offset] = value; }
    void operator()(RecordField field, const Float3& value) { storeFloat3(m_bytes, field.offset, value); }
    void operator()(RecordField field, const std::string& value)
    {
        base::storeText(m_bytes, field.offset, field.width, value);
    }
    // Text and reserved bytes, copied whole.
    template <class Byte, std::size_t N>
        requires(sizeof(Byte) == 1)
    void operator()(RecordField field, const std::array<Byte, N>& value)
    {
        assert(N == field.width);
        std::transform(value.begin(), value.end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(field.offset),
                       [](Byte byte) { return static_cast<std::uint8_t>(byte); });
    }

private:
    base::MutableByteView m_bytes;
};

// Reads a record the caller has checked is whole.
class FieldReader {
public:
    explicit FieldReader(base::ByteView bytes) : m_bytes(bytes) {}

    void operator()(RecordField field, std::int32_t& value) { value = base::loadI32(m_bytes, field.offset); }
    void operator()(RecordField field, std::uint32_t& value) { value = base::loadU32(m_bytes, field.offset); }
    void operator()(RecordField field, float& value) { value = base::loadF32(m_bytes, field.offset); }
    void operator()(RecordField field, std::uint8_t& value) { value = m_bytes[field.offset]; }
    void operator()(RecordField field, Float3& value) { value = loadFloat3(m_bytes, field.offset); }
    void operator()(RecordField field, std::string& value)
    {
        value = base::loadText(m_bytes, field.offset, field.width);
    }
    template <class Byte, std::size_t N>
        requires(sizeof(Byte) == 1)
    void operator()(RecordField field, std::array<Byte, N>& value)
    {
        assert(N == field.width);
        const auto first = m_bytes.begin() + static_cast<std::ptrdiff_t>(field.offset);
        std::transform(first, first + static_cast<std::ptrdiff_t>(N), value.begin(),
                       [](std::uint8_t byte) { return static_cast<Byte>(byte); });
    }

private:
    base::ByteView m_bytes;
};

template <class Record, class Fields>
base::Bytes encodeFields(const Record& record, std::size_t size, Fields fields)
{
    base::Bytes bytes(size, 0);
    FieldWriter writer(bytes);
    fields(writer, record);
    return bytes;
}

// nullopt for a view shorter than the record; bytes past it are not read.
template <class Record, class Fields>
std::optional<Record> decodeFields(base::ByteView bytes, std::size_t size, Fields fields)
{
    if (bytes.size() < size)
        return std::nullopt;
    Record record;
    FieldReader reader(bytes);
    fields(reader, record);
    return record;
}

} // namespace tessarine::storage
