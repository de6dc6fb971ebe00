#pragma once
// The procedural textures of a scene drawn headless (recorded, timed, or
// rendered as one picture): a plug-in host that takes the program's own
// plug-ins only, the scene's texture generators and their bridge into the
// scene's slots, and the store a scene's procedural block is read into. A
// file drawn headless may be anyone's module, so a library that came packed
// with it never loads.

#include "base/user_interface.h"
#include "plugins/plugin_host.h"
#include "plugins/plugin_user_interface.h"
#include "plugins/scene_generators.h"
#include "plugins/texture_generators.h"
#include "scene/scene_context.h"
#include "storage/scene_io/procedural_texture_store.h"

#include <memory>

namespace tessarine::recording {

class HeadlessGenerators {
public:
    // Plug-ins are looked for from the context's program and temporary
    // folders, which must be set before; make this before the context's
    // first scene. The context and `ui` must outlive this.
    HeadlessGenerators(scene::SceneContext& context, base::UserInterface& ui);
    ~HeadlessGenerators();
    HeadlessGenerators(const HeadlessGenerators&) = delete;
    HeadlessGenerators& operator=(const HeadlessGenerators&) = delete;

    // For the scene loader: the last scene's generators end before the
    // block's are made.
    storage::ProceduralTextureStore& store() { return m_store; }

    // What the player does before each move: every enabled generator draws
    // for a display of this size at the scene's animation time.
    void update(int width, int height, float animationTime);

    const plugins::TextureGenerators& generators() const { return *m_generators; }

private:
    // No plug-in's form or preview opens while a show is drawn headless.
    class NoPluginForms final : public plugins::PluginUserInterface {
    public:
        bool showForm(std::string_view, std::vector<plugins::PluginFormField>&) override { return false; }
        void showPreview(std::string_view, const engine::TexturePtr&, const std::function<void(float)>&) override {}
    };

    class Store final : public storage::ProceduralTextureStore {
    public:
        explicit Store(HeadlessGenerators& owner) : m_owner(owner) {}
        base::Bytes writeBlock() override;
        base::Status readBlock(base::ByteView block) override;

    private:
        HeadlessGenerators& m_owner;
    };

    NoPluginForms m_pluginForms;
    std::unique_ptr<plugins::PluginHost> m_host;
    std::unique_ptr<plugins::TextureGenerators> m_generators;
    std::unique_ptr<plugins::SceneGenerators> m_sceneGenerators;
    Store m_store{*this};
};

} // namespace tessarine::recording
