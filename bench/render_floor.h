#pragma once
// What the renderer's benchmarks measure it against: the floor, the
// renderer's own vertex and index buffers drawn by the plainest loop OpenGL
// allows (one shader, one draw per object, nothing else changed between
// draws), with the objects' matrices of the same frame; and the harness
// that takes turns between them in slices of a tenth of a second, so that
// those measured side by side see the same machine (its speed wanders over
// seconds: other work, a shared host).
//
// The floor comes two ways. Unlit, it draws one constant colour, which is
// all a scene that stands still needs once its lit colours are kept. Lit,
// it lights every vertex of every object every frame by the scene's lights
// as the renderer's light programs take them (frame_lights.h), each light
// in full, diffuse only, in a shader written as plainly as the unlit one:
// what a scene that moves costs at the least.

#include "engine/frame.h"
#include "engine/gl/device.h"
#include "engine/gl/frame_lights.h"
#include "engine/headless/headless_context.h"
#include "engine/gl/gpu_mesh.h"
#include "engine/mesh_builder.h"
#include "engine/viewport.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tessarine::bench {

// The headless context at the benchmarks' size and a device on it, set up
// as the program sets its own.
struct BenchDevice {
    std::unique_ptr<engine::headless::HeadlessContext> context;
    std::unique_ptr<engine::gl::Device> device;
};
inline constexpr int benchWidth = 800;
inline constexpr int benchHeight = 600;
// Null, with the reason on standard error after `program`'s name, if either cannot be made.
std::unique_ptr<BenchDevice> openBenchDevice(const char* program);

class Floor {
public:
    // `meshes[i]` is drawn with `objects[i]`'s world transform; objects that
    // share a mesh share its buffers, as in the renderer. With `lit`, the
    // lights under `root` (as they stand now) light them.
    Floor(const std::vector<engine::MeshBuilderPtr>& meshes, const std::vector<engine::FramePtr>& objects,
          const engine::Frame& root, bool lit);
    ~Floor();
    Floor(const Floor&) = delete;
    Floor& operator=(const Floor&) = delete;

    // With `culling`, meshes whose box lies out of view are not drawn.
    void draw(const engine::Viewport& viewport, bool culling);

private:
    void gatherLights(const engine::Frame& node);

    GLuint m_program = 0;
    GLint m_matrix = -1;
    GLint m_world = -1;        // lit: to world space, where the lights are
    GLint m_normalMatrix = -1; // lit: normals to world space
    engine::gl::LightUniforms m_lights;
    std::vector<std::unique_ptr<engine::gl::GpuMesh>> m_meshes;
    std::vector<GLsizei> m_counts;
    std::vector<std::size_t> m_objectMesh;
    std::vector<engine::FramePtr> m_objects;
};

// A hash of the back buffer's pixels, to tell two builds' pictures apart.
std::uint64_t pixelHash();

// The renderer's and the floors' frame rates (medians over the slices), the
// medians of the ratios of the renderer's slice to each floor's beside it,
// and the heap allocations counted over the renderer's frames.
struct Measurement {
    double renderer = 0.0;
    double floor = 0.0;
    double ratio = 0.0;
    double litFloor = 0.0;
    double litRatio = 0.0;
    std::size_t allocations = 0;
    int rendererFrames = 0;
};

// Each call of a function draws one frame; the frame counts as done once
// glFinish returns. The renderer, the unlit floor and the lit floor take turns.
Measurement measurePaired(double seconds, const std::function<void()>& renderFrame,
                          const std::function<void()>& drawFloor, const std::function<void()>& drawLitFloor);

} // namespace tessarine::bench
