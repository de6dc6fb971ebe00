#pragma once
// One frame of the device's drawing: gathers the tree's instances and
// lights, brings their GPU copies and lit colours up to date, and draws the
// opaque batches grouped by program and texture, then the translucent ones
// (device.h says how a frame is drawn). Opaque batches of one mesh lit while
// drawn (moving objects, and still ones of a small mesh among copies) go in
// one instanced draw: on llvmpipe a draw costs as much as a few hundred
// vertices, more than a small mesh has.

#include "base/worker_pool.h"
#include "engine/frame.h"
#include "engine/gl/device.h"
#include "engine/gl/frame_lights.h"
#include "engine/gl/gpu_mesh.h"
#include "engine/gl/instance_data.h"
#include "engine/gl/lit_vertices.h"
#include "engine/gl/mesh_cache.h"
#include "engine/gl/program_cache.h"
#include "engine/gl/texture_cache.h"
#include "engine/gl/vertex_lighting.h"
#include "engine/viewport.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tessarine::engine::gl {

// The render settings a frame is drawn with (device.h).
struct DrawSettings {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    GLuint framebuffer = 0;
    std::uint32_t quality = defaultDeviceQuality;
    bool dither = true;
    TextureQuality textureQuality = TextureQuality::nearest;
    std::uint32_t renderMode = 0;
    bool frustumCulling = true;
    bool lightOnCpu = false; // kept colours lit by lightVertices on a worker pool
};

class FrameRenderer {
public:
    FrameRenderer() = default;
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // The programs and samplers every frame needs, before the first.
    base::Status prepare();
    EngineResult render(const Frame& root, const Viewport& viewport, const DrawSettings& settings);
    const FrameStats& lastFrame() const { return m_stats; }

private:
    // How an instance's faces get their light.
    enum class Lighting : std::uint8_t {
        prelit,          // from the colours kept in its LitVertices
        whileDrawn,      // in camera space by the drawing program, or not at all (Phong, unlit)
        worldWhileDrawn, // per vertex or face in world space as drawn: it moves on
    };
    struct Instance {
        MeshBuilder* mesh;
        const std::shared_ptr<Visual>* visual; // the frame's own pointer, for the cache's weak one
        const Frame* frame;
        Matrix4 world;
        // Worked out once a frame for an instance in view, for all its batches.
        Matrix4 modelView{1.0f};
        std::uint32_t quality = 0;
        Lighting lighting = Lighting::whileDrawn;
    };
    // An opaque batch and the program and texture it is drawn with.
    struct OpaqueDraw {
        std::uint64_t state;
        std::uint32_t instance;
        std::uint32_t batch;
        GpuTexture* texture;
        // Lit in world space while drawn, or small and still, and solid: the
        // mesh, by which such batches are grouped into instanced draws; else
        // null. Alone, a still one is drawn with its kept colours.
        const GpuMesh* mesh;
        std::uint32_t runLength = 1; // the first of a run drawn at once: how many
        std::uint32_t firstData = 0; // its first record in the instance buffer
    };
    // A batch drawn after the opaque ones, and how far away its centre lies.
    struct TranslucentDraw {
        float depth;
        std::uint32_t instance;
        std::uint32_t batch;
        GpuTexture* texture;
    };

    void collect(const Frame& node, const Matrix4& parentWorld);
    void addLight(const Light& light, const Matrix4& world);
    LitVertices* litVerticesFor(std::size_t i, GpuMesh& gpu, bool flat, LitVertices*& known, Lighting& lighting);
    std::uint32_t lightsMissingFrom(std::size_t i) const;
    void light(std::size_t i, bool highlights, std::uint32_t missing);
    void draw(std::size_t i, std::size_t b, const GpuTexture* texture, bool sort);
    void findInstancedRuns();
    void drawInstanced(const OpaqueDraw& run);
    void bindTexture(const ShaderProgram& program, const GpuTexture* texture);
    void countTowardsFlush(std::size_t drawn);
    // Lighting on the CPU: the instances of m_toLight as jobs of the worker
    // pool, in the order the frame draws them, each awaited just before its
    // first draw, so that lighting and drawing go on side by side.
    void startCpuLighting();
    static void lightOnCpu(void* renderer, std::size_t job);
    void awaitCpuLit(std::size_t i);
    void finishCpuLighting();

    ProgramCache m_programs;
    TextureCache m_textures;
    MeshCache m_meshes;
    GLuint m_samplers[2] = {0, 0}; // nearest, linear

    // Scratch of every frame, grown once and reused.
    std::vector<Instance> m_instances;
    std::vector<GpuMesh*> m_instanceMeshes;
    std::vector<LitVertices*> m_instanceLit; // null: lit while drawn, if at all
    std::vector<std::size_t> m_toLight;      // instances whose lit colours are out of date
    // Those of m_toLight by the lights that miss them (lightsMissing), a
    // light program each.
    struct ToLight {
        std::uint32_t missing;
        std::uint32_t instance;
    };
    std::vector<ToLight> m_lightOrder;
    bool m_lightOnCpu = false;                   // this frame's settings.lightOnCpu
    std::unique_ptr<base::WorkerPool> m_workers; // made when first needed
    std::vector<std::uint32_t> m_cpuJobs;        // the instance each job lights
    std::vector<std::uint32_t> m_instanceJob;    // each instance's job + 1, or 0
    GLsync m_cpuLitRead = nullptr;               // the last frame's draws of CPU-lit colours
    LightUniforms m_someLights; // m_worldLights without those that miss an instance
    LitKey m_litKey;
    std::vector<OpaqueDraw> m_opaque;
    std::vector<TranslucentDraw> m_translucent;
    GpuMesh::SortScratch m_sortScratch;
    std::vector<InstanceData> m_instanceData;
    InstanceBuffer m_instanceBuffer;
    LightUniforms m_lights;      // in camera space, for drawing that lights
    LightUniforms m_worldLights; // in world space, for light programs
    LightUniforms m_lastWorldLights;
    std::uint64_t m_lightChanges = 0;

    FrameStats m_stats;
    // Per frame.
    FrameUniforms m_frame;
    Matrix4 m_view{1.0f};
    std::size_t m_trianglesBeforeFlush = 0; // 0: no flush left in this frame
    GLuint m_boundTexture = 0;
};

} // namespace tessarine::engine::gl
