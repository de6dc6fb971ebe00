#include "render_floor.h"

#include "allocation_counter.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace tessarine::bench {
namespace {

constexpr double sliceSeconds = 0.1;

double framesPerSecond(double seconds, const std::function<void()>& draw, int& frames)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    double elapsed = 0.0;
    int drawn = 0;
    while (elapsed < seconds) {
        draw();
        glFinish(); // the frame is done when its pixels are
        ++drawn;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    }
    frames += drawn;
    return drawn / elapsed;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

} // namespace

std::unique_ptr<BenchDevice> openBenchDevice(const char* program)
{
    auto context = engine::headless::HeadlessContext::create(benchWidth, benchHeight);
    if (!context) {
        std::fprintf(stderr, "%s: %s\n", program, context.error().message.c_str());
        return nullptr;
    }
    auto device = engine::gl::Device::create(benchWidth, benchHeight, (*context)->framebuffer());
    if (!device) {
        std::fprintf(stderr, "%s: %s\n", program, device.error().message.c_str());
        return nullptr;
    }
    (void)(*device)->setRenderMode(0x23u);
    (void)(*device)->setTextureQuality(engine::gl::TextureQuality::linear);
    (void)(*device)->setShadeMode(engine::ShadeMode::phong);
    return std::make_unique<BenchDevice>(BenchDevice{std::move(*context), std::move(*device)});
}

Floor::Floor(const std::vector<engine::MeshBuilderPtr>& meshes, const std::vector<engine::FramePtr>& objects)
    : m_objects(objects)
{
    const char* vertex = "#version 330 core\nlayout(location = 0) in vec3 a_position;\n"
                         "uniform mat4 u_matrix;\nvoid main() { gl_Position = u_matrix * vec4(a_position, 1.0); }\n";
    const char* fragment = "#version 330 core\nout vec4 o_color;\nvoid main() { o_color = vec4(0.8, 0.7, 0.6, 1.0); }\n";
    m_program = glCreateProgram();
    for (const auto& [stage, source] : {std::pair{GLenum{GL_VERTEX_SHADER}, vertex}, std::pair{GLenum{GL_FRAGMENT_SHADER}, fragment}}) {
        const GLuint shader = glCreateShader(stage);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(m_program, shader);
        glDeleteShader(shader);
    }
    glLinkProgram(m_program);
    m_matrix = glGetUniformLocation(m_program, "u_matrix");
    std::unordered_map<const engine::MeshBuilder*, std::size_t> known;
    for (const engine::MeshBuilderPtr& mesh : meshes) {
        const auto [found, added] = known.emplace(mesh.get(), m_meshes.size());
        m_objectMesh.push_back(found->second);
        if (!added)
            continue;
        auto gpu = std::make_unique<engine::gl::GpuMesh>();
        gpu->update(mesh);
        GLuint count = 0;
        for (const engine::gl::GpuBatch& batch : gpu->batches())
            count += batch.indexCount;
        m_counts.push_back(static_cast<GLsizei>(count));
        m_meshes.push_back(std::move(gpu));
    }
}

Floor::~Floor() { glDeleteProgram(m_program); }

void Floor::draw(const engine::Viewport& viewport, bool culling)
{
    glClearColor(0.06f, 0.09f, 0.16f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glUseProgram(m_program);
    const engine::Matrix4 viewProjection = viewport.projection() * viewport.view();
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        engine::gl::GpuMesh& mesh = *m_meshes[m_objectMesh[i]];
        const engine::Matrix4 matrix = viewProjection * m_objects[i]->worldTransform();
        if (culling && engine::gl::outsideView(mesh.box(), matrix))
            continue;
        glUniformMatrix4fv(m_matrix, 1, GL_FALSE, glm::value_ptr(matrix));
        glBindVertexArray(mesh.vertexArray(false));
        glDrawElements(GL_TRIANGLES, m_counts[m_objectMesh[i]], GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
}

std::uint64_t pixelHash()
{
    std::vector<std::uint8_t> pixels(std::size_t{benchWidth} * benchHeight * 4);
    glReadPixels(0, 0, benchWidth, benchHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    std::uint64_t hash = 0xCBF29CE484222325ull; // FNV-1a
    for (const std::uint8_t byte : pixels)
        hash = (hash ^ byte) * 0x100000001B3ull;
    return hash;
}

Measurement measurePaired(double seconds, const std::function<void()>& renderFrame,
                          const std::function<void()>& drawFloor)
{
    Measurement result;
    std::vector<double> renderer;
    std::vector<double> plain;
    std::vector<double> ratios;
    const int slices = std::max(1, static_cast<int>(seconds / (2.0 * sliceSeconds)));
    for (int slice = 0; slice < slices; ++slice) {
        resetAllocationCount();
        countAllocations(true);
        const double rate = framesPerSecond(sliceSeconds, renderFrame, result.rendererFrames);
        countAllocations(false);
        renderer.push_back(rate);
        result.allocations += allocationCount();
        int floorFrames = 0;
        plain.push_back(framesPerSecond(sliceSeconds, drawFloor, floorFrames));
        ratios.push_back(renderer.back() / plain.back());
    }
    result.renderer = median(renderer);
    result.floor = median(plain);
    result.ratio = median(ratios);
    return result;
}

} // namespace tessarine::bench
