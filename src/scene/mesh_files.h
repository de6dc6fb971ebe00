#pragma once
// Reading the meshes the scene is built from: the X files the user loads,
// the picture card and the light boxes. Paths may come from scene files
// written on Windows, so they are resolved the forgiving way (folder_lookup.h)
// before they are opened.

#include "engine/frame.h"
#include "engine/mesh_builder.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessarine::scene {

struct SceneContext;
struct SceneEnvironment;

// The helper meshes of the program folder, as the start-up check names them.
inline constexpr std::string_view cameraMesh = "Camera.x";
inline constexpr std::string_view pictureCardMesh = "Pixel3.x";
inline constexpr std::string_view sphereMesh = "Sphere2.x";
inline constexpr std::string_view spotMesh = "Spot.X";
inline constexpr std::string_view pointMesh = "point.x";

// A helper mesh in the program folder, its name matched without regard to
// case, then (when asked) in the temporary folder; none when in neither.
std::optional<std::string> findHelperMesh(const SceneEnvironment& environment, std::string_view name,
                                          bool alsoInTempFolder);

// The file a stored or chosen path names here, or none when it does not exist.
std::optional<std::string> existingFile(std::string_view path);

// Loading an X file into a frame: a new child of the scene root that holds
// the file's top-level frames as children and each loose mesh on a child
// frame of its own. Null when the file cannot be read; nothing is added then.
engine::FramePtr loadFrameFile(SceneContext& context, std::string_view path, std::uint32_t colorArgument);

// Every mesh of an X file in a builder of its own, through the context's
// mesh cache (a file already parsed and unchanged is not parsed again); null
// when the file cannot be read. Its faces have no materials: loadMesh gives
// every face the object's own.
engine::MeshBuilderPtr loadMeshes(SceneContext& context, std::string_view path, std::uint32_t colorArgument);

// Every mesh of an X file appended to `builder`; false when the file cannot
// be read, the builder left as it was.
bool loadMeshFile(SceneContext& context, engine::MeshBuilder& builder, std::string_view path,
                  std::uint32_t colorArgument);

} // namespace tessarine::scene
