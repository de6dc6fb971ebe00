/*
 * Fills the scene setup dialog from the running scene and applies it back on OK. openSceneSetup
 * turns the scene, its root frame, the viewport and the grid into texts and colours; the buttons
 * then edit that state, or act directly on the grid colour and the music player. acceptSceneSetup
 * parses the texts and writes them in stages, with checks between the stages, so the position of
 * each write decides what survives a refusal. The root frame, viewport and ambient light may each
 * be absent, and their steps are then skipped.
 */
#include "app/dialogs/scene_setup.h"

#include "animation/playback.h"
#include "base/dialog_numbers.h"
#include "base/format.h"
#include "engine/light.h"
#include "scene/color_chooser.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessarine::app::dialogs {
namespace {

constexpr double fewestKeys = 10.0;
constexpr double mostKeys = 1000.0;
constexpr double slowestPlaySpeed = 0.001;
constexpr std::size_t longestMusicFile = 255;

std::string numberText(float value) { return base::formatNumber(value); }

float fieldNumber(const std::string& text) { return static_cast<float>(base::leadingNumber(text)); }

// A field read as decimal text and cut to a whole number, held to the range
// of the settings' 32-bit fields.
std::int32_t wholeField(const std::string& text)
{
    // The text 12.9 becomes 12, and 3000000000 is held to 2147483647. The clamp has to come before
    // the cast, because casting a double outside the 32-bit range is undefined.
    const double value = std::trunc(base::leadingNumber(text));
    const double low = std::numeric_limits<std::int32_t>::min();
    const double high = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(value, low, high));
}

// The colour a ">>" other than the grid's edits.
engine::Color& workingColor(SceneSetupState& state, SetupColor which)
{
    // Callers must deal with SetupColor::grid first: whatever is not scene or ambient ends at the
    // fog colour here.
    if (which == SetupColor::scene)
        return state.sceneColor;
    if (which == SetupColor::ambient)
        return state.ambientColor;
    return state.fogColor;
}

} // namespace

SceneSetupState openSceneSetup(const scene::SceneContext& context, const animation::Grid& grid)
{
    const scene::Scene& scene = context.scene;
    SceneSetupState state;
    state.keyCount = numberText(static_cast<float>(scene.keyCount));
    state.playSpeed = numberText(scene.playSpeed);
    state.stepSpeed = numberText(scene.stepSpeed);
    state.gridSize = numberText(static_cast<float>(grid.settings.gridSize));
    state.gridCount = numberText(static_cast<float>(grid.settings.gridCount));
    state.musicFile = scene.musicFile;
    state.stereo = scene.musicStereo;
    // Without a root frame the fog texts stay empty, the fog stays off, and the fog and scene
    // colours stay 0.
    if (const engine::FramePtr& root = context.frames.sceneFrame) {
        float start = 0.0f;
        float end = 0.0f;
        float density = 0.0f;
        // The call needs a place for the density, but the dialog has no field for it; OK writes
        // 1.0.
        root->sceneFogParams(start, end, density);
        state.fogBegin = numberText(start);
        state.fogEnd = numberText(end);
        state.fogColor = root->sceneFogColor();
        state.sceneColor = root->sceneBackground();
        state.fogOn = root->sceneFogEnable();
    }
    // A live viewport has the values in use; the scene's stored copies serve only when there is
    // none.
    if (const auto& viewport = context.frames.viewport) {
        state.viewBack = numberText(viewport->back());
        state.viewFront = numberText(viewport->front());
        state.viewField = numberText(viewport->field());
    } else {
        state.viewBack = numberText(scene.viewBack);
        state.viewFront = numberText(scene.viewFront);
        state.viewField = numberText(scene.viewField);
    }
    if (scene.ambientLight)
        state.ambientColor = scene.ambientLight->color();
    return state;
}

engine::Color setupColor(const SceneSetupState& state, const animation::Grid& grid, SetupColor which)
{
    switch (which) {
    case SetupColor::scene:
        return state.sceneColor;
    case SetupColor::ambient:
        return state.ambientColor;
    case SetupColor::fog:
        return state.fogColor;
    // The grid has no working copy in the state, so its case leaves the switch and reads the
    // grid's settings.
    case SetupColor::grid:
        break;
    }
    return grid.settings.gridColor;
}

void chooseSetupColor(scene::SceneContext& context, SceneSetupState& state, animation::Grid& grid, SetupColor which)
{
    if (which == SetupColor::grid) {
        scene::chooseColor(context.colorChooser, grid.settings.gridColor);
        return;
    }
    // workingColor returns a reference into the state, so the choice is made on the working colour
    // and the scene keeps its own until OK.
    scene::chooseColor(context.colorChooser, workingColor(state, which));
}

void browseMusic(scene::SceneContext& context, SceneSetupState& state)
{
    const base::FileChooserRequest request{"Select Music File",
                                           {{" (*.MP3;*.Mod;*.Xm;*.Mid)", "*.MP3;*.Mod;*.Xm;*.Mid"}},
                                           base::FileChooserMode::Open,
                                           state.musicFile};
    state.musicFile = base::chosenOrInitial(request, context.ui.chooseFile(request));
}

void playSetupMusic(const SceneSetupState& state, music::MusicPlayer& music)
{
    // Plays the field's text, not scene.musicFile, so a file can be heard before OK stores it.
    std::string path = state.musicFile;
    music.playMusic(path);
}

void stopSetupMusic(music::MusicPlayer& music) { music.stopMusic(); }

void setSetupStereo(SceneSetupState& state, music::MusicPlayer& music, bool stereo)
{
    // The player switches now; the state keeps the choice for OK to store in the scene.
    state.stereo = stereo;
    music.setStereoOutput(stereo);
}

bool acceptSceneSetup(scene::SceneContext& context, const SceneSetupState& state, animation::Grid& grid)
{
    scene::Scene& scene = context.scene;
    const engine::FramePtr& root = context.frames.sceneFrame;
    // Fog, background, ambient light and music are written before the first check, so they stay
    // applied even when a number further down is refused.
    if (root) {
        root->setSceneFogParams(fieldNumber(state.fogBegin), fieldNumber(state.fogEnd), 1.0f);
        root->setSceneFogColor(state.fogColor);
        root->setSceneBackground(state.sceneColor);
    }
    if (scene.ambientLight)
        scene.ambientLight->setColor(state.ambientColor);

    // Read here but written only after the key and speed checks, so a refusal there leaves the
    // view as it was.
    const float back = fieldNumber(state.viewBack);
    const float front = fieldNumber(state.viewFront);
    const float field = fieldNumber(state.viewField);

    if (root)
        root->setSceneFogEnable(state.fogOn);

    scene.musicStereo = state.stereo;
    // Keeps the first 255 characters of a longer path.
    scene.musicFile = state.musicFile.substr(0, longestMusicFile);

    const double keys = base::leadingNumber(state.keyCount);
    const double playSpeed = base::leadingNumber(state.playSpeed);
    const double stepSpeed = base::leadingNumber(state.stepSpeed);
    // Both ends are allowed. The test runs on the uncut number, so 1000.5 is refused, while 10.7
    // passes and is stored as 10.
    if (keys < fewestKeys || keys > mostKeys) {
        context.ui.showMessage("# of keys must be in range from 10 to 1000");
        return false;
    }
    if (playSpeed < slowestPlaySpeed || stepSpeed < 0.0) {
        context.ui.showMessage("Minimum Anim speed value are 0.001");
        return false;
    }

    // Written together after both checks, so a bad speed does not leave a new key count behind.
    scene.keyCount = static_cast<std::int32_t>(keys);
    scene.playSpeed = static_cast<float>(playSpeed);
    scene.stepSpeed = static_cast<float>(stepSpeed);
    if (const auto& viewport = context.frames.viewport) {
        viewport->setBack(back);
        viewport->setFront(front);
        viewport->setField(field);
    }
    // Stored with or without a viewport, so openSceneSetup can show them again when there is none.
    scene.viewBack = back;
    scene.viewFront = front;
    scene.viewField = field;

    const std::int32_t size = wholeField(state.gridSize);
    const std::int32_t count = wholeField(state.gridCount);
    // Works on the cut number, so 0.9 counts as 0 and is refused. Keys, speeds and view are
    // already applied by now, but neither grid value is written until both pass.
    if (size < 1) {
        context.ui.showMessage("Minimum Grid size are 1 Units !!");
        return false;
    }
    if (count < 1) {
        context.ui.showMessage("Minimum Grid Count are 1 !!");
        return false;
    }
    grid.settings.gridSize = size;
    grid.settings.gridCount = count;

    // A hidden grid only has its new settings stored; nothing is built for it here.
    if (grid.settings.gridOn == animation::gridShown)
        animation::buildGrid(context, grid, grid.settings.gridSize, grid.settings.gridCount, grid.settings.gridColor);

    // Reached only when no check has refused, after the new settings are all in place.
    animation::showKey(context, scene.currentKey);
    return true;
}

} // namespace tessarine::app::dialogs
