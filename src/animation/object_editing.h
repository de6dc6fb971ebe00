#pragma once
// The editing commands on the selection besides dragging it: the
// transformation panel, "ROTATE", "Align To Scene", "Fix Object To Camera",
// "Clone", "Generate Mesh Normals" and "Save scene as object". The panel
// and the rotation dialog are rules over the texts of their fields; their Qt
// windows bind the fields and call these.

#include "animation/grid.h"
#include "base/result.h"
#include "engine/frame.h"
#include "engine/math.h"
#include "scene/scene_context.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tessarine::animation {

// The transformation panel. Numbers are shown "%.3f".
struct TransformPanelState {
    std::array<std::string, 3> addMove;     // "Add Move" X, Y, Z
    std::array<std::string, 3> moveTo;      // "Move To" X, Y, Z
    std::array<std::string, 3> addRotation; // "Add Rotation (In Degrees)" X, Y, Z
    std::string scale;                      // "Scale": 1 or 0 change nothing
    std::optional<engine::Vector3> shownPosition; // what "Move To" shows now
    bool open = false;
    bool timerStarted = false; // the 10 ms timer, started once and left running
};

// "Add Transformation": opens the panel or closes it. True on the first
// opening, when the panel's timer is to start.
bool toggleTransformPanel(TransformPanelState& panel);
// The timer: "Move To" follows the selected frame's position.
void transformPanelTimer(scene::SceneContext& context, TransformPanelState& panel);
// "Clear Fields".
void clearTransformPanel(scene::SceneContext& context, TransformPanelState& panel);
// "Update": move to, move along the frame's own axes, turn about them, scale
// an object's mesh, then record the key.
void updateTransformPanel(scene::SceneContext& context, TransformPanelState& panel);

// The 2 % steps a "Scale" factor makes: negative shrinking by 0.98,
// positive growing by 1.02, ceil(50 − 50 s) or ceil(50 s − 50) of them.
double scaleStepsFor(float factor);

// "ROTATE": the rotation axis and "Speed (in degrees)" of the selected
// object or light.
struct RotateDialogState {
    std::array<std::string, 3> axis;
    std::string speed;
};
// None, after the selection warning, when the selection is neither: the
// dialog closes.
std::optional<RotateDialogState> openRotateDialog(scene::SceneContext& context);
// OK: the fields to the owner and its frame spinning by them.
void acceptRotateDialog(scene::SceneContext& context, const RotateDialogState& state);

// `alignToScene`: the selected frame faces +z with +y up.
void alignToScene(scene::SceneContext& context);

// `fixToCamera`: the owner of `frame` under the camera (link fixedToCamera)
// or back under the scene root (notFixedToCamera), keeping its transform
// relative to its parent, so it jumps with the change of parent.
void fixToCamera(scene::SceneContext& context, engine::Frame& frame, std::int32_t link);
// The same for a frame whose owner is not in the scene's tables yet (the
// loader's): `cameraLink` says where it hangs now and takes `link`.
void fixToCamera(scene::SceneContext& context, const engine::FramePtr& frame, std::int32_t& cameraLink,
                 std::int32_t link);
// "Fix Object To Camera": fixes the selected frame, or unfixes it when it
// hangs under the camera. True when it is fixed now (the menu check). The
// selection warning without a selection or on the grid's frames.
bool fixSelectionToCamera(scene::SceneContext& context, const Grid& grid);

// "Clone": the selected object copied into the lowest free slot; the slot,
// or -1 (the selection warning when the selection is no object).
int cloneSelection(scene::SceneContext& context);
// "Generate Mesh Normals" for the selected object; nothing without one.
void generateSelectionNormals(scene::SceneContext& context);

// `saveSceneAsObject`: everything under the scene root as one mesh in a
// binary X file the user names. Refused while playing.
base::Status saveSceneAsObject(scene::SceneContext& context);

} // namespace tessarine::animation
