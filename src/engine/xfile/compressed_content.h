#pragma once
// Compressed X files (tzip, bzip): after the header the inflated size of the
// whole file (header included, u32), then blocks of u16 inflated size, u16
// stored size (counting the "CK" that follows), "CK" and raw deflate data. A
// block may refer back into the one before it (the MSZIP scheme), so each
// block is inflated with its predecessor as dictionary.

#include "base/little_endian.h"

#include <cstddef>
#include <vector>

namespace tessarine::engine::xfile {

// "xof ", version, format, float size: "xof 0302bzip0032".
inline constexpr std::size_t xFileHeaderSize = 16;

// What follows the header once inflated. A block cut short, one that
// inflates to another size than it says, or a whole that does not come to
// the declared size is a ScreenRefusal.
std::vector<char> inflateContent(base::ByteView file);

} // namespace tessarine::engine::xfile
