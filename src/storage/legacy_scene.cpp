#include "storage/legacy_scene.h"

#include "base/files.h"
#include "base/format.h"
#include "base/paths.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessarine::storage {

namespace {

namespace head {
inline constexpr RecordField header{0, 31};   // text, begins "TSR"; the rest is not looked at
inline constexpr RecordField version{31, 4};  // f32 0.91..0.93
inline constexpr RecordField unused{35, 4};
inline constexpr RecordField length{39, 4};   // u32 bytes of encoded data after the head
static_assert(header.width == version.offset && version.offset + version.width == unused.offset
              && unused.offset + unused.width == length.offset
              && length.offset + length.width == legacy_scene::headerSize);
} // namespace head

// The decoded image. Tables of 100 entries are indexed by slot 0..99;
// `stride` is the size of one entry.
namespace image {
inline constexpr std::size_t slots = 100;
inline constexpr std::size_t nameWidth = 255;

inline constexpr std::size_t meshNames = 0;          // 100 × 255 text, empty: no object
inline constexpr std::size_t fogColor = 25500;       // u32
inline constexpr std::size_t background = 25504;     // u32
inline constexpr std::size_t ambientColor = 25508;   // u32
inline constexpr std::size_t fogEnabled = 25512;     // i32
inline constexpr std::size_t fogStart = 25540;       // f32
inline constexpr std::size_t fogEnd = 25544;         // f32
inline constexpr std::size_t poses = 25580;          // 100 × 60, pose:: below
inline constexpr std::size_t scaleSteps = 31580;     // 100 × f32
inline constexpr std::size_t lightCodes = 31980;     // 100 × 3 text: two digits mark a light
inline constexpr std::size_t lights = 32280;         // 100 × 96, light:: below
inline constexpr std::size_t camera = 41880;         // position, direction, up (3 × f32 each)
inline constexpr std::size_t cameraKeys = 41964;     // key k at + 40k: position, target, up (9 × f32)
inline constexpr std::size_t cameraMarkers = 42000;  // key k at + 40k: f32 1.0 = the key exists
inline constexpr std::size_t textures = 81920;       // 100 × 120, texture:: below
inline constexpr std::size_t textureNames = 93920;   // 100 × 255 text
inline constexpr std::size_t alphaNames = 119420;    // 100 × 255 text
inline constexpr RecordField musicFile{144920, 60};  // text
inline constexpr std::size_t musicStereo = 144980;   // byte
inline constexpr std::size_t settings = 145020;      // 80 bytes, settings:: below
inline constexpr std::size_t materials = 145100;     // 100 × 36, material:: below
inline constexpr std::size_t animatedObjects = 148700; // 100 × 8: +4 i32 object slot of key block n
inline constexpr std::size_t animatedLights = 149500;  // 100 × 8: +4 i32 light slot of key block n
inline constexpr std::size_t lightKeys = 150332;     // key m = 1000n + k at + 28m: position, target (6 × f32)
inline constexpr std::size_t lightMarkers = 150356;  // at + 28m: f32 1.0 = the key exists
inline constexpr std::size_t objectKeys = 710344;    // at + 40m: position, target, up (9 × f32)
inline constexpr std::size_t objectMarkers = 710380; // at + 40m: f32 1.0 = the key exists
inline constexpr std::size_t fogKeys = 1517440;      // count × 32, fog:: below

inline constexpr std::size_t animatedBlocks = 20;    // entries 0..19 of the two lists
inline constexpr std::size_t blockKeys = 1000;       // keys per block, 0..999
inline constexpr std::size_t fogKeyStride = 32;
inline constexpr std::size_t maxFogKeys = (legacy_scene::maxImageSize - fogKeys) / fogKeyStride;
} // namespace image

namespace pose {
inline constexpr std::size_t stride = 60;
inline constexpr std::size_t position = 0;       // 3 × f32
inline constexpr std::size_t direction = 12;     // 3 × f32
inline constexpr std::size_t up = 24;            // 3 × f32
inline constexpr std::size_t rotationSpeed = 36; // f32 degrees per second
inline constexpr std::size_t rotationAxis = 40;  // 3 × f32
inline constexpr std::size_t color = 52;         // i32 object colour
} // namespace pose

namespace light {
inline constexpr std::size_t stride = 96;
inline constexpr std::size_t position = 0;             // 3 × f32
inline constexpr std::size_t direction = 12;           // 3 × f32
inline constexpr std::size_t up = 24;                  // 3 × f32
inline constexpr std::size_t rotationAxis = 36;        // 3 × f32
inline constexpr std::size_t rotationSpeed = 48;       // f32
inline constexpr std::size_t color = 52;               // i32
inline constexpr std::size_t constantAttenuation = 64; // f32
inline constexpr std::size_t fixedToCamera = 76;       // f32 1.0 = fixed
} // namespace light

namespace texture {
inline constexpr std::size_t stride = 120;
inline constexpr std::size_t wrapOrigin = 4;      // 3 × f32
inline constexpr std::size_t wrapDirection = 16;  // 3 × f32
inline constexpr std::size_t wrapUp = 28;         // 3 × f32
inline constexpr std::size_t originU = 40;        // f32
inline constexpr std::size_t originV = 44;        // f32
inline constexpr std::size_t tileU = 48;          // f32
inline constexpr std::size_t tileV = 52;          // f32
inline constexpr std::size_t wrapType = 56;       // f32 holding 1040..1043
inline constexpr std::size_t transparencyOn = 60; // f32
inline constexpr std::size_t invertAlpha = 68;    // f32
inline constexpr std::size_t useAlpha = 72;       // f32
inline constexpr std::size_t moveTexture = 76;    // f32
inline constexpr std::size_t moveX = 80;          // f32
inline constexpr std::size_t moveY = 84;          // f32
inline constexpr std::size_t facesCamera = 88;    // f32 1.0 = on
inline constexpr std::size_t fixedToCamera = 112; // f32 1.0 = fixed
} // namespace texture

namespace material {
inline constexpr std::size_t stride = 36;
inline constexpr std::size_t specular = 0;  // 3 × f32 red, green, blue in 0..1
inline constexpr std::size_t emissive = 12; // 3 × f32 red, green, blue in 0..1
inline constexpr std::size_t power = 24;    // f32
} // namespace material

namespace settings {
inline constexpr std::size_t viewBack = 4;     // f32
inline constexpr std::size_t lastKey = 16;     // f32
inline constexpr std::size_t playSpeed = 44;   // f32
inline constexpr std::size_t viewFront = 48;   // f32, 0: 1.0
inline constexpr std::size_t viewField = 52;   // f32, 0: 0.5
inline constexpr std::size_t stepSpeed = 60;   // f32
inline constexpr std::size_t animateFog = 68;  // f32 1.0 = on
inline constexpr std::size_t fogKeyCount = 72; // f32
inline constexpr std::size_t fogClosed = 76;   // f32
} // namespace settings

namespace fog {
inline constexpr std::size_t key = 0;    // i32 key number, 1..99 taken
inline constexpr std::size_t color = 4;  // u32
inline constexpr std::size_t type = 8;   // i32 1: sets the colour, 0: does not, else the entry is skipped
inline constexpr std::size_t begin = 12; // u32
inline constexpr std::size_t end = 16;   // u32
} // namespace fog

bool startsWith(base::ByteView bytes, std::size_t offset, std::string_view text)
{
    return offset + text.size() <= bytes.size()
        && std::equal(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                      [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

// The old program kept whole numbers and switches in floats; a damaged file
// may hold anything there, so the conversion saturates instead of overflowing.
std::int32_t truncated(float value)
{
    if (std::isnan(value))
        return 0;
    if (value <= -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    if (value >= 2147483648.0f)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

std::uint8_t truncatedByte(float value)
{
    return static_cast<std::uint8_t>(std::clamp(truncated(value), 0, 255));
}

// A colour of three components in 0..1, as the engine packs a material's.
std::uint32_t packedColor(const Float3& rgb)
{
    std::uint32_t packed = 0;
    for (const float component : rgb)
        packed = (packed << 8) | truncatedByte(component * 255.0f);
    return packed;
}

class ImageReader {
public:
    explicit ImageReader(base::ByteView image) : m_image(image) {}

    float f32(std::size_t offset) const { return base::loadF32(m_image, offset); }
    std::int32_t i32(std::size_t offset) const { return base::loadI32(m_image, offset); }
    std::uint32_t u32(std::size_t offset) const { return base::loadU32(m_image, offset); }
    Float3 float3(std::size_t offset) const { return loadFloat3(m_image, offset); }
    std::string text(std::size_t offset, std::size_t width) const { return base::loadText(m_image, offset, width); }
    std::uint8_t byte(std::size_t offset) const { return m_image[offset]; }
    bool marked(std::size_t offset) const { return f32(offset) == 1.0f; }

private:
    base::ByteView m_image; // maxImageSize bytes
};

SettingsRecord readSettings(const ImageReader& in, std::int32_t lastKey)
{
    SettingsRecord record;
    record.currentKey = 0;
    record.lastKey = lastKey;
    record.keyCount = 200;
    record.playSpeed = in.f32(image::settings + settings::playSpeed);
    record.stepSpeed = in.f32(image::settings + settings::stepSpeed);
    record.fogStart = in.f32(image::fogStart);
    record.fogEnd = in.f32(image::fogEnd);
    record.fogEnabled = in.i32(image::fogEnabled) != 0 ? 1 : 0;
    record.fogColor = in.u32(image::fogColor);
    const float front = in.f32(image::settings + settings::viewFront);
    const float field = in.f32(image::settings + settings::viewField);
    record.viewFront = front == 0.0f ? 1.0f : front;
    record.viewField = field == 0.0f ? 0.5f : field;
    record.viewBack = in.f32(image::settings + settings::viewBack);
    record.background = in.u32(image::background);
    record.ambientColor = in.u32(image::ambientColor);
    return record;
}

// Only when the fog was animated and has keys; entries of another type or
// with a key number outside 1..99 are passed over.
void readFogKeys(const ImageReader& in, SceneFileContent& content)
{
    const std::int32_t count = truncated(in.f32(image::settings + settings::fogKeyCount));
    if (!in.marked(image::settings + settings::animateFog) || count <= 0)
        return;
    content.settings->animateFog = 1;
    content.settings->fogClosed = truncatedByte(in.f32(image::settings + settings::fogClosed));
    const std::size_t entries = std::min(static_cast<std::size_t>(count), image::maxFogKeys);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t at = image::fogKeys + i * image::fogKeyStride;
        const std::int32_t number = in.i32(at + fog::key);
        const std::int32_t type = in.i32(at + fog::type);
        if ((type != 0 && type != 1) || number < 1 || number > 99)
            continue;
        const FogKey key{static_cast<float>(in.u32(at + fog::begin)), static_cast<float>(in.u32(at + fog::end)), type,
                         in.u32(at + fog::color)};
        // A number given twice replaces its key, as adding to the container does.
        const auto same = std::find_if(content.fogKeys.begin(), content.fogKeys.end(),
                                       [number](const KeyEntry<FogKey>& entry) { return entry.key == number; });
        if (same != content.fogKeys.end())
            same->record = key;
        else
            content.fogKeys.push_back({number, key});
    }
}

// Every key up to the last gets a record; one without its marker has flag 0
// and so adds nothing when the camera tracks are rebuilt.
KeyTrack<CameraKey> readCameraKeys(const ImageReader& in, std::int32_t lastKey)
{
    KeyTrack<CameraKey> track;
    for (std::int32_t k = 0; k <= lastKey; ++k) {
        const std::size_t at = image::cameraKeys + 40 * static_cast<std::size_t>(k);
        CameraKey key{0, {}, {}, {}};
        if (in.marked(image::cameraMarkers + 40 * static_cast<std::size_t>(k)))
            key = CameraKey{1, in.float3(at), in.float3(at + 12), in.float3(at + 24)};
        track.push_back({k, key});
    }
    return track;
}

ObjectRecord readObject(const ImageReader& in, std::size_t slot, base::ByteView newMaterial)
{
    namespace m = material_record;
    const std::size_t poseAt = image::poses + slot * pose::stride;
    const std::size_t textureAt = image::textures + slot * texture::stride;
    const std::size_t materialAt = image::materials + slot * material::stride;

    ObjectRecord record;
    std::copy_n(newMaterial.begin(), std::min(newMaterial.size(), record.material.size()), record.material.begin());
    const base::MutableByteView out(record.material);
    base::storeText(out, m::textureFile.offset, m::textureFile.width,
                    in.text(image::textureNames + slot * image::nameWidth, image::nameWidth));
    base::storeText(out, m::alphaFile.offset, m::alphaFile.width,
                    in.text(image::alphaNames + slot * image::nameWidth, image::nameWidth));
    storeFloat3(out, m::wrapOrigin.offset, in.float3(textureAt + texture::wrapOrigin));
    storeFloat3(out, m::wrapDirection.offset, in.float3(textureAt + texture::wrapDirection));
    storeFloat3(out, m::wrapUp.offset, in.float3(textureAt + texture::wrapUp));
    base::storeF32(out, m::originU.offset, in.f32(textureAt + texture::originU));
    base::storeF32(out, m::originV.offset, in.f32(textureAt + texture::originV));
    base::storeF32(out, m::tileU.offset, in.f32(textureAt + texture::tileU));
    base::storeF32(out, m::tileV.offset, in.f32(textureAt + texture::tileV));
    base::storeI32(out, m::wrapType.offset, truncated(in.f32(textureAt + texture::wrapType)));
    base::storeF32(out, m::transparencyOn.offset, in.f32(textureAt + texture::transparencyOn));
    out[m::invertAlpha.offset] = truncatedByte(in.f32(textureAt + texture::invertAlpha));
    out[m::useAlpha.offset] = truncatedByte(in.f32(textureAt + texture::useAlpha));
    out[m::moveTexture.offset] = truncatedByte(in.f32(textureAt + texture::moveTexture));
    base::storeF32(out, m::moveX.offset, in.f32(textureAt + texture::moveX));
    base::storeF32(out, m::moveY.offset, in.f32(textureAt + texture::moveY));
    base::storeU32(out, m::specular.offset, packedColor(in.float3(materialAt + material::specular)));
    base::storeU32(out, m::emissive.offset, packedColor(in.float3(materialAt + material::emissive)));
    const float power = in.f32(materialAt + material::power);
    // A power the old editor could not have set (NaN among them) becomes its default.
    base::storeF32(out, m::power.offset, power >= 0.0f && power <= 100.0f ? power : 20.0f);
    base::storeI32(out, m::color.offset, in.i32(poseAt + pose::color));
    storeFloat3(out, m::rotationAxis.offset, in.float3(poseAt + pose::rotationAxis));
    base::storeF32(out, m::rotationSpeed.offset, in.f32(poseAt + pose::rotationSpeed));
    out[m::useTexture.offset] = 1;

    record.position = in.float3(poseAt + pose::position);
    record.direction = in.float3(poseAt + pose::direction);
    record.up = in.float3(poseAt + pose::up);
    record.scaleSteps = in.f32(image::scaleSteps + 4 * slot);
    record.fileName = in.text(image::meshNames + slot * image::nameWidth, image::nameWidth);
    record.facesCamera = in.marked(textureAt + texture::facesCamera) ? 1 : 0;
    record.cameraLink = in.marked(textureAt + texture::fixedToCamera) ? fixedToCamera : -1;
    return record;
}

bool isDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

LightRecord readLight(const ImageReader& in, std::size_t slot, std::uint8_t typeDigit)
{
    const std::size_t at = image::lights + slot * light::stride;
    LightRecord record;
    record.color = in.u32(at + light::color);
    record.constantAttenuation = in.f32(at + light::constantAttenuation);
    record.rotationAxis = in.float3(at + light::rotationAxis);
    record.rotationSpeed = in.f32(at + light::rotationSpeed);
    record.position = in.float3(at + light::position);
    record.direction = in.float3(at + light::direction);
    record.up = in.float3(at + light::up);
    record.umbra = 1.0f;
    record.penumbra = 50.0f;
    record.linearAttenuation = 0.0f;
    record.quadraticAttenuation = 0.0f;
    record.cameraLink = in.marked(at + light::fixedToCamera) ? fixedToCamera : -1;
    // The old codes counted the kinds in menu order; the record takes the engine's numbers.
    switch (typeDigit) {
    case '1': record.lightType = 3; break;
    case '2': record.lightType = 4; break;
    case '3': record.lightType = 1; break;
    case '4': record.lightType = 2; break;
    default: break;
    }
    return record;
}

// The slot of key block n in an animated list, when it names one that holds
// something; slot 0 is what an unused entry holds, so it never has keys.
template <typename Entry>
Entry* animatedSlot(const ImageReader& in, std::size_t list, std::size_t block, std::map<std::int32_t, Entry>& slots)
{
    const std::int32_t slot = in.i32(list + 8 * block + 4);
    if (slot < 1 || slot > 99)
        return nullptr;
    const auto it = slots.find(slot);
    return it == slots.end() ? nullptr : &it->second;
}

void readKeyTracks(const ImageReader& in, SceneFileContent& content, std::int32_t lastKey)
{
    for (std::size_t n = 0; n < image::animatedBlocks; ++n) {
        if (SceneFileObject* object = animatedSlot(in, image::animatedObjects, n, content.objects)) {
            KeyTrack<ObjectKey> track;
            for (std::int32_t k = 0; k <= lastKey; ++k) {
                const std::size_t m = image::blockKeys * n + static_cast<std::size_t>(k);
                const std::size_t at = image::objectKeys + 40 * m;
                if (in.marked(image::objectMarkers + 40 * m))
                    track.push_back({k, ObjectKey{1, in.float3(at), in.float3(at + 12), in.float3(at + 24)}});
            }
            object->keys = std::move(track);
        }
        if (SceneFileLight* light = animatedSlot(in, image::animatedLights, n, content.lights)) {
            KeyTrack<LightKey> track;
            for (std::int32_t k = 0; k <= lastKey; ++k) {
                const std::size_t m = image::blockKeys * n + static_cast<std::size_t>(k);
                const std::size_t at = image::lightKeys + 28 * m;
                if (in.marked(image::lightMarkers + 28 * m))
                    track.push_back({k, LightKey{1, in.float3(at), in.float3(at + 12)}});
            }
            light->keys = std::move(track);
        }
    }
}

} // namespace

LegacyExpansion expandLegacyImage(base::ByteView encoded)
{
    constexpr std::size_t limit = legacy_scene::maxImageSize;
    LegacyExpansion out;
    base::Bytes& decoded = out.image;
    const auto zeros = [&decoded](std::size_t count) {
        decoded.resize(decoded.size() + std::min(count, limit - decoded.size()));
    };

    std::size_t at = 0;
    while (at < encoded.size() && decoded.size() < limit) {
        if (startsWith(encoded, at, "ABS") && at + 5 <= encoded.size()) {
            zeros(base::loadU16(encoded, at + 3));
            at += 5;
        } else if (startsWith(encoded, at, "SBA") && at + 6 <= encoded.size()) {
            const std::size_t count = encoded[at + 3] | (std::size_t{encoded[at + 4]} << 8)
                | (std::size_t{encoded[at + 5]} << 16);
            if (out.warnings.size() < legacy_scene::maxWarnings)
                out.warnings.push_back(base::formatMessage("m:%f k:%f", static_cast<double>(decoded.size()),
                                                           static_cast<double>(count)));
            zeros(count > 1 ? count - 1 : 0);
            at += 6;
        } else {
            decoded.push_back(encoded[at]);
            ++at;
        }
    }
    return out;
}

base::Result<LegacyScene> decodeLegacyScene(base::ByteView file, base::ByteView newMaterial)
{
    if (file.size() < legacy_scene::headerSize || !startsWith(file, head::header.offset, "TSR"))
        return base::fail("Invalid scene file !!");
    LegacyScene scene;
    scene.version = base::loadF32(file, head::version.offset);
    // Compared in single precision, so that the stored 0.93 is within the range.
    if (!(scene.version >= 0.91f && scene.version <= 0.93f))
        return base::fail("Only V0.92a and V0.91 scene files can be imported!");

    const std::size_t length = base::loadU32(file, head::length.offset);
    const base::ByteView encoded =
        file.subspan(legacy_scene::headerSize, std::min(length, file.size() - legacy_scene::headerSize));
    LegacyExpansion expansion = expandLegacyImage(encoded);
    scene.warnings = std::move(expansion.warnings);
    base::Bytes& bytes = expansion.image;
    bytes.resize(legacy_scene::maxImageSize, 0);
    const ImageReader in(bytes);

    const std::int32_t lastKey =
        std::clamp(truncated(in.f32(image::settings + settings::lastKey)), 0, legacy_scene::maxKey);
    SceneFileContent& content = scene.content;
    content.settings = readSettings(in, lastKey);
    scene.musicFile = in.text(image::musicFile.offset, image::musicFile.width);
    scene.musicStereo = in.byte(image::musicStereo);
    readFogKeys(in, content);
    content.cameraKeys = readCameraKeys(in, lastKey);
    content.camera =
        CameraRecord{in.float3(image::camera), in.float3(image::camera + 12), in.float3(image::camera + 24)};

    for (std::size_t slot = 0; slot < image::slots; ++slot) {
        const auto key = static_cast<std::int32_t>(slot);
        if (in.byte(image::meshNames + slot * image::nameWidth) != 0)
            content.objects.emplace(key, SceneFileObject{readObject(in, slot, newMaterial), {}});
        const std::size_t code = image::lightCodes + 3 * slot;
        if (isDigit(in.byte(code)) && isDigit(in.byte(code + 1)))
            content.lights.emplace(key, SceneFileLight{readLight(in, slot, in.byte(code)), {}});
    }
    readKeyTracks(in, content, lastKey);
    content.proceduralTextures = emptyProceduralTexturesBlock();
    return scene;
}

std::string legacyFilePath(std::string_view scenePath, std::string_view stored)
{
    return std::string(base::folderOf(scenePath)) + std::string(base::fileName(stored));
}

void relocateLegacyFileNames(SceneFileContent& content, std::string_view scenePath)
{
    namespace m = material_record;
    const auto relocateField = [scenePath](base::MutableByteView record, const RecordField& field) {
        const std::string stored = base::loadText(record, field.offset, field.width);
        if (!stored.empty())
            base::storeText(record, field.offset, field.width, legacyFilePath(scenePath, stored));
    };
    for (auto& [slot, object] : content.objects) {
        if (!object.record.fileName.empty())
            object.record.fileName = legacyFilePath(scenePath, object.record.fileName);
        relocateField(object.record.material, m::textureFile);
        relocateField(object.record.material, m::alphaFile);
    }
}

base::Result<LegacyScene> importLegacySceneFile(const std::filesystem::path& path, base::ByteView newMaterial)
{
    // Past this many bytes the image is full, unless the file is made of runs
    // that add nothing; the rest is not read.
    constexpr std::size_t readLimit = legacy_scene::headerSize + 6 * legacy_scene::maxImageSize;
    // A folder or anything else that is not a file is refused with the rest.
    const base::Result<base::Bytes> file = base::readFileStart(path, readLimit);
    if (!file)
        return base::fail("Can not Load Selected Scene !!");

    base::Result<LegacyScene> scene = decodeLegacyScene(*file, newMaterial);
    if (scene)
        relocateLegacyFileNames(scene->content, path.string());
    return scene;
}

} // namespace tessarine::storage
