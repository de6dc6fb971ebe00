#include "plugins/scene_generators.h"

#include "scene/scene.h"
#include "scene/textures.h"

#include <memory>

namespace tessarine::plugins {

static_assert(TextureGenerators::slotCount == scene::textureGeneratorSlots);

// What the scene holds for one generator. It reads the generator at every
// call, so a new id, name or texture shows at once; it is replaced whenever
// the slots change, so it never outlives its generator in use.
class SceneGenerators::Instance final : public scene::TextureGeneratorInstance {
public:
    Instance(SceneGenerators& owner, const TextureGenerator& generator) : m_owner(owner), m_generator(generator) {}

    void release() override { m_owner.end(m_generator); }
    std::uint32_t instanceNumber() const override { return static_cast<std::uint32_t>(m_generator.generatorId); }
    engine::TexturePtr texture() const override { return m_generator.texture; }
    std::string displayLine() const override { return m_owner.displayLine(m_generator); }

private:
    SceneGenerators& m_owner;
    const TextureGenerator& m_generator;
};

SceneGenerators::SceneGenerators(TextureGenerators& generators, scene::SceneContext& scene)
    : m_generators(generators), m_scene(scene)
{
    m_generators.setSlotsChanged([this] { mirror(); });
    m_generators.setTextureReplaced([this](std::int32_t generatorId) { retexture(generatorId); });
    mirror();
}

SceneGenerators::~SceneGenerators()
{
    m_generators.setSlotsChanged({});
    m_generators.setTextureReplaced({});
    for (auto& slot : m_scene.scene.textureGenerators)
        slot.reset();
}

void SceneGenerators::retexture(std::int32_t generatorId)
{
    for (const auto& object : m_scene.scene.objects) {
        if (!object)
            continue;
        const scene::MaterialRecord& record = object->material;
        if (record.useTexture != 0 && record.textureFile.bytes[0] == '*'
            && scene::proceduralTextureNumber(record) == generatorId)
            scene::applyTexture(m_scene, *object);
    }
}

void SceneGenerators::mirror()
{
    if (m_ending)
        return;
    auto& slots = m_scene.scene.textureGenerators;
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        const TextureGenerator* generator = m_generators.generator(slot);
        if (generator != nullptr)
            slots[slot] = std::make_unique<Instance>(*this, *generator);
        else
            slots[slot].reset();
    }
}

void SceneGenerators::end(const TextureGenerator& generator)
{
    const std::size_t slot = slotOf(generator);
    if (slot == TextureGenerators::slotCount)
        return;
    m_ending = true;
    m_generators.deleteGenerator(slot);
    m_ending = false;
}

std::string SceneGenerators::displayLine(const TextureGenerator& generator) const
{
    return m_generators.displayLine(slotOf(generator));
}

std::size_t SceneGenerators::slotOf(const TextureGenerator& generator) const
{
    std::size_t slot = 0;
    while (slot < TextureGenerators::slotCount && m_generators.generator(slot) != &generator)
        ++slot;
    return slot;
}

} // namespace tessarine::plugins
