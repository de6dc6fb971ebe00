#pragma once
// The tests' own building of the program's binary layouts: 32-bit
// little-endian words as the layout tables give them, runs of bytes joined,
// and block containers made from (key, bytes) pairs and taken apart again.

#include "base/little_endian.h"

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace tessarine::support {

base::Bytes words(std::initializer_list<std::int32_t> values);
base::Bytes join(std::initializer_list<base::Bytes> parts);

// A container serialised from (key, bytes) pairs in the order given.
base::Bytes containerOf(const std::vector<std::pair<std::int32_t, base::Bytes>>& blocks);
// The keys of a serialised container in its order, and one of its blocks
// (empty when absent); a container that does not parse fails the test.
std::vector<std::int32_t> keysOf(base::ByteView container);
base::Bytes blockOf(base::ByteView container, std::int32_t key);

} // namespace tessarine::support
