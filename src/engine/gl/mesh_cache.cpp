/*
 * Finds or makes the GPU copies and lit colours kept for each source, and drops those left unused.
 * A slot taken by place has null pointers until they are filled from the two lookups. Each copy
 * sits behind its own unique_ptr, so growth of the maps never moves it and such pointers hold
 * until the next sweep.
 */
#include "engine/gl/mesh_cache.h"

namespace tessarine::engine::gl {

std::size_t MeshCache::LitSlotHash::operator()(const LitSlot& slot) const
{
    const auto a = reinterpret_cast<std::uintptr_t>(slot.frame);
    const auto b = reinterpret_cast<std::uintptr_t>(slot.mesh);
    return static_cast<std::size_t>((a * 0x9E3779B97F4A7C15ull) ^ (b + (a >> 7)));
}

Remembered& MeshCache::remembered(std::size_t place, const MeshBuilder* mesh, const Frame* frame)
{
    // Grows by one slot at most, so after a sweep places must be asked for from 0 upwards without
    // a gap.
    if (place == m_remembered.size())
        m_remembered.emplace_back();
    Remembered& slot = m_remembered[place];
    if (slot.mesh != mesh || slot.frame != frame)
        slot = {mesh, frame, nullptr, nullptr};
    return slot;
}

GpuMesh& MeshCache::gpuMesh(const MeshBuilder* mesh)
{
    auto found = m_meshes.find(mesh);
    if (found == m_meshes.end())
        found = m_meshes.emplace(mesh, std::make_unique<GpuMesh>()).first;
    return *found->second;
}

LitVertices& MeshCache::litVertices(const Frame* frame, const MeshBuilder* mesh)
{
    auto found = m_litVertices.find({frame, mesh});
    if (found == m_litVertices.end())
        found = m_litVertices.emplace(LitSlot{frame, mesh}, std::make_unique<LitVertices>()).first;
    return *found->second;
}

void MeshCache::sweep(std::uint64_t frame)
{
    m_remembered.clear();
    // Last used in frame 400, a copy stays at frame 1000 and goes at 1001.
    std::erase_if(m_meshes, [&](const auto& entry) {
        return entry.second->expired() || frame - entry.second->lastUsed > keepUnused;
    });
    std::erase_if(m_litVertices, [&](const auto& entry) { return frame - entry.second->lastUsed > keepUnused; });
}

} // namespace tessarine::engine::gl
