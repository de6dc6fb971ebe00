#pragma once
// Importing a ".SCN" scene of the program's versions 0.91 and 0.92a: the
// byte layer (storage/legacy_scene.h) turns the file into a scene file's
// content with its names moved beside the ".SCN" file, and the content is
// applied as a loaded ".TSS" file is, with the music file besides.

#include "scene/scene_context.h"

#include <string_view>

namespace tessarine::storage {

// `importLegacyScene`: a file that cannot be read, or whose header or
// version is refused, is reported and leaves the scene as it was;
// otherwise the scene is cleared and rebuilt. Objects whose mesh is not
// beside the ".SCN" file are left out without a word. True when the scene
// was rebuilt.
bool importLegacyScene(scene::SceneContext& context, std::string_view path);

} // namespace tessarine::storage
