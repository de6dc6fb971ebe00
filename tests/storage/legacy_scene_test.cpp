/*
 * Checks the import of old scene files from raw bytes to scene content. The decoder tests the
 * head, expands the runs of zeros in the body into one flat image and reads fields from fixed
 * offsets in it, laying object appearance over a record the caller supplies. Most tests share
 * sampleScene(), which writes recognisable values at those offsets; each expectation has to be
 * read against the write that produced it. The last tests cover moving stored file names to the
 * scene's folder and importing from disk.
 */
#include "storage/legacy_scene.h"

#include "support/legacy_scene_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace tessarine::storage {
namespace {

using base::Bytes;
using base::ByteView;
using support::LegacySceneImage;

// The record a new object starts with, as the scene model will give it.
Bytes newMaterial()
{
    // The filler is neither zero nor a value the sample writes, so a byte the decoder leaves alone
    // can be told from one it cleared or set.
    Bytes record(640, 0xC3);
    record[533] = 1; // alphaFromSame
    return record;
}

struct HeadCase {
    const char* name;
    Bytes file;
    const char* message; // nullptr: accepted
};

class LegacyHead : public testing::TestWithParam<HeadCase> {};

TEST_P(LegacyHead, IsCheckedBeforeAnythingIsRead)
{
    const HeadCase& c = GetParam();
    const base::Result<LegacyScene> scene = decodeLegacyScene(c.file, newMaterial());
    if (c.message == nullptr) {
        EXPECT_TRUE(scene.ok()) << scene.error().message;
    } else {
        // Must be an ASSERT: the next line reads the error, which a successful result does not
        // have.
        ASSERT_FALSE(scene.ok());
        EXPECT_EQ(scene.error().message, c.message);
    }
}

Bytes cutTo(Bytes file, std::size_t length)
{
    file.resize(length);
    return file;
}

Bytes withMagic(Bytes file, char first)
{
    file[0] = static_cast<std::uint8_t>(first);
    return file;
}

constexpr const char* invalid = "Invalid scene file !!";
constexpr const char* version = "Only V0.92a and V0.91 scene files can be imported!";

INSTANTIATE_TEST_SUITE_P(
    Cases, LegacyHead,
    testing::Values(HeadCase{"Empty", {}, invalid},
                    HeadCase{"ShorterThanTheHead", cutTo(LegacySceneImage::fileOf({}, 0.92f), 42), invalid},
                    HeadCase{"WrongMagic", withMagic(LegacySceneImage::fileOf({}, 0.92f), 'X'), invalid},
                    HeadCase{"WrongMagicBeforeWrongVersion", withMagic(LegacySceneImage::fileOf({}, 0.95f), 't'), invalid},
                    HeadCase{"Version095", LegacySceneImage::fileOf({}, 0.95f), version},
                    HeadCase{"Version090", LegacySceneImage::fileOf({}, 0.90f), version},
                    HeadCase{"VersionNaN", LegacySceneImage::fileOf({}, std::numeric_limits<float>::quiet_NaN()), version},
                    HeadCase{"Version091", LegacySceneImage::fileOf({}, 0.91f), nullptr},
                    HeadCase{"Version092", LegacySceneImage::fileOf({}, 0.92f), nullptr},
                    HeadCase{"Version093", LegacySceneImage::fileOf({}, 0.93f), nullptr}),
    [](const auto& row) { return std::string(row.param.name); });

struct ExpansionCase {
    const char* name;
    Bytes encoded;
    Bytes image;
    std::vector<std::string> warnings;
};

class LegacyExpansionRuns : public testing::TestWithParam<ExpansionCase> {};

TEST_P(LegacyExpansionRuns, ExpandAsTheMarkersSay)
{
    const ExpansionCase& c = GetParam();
    const LegacyExpansion expansion = expandLegacyImage(c.encoded);
    EXPECT_EQ(expansion.image, c.image);
    EXPECT_EQ(expansion.warnings, c.warnings);
}

Bytes zeros(std::size_t count) { return Bytes(count, 0); }

// "ABS" takes a 16-bit count, low byte first, and gives that many zeros: 0x00, 0x01 gives 256.
// "SBA" takes a 24-bit count and gives one zero fewer, so 5 gives 4 and 65536 gives 65535, while 0
// and 1 both give none; subtracting from 0 must not wrap round. Only the long form leaves a
// message, with k as the stored count. A marker whose count bytes are cut off is copied as
// ordinary data.
INSTANTIATE_TEST_SUITE_P(
    Cases, LegacyExpansionRuns,
    testing::Values(
        ExpansionCase{"ShortRun", {'A', 'B', 'S', 0x10, 0x00}, zeros(16), {}},
        ExpansionCase{"ShortRunOfNone", {'A', 'B', 'S', 0x00, 0x00}, {}, {}},
        ExpansionCase{"ShortRunHighByte", {'A', 'B', 'S', 0x00, 0x01}, zeros(256), {}},
        ExpansionCase{"LongRun", {'S', 'B', 'A', 0x05, 0x00, 0x00}, zeros(4), {"m:0.000000 k:5.000000"}},
        ExpansionCase{"LongRunAfterBytes", {7, 8, 'S', 'B', 'A', 0x01, 0x00, 0x00, 9}, {7, 8, 9}, {"m:2.000000 k:1.000000"}},
        ExpansionCase{"LongRunOfNone", {'S', 'B', 'A', 0x00, 0x00, 0x00}, {}, {"m:0.000000 k:0.000000"}},
        ExpansionCase{"LongRunThirdByte", {'S', 'B', 'A', 0x00, 0x00, 0x01}, zeros(65535), {"m:0.000000 k:65536.000000"}},
        ExpansionCase{"OtherBytesCopied", {'A', 'B', 'C', 'S', 'B', 0}, {'A', 'B', 'C', 'S', 'B', 0}, {}},
        ExpansionCase{"ShortMarkerCutOff", {1, 'A', 'B', 'S', 0x10}, {1, 'A', 'B', 'S', 0x10}, {}},
        ExpansionCase{"LongMarkerCutOff", {'S', 'B', 'A', 0x05, 0x00}, {'S', 'B', 'A', 0x05, 0x00}, {}},
        ExpansionCase{"RunsInARow", {'A', 'B', 'S', 2, 0, 'A', 'B', 'S', 1, 0, 5}, {0, 0, 0, 5}, {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(LegacyExpansion, StopsAtTwoMillionBytes)
{
    Bytes encoded;
    for (int i = 0; i < 31; ++i)
        encoded.insert(encoded.end(), {'A', 'B', 'S', 0xFF, 0xFF}); // 31 × 65535 = 2,031,585
    // The image is already full here, so neither this run nor the plain bytes 1, 2, 3 after it may
    // add anything.
    encoded.insert(encoded.end(), {'S', 'B', 'A', 0xFF, 0xFF, 0xFF, 1, 2, 3});
    const LegacyExpansion expansion = expandLegacyImage(encoded);
    EXPECT_EQ(expansion.image, zeros(legacy_scene::maxImageSize));
    EXPECT_TRUE(expansion.warnings.empty()); // the long run came after the image was full

    // 0xFFFFFF is 16,777,215, so the first run alone goes far past the limit and must be clipped
    // before memory is filled. The second run starts with no room left.
    const Bytes huge{'S', 'B', 'A', 0xFF, 0xFF, 0xFF, 'S', 'B', 'A', 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(expandLegacyImage(huge).image.size(), legacy_scene::maxImageSize);
}

TEST(LegacyExpansion, KeepsABoundedNumberOfMessages)
{
    Bytes encoded;
    // Empty runs never fill the image, so the size limit cannot end this loop of messages; only
    // the separate limit on warnings does.
    for (std::size_t i = 0; i < legacy_scene::maxWarnings + 50; ++i)
        encoded.insert(encoded.end(), {'S', 'B', 'A', 0x00, 0x00, 0x00});
    const LegacyExpansion expansion = expandLegacyImage(encoded);
    EXPECT_TRUE(expansion.image.empty());
    EXPECT_EQ(expansion.warnings.size(), legacy_scene::maxWarnings);
}

// Offsets of the old image used below.
constexpr std::size_t settingsAt = 145020;
constexpr std::size_t fogKeysAt = 1517440;

// Builds the image most tests start from. Many entries are deliberate traps that the decoder must
// skip, replace or correct, and several tests change a single field of a fresh copy. Changing a
// value here means changing the expectations that quote it.
LegacySceneImage sampleScene()
{
    LegacySceneImage image;
    // Colours and fog.
    image.u32(25500, 0x00102030).u32(25504, 0x00405060).u32(25508, 0x00708090).i32(25512, 1);
    image.f32(25540, 5.0f).f32(25544, 300.0f);
    // Settings.
    image.f32(settingsAt + 4, 2500.0f).f32(settingsAt + 16, 3.0f).f32(settingsAt + 44, 0.02f);
    image.f32(settingsAt + 48, 2.0f).f32(settingsAt + 52, 0.8f).f32(settingsAt + 60, 0.05f);
    // The first value switches fog animation on and the second is the key count, which matches the
    // six fogKey calls below. With a smaller count the later keys, among them the replacement for
    // key 1, could be missed.
    image.f32(settingsAt + 68, 1.0f).f32(settingsAt + 72, 6.0f).f32(settingsAt + 76, 1.0f);
    image.text(144920, "C:\\music\\song.mid").text(144980, "\x01");
    // Fog keys: number, colour, type, begin, end.
    const auto fogKey = [&image](std::size_t i, std::int32_t number, std::uint32_t color, std::int32_t type,
                                 std::uint32_t begin, std::uint32_t end) {
        const std::size_t at = fogKeysAt + 32 * i;
        // Begin and end are stored as integers here, but the decoded FogKey holds them as floats.
        image.i32(at, number).u32(at + 4, color).i32(at + 8, type).u32(at + 12, begin).u32(at + 16, end);
    };
    fogKey(0, 0, 0x111111, 1, 1, 2);     // key 0: skipped
    fogKey(1, 100, 0x222222, 1, 3, 4);   // key 100: skipped
    fogKey(2, 7, 0x333333, 2, 5, 6);     // type 2: skipped
    fogKey(3, 1, 0x444444, 1, 10, 200);
    fogKey(4, 99, 0x555555, 0, 20, 400);
    fogKey(5, 1, 0x666666, 0, 30, 600);  // key 1 again: replaces the first
    // Camera and its keys 0 and 2 (key 1 and 3 have no marker).
    image.f32x3(41880, 0.0f, 10.0f, -40.0f).f32x3(41892, 0.0f, 0.0f, 1.0f).f32x3(41904, 0.0f, 1.0f, 0.0f);
    // Camera keys are 40 bytes apart: three vectors of 12 bytes and then a float marker at +36.
    // The x value equals the key number, so a key read from the wrong place shows up at once.
    for (const std::size_t k : {0u, 2u}) {
        const float x = static_cast<float>(k);
        image.f32x3(41964 + 40 * k, x, 1.0f, 2.0f);
        image.f32x3(41976 + 40 * k, x, 1.0f, 12.0f);
        image.f32x3(41988 + 40 * k, x, 11.0f, 2.0f);
        image.f32(42000 + 40 * k, 1.0f);
    }
    // Without the marker these nines must not appear in the result; if they do, the decoder has
    // ignored the marker.
    image.f32x3(41964 + 40, 9.0f, 9.0f, 9.0f); // key 1's values without its marker
    // Objects in slots 0 and 4.
    image.text(0, "C:\\old\\scene\\teapot.x").text(4 * 255, "D:\\cube.x");
    // Per-slot tables are indexed by slot number times record size. For slot 4 with 60-byte poses
    // that is 25580 + 240 = 25820.
    const std::size_t pose4 = 25580 + 4 * 60;
    image.f32x3(pose4, 1.0f, 2.0f, 3.0f).f32x3(pose4 + 12, 0.0f, 0.0f, 1.0f).f32x3(pose4 + 24, 0.0f, 1.0f, 0.0f);
    image.f32(pose4 + 36, 45.0f).f32x3(pose4 + 40, 0.0f, 1.0f, 0.0f).u32(pose4 + 52, 0xFF00FF00);
    image.f32(31580 + 4 * 4, -2.0f);
    const std::size_t texture4 = 81920 + 4 * 120;
    image.f32x3(texture4 + 4, 1.0f, 2.0f, 3.0f);
    image.f32x3(texture4 + 16, 0.0f, 0.0f, 1.0f);
    image.f32x3(texture4 + 28, 0.0f, 1.0f, 0.0f);
    image.f32(texture4 + 40, 0.25f).f32(texture4 + 44, 0.75f).f32(texture4 + 48, 2.0f).f32(texture4 + 52, 3.0f);
    // 1042 is stored as a float in the old image but ends up as an integer at offset 528 of the
    // new record.
    image.f32(texture4 + 56, 1042.0f).f32(texture4 + 60, 0.0f).f32(texture4 + 68, 1.0f).f32(texture4 + 72, 1.0f);
    image.f32(texture4 + 76, 1.0f).f32(texture4 + 80, 0.01f).f32(texture4 + 84, -0.02f).f32(texture4 + 88, 1.0f);
    image.f32(texture4 + 112, 1.0f);
    image.text(93920 + 4 * 255, "E:\\pics\\wood.bmp").text(119420 + 4 * 255, "E:\\pics\\mask.bmp");
    const std::size_t material4 = 145100 + 4 * 36;
    // The power of 150 is out of range on purpose and is replaced by 20 in the new record, while
    // the 30 of slot 0 is kept.
    image.f32x3(material4, 1.0f, 0.5f, 0.0f).f32x3(material4 + 12, 0.2f, 0.0f, 1.0f).f32(material4 + 24, 150.0f);
    image.f32(145100 + 24, 30.0f); // slot 0's power is in range
    // Lights: slot 2 a spot ("4"), slot 3 an unknown digit, slot 5 not a light.
    image.text(31980 + 3 * 2, "41").text(31980 + 3 * 3, "90").text(31980 + 3 * 5, "1x");
    const std::size_t light2 = 32280 + 2 * 96;
    image.f32x3(light2, 5.0f, 6.0f, 7.0f).f32x3(light2 + 12, 0.0f, -1.0f, 0.0f).f32x3(light2 + 24, 0.0f, 0.0f, 1.0f);
    image.f32x3(light2 + 36, 1.0f, 0.0f, 0.0f).f32(light2 + 48, 10.0f).u32(light2 + 52, 0x00ABCDEF);
    image.f32(light2 + 64, 0.5f).f32(light2 + 76, 1.0f);
    // Key blocks: objects block 0 is slot 4, block 1 slot 0 (never animated),
    // block 2 slot 9 (empty); lights block 3 is slot 2.
    image.i32(148700 + 4, 4).i32(148700 + 8 + 4, 0).i32(148700 + 16 + 4, 9);
    image.i32(149500 + 24 + 4, 2);
    for (const std::size_t k : {1u, 3u}) {
        // Keys lie in blocks of 1000, so the index is block * 1000 + key; this is block 0.
        const std::size_t m = 0 * 1000 + k;
        const float x = static_cast<float>(k);
        image.f32x3(710344 + 40 * m, x, 0.0f, 0.0f);
        image.f32x3(710356 + 40 * m, x, 0.0f, 10.0f);
        image.f32x3(710368 + 40 * m, x, 10.0f, 0.0f);
        image.f32(710380 + 40 * m, 1.0f);
    }
    {
        const std::size_t m = 1000 + 2; // block 1, key 2: slot 0 does not take it
        image.f32(710380 + 40 * m, 1.0f);
        // Light keys are shorter than object keys: 28 bytes, two vectors and then the marker at
        // +24. Block 3, key 2 is index 3002, which puts its first vector at 150332 + 28 * 3002 =
        // 234388.
        const std::size_t l = 3 * 1000 + 2; // light block 3, key 2
        image.f32x3(150332 + 28 * l, 5.0f, 6.0f, 7.0f).f32x3(150344 + 28 * l, 5.0f, 6.0f, 17.0f).f32(150356 + 28 * l, 1.0f);
    }
    return image;
}

TEST(LegacyScene, ReadsTheSettings)
{
    const base::Result<LegacyScene> scene = decodeLegacyScene(sampleScene().file(), newMaterial());
    ASSERT_TRUE(scene.ok()) << scene.error().message;
    EXPECT_FLOAT_EQ(scene->version, 0.92f);
    const SettingsRecord& s = *scene->content.settings;
    // No write in sampleScene() stores 200, so this is not a copied sample value; lastKey on the
    // next line is, from the 3.0 at settingsAt + 16.
    EXPECT_EQ(s.keyCount, 200);
    EXPECT_EQ(s.lastKey, 3);
    EXPECT_EQ(s.currentKey, 0);
    EXPECT_EQ(s.playSpeed, 0.02f);
    EXPECT_EQ(s.stepSpeed, 0.05f);
    EXPECT_EQ(s.fogStart, 5.0f);
    EXPECT_EQ(s.fogEnd, 300.0f);
    EXPECT_EQ(s.fogEnabled, 1);
    EXPECT_EQ(s.fogColor, 0x00102030u);
    EXPECT_EQ(s.background, 0x00405060u);
    EXPECT_EQ(s.ambientColor, 0x00708090u);
    EXPECT_EQ(s.viewBack, 2500.0f);
    EXPECT_EQ(s.viewFront, 2.0f);
    EXPECT_EQ(s.viewField, 0.8f);
    EXPECT_EQ(s.animateFog, 1);
    EXPECT_EQ(s.fogClosed, 1);
    EXPECT_EQ(scene->musicFile, "C:\\music\\song.mid");
    EXPECT_EQ(scene->musicStereo, 1);
    EXPECT_TRUE(scene->warnings.empty());
    EXPECT_EQ(scene->content.proceduralTextures, emptyProceduralTexturesBlock());
}

TEST(LegacyScene, SkipsFogKeysOutsideOneTo99AndOfOtherTypes)
{
    const base::Result<LegacyScene> scene = decodeLegacyScene(sampleScene().file(), newMaterial());
    ASSERT_TRUE(scene.ok());
    // Of six keys two survive. Numbers 0 and 100 and the key of type 2 are dropped, and key 1
    // comes twice: the later one wins with 30 to 600 and colour 0x666666.
    EXPECT_EQ(scene->content.fogKeys, (KeyTrack<FogKey>{{1, FogKey{30.0f, 600.0f, 0, 0x666666}},
                                                        {99, FogKey{20.0f, 400.0f, 0, 0x555555}}}));
}

TEST(LegacyScene, FogKeysNeedTheAnimationSwitchAndACount)
{
    // Either condition failing is enough to drop the keys. A switch of 0.5 does not count as on.
    // Both flags must then be 0 in the settings as well, so that they do not announce a track that
    // is empty.
    for (const auto& [animate, count] : {std::pair{0.0f, 6.0f}, std::pair{1.0f, 0.0f}, std::pair{0.5f, 6.0f}}) {
        LegacySceneImage image = sampleScene();
        image.f32(settingsAt + 68, animate).f32(settingsAt + 72, count);
        const base::Result<LegacyScene> scene = decodeLegacyScene(image.file(), newMaterial());
        ASSERT_TRUE(scene.ok());
        EXPECT_TRUE(scene->content.fogKeys.empty());
        EXPECT_EQ(scene->content.settings->animateFog, 0);
        EXPECT_EQ(scene->content.settings->fogClosed, 0);
    }
}

TEST(LegacyScene, CameraKeysWithoutMarkerAddNoKey)
{
    const base::Result<LegacyScene> scene = decodeLegacyScene(sampleScene().file(), newMaterial());
    ASSERT_TRUE(scene.ok());
    // The camera track has an entry for every key from 0 to lastKey, here 0 to 3. Unmarked ones
    // are present but zeroed, with their stored vectors ignored.
    const CameraKey none{0, {}, {}, {}};
    const auto marked = [](float x) { return CameraKey{1, {x, 1.0f, 2.0f}, {x, 1.0f, 12.0f}, {x, 11.0f, 2.0f}}; };
    EXPECT_EQ(scene->content.cameraKeys, (KeyTrack<CameraKey>{{0, marked(0.0f)}, {1, none}, {2, marked(2.0f)}, {3, none}}));
    EXPECT_EQ(scene->content.camera, (CameraRecord{{0.0f, 10.0f, -40.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}}));
}

TEST(LegacyScene, ObjectsTakeTheOldFieldsOverANewRecord)
{
    const base::Result<LegacyScene> scene = decodeLegacyScene(sampleScene().file(), newMaterial());
    ASSERT_TRUE(scene.ok());
    ASSERT_EQ(scene->content.objects.size(), 2u);
    const ObjectRecord& object = scene->content.objects.at(4).record;
    EXPECT_EQ(object.fileName, "D:\\cube.x");
    EXPECT_EQ(object.position, (Float3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(object.direction, (Float3{0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(object.up, (Float3{0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(object.scaleSteps, -2.0f);
    EXPECT_EQ(object.facesCamera, 1);
    EXPECT_EQ(object.cameraLink, 1111);

    // The appearance record, field by field; what the old file has no field
    // for stays as the new record had it.
    Bytes expected = newMaterial();
    // Writes the value low byte first whatever the host's byte order, so 0xFF00FF00 becomes 00 FF
    // 00 FF.
    const auto put = [&expected](std::size_t offset, std::uint32_t value) {
        for (std::size_t i = 0; i < 4; ++i)
            expected[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    const auto putF = [&put](std::size_t offset, float value) { put(offset, std::bit_cast<std::uint32_t>(value)); };
    const auto putText = [&expected](std::size_t offset, std::size_t width, const std::string& text) {
        // The whole field is cleared first because the new record is full of 0xC3. The decoder
        // therefore has to zero the rest of the field after the name, not just write the
        // characters.
        std::fill_n(expected.begin() + static_cast<std::ptrdiff_t>(offset), width, std::uint8_t{0});
        std::copy(text.begin(), text.end(), expected.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    put(0, 0xFF00FF00);
    // Colours are stored as floats and packed as red, green, blue from the high byte down: 0.2 *
    // 255 = 51 = 0x33, 0 stays 0 and 1 gives 0xFF. In the specular colour below, 0.5 * 255 = 127.5
    // is truncated to 0x7F.
    put(4, 0x003300FF);  // emissive 0.2, 0, 1
    put(8, 0x00FF7F00);  // specular 1, 0.5, 0
    putF(12, 20.0f);     // 150 is out of range
    expected[16] = 1;
    putText(17, 255, "E:\\pics\\wood.bmp");
    putText(272, 256, "E:\\pics\\mask.bmp");
    put(528, 1042);
    expected[532] = 1;
    expected[534] = 1;
    putF(536, 2.0f);
    putF(540, 3.0f);
    putF(544, 0.25f);
    putF(548, 0.75f);
    expected[552] = 1;
    putF(556, 0.01f);
    putF(560, -0.02f);
    putF(564, 1.0f), putF(568, 2.0f), putF(572, 3.0f);
    // The two texture vectors change places: the old image has (0, 0, 1) at +16 and then (0, 1, 0)
    // at +28, while the new record holds them the other way round.
    putF(576, 0.0f), putF(580, 1.0f), putF(584, 0.0f);
    putF(588, 0.0f), putF(592, 0.0f), putF(596, 1.0f);
    putF(600, 0.0f);
    // Rotation axis and angle come from the pose table, not the texture table, and their order is
    // reversed: the old pose has the angle 45 at +36 and the axis at +40.
    putF(624, 0.0f), putF(628, 1.0f), putF(632, 0.0f);
    putF(636, 45.0f);
    // Comparing the whole record also catches stray writes: byte 533 must still be 1, and bytes
    // 604 to 623 must still hold the filler.
    EXPECT_EQ(Bytes(object.material.begin(), object.material.end()), expected);

    const ObjectRecord& first = scene->content.objects.at(0).record;
    EXPECT_EQ(base::loadF32(first.material, 12), 30.0f);
    EXPECT_EQ(first.cameraLink, -1);
    EXPECT_EQ(first.facesCamera, 0);
}

TEST(LegacyScene, LightsTakeTheirKindFromTheCode)
{
    const base::Result<LegacyScene> scene = decodeLegacyScene(sampleScene().file(), newMaterial());
    ASSERT_TRUE(scene.ok());
    // Slots 2 and 3 become lights, although the digit of slot 3 is unknown; slot 5 with "1x" does
    // not.
    ASSERT_EQ(scene->content.lights.size(), 2u);
    LightRecord spot;
    spot.lightType = 2;
    spot.color = 0x00ABCDEF;
    spot.umbra = 1.0f;
    // The sample stores no 50 and no 1111, so the penumbra and the camera link come from the
    // decoder and are not copied from the file.
    spot.penumbra = 50.0f;
    spot.constantAttenuation = 0.5f;
    spot.position = {5.0f, 6.0f, 7.0f};
    spot.direction = {0.0f, -1.0f, 0.0f};
    spot.up = {0.0f, 0.0f, 1.0f};
    spot.rotationAxis = {1.0f, 0.0f, 0.0f};
    spot.rotationSpeed = 10.0f;
    spot.cameraLink = 1111;
    EXPECT_EQ(scene->content.lights.at(2).record, spot);
    // The unknown digit 9 does not drop the light but gives it type 4, whereas digit 4 in slot 2
    // gave type 2. Codes are mapped, not copied.
    EXPECT_EQ(scene->content.lights.at(3).record.lightType, 4);
    EXPECT_EQ(scene->content.lights.at(3).record.cameraLink, -1);
}

TEST(LegacyScene, KeyBlocksGoToTheSlotsTheirListsName)
{
    const base::Result<LegacyScene> scene = decodeLegacyScene(sampleScene().file(), newMaterial());
    ASSERT_TRUE(scene.ok());
    const auto objectKey = [](float x) { return ObjectKey{1, {x, 0.0f, 0.0f}, {x, 0.0f, 10.0f}, {x, 10.0f, 0.0f}}; };
    // Unlike the camera track, object tracks hold marked keys only: keys 0 and 2 are absent, not
    // zeroed.
    EXPECT_EQ(scene->content.objects.at(4).keys, (KeyTrack<ObjectKey>{{1, objectKey(1.0f)}, {3, objectKey(3.0f)}}));
    // Block 1 names this slot and has a marked key 2, yet the slot gets no track at all.
    EXPECT_FALSE(scene->content.objects.at(0).keys);
    EXPECT_EQ(scene->content.lights.at(2).keys,
              (KeyTrack<LightKey>{{2, LightKey{1, {5.0f, 6.0f, 7.0f}, {5.0f, 6.0f, 17.0f}}}}));
    EXPECT_FALSE(scene->content.lights.at(3).keys);
}

TEST(LegacyScene, ZeroViewDistancesTakeTheDefaults)
{
    // Overwrites the 2.0 and 0.8 of the sample. Zero counts as "not set" for both fields, so 1.0
    // and 0.5 take their place.
    LegacySceneImage image = sampleScene();
    image.f32(settingsAt + 48, 0.0f).f32(settingsAt + 52, 0.0f);
    const base::Result<LegacyScene> scene = decodeLegacyScene(image.file(), newMaterial());
    ASSERT_TRUE(scene.ok());
    EXPECT_EQ(scene->content.settings->viewFront, 1.0f);
    EXPECT_EQ(scene->content.settings->viewField, 0.5f);
}

struct LastKeyCase {
    const char* name;
    float stored;
    std::int32_t lastKey;
};

class LegacyLastKey : public testing::TestWithParam<LastKeyCase> {};

TEST_P(LegacyLastKey, StaysWithinTheOldTables)
{
    const LastKeyCase& c = GetParam();
    LegacySceneImage image = sampleScene();
    image.f32(settingsAt + 16, c.stored);
    const base::Result<LegacyScene> scene = decodeLegacyScene(image.file(), newMaterial());
    ASSERT_TRUE(scene.ok());
    EXPECT_EQ(scene->content.settings->lastKey, c.lastKey);
    // Ties the camera track to the clamped value: a last key of 999 gives 1000 entries, and 0
    // still gives one.
    EXPECT_EQ(scene->content.cameraKeys->size(), static_cast<std::size_t>(c.lastKey) + 1);
}

// Fractions are cut off, so 3.9 gives 3. The limits have to be applied before the conversion to an
// integer, because converting 1e30 or NaN to a 32-bit integer is undefined in C++.
INSTANTIATE_TEST_SUITE_P(Cases, LegacyLastKey,
                         testing::Values(LastKeyCase{"Truncated", 3.9f, 3},
                                         LastKeyCase{"Largest", 999.0f, 999},
                                         LastKeyCase{"AboveTheTables", 1000.0f, 999},
                                         LastKeyCase{"Huge", 1e30f, 999},
                                         LastKeyCase{"Negative", -5.0f, 0},
                                         LastKeyCase{"NaN", std::numeric_limits<float>::quiet_NaN(), 0}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(LegacyScene, ReadsNoFurtherThanTheLengthField)
{
    // An empty run: five encoded bytes that add nothing to the image, so the name begins at image
    // offset 0, in object slot 0.
    Bytes encoded{'A', 'B', 'S', 0x00, 0x00};
    const std::string mesh = "cut.x";
    encoded.insert(encoded.end(), mesh.begin(), mesh.end());
    const base::Result<LegacyScene> whole = decodeLegacyScene(LegacySceneImage::fileOf(encoded, 0.91f), newMaterial());
    ASSERT_TRUE(whole.ok());
    EXPECT_EQ(whole->content.objects.at(0).record.fileName, "cut.x");

    // The length counts encoded bytes, not expanded ones: 7 covers the five bytes of the run and
    // two letters, giving "cu". A length of 1000, tried below, is more than the file has, and
    // reading then stops at its real end.
    const base::Result<LegacyScene> cut = decodeLegacyScene(LegacySceneImage::fileOf(encoded, 0.91f, 7), newMaterial());
    ASSERT_TRUE(cut.ok());
    EXPECT_EQ(cut->content.objects.at(0).record.fileName, "cu");

    const base::Result<LegacyScene> longer = decodeLegacyScene(LegacySceneImage::fileOf(encoded, 0.91f, 1000), newMaterial());
    ASSERT_TRUE(longer.ok());
    EXPECT_EQ(longer->content.objects.at(0).record.fileName, "cut.x");
}

TEST(LegacyScene, PassesTheRunMessagesOn)
{
    // Count 5 expands to four zeros, so the image is "x", four zeros and "y". The name ends at the
    // first zero and the "y" is not part of it.
    const Bytes encoded{'x', 'S', 'B', 'A', 0x05, 0x00, 0x00, 'y'};
    const base::Result<LegacyScene> scene = decodeLegacyScene(LegacySceneImage::fileOf(encoded, 0.92f), newMaterial());
    ASSERT_TRUE(scene.ok());
    EXPECT_EQ(scene->warnings, std::vector<std::string>{"m:1.000000 k:5.000000"});
    EXPECT_EQ(scene->content.objects.at(0).record.fileName, "x");
}

TEST(LegacyScene, CutFilesDecodeWithoutReadingOutside)
{
    const Bytes file = sampleScene().file();
    // Starts at 43 because 42 bytes is refused by the head check. From there a cut at any of the
    // tried points must still decode, with or without a marker or name split in two.
    for (std::size_t length = 43; length < file.size(); length += 16) {
        const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_TRUE(decodeLegacyScene(cut, newMaterial()).ok()) << "cut at " << length;
    }
}

struct PathCase {
    const char* name;
    const char* scene;
    const char* stored;
    const char* expected;
};

class LegacyFilePath : public testing::TestWithParam<PathCase> {};

TEST_P(LegacyFilePath, IsBesideTheSceneFile)
{
    const PathCase& c = GetParam();
    EXPECT_EQ(legacyFilePath(c.scene, c.stored), c.expected);
}

// Separators of both styles are understood whatever the host, and a drive colon ends the folder
// part too, so "C:teapot.x" gives "teapot.x". The folder is taken from the scene path with its own
// separators kept; a scene path without a folder leaves the bare name.
INSTANTIATE_TEST_SUITE_P(
    Cases, LegacyFilePath,
    testing::Values(PathCase{"WindowsBoth", "D:\\old\\a.SCN", "C:\\x\\tex.bmp", "D:\\old\\tex.bmp"},
                    PathCase{"LinuxScene", "/home/u/scenes/a.scn", "C:\\meshes\\teapot.x", "/home/u/scenes/teapot.x"},
                    PathCase{"BareName", "/s/a.scn", "teapot.x", "/s/teapot.x"},
                    PathCase{"DriveRelative", "/s/a.scn", "C:teapot.x", "/s/teapot.x"},
                    PathCase{"SceneWithoutFolder", "a.scn", "C:\\x\\b.x", "b.x"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(LegacyScene, RelocatesEveryNameThatIsNotEmpty)
{
    // Not const, because the names are rewritten in place.
    base::Result<LegacyScene> scene = decodeLegacyScene(sampleScene().file(), newMaterial());
    ASSERT_TRUE(scene.ok());
    relocateLegacyFileNames(scene->content, "/data/old/scene.SCN");
    const ObjectRecord& textured = scene->content.objects.at(4).record;
    EXPECT_EQ(textured.fileName, "/data/old/cube.x");
    EXPECT_EQ(materialTextureFile(textured.material), "/data/old/wood.bmp");
    EXPECT_EQ(base::loadText(textured.material, 272, 256), "/data/old/mask.bmp");
    const ObjectRecord& plain = scene->content.objects.at(0).record;
    EXPECT_EQ(plain.fileName, "/data/old/teapot.x");
    // An unused texture name stays empty. Joining it to the folder would turn it into a path and
    // make an untextured object look textured.
    EXPECT_EQ(materialTextureFile(plain.material), "");
    EXPECT_EQ(base::loadText(plain.material, 272, 256), "");
}

class LegacySceneFiles : public testing::Test {
protected:
    void SetUp() override
    {
        // The test name in the path gives each test of this fixture its own folder, so one test's
        // cleanup does not remove another's files.
        m_folder = std::filesystem::temp_directory_path()
            / ("tessarine-legacy-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::filesystem::path m_folder;
};

TEST_F(LegacySceneFiles, ImportReadsTheFileAndFindsItsFilesBesideIt)
{
    const std::filesystem::path path = m_folder / "OLD.SCN";
    const Bytes file = sampleScene().file();
    // The temporary stream closes at the end of the statement, so the import below sees the
    // complete file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    const base::Result<LegacyScene> scene = importLegacySceneFile(path, newMaterial());
    ASSERT_TRUE(scene.ok()) << scene.error().message;
    EXPECT_EQ(scene->content.objects.at(4).record.fileName, (m_folder / "cube.x").string());
}

TEST_F(LegacySceneFiles, UnreadableFilesAreRefused)
{
    // The second path is the folder itself: it exists but cannot be read as a file, so checking
    // for existence alone would not be enough.
    for (const std::filesystem::path& path : {m_folder / "missing.SCN", m_folder}) {
        const base::Result<LegacyScene> scene = importLegacySceneFile(path, newMaterial());
        ASSERT_FALSE(scene.ok());
        EXPECT_EQ(scene.error().message, "Can not Load Selected Scene !!");
    }
}

} // namespace
} // namespace tessarine::storage
