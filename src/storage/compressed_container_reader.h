#pragma once
// The package form of a BlockContainer read as it inflates: each block's
// bytes are handed on in pieces as they come, so a body of large files is
// never whole in memory. It keeps the bounds of parseCompressed: at most
// min(K, maxInflatedSize) bytes inflate, the table grows only as its bytes
// arrive, a stream cut short or broken after the layout is whole still
// reads, and one that ends inside the layout fails saying where.

#include "base/little_endian.h"
#include "base/result.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tessarine::storage {

// Takes the live blocks in slot order; a failed Status stops the reading.
class BlockVisitor {
public:
    virtual ~BlockVisitor() = default;
    virtual base::Status beginBlock(std::int32_t key, std::size_t size) = 0;
    // Where the next bytes of the block begun last may be inflated, to save
    // a copy; empty for the reader's own buffer.
    virtual base::MutableByteView blockSpace() { return {}; }
    // The next bytes of the block begun last (in blockSpace's room when it had one).
    virtual base::Status blockBytes(base::ByteView bytes) = 0;
    virtual base::Status endBlock() = 0;
};

// Fills `out` from `offset` of the compressed form; false when they are not there.
using CompressedReadAt = std::function<bool(std::uint64_t offset, base::MutableByteView out)>;

// `size` bytes of compressed form (its 8-byte header included) read through `readAt`.
base::Status readCompressedContainer(std::uint64_t size, const CompressedReadAt& readAt, BlockVisitor& visitor);

} // namespace tessarine::storage
