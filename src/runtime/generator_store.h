#pragma once
// The scene file's procedural-texture block, kept by the texture generator
// manager: what the scene loader and writer are handed for it.

#include "plugins/texture_generators.h"
#include "storage/scene_io/procedural_texture_store.h"

namespace tessarine::runtime {

class GeneratorStore final : public storage::ProceduralTextureStore {
public:
    explicit GeneratorStore(plugins::TextureGenerators& generators) : m_generators(generators) {}

    base::Bytes writeBlock() override;
    // The generators of the scene before end first: the manager only adds.
    base::Status readBlock(base::ByteView block) override;

private:
    plugins::TextureGenerators& m_generators;
};

} // namespace tessarine::runtime
