#pragma once
// Playback on the key axis: posing everything for a time, the tick that the
// scene root's move runs once per drawn frame, the play and step commands,
// the key display of the animation bar and what its slider does. The tick
// advances animTime by a fixed amount per frame, not by the frame's time
// step, so playback follows the frame rate as it always did.

#include "animation/animation_context.h"
#include "scene/scene_context.h"

#include <cstdint>
#include <functional>

namespace tessarine::animation {

// Fog interpolation options: spline and open, spline and closed.
inline constexpr std::uint32_t fogOpenOptions = 9;
inline constexpr std::uint32_t fogClosedOptions = 10;

// `setAnimationTime`: the camera, then every free object and light, then
// the fog, posed for time t; t becomes animTime and the key display shows it.
// Things fixed to the camera are not played.
void setAnimationTime(scene::SceneContext& context, float t);

// `animationTick`, the move callback: one step of the running play mode.
void animationTick(AnimationContext& context);
// Makes the tick the scene's move callback; newScene registers it on the
// scene root, so this comes before the first newScene. The scene's hook
// holds `context`, which lives as long as the scene context does.
void installAnimationTick(AnimationContext& context);

// `showKey`: the animation bar shows key k (nothing in player mode).
void showKey(scene::SceneContext& context, int key);

// What the bar shows for key k: the number of keys at the top, the last
// key, the key, and the slider over 0..keyCount with a page of 1 at the key.
struct KeyDisplay {
    int keyCount = 0;
    int lastKey = 0;
    int key = 0;
    int sliderMaximum = 0;
    int sliderPage = 1;
    int sliderPosition = 0;
    bool operator==(const KeyDisplay&) const = default;
};
KeyDisplay keyDisplay(const scene::Scene& scene, int key);

// Play Once, Play Looping, Play PingPong: from the time reached; the mode
// already running stops instead. The shell then starts the scene's music.
void play(AnimationContext& context, scene::PlayMode mode);
// Pause / Continue: stops; a play command goes on from the time reached.
void pause(AnimationContext& context);
// First, Last: stop and stand on key 0 or lastKey.
void goToFirstKey(AnimationContext& context);
void goToLastKey(AnimationContext& context);
// Next, Previous: step to the neighbouring key; given again while a step
// runs, jump to its key and step on to the next one.
void stepToNextKey(AnimationContext& context);
void stepToPreviousKey(AnimationContext& context);
// Add New Key: moves recording on to a new key; it records nothing itself.
void addNewKey(AnimationContext& context);

// Record Animation and Animate Camera, from the menu or the bar's buttons;
// the menu checks and the buttons follow through showAnimationSwitches.
void toggleRecording(scene::SceneContext& context);
void toggleAnimateCamera(scene::SceneContext& context);

// The key slider's messages: a line or page step back or forward, the end
// of a thumb drag, the thumb being dragged.
enum class SliderInput { stepBack, stepForward, thumbReleased, thumbDragged };
// Handles one at slider position p. `moveSlider` puts the slider back at
// lastKey where the input went beyond it. Ignored in player mode.
void handleSliderInput(AnimationContext& context, SliderInput input, int position,
                       const std::function<void(int position)>& moveSlider);

} // namespace tessarine::animation
