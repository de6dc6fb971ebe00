#pragma once
// The scene document: the one Scene the editor edits and the player plays,
// created once and reset (never replaced) by a new scene or a scene load.
// It owns the table of 300 objects and the table of 300 lights (slots are
// identities: a new entry takes the lowest free slot, nothing is ever
// moved), the camera's key tracks and helper frames, the 20 procedural
// texture slots, the five stored views, the playback and fog state, the
// clipping settings and the music file.

#include "engine/animation.h"
#include "engine/frame.h"
#include "engine/light.h"
#include "engine/math.h"
#include "scene/scene_light.h"
#include "scene/scene_object.h"
#include "scene/texture_generator_slot.h"
#include "storage/block_container.h"
#include "storage/scene_defaults.h"
#include "storage/record_table.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace tessarine::scene {

struct SceneContext;

inline constexpr int objectSlots = 300;
inline constexpr int lightSlots = 300;
inline constexpr int textureGeneratorSlots = 20;
inline constexpr std::size_t cameraKeySize = 40; // bytes of a camera key record

// A camera pose, relative to the scene root.
struct StoredView {
    engine::Vector3 position{0.0f};
    engine::Vector3 direction{0.0f, 0.0f, 1.0f};
    engine::Vector3 up{0.0f, 1.0f, 0.0f};
    bool operator==(const StoredView&) const = default;
};

enum class PlayMode : std::int32_t {
    stopped = 0,
    playOnce = 1,
    playLooping = 2,
    playPingPong = 3,
    stepForward = 10,
    stepBack = 11,
};

// "Main Camera", "Front", "Top", "Right", "Left", as the program starts.
std::array<StoredView, 5> startupViews();

struct Scene {
    Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    engine::FramePtr sceneFrame;
    engine::LightPtr ambientLight; // made by the first newScene, then kept
    std::shared_ptr<engine::Animation> cameraPositionTrack; // null until the first camera key
    std::shared_ptr<engine::Animation> cameraTargetTrack;
    std::shared_ptr<engine::Animation> cameraUpTrack;
    std::unique_ptr<storage::RecordTable> cameraKeys;
    engine::FramePtr cameraTargetFrame; // the camera looks at it while playing
    engine::FramePtr cameraUpFrame;     // its position gives the camera's up while playing
    std::array<std::unique_ptr<TextureGeneratorInstance>, textureGeneratorSlots> textureGenerators;
    std::array<std::unique_ptr<SceneLight>, lightSlots> lights;
    std::array<std::unique_ptr<SceneObject>, objectSlots> objects;
    std::string sceneFile; // the scene file last loaded
    bool lightBoxesShown = true;
    std::int32_t currentView = 0;
    std::array<StoredView, 5> views = startupViews();
    float animTime = 0.0f; // in key units
    PlayMode playMode = PlayMode::stopped;
    std::int32_t keyCount = storage::sceneDefaults::keyCount;
    std::int32_t lastKey = 0;
    std::int32_t currentKey = 0;
    bool recording = false;
    bool animateCamera = true;
    float playSpeed = storage::sceneDefaults::playSpeed;
    float stepSpeed = storage::sceneDefaults::stepSpeed;
    bool pingPongBack = false;
    bool tickInstalled = false; // set by the tick itself once it has run
    std::unique_ptr<storage::BlockContainer> fogKeys;
    bool animateFog = false;
    bool fogClosed = false;
    std::shared_ptr<engine::FogInterpolator> fogInterpolator;
    float viewField = storage::sceneDefaults::viewField;
    float viewFront = storage::sceneDefaults::viewFront;
    float viewBack = storage::sceneDefaults::viewBack;
    std::string musicFile; // empty: no music
    bool musicStereo = false;

    // The move callback of the animation tick on sceneFrame; 0 while none.
    engine::CallbackHandle tickHandle = 0;
};

// Resets the document to an empty scene on the context's frames. The
// object and light tables are left as they are.
void newScene(SceneContext& context);

// Destroys every object and light, empties both tables, then newScene.
void clearScene(SceneContext& context);

// The slot whose object or light shows `frame`, or -1.
int findObjectByFrame(const Scene& scene, const engine::Frame* frame);
int findLightByFrame(const Scene& scene, const engine::Frame* frame);

// The lowest empty slot, or -1 when the table is full.
int firstFreeObjectSlot(const Scene& scene);
int firstFreeLightSlot(const Scene& scene);

// "Delete": the object or light that owns `frame`. Refused while playing;
// a frame nobody owns gives the selection warning.
void deleteSelected(SceneContext& context, const engine::Frame* frame);

// 0 hides and 1 shows every light box; any other mode toggles.
void toggleLightBoxes(SceneContext& context, int mode);

// The playback guard: true, after telling the user, while the animation
// plays or steps.
bool refuseWhilePlaying(SceneContext& context);

} // namespace tessarine::scene
