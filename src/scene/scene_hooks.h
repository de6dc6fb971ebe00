#pragma once
// Where the parts of the program built above the scene model join its
// steps: the animation tick and key display, the fog key dialog, the video
// texture list, picture textures and the editor's switches. Each is a plain
// callback that the owner of that part sets once at start; an empty one is
// skipped, so the scene model works alone (tests, tessarine-cli) and each
// part plugs in when it exists.

#include "engine/texture.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tessarine::scene {

struct SceneObject;

struct SceneHooks {
    // newScene, before anything else: the fog key dialog lets go of the key
    // list that is about to be replaced.
    std::function<void()> forgetFogKeyList;
    // The animation tick, which newScene registers once as a move callback
    // of the scene root; it runs inside every move with the step.
    std::function<void(float delta)> animationTick;
    // newScene, once the scene is reset: "Record Animation" and "Animate
    // Camera" in the "Movie" menu and "Rec Anim" and "Camera Anim" on the
    // animation bar.
    std::function<void(bool recording, bool animateCamera)> showAnimationSwitches;
    // newScene, last: the key display shows this key.
    std::function<void(int key)> showKey;
    // deleteSelected: an object is gone; the video texture list drops the
    // videos that no object uses any more.
    std::function<void()> dropUnusedVideoTextures;
    // The object's texture from its record, with its wrap: for a picture
    // object as soon as it is loaded, and for every clone.
    std::function<void(SceneObject& object)> applyTexture;
    // Textures named inside X files (and in the picture card), through the
    // shared texture cache. `name` is as the file gives it; a relative name
    // means a file beside the mesh, in `meshFolder` (ends in '/'), which
    // stands in for the working folder the names were written against.
    // `colorArgument` is the object's transparent colour, or
    // noTransparentColor. Without the hook meshes load untextured.
    std::function<engine::TexturePtr(const std::string& name, std::uint32_t colorArgument,
                                     const std::string& meshFolder)>
        loadMeshTexture;
};

} // namespace tessarine::scene
