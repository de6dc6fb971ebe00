#include "storage/scene_io/scene_writer.h"

#include "base/format.h"
#include "scene/material_record.h"
#include "scene/record_vectors.h"
#include "storage/block_container.h"
#include "storage/record_table.h"
#include "storage/scene_io/backup_file.h"

#include <algorithm>
#include <string>

namespace tessarine::storage {
namespace {

using scene::toFloat3;

// The live records of a key table in slot order, as its serialisation
// would list them. A record the codec cannot read is one no recording made.
template <typename Record, typename Decode>
KeyTrack<Record> trackOf(const RecordTable& table, Decode decode)
{
    KeyTrack<Record> track;
    for (const RecordTable::Record& entry : table.records()) {
        if (const std::optional<Record> record = decode(entry.bytes))
            track.push_back({entry.key, *record});
    }
    return track;
}

SceneFileObject objectEntry(scene::SceneContext& context, scene::SceneObject& object)
{
    scene::readPose(context, object);
    SceneFileObject entry;
    ObjectRecord& record = entry.record;
    record.material = scene::encodeMaterialRecord(object.material);
    record.position = toFloat3(object.position);
    record.direction = toFloat3(object.direction);
    record.up = toFloat3(object.up);
    record.scaleSteps = object.scaleSteps;
    record.fileName = object.fileName;
    record.cameraLink = object.cameraLink;
    record.facesCamera = static_cast<std::uint8_t>(std::clamp(object.facesCamera, 0, 255));
    // An object whose tracks were deleted keeps no table in the file, even
    // when its key records are still there.
    if (object.positionTrack && object.objectKeys)
        entry.keys = trackOf<ObjectKey>(*object.objectKeys, decodeObjectKey);
    return entry;
}

SceneFileLight lightEntry(scene::SceneContext& context, scene::SceneLight& light)
{
    scene::readPose(context, light, scene::poseAll);
    SceneFileLight entry;
    LightRecord& record = entry.record;
    record.cameraLink = light.cameraLink;
    record.lightType = light.lightType;
    record.color = light.color;
    record.umbra = light.umbra;
    record.penumbra = light.penumbra;
    record.constantAttenuation = light.constantAttenuation;
    record.linearAttenuation = light.linearAttenuation;
    record.quadraticAttenuation = light.quadraticAttenuation;
    record.position = toFloat3(light.position);
    record.direction = toFloat3(light.direction);
    record.up = toFloat3(light.up);
    record.rotationAxis = toFloat3(light.rotationAxis);
    record.rotationSpeed = light.rotationSpeed;
    if (light.lightKeys) {
        entry.keys = trackOf<LightKey>(*light.lightKeys, decodeLightKey);
        entry.highestKeySlot = light.lightKeys->highestSlot();
    }
    return entry;
}

// The document's fields with the fog, view, background and ambient light as
// the engine has them now (the fog interpolator may have moved the fog).
SettingsRecord settingsRecord(const scene::SceneContext& context)
{
    const scene::Scene& scene = context.scene;
    SettingsRecord record;
    record.keyCount = scene.keyCount;
    record.lastKey = scene.lastKey;
    record.currentKey = scene.currentKey;
    record.playSpeed = scene.playSpeed;
    record.stepSpeed = scene.stepSpeed;
    record.animateFog = scene.animateFog ? 1 : 0;
    record.fogClosed = scene.fogClosed ? 1 : 0;
    if (const engine::FramePtr& root = context.frames.sceneFrame) {
        float density = 1.0f;
        root->sceneFogParams(record.fogStart, record.fogEnd, density);
        record.fogEnabled = root->sceneFogEnable() ? 1 : 0;
        record.fogColor = root->sceneFogColor();
        record.background = root->sceneBackground();
    }
    if (const auto& viewport = context.frames.viewport) {
        record.viewField = viewport->field();
        record.viewFront = viewport->front();
        record.viewBack = viewport->back();
    } else {
        record.viewField = scene.viewField;
        record.viewFront = scene.viewFront;
        record.viewBack = scene.viewBack;
    }
    if (scene.ambientLight)
        record.ambientColor = scene.ambientLight->color();
    return record;
}

CameraRecord cameraRecord(const scene::SceneContext& context)
{
    CameraRecord record;
    const engine::FramePtr& camera = context.frames.cameraFrame;
    const engine::Frame* root = context.frames.sceneFrame.get();
    if (camera && root) {
        engine::Vector3 direction;
        engine::Vector3 up;
        camera->orientation(root, direction, up);
        record.position = toFloat3(camera->position(root));
        record.direction = toFloat3(direction);
        record.up = toFloat3(up);
    }
    return record;
}

base::FileChooserRequest saveSceneRequest()
{
    return {"Save Scene file", {{"Scene Files (*.TSS)", "*.TSS"}}, base::FileChooserMode::Save, {}};
}

} // namespace

SceneFileContent sceneFileContent(scene::SceneContext& context, ProceduralTextureStore& proceduralTextures)
{
    scene::Scene& scene = context.scene;
    SceneFileContent content;
    for (int slot = 0; slot < scene::objectSlots; ++slot) {
        if (const auto& object = scene.objects[static_cast<std::size_t>(slot)])
            content.objects.emplace(slot, objectEntry(context, *object));
    }
    for (int slot = 0; slot < scene::lightSlots; ++slot) {
        if (const auto& light = scene.lights[static_cast<std::size_t>(slot)])
            content.lights.emplace(slot, lightEntry(context, *light));
    }
    content.settings = settingsRecord(context);
    content.camera = cameraRecord(context);
    if (scene.cameraKeys) {
        content.cameraKeys = trackOf<CameraKey>(*scene.cameraKeys, decodeCameraKey);
        content.cameraKeysHighestSlot = scene.cameraKeys->highestSlot();
    }
    if (scene.fogKeys) {
        for (const BlockContainer::Block& block : scene.fogKeys->blocks()) {
            if (const std::optional<FogKey> key = decodeFogKey(block.bytes))
                content.fogKeys.push_back({block.key, *key});
        }
        content.fogKeysHighestSlot = scene.fogKeys->highestSlot();
    }
    content.proceduralTextures = proceduralTextures.writeBlock();
    return content;
}

bool saveScene(scene::SceneContext& context, std::string_view path, ProceduralTextureStore& proceduralTextures)
{
    std::string target(path);
    if (target.empty()) {
        target = context.ui.chooseFile(saveSceneRequest()).value_or(std::string());
        if (target.empty())
            return false;
    }
    const base::Bytes bytes = encodeSceneFile(sceneFileContent(context, proceduralTextures));
    const base::Status written = writeKeepingBackup(target, bytes);
    if (!written) {
        context.ui.showMessage(base::formatMessage("Can`t save file: %s", written.message()));
        return false;
    }
    return true;
}

void saveSceneCommand(scene::SceneContext& context, ProceduralTextureStore& proceduralTextures)
{
    scene::Scene& scene = context.scene;
    const scene::PlayMode playMode = scene.playMode;
    scene.playMode = scene::PlayMode::stopped;
    saveScene(context, {}, proceduralTextures);
    scene.playMode = playMode;
}

} // namespace tessarine::storage
