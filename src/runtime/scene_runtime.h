#pragma once
// SceneRuntime: everything a running scene needs besides its window, in one
// place for every front end (the editor's view, the player, the recorder,
// the command line's render, bench and thumbnail): the scene context, the
// animation context, the texture hooks (pictures, videos, procedural
// textures), the procedural texture generators and their bridge into the
// scene's slots, the camera rig, opening and saving scene files, and the
// one frame step. There is one because every front end that assembled
// these itself forgot a different part (a video texture that never played
// was drawn black); now a scene is shown only through here.
//
// The frame step is advance(delta) then draw(device). advance runs, in
// this order, the videos to the clock, the procedural textures at the
// scene's animation time for the display's size, and the root's move,
// which runs the animation tick (time and keys) and every frame's own
// callbacks (scrolling textures among them).

#include "animation/animation_context.h"
#include "base/result.h"
#include "base/user_interface.h"
#include "engine/gl/device.h"
#include "plugins/scene_generators.h"
#include "plugins/texture_generators.h"
#include "runtime/camera_rig.h"
#include "runtime/generator_store.h"
#include "scene/color_chooser.h"
#include "scene/scene_context.h"

#include <memory>
#include <string>

namespace tessarine::runtime {

// How a runtime of its own shows its scenes.
struct RuntimeSetup {
    std::string programFolder; // the helper meshes and plug-ins; ends in '/'
    std::string tempFolder;    // where a package unpacked; ends in '/', may be empty
    bool playerMode = true;    // no light boxes, no messages about missing files
    int width = 800;           // the back buffer the viewport is made for
    int height = 600;
    // Seconds the videos follow; the steady clock when empty. A recording
    // brings its frames' own clock, so a video keeps its pace in the video.
    scene::VideoTextures::Clock videoClock;
};

class SceneRuntime {
public:
    // A runtime with a scene context of its own, shown as the player shows
    // it, with the program's own plug-ins only (a file drawn headless may be
    // anyone's module, so a library packed with it never loads) and no
    // plug-in forms. What the scenes say goes to `ui`, which must outlive
    // this. Starts on an empty scene.
    SceneRuntime(base::UserInterface& ui, RuntimeSetup setup);
    // The window's runtime: over the program's scene context (its dialogs
    // hold it beyond any one scene) and its texture generators (the
    // program's plug-in host asks through the window). The shell builds the
    // frames on a buildCameraRig() and makes the first scene; both must
    // outlive this.
    SceneRuntime(scene::SceneContext& scene, plugins::TextureGenerators& generators);
    // The scene's hooks into this runtime go with it.
    ~SceneRuntime();
    SceneRuntime(const SceneRuntime&) = delete;
    SceneRuntime& operator=(const SceneRuntime&) = delete;

    scene::SceneContext& scene() { return m_scene; }
    const scene::SceneContext& scene() const { return m_scene; }
    animation::AnimationContext& animation() { return m_animation; }
    plugins::TextureGenerators& generators() { return m_generators; }
    // What the loader and the writer read and write the procedural block through.
    storage::ProceduralTextureStore& proceduralTextures() { return m_store; }

    // "Load Scene": an empty path asks, an ".SCN" is imported as the
    // editor imports it. Playback stops around the load and key 0 shows.
    // False when nothing was loaded (the user has been told why).
    bool open(const std::string& path);
    // "Save Scene" to `path`; an empty path asks. False when nothing was written.
    bool save(const std::string& path);

    // The display the procedural textures draw for.
    void setDisplay(int width, int height, int depth);
    // The frame step's first half; false when the engine refused the move.
    bool advance(float delta);
    // The second half: the back buffer filled with the scene's background,
    // the scene drawn through the viewport, the frame finished.
    bool draw(engine::gl::Device& device);

private:
    struct Owned;

    explicit SceneRuntime(std::unique_ptr<Owned> owned);
    void installHooks();

    // Declared first: the references below point into it when it exists.
    std::unique_ptr<Owned> m_owned;
    scene::SceneContext& m_scene;
    plugins::TextureGenerators& m_generators;
    animation::AnimationContext m_animation{m_scene};
    GeneratorStore m_store{m_generators};
    // Objects find the generators through the scene's slots.
    plugins::SceneGenerators m_sceneGenerators{m_generators, m_scene};
    int m_displayWidth = 800;
    int m_displayHeight = 600;
    int m_displayDepth = 32;
};

} // namespace tessarine::runtime
