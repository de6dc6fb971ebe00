#pragma once
// What Assimp made of a file, turned into the program's frames and mesh
// builders: shared by the X reader and the conversion of other model
// formats, so a converted model comes out as a loaded X file would.

#include "engine/xfile/x_file_reader.h"

#include <vector>

struct aiScene;

namespace tessarine::engine::xfile {

// The scene's top-level objects, in file order; `scene` must already be in
// the X file's terms (see the import steps in x_file_reader.cpp).
std::vector<LoadedObject> objectsOfAssimpScene(const aiScene& scene, const LoadOptions& options);

} // namespace tessarine::engine::xfile
