#pragma once
// The "SCENESETUP" dialog's rules over the texts and colours its Qt dialog
// binds: the scene and ambient colours, the view distances and field, the
// fog, the animation settings, the scene's music and the grid. The grid
// colour, the channel mode and the music buttons act at once; the rest waits
// for OK, which applies its steps in order and stops at the first refusal,
// keeping what the earlier steps applied.

#include "animation/grid.h"
#include "engine/color.h"
#include "music/music_player.h"
#include "scene/scene_context.h"

#include <string>

namespace tessarine::app::dialogs {

struct SceneSetupState {
    engine::Color sceneColor = 0;   // "Scene Color"
    engine::Color ambientColor = 0; // "Ambiental Light"
    engine::Color fogColor = 0;     // the fog's "Color"
    std::string viewBack;           // "View Back": the back clipping distance
    std::string viewFront;          // "View Front": the front one
    std::string viewField;          // "View Field"
    bool fogOn = false;             // "Fog"
    std::string fogBegin;
    std::string fogEnd;
    std::string keyCount;           // "Number Of Keys"
    std::string playSpeed;          // "Anim Speed"
    std::string stepSpeed;          // "Key Browsing speed"
    std::string musicFile;
    bool stereo = false;            // "Stereo", else "Mono"
    std::string gridSize;           // "Grid Size"
    std::string gridCount;          // "Grid Count (XZ)"
};

// The colour buttons ">>". Only the grid's takes effect at once.
enum class SetupColor { scene, ambient, fog, grid };

SceneSetupState openSceneSetup(const scene::SceneContext& context, const animation::Grid& grid);
// The swatch colour of a button: the working colour, or the grid's own.
engine::Color setupColor(const SceneSetupState& state, const animation::Grid& grid, SetupColor which);
void chooseSetupColor(scene::SceneContext& context, SceneSetupState& state, animation::Grid& grid, SetupColor which);
// "Browse": the music file chooser, from the field's text.
void browseMusic(scene::SceneContext& context, SceneSetupState& state);
// "Play", "Stop", "Mono" and "Stereo".
void playSetupMusic(const SceneSetupState& state, music::MusicPlayer& music);
void stopSetupMusic(music::MusicPlayer& music);
void setSetupStereo(SceneSetupState& state, music::MusicPlayer& music, bool stereo);
// OK: true when the dialog closes, false after a refusal.
bool acceptSceneSetup(scene::SceneContext& context, const SceneSetupState& state, animation::Grid& grid);

} // namespace tessarine::app::dialogs
