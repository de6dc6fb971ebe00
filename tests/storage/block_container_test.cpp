#include "storage/block_container.h"

#include "support/byte_layouts.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace tessarine::storage {
namespace {

using base::Bytes;
using support::join;
using support::words;

std::vector<std::int32_t> keysOf(const BlockContainer& container)
{
    std::vector<std::int32_t> keys;
    for (const auto& block : container.blocks())
        keys.push_back(block.key);
    return keys;
}

Bytes bytesOf(std::optional<base::ByteView> view)
{
    return view ? Bytes(view->begin(), view->end()) : Bytes{};
}

TEST(BlockContainer, RemovedSlotIsReusedInPlace)
{
    BlockContainer container;
    EXPECT_EQ(container.add(5, Bytes{0xA1}), 0);
    EXPECT_EQ(container.add(7, Bytes{0xB1, 0xB2}), 1);
    EXPECT_EQ(container.add(9, Bytes{0xC1, 0xC2, 0xC3}), 2);
    EXPECT_TRUE(container.remove(7));
    EXPECT_EQ(container.add(11, Bytes{0xD1}), 1);

    const Bytes expected = join({words({3, 5, 1, 11, 1, 9, 3}), {0xA1, 0xD1, 0xC1, 0xC2, 0xC3}});
    EXPECT_EQ(container.serialize(), expected);
}

TEST(BlockContainer, HighestSlotKeepsFreedSlots)
{
    BlockContainer container;
    EXPECT_EQ(container.highestSlot(), 0);
    container.add(5, Bytes{0xA1});
    container.add(7, Bytes{0xB1});
    EXPECT_TRUE(container.remove(7));
    EXPECT_EQ(container.highestSlot(), 1);
    ASSERT_TRUE(container.parse(container.serialize()));
    EXPECT_EQ(container.highestSlot(), 0);
}

TEST(BlockContainer, EmptyIsFourZeroBytesAndParsesBackUsable)
{
    BlockContainer container;
    EXPECT_EQ(container.serialize(), (Bytes{0, 0, 0, 0}));

    BlockContainer parsed;
    ASSERT_TRUE(parsed.parse(Bytes{0, 0, 0, 0}));
    EXPECT_TRUE(parsed.blocks().empty());
    EXPECT_EQ(parsed.add(3, Bytes{0x42}), 0);
    EXPECT_EQ(parsed.serialize(), join({words({1, 3, 1}), {0x42}}));
}

struct ReplaceCase {
    const char* name;
    Bytes first;
    Bytes second;
};

class BlockContainerReplace : public testing::TestWithParam<ReplaceCase> {};

TEST_P(BlockContainerReplace, TakesTheNewLength)
{
    const ReplaceCase& c = GetParam();
    BlockContainer container;
    container.add(1, Bytes{0x11});
    container.add(2, c.first);
    container.add(3, Bytes{0x33});
    EXPECT_EQ(container.add(2, c.second), 1);

    Bytes expected = words({3, 1, 1, 2, static_cast<std::int32_t>(c.second.size()), 3, 1});
    expected.push_back(0x11);
    expected.insert(expected.end(), c.second.begin(), c.second.end());
    expected.push_back(0x33);
    EXPECT_EQ(container.serialize(), expected);
    EXPECT_EQ(bytesOf(std::as_const(container).find(2)), c.second);
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockContainerReplace,
                         testing::Values(ReplaceCase{"Longer", {1, 2}, {9, 8, 7, 6, 5}},
                                         ReplaceCase{"Shorter", {1, 2, 3, 4}, {9}},
                                         ReplaceCase{"Emptied", {1, 2, 3}, {}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(BlockContainer, FindContentIgnoresRemovedBlocks)
{
    const Bytes shortPath{'a', '.', 'x', 0};
    const Bytes longPath{'a', '.', 'x', 'x', 0};
    BlockContainer container;
    container.add(0, shortPath);
    container.add(1, longPath);
    EXPECT_EQ(container.findContent(longPath), 1);
    EXPECT_EQ(container.findContent(shortPath), 0);
    // The terminating zero keeps a path from matching a longer one it begins.
    EXPECT_EQ(container.findContent(Bytes{'a', '.', 'x'}), -1);

    EXPECT_TRUE(container.remove(0));
    EXPECT_EQ(container.findContent(shortPath), -1);
    EXPECT_FALSE(container.remove(0));
}

TEST(BlockContainer, ClearDropsEveryBlock)
{
    BlockContainer container;
    container.add(4, Bytes{1});
    container.add(8, Bytes{2});
    container.clear();
    EXPECT_FALSE(container.find(4));
    EXPECT_FALSE(container.find(8));
    EXPECT_EQ(container.serialize(), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(container.add(8, Bytes{3}), 0);
}

TEST(BlockContainer, FoundBlockIsTheContainersOwnCopy)
{
    Bytes source{1, 2, 3};
    BlockContainer container;
    container.add(6, source);
    source[0] = 99;
    auto block = container.find(6);
    ASSERT_TRUE(block);
    EXPECT_EQ((*block)[0], 1);
    (*block)[1] = 0x77;
    EXPECT_EQ(container.serialize(), join({words({1, 6, 3}), {1, 0x77, 3}}));
    EXPECT_FALSE(container.find(5));
}

TEST(BlockContainer, AddTakesAViewOfItsOwnBlocks)
{
    BlockContainer container;
    container.add(1, Bytes{1, 2, 3, 4});
    container.add(1, container.find(1)->subspan(1, 2));
    EXPECT_EQ(bytesOf(std::as_const(container).find(1)), (Bytes{2, 3}));
    // A new slot may move the slot array; the view of block 1 must still be read whole.
    container.add(2, *container.find(1));
    EXPECT_EQ(bytesOf(std::as_const(container).find(2)), (Bytes{2, 3}));
}

TEST(BlockContainer, DuplicateKeysInABufferFindTheFirst)
{
    BlockContainer container;
    ASSERT_TRUE(container.parse(join({words({2, 4, 1, 4, 1}), {0xAA, 0xBB}})));
    EXPECT_EQ(bytesOf(std::as_const(container).find(4)), Bytes{0xAA});
    EXPECT_TRUE(container.remove(4));
    EXPECT_EQ(bytesOf(std::as_const(container).find(4)), Bytes{0xBB});
}

TEST(BlockContainer, RefusesNegativeKeys)
{
    BlockContainer container;
    EXPECT_EQ(container.add(-1, Bytes{1}), -1);
    EXPECT_TRUE(container.blocks().empty());
}

struct MalformedCase {
    const char* name;
    Bytes data;
    bool accepted;
    std::vector<std::int32_t> keptKeys;
};

class BlockContainerMalformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(BlockContainerMalformed, ReadsOnlyWhatIsThere)
{
    const MalformedCase& c = GetParam();
    BlockContainer container;
    container.add(77, Bytes{7}); // replaced by whatever parse keeps
    const base::Status status = container.parse(c.data);
    EXPECT_EQ(status.ok(), c.accepted) << status.message();
    if (!c.accepted) {
        EXPECT_FALSE(status.message().empty());
    }
    EXPECT_EQ(keysOf(container), c.keptKeys);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockContainerMalformed,
    testing::Values(
        MalformedCase{"NoBytes", {}, false, {}},
        MalformedCase{"CountCutShort", {1, 0, 0}, false, {}},
        MalformedCase{"CountMaxInt", join({words({0x7FFFFFFF, 1, 1}), {0xAA}}), false, {}},
        MalformedCase{"NegativeCount", words({-1}), false, {}},
        MalformedCase{"MostNegativeCount", words({INT32_MIN, 1, 1}), false, {}},
        MalformedCase{"TableCutShort", words({2, 1, 0, 2}), false, {}},
        MalformedCase{"NegativeSize", join({words({2, 1, 1, 2, -1}), {0xAA}}), false, {1}},
        MalformedCase{"MostNegativeSize", join({words({2, 1, 1, 2, INT32_MIN}), {0xAA}}), false, {1}},
        MalformedCase{"SizePastTheEnd", join({words({2, 1, 1, 2, 100}), {0xAA, 0xBB, 0xCC}}), false, {1}},
        MalformedCase{"SizeMaxInt", join({words({1, 1, 0x7FFFFFFF}), {0xAA}}), false, {}},
        MalformedCase{"TrailingBytesIgnored", join({words({1, 3, 1}), {0xAA, 0xEE, 0xEE}}), true, {3}},
        MalformedCase{"NegativeKeyIsAFreeSlot", join({words({2, -5, 1, 4, 1}), {0xAA, 0xBB}}), true, {4}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(BlockContainer, TruncatedAtEveryByteKeepsTheWholeBlocks)
{
    BlockContainer original;
    original.add(10, Bytes{1, 2, 3});
    original.add(20, Bytes{});
    original.add(30, Bytes{4, 5});
    const Bytes full = original.serialize();
    ASSERT_EQ(full.size(), 4u + 3 * 8 + 5);
    constexpr std::size_t tableEnd = 28;

    for (std::size_t length = 0; length < full.size(); ++length) {
        SCOPED_TRACE("length " + std::to_string(length));
        // A copy of exactly `length` bytes, so ASan sees any read past it.
        const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
        BlockContainer container;
        EXPECT_FALSE(container.parse(cut));
        std::vector<std::int32_t> expected;
        if (length >= tableEnd)
            expected = {10, 20};
        if (length < tableEnd + 3)
            expected.clear();
        EXPECT_EQ(keysOf(container), expected);
        // What was kept is a sound container of its own.
        BlockContainer again;
        EXPECT_TRUE(again.parse(container.serialize()));
    }
    BlockContainer container;
    EXPECT_TRUE(container.parse(full));
    EXPECT_EQ(container.serialize(), full);
}

// A container whose plain layout is `size` bytes: one block fills it.
BlockContainer containerOfLayoutSize(std::size_t size)
{
    Bytes block(size - 12);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t>(i * 7 + 1);
    BlockContainer container;
    container.add(42, block);
    return container;
}

TEST(BlockContainerCompressed, HundredByteLayoutHasCapacity126AndParsesBack)
{
    const BlockContainer container = containerOfLayoutSize(100);
    const Bytes plain = container.serialize();
    ASSERT_EQ(plain.size(), 100u);

    const auto packed = container.serializeCompressed();
    ASSERT_TRUE(packed);
    const Bytes& out = *packed;
    ASSERT_GT(out.size(), 8u);
    EXPECT_EQ(base::loadU32(out, 0), out.size() - 8);
    EXPECT_EQ(base::loadU32(out, 4), 126u);

    // The stream is zlib's default-level compression of the layout and 1000 zero bytes.
    Bytes padded = plain;
    padded.resize(1100, 0);
    uLongf expectedSize = compressBound(static_cast<uLong>(padded.size()));
    Bytes expected(expectedSize);
    ASSERT_EQ(compress(expected.data(), &expectedSize, padded.data(), static_cast<uLong>(padded.size())), Z_OK);
    expected.resize(expectedSize);
    EXPECT_EQ(Bytes(out.begin() + 8, out.end()), expected);

    Bytes inflated(4000);
    uLongf inflatedSize = static_cast<uLong>(inflated.size());
    ASSERT_EQ(uncompress(inflated.data(), &inflatedSize, out.data() + 8, static_cast<uLong>(out.size() - 8)), Z_OK);
    inflated.resize(inflatedSize);
    EXPECT_EQ(inflated, padded);

    BlockContainer parsed;
    const base::Status status = parsed.parseCompressed(out);
    ASSERT_TRUE(status) << status.message();
    EXPECT_EQ(parsed.serialize(), plain);
}

TEST(BlockContainerCompressed, EmptyAndLargeLayoutsRoundTrip)
{
    // K = S × 1.1 + 16, truncated; past 9840 bytes the inflated data fits in K.
    const std::pair<std::size_t, std::uint32_t> sizes[] = {{4, 20}, {9840, 10840}, {50000, 55016}};
    for (const auto& [size, capacity] : sizes) {
        SCOPED_TRACE("layout of " + std::to_string(size));
        const BlockContainer container = size == 4 ? BlockContainer() : containerOfLayoutSize(size);
        const auto packed = container.serializeCompressed();
        ASSERT_TRUE(packed);
        EXPECT_EQ(base::loadU32(*packed, 4), capacity);
        BlockContainer parsed;
        EXPECT_TRUE(parsed.parseCompressed(*packed));
        EXPECT_EQ(parsed.serialize(), container.serialize());
    }
}

TEST(BlockContainerCompressed, StreamCutShortLoadsOnlyAWholeLayout)
{
    const BlockContainer container = containerOfLayoutSize(3000);
    const Bytes plain = container.serialize();
    const Bytes packed = *container.serializeCompressed();

    bool someCutLoaded = false;
    for (std::size_t length = 0; length < packed.size(); ++length) {
        SCOPED_TRACE("length " + std::to_string(length));
        const Bytes cut(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(length));
        BlockContainer parsed;
        const base::Status status = parsed.parseCompressed(cut);
        if (status.ok()) {
            someCutLoaded = true;
            EXPECT_EQ(parsed.serialize(), plain);
        } else {
            EXPECT_TRUE(parsed.blocks().empty()); // the one block never came whole
        }
    }
    // Without its checksum, or the zeros behind the layout, the stream still holds all of it.
    EXPECT_TRUE(someCutLoaded);
    BlockContainer parsed;
    EXPECT_TRUE(parsed.parseCompressed(Bytes(packed.begin(), packed.end() - 4)));
    EXPECT_FALSE(parsed.parseCompressed(Bytes(packed.begin(), packed.begin() + 20)));
}

TEST(BlockContainerCompressed, BrokenChecksumAfterAWholeLayoutStillLoads)
{
    const BlockContainer container = containerOfLayoutSize(100);
    Bytes packed = *container.serializeCompressed();
    packed.back() ^= 0xFF;
    BlockContainer parsed;
    EXPECT_TRUE(parsed.parseCompressed(packed));
    EXPECT_EQ(parsed.serialize(), container.serialize());
}

struct CompressedCase {
    const char* name;
    Bytes data;
};

class BlockContainerCompressedMalformed : public testing::TestWithParam<CompressedCase> {};

TEST_P(BlockContainerCompressedMalformed, IsRefused)
{
    BlockContainer container;
    container.add(1, Bytes{1});
    const base::Status status = container.parseCompressed(GetParam().data);
    EXPECT_FALSE(status);
    EXPECT_FALSE(status.message().empty());
    EXPECT_TRUE(container.blocks().empty());
}

// A valid 100-byte layout packed, with its header changed (a size of 0 keeps the stream's own).
Bytes packedWithHeader(std::uint32_t compressedSize, std::uint32_t capacity)
{
    Bytes packed = *containerOfLayoutSize(100).serializeCompressed();
    if (compressedSize != 0)
        base::storeU32(packed, 0, compressedSize);
    base::storeU32(packed, 4, capacity);
    return packed;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockContainerCompressedMalformed,
    testing::Values(CompressedCase{"NoHeader", {}}, CompressedCase{"HeaderCutShort", {4, 0, 0, 0, 100, 0, 0}},
                    CompressedCase{"NotZlib", join({words({4, 100}), {'a', 'b', 'c', 'd'}})},
                    CompressedCase{"EmptyStream", words({0, 100})},
                    CompressedCase{"CapacityBelowTheLayout", packedWithHeader(0, 50)},
                    CompressedCase{"ZeroCapacity", packedWithHeader(0, 0)},
                    CompressedCase{"SizeCutsTheStream", packedWithHeader(6, 126)}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(BlockContainerCompressed, HugeHeaderValuesCostNothing)
{
    // Claims 4 GiB of stream and of capacity; only the real bytes are inflated.
    const Bytes packed = packedWithHeader(0xFFFFFFFF, 0xFFFFFFFF);
    BlockContainer parsed;
    EXPECT_TRUE(parsed.parseCompressed(packed));
    EXPECT_EQ(parsed.serialize(), containerOfLayoutSize(100).serialize());
}

TEST(BlockContainerCompressed, InflatedContainerWithBadTableKeepsWholeBlocks)
{
    // A plain layout whose second block runs past the inflated bytes.
    const Bytes plain = join({words({2, 1, 2, 2, 5000}), {0xAA, 0xBB}});
    Bytes padded = plain;
    padded.resize(plain.size() + 1000, 0);
    uLongf size = compressBound(static_cast<uLong>(padded.size()));
    Bytes packed(8 + size);
    ASSERT_EQ(compress(packed.data() + 8, &size, padded.data(), static_cast<uLong>(padded.size())), Z_OK);
    packed.resize(8 + size);
    base::storeU32(packed, 0, static_cast<std::uint32_t>(size));
    base::storeU32(packed, 4, 2000);

    BlockContainer parsed;
    EXPECT_FALSE(parsed.parseCompressed(packed));
    EXPECT_EQ(keysOf(parsed), std::vector<std::int32_t>{1});
}

} // namespace
} // namespace tessarine::storage
