/*
 * Checks a list of 100 material slots in memory, in its encoded bytes and on disk. The encoded
 * form is 100 four-byte positions, then 100 names of 20 bytes, then records of 640 bytes that are
 * found by position and not by slot. Tests add records made of one repeated byte, so that a record
 * read back shows where it came from. Odd or damaged input for decode is built with fileWith,
 * while the fixture gives the save, load and merge tests a folder to write in.
 */
#include "storage/material_list.h"

#include "storage/material_record_layout.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace tessarine::storage {
namespace {

using base::Bytes;

constexpr std::size_t recordSize = material_record::size;

// A record told apart from others by its fill byte.
Bytes record(std::uint8_t fill) { return Bytes(recordSize, fill); }

// A free slot gives empty Bytes, which cannot equal a 640-byte record, so a comparison fails
// instead of reading through an empty view.
Bytes recordAt(const MaterialList& list, int slot)
{
    const auto view = list.record(slot);
    return view ? Bytes(view->begin(), view->end()) : Bytes{};
}

std::vector<std::string> namesOf(const MaterialList& list)
{
    std::vector<std::string> names;
    for (int slot = 0; slot < MaterialList::slotCount; ++slot) {
        if (list.holdsRecord(slot))
            names.push_back(list.name(slot));
    }
    return names;
}

// A material list file built field by field, as another writer would.
Bytes fileWith(std::initializer_list<std::pair<std::int32_t, std::string>> slots, std::size_t recordBytes)
{
    Bytes file(MaterialList::headerSize + recordBytes, 0);
    // Marks the 100 index entries as free first, since the zero they start with would name
    // position 0.
    for (std::size_t slot = 0; slot < 100; ++slot)
        base::storeI32(file, slot * 4, -1);
    std::size_t slot = 0;
    for (const auto& [position, name] : slots) {
        base::storeI32(file, slot * 4, position);
        // Copies the letters without a length check, so callers keep names under 20 characters;
        // the zero fill then ends them.
        std::copy(name.begin(), name.end(), file.begin() + static_cast<std::ptrdiff_t>(400 + slot * 20));
        ++slot;
    }
    // Fills by position, not by slot: the first 640 bytes become 0x10, the next 640 become 0x11. A
    // record read from the wrong position shows the wrong value.
    for (std::size_t i = 0; i < recordBytes; ++i)
        file[MaterialList::headerSize + i] = static_cast<std::uint8_t>(0x10 + i / recordSize);
    return file;
}

class MaterialListFiles : public testing::Test {
protected:

    std::filesystem::path path(const char* name) const { return m_folder / name; }

    Bytes readBack(const std::filesystem::path& file) const
    {
        std::ifstream in(file, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    void write(const std::filesystem::path& file, const Bytes& bytes) const
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    support::ScratchFolder m_scratch;
    // Must stay below m_scratch: members are built in the order they are declared, and this one is
    // set from that object.
    const std::filesystem::path m_folder = m_scratch.path();
};

TEST_F(MaterialListFiles, FourthMaterialTakesTheFreedSlotAndPosition)
{
    MaterialList list;
    EXPECT_EQ(list.addMaterial(record(0xA0), "Gold"), 0);
    EXPECT_EQ(list.addMaterial(record(0xB0), "Silver"), 1);
    EXPECT_EQ(list.addMaterial(record(0xC0), "Bronze"), 2);
    // Frees slot 1 and position 1 while position 2 is still in use, which leaves a hole for Copper
    // in both. Appending instead would give position 3 and a fourth record.
    list.removeMaterial(1);
    EXPECT_EQ(list.addMaterial(record(0xD0), "Copper"), 1);
    EXPECT_EQ(list.position(1), 1);

    ASSERT_TRUE(saveMaterialList(list, path("metals.TSMAT")));
    const Bytes file = readBack(path("metals.TSMAT"));
    ASSERT_EQ(file.size(), 2400u + 3 * 640);
    EXPECT_EQ(file, list.encode());
    for (std::size_t slot = 0; slot < 100; ++slot)
        EXPECT_EQ(base::loadI32(file, slot * 4), slot < 3 ? static_cast<std::int32_t>(slot) : -1);
    EXPECT_EQ(base::loadText(file, 400 + 20, 20), "Copper");
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 400 + 20, file.begin() + 400 + 40),
              (Bytes{'C', 'o', 'p', 'p', 'e', 'r', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    const std::array<std::uint8_t, 3> fillAtPosition{0xA0, 0xD0, 0xC0};
    for (std::size_t position = 0; position < 3; ++position) {
        const auto start = file.begin() + static_cast<std::ptrdiff_t>(2400 + position * 640);
        EXPECT_EQ(Bytes(start, start + 640), record(fillAtPosition[position])) << position;
    }
}

TEST(MaterialList, RemovingTheHighestPositionShrinksTheRecordArea)
{
    MaterialList list;
    list.addMaterial(record(1), "First");
    list.addMaterial(record(2), "Second");
    list.addMaterial(record(3), "Third");
    ASSERT_EQ(list.highestPosition(), 2);
    list.removeMaterial(2);
    EXPECT_EQ(list.highestPosition(), 1);
    EXPECT_EQ(list.recordCount(), 2u);
    list.removeMaterial(0);
    list.removeMaterial(1);
    // With no material left the highest position rests at 0, not at the -1 of a new list, and one
    // record stays. Neither number tells an emptied list from one with a single material.
    EXPECT_EQ(list.highestPosition(), 0);
    EXPECT_EQ(list.recordCount(), 1u);
}

// Records are found by position, so the area cannot close up over the hole without slot 2 losing
// its record. The count of 3 includes the unused position.
TEST(MaterialList, RemovingAMiddlePositionKeepsTheRecordArea)
{
    MaterialList list;
    list.addMaterial(record(1), "First");
    list.addMaterial(record(2), "Second");
    list.addMaterial(record(3), "Third");
    list.removeMaterial(1);
    EXPECT_EQ(list.highestPosition(), 2);
    EXPECT_EQ(list.recordCount(), 3u);
    EXPECT_EQ(recordAt(list, 2), record(3));
    EXPECT_FALSE(list.record(1));
}

// Even with no material the encoded form has room for one record: 2400 + 640 = 3040 bytes.
TEST(MaterialList, EmptyListEncodesOneZeroRecord)
{
    const MaterialList list;
    EXPECT_EQ(list.highestPosition(), -1);
    const Bytes file = list.encode();
    ASSERT_EQ(file.size(), 3040u);
    for (std::size_t slot = 0; slot < 100; ++slot)
        EXPECT_EQ(base::loadI32(file, slot * 4), -1);
    EXPECT_TRUE(std::all_of(file.begin() + 400, file.end(), [](std::uint8_t b) { return b == 0; }));
}

// A match needs the whole name, with letter case ignored. The empty text must find nothing,
// although the unused slots have empty names.
TEST(MaterialList, FindIgnoresCaseAndFreeSlots)
{
    MaterialList list;
    list.addMaterial(record(1), "Marble");
    list.addMaterial(record(2), "Glass");
    EXPECT_EQ(list.findMaterial("mARBLE"), 0);
    EXPECT_EQ(list.findMaterial("GLASS"), 1);
    EXPECT_EQ(list.findMaterial("Glas"), -1);
    EXPECT_EQ(list.findMaterial(""), -1);
    list.removeMaterial(0);
    EXPECT_EQ(list.findMaterial("Marble"), -1);
}

TEST(MaterialList, HundredAndFirstMaterialOverwritesNothing)
{
    MaterialList list;
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(list.addMaterial(record(static_cast<std::uint8_t>(i)), "Material" + std::to_string(i)), i);
    EXPECT_EQ(list.addMaterial(record(0xFF), "OneTooMany"), -1);
    EXPECT_EQ(list.findMaterial("OneTooMany"), -1);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(list.name(i), "Material" + std::to_string(i));
        EXPECT_EQ(recordAt(list, i), record(static_cast<std::uint8_t>(i)));
    }
    EXPECT_EQ(list.encode().size(), 2400u + 100 * 640);
}

TEST(MaterialList, LongNamesNeverSpillIntoTheNextSlot)
{
    MaterialList list;
    list.addMaterial(record(1), "AVeryLongMaterialNameIndeed");
    list.addMaterial(record(2), "Next");
    EXPECT_EQ(list.name(0), "AVeryLongMaterialNa");
    // The search text is longer than a stored name can be, so the two can only match on the 19
    // characters that fit before the terminator.
    EXPECT_EQ(list.findMaterial("AVeryLongMaterialNameIndeed"), 0);
    list.renameMaterial(1, "AnotherFarTooLongNameForTheField");
    EXPECT_EQ(list.name(1), "AnotherFarTooLongNa");

    const Bytes file = list.encode();
    EXPECT_EQ(file[400 + 19], 0);
    EXPECT_EQ(file[400 + 39], 0);
    EXPECT_EQ(base::loadText(file, 400, 20), "AVeryLongMaterialNa");
    EXPECT_EQ(base::loadText(file, 420, 20), "AnotherFarTooLongNa");
}

TEST(MaterialList, AddCopiesARecordOfTheSameList)
{
    MaterialList list;
    list.addMaterial(record(0x5A), "Original");
    // Position 1 grows the record area, which may move the record being copied.
    EXPECT_EQ(list.addMaterial(*list.record(0), "Copy"), 1);
    EXPECT_EQ(recordAt(list, 1), record(0x5A));
}

TEST(MaterialList, RenameAndRemoveOfFreeSlotsChangeNothing)
{
    MaterialList list;
    list.addMaterial(record(1), "Chalk");
    const Bytes before = list.encode();
    list.renameMaterial(5, "Ghost");
    list.renameMaterial(-1, "Ghost");
    list.renameMaterial(100, "Ghost");
    list.removeMaterial(5);
    list.removeMaterial(-3);
    list.removeMaterial(100);
    EXPECT_EQ(list.encode(), before);
    list.renameMaterial(0, "Slate");
    EXPECT_EQ(list.findMaterial("slate"), 0);
}

TEST(MaterialList, ClearRemovesEveryMaterial)
{
    MaterialList list;
    list.addMaterial(record(1), "Wood");
    // This slot is in use although its name is empty. A clear that went by names would leave it
    // behind.
    list.addMaterial(record(2), "");
    list.addMaterial(record(3), "Stone");
    list.clear();
    EXPECT_TRUE(namesOf(list).empty());
    // Records no slot names carry no meaning, so only the index and names are compared.
    const Bytes file = list.encode();
    ASSERT_EQ(file.size(), 3040u);
    const Bytes empty = MaterialList().encode();
    EXPECT_TRUE(std::equal(file.begin(), file.begin() + 2400, empty.begin()));
    EXPECT_EQ(list.addMaterial(record(4), "Wood"), 0);
    EXPECT_EQ(list.position(0), 0);
}

TEST_F(MaterialListFiles, LoadThenAddGrowsTheRecordAreaEachTime)
{
    MaterialList saved;
    saved.addMaterial(record(1), "Iron");
    saved.addMaterial(record(2), "Steel");
    saved.addMaterial(record(3), "Tin");
    ASSERT_TRUE(saveMaterialList(saved, path("three.TSMAT")));

    MaterialList list;
    list.addMaterial(record(9), "Dropped by the load");
    ASSERT_TRUE(loadMaterialList(list, path("three.TSMAT")));
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"Iron", "Steel", "Tin"}));
    EXPECT_EQ(list.highestPosition(), 2);
    EXPECT_EQ(recordAt(list, 1), record(2));

    // The loaded records take positions 0 to 2, so Lead goes to 3 and Zinc to 4. The record count
    // follows as the highest position plus one.
    EXPECT_EQ(list.position(list.addMaterial(record(4), "Lead")), 3);
    EXPECT_EQ(list.recordCount(), 4u);
    EXPECT_EQ(list.position(list.addMaterial(record(5), "Zinc")), 4);
    EXPECT_EQ(list.recordCount(), 5u);
    EXPECT_EQ(list.highestPosition(), 4);
}

TEST_F(MaterialListFiles, MergeNumbersConflictingNamesThroughTheMerge)
{
    MaterialList file;
    file.addMaterial(record(1), "Marble");
    file.addMaterial(record(2), "Basalt");
    file.addMaterial(record(3), "Stone");
    ASSERT_TRUE(saveMaterialList(file, path("rocks.TSMAT")));

    MaterialList list;
    list.addMaterial(record(7), "marble");
    list.addMaterial(record(8), "Stone");
    ASSERT_TRUE(mergeMaterialList(list, path("rocks.TSMAT")));
    // One counter serves the whole merge and moves on with each suffix given. Marble conflicts
    // with marble and takes 1, Basalt is free and takes none, and Stone takes 2, although Stone_1
    // is not in use.
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"marble", "Stone", "Marble_1", "Basalt", "Stone_2"}));
    EXPECT_EQ(recordAt(list, list.findMaterial("Marble_1")), record(1));
    EXPECT_EQ(recordAt(list, list.findMaterial("Stone_2")), record(3));
    EXPECT_EQ(recordAt(list, list.findMaterial("marble")), record(7));

    // The counter starts again with every merge and skips names already taken.
    ASSERT_TRUE(mergeMaterialList(list, path("rocks.TSMAT")));
    // Marble_1 is taken, so Marble goes on to 2; Basalt, now a conflict, takes 3 and Stone takes
    // 4.
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"marble", "Stone", "Marble_1", "Basalt", "Stone_2",
                                                        "Marble_2", "Basalt_3", "Stone_4"}));
}

// Length decides, not conflict: Red and Ab are left out of an empty list too. The merge still
// reports success, so the status does not tell a caller about them.
TEST(MaterialList, MergeSkipsNamesOfThreeCharactersOrFewer)
{
    MaterialList other;
    other.addMaterial(record(1), "Red");
    other.addMaterial(record(2), "Ab");
    other.addMaterial(record(3), "Blue");

    MaterialList empty;
    ASSERT_TRUE(mergeMaterials(empty, other));
    EXPECT_EQ(namesOf(empty), std::vector<std::string>{"Blue"});

    MaterialList holdsRed;
    holdsRed.addMaterial(record(4), "Red");
    ASSERT_TRUE(mergeMaterials(holdsRed, other));
    EXPECT_EQ(namesOf(holdsRed), (std::vector<std::string>{"Red", "Blue"}));
}

// The base name is cut to make room for the suffix: 17 characters plus _1 give the 19 that fit.
// Cutting after the suffix was added would lose it and leave the conflict standing.
TEST(MaterialList, MergeSuffixFitsInTheNameField)
{
    const std::string longName = "NineteenCharactersX";
    ASSERT_EQ(longName.size(), 19u);
    MaterialList other;
    other.addMaterial(record(1), longName);
    other.addMaterial(record(2), longName + "Y"); // cut to the same 19 characters

    MaterialList list;
    list.addMaterial(record(3), longName);
    ASSERT_TRUE(mergeMaterials(list, other));
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{longName, "NineteenCharacter_1", "NineteenCharacter_2"}));
}

// Slot 99 is the only one free, so Fits is added and the next name finds no room. Unlike a refused
// decode, a false status here does not mean an unchanged list.
TEST(MaterialList, MergeIntoAFullListReportsWhatWasLeftOut)
{
    MaterialList list;
    for (int i = 0; i < 99; ++i)
        list.addMaterial(record(1), "Have" + std::to_string(i));
    MaterialList other;
    other.addMaterial(record(2), "Fits");
    other.addMaterial(record(3), "Left out");
    const base::Status status = mergeMaterials(list, other);
    EXPECT_FALSE(status);
    EXPECT_EQ(list.name(99), "Fits");
    EXPECT_EQ(list.findMaterial("Left out"), -1);
}

// Source and target are one object, so the list grows while it is being read. The merge must stop
// after the materials it began with, or Plaster_1 would be merged in turn.
TEST(MaterialList, MergeWithItselfKeepsRecordsIntact)
{
    MaterialList list;
    list.addMaterial(record(5), "Plaster");
    ASSERT_TRUE(mergeMaterials(list, list));
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"Plaster", "Plaster_1"}));
    EXPECT_EQ(recordAt(list, 1), record(5));
}

struct RefusedCase {
    const char* name;
    std::size_t size;
};

class MaterialListRefused : public testing::TestWithParam<RefusedCase> {};

// decode has to refuse the input before it changes the list: the encoded bytes must be the same
// before and after.
TEST_P(MaterialListRefused, LeavesTheListAsItWas)
{
    MaterialList list;
    list.addMaterial(record(1), "Kept");
    const Bytes before = list.encode();
    const Bytes file = fileWith({{0, "Lost"}}, 640);
    const base::Status status = list.decode(base::ByteView(file).first(GetParam().size));
    EXPECT_FALSE(status);
    EXPECT_FALSE(status.message().empty());
    EXPECT_EQ(list.encode(), before);
}

// Each size lies below the 2400-byte header. 399 ends one byte short of the whole index and 2399
// one byte short of the last name.
INSTANTIATE_TEST_SUITE_P(Cases, MaterialListRefused,
                         testing::Values(RefusedCase{"Empty", 0}, RefusedCase{"IndexOnlyInPart", 399},
                                         RefusedCase{"NamesCutShort", 2399}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(MaterialList, RecordsMissingFromTheFileReadAsZero)
{
    // The index names position 2; the file holds one record and 100 bytes of the next.
    const Bytes file = fileWith({{0, "Whole"}, {1, "Partial"}, {2, "Missing"}}, 640 + 100);
    MaterialList list;
    ASSERT_TRUE(list.decode(file));
    EXPECT_EQ(list.highestPosition(), 2);
    // The count follows from the index, which names position 2, and not from the 740 bytes of
    // records in the file.
    EXPECT_EQ(list.recordCount(), 3u);
    EXPECT_EQ(recordAt(list, 0), Bytes(640, 0x10));
    Bytes partial(640, 0);
    std::fill_n(partial.begin(), 100, std::uint8_t{0x11});
    EXPECT_EQ(recordAt(list, 1), partial);
    EXPECT_EQ(recordAt(list, 2), Bytes(640, 0));
}

// Positions run from 0 to 99. A slot that stores 100, -7 or 0x7FFFFFFF is taken as free instead of
// making decode fail, and its name is dropped with it.
TEST(MaterialList, PositionsOutsideTheTableAreFreeSlots)
{
    const Bytes file = fileWith({{100, "TooFar"}, {3, "Good"}, {-7, "Negative"}, {0x7FFFFFFF, "Huge"}}, 4 * 640);
    MaterialList list;
    ASSERT_TRUE(list.decode(file));
    EXPECT_EQ(namesOf(list), std::vector<std::string>{"Good"});
    EXPECT_EQ(list.position(1), 3);
    EXPECT_EQ(list.name(0), "");
    EXPECT_EQ(list.findMaterial("TooFar"), -1);
    EXPECT_EQ(recordAt(list, 1), Bytes(640, 0x13));
    // Slot 0 is free because of its bad position, and no slot names position 0, so the new
    // material gets both.
    EXPECT_EQ(list.addMaterial(record(1), "New"), 0);
    EXPECT_EQ(list.position(0), 0);
}

// With no zero in the field the reader must stop by itself after 19 characters. Slot 1 has letters
// in its field as well, but its index entry of -1 decides.
TEST(MaterialList, UnterminatedNameIsCutAtTheField)
{
    Bytes file = fileWith({{0, ""}}, 640);
    std::fill_n(file.begin() + 400, 40, std::uint8_t{'n'}); // slot 0 and slot 1 names, no terminator
    MaterialList list;
    ASSERT_TRUE(list.decode(file));
    EXPECT_EQ(list.name(0), std::string(19, 'n'));
    EXPECT_EQ(list.name(1), ""); // a free slot has no name
}

TEST_F(MaterialListFiles, SavedListLoadsBackTheSame)
{
    MaterialList list;
    list.addMaterial(record(1), "One");
    list.addMaterial(record(2), "Two");
    list.addMaterial(record(3), "Three");
    // Leaves a hole at slot 0 and position 0, which saving and loading must neither close up nor
    // renumber.
    list.removeMaterial(0);
    ASSERT_TRUE(saveMaterialList(list, path("round.TSMAT")));
    MaterialList loaded;
    ASSERT_TRUE(loadMaterialList(loaded, path("round.TSMAT")));
    EXPECT_EQ(loaded.encode(), list.encode());
}

TEST_F(MaterialListFiles, UnreadableOrUnwritablePathsFail)
{
    MaterialList list;
    list.addMaterial(record(1), "Kept");
    EXPECT_FALSE(loadMaterialList(list, path("missing.TSMAT")));
    EXPECT_FALSE(loadMaterialList(list, m_folder));
    EXPECT_FALSE(mergeMaterialList(list, path("missing.TSMAT")));
    EXPECT_FALSE(saveMaterialList(list, path("no-such-folder") / "list.TSMAT"));
    // This one opens and reads well, but its 100 bytes are shorter than the header.
    write(path("short.TSMAT"), Bytes(100, 0));
    EXPECT_FALSE(loadMaterialList(list, path("short.TSMAT")));
    EXPECT_EQ(namesOf(list), std::vector<std::string>{"Kept"});
}

// Expects each field to start where the one before it ended, so a gap or an overlap fails at the
// first field out of place. The array must list the fields by rising offset, reserved ranges
// included, since the last end has to equal the record size.
TEST(MaterialRecordLayout, FieldsTileTheRecord)
{
    namespace m = material_record;
    const std::array fields{m::color, m::emissive, m::specular, m::power, m::useTexture, m::textureFile,
                            m::alphaFile, m::wrapType, m::useAlpha, m::alphaFromSame, m::invertAlpha,
                            m::reserved535, m::tileU, m::tileV, m::originU, m::originV, m::moveTexture,
                            m::reserved553, m::moveX, m::moveY, m::wrapOrigin, m::wrapUp, m::wrapDirection,
                            m::transparencyOn, m::transparentColor, m::reserved608, m::rotationAxis,
                            m::rotationSpeed};
    std::size_t end = 0;
    for (const RecordField& field : fields) {
        EXPECT_EQ(field.offset, end);
        end = field.offset + field.width;
    }
    EXPECT_EQ(end, m::size);
}

// The colour is stored with its lowest byte first: 44 33 22 11 reads as 0x11223344.
TEST(MaterialRecordLayout, ReadsColourAndTextureFile)
{
    Bytes bytes(recordSize, 0);
    bytes[0] = 0x44;
    bytes[1] = 0x33;
    bytes[2] = 0x22;
    bytes[3] = 0x11;
    const std::string texture = "marble.bmp";
    std::copy(texture.begin(), texture.end(), bytes.begin() + 17);
    EXPECT_EQ(materialColor(bytes), 0x11223344u);
    EXPECT_EQ(materialTextureFile(bytes), "marble.bmp");
    std::fill_n(bytes.begin() + 17, 255, std::uint8_t{'t'});
    EXPECT_EQ(materialTextureFile(bytes), std::string(255, 't'));
}

} // namespace
} // namespace tessarine::storage
