#include "storage/key_records.h"

#include "storage/record_fields.h"

namespace tessarine::storage {

namespace {

constexpr auto objectKeyFields = [](auto& io, auto& key) {
    namespace f = object_key;
    io(f::flag, key.flag);
    io(f::position, key.position);
    io(f::target, key.target);
    io(f::up, key.up);
};

constexpr auto lightKeyFields = [](auto& io, auto& key) {
    namespace f = light_key;
    io(f::flag, key.flag);
    io(f::position, key.position);
    io(f::target, key.target);
};

constexpr auto cameraKeyFields = [](auto& io, auto& key) {
    namespace f = camera_key;
    io(f::flag, key.flag);
    io(f::position, key.position);
    io(f::target, key.target);
    io(f::up, key.up);
};

constexpr auto fogKeyFields = [](auto& io, auto& key) {
    namespace f = fog_key;
    io(f::begin, key.begin);
    io(f::end, key.end);
    io(f::colorFlag, key.colorFlag);
    io(f::color, key.color);
};

} // namespace

base::Bytes encodeObjectKey(const ObjectKey& key)
{
    return encodeFields(key, object_key::size, objectKeyFields);
}

std::optional<ObjectKey> decodeObjectKey(base::ByteView bytes)
{
    return decodeFields<ObjectKey>(bytes, object_key::size, objectKeyFields);
}

base::Bytes encodeLightKey(const LightKey& key)
{
    return encodeFields(key, light_key::size, lightKeyFields);
}

std::optional<LightKey> decodeLightKey(base::ByteView bytes)
{
    return decodeFields<LightKey>(bytes, light_key::size, lightKeyFields);
}

base::Bytes encodeCameraKey(const CameraKey& key)
{
    return encodeFields(key, camera_key::size, cameraKeyFields);
}

std::optional<CameraKey> decodeCameraKey(base::ByteView bytes)
{
    return decodeFields<CameraKey>(bytes, camera_key::size, cameraKeyFields);
}

base::Bytes encodeFogKey(const FogKey& key)
{
    return encodeFields(key, fog_key::size, fogKeyFields);
}

std::optional<FogKey> decodeFogKey(base::ByteView bytes)
{
    return decodeFields<FogKey>(bytes, fog_key::size, fogKeyFields);
}

} // namespace tessarine::storage
