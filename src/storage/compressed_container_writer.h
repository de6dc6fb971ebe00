#pragma once
// The package form of a BlockContainer (see serializeCompressed) made as it
// is written: the block table goes into deflate first, then the contents in
// pieces of any size, so a container of large files never stands whole in
// memory. The stream is deflate at zlib's default level fed without
// flushing, which is the stream one-shot compress() makes of the same bytes.

#include "base/little_endian.h"
#include "base/result.h"

#include <zlib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace tessarine::storage {

struct BlockSize {
    std::int32_t key;
    std::size_t size;
};

class CompressedContainerWriter {
public:
    // Takes the next compressed bytes; false when they cannot be written.
    using Sink = std::function<bool(base::ByteView)>;
    static constexpr std::size_t headerSize = 8; // C, K before the stream

    // The live blocks in slot order, as serialize writes them.
    CompressedContainerWriter(std::span<const BlockSize> blocks, Sink sink);
    CompressedContainerWriter(const CompressedContainerWriter&) = delete;
    CompressedContainerWriter& operator=(const CompressedContainerWriter&) = delete;
    ~CompressedContainerWriter();

    // The next bytes of the contents, block after block in table order.
    base::Status write(base::ByteView bytes);
    // Ends the stream and answers the header that goes before it. Fails
    // when the contents written do not add up to the table's sizes.
    base::Result<std::array<std::uint8_t, headerSize>> finish();

private:
    base::Status deflateAll(base::ByteView bytes, int flush);

    z_stream m_stream{};
    Sink m_sink;
    base::Bytes m_out;
    std::uint64_t m_plainSize = 0;
    std::uint64_t m_contentLeft = 0;
    std::uint64_t m_compressedSize = 0;
    base::Status m_status;
};

} // namespace tessarine::storage
