/*
 * Checks that a scene turns into the stored bytes and back, and what is kept when those bytes are
 * damaged. A file is a container: a count, then key and size pairs, then the blocks. The blocks
 * for objects, lights, camera and fog are containers again, and the key tracks of objects, lights
 * and camera are record tables inside them. Scenes are built as SceneFileContent, passed through
 * encodeSceneFile and decodeSceneFile, and compared as bytes and as content. Damaged input is cut
 * or put together by hand, and the skipped list must then say that something was left out.
 */
#include "storage/scene_file.h"

#include "storage/block_container.h"
#include "storage/record_table.h"
#include "support/byte_layouts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessarine::storage {
namespace {

using base::Bytes;
using support::blockOf;
using support::containerOf;
using support::join;
using support::keysOf;
using support::words;
using base::ByteView;

// The fill of 0x5A makes a material area that is dropped or zeroed on the way show up in a
// comparison; x tells one object from another.
ObjectRecord objectNamed(const std::string& name, float x)
{
    ObjectRecord record;
    record.material.fill(0x5A);
    record.fileName = name;
    record.position = {x, 1.0f, 2.0f};
    return record;
}

LightRecord lightOfType(std::int32_t type)
{
    LightRecord record;
    record.lightType = type;
    record.position = {0.0f, static_cast<float>(type), 0.0f};
    return record;
}

// x goes into each of the points, so keys made with different values differ throughout and a
// mixed-up pair is noticed.
ObjectKey objectKeyAt(float x) { return {0, {x, 0.0f, 0.0f}, {x, 0.0f, 10.0f}, {x, 10.0f, 0.0f}}; }
LightKey lightKeyAt(float x) { return {0, {x, 1.0f, 0.0f}, {x, 1.0f, 10.0f}}; }
CameraKey cameraKeyAt(float x) { return {1, {x, 10.0f, -40.0f}, {x, 10.0f, -30.0f}, {x, 20.0f, -40.0f}}; }

// A scene with something in every block.
SceneFileContent fullScene()
{
    // Covers the forms an object's track can take: keys, no table, and at slot 299, the last one,
    // a table without keys. Such an empty table is stored for an object but would be lost for a
    // light.
    SceneFileContent scene;
    scene.objects[0] = {objectNamed("C:\\a\\teapot.x", 1.0f),
                        KeyTrack<ObjectKey>{{0, objectKeyAt(1.0f)}, {10, objectKeyAt(5.0f)}}};
    scene.objects[5] = {objectNamed("cube.x", 2.0f), std::nullopt};
    scene.objects[299] = {objectNamed("last.x", 3.0f), KeyTrack<ObjectKey>{}};
    // Two keys are needed here: a light track that has used only its first slot is not written,
    // and the round trip would then lose it.
    scene.lights[0] = {lightOfType(1), KeyTrack<LightKey>{{0, lightKeyAt(1.0f)}, {3, lightKeyAt(2.0f)}}};
    scene.lights[7] = {lightOfType(2), std::nullopt};
    SettingsRecord settings;
    settings.lastKey = 10;
    settings.currentKey = 4;
    settings.animateFog = 1;
    scene.settings = settings;
    scene.camera = CameraRecord{{1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}};
    // The keys run 2, 0 here and 5, 0 in the fog track; a step that sorted them would break the
    // round trip.
    scene.cameraKeys = KeyTrack<CameraKey>{{2, cameraKeyAt(0.0f)}, {0, cameraKeyAt(4.0f)}};
    scene.fogKeys = {{5, FogKey{1.0f, 50.0f, 1, 0x00FF0000}}, {0, FogKey{10.0f, 200.0f, 0, 0}}};
    scene.proceduralTextures =
        containerOf({{0, containerOf({{0, Bytes{1, 2, 3}}})}, {1, containerOf({{0, Bytes(108, 7)}})}});
    return scene;
}

TEST(SceneFile, EmptyNewSceneIs440BytesInItsLayout)
{
    SceneFileContent scene{}; // braces keep GCC 12 with ASan from a false "may be used uninitialized"
    scene.settings = SettingsRecord{};
    scene.camera = CameraRecord{};
    scene.cameraKeys = KeyTrack<CameraKey>{}; // a new scene has an empty camera table
    const Bytes written = encodeSceneFile(scene);

    // Nine words give the count of 4 and a key and size for each block: 36 bytes. The blocks add 4
    // + 324 + 48 + 28, which makes 440. Without objects there is no block 0, while the light block
    // is written as an empty container, a single zero count.
    const Bytes expected = join({words({4, 30, 4, 60, 324, 90, 48, 110, 28}),
                                 words({0}),
                                 encodeSettingsRecord(SettingsRecord{}),
                                 words({1, 0, 36}), encodeCameraRecord(CameraRecord{}),
                                 words({2, 0, 4, 1, 4, 0, 0})});
    EXPECT_EQ(written.size(), 440u);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(emptyProceduralTexturesBlock(), words({2, 0, 4, 1, 4, 0, 0}));
    // Content with no settings, camera or camera table gives the same bytes, so the encoder has to
    // fill in default records for what is absent.
    EXPECT_EQ(encodeSceneFile(SceneFileContent{}), expected);
}

TEST(SceneFile, WritesBlocksInTheirOrderUnderThePlainKeys)
{
    const Bytes written = encodeSceneFile(fullScene());
    EXPECT_EQ(keysOf(written), (std::vector<std::int32_t>{0, 30, 60, 90, 100, 110}));
    EXPECT_EQ(keysOf(blockOf(written, 0)), (std::vector<std::int32_t>{0, 5, 299}));
    EXPECT_EQ(keysOf(blockOf(written, 30)), (std::vector<std::int32_t>{0, 7}));
    EXPECT_EQ(keysOf(blockOf(written, 100)), (std::vector<std::int32_t>{5, 0}));
    EXPECT_EQ(blockOf(written, 110), fullScene().proceduralTextures);
    EXPECT_EQ(blockOf(written, 60), encodeSettingsRecord(*fullScene().settings));
}

TEST(SceneFile, ObjectsKeepTheirSlots)
{
    SceneFileContent scene;
    scene.objects[17] = {objectNamed("b.x", 17.0f), std::nullopt};
    scene.objects[5] = {objectNamed("a.x", 5.0f), std::nullopt};
    const Bytes written = encodeSceneFile(scene);

    const Bytes objects = blockOf(written, 0);
    // 17 was added first but 5 is written first: slot order decides, not the order of insertion.
    EXPECT_EQ(keysOf(objects), (std::vector<std::int32_t>{5, 17}));
    // An object is itself a container: key 0 holds its record and key 1, if there is one, its
    // track.
    EXPECT_EQ(blockOf(blockOf(objects, 17), 0), encodeObjectRecord(scene.objects[17].record));

    const DecodedSceneFile decoded = decodeSceneFile(written);
    EXPECT_TRUE(decoded.skipped.empty());
    ASSERT_EQ(decoded.content.objects.size(), 2u);
    EXPECT_EQ(decoded.content.objects.at(5), scene.objects[5]);
    EXPECT_EQ(decoded.content.objects.at(17), scene.objects[17]);
}

// When key 1 of a light, camera or object container is written.
struct TrackCase {
    const char* name;
    std::optional<std::size_t> keys; // none: no table
    std::int32_t highestSlot;        // of the light's and the camera's tables
    bool lightAndCameraWritten;
    bool objectWritten;
};

class SceneFileTracks : public testing::TestWithParam<TrackCase> {};

// The object track is written whenever a table exists. A light or camera track also needs its
// second slot to have been used, going by the highest slot given or by the number of keys.
TEST_P(SceneFileTracks, AreWrittenByTheirHighestSlot)
{
    const TrackCase& c = GetParam();
    SceneFileContent scene;
    scene.objects[0].record = objectNamed("a.x", 0.0f);
    scene.lights[0].record = lightOfType(1);
    scene.lights[0].highestKeySlot = c.highestSlot;
    scene.cameraKeysHighestSlot = c.highestSlot;
    if (c.keys) {
        scene.objects[0].keys.emplace();
        scene.lights[0].keys.emplace();
        scene.cameraKeys.emplace();
        for (std::size_t k = 0; k < *c.keys; ++k) {
            const auto key = static_cast<std::int32_t>(k);
            scene.objects[0].keys->push_back({key, objectKeyAt(float(k))});
            scene.lights[0].keys->push_back({key, lightKeyAt(float(k))});
            scene.cameraKeys->push_back({key, cameraKeyAt(float(k))});
        }
    }
    const Bytes written = encodeSceneFile(scene);
    const std::vector<std::int32_t> recordOnly{0};
    const std::vector<std::int32_t> withTrack{0, 1};
    EXPECT_EQ(keysOf(blockOf(blockOf(written, 30), 0)), c.lightAndCameraWritten ? withTrack : recordOnly);
    EXPECT_EQ(keysOf(blockOf(written, 90)), c.lightAndCameraWritten ? withTrack : recordOnly);
    EXPECT_EQ(keysOf(blockOf(blockOf(written, 0), 0)), c.objectWritten ? withTrack : recordOnly);

    const DecodedSceneFile decoded = decodeSceneFile(written);
    EXPECT_TRUE(decoded.skipped.empty());
    EXPECT_EQ(decoded.content.objects.at(0), scene.objects[0]);
    if (c.lightAndCameraWritten) {
        EXPECT_EQ(decoded.content.lights.at(0).keys, scene.lights[0].keys);
        EXPECT_EQ(decoded.content.cameraKeys, scene.cameraKeys);
    } else {
        // What was not written comes back as no table, so an empty table or a lone key in the
        // first slot does not survive for lights and the camera.
        EXPECT_FALSE(decoded.content.lights.at(0).keys);
        EXPECT_FALSE(decoded.content.cameraKeys);
    }
}

// The larger of the highest slot given and the slot the keys reach counts: two keys fill slots 0
// and 1, which is enough even with -1 given. One key with highest slot 1 is written, one with 0 is
// not, and in NoTable the 5 has no effect because there is no table to write.
INSTANTIATE_TEST_SUITE_P(Cases, SceneFileTracks,
                         testing::Values(TrackCase{"NoTable", std::nullopt, 5, false, false},
                                         TrackCase{"EmptyTable", 0, -1, false, true},
                                         TrackCase{"EmptyTableThatUsedTwoSlots", 0, 1, true, true},
                                         TrackCase{"OneKeyInTheFirstSlot", 1, -1, false, true},
                                         TrackCase{"OneKeyInTheFirstSlotOfOne", 1, 0, false, true},
                                         TrackCase{"OneKeyAfterAFreedSlot", 1, 1, true, true},
                                         TrackCase{"TwoKeys", 2, -1, true, true},
                                         TrackCase{"ThreeKeys", 3, -1, true, true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(SceneFile, FogKeysAreWrittenOnlyOnceTheirSecondSlotWasUsed)
{
    // Until a second slot has been used the fog block is left out altogether, not written as an
    // empty container.
    const std::vector<std::int32_t> withoutFog{30, 60, 90, 110};
    const std::vector<std::int32_t> withFog{30, 60, 90, 100, 110};
    SceneFileContent scene;
    EXPECT_EQ(keysOf(encodeSceneFile(scene)), withoutFog);
    scene.fogKeys = {{0, FogKey{0.0f, 0.0f, 1, 0x00123456}}};
    EXPECT_EQ(keysOf(encodeSceneFile(scene)), withoutFog);

    // One key left after another was deleted: the container has used two slots.
    scene.fogKeysHighestSlot = 1;
    Bytes written = encodeSceneFile(scene);
    EXPECT_EQ(keysOf(written), withFog);
    EXPECT_EQ(blockOf(blockOf(written, 100), 0), encodeFogKey(scene.fogKeys[0].record));
    EXPECT_EQ(decodeSceneFile(written).content.fogKeys, scene.fogKeys);

    scene.fogKeysHighestSlot = -1;
    // Key 7 sits in slot 1, as the second entry; the slot reached decides, not the key's number.
    scene.fogKeys.push_back({7, FogKey{5.0f, 50.0f, 0, 0}});
    written = encodeSceneFile(scene);
    EXPECT_EQ(keysOf(written), withFog);
    EXPECT_EQ(decodeSceneFile(written).content.fogKeys, scene.fogKeys);
}

// Holds for this scene because its light, camera and fog tracks with keys reach their second slot.
// Comparing the content catches a field lost in reading, and the second encoding catches a
// difference that equality might not look at.
TEST(SceneFile, RoundTripGivesTheSameBytes)
{
    const SceneFileContent scene = fullScene();
    const Bytes written = encodeSceneFile(scene);
    const DecodedSceneFile decoded = decodeSceneFile(written);
    EXPECT_EQ(decoded.form, SceneFileForm::plain);
    EXPECT_TRUE(decoded.skipped.empty());
    EXPECT_EQ(decoded.content, scene);
    EXPECT_EQ(encodeSceneFile(decoded.content), written);
}

TEST(SceneFile, DecodeKeepsTheStoredCurrentKeyForTheLoaderToIgnore)
{
    SceneFileContent scene;
    SettingsRecord settings;
    settings.currentKey = 42;
    scene.settings = settings;
    EXPECT_EQ(decodeSceneFile(encodeSceneFile(scene)).content.settings->currentKey, 42);
}

TEST(SceneFile, FileWithoutFogOrProceduralBlocksDecodesThemEmpty)
{
    // Blocks left out are not damage: nothing is added to skipped. Encoding the result adds a
    // block 110 that the input lacked, so reading and writing such a file does not give the same
    // bytes.
    const Bytes written = containerOf(
        {{30, words({0})}, {60, encodeSettingsRecord({})}, {90, containerOf({{0, encodeCameraRecord({})}})}});
    const DecodedSceneFile decoded = decodeSceneFile(written);
    EXPECT_TRUE(decoded.skipped.empty());
    EXPECT_TRUE(decoded.content.fogKeys.empty());
    EXPECT_TRUE(decoded.content.proceduralTextures.empty());
    EXPECT_TRUE(decoded.content.settings);
    EXPECT_TRUE(decoded.content.camera);
    // Written again, the file gets the empty manager's block.
    EXPECT_EQ(blockOf(encodeSceneFile(decoded.content), 110), emptyProceduralTexturesBlock());
}

// The older form: "D@_", then the container with every block under its own
// key; the records inside are those of the plain form.
TEST(SceneFile, ReadsTheMarkedFormUnderItsKeys)
{
    const SceneFileContent scene = fullScene();
    const Bytes plain = encodeSceneFile(scene);
    // Keys 100 and 110 occur in both forms with other meanings: 100 is fog in the plain form and
    // camera here, where fog has 110. The marker must therefore be checked before a key is looked
    // up. The blocks are listed out of order, so they have to be found by key.
    const Bytes marked = join({Bytes{'D', '@', '_'},
                               containerOf({{115, blockOf(plain, 110)},
                                          {70, blockOf(plain, 60)},
                                          {100, blockOf(plain, 90)},
                                          {10, blockOf(plain, 0)},
                                          {40, blockOf(plain, 30)},
                                          {110, blockOf(plain, 100)}})});
    const DecodedSceneFile decoded = decodeSceneFile(marked);
    EXPECT_EQ(decoded.form, SceneFileForm::marked);
    EXPECT_TRUE(decoded.skipped.empty());
    EXPECT_EQ(decoded.content, scene);
    // Saving it again writes the plain form.
    EXPECT_EQ(encodeSceneFile(decoded.content), plain);
}

TEST(SceneFile, TruncatedFileKeepsWholeBlocksAndSaysWhatItSkipped)
{
    const SceneFileContent scene = fullScene();
    const Bytes written = encodeSceneFile(scene);
    for (std::size_t length = 0; length < written.size(); length += 16) {
        SCOPED_TRACE("cut at " + std::to_string(length));
        // A copy of just the cut bytes, so that ASan sees any read past them.
        const Bytes cut(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(length));
        const DecodedSceneFile decoded = decodeSceneFile(cut);
        EXPECT_FALSE(decoded.skipped.empty());
        // An object is there whole or not at all. at throws for a slot the scene does not have, so
        // an invented slot fails the test as well.
        for (const auto& [slot, object] : decoded.content.objects)
            EXPECT_EQ(object, scene.objects.at(slot));
        for (const auto& [slot, light] : decoded.content.lights)
            EXPECT_EQ(light, scene.lights.at(slot));
        if (decoded.content.settings) {
            EXPECT_EQ(decoded.content.settings, scene.settings);
        }
        if (decoded.content.camera) {
            EXPECT_EQ(decoded.content.camera, scene.camera);
        }
    }
}

// Damaged inner blocks: what is kept and how many lines say what was not.
struct DamageCase {
    const char* name;
    Bytes file;
    // An exact number, so that one damaged part reported twice fails as much as one not reported.
    std::size_t skippedLines;
    std::function<void(const SceneFileContent&)> check;
};

class SceneFileDamage : public testing::TestWithParam<DamageCase> {};

TEST_P(SceneFileDamage, KeepsWhatIsWhole)
{
    const DamageCase& c = GetParam();
    const DecodedSceneFile decoded = decodeSceneFile(c.file);
    EXPECT_EQ(decoded.skipped.size(), c.skippedLines) << testing::PrintToString(decoded.skipped);
    for (const std::string& line : decoded.skipped)
        EXPECT_FALSE(line.empty());
    c.check(decoded.content);
}

Bytes objectBlock(const ObjectRecord& record) { return containerOf({{0, encodeObjectRecord(record)}}); }

// by must not exceed the size, as the subtraction is unsigned and would wrap to a huge length.
Bytes shortened(Bytes bytes, std::size_t by)
{
    bytes.resize(bytes.size() - by);
    return bytes;
}

Bytes objectKeysTable(std::initializer_list<std::int32_t> keys)
{
    // 72 has to match the size of an encoded object key, because add would cut or pad another size
    // without failing. add also replaces a key that is already there, so a table with a key stored
    // twice has to be put together by hand.
    RecordTable table(72);
    for (const std::int32_t key : keys)
        table.add(key, encodeObjectKey(objectKeyAt(float(key))));
    return table.serialize();
}

Bytes cameraKeysTable(std::initializer_list<std::int32_t> keys)
{
    RecordTable table(40);
    for (const std::int32_t key : keys)
        table.add(key, encodeCameraKey(cameraKeyAt(float(key))));
    return table.serialize();
}

// The short records lack one byte: 323 of 324 for settings, 943 of 944 for an object, 35 of 36 for
// the camera, 15 of 16 for fog. A block of no bytes counts as absent and adds no line. In
// SlotStoredTwiceKeepsTheFirst the size 4 + 8 + 944 is one object's container: its count, one key
// and size pair, and the record.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneFileDamage,
    testing::Values(
        DamageCase{"NotAContainer", Bytes{1, 2}, 1,
                   [](const SceneFileContent& s) { EXPECT_EQ(s, SceneFileContent{}); }},
        DamageCase{"MarkerAlone", Bytes{'D', '@', '_'}, 1,
                   [](const SceneFileContent& s) { EXPECT_EQ(s, SceneFileContent{}); }},
        DamageCase{"ShortSettings", containerOf({{60, Bytes(323, 1)}}), 1,
                   [](const SceneFileContent& s) { EXPECT_FALSE(s.settings); }},
        DamageCase{"EmptyBlocksAreAbsent", containerOf({{0, {}}, {30, {}}, {60, {}}, {90, {}}, {100, {}}, {110, {}}}), 0,
                   [](const SceneFileContent& s) { EXPECT_EQ(s, SceneFileContent{}); }},
        DamageCase{"ShortObjectRecordLeavesItsSlotFree",
                   containerOf({{0, containerOf({{3, containerOf({{0, Bytes(943, 0)}})},
                                             {4, objectBlock(objectNamed("b.x", 4.0f))}})}}),
                   1,
                   [](const SceneFileContent& s) {
                       // Slot 3 is dropped, but its neighbour is still read.
                       EXPECT_FALSE(s.objects.contains(3));
                       EXPECT_EQ(s.objects.at(4).record, objectNamed("b.x", 4.0f));
                   }},
        DamageCase{"ObjectWithoutRecord",
                   containerOf({{0, containerOf({{3, containerOf({{1, objectKeysTable({0})}})}})}}), 1,
                   [](const SceneFileContent& s) { EXPECT_TRUE(s.objects.empty()); }},
        DamageCase{"ObjectBeyondTheLastSlot",
                   containerOf({{0, containerOf({{300, objectBlock(objectNamed("x.x", 0.0f))},
                                             {299, objectBlock(objectNamed("y.x", 0.0f))}})}}),
                   1,
                   [](const SceneFileContent& s) {
                       // Slots end at 299. 300 stands first in the container, so refusing it must
                       // not end the reading.
                       EXPECT_FALSE(s.objects.contains(300));
                       EXPECT_TRUE(s.objects.contains(299));
                   }},
        DamageCase{"SlotStoredTwiceKeepsTheFirst",
                   containerOf({{0, join({words({2, 8, 4 + 8 + 944, 8, 4 + 8 + 944}),
                                        objectBlock(objectNamed("first.x", 0.0f)),
                                        objectBlock(objectNamed("second.x", 0.0f))})}}), 1,
                   [](const SceneFileContent& s) { EXPECT_EQ(s.objects.at(8).record.fileName, "first.x"); }},
        DamageCase{"KeyTableCutShortKeepsWholeKeys",
                   containerOf({{0, containerOf({{2, containerOf({{0, encodeObjectRecord(objectNamed("k.x", 0.0f))},
                                                            {1, shortened(objectKeysTable({0, 5, 9}), 10)}})}})}}), 1,
                   [](const SceneFileContent& s) {
                       // Three keys take 4 + 12 + 216 = 232 bytes. With 10 cut off the last record
                       // has 62 of its 72, so keys 0 and 5 stay and 9 goes.
                       ASSERT_TRUE(s.objects.at(2).keys);
                       EXPECT_EQ(*s.objects.at(2).keys,
                                 (KeyTrack<ObjectKey>{{0, objectKeyAt(0.0f)}, {5, objectKeyAt(5.0f)}}));
                   }},
        DamageCase{"ShortLightRecord", containerOf({{30, containerOf({{1, containerOf({{0, Bytes(83, 0)}})}})}}), 1,
                   [](const SceneFileContent& s) { EXPECT_TRUE(s.lights.empty()); }},
        DamageCase{"ShortCameraRecordKeepsItsKeys",
                   containerOf({{90, containerOf({{0, Bytes(35, 0)}, {1, cameraKeysTable({3})}})}}),
                   1,
                   [](const SceneFileContent& s) {
                       // The camera's track is kept without its record, whereas an object without
                       // a record is dropped with its track.
                       EXPECT_FALSE(s.camera);
                       EXPECT_EQ(s.cameraKeys, (KeyTrack<CameraKey>{{3, cameraKeyAt(3.0f)}}));
                   }},
        DamageCase{"ShortFogKey",
                   containerOf({{100, containerOf({{1, Bytes(15, 0)}, {2, encodeFogKey(FogKey{1.0f, 2.0f, 0, 0})}})}}), 1,
                   [](const SceneFileContent& s) {
                       EXPECT_EQ(s.fogKeys, (KeyTrack<FogKey>{{2, FogKey{1.0f, 2.0f, 0, 0}}}));
                   }},
        DamageCase{"CameraKeyStoredTwiceKeepsTheFirst",
                   containerOf({{90, containerOf({{0, encodeCameraRecord(CameraRecord{})},
                                              {1, join({words({2, 3, 3}), encodeCameraKey(cameraKeyAt(1.0f)),
                                                        encodeCameraKey(cameraKeyAt(2.0f))})}})}}),
                   1,
                   [](const SceneFileContent& s) {
                       // The first copy wins, where RecordTable::add would let the last one
                       // replace it.
                       EXPECT_EQ(s.cameraKeys, (KeyTrack<CameraKey>{{3, cameraKeyAt(1.0f)}}));
                   }},
        DamageCase{"FogKeyStoredTwiceKeepsTheFirst",
                   containerOf({{100, join({words({2, 2, 16, 2, 16}), encodeFogKey(FogKey{1.0f, 2.0f, 0, 0}),
                                          encodeFogKey(FogKey{3.0f, 4.0f, 0, 0})})}}),
                   1,
                   [](const SceneFileContent& s) {
                       EXPECT_EQ(s.fogKeys, (KeyTrack<FogKey>{{2, FogKey{1.0f, 2.0f, 0, 0}}}));
                   }},
        DamageCase{"DamagedObjectsContainerKeepsTheWholeOnes",
                   containerOf({{0, shortened(containerOf({{1, objectBlock(objectNamed("a.x", 1.0f))},
                                                       {2, objectBlock(objectNamed("b.x", 2.0f))}}), 1)}}), 1,
                   [](const SceneFileContent& s) {
                       // The missing byte belongs to object 2, the last block; the index and
                       // object 1 lie before it and are whole.
                       EXPECT_TRUE(s.objects.contains(1));
                       EXPECT_FALSE(s.objects.contains(2));
                   }}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace tessarine::storage
