#include "info/describers.h"

#include "base/paths.h"
#include "storage/block_container.h"
#include "storage/legacy_scene.h"
#include "storage/used_files.h"
#include "storage/material_record_layout.h"
#include "storage/scene_file.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

namespace tessarine::cli {
namespace {

constexpr std::int32_t plainSettingsKey = 60;

bool startsWith(base::ByteView bytes, std::string_view text)
{
    return bytes.size() >= text.size() && std::equal(text.begin(), text.end(), bytes.begin());
}

// Unquoted, so JSON reads it as an array: "[0, 10, -40]".
std::string triple(const storage::Float3& value)
{
    char text[128];
    std::snprintf(text, sizeof text, "[%.9g, %.9g, %.9g]", static_cast<double>(value[0]),
                  static_cast<double>(value[1]), static_cast<double>(value[2]));
    return text;
}

void addPose(InfoNode& node, const storage::Float3& position, const storage::Float3& direction,
             const storage::Float3& up)
{
    node.add("position", triple(position));
    node.add("direction", triple(direction));
    node.add("up", triple(up));
}

template <typename Track>
std::int64_t keyCount(const std::optional<Track>& track)
{
    return track ? static_cast<std::int64_t>(track->size()) : 0;
}

void addObjects(InfoNode& root, const storage::SceneFileContent& content)
{
    namespace m = storage::material_record;
    InfoNode& objects = root.addList("objects");
    for (const auto& [slot, object] : content.objects) {
        const storage::ObjectRecord& record = object.record;
        const base::ByteView material(record.material);
        InfoNode& node = objects.addGroup("object");
        node.addNumber("slot", std::int64_t{slot});
        node.addText("file", record.fileName);
        addPose(node, record.position, record.direction, record.up);
        node.addNumber("scale steps", static_cast<double>(record.scaleSteps));
        node.addNumber("camera link", std::int64_t{record.cameraLink});
        node.add("faces camera", record.facesCamera != 0 ? "true" : "false");
        // 1234 is no colour but "the mesh keeps its own"; shown as the number.
        const std::uint32_t color = storage::materialColor(material);
        if (color == 1234)
            node.addNumber("color", std::int64_t{color});
        else
            node.addText("color", hexColor(color));
        std::string texture = storage::materialTextureFile(material);
        if (texture.starts_with('*') && material.size() >= m::textureFile.offset + 5)
            texture = "procedural texture " + std::to_string(base::loadI32(material, m::textureFile.offset + 1));
        node.addText("texture", texture);
        node.addText("alpha", base::loadText(material, m::alphaFile.offset, m::alphaFile.width));
        node.addNumber("keys", keyCount(object.keys));
    }
}

void addLights(InfoNode& root, const storage::SceneFileContent& content)
{
    InfoNode& lights = root.addList("lights");
    for (const auto& [slot, light] : content.lights) {
        const storage::LightRecord& record = light.record;
        InfoNode& node = lights.addGroup("light");
        node.addNumber("slot", std::int64_t{slot});
        node.addNumber("type", std::int64_t{record.lightType});
        node.addText("color", hexColor(record.color));
        addPose(node, record.position, record.direction, record.up);
        node.addNumber("umbra", static_cast<double>(record.umbra));
        node.addNumber("penumbra", static_cast<double>(record.penumbra));
        node.add("attenuation", triple({record.constantAttenuation, record.linearAttenuation,
                                        record.quadraticAttenuation}));
        node.add("rotation axis", triple(record.rotationAxis));
        node.addNumber("rotation speed", static_cast<double>(record.rotationSpeed));
        node.addNumber("camera link", std::int64_t{record.cameraLink});
        node.addNumber("keys", keyCount(light.keys));
    }
}

void addSettings(InfoNode& root, const std::optional<storage::SettingsRecord>& settings)
{
    if (!settings) {
        root.add("settings", "null");
        return;
    }
    InfoNode& node = root.addGroup("settings");
    node.addNumber("key count", std::int64_t{settings->keyCount});
    node.addNumber("last key", std::int64_t{settings->lastKey});
    node.addNumber("current key", std::int64_t{settings->currentKey});
    node.addNumber("play speed", static_cast<double>(settings->playSpeed));
    node.addNumber("step speed", static_cast<double>(settings->stepSpeed));
    node.add("fog enabled", settings->fogEnabled != 0 ? "true" : "false");
    node.addNumber("fog start", static_cast<double>(settings->fogStart));
    node.addNumber("fog end", static_cast<double>(settings->fogEnd));
    node.addText("fog color", hexColor(settings->fogColor));
    node.add("animate fog", settings->animateFog != 0 ? "true" : "false");
    node.add("fog closed", settings->fogClosed != 0 ? "true" : "false");
    node.addText("ambient color", hexColor(settings->ambientColor));
    node.addText("background", hexColor(settings->background));
    node.addNumber("view field", static_cast<double>(settings->viewField));
    node.addNumber("view front", static_cast<double>(settings->viewFront));
    node.addNumber("view back", static_cast<double>(settings->viewBack));
}

void addCamera(InfoNode& root, const storage::SceneFileContent& content)
{
    if (!content.camera) {
        root.add("camera", "null");
        return;
    }
    InfoNode& node = root.addGroup("camera");
    addPose(node, content.camera->position, content.camera->direction, content.camera->up);
    node.addNumber("keys", keyCount(content.cameraKeys));
}

void addFogKeys(InfoNode& root, const storage::SceneFileContent& content)
{
    InfoNode& keys = root.addList("fog keys");
    for (const auto& entry : content.fogKeys) {
        InfoNode& node = keys.addGroup("fog key");
        node.addNumber("key", std::int64_t{entry.key});
        node.addNumber("begin", static_cast<double>(entry.record.begin));
        node.addNumber("end", static_cast<double>(entry.record.end));
        node.add("sets color", entry.record.colorFlag == 1 ? "true" : "false");
        node.addText("color", hexColor(entry.record.color));
    }
}

InfoNode describeContent(std::string form, const storage::SceneFileContent& content,
                         const std::vector<std::string>& skipped)
{
    InfoNode root{"scene file"};
    root.addText("form", std::move(form));
    addObjects(root, content);
    addLights(root, content);
    addSettings(root, content.settings);
    addCamera(root, content);
    addFogKeys(root, content);
    root.addNumber("procedural textures size", static_cast<std::int64_t>(content.proceduralTextures.size()));
    InfoNode& textures = root.addList("procedural textures");
    for (const storage::ProceduralTextureFiles& texture : storage::proceduralTextureFiles(content.proceduralTextures)) {
        InfoNode& node = textures.addGroup("texture");
        node.addNumber("slot", std::int64_t{texture.slot});
        node.addText("library", texture.library);
        InfoNode& files = node.addList("files");
        for (const std::string& file : texture.files)
            files.addText("path", file);
    }
    InfoNode& left = root.addList("skipped");
    for (const std::string& line : skipped)
        left.addText("line", line);
    return root;
}

Description describeLegacy(base::ByteView bytes)
{
    // The fields an old file does not hold read as zero here; the editor
    // starts them from a new object's record.
    const base::Bytes newMaterial(storage::material_record::size, 0);
    base::Result<storage::LegacyScene> legacy = storage::decodeLegacyScene(bytes, newMaterial);
    if (!legacy)
        return base::Result<InfoNode>(base::fail("damaged legacy scene: " + legacy.error().message));
    InfoNode root = describeContent("legacy", legacy->content, legacy->warnings);
    root.addNumber("version", static_cast<double>(legacy->version));
    root.addText("music file", legacy->musicFile);
    return base::Result<InfoNode>(std::move(root));
}

// Without the extension, a plain file is told by its settings record, the
// block every scene file has.
bool looksLikePlainSceneFile(base::ByteView bytes)
{
    storage::BlockContainer top;
    if (!top.parse(bytes))
        return false;
    const auto settings = top.find(plainSettingsKey);
    return settings && settings->size() == storage::settings_record::size;
}

} // namespace

Description describeSceneFile(std::string_view path, base::ByteView bytes)
{
    if (base::hasExtension(path, ".SCN") || startsWith(bytes, "TSR"))
        return describeLegacy(bytes);
    const bool marked = startsWith(bytes, "D@_");
    if (!marked && !base::hasExtension(path, ".TSS") && !looksLikePlainSceneFile(bytes))
        return std::nullopt;

    const storage::DecodedSceneFile decoded = storage::decodeSceneFile(bytes);
    // A file that is not even the start of a container holds no scene at all.
    storage::BlockContainer top;
    if (const base::Status status = top.parse(bytes.subspan(marked ? 3 : 0)); !status && top.blocks().empty())
        return base::Result<InfoNode>(base::fail("damaged scene file: " + status.message()));
    return base::Result<InfoNode>(
        describeContent(marked ? "marked" : "plain", decoded.content, decoded.skipped));
}

} // namespace tessarine::cli
