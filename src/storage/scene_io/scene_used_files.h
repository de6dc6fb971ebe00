#pragma once
// The used-file scan of the scene in the editor, for the file list dialog:
// the records as the scene writer would save them, looked up where the
// program keeps its files.

#include "scene/scene_context.h"
#include "storage/scene_io/procedural_texture_store.h"
#include "storage/used_files.h"

namespace tessarine::storage {

// The folders the editor looks in: the program folder and the temporary
// folder (the scene in the editor has no file of its own to look beside).
UsedFileFolders editorUsedFileFolders(const scene::SceneContext& context);

UsedFiles scanCurrentScene(scene::SceneContext& context, ProceduralTextureStore& proceduralTextures);

} // namespace tessarine::storage
