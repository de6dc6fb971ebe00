#pragma once
// Fog keys: the fog's start and end distances, and optionally its colour,
// at key numbers 0..999 on the same time axis as the other keys, kept as
// 16-byte blocks in the scene's fogKeys. Here are the rules of the "FOG"
// dialog over a FogDialogState the Qt dialog binds (it shows the lines and
// fields, and calls these as the user acts; it has no Cancel, every edit
// lands in fogKeys at once) and the interpolator that plays the keys.

#include "engine/color.h"
#include "scene/scene_context.h"
#include "storage/block_container.h"
#include "storage/key_records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessarine::animation {

inline constexpr std::int32_t fogKeyLimit = 1000; // key numbers run 0..999

struct FogKeyLine {
    std::int32_t key = 0;
    std::string text; // as the key list shows it
    bool operator==(const FogKeyLine&) const = default;
};

struct FogDialogState {
    std::vector<FogKeyLine> lines; // in key order; Add Key appends
    std::optional<std::int32_t> selectedKey; // shown on the key button
    std::string begin;          // "Fog Begin", digits
    std::string end;            // "Fog End", digits
    bool colorFlag = false;     // "Fog Color": the key sets the colour too
    engine::Color color = 0;    // the swatch
    bool animateFog = false;    // "Animate Fog"
    bool closed = false;        // "Closed", else "Open"
};

// "%d Key - from: %d to: %d %s", the distances cut to whole numbers and
// "& Color" when the key sets the colour.
std::string fogKeyLineText(std::int32_t key, const storage::FogKey& fogKey);

// The dialog as it opens. Filling the list also empties fogKeys when it
// holds no key the list can show.
FogDialogState openFogDialog(scene::Scene& scene);
void fillFogKeyList(scene::Scene& scene, FogDialogState& state);

// A click on line `line` of the list.
void selectFogKeyLine(const scene::Scene& scene, FogDialogState& state, std::size_t line);
// Field edits, written through to the selected key at once; ignored with
// no key selected.
void editFogBegin(scene::Scene& scene, FogDialogState& state, const std::string& text);
void editFogEnd(scene::Scene& scene, FogDialogState& state, const std::string& text);
void editFogColorFlag(scene::Scene& scene, FogDialogState& state, bool on);
void chooseFogKeyColor(scene::SceneContext& context, FogDialogState& state);

void addFogKey(scene::Scene& scene, FogDialogState& state);
void deleteFogKey(scene::Scene& scene, FogDialogState& state);
void newFogKeys(scene::Scene& scene, FogDialogState& state);
// The key button: asks "Move key %d to". A number in use or beyond 999 is
// refused with its message; a negative one, like Cancel, changes nothing.
void renumberFogKey(scene::SceneContext& context, FogDialogState& state);
// OK: the open or closed choice and "Animate Fog" to the scene, then the
// interpolator is rebuilt.
void acceptFogDialog(scene::SceneContext& context, const FogDialogState& state);

// `rebuildFogInterpolator`: with animateFog on, the fog is switched on and
// a new interpolator holds every key, then the fog is set for animTime.
void rebuildFogInterpolator(scene::SceneContext& context);

} // namespace tessarine::animation
