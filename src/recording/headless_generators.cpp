#include "recording/headless_generators.h"

namespace tessarine::recording {

HeadlessGenerators::HeadlessGenerators(scene::SceneContext& context, base::UserInterface& ui)
{
    const plugins::PluginFolders folders{context.environment.programFolder, context.environment.tempFolder};
    m_host = std::make_unique<plugins::PluginHost>(folders, plugins::PluginPolicy::ModuleFile, ui, m_pluginForms);
    m_generators = std::make_unique<plugins::TextureGenerators>(*m_host);
    m_sceneGenerators = std::make_unique<plugins::SceneGenerators>(*m_generators, context);
}

HeadlessGenerators::~HeadlessGenerators() = default;

void HeadlessGenerators::update(int width, int height, float animationTime)
{
    m_generators->updateGenerators(PluginFrameInfo{width, height, 32, animationTime});
}

base::Bytes HeadlessGenerators::Store::writeBlock()
{
    return m_owner.m_generators->writeBlock();
}

base::Status HeadlessGenerators::Store::readBlock(base::ByteView block)
{
    m_owner.m_generators->deleteAll();
    return m_owner.m_generators->readBlock(block);
}

} // namespace tessarine::recording
