#pragma once
// Everything the scene model works in, owned once by the program's context
// and built freely by tests: the document, the selection and the shared
// textures beside it, the engine frames the scene is drawn through, the
// run mode, the hooks of the parts above, and the user-interface services.
// Code is handed the context by reference; nothing here is global.

#include "base/user_interface.h"
#include "engine/frame.h"
#include "engine/viewport.h"
#include "engine/xfile/mesh_cache.h"
#include "scene/color_chooser.h"
#include "scene/scene.h"
#include "scene/scene_hooks.h"
#include "scene/selection.h"
#include "scene/shared_textures.h"
#include "scene/video_textures.h"

#include <memory>
#include <string>
#include <utility>

namespace tessarine::scene {

// The frames the render context draws (the shell builds them with the
// device): the scene root, the camera, and the viewport once it exists.
struct RenderFrames {
    engine::FramePtr sceneFrame;
    engine::FramePtr cameraFrame;
    std::shared_ptr<engine::Viewport> viewport;
};

// What the scene needs to know of how the program runs. The shell fills it
// at start and keeps showRunning in step with the show.
struct SceneEnvironment {
    std::string programFolder; // the helper meshes; ends in '/'
    std::string tempFolder;    // the private temporary folder; ends in '/'
    bool playerMode = false;   // playing a packaged list: no light boxes, no messages about missing files
    bool showRunning = false;  // the play list is on screen
};

struct SceneContext {
    // The videos follow `videoClock`, the steady clock unless given.
    SceneContext(base::UserInterface& userInterface, ColorChooser& chooser, VideoTextures::Clock videoClock = {})
        : ui(userInterface), colorChooser(chooser), videoTextures(ui, std::move(videoClock)) {}
    SceneContext(const SceneContext&) = delete;
    SceneContext& operator=(const SceneContext&) = delete;

    Scene scene;
    Selection selection;
    SharedTextures sharedTextures;
    RenderFrames frames;
    SceneEnvironment environment;
    SceneHooks hooks;
    base::UserInterface& ui;
    ColorChooser& colorChooser;
    // The open videos, beside the shared textures; it reports through ui.
    VideoTextures videoTextures;
    // Outlives every scene of the context: the next scene of a list, or
    // the same file loaded again, finds its meshes parsed.
    engine::xfile::MeshCache meshCache;
};

} // namespace tessarine::scene
