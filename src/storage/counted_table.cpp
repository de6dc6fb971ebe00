#include "storage/counted_table.h"

#include <string>

namespace tessarine::storage {

base::Result<base::ByteView> readCountedTable(base::ByteReader& reader, std::size_t entrySize,
                                              std::string_view what, std::string_view entries)
{
    const std::string name(what);
    const std::size_t dataSize = reader.remaining();
    std::int32_t count = 0;
    if (!reader.i32(count))
        return base::fail(name + " of " + std::to_string(dataSize) + " bytes has no room for its count");
    if (count < 0)
        return base::fail(name + " count " + std::to_string(count) + " is negative");
    const auto entryCount = static_cast<std::size_t>(count);
    if (entryCount > reader.remaining() / entrySize)
        return base::fail(name + " of " + std::to_string(count) + " " + std::string(entries) + " runs past the "
                          + std::to_string(dataSize) + " bytes of data");
    return reader.bytes(entryCount * entrySize);
}

} // namespace tessarine::storage
