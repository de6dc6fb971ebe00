/*
 * Checks a table of fixed-size records, each with a number as its key, and the bytes it is stored
 * as: a count, the keys, then the records in the same slot order. The valid cases build a table
 * with add and remove and compare serialize with bytes put together by hand. The malformed ones go
 * through parse, which may report failure and still keep the records that are whole.
 */
#include "storage/record_table.h"

#include "support/byte_layouts.h"

#include <gtest/gtest.h>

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

Bytes filled(std::size_t size, std::uint8_t value) { return Bytes(size, value); }

std::vector<std::int32_t> keysOf(const RecordTable& table)
{
    std::vector<std::int32_t> keys;
    for (const auto& record : table.records())
        keys.push_back(record.key);
    return keys;
}

// Record size 40, keys 3 then 0: 4 + 2 × 44 bytes, slot order rather than key order.
const Bytes twoRecordTable = join({words({2, 3, 0}), filled(40, 0x33), filled(40, 0x00)});

TEST(RecordTable, SerializesInSlotOrder)
{
    RecordTable table(40);
    EXPECT_EQ(table.add(3, filled(40, 0x33)), 0);
    EXPECT_EQ(table.add(0, filled(40, 0x00)), 1);
    const Bytes bytes = table.serialize();
    EXPECT_EQ(bytes.size(), 92u);
    EXPECT_EQ(bytes, twoRecordTable);

    RecordTable parsed(40);
    ASSERT_TRUE(parsed.parse(bytes));
    EXPECT_EQ(parsed.serialize(), bytes);
    EXPECT_EQ(parsed.recordSize(), 40u);
}

TEST(RecordTable, ReusesFreedSlotsAndReplacesInPlace)
{
    RecordTable table(4);
    table.add(1, Bytes{1, 1, 1, 1});
    table.add(2, Bytes{2, 2, 2, 2});
    table.add(3, Bytes{3, 3, 3, 3});
    EXPECT_TRUE(table.remove(2));
    EXPECT_FALSE(table.remove(2));
    // Slot 1, freed above, is filled before a new one is opened. Key 3 exists, so the next add
    // replaces its record in slot 2.
    EXPECT_EQ(table.add(9, Bytes{9, 9, 9, 9}), 1);
    EXPECT_EQ(table.add(3, Bytes{5, 6, 7, 8}), 2);
    EXPECT_EQ(table.serialize(), join({words({3, 1, 9, 3}), {1, 1, 1, 1, 9, 9, 9, 9, 5, 6, 7, 8}}));
}

TEST(RecordTable, RecordIsZeroFilledToItsSizeAndChangeableInPlace)
{
    RecordTable table(6);
    table.add(0, Bytes{1, 2});
    // Two bytes too many for this table: they are cut off rather than refused.
    table.add(1, Bytes{1, 2, 3, 4, 5, 6, 7, 8});
    auto first = table.find(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(Bytes(first->begin(), first->end()), (Bytes{1, 2, 0, 0, 0, 0}));
    (*first)[5] = 0xEE;
    EXPECT_EQ(table.serialize(), join({words({2, 0, 1}), {1, 2, 0, 0, 0, 0xEE, 1, 2, 3, 4, 5, 6}}));
    EXPECT_FALSE(std::as_const(table).find(7));
}

TEST(RecordTable, AddTakesAViewOfItsOwnRecords)
{
    RecordTable table(4);
    table.add(0, Bytes{1, 2, 3, 4});
    // The view covers the last two bytes of the record being replaced, so they must be copied
    // before that record is zeroed.
    table.add(0, table.find(0)->subspan(2));
    EXPECT_EQ(table.serialize(), join({words({1, 0}), {3, 4, 0, 0}}));
}

TEST(RecordTable, ClearRemovesTheOnlyRecord)
{
    RecordTable table(8);
    table.add(0, filled(8, 1));
    table.clear();
    EXPECT_FALSE(table.find(0));
    EXPECT_EQ(table.serialize(), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(table.add(5, filled(8, 2)), 0);
}

TEST(RecordTable, ParsedEmptyTableAcceptsAdd)
{
    RecordTable table(8);
    ASSERT_TRUE(table.parse(Bytes{0, 0, 0, 0}));
    EXPECT_EQ(table.add(2, filled(8, 4)), 0);
    EXPECT_EQ(table.serialize(), join({words({1, 2}), filled(8, 4)}));
}

// The highest slot counts the slots ever used, freed ones included, until
// clear or parse starts over.
TEST(RecordTable, HighestSlotKeepsFreedSlots)
{
    RecordTable table(4);
    // 0 stands both for a table with no records and for one that has used a single slot, so it
    // cannot show that a table is empty.
    EXPECT_EQ(table.highestSlot(), 0);
    table.add(1, Bytes{1, 1, 1, 1});
    EXPECT_EQ(table.highestSlot(), 0);
    table.add(2, Bytes{2, 2, 2, 2});
    EXPECT_TRUE(table.remove(2));
    EXPECT_EQ(table.highestSlot(), 1);
    ASSERT_TRUE(table.parse(table.serialize()));
    EXPECT_EQ(table.highestSlot(), 0);
    table.clear();
    EXPECT_EQ(table.highestSlot(), 0);
}

struct MalformedCase {
    const char* name;
    Bytes data;
    bool accepted;
    std::vector<std::int32_t> keptKeys;
};

class RecordTableMalformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(RecordTableMalformed, ReadsOnlyWhatIsThere)
{
    const MalformedCase& c = GetParam();
    RecordTable table(4);
    // Must be gone in every case, also when parse fails: what stays is what could be read from the
    // new data, not the old records.
    table.add(77, filled(4, 7));
    const base::Status status = table.parse(c.data);
    EXPECT_EQ(status.ok(), c.accepted) << status.message();
    EXPECT_EQ(keysOf(table), c.keptKeys);
}

// With records of 4 bytes, RecordsCutShort has 9 bytes for three records: two are whole, so keys 1
// and 2 stay. CountMaxInt claims far more keys than the data has, so the count must be checked
// against the bytes present before it is used as a size. A negative key marks a free slot and is
// no damage.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordTableMalformed,
    testing::Values(MalformedCase{"NoBytes", {}, false, {}},
                    MalformedCase{"CountMaxInt", join({words({0x7FFFFFFF, 1}), filled(4, 1)}), false, {}},
                    MalformedCase{"NegativeCount", words({-2, 1, 2}), false, {}},
                    MalformedCase{"KeysCutShort", words({3, 1, 2}), false, {}},
                    MalformedCase{"RecordsCutShort", join({words({3, 1, 2, 3}), filled(9, 1)}), false, {1, 2}},
                    MalformedCase{"NoRecordsAtAll", words({2, 1, 2}), false, {}},
                    MalformedCase{"TrailingBytesIgnored", join({words({1, 6}), filled(7, 1)}), true, {6}},
                    MalformedCase{"NegativeKeyIsAFreeSlot", join({words({2, -1, 8}), filled(8, 1)}), true, {8}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(RecordTable, TruncatedAtEveryByteKeepsTheWholeRecords)
{
    for (std::size_t length = 0; length < twoRecordTable.size(); ++length) {
        SCOPED_TRACE("length " + std::to_string(length));
        const Bytes cut(twoRecordTable.begin(), twoRecordTable.begin() + static_cast<std::ptrdiff_t>(length));
        RecordTable table(40);
        EXPECT_FALSE(table.parse(cut));
        // The count and two keys take 12 bytes and the first record ends at byte 52, so key 3 is
        // kept from there on. Key 0 would need all 92 bytes, a length the loop does not reach.
        const std::vector<std::int32_t> expected = length >= 12 + 40 ? std::vector<std::int32_t>{3}
                                                                      : std::vector<std::int32_t>{};
        EXPECT_EQ(keysOf(table), expected);
    }
}

} // namespace
} // namespace tessarine::storage
