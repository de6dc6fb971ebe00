#pragma once
// What the scene tests build as the shell builds it: the frames of a scene
// context, and the cube they load as an object.

#include "engine/frame.h"
#include "engine/mesh_builder.h"
#include "scene/scene_context.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tessarine::support {

// A scene root, a rig under it with the camera under the rig, an 800 × 600
// viewport on the camera, and the helper meshes of resources/ as the
// program folder; the rig, which the context does not hold.
engine::FramePtr buildShellFrames(scene::SceneContext& context);

// The texture hooks (pictures, videos, meshes' own textures) as the scene
// runtime sets them, for the tests of the layers below it.
void installTextureHooks(scene::SceneContext& context);

// A 24-bit BMP of `rgb` (0xRRGGBB at x, y from the top left), its rows
// stored from the top (a negative height) or, as most files, from the bottom.
void writeBmpFile(const std::string& path, int width, int height, const std::function<std::uint32_t(int x, int y)>& rgb,
                  bool rowsFromTop);

// A cube of side 2 centred on the origin, its faces of `color` (alpha
// included), with its normals.
engine::MeshBuilderPtr cubeMesh(std::uint32_t color);
// The cube as an X file, written with the program's own X writer.
void writeCubeFile(const std::string& path, std::uint32_t color);

} // namespace tessarine::support
