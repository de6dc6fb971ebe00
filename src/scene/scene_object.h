#pragma once
// SceneObject: one thing the user placed in the scene, a mesh read from an
// X file or a picture shown on a flat card. It owns its engine frame (under
// the scene root, or under the camera while fixed to it), the mesh builder
// shown there, its appearance record, its stored pose and the key tracks
// that animate it. The stored fields are what scene files keep; the engine
// objects are rebuilt from them on every load.

#include "base/result.h"
#include "engine/animation.h"
#include "engine/frame.h"
#include "engine/mesh_builder.h"
#include "engine/texture.h"
#include "scene/material_record.h"
#include "storage/record_table.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tessarine::scene {

struct SceneContext;

// cameraLink values of objects and lights.
inline constexpr std::int32_t notFixedToCamera = -1;
inline constexpr std::int32_t fixedToCamera = 1111;

// The colour argument that means "no transparent colour".
inline constexpr std::uint32_t noTransparentColor = 12345;

inline constexpr std::size_t objectKeySize = 72; // bytes of an object key record

// Which parts of a stored pose applyPose and readPose handle.
using PoseParts = unsigned;
inline constexpr PoseParts poseSpin = 1u;
inline constexpr PoseParts posePosition = 2u;
inline constexpr PoseParts poseOrientation = 4u;
inline constexpr PoseParts poseSettings = 8u; // lights only: cone, attenuation, colour
inline constexpr PoseParts poseAll = poseSpin | posePosition | poseOrientation | poseSettings;

struct SceneObject {
    engine::FramePtr frame;
    engine::MeshBuilderPtr meshBuilder;
    engine::TexturePtr texture;
    std::shared_ptr<engine::Animation> positionTrack;
    std::shared_ptr<engine::Animation> targetTrack;
    std::shared_ptr<engine::Animation> upTrack;
    std::unique_ptr<storage::RecordTable> objectKeys;
    engine::FramePtr targetFrame; // looked at while playing
    engine::FramePtr upFrame;     // gives the up direction while playing
    MaterialRecord material;
    engine::Vector3 position{0.0f, 0.0f, 0.0f};  // relative to the scene root
    engine::Vector3 direction{0.0f, 0.0f, 1.0f};
    engine::Vector3 up{0.0f, 1.0f, 0.0f};
    float scaleSteps = 0.0f; // signed count of 2 % scale steps after loading
    std::string fileName;    // what the user sees as the object's name
    std::int32_t cameraLink = notFixedToCamera;
    std::int32_t facesCamera = 0; // 1: takes the camera's orientation every frame
    std::int32_t slotIndex = -1;  // set when the object enters the table

    engine::CallbackHandle facingCallback = 0; // while facesCamera is 1
    engine::CallbackHandle scrollCallback = 0; // while the texture scrolls
    engine::CallbackHandle chromeCallback = 0; // while a chrome wrap follows the camera
};

// `loadMesh`: loads `path` (or, for "-", a file the user chooses) into the
// object, placed and coloured by its record. False adds nothing; the caller
// then destroys the record.
bool loadMesh(SceneContext& context, SceneObject& object, std::string_view path);

// "Load Object": a new object from `path` ("-" asks) in the lowest free
// slot. The slot, or -1 when the table is full or the load failed.
int loadObject(SceneContext& context, std::string_view path);

// The stored pose (spin, position, orientation) to the engine, then
// applyAppearance.
void applyPose(SceneContext& context, SceneObject& object, PoseParts parts);
// The engine's position, orientation, face colour and material back into the record.
void readPose(SceneContext& context, SceneObject& object);
// The record's colour (unless it is keepMeshColors) and material on the mesh.
void applyAppearance(SceneObject& object);

// A copy of the object in `sourceSlot`, standing where it stands and
// spinning as it spins, in the lowest free slot; the slot, or -1.
int clone(SceneContext& context, int sourceSlot);

// Takes the object out of the scene and lets go of what it holds.
void destroy(SceneObject& object);

// "Save Object": the object's mesh as an X file the user names.
base::Status saveAsX(SceneContext& context, const SceneObject& object);

// The mesh loaded afresh from fileName, handing `colorArgument` to the
// texture loader; the scale steps start again from 0.
bool reloadMesh(SceneContext& context, SceneObject& object, std::uint32_t colorArgument);

// "Look At Camera": 0 off, 1 on, 2 toggle.
void setFacesCamera(SceneContext& context, SceneObject& object, int mode);

// "Generate Mesh Normals": asks for the crease angle in degrees ("Angle",
// initially "45") and regenerates the mesh's normals; Cancel changes nothing.
void generateNormals(SceneContext& context, SceneObject& object);
inline constexpr std::string_view creaseAngleLabel = "Angle";
inline constexpr std::string_view initialCreaseAngle = "45";
// What OK does with the entered text: the crease angle is the number the
// text starts with, in degrees.
void generateNormalsWithAngle(SceneObject& object, std::string_view angleText);

} // namespace tessarine::scene
