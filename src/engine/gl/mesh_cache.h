#pragma once
// The device's GPU copies of meshes and the lit colours of each mesh as one
// frame shows it, made when first drawn and let go when their source is
// gone or they went undrawn for a while. A tree that keeps its shape finds
// last frame's copies again by the place an instance takes in the tree's
// order, without looking them up.

#include "engine/frame.h"
#include "engine/gl/gpu_mesh.h"
#include "engine/gl/lit_vertices.h"
#include "engine/mesh_builder.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tessarine::engine::gl {

// Where an instance met at one place in the tree's order found its GPU copy
// and lit colours last frame (null: not looked up yet).
struct Remembered {
    const MeshBuilder* mesh = nullptr;
    const Frame* frame = nullptr;
    GpuMesh* gpu = nullptr;
    LitVertices* lit = nullptr;
};

class MeshCache {
public:
    // The slot of the instance met `place`-th in the tree's order, emptied
    // when last frame's instance there was another.
    Remembered& remembered(std::size_t place, const MeshBuilder* mesh, const Frame* frame);
    // The GPU copy of `mesh`, made empty when there is none yet.
    GpuMesh& gpuMesh(const MeshBuilder* mesh);
    // The lit colours of `mesh` shown by `frame`, made empty when there are none yet.
    LitVertices& litVertices(const Frame* frame, const MeshBuilder* mesh);
    // Serials of mesh uploads, for what is made from a copy to tell.
    std::uint64_t nextUpload() { return ++m_uploads; }

    // Lets go of the copies whose source is gone or that `frame` and those
    // before it left undrawn too long; forgets every remembered slot.
    void sweep(std::uint64_t frame);

private:
    // Where the lit colours of a mesh shown by a frame are kept. The pointers
    // only find the entry: whether its colours still hold is LitKey's to say,
    // so a new frame or mesh at an old address does no harm.
    struct LitSlot {
        const Frame* frame;
        const MeshBuilder* mesh;
        bool operator==(const LitSlot&) const = default;
    };
    struct LitSlotHash {
        std::size_t operator()(const LitSlot& slot) const;
    };

    std::unordered_map<const MeshBuilder*, std::unique_ptr<GpuMesh>> m_meshes;
    // After the meshes: let go of first.
    std::unordered_map<LitSlot, std::unique_ptr<LitVertices>, LitSlotHash> m_litVertices;
    std::uint64_t m_uploads = 0;
    // Emptied by every sweep, the only time copies are let go.
    std::vector<Remembered> m_remembered;
};

// Frames a GPU copy may go undrawn before it is let go although its source lives.
inline constexpr std::uint64_t keepUnused = 600;

} // namespace tessarine::engine::gl
