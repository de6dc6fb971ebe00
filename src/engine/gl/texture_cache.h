#pragma once
// The device's GPU copies of textures, made when first drawn, uploaded again
// when a texture changes, and let go when their source is gone or they went
// undrawn for a while (mesh_cache.h: keepUnused).

#include "engine/gl/gpu_texture.h"
#include "engine/texture.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace tessarine::engine::gl {

class TextureCache {
public:
    // The GPU copy of `texture` up to date for `frame` (null: no texture);
    // counts an upload into `uploads`.
    GpuTexture* textureFor(const TexturePtr& texture, std::uint64_t frame, std::size_t& uploads);
    void sweep(std::uint64_t frame);

private:
    std::unordered_map<const Texture*, std::unique_ptr<GpuTexture>> m_textures;
};

} // namespace tessarine::engine::gl
