#include "storage/block_container.h"
#include "storage/compressed_container_reader.h"
#include "storage/compressed_container_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace tessarine::storage {
namespace {

using base::Bytes;

// Blocks of a few sizes, one larger than every buffer the stream uses, and
// bytes that do not repeat in short runs, so deflate cannot shrink them to nothing.
BlockContainer sampleContainer()
{
    BlockContainer container;
    std::uint32_t seed = 1;
    for (const std::size_t size : {std::size_t{0}, std::size_t{5}, std::size_t{70000}, std::size_t{3} << 20}) {
        Bytes block(size);
        for (std::uint8_t& byte : block) {
            seed = seed * 1103515245u + 12345u;
            byte = static_cast<std::uint8_t>((seed >> 16) % 7 + 'a');
        }
        container.add(static_cast<std::int32_t>(container.blocks().size()) + 10, block);
    }
    return container;
}

// The writer fed the contents in pieces of `piece` bytes.
Bytes writeInPieces(const BlockContainer& container, std::size_t piece)
{
    std::vector<BlockSize> sizes;
    for (const auto& block : container.blocks())
        sizes.push_back({block.key, block.bytes.size()});
    Bytes out(CompressedContainerWriter::headerSize);
    CompressedContainerWriter writer(sizes, [&out](base::ByteView bytes) {
        out.insert(out.end(), bytes.begin(), bytes.end());
        return true;
    });
    for (const auto& block : container.blocks()) {
        for (std::size_t at = 0; at < block.bytes.size(); at += piece)
            EXPECT_TRUE(writer.write(block.bytes.subspan(at, std::min(piece, block.bytes.size() - at))));
    }
    const auto header = writer.finish();
    EXPECT_TRUE(header);
    if (header)
        std::copy(header->begin(), header->end(), out.begin());
    return out;
}

TEST(CompressedContainerWriter, AnyPiecesGiveTheStreamOfOneShotCompression)
{
    const BlockContainer container = sampleContainer();
    // serializeCompressed's own test holds it to compress() of the layout.
    Bytes plain = container.serialize();
    plain.resize(plain.size() + 1000, 0);
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    Bytes expected(size);
    ASSERT_EQ(compress(expected.data(), &size, plain.data(), static_cast<uLong>(plain.size())), Z_OK);
    expected.resize(size);
    for (const std::size_t piece : {std::size_t{1} << 30, std::size_t{4096}, std::size_t{999}}) {
        const Bytes packed = writeInPieces(container, piece);
        ASSERT_GT(packed.size(), 8u);
        EXPECT_EQ(base::loadU32(packed, 0), expected.size()) << piece;
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), packed.begin() + 8, packed.end())) << piece;
    }
}

TEST(CompressedContainerWriter, ContentsThatMissTheTableAreRefused)
{
    const std::vector<BlockSize> sizes{{1, 4}, {2, 2}};
    const auto sink = [](base::ByteView) { return true; };
    CompressedContainerWriter shortWriter(sizes, sink);
    EXPECT_TRUE(shortWriter.write(Bytes(5)));
    EXPECT_FALSE(shortWriter.finish());
    CompressedContainerWriter longWriter(sizes, sink);
    EXPECT_FALSE(longWriter.write(Bytes(7)));
    EXPECT_FALSE(longWriter.finish());
    CompressedContainerWriter unwritable(sizes, [](base::ByteView) { return false; });
    (void)unwritable.write(Bytes(6));
    EXPECT_FALSE(unwritable.finish());
}

// What the reader hands on, gathered per block.
struct Gathered final : BlockVisitor {
    std::vector<std::pair<std::int32_t, Bytes>> blocks;
    std::size_t pieces = 0;
    base::Status beginBlock(std::int32_t key, std::size_t size) override
    {
        blocks.push_back({key, {}});
        blocks.back().second.reserve(size);
        return {};
    }
    base::Status blockBytes(base::ByteView bytes) override
    {
        ++pieces;
        blocks.back().second.insert(blocks.back().second.end(), bytes.begin(), bytes.end());
        return {};
    }
    base::Status endBlock() override { return {}; }
};

base::Status readStreamed(base::ByteView packed, Gathered& gathered)
{
    return readCompressedContainer(packed.size(), [packed](std::uint64_t offset, base::MutableByteView out) {
        if (offset > packed.size() || out.size() > packed.size() - offset)
            return false;
        std::copy_n(packed.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
        return true;
    }, gathered);
}

TEST(CompressedContainerReader, HandsOnTheLiveBlocksAParseFinds)
{
    BlockContainer container = sampleContainer();
    ASSERT_TRUE(container.remove(11)); // a free slot: in the layout with key -1, never handed on
    const Bytes packed = *container.serializeCompressed();
    Gathered gathered;
    ASSERT_TRUE(readStreamed(packed, gathered));
    ASSERT_EQ(gathered.blocks.size(), container.blocks().size());
    for (std::size_t i = 0; i < gathered.blocks.size(); ++i) {
        EXPECT_EQ(gathered.blocks[i].first, container.blocks()[i].key);
        EXPECT_TRUE(std::ranges::equal(gathered.blocks[i].second, container.blocks()[i].bytes)) << i;
    }
    EXPECT_GT(gathered.pieces, gathered.blocks.size()); // the large block came in pieces
}

// The reader takes and refuses what parseCompressed takes and refuses.
TEST(CompressedContainerReader, CutsAndDamageAgreeWithParseCompressed)
{
    BlockContainer small;
    small.add(3, Bytes(40, 'x'));
    small.add(4, Bytes{1, 2, 3});
    const Bytes packed = *small.serializeCompressed();
    std::vector<Bytes> inputs;
    for (std::size_t size = 0; size <= packed.size(); ++size)
        inputs.emplace_back(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(size));
    Bytes damaged = packed;
    damaged[damaged.size() - 2] ^= 0xFF; // the checksum, after a whole layout
    inputs.push_back(damaged);
    Bytes lowCapacity = packed;
    base::storeU32(lowCapacity, 4, 20);
    inputs.push_back(lowCapacity);
    for (const Bytes& input : inputs) {
        BlockContainer parsed;
        Gathered gathered;
        EXPECT_EQ(readStreamed(input, gathered).ok(), parsed.parseCompressed(input).ok()) << input.size();
    }
}

} // namespace
} // namespace tessarine::storage
