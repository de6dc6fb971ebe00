#include "plugins/texture_generators.h"

#include "support/byte_layouts.h"
#include "support/plugin_test_support.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tessarine::plugins {
namespace {

using support::join;
using support::words;

// The records of a written block, n by n.
std::vector<GeneratorRecord> storedRecords(const base::Bytes& block)
{
    storage::BlockContainer outer;
    storage::BlockContainer records;
    EXPECT_TRUE(outer.parse(block));
    EXPECT_TRUE(records.parse(*std::as_const(outer).find(1)));
    std::vector<GeneratorRecord> decoded;
    for (const auto& entry : records.blocks()) {
        EXPECT_EQ(entry.key, static_cast<std::int32_t>(decoded.size()));
        decoded.push_back(*decodeGeneratorRecord(entry.bytes));
    }
    return decoded;
}

std::vector<std::string> namesOf(const std::vector<GeneratorRecord>& records)
{
    std::vector<std::string> names;
    for (const GeneratorRecord& record : records)
        names.push_back(record.displayName);
    return names;
}

class TextureGeneratorsTest : public PluginFixture {
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        installPlugin("recording", "recording.ptx");
        installPlugin("minimal", "minimal.ptx");
    }
    std::int32_t addRecording(const std::string& name)
    {
        const std::int32_t slot = generators().addGenerator(programFolder() + "plugins/recording.ptx");
        if (slot >= 0)
            generators().rename(static_cast<std::size_t>(slot), name);
        return slot;
    }
};

TEST_F(TextureGeneratorsTest, SlotsAreWrittenInOrderAndDeleteMovesTheRestDown)
{
    ASSERT_EQ(addRecording("a"), 0);
    ASSERT_EQ(addRecording("b"), 1);
    ASSERT_EQ(addRecording("c"), 2);
    EXPECT_EQ(namesOf(storedRecords(generators().writeBlock())), (std::vector<std::string>{"a", "b", "c"}));

    generators().deleteGenerator(1);
    EXPECT_EQ(at(1).displayName, "c");
    EXPECT_EQ(generators().generator(2), nullptr);
    EXPECT_EQ(namesOf(storedRecords(generators().writeBlock())), (std::vector<std::string>{"a", "c"}));
    EXPECT_NE(calls(at(0)).find("pDelete(101) "), std::string::npos);
}

TEST_F(TextureGeneratorsTest, DeletingWithAllTwentyFullLeavesSlotNineteenEmpty)
{
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(addRecording("g" + std::to_string(i)), i);
    EXPECT_TRUE(generators().full());
    EXPECT_EQ(generators().addGenerator(programFolder() + "plugins/recording.ptx"), -1);
    EXPECT_TRUE(messages().empty());

    generators().deleteGenerator(5);
    EXPECT_EQ(generators().count(), 19u);
    EXPECT_EQ(generators().generator(19), nullptr);
    EXPECT_EQ(at(5).displayName, "g6");
    EXPECT_EQ(at(18).displayName, "g19");
}

TEST_F(TextureGeneratorsTest, IdsDrawnInOneSecondAreAllDifferent)
{
    std::set<std::int32_t> ids;
    for (std::size_t slot = 0; slot < TextureGenerators::slotCount; ++slot) {
        ASSERT_EQ(addRecording("g"), static_cast<std::int32_t>(slot));
        generators().drawGeneratorId(slot);
        const std::int32_t id = at(slot).generatorId;
        EXPECT_GE(id, 0);
        EXPECT_LT(id, TextureGenerators::idCount);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), TextureGenerators::slotCount);
}

TEST_F(TextureGeneratorsTest, TheFirstIdOfASecondIsTheSameEveryRun)
{
    // Seeded with the second, as it always was, so a show built twice in the
    // same second by a script gets the same id.
    ASSERT_EQ(addRecording("g"), 0);
    generators().drawGeneratorId(0);
    const std::int32_t first = at(0).generatorId;
    generators().deleteAll();
    ASSERT_EQ(addRecording("g"), 0);
    generators().drawGeneratorId(0);
    EXPECT_EQ(at(0).generatorId, first);
}

TEST_F(TextureGeneratorsTest, BlockLayoutOfOneGenerator)
{
    ASSERT_TRUE(generators().readBlock(sceneBlock({{"minimal.ptx", "fire", 7, 1}})));
    const base::Bytes record = join({words({7, 1}), {'f', 'i', 'r', 'e'}, base::Bytes(46, 0),
                                     {'m', 'i', 'n', 'i', 'm', 'a', 'l', '.', 'p', 't', 'x'}, base::Bytes(39, 0)});
    ASSERT_EQ(record.size(), 108u);
    const base::Bytes data = words({1, 0, 0});                      // key 0, an empty block
    const base::Bytes records = join({words({1, 0, 108}), record}); // key 0, the record
    const base::Bytes expected = join({words({2, 0, 12, 1, 120}), data, records});

    EXPECT_EQ(generators().writeBlock(), expected);
}

struct NameCase {
    const char* name;
    std::string displayName;
    std::string loaded;
};

class TextureGeneratorsName : public TextureGeneratorsTest, public testing::WithParamInterface<NameCase> {};

TEST_P(TextureGeneratorsName, SurvivesSaveAndLoad)
{
    ASSERT_EQ(addRecording(GetParam().displayName), 0);
    const base::Bytes block = generators().writeBlock();
    generators().deleteAll();
    ASSERT_TRUE(generators().readBlock(block));
    EXPECT_EQ(at(0).displayName, GetParam().loaded);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextureGeneratorsName,
                         testing::Values(NameCase{"FortyNine", std::string(49, 'x'), std::string(49, 'x')},
                                         NameCase{"Longer", std::string(80, 'y'), std::string(49, 'y')},
                                         NameCase{"Empty", "", ""}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(TextureGeneratorsTest, LoadKeepsIdEnabledAndNameAndHandsBackTheData)
{
    const base::Bytes data{1, 2, 3};
    ASSERT_TRUE(generators().readBlock(
        sceneBlock({{"recording.ptx", "glow", 321, 0, data}, {"RECORDING.PTX", "wave", 12, 1, {}}})));
    ASSERT_EQ(generators().count(), 2u);
    EXPECT_EQ(at(0).generatorId, 321);
    EXPECT_FALSE(at(0).enabled);
    EXPECT_EQ(at(0).displayName, "glow");
    EXPECT_EQ(at(1).generatorId, 12);
    EXPECT_TRUE(at(1).enabled);
    EXPECT_EQ(calls(at(0)).substr(0, 38), "pInit(0) pAdd(3) pTex(100,0) pInit(0) ");
    EXPECT_EQ(generators().textureFor(12), at(1).texture);
    EXPECT_EQ(generators().textureFor(13), nullptr);
}

TEST_F(TextureGeneratorsTest, MissingLibraryIsReportedOnceAndTheOthersLoad)
{
    const base::Bytes block = sceneBlock({{"recording.ptx", "one", 1},
                                          {"gone.ptx", "lost", 2},
                                          {"recording.ptx", "two", 3},
                                          {"GONE.ptx", "lost too", 4}});
    ASSERT_TRUE(generators().readBlock(block));

    EXPECT_EQ(messages(), std::vector<std::string>{"Error while loading plugin :" + tempFolder() + "gone.ptx"});
    ASSERT_EQ(generators().count(), 2u);
    EXPECT_EQ(at(0).displayName, "one");
    EXPECT_EQ(at(1).displayName, "two");
    EXPECT_EQ(at(1).generatorId, 3);
}

TEST_F(TextureGeneratorsTest, GeneratorWithoutItsRecordIsLeftOut)
{
    storage::BlockContainer data;
    storage::BlockContainer records;
    data.add(0, base::Bytes{});
    data.add(1, base::Bytes{});
    records.add(1, encodeGeneratorRecord({5, 1, "kept", "recording.ptx"}));
    records.add(2, encodeGeneratorRecord({6, 1, "no data", "recording.ptx"}));
    storage::BlockContainer block;
    block.add(0, data.serialize());
    block.add(1, records.serialize());

    ASSERT_TRUE(generators().readBlock(block.serialize()));
    ASSERT_EQ(generators().count(), 1u);
    EXPECT_EQ(at(0).displayName, "kept");
}

TEST_F(TextureGeneratorsTest, ARecordNamesALibraryNeverAFolder)
{
    install("recording", tempFolder() + "sub/evil.ptx");
    ASSERT_TRUE(generators().readBlock(sceneBlock({{"sub/evil.ptx"}, {"..\\recording.ptx"}})));
    ASSERT_EQ(generators().count(), 1u);
    EXPECT_EQ(at(0).path, programFolder() + "plugins/recording.ptx");
}

TEST_F(TextureGeneratorsTest, DamagedBlocksLoadNoMoreThanTheWholeOne)
{
    const base::Bytes block = sceneBlock({{"recording.ptx", "one", 1, 1, {9, 9}}, {"minimal.ptx", "two", 2}});
    for (std::size_t cut = 0; cut < block.size(); ++cut) {
        const base::Status status = generators().readBlock(base::ByteView(block).first(cut));
        EXPECT_FALSE(status) << "cut at " << cut;
        EXPECT_LE(generators().count(), 2u);
        generators().deleteAll();
    }
    EXPECT_TRUE(generators().readBlock(block));
    EXPECT_EQ(generators().count(), 2u);
}

struct LineCase {
    const char* name;
    bool enabled;
    std::string line;
};

class TextureGeneratorsLine : public TextureGeneratorsTest, public testing::WithParamInterface<LineCase> {};

TEST_P(TextureGeneratorsLine, ShowsNameLibraryAndState)
{
    ASSERT_EQ(addRecording("Lava"), 0);
    generators().setEnabled(0, GetParam().enabled);
    EXPECT_EQ(generators().displayLine(0), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextureGeneratorsLine,
                         testing::Values(LineCase{"EnabledEndsWithOneBlank", true, "Lava (recording) "},
                                         LineCase{"DisabledHasTwoBlanksBeforeTheDash", false,
                                                  "Lava (recording)  - Disabled"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(TextureGeneratorsTest, NewSceneEndsEveryGenerator)
{
    ASSERT_EQ(addRecording("a"), 0);
    ASSERT_EQ(addRecording("b"), 1);
    const PluginLibrary* library = at(0).library;
    generators().deleteAll();
    EXPECT_EQ(generators().count(), 0u);
    EXPECT_NE(calls(library).find("pDelete(100) pDelete(101) "), std::string::npos);
}

} // namespace
} // namespace tessarine::plugins
