#pragma once
// Objects put straight into a scene, for the tests that drive the editor's
// commands on what is selected without loading a mesh file first.

#include "engine/math.h"

namespace tessarine::scene {
struct SceneContext;
struct SceneObject;
} // namespace tessarine::scene

namespace tessarine::support {

// A one-triangle object in the lowest free slot at `position` (corners at
// 0, x = 1 and y = 1 of its own frame), selected as a click on it would.
scene::SceneObject& addSelectedTriangle(scene::SceneContext& scene, const engine::Vector3& position);

} // namespace tessarine::support
