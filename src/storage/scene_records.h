#pragma once
// The four records a scene file stores for the scene itself: one per object,
// one per light, the settings and the camera pose. Plain values; the scene
// model fills them before a save and applies them after a load.
//
// decode takes a record only when it is whole: a shorter view gives nullopt
// (the caller skips it and says so), bytes past the record are not read.
// Defaults are the values of a new object, light, scene and camera.

#include "base/little_endian.h"
#include "storage/scene_defaults.h"
#include "storage/scene_record_layout.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tessarine::storage {

// The camera link value of something fixed to the camera; -1 is free.
inline constexpr std::int32_t fixedToCamera = 1111;

struct ObjectRecord {
    // The appearance record, kept as bytes: its meaning is the scene model's,
    // which also gives a new object its initial values.
    std::array<std::uint8_t, material_record::size> material{};
    Float3 position{0.0f, 0.0f, 0.0f};
    Float3 direction{0.0f, 0.0f, 1.0f};
    Float3 up{0.0f, 1.0f, 0.0f};
    float scaleSteps = 0.0f;
    std::string fileName; // at most 254 characters are stored
    std::int32_t cameraLink = -1;
    std::uint8_t facesCamera = 0;

    bool operator==(const ObjectRecord&) const = default;
};

struct LightRecord {
    std::int32_t cameraLink = -1;
    std::int32_t lightType = 4;
    std::uint32_t color = 0xEEEEEE;
    // A new light reads these five from its engine light before they mean anything.
    float umbra = 0.0f;
    float penumbra = 0.0f;
    float constantAttenuation = 0.0f;
    float linearAttenuation = 0.0f;
    float quadraticAttenuation = 0.0f;
    Float3 position{0.0f, 0.0f, 0.0f};
    Float3 direction{0.0f, 0.0f, 1.0f};
    Float3 up{0.0f, 1.0f, 0.0f};
    Float3 rotationAxis{0.0f, 0.0f, 0.0f};
    float rotationSpeed = 0.0f;

    bool operator==(const LightRecord&) const = default;
};

struct SettingsRecord {
    std::int32_t keyCount = sceneDefaults::keyCount;
    std::int32_t lastKey = 0;
    // As the file holds it. The loader does not take it: every load starts at key 0.
    std::int32_t currentKey = 0;
    float playSpeed = sceneDefaults::playSpeed;
    float stepSpeed = sceneDefaults::stepSpeed;
    float fogStart = sceneDefaults::fogStart;
    float fogEnd = sceneDefaults::fogEnd;
    std::uint32_t fogColor = 0xFFFFFF;
    std::uint8_t fogEnabled = 0;
    // A new scene's ambient light is grey 0.2, which the engine gives back opaque.
    std::uint32_t ambientColor = 0xFF333333;
    std::uint32_t background = 0;
    float viewField = sceneDefaults::viewField;
    float viewFront = sceneDefaults::viewFront;
    float viewBack = sceneDefaults::viewBack;
    std::uint8_t animateFog = 0;
    std::uint8_t fogClosed = 0;

    bool operator==(const SettingsRecord&) const = default;
};

struct CameraRecord {
    Float3 position{0.0f, 10.0f, -40.0f};
    Float3 direction{0.0f, 0.0f, 1.0f};
    Float3 up{0.0f, 1.0f, 0.0f};

    bool operator==(const CameraRecord&) const = default;
};

base::Bytes encodeObjectRecord(const ObjectRecord& record);
std::optional<ObjectRecord> decodeObjectRecord(base::ByteView bytes);

base::Bytes encodeLightRecord(const LightRecord& record);
std::optional<LightRecord> decodeLightRecord(base::ByteView bytes);

base::Bytes encodeSettingsRecord(const SettingsRecord& record);
std::optional<SettingsRecord> decodeSettingsRecord(base::ByteView bytes);

base::Bytes encodeCameraRecord(const CameraRecord& record);
std::optional<CameraRecord> decodeCameraRecord(base::ByteView bytes);

} // namespace tessarine::storage
