#include "storage/scene_io/scene_loader.h"

#include "animation/fog_keys.h"
#include "animation/key_tracks.h"
#include "animation/object_editing.h"
#include "animation/playback.h"
#include "base/files.h"
#include "base/folder_lookup.h"
#include "base/format.h"
#include "base/paths.h"
#include "scene/material_record.h"
#include "scene/record_vectors.h"
#include "storage/scene_io/legacy_import.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace tessarine::storage {
namespace {

using scene::toVector;

base::FileChooserRequest loadSceneRequest()
{
    return {"Load Scene file", {{"Scene Files (*.TSS;*.SCN)", "*.TSS;*.SCN"}}, base::FileChooserMode::Open, {}};
}

std::optional<std::string> inFolder(const std::string& folder, std::string_view name)
{
    if (folder.empty())
        return std::nullopt;
    if (const auto found = base::findInFolder(folder, name))
        return found->string();
    return std::nullopt;
}

// A scene named by a list or a package: where it was written, else beside
// the program, else where packages unpack.
std::optional<std::string> resolveScenePath(const scene::SceneEnvironment& environment, std::string_view path)
{
    if (const auto found = base::resolveFile(path))
        return found->string();
    const std::string_view name = base::fileName(path);
    if (auto found = inFolder(environment.programFolder, name))
        return found;
    return inFolder(environment.tempFolder, name);
}

template <typename Entry, typename Encode>
void fillTable(RecordTable& table, const KeyTrack<Entry>& track, Encode encode)
{
    table.clear();
    for (const KeyEntry<Entry>& entry : track)
        table.add(entry.key, encode(entry.record));
}

// The frame moves from the scene root to the camera and stands where the
// file put it relative to the root: the camera is placed already, so the
// thing keeps the place it had beside the camera when it was saved.
void placeUnderCamera(scene::SceneContext& context, const engine::FramePtr& frame, const engine::Vector3& position,
                      const engine::Vector3& direction, const engine::Vector3& up)
{
    // Just made, the frame hangs under the root whatever its record says.
    std::int32_t link = scene::notFixedToCamera;
    animation::fixToCamera(context, frame, link, scene::fixedToCamera);
    if (link != scene::fixedToCamera)
        return; // no camera to hang under
    const engine::Frame* root = context.frames.sceneFrame.get();
    frame->setPosition(root, position);
    frame->setOrientation(root, direction, up);
}

void applySettings(scene::SceneContext& context, const SettingsRecord& record)
{
    scene::Scene& scene = context.scene;
    scene.keyCount = record.keyCount;
    scene.lastKey = record.lastKey;
    scene.playSpeed = record.playSpeed;
    scene.stepSpeed = record.stepSpeed;
    scene.animateFog = record.animateFog != 0;
    scene.fogClosed = record.fogClosed != 0;
    // Every load starts at key 0, whatever key was shown when it was saved.
    scene.currentKey = 0;
    if (const engine::FramePtr& root = context.frames.sceneFrame) {
        root->setSceneFogParams(record.fogStart, record.fogEnd, 1.0f);
        root->setSceneFogEnable(record.fogEnabled != 0);
        root->setSceneFogColor(record.fogColor);
    }
    if (const auto& viewport = context.frames.viewport) {
        viewport->setBack(record.viewBack);
        viewport->setFront(record.viewFront);
        viewport->setField(record.viewField);
    }
    scene.viewBack = record.viewBack;
    scene.viewFront = record.viewFront;
    scene.viewField = record.viewField;
    if (const engine::FramePtr& root = context.frames.sceneFrame)
        root->setSceneBackground(record.background);
    if (scene.ambientLight)
        scene.ambientLight->setColor(record.ambientColor);
}

void applyCamera(scene::SceneContext& context, const SceneFileContent& content)
{
    scene::Scene& scene = context.scene;
    const engine::FramePtr& camera = context.frames.cameraFrame;
    if (content.camera && camera && context.frames.sceneFrame) {
        const engine::Frame* root = context.frames.sceneFrame.get();
        camera->setPosition(root, toVector(content.camera->position));
        camera->setOrientation(root, toVector(content.camera->direction), toVector(content.camera->up));
    }
    if (content.cameraKeys) {
        if (!scene.cameraKeys)
            scene.cameraKeys = std::make_unique<RecordTable>(scene::cameraKeySize);
        fillTable(*scene.cameraKeys, *content.cameraKeys, encodeCameraKey);
        animation::rebuildCameraTracks(context);
    }
}

void applyObject(scene::SceneContext& context, int slot, const SceneFileObject& stored)
{
    auto object = std::make_unique<scene::SceneObject>();
    object->slotIndex = slot;
    const ObjectRecord& record = stored.record;
    object->material = scene::decodeMaterialRecord(record.material);
    object->position = toVector(record.position);
    object->direction = toVector(record.direction);
    object->up = toVector(record.up);
    object->scaleSteps = record.scaleSteps;
    object->fileName = record.fileName;
    object->cameraLink = record.cameraLink;
    object->facesCamera = record.facesCamera;
    if (stored.keys) {
        object->objectKeys = std::make_unique<RecordTable>(scene::objectKeySize);
        fillTable(*object->objectKeys, *stored.keys, encodeObjectKey);
        animation::rebuildTracks(context, *object);
    }
    if (!scene::loadMesh(context, *object, record.fileName)) {
        scene::destroy(*object);
        return;
    }
    // In the table before its texture: a chrome wrap and a scrolling
    // texture find their object through the scene.
    scene::SceneObject& placed = *(context.scene.objects[static_cast<std::size_t>(slot)] = std::move(object));
    scene::applyAppearance(placed);
    scene::applyPose(context, placed, scene::poseSpin | scene::posePosition | scene::poseOrientation);
    if (context.hooks.applyTexture)
        context.hooks.applyTexture(placed);
    scene::setFacesCamera(context, placed, placed.facesCamera);
    if (placed.cameraLink == scene::fixedToCamera)
        placeUnderCamera(context, placed.frame, placed.position, placed.direction, placed.up);
}

void applyLight(scene::SceneContext& context, int slot, const SceneFileLight& stored)
{
    auto light = std::make_unique<scene::SceneLight>();
    scene::init(context, *light);
    const LightRecord& record = stored.record;
    light->cameraLink = record.cameraLink;
    light->lightType = record.lightType;
    light->color = record.color;
    light->umbra = record.umbra;
    light->penumbra = record.penumbra;
    light->constantAttenuation = record.constantAttenuation;
    light->linearAttenuation = record.linearAttenuation;
    light->quadraticAttenuation = record.quadraticAttenuation;
    light->position = toVector(record.position);
    light->direction = toVector(record.direction);
    light->up = toVector(record.up);
    light->rotationAxis = toVector(record.rotationAxis);
    light->rotationSpeed = record.rotationSpeed;
    if (stored.keys) {
        light->lightKeys = std::make_unique<RecordTable>(scene::lightKeySize);
        fillTable(*light->lightKeys, *stored.keys, encodeLightKey);
        animation::rebuildTracks(context, *light);
    }
    if (light->cameraLink == scene::fixedToCamera)
        placeUnderCamera(context, light->frame, light->position, light->direction, light->up);
    // createVisuals places the light by the root, so it comes after the move.
    scene::createVisuals(context, *light, scene::LightPlacement::storedPose);
    scene::applyPose(context, *light, scene::poseAll);
    context.scene.lights[static_cast<std::size_t>(slot)] = std::move(light);
}

void applyFogKeys(scene::SceneContext& context, const KeyTrack<FogKey>& fogKeys)
{
    scene::Scene& scene = context.scene;
    if (fogKeys.empty())
        return;
    if (!scene.fogKeys)
        scene.fogKeys = std::make_unique<BlockContainer>();
    for (const KeyEntry<FogKey>& entry : fogKeys)
        scene.fogKeys->add(entry.key, encodeFogKey(entry.record));
    if (scene.animateFog)
        animation::rebuildFogInterpolator(context);
}

// Once per load, however much was left out; the player shows no boxes.
void reportSkipped(scene::SceneContext& context, const std::string& path, const std::vector<std::string>& skipped)
{
    if (skipped.empty())
        return;
    std::string text = base::formatMessage("Parts of the scene file %s could not be read and were left out:", path);
    for (const std::string& line : skipped) {
        text += '\n';
        text += line;
    }
    if (context.environment.playerMode)
        context.ui.trace(text);
    else
        context.ui.showMessage(text);
}

} // namespace

void applySceneFileContent(scene::SceneContext& context, const SceneFileContent& content,
                           ProceduralTextureStore* proceduralTextures, std::vector<std::string>& skipped)
{
    // Object textures name procedural instances, so those come first.
    if (proceduralTextures && !content.proceduralTextures.empty()) {
        const base::Status read = proceduralTextures->readBlock(content.proceduralTextures);
        if (!read)
            skipped.push_back("procedural textures: " + read.message());
    }
    if (content.settings)
        applySettings(context, *content.settings);
    applyCamera(context, content);
    for (const auto& [slot, object] : content.objects)
        applyObject(context, slot, object);
    for (const auto& [slot, light] : content.lights)
        applyLight(context, slot, light);
    applyFogKeys(context, content.fogKeys);
}

bool loadScene(scene::SceneContext& context, std::string_view path, ProceduralTextureStore& proceduralTextures)
{
    context.ui.trace(base::formatMessage(">>Loading Scene %s", path));
    std::string file;
    if (path.empty()) {
        const std::optional<std::string> chosen = context.ui.chooseFile(loadSceneRequest());
        if (!chosen || chosen->empty())
            return false;
        const std::optional<std::filesystem::path> found = base::resolveFile(*chosen);
        if (!found)
            return false;
        if (base::hasExtension(*chosen, ".scn")) {
            scene::clearScene(context);
            importLegacyScene(context, found->string());
            return true;
        }
        file = found->string();
    } else {
        const std::optional<std::string> found = resolveScenePath(context.environment, path);
        if (!found) {
            context.ui.showMessage("Hard Error #035");
            return false;
        }
        file = *found;
    }

    scene::clearScene(context);
    const base::Result<base::Bytes> bytes = base::readWholeFile(file, maxSceneFileSize);
    if (!bytes) {
        context.ui.showMessage(base::formatMessage("Can`t load file: %s", file));
        return false;
    }
    context.scene.sceneFile = file;

    DecodedSceneFile decoded = decodeSceneFile(*bytes);
    applySceneFileContent(context, decoded.content, &proceduralTextures, decoded.skipped);
    reportSkipped(context, file, decoded.skipped);
    context.ui.trace(base::formatMessage(">>Finished loading scene %s", file));
    return true;
}

bool loadSceneCommand(animation::AnimationContext& context, std::string_view path,
                      ProceduralTextureStore& proceduralTextures)
{
    scene::Scene& scene = context.scene.scene;
    scene.playMode = scene::PlayMode::stopped;
    context.stepTarget = 0.0f;
    const bool loaded = loadScene(context.scene, path, proceduralTextures);
    scene.currentKey = 0;
    scene.playMode = scene::PlayMode::stopped;
    context.stepTarget = 0.0f;
    if (context.scene.environment.playerMode)
        scene.playSpeed /= 2.0f;
    animation::showKey(context.scene, 0);
    return loaded;
}

} // namespace tessarine::storage
