#pragma once
// The count and the fixed-size entry table that open both kinds of
// container in the program's files (blocks with their sizes, records with
// their keys).

#include "base/little_endian.h"
#include "base/result.h"

#include <string_view>

namespace tessarine::storage {

// Reads the count and its table of entrySize-byte entries from `reader`.
// The whole table must be in the data before anything is allocated, which
// also bounds what a damaged count can make the caller reserve. `what` and
// `entries` name the container and its entries in the messages.
base::Result<base::ByteView> readCountedTable(base::ByteReader& reader, std::size_t entrySize,
                                              std::string_view what, std::string_view entries);

} // namespace tessarine::storage
