#include "animation/key_tracks.h"

#include "animation/playback.h"
#include "base/dialog_numbers.h"
#include "scene/record_vectors.h"
#include "storage/key_records.h"
#include "storage/scene_record_layout.h"

#include <algorithm>
#include <memory>

namespace tessarine::animation {
namespace {

using engine::Vector3;

// The helper points a key stores: 10 units along the thing's own z and y.
constexpr Vector3 targetOffset{0.0f, 0.0f, 10.0f};
constexpr Vector3 upOffset{0.0f, 10.0f, 0.0f};

constexpr int lowestCopyKey = 0;
constexpr int highestCopyKey = 1000;

using scene::toFloat3;
using scene::toVector;

std::shared_ptr<engine::Animation> newTrack(std::uint32_t options)
{
    auto track = std::make_shared<engine::Animation>();
    track->setOptions(options);
    return track;
}

// A new helper frame under the root. The one it replaces goes with it, so
// deleting and recording again does not pile up empty frames in the tree.
void replaceHelperFrame(engine::FramePtr& frame, engine::Frame& root)
{
    if (frame && frame->parent())
        frame->parent()->deleteChild(*frame);
    frame = engine::Frame::create(root);
}

void ensureHelperFrame(engine::FramePtr& frame, engine::Frame& root)
{
    if (!frame)
        frame = engine::Frame::create(root);
}

// Where `helper` lands when placed at `offset` in `owner`'s own axes,
// relative to the root.
Vector3 helperPoint(engine::Frame& helper, const engine::Frame& owner, const Vector3& offset, const engine::Frame* root)
{
    helper.setPosition(&owner, offset);
    return helper.position(root);
}

template <typename Record, typename Decode>
Record storedOrZeroed(const storage::RecordTable& table, int key, Decode decode)
{
    if (const auto bytes = table.find(key)) {
        if (auto record = decode(*bytes))
            return *record;
    }
    return Record{};
}

void deleteTrackKey(const std::shared_ptr<engine::Animation>& track, float time)
{
    if (track)
        track->deleteKey(time);
}

void addTrackKey(const std::shared_ptr<engine::Animation>& track, float time, const Vector3& position)
{
    if (track)
        track->addPositionKey(time, position);
}

} // namespace

void recordObjectKey(scene::SceneContext& context, scene::SceneObject& object, int key)
{
    engine::Frame* root = context.frames.sceneFrame.get();
    if (!context.scene.recording || object.cameraLink >= 0 || !object.frame || !root)
        return;
    if (!object.positionTrack) {
        object.positionTrack = newTrack(keyTrackOptions);
        object.targetTrack = newTrack(keyTrackOptions);
        object.upTrack = newTrack(keyTrackOptions);
        object.objectKeys = std::make_unique<storage::RecordTable>(storage::object_key::size);
        replaceHelperFrame(object.targetFrame, *root);
        replaceHelperFrame(object.upFrame, *root);
    }
    auto record = storedOrZeroed<storage::ObjectKey>(*object.objectKeys, key, storage::decodeObjectKey);
    record.target = toFloat3(helperPoint(*object.targetFrame, *object.frame, targetOffset, root));
    record.position = toFloat3(object.frame->position(root));
    record.up = toFloat3(helperPoint(*object.upFrame, *object.frame, upOffset, root));

    const auto time = static_cast<float>(key);
    deleteTrackKey(object.positionTrack, time);
    deleteTrackKey(object.targetTrack, time);
    deleteTrackKey(object.upTrack, time);
    object.objectKeys->add(key, storage::encodeObjectKey(record));
    addTrackKey(object.positionTrack, time, toVector(record.position));
    addTrackKey(object.targetTrack, time, toVector(record.target));
    addTrackKey(object.upTrack, time, toVector(record.up));
}

void recordLightKey(scene::SceneContext& context, scene::SceneLight& light, int key)
{
    engine::Frame* root = context.frames.sceneFrame.get();
    if (!context.scene.recording || !light.frame || !root)
        return;
    if (!light.positionTrack) {
        light.positionTrack = newTrack(keyTrackOptions);
        light.targetTrack = newTrack(keyTrackOptions);
        light.lightKeys = std::make_unique<storage::RecordTable>(storage::light_key::size);
        replaceHelperFrame(light.targetFrame, *root);
    }
    auto record = storedOrZeroed<storage::LightKey>(*light.lightKeys, key, storage::decodeLightKey);
    record.target = toFloat3(helperPoint(*light.targetFrame, *light.frame, targetOffset, root));
    record.position = toFloat3(light.frame->position(root));

    const auto time = static_cast<float>(key);
    deleteTrackKey(light.positionTrack, time);
    deleteTrackKey(light.targetTrack, time);
    addTrackKey(light.positionTrack, time, toVector(record.position));
    addTrackKey(light.targetTrack, time, toVector(record.target));
    light.lightKeys->add(key, storage::encodeLightKey(record));
}

void recordKey(scene::SceneContext& context, const engine::Frame& frame)
{
    scene::Scene& scene = context.scene;
    if (!scene.recording)
        return;
    if (const int slot = scene::findObjectByFrame(scene, &frame); slot >= 0)
        recordObjectKey(context, *scene.objects[static_cast<std::size_t>(slot)], scene.currentKey);
    else if (const int lightSlot = scene::findLightByFrame(scene, &frame); lightSlot >= 0)
        recordLightKey(context, *scene.lights[static_cast<std::size_t>(lightSlot)], scene.currentKey);
}

void recordCameraKey(scene::SceneContext& context, int key)
{
    scene::Scene& scene = context.scene;
    engine::Frame* root = context.frames.sceneFrame.get();
    const engine::FramePtr& camera = context.frames.cameraFrame;
    if (scene.currentView != 0 || !scene.recording || !scene.animateCamera || !root || !camera)
        return;
    if (!scene.cameraKeys)
        scene.cameraKeys = std::make_unique<storage::RecordTable>(storage::camera_key::size);
    auto record = storedOrZeroed<storage::CameraKey>(*scene.cameraKeys, key, storage::decodeCameraKey);
    if (!scene.cameraPositionTrack) {
        // The target and up tracks start again with the position track:
        // keys of a deleted camera animation must not steer the new one.
        scene.cameraPositionTrack = newTrack(firstCameraKeyOptions);
        scene.cameraTargetTrack = newTrack(firstCameraKeyOptions);
        scene.cameraUpTrack = newTrack(firstCameraKeyOptions);
    }
    ensureHelperFrame(scene.cameraTargetFrame, *root);
    ensureHelperFrame(scene.cameraUpFrame, *root);
    record.target = toFloat3(helperPoint(*scene.cameraTargetFrame, *camera, targetOffset, root));
    record.up = toFloat3(helperPoint(*scene.cameraUpFrame, *camera, upOffset, root));
    record.position = toFloat3(camera->position(root));

    const auto time = static_cast<float>(key);
    deleteTrackKey(scene.cameraPositionTrack, time);
    deleteTrackKey(scene.cameraTargetTrack, time);
    deleteTrackKey(scene.cameraUpTrack, time);
    addTrackKey(scene.cameraPositionTrack, time, toVector(record.position));
    addTrackKey(scene.cameraTargetTrack, time, toVector(record.target));
    addTrackKey(scene.cameraUpTrack, time, toVector(record.up));
    record.flag = 1;
    scene.cameraKeys->add(key, storage::encodeCameraKey(record));
}

void rebuildTracks(scene::SceneContext& context, scene::SceneObject& object)
{
    engine::Frame* root = context.frames.sceneFrame.get();
    if (!object.objectKeys || !root)
        return;
    object.positionTrack = newTrack(keyTrackOptions);
    object.targetTrack = newTrack(keyTrackOptions);
    object.upTrack = newTrack(keyTrackOptions);
    ensureHelperFrame(object.targetFrame, *root);
    ensureHelperFrame(object.upFrame, *root);
    for (const storage::RecordTable::Record& entry : object.objectKeys->records()) {
        const auto record = storage::decodeObjectKey(entry.bytes);
        if (!record)
            continue;
        const auto time = static_cast<float>(entry.key);
        object.positionTrack->addPositionKey(time, toVector(record->position));
        object.targetTrack->addPositionKey(time, toVector(record->target));
        object.upTrack->addPositionKey(time, toVector(record->up));
    }
}

void rebuildTracks(scene::SceneContext& context, scene::SceneLight& light)
{
    engine::Frame* root = context.frames.sceneFrame.get();
    if (!light.lightKeys || !root)
        return;
    light.positionTrack = newTrack(keyTrackOptions);
    light.targetTrack = newTrack(keyTrackOptions);
    ensureHelperFrame(light.targetFrame, *root);
    for (const storage::RecordTable::Record& entry : light.lightKeys->records()) {
        const auto record = storage::decodeLightKey(entry.bytes);
        if (!record)
            continue;
        const auto time = static_cast<float>(entry.key);
        light.positionTrack->addPositionKey(time, toVector(record->position));
        light.targetTrack->addPositionKey(time, toVector(record->target));
    }
}

void rebuildCameraTracks(scene::SceneContext& context)
{
    scene::Scene& scene = context.scene;
    engine::Frame* root = context.frames.sceneFrame.get();
    if (!scene.cameraKeys || !root)
        return;
    scene.cameraPositionTrack = newTrack(keyTrackOptions);
    scene.cameraTargetTrack = newTrack(keyTrackOptions);
    scene.cameraUpTrack = newTrack(keyTrackOptions);
    ensureHelperFrame(scene.cameraTargetFrame, *root);
    ensureHelperFrame(scene.cameraUpFrame, *root);
    for (const storage::RecordTable::Record& entry : scene.cameraKeys->records()) {
        const auto record = storage::decodeCameraKey(entry.bytes);
        if (!record || record->flag == 0)
            continue;
        const auto time = static_cast<float>(entry.key);
        scene.cameraPositionTrack->addPositionKey(time, toVector(record->position));
        scene.cameraTargetTrack->addPositionKey(time, toVector(record->target));
        scene.cameraUpTrack->addPositionKey(time, toVector(record->up));
    }
}

void deleteCurrentKey(scene::SceneContext& context)
{
    if (scene::refuseWhilePlaying(context))
        return;
    scene::Scene& scene = context.scene;
    if (scene.lastKey == 0)
        return;
    const int key = scene.currentKey;
    const auto time = static_cast<float>(key);
    for (const auto& object : scene.objects) {
        if (!object || !object->positionTrack || object->cameraLink >= 0)
            continue;
        deleteTrackKey(object->positionTrack, time);
        deleteTrackKey(object->targetTrack, time);
        deleteTrackKey(object->upTrack, time);
        if (object->objectKeys)
            object->objectKeys->remove(key);
    }
    for (const auto& light : scene.lights) {
        if (!light || !light->positionTrack)
            continue;
        deleteTrackKey(light->positionTrack, time);
        deleteTrackKey(light->targetTrack, time);
        if (light->lightKeys)
            light->lightKeys->remove(key);
    }
    if (scene.cameraPositionTrack) {
        deleteTrackKey(scene.cameraPositionTrack, time);
        deleteTrackKey(scene.cameraTargetTrack, time);
        deleteTrackKey(scene.cameraUpTrack, time);
        if (scene.cameraKeys)
            scene.cameraKeys->remove(key);
    }
    // Later keys keep their numbers; only the last key moves the end.
    if (key == scene.lastKey) {
        scene.currentKey = key - 1;
        scene.lastKey = key - 1;
        setAnimationTime(context, static_cast<float>(key - 1));
    }
}

void deleteCameraAnimation(scene::SceneContext& context)
{
    if (scene::refuseWhilePlaying(context))
        return;
    scene::Scene& scene = context.scene;
    if (!scene.cameraPositionTrack)
        return;
    if (scene.cameraKeys)
        scene.cameraKeys->clear();
    scene.cameraPositionTrack.reset();
}

void deleteAllKeys(scene::SceneContext& context)
{
    if (scene::refuseWhilePlaying(context))
        return;
    scene::Scene& scene = context.scene;
    if (scene.cameraPositionTrack) {
        if (scene.cameraKeys)
            scene.cameraKeys->clear();
        scene.cameraPositionTrack.reset();
    }
    for (const auto& object : scene.objects) {
        if (object && object->positionTrack) {
            if (object->objectKeys)
                object->objectKeys->clear();
            object->positionTrack.reset();
        }
    }
    for (const auto& light : scene.lights) {
        if (light && light->positionTrack) {
            if (light->lightKeys)
                light->lightKeys->clear();
            light->positionTrack.reset();
        }
    }
    scene.lastKey = 0;
    scene.currentKey = 0;
    showKey(context, 0);
}

void deleteSelectedAnimation(scene::SceneContext& context)
{
    if (scene::refuseWhilePlaying(context))
        return;
    scene::Scene& scene = context.scene;
    const engine::Frame* frame = context.selection.selectedFrame.get();
    if (!frame)
        return;
    if (const int slot = scene::findObjectByFrame(scene, frame); slot >= 0) {
        scene::SceneObject& object = *scene.objects[static_cast<std::size_t>(slot)];
        if (object.positionTrack) {
            if (object.objectKeys)
                object.objectKeys->clear();
            object.positionTrack.reset();
        }
    } else if (const int lightSlot = scene::findLightByFrame(scene, frame); lightSlot >= 0) {
        scene::SceneLight& light = *scene.lights[static_cast<std::size_t>(lightSlot)];
        if (light.positionTrack) {
            if (light.lightKeys)
                light.lightKeys->clear();
            light.positionTrack.reset();
        }
    }
}

bool copyCurrentKeyTo(scene::SceneContext& context, std::string_view keyText)
{
    const int key = base::leadingWholeNumber(keyText);
    if (key < lowestCopyKey || key > highestCopyKey) {
        context.ui.showMessage("Destination key must be in range from 0 to 1000 !");
        return false;
    }
    scene::Scene& scene = context.scene;
    const bool recording = scene.recording;
    const bool animateCamera = scene.animateCamera;
    scene.recording = true;
    scene.animateCamera = true;
    recordCameraKey(context, key);
    for (const auto& object : scene.objects) {
        if (object && object->positionTrack && object->objectKeys)
            recordObjectKey(context, *object, key);
    }
    for (const auto& light : scene.lights) {
        if (light && light->positionTrack && light->lightKeys)
            recordLightKey(context, *light, key);
    }
    scene.recording = recording;
    scene.animateCamera = animateCamera;
    scene.lastKey = std::max(scene.lastKey, key);
    showKey(context, static_cast<int>(scene.animTime));
    return true;
}

} // namespace tessarine::animation
