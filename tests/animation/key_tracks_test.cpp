// Recording keys into their records and tracks, rebuilding tracks from
// loaded records, and the delete and copy commands.

#include "animation/key_tracks.h"
#include "animation/object_editing.h"
#include "animation/playback.h"
#include "storage/key_records.h"
#include "support/animation_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace tessarine::animation {
namespace {

using engine::Vector3;
using scene::PlayMode;

std::vector<std::uint8_t> bytesOf(base::ByteView view) { return {view.begin(), view.end()}; }

std::vector<std::int32_t> keysOf(const storage::RecordTable& table)
{
    std::vector<std::int32_t> keys;
    for (const storage::RecordTable::Record& record : table.records())
        keys.push_back(record.key);
    return keys;
}

std::vector<float> trackTimes(const engine::Animation& track)
{
    std::vector<float> times;
    for (const auto& key : track.positionKeys())
        times.push_back(key.time);
    return times;
}

class KeyTracks : public AnimationFixture {
protected:
    KeyTracks() { context.scene.recording = true; }

    // An object keyed at every key in `keys`, standing at (key, 0, 0).
    int keyedObject(const std::vector<int>& keys)
    {
        const int slot = addObject({0.0f, 0.0f, 0.0f});
        for (const int key : keys) {
            object(slot).frame->setPosition(root(), static_cast<float>(key), 0.0f, 0.0f);
            recordObjectKey(context, object(slot), key);
        }
        return slot;
    }
};

// The records, byte by byte: flag, then position, target and up points as
// little-endian floats; 1 = 00 00 80 3F, 2 = 00 00 00 40, 3 = 00 00 40 40,
// 10 = 00 00 20 41, 12 = 00 00 40 41, 13 = 00 00 50 41, 20 = 00 00 A0 41,
// -30 = 00 00 F0 C1, -40 = 00 00 20 C2.
TEST_F(KeyTracks, AnObjectKeyHoldsItsPoseAtTheRecordsOffsets)
{
    const int slot = addObject({1.0f, 2.0f, 3.0f});
    context.scene.currentKey = 4;
    recordKey(context, *object(slot).frame);
    const std::vector<std::uint8_t> expected{
        0x00, 0x00, 0x00, 0x00,                                                 // 0 flag
        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40, // 4 position 1, 2, 3
        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x50, 0x41, // 16 target 1, 2, 13
        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x40, 0x41, 0x00, 0x00, 0x40, 0x40, // 28 up 1, 12, 3
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                         // 40 zero
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    };
    ASSERT_TRUE(object(slot).objectKeys);
    EXPECT_EQ(object(slot).objectKeys->recordSize(), 72u);
    const auto record = object(slot).objectKeys->find(4);
    ASSERT_TRUE(record);
    EXPECT_EQ(bytesOf(*record), expected);
    EXPECT_EQ(object(slot).positionTrack->options(), 0x39u);
    EXPECT_EQ(trackTimes(*object(slot).upTrack), std::vector<float>{4.0f});
}

TEST_F(KeyTracks, ALightKeyHoldsItsPositionAndTarget)
{
    const int slot = addLight({1.0f, 2.0f, 3.0f});
    context.scene.currentKey = 2;
    recordKey(context, *light(slot).frame);
    const std::vector<std::uint8_t> expected{
        0x00, 0x00, 0x00, 0x00,                                                 // 0 flag
        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40, // 4 position 1, 2, 3
        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x50, 0x41, // 16 target 1, 2, 13
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 28 zero
    };
    ASSERT_TRUE(light(slot).lightKeys);
    const auto record = light(slot).lightKeys->find(2);
    ASSERT_TRUE(record);
    EXPECT_EQ(bytesOf(*record), expected);
    EXPECT_EQ(trackTimes(*light(slot).targetTrack), std::vector<float>{2.0f});
}

TEST_F(KeyTracks, ACameraKeyIsFlaggedAndStartsTracksWithoutScaleAndRotation)
{
    recordCameraKey(context, 3);
    const std::vector<std::uint8_t> expected{
        0x01, 0x00, 0x00, 0x00,                                                 // 0 flag
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x41, 0x00, 0x00, 0x20, 0xC2, // 4 position 0, 10, -40
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x41, 0x00, 0x00, 0xF0, 0xC1, // 16 target 0, 10, -30
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA0, 0x41, 0x00, 0x00, 0x20, 0xC2, // 28 up 0, 20, -40
    };
    const auto record = context.scene.cameraKeys->find(3);
    ASSERT_TRUE(record);
    EXPECT_EQ(bytesOf(*record), expected);
    ASSERT_TRUE(context.scene.cameraPositionTrack);
    EXPECT_EQ(context.scene.cameraPositionTrack->options(), 0x29u);
    EXPECT_EQ(trackTimes(*context.scene.cameraTargetTrack), std::vector<float>{3.0f});
}

struct CameraRecordingCase {
    const char* name;
    bool recording;
    bool animateCamera;
    int view;
    bool recorded;
};

class CameraRecording : public KeyTracks, public testing::WithParamInterface<CameraRecordingCase> {};

TEST_P(CameraRecording, NeedsRecordingCameraAnimationAndTheMainView)
{
    const CameraRecordingCase& row = GetParam();
    context.scene.recording = row.recording;
    context.scene.animateCamera = row.animateCamera;
    context.scene.currentView = row.view;
    recordCameraKey(context, 0);
    EXPECT_EQ(context.scene.cameraKeys->find(0).has_value(), row.recorded);
    EXPECT_EQ(context.scene.cameraPositionTrack != nullptr, row.recorded);
}

INSTANTIATE_TEST_SUITE_P(Switches, CameraRecording,
    testing::Values(CameraRecordingCase{"AllOn", true, true, 0, true},
                    CameraRecordingCase{"RecordingOff", false, true, 0, false},
                    CameraRecordingCase{"CameraAnimationOff", true, false, 0, false},
                    CameraRecordingCase{"TopView", true, true, 2, false}),
    caseName<CameraRecordingCase>);

TEST_F(KeyTracks, NothingIsRecordedWithRecordingOffOrForAFrameNobodyOwns)
{
    const int slot = addObject({1.0f, 0.0f, 0.0f});
    context.scene.recording = false;
    recordKey(context, *object(slot).frame);
    EXPECT_FALSE(object(slot).positionTrack);
    context.scene.recording = true;
    const std::size_t children = context.frames.sceneFrame->children().size();
    recordKey(context, *rig);
    EXPECT_EQ(context.frames.sceneFrame->children().size(), children);
}

TEST_F(KeyTracks, BetweenTwoKeysTheObjectFollowsThemAndBeyondStaysOnTheLast)
{
    const int slot = addObject({0.0f, 0.0f, 0.0f});
    scene::SceneObject& thing = object(slot);
    recordObjectKey(context, thing, 0);
    thing.frame->setPosition(root(), 10.0f, 0.0f, 20.0f);
    thing.frame->setOrientation(root(), {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    recordObjectKey(context, thing, 10);

    setAnimationTime(context, 5.0f);
    // Two keys make a straight curve: half way between the positions, facing
    // half way between the two target points.
    EXPECT_VECTOR_NEAR(positionOf(*thing.frame), Vector3(5.0f, 0.0f, 10.0f), 1e-4f);
    EXPECT_VECTOR_NEAR(directionOf(*thing.frame), engine::normalize(Vector3(5.0f, 0.0f, 5.0f)), 1e-4f);
    EXPECT_FLOAT_EQ(context.scene.animTime, 5.0f);
    EXPECT_EQ(shownKeys.back(), 5);

    setAnimationTime(context, 12.0f);
    EXPECT_VECTOR_NEAR(positionOf(*thing.frame), Vector3(10.0f, 0.0f, 20.0f), 1e-5f);
    EXPECT_VECTOR_NEAR(directionOf(*thing.frame), Vector3(1.0f, 0.0f, 0.0f), 1e-5f);
    setAnimationTime(context, 0.0f);
    EXPECT_VECTOR_NEAR(positionOf(*thing.frame), Vector3(0.0f, 0.0f, 0.0f), 1e-5f);
    EXPECT_VECTOR_NEAR(directionOf(*thing.frame), Vector3(0.0f, 0.0f, 1.0f), 1e-5f);
}

TEST_F(KeyTracks, TheCameraFollowsItsKeysWhileCameraAnimationIsOn)
{
    const engine::FramePtr& camera = context.frames.cameraFrame;
    recordCameraKey(context, 0);
    camera->setPosition(root(), 0.0f, 10.0f, 60.0f);
    camera->setOrientation(root(), {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f});
    recordCameraKey(context, 4);

    setAnimationTime(context, 0.0f);
    EXPECT_VECTOR_NEAR(positionOf(*camera), Vector3(0.0f, 10.0f, -40.0f), 1e-4f);
    EXPECT_VECTOR_NEAR(directionOf(*camera), Vector3(0.0f, 0.0f, 1.0f), 1e-4f);
    context.scene.animateCamera = false;
    setAnimationTime(context, 4.0f);
    EXPECT_VECTOR_NEAR(positionOf(*camera), Vector3(0.0f, 10.0f, -40.0f), 1e-4f);
    context.scene.animateCamera = true;
    setAnimationTime(context, 4.0f);
    EXPECT_VECTOR_NEAR(positionOf(*camera), Vector3(0.0f, 10.0f, 60.0f), 1e-4f);
    EXPECT_VECTOR_NEAR(directionOf(*camera), Vector3(0.0f, 0.0f, -1.0f), 1e-4f);
}

TEST_F(KeyTracks, AnObjectFixedToTheCameraIsNeitherRecordedNorPlayed)
{
    const int fixed = addObject({0.0f, 0.0f, 5.0f});
    fixToCamera(context, *object(fixed).frame, scene::fixedToCamera);
    recordKey(context, *object(fixed).frame);
    EXPECT_FALSE(object(fixed).positionTrack);

    const int played = keyedObject({0, 4});
    fixToCamera(context, *object(played).frame, scene::fixedToCamera);
    const Vector3 before = positionOf(*object(played).frame);
    setAnimationTime(context, 0.0f);
    EXPECT_VECTOR_NEAR(positionOf(*object(played).frame), before, 1e-5f);
}

TEST_F(KeyTracks, ALightFixedToTheCameraIsRecordedButNotPlayed)
{
    const int slot = addLight({3.0f, 0.0f, 0.0f});
    recordLightKey(context, light(slot), 0);
    fixToCamera(context, *light(slot).frame, scene::fixedToCamera);
    context.scene.currentKey = 5;
    recordKey(context, *light(slot).frame);
    EXPECT_EQ(keysOf(*light(slot).lightKeys), (std::vector<std::int32_t>{0, 5}));
    const Vector3 before = positionOf(*light(slot).frame);
    setAnimationTime(context, 0.0f);
    EXPECT_VECTOR_NEAR(positionOf(*light(slot).frame), before, 1e-5f);

    fixToCamera(context, *light(slot).frame, scene::notFixedToCamera);
    setAnimationTime(context, 0.0f);
    EXPECT_VECTOR_NEAR(positionOf(*light(slot).frame), Vector3(3.0f, 0.0f, 0.0f), 1e-5f);
}

struct DeleteKeyCase {
    const char* name;
    int currentKey;
    std::vector<std::int32_t> keysLeft;
    int lastKey;
    int currentKeyAfter;
};

class DeleteCurrentKey : public KeyTracks, public testing::WithParamInterface<DeleteKeyCase> {};

TEST_P(DeleteCurrentKey, RemovesOneKeyEverywhereAndRenumbersNothing)
{
    const DeleteKeyCase& row = GetParam();
    const int slot = keyedObject({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    const int lightSlot = addLight({0.0f, 0.0f, 0.0f});
    for (int key = 0; key <= 10; ++key) {
        recordLightKey(context, light(lightSlot), key);
        recordCameraKey(context, key);
    }
    context.scene.lastKey = 10;
    context.scene.currentKey = row.currentKey;
    deleteCurrentKey(context);

    EXPECT_EQ(keysOf(*object(slot).objectKeys), row.keysLeft);
    EXPECT_EQ(keysOf(*light(lightSlot).lightKeys), row.keysLeft);
    EXPECT_EQ(keysOf(*context.scene.cameraKeys), row.keysLeft);
    std::vector<float> times(row.keysLeft.begin(), row.keysLeft.end());
    EXPECT_EQ(trackTimes(*object(slot).upTrack), times);
    EXPECT_EQ(trackTimes(*light(lightSlot).targetTrack), times);
    EXPECT_EQ(trackTimes(*context.scene.cameraUpTrack), times);
    EXPECT_EQ(context.scene.lastKey, row.lastKey);
    EXPECT_EQ(context.scene.currentKey, row.currentKeyAfter);
}

INSTANTIATE_TEST_SUITE_P(OfTen, DeleteCurrentKey,
    testing::Values(DeleteKeyCase{"InTheMiddle", 5, {0, 1, 2, 3, 4, 6, 7, 8, 9, 10}, 10, 5},
                    DeleteKeyCase{"TheLast", 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 9, 9}),
    caseName<DeleteKeyCase>);

TEST_F(KeyTracks, DeletingTheLastKeyStandsOnTheOneBefore)
{
    const int slot = keyedObject({0, 1, 2});
    context.scene.lastKey = 2;
    context.scene.currentKey = 2;
    deleteCurrentKey(context);
    EXPECT_FLOAT_EQ(context.scene.animTime, 1.0f);
    EXPECT_VECTOR_NEAR(positionOf(*object(slot).frame), Vector3(1.0f, 0.0f, 0.0f), 1e-5f);
}

TEST_F(KeyTracks, DeleteCurrentKeyDoesNothingWhileOnlyKeyZeroExists)
{
    const int slot = keyedObject({0});
    deleteCurrentKey(context);
    EXPECT_EQ(keysOf(*object(slot).objectKeys), std::vector<std::int32_t>{0});
}

struct GuardCase {
    const char* name;
    void (*command)(scene::SceneContext&);
};

class DeleteGuard : public KeyTracks, public testing::WithParamInterface<GuardCase> {};

TEST_P(DeleteGuard, RefusesDuringPlaybackAndStepping)
{
    const int slot = keyedObject({0, 1, 2});
    recordCameraKey(context, 1);
    select(object(slot).frame);
    context.scene.lastKey = 2;
    context.scene.currentKey = 1;
    for (const PlayMode mode : {PlayMode::playOnce, PlayMode::stepBack}) {
        context.scene.playMode = mode;
        GetParam().command(context);
    }
    EXPECT_EQ(messages(), std::vector<std::string>(2, "Can`t do that while playing animation!"));
    EXPECT_EQ(keysOf(*object(slot).objectKeys), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_TRUE(object(slot).positionTrack);
    EXPECT_TRUE(context.scene.cameraPositionTrack);
    EXPECT_EQ(context.scene.lastKey, 2);
}

INSTANTIATE_TEST_SUITE_P(Commands, DeleteGuard,
    testing::Values(GuardCase{"DeleteCurrentKey", deleteCurrentKey}, GuardCase{"DeleteAllKeys", deleteAllKeys},
                    GuardCase{"DeleteSelectedObjectAnim", deleteSelectedAnimation},
                    GuardCase{"DeleteCameraAnimation", deleteCameraAnimation}),
    caseName<GuardCase>);

TEST_F(KeyTracks, DeleteAllKeysDropsEveryTrackAndKeepsTheTime)
{
    const int slot = keyedObject({0, 3});
    const int lightSlot = addLight({0.0f, 0.0f, 0.0f});
    recordLightKey(context, light(lightSlot), 1);
    recordCameraKey(context, 2);
    context.scene.lastKey = 3;
    context.scene.currentKey = 3;
    context.scene.animTime = 2.5f;
    deleteAllKeys(context);

    EXPECT_FALSE(object(slot).positionTrack);
    EXPECT_TRUE(object(slot).objectKeys->records().empty());
    EXPECT_FALSE(light(lightSlot).positionTrack);
    EXPECT_TRUE(light(lightSlot).lightKeys->records().empty());
    EXPECT_FALSE(context.scene.cameraPositionTrack);
    EXPECT_TRUE(context.scene.cameraKeys->records().empty());
    EXPECT_EQ(context.scene.lastKey, 0);
    EXPECT_EQ(context.scene.currentKey, 0);
    EXPECT_EQ(shownKeys.back(), 0);
    EXPECT_FLOAT_EQ(context.scene.animTime, 2.5f);
}

TEST_F(KeyTracks, AThingWhoseTracksWereDeletedStartsAfreshWithItsNextKey)
{
    const int slot = keyedObject({0, 3});
    recordCameraKey(context, 0);
    recordCameraKey(context, 3);
    const std::size_t children = context.frames.sceneFrame->children().size();
    deleteAllKeys(context);

    object(slot).frame->setPosition(root(), 7.0f, 0.0f, 0.0f);
    recordObjectKey(context, object(slot), 1);
    recordCameraKey(context, 1);
    EXPECT_EQ(keysOf(*object(slot).objectKeys), std::vector<std::int32_t>{1});
    EXPECT_EQ(trackTimes(*object(slot).targetTrack), std::vector<float>{1.0f});
    EXPECT_EQ(trackTimes(*context.scene.cameraTargetTrack), std::vector<float>{1.0f});
    EXPECT_EQ(trackTimes(*context.scene.cameraUpTrack), std::vector<float>{1.0f});
    // The old helper frames went with the old tracks.
    EXPECT_EQ(context.frames.sceneFrame->children().size(), children);
}

TEST_F(KeyTracks, DeleteSelectedObjectAnimTakesOnlyTheSelectedThingsKeys)
{
    const int first = keyedObject({0, 1});
    const int second = keyedObject({0, 1});
    const int lightSlot = addLight({0.0f, 0.0f, 0.0f});
    recordLightKey(context, light(lightSlot), 0);

    deleteSelectedAnimation(context);
    EXPECT_TRUE(object(first).positionTrack);

    select(object(first).frame);
    deleteSelectedAnimation(context);
    EXPECT_FALSE(object(first).positionTrack);
    EXPECT_TRUE(object(first).objectKeys->records().empty());
    EXPECT_TRUE(object(second).positionTrack);

    select(light(lightSlot).frame);
    deleteSelectedAnimation(context);
    EXPECT_FALSE(light(lightSlot).positionTrack);
    EXPECT_TRUE(messages().empty());
}

TEST_F(KeyTracks, DeleteCameraAnimationLeavesTheObjectsKeys)
{
    const int slot = keyedObject({0, 1});
    recordCameraKey(context, 0);
    deleteCameraAnimation(context);
    EXPECT_FALSE(context.scene.cameraPositionTrack);
    EXPECT_TRUE(context.scene.cameraKeys->records().empty());
    EXPECT_TRUE(object(slot).positionTrack);
}

struct CopyRangeCase {
    const char* name;
    const char* text;
    bool accepted;
};

class CopyToKeyRange : public KeyTracks, public testing::WithParamInterface<CopyRangeCase> {};

TEST_P(CopyToKeyRange, AcceptsKeysFromZeroToOneThousand)
{
    const CopyRangeCase& row = GetParam();
    const int slot = keyedObject({0});
    EXPECT_EQ(copyCurrentKeyTo(context, row.text), row.accepted);
    if (row.accepted) {
        EXPECT_TRUE(messages().empty());
    } else {
        EXPECT_EQ(messages(), std::vector<std::string>{"Destination key must be in range from 0 to 1000 !"});
        EXPECT_EQ(keysOf(*object(slot).objectKeys), std::vector<std::int32_t>{0});
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, CopyToKeyRange,
    testing::Values(CopyRangeCase{"Zero", "0", true}, CopyRangeCase{"OneThousand", "1000", true},
                    CopyRangeCase{"OneThousandAndOne", "1001", false}, CopyRangeCase{"Negative", "-1", false}),
    caseName<CopyRangeCase>);

TEST_F(KeyTracks, CopyToKeyStoresTheCurrentPosesOfAnimatedThingsOnly)
{
    const int animated = keyedObject({0, 5});
    const int still = addObject({4.0f, 4.0f, 4.0f});
    const int lightSlot = addLight({2.0f, 0.0f, 0.0f});
    recordLightKey(context, light(lightSlot), 0);
    setAnimationTime(context, 2.5f);
    context.scene.lastKey = 5;
    context.scene.recording = false;
    context.scene.animateCamera = false;
    shownKeys.clear();

    EXPECT_TRUE(copyCurrentKeyTo(context, "12"));
    EXPECT_EQ(context.scene.lastKey, 12);
    EXPECT_EQ(keysOf(*object(animated).objectKeys), (std::vector<std::int32_t>{0, 5, 12}));
    const auto copied = storage::decodeObjectKey(*object(animated).objectKeys->find(12));
    ASSERT_TRUE(copied);
    EXPECT_NEAR(copied->position[0], 2.5f, 1e-4f);
    EXPECT_FALSE(object(still).positionTrack);
    EXPECT_EQ(keysOf(*light(lightSlot).lightKeys), (std::vector<std::int32_t>{0, 12}));
    EXPECT_TRUE(context.scene.cameraKeys->find(12).has_value());
    EXPECT_FALSE(context.scene.recording);
    EXPECT_FALSE(context.scene.animateCamera);
    EXPECT_EQ(shownKeys, std::vector<int>{2});
}

TEST_F(KeyTracks, RebuiltTracksPlayTheLoadedRecords)
{
    const int slot = addObject({0.0f, 0.0f, 0.0f});
    scene::SceneObject& thing = object(slot);
    thing.objectKeys = std::make_unique<storage::RecordTable>(storage::object_key::size);
    thing.objectKeys->add(6, storage::encodeObjectKey({0, {6.0f, 1.0f, 0.0f}, {6.0f, 1.0f, 10.0f}, {6.0f, 11.0f, 0.0f}}));
    thing.objectKeys->add(2, storage::encodeObjectKey({0, {2.0f, 1.0f, 0.0f}, {12.0f, 1.0f, 0.0f}, {2.0f, 11.0f, 0.0f}}));
    rebuildTracks(context, thing);
    EXPECT_EQ(thing.positionTrack->options(), 0x39u);
    EXPECT_EQ(trackTimes(*thing.upTrack), (std::vector<float>{2.0f, 6.0f}));
    setAnimationTime(context, 2.0f);
    EXPECT_VECTOR_NEAR(positionOf(*thing.frame), Vector3(2.0f, 1.0f, 0.0f), 1e-5f);
    EXPECT_VECTOR_NEAR(directionOf(*thing.frame), Vector3(1.0f, 0.0f, 0.0f), 1e-5f);

    const int lightSlot = addLight({0.0f, 0.0f, 0.0f});
    light(lightSlot).lightKeys = std::make_unique<storage::RecordTable>(storage::light_key::size);
    light(lightSlot).lightKeys->add(1, storage::encodeLightKey({0, {0.0f, 5.0f, 0.0f}, {0.0f, -5.0f, 0.0f}}));
    rebuildTracks(context, light(lightSlot));
    setAnimationTime(context, 1.0f);
    EXPECT_VECTOR_NEAR(positionOf(*light(lightSlot).frame), Vector3(0.0f, 5.0f, 0.0f), 1e-5f);
    EXPECT_VECTOR_NEAR(directionOf(*light(lightSlot).frame), Vector3(0.0f, -1.0f, 0.0f), 1e-5f);
}

TEST_F(KeyTracks, RebuiltCameraTracksSkipRecordsFlaggedZero)
{
    context.scene.cameraKeys->add(0, storage::encodeCameraKey({1, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f}, {0.0f, 10.0f, 0.0f}}));
    context.scene.cameraKeys->add(1, storage::encodeCameraKey({0, {9.0f, 9.0f, 9.0f}, {9.0f, 9.0f, 19.0f}, {9.0f, 19.0f, 9.0f}}));
    context.scene.cameraKeys->add(2, storage::encodeCameraKey({1, {4.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 10.0f}, {4.0f, 10.0f, 0.0f}}));
    rebuildCameraTracks(context);
    EXPECT_EQ(context.scene.cameraPositionTrack->options(), 0x39u);
    EXPECT_EQ(trackTimes(*context.scene.cameraPositionTrack), (std::vector<float>{0.0f, 2.0f}));
    setAnimationTime(context, 1.0f);
    EXPECT_VECTOR_NEAR(positionOf(*context.frames.cameraFrame), Vector3(2.0f, 0.0f, 0.0f), 1e-4f);
}

} // namespace
} // namespace tessarine::animation
