#pragma once
// A whole scene file (".TSS") as data, and its codec. The file is one
// BlockContainer whose blocks are, in this order: the objects (a container of
// object containers keyed by slot), the lights (the same), the settings
// record, the camera container, the fog keys and the procedural textures. An
// object, light or camera container holds its record under key 0 and its key
// table under key 1.
//
// The editor writes the plain form. The older form begins with "D@_" and holds
// the same blocks from offset 3 under other keys; decode reads both.
//
// Damaged files: decode never reads outside the bytes given and never fails
// as a whole. It takes every block and record that is whole, leaves out the
// rest, and lists what it left out so that the loader tells the user once.

#include "base/little_endian.h"
#include "storage/key_records.h"
#include "storage/scene_records.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessarine::storage {

inline constexpr std::int32_t sceneSlotCount = 300; // object and light slots, 0..299
// Far beyond the largest scene the tables allow (300 objects and 300 lights
// with 1001 keys each come to about 40 MB); a bigger file is not a scene.
inline constexpr std::size_t maxSceneFileSize = std::size_t{256} << 20;

struct SceneFileObject {
    ObjectRecord record;
    // Written whenever present, so the saver gives it to an object that has
    // its tracks, even when its table holds no key.
    std::optional<KeyTrack<ObjectKey>> keys;

    bool operator==(const SceneFileObject&) const = default;
};

// A light's and the camera's key table, and the fog keys, are written only
// when the table's highest slot is 1 or more: one that has only ever used its
// first slot is left out. The slot counts freed slots too (a table never
// gives one back); below the track's own last index it counts as that index,
// as for a table filled in order.
struct SceneFileLight {
    LightRecord record;
    std::optional<KeyTrack<LightKey>> keys;
    std::int32_t highestKeySlot = -1;

    bool operator==(const SceneFileLight&) const = default;
};

struct SceneFileContent {
    std::map<std::int32_t, SceneFileObject> objects; // by slot, 0..299
    std::map<std::int32_t, SceneFileLight> lights;   // by slot, 0..299
    // Absent in a decoded file that lacks them; written as a new scene's when absent.
    std::optional<SettingsRecord> settings;
    std::optional<CameraRecord> camera;
    std::optional<KeyTrack<CameraKey>> cameraKeys;
    std::int32_t cameraKeysHighestSlot = -1;
    KeyTrack<FogKey> fogKeys;
    std::int32_t fogKeysHighestSlot = -1;
    // The procedural texture manager's block, as it writes and reads it.
    // Empty: the file has none; an empty manager's block is written then.
    base::Bytes proceduralTextures;

    bool operator==(const SceneFileContent&) const = default;
};

enum class SceneFileForm { plain, marked };

struct DecodedSceneFile {
    SceneFileContent content;
    SceneFileForm form = SceneFileForm::plain;
    std::vector<std::string> skipped; // one line per block or record left out
};

// The plain form. Every block a new scene has is always written (lights,
// settings, camera, procedural textures), the objects when there is one. An
// object's key table is written whenever present; a light's, the camera's and
// the fog keys by their highest slot (above).
base::Bytes encodeSceneFile(const SceneFileContent& content);
DecodedSceneFile decodeSceneFile(base::ByteView file);

// The procedural texture manager's block with no texture: a container of two
// empty containers, 28 bytes.
base::Bytes emptyProceduralTexturesBlock();

} // namespace tessarine::storage
