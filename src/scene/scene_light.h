#pragma once
// SceneLight: a light the user added from the "Lights" menu. It owns its
// frame under the scene root (or under the camera while fixed to it), the
// engine light on that frame, and in the editor its light box, a small mesh
// that shows where the light is and is picked like an object. The scene's
// ambient light is the Scene's own, not one of these.

#include "engine/animation.h"
#include "engine/color.h"
#include "engine/frame.h"
#include "engine/light.h"
#include "engine/mesh_builder.h"
#include "scene/scene_object.h"
#include "storage/record_table.h"

#include <cstdint>
#include <memory>

namespace tessarine::scene {

struct SceneContext;

inline constexpr std::size_t lightKeySize = 52; // bytes of a light key record

// The "Lights" menu commands.
inline constexpr int commandDirectionalLight = 301;
inline constexpr int commandParallelPointLight = 302;
inline constexpr int commandPointLight = 303;
inline constexpr int commandSpotLight = 304;

struct SceneLight {
    engine::FramePtr frame;
    engine::LightPtr light;
    engine::MeshBuilderPtr lightBox;
    std::shared_ptr<engine::Animation> positionTrack;
    std::shared_ptr<engine::Animation> targetTrack;
    std::unique_ptr<storage::RecordTable> lightKeys;
    engine::FramePtr targetFrame; // looked at while playing
    std::int32_t cameraLink = notFixedToCamera;
    // The engine's numbers: 1 point, 2 spot, 3 directional, 4 parallel point.
    std::int32_t lightType = static_cast<std::int32_t>(engine::LightType::parallelPoint);
    engine::Color color = 0xEEEEEE;
    // Read from the engine by readPose; they mean nothing before.
    float umbra = 0.0f;    // whole degrees
    float penumbra = 0.0f; // whole degrees
    float constantAttenuation = 0.0f;
    float linearAttenuation = 0.0f;
    float quadraticAttenuation = 0.0f;
    engine::Vector3 position{0.0f, 0.0f, 0.0f}; // relative to the scene root
    engine::Vector3 direction{0.0f, 0.0f, 1.0f};
    engine::Vector3 up{0.0f, 1.0f, 0.0f};
    engine::Vector3 rotationAxis{0.0f, 0.0f, 0.0f};
    float rotationSpeed = 0.0f; // degrees per second
    bool lightBoxShown = true;
};

// Where createVisuals puts the light: 10 units in front of the camera (a
// new light), or at its stored position and orientation (a loaded one).
enum class LightPlacement { inFrontOfCamera, storedPose };

// The initial values and a new frame under the scene root.
void init(SceneContext& context, SceneLight& light);

// A new light for a "Lights" command in the lowest free slot: the slot, or
// -1 when the table is full. Commands other than 301, 302 and 304 give a
// point light.
int addLight(SceneContext& context, int command);

// The light box, the engine light of lightType, the placement and colours.
void createVisuals(SceneContext& context, SceneLight& light, LightPlacement placement);

void applyPose(SceneContext& context, SceneLight& light, PoseParts parts);
void readPose(SceneContext& context, SceneLight& light, PoseParts parts);

// The light and (in the editor) its light box take `color`.
void setLightColor(SceneContext& context, SceneLight& light, engine::Color color);

// Hangs the light box on the frame or takes it off.
void showLightBox(SceneLight& light, bool on);

// Takes the light out of the scene.
void destroy(SceneLight& light);

} // namespace tessarine::scene
