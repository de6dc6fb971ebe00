#include "engine/gl/texture_cache.h"

#include "engine/gl/mesh_cache.h"

namespace tessarine::engine::gl {

GpuTexture* TextureCache::textureFor(const TexturePtr& texture, std::uint64_t frame, std::size_t& uploads)
{
    if (!texture)
        return nullptr;
    auto found = m_textures.find(texture.get());
    if (found == m_textures.end())
        found = m_textures.emplace(texture.get(), std::make_unique<GpuTexture>()).first;
    GpuTexture& gpu = *found->second;
    if (gpu.lastUsed != frame) {
        gpu.lastUsed = frame;
        if (gpu.update(texture))
            ++uploads;
    }
    return &gpu;
}

void TextureCache::sweep(std::uint64_t frame)
{
    std::erase_if(m_textures, [&](const auto& entry) {
        return entry.second->expired() || frame - entry.second->lastUsed > keepUnused;
    });
}

} // namespace tessarine::engine::gl
