#include "storage/scene_records.h"

#include "storage/record_fields.h"

namespace tessarine::storage {

namespace {

constexpr auto objectFields = [](auto& io, auto& record) {
    namespace f = object_record;
    io(f::material, record.material);
    io(f::position, record.position);
    io(f::direction, record.direction);
    io(f::up, record.up);
    io(f::scaleSteps, record.scaleSteps);
    io(f::fileName, record.fileName);
    io(f::cameraLink, record.cameraLink);
    io(f::facesCamera, record.facesCamera);
};

constexpr auto lightFields = [](auto& io, auto& record) {
    namespace f = light_record;
    io(f::cameraLink, record.cameraLink);
    io(f::lightType, record.lightType);
    io(f::color, record.color);
    io(f::umbra, record.umbra);
    io(f::penumbra, record.penumbra);
    io(f::constantAttenuation, record.constantAttenuation);
    io(f::linearAttenuation, record.linearAttenuation);
    io(f::quadraticAttenuation, record.quadraticAttenuation);
    io(f::position, record.position);
    io(f::direction, record.direction);
    io(f::up, record.up);
    io(f::rotationAxis, record.rotationAxis);
    io(f::rotationSpeed, record.rotationSpeed);
};

constexpr auto settingsFields = [](auto& io, auto& record) {
    namespace f = settings_record;
    io(f::keyCount, record.keyCount);
    io(f::lastKey, record.lastKey);
    io(f::currentKey, record.currentKey);
    io(f::playSpeed, record.playSpeed);
    io(f::stepSpeed, record.stepSpeed);
    io(f::fogStart, record.fogStart);
    io(f::fogEnd, record.fogEnd);
    io(f::fogColor, record.fogColor);
    io(f::fogEnabled, record.fogEnabled);
    io(f::ambientColor, record.ambientColor);
    io(f::background, record.background);
    io(f::viewField, record.viewField);
    io(f::viewFront, record.viewFront);
    io(f::viewBack, record.viewBack);
    io(f::animateFog, record.animateFog);
    io(f::fogClosed, record.fogClosed);
};

constexpr auto cameraFields = [](auto& io, auto& record) {
    namespace f = camera_record;
    io(f::position, record.position);
    io(f::direction, record.direction);
    io(f::up, record.up);
};

} // namespace

base::Bytes encodeObjectRecord(const ObjectRecord& record)
{
    return encodeFields(record, object_record::size, objectFields);
}

std::optional<ObjectRecord> decodeObjectRecord(base::ByteView bytes)
{
    return decodeFields<ObjectRecord>(bytes, object_record::size, objectFields);
}

base::Bytes encodeLightRecord(const LightRecord& record)
{
    return encodeFields(record, light_record::size, lightFields);
}

std::optional<LightRecord> decodeLightRecord(base::ByteView bytes)
{
    return decodeFields<LightRecord>(bytes, light_record::size, lightFields);
}

base::Bytes encodeSettingsRecord(const SettingsRecord& record)
{
    return encodeFields(record, settings_record::size, settingsFields);
}

std::optional<SettingsRecord> decodeSettingsRecord(base::ByteView bytes)
{
    return decodeFields<SettingsRecord>(bytes, settings_record::size, settingsFields);
}

base::Bytes encodeCameraRecord(const CameraRecord& record)
{
    return encodeFields(record, camera_record::size, cameraFields);
}

std::optional<CameraRecord> decodeCameraRecord(base::ByteView bytes)
{
    return decodeFields<CameraRecord>(bytes, camera_record::size, cameraFields);
}

} // namespace tessarine::storage
