/*
 * Joins a scene context, its animation and its texture generators into one runtime that opens,
 * saves, advances and draws a scene. The parts are either held in Owned or borrowed from the
 * caller, and the rest of the class reaches them through the same references. Both constructors
 * install hooks through which the scene calls for textures and animation, and the destructor
 * removes them. For each frame, advance comes before draw.
 */
#include "runtime/scene_runtime.h"

#include "animation/playback.h"
#include "base/paths.h"
#include "engine/viewport.h"
#include "plugins/plugin_host.h"
#include "plugins/plugin_user_interface.h"
#include "scene/mesh_textures.h"
#include "scene/scene.h"
#include "scene/textures.h"
#include "storage/scene_io/legacy_import.h"
#include "storage/scene_io/scene_loader.h"
#include "storage/scene_io/scene_writer.h"

#include <optional>

namespace tessarine::runtime {
namespace {

// Loading a scene never asks for a colour; should it, nobody is there.
class NoColorChooser final : public scene::ColorChooser {
public:
    std::optional<scene::ColorPick> pickColor(const scene::ColorPickerRequest&) override { return std::nullopt; }
};

// No plug-in's form or preview opens while a show is drawn headless.
class NoPluginForms final : public plugins::PluginUserInterface {
public:
    bool showForm(std::string_view, std::vector<plugins::PluginFormField>&) override { return false; }
    void showPreview(std::string_view, const engine::TexturePtr&, const std::function<void(float)>&) override {}
};

} // namespace

// What a runtime of its own holds besides the parts every runtime has.
struct SceneRuntime::Owned {
    // Only the clock is moved out of `setup`; the folders and sizes are still read afterwards. The
    // context and the host are given `colors` and `pluginForms`, so those two are declared ahead
    // of them.
    Owned(base::UserInterface& ui, RuntimeSetup setup)
        : context(ui, colors, std::move(setup.videoClock)),
          host(plugins::PluginFolders{setup.programFolder, setup.tempFolder}, plugins::PluginPolicy::ModuleFile, ui,
               pluginForms),
          generators(host)
    {
        const CameraRig rig = buildCameraRig();
        context.frames.sceneFrame = rig.sceneFrame;
        context.frames.cameraFrame = rig.cameraFrame;
        context.frames.viewport = std::make_shared<engine::Viewport>(
            rig.cameraFrame, static_cast<std::uint32_t>(setup.width), static_cast<std::uint32_t>(setup.height));
        context.environment.programFolder = setup.programFolder;
        context.environment.tempFolder = setup.tempFolder;
        context.environment.playerMode = setup.playerMode;
    }

    NoColorChooser colors;
    NoPluginForms pluginForms;
    scene::SceneContext context;
    plugins::PluginHost host;
    // Declared after the host: ending a generator calls into it.
    plugins::TextureGenerators generators;
};

// `setup` is copied into Owned, so its sizes can still be read here. The delegated constructor has
// installed the hooks by the time newScene runs.
SceneRuntime::SceneRuntime(base::UserInterface& ui, RuntimeSetup setup)
    : SceneRuntime(std::make_unique<Owned>(ui, setup))
{
    setDisplay(setup.width, setup.height, 32);
    scene::newScene(m_scene);
}

SceneRuntime::SceneRuntime(std::unique_ptr<Owned> owned)
    : m_owned(std::move(owned)), m_scene(m_owned->context), m_generators(m_owned->generators)
{
    installHooks();
}

SceneRuntime::SceneRuntime(scene::SceneContext& scene, plugins::TextureGenerators& generators)
    : m_scene(scene), m_generators(generators)
{
    installHooks();
}

// A borrowed scene context outlives this runtime, so its hooks must not be left behind. With an
// owned one, m_owned is destroyed only after this body, so the reference is still valid.
SceneRuntime::~SceneRuntime()
{
    scene::SceneHooks& hooks = m_scene.hooks;
    hooks.animationTick = {};
    hooks.applyTexture = {};
    hooks.loadMeshTexture = {};
    hooks.dropUnusedVideoTextures = {};
}

// The three lambdas capture the scene context rather than this runtime; the animation tick is
// installed from m_animation, which is a member and goes with it.
void SceneRuntime::installHooks()
{
    scene::SceneContext& context = m_scene;
    scene::SceneHooks& hooks = context.hooks;
    hooks.applyTexture = [&context](scene::SceneObject& object) { scene::applyTexture(context, object); };
    hooks.loadMeshTexture = [&context](const std::string& name, std::uint32_t colorArgument,
                                       const std::string& meshFolder) {
        return scene::loadMeshTexture(context, name, colorArgument, meshFolder);
    };
    hooks.dropUnusedVideoTextures = [&context] {
        // The users are gathered from the scene at each call, so the check follows its current
        // objects.
        context.videoTextures.dropUnusedVideoTextures(scene::SceneTextureUsers(context.scene));
    };
    animation::installAnimationTick(m_animation);
}

bool SceneRuntime::open(const std::string& path)
{
    // The editor's import: a refused file leaves the scene empty.
    if (base::hasExtension(path, ".scn"))
        return storage::importLegacyScene(m_scene, path);
    return storage::loadSceneCommand(m_animation, path, m_store);
}

bool SceneRuntime::save(const std::string& path)
{
    return storage::saveScene(m_scene, path, m_store);
}

// Only stores the values; the next advance passes them to the generators.
void SceneRuntime::setDisplay(int width, int height, int depth)
{
    m_displayWidth = width;
    m_displayHeight = height;
    m_displayDepth = depth;
}

// The generators run before the move, so they see the animation time the previous step left: if it
// is 10 and this step leads to 11, they draw for 10.
bool SceneRuntime::advance(float delta)
{
    m_scene.videoTextures.updateVideoTextures();
    m_generators.updateGenerators(PluginFrameInfo{m_displayWidth, m_displayHeight, m_displayDepth, m_scene.scene.animTime});
    return !engine::failed(m_scene.frames.sceneFrame->move(delta));
}

bool SceneRuntime::draw(engine::gl::Device& device)
{
    const engine::Frame& root = *m_scene.frames.sceneFrame;
    const std::shared_ptr<engine::Viewport>& viewport = m_scene.frames.viewport;
    // The chain stops at the first failure: with no viewport nothing is drawn, and update is
    // reached only once background and scene have both succeeded.
    return viewport && !engine::failed(device.fillBackground(root)) && !engine::failed(device.renderFrame(root, *viewport))
           && !engine::failed(device.update());
}

} // namespace tessarine::runtime
