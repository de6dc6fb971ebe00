/*
 * Draws a scene's meshes through a bare OpenGL loop and times that loop in alternation with a
 * renderer passed in as a callback. Constructing a floor does the slow work once: it builds the
 * shader program, copies the scene's lights into uniforms and fills one set of buffers per
 * distinct mesh. Drawing then only reads the objects' current transforms, so objects may move
 * between frames while lights and meshes stay as they were at construction. All of it except the
 * median and the slice arithmetic needs a current OpenGL context, which has to be opened first and
 * outlive the floors.
 */
#include "render_floor.h"

#include "allocation_counter.h"
#include "engine/light.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace tessarine::bench {
namespace {

constexpr double sliceSeconds = 0.1;

// The clock is read after each finished frame, so at least one frame is drawn for any positive
// `seconds`, and a slow one may overrun the slice. Dividing by the time really elapsed keeps the
// rate right: 3 frames ending at 0.12 s give 25 fps, not 30. `frames` is added to, not
// overwritten, so a caller can total it over slices.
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

// Takes its own copy, so sorting leaves the caller's slices in the order they were measured. An
// even count averages the middle two: 1, 2, 4, 10 gives 3. An empty list gives 0 instead of
// reading out of bounds.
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
    // The device is made on the context's framebuffer, so the context comes first. In BenchDevice
    // it is also declared first, and members are destroyed in reverse, so the device goes while
    // its context still exists.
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

namespace {

// Neither this nor the other shader texts carry a #version line; the constructor puts it in front.
const char* const unlitVertex = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_matrix;
void main() { gl_Position = u_matrix * vec4(a_position, 1.0); }
)";

const char* const unlitFragment = R"(
out vec4 o_color;
void main() { o_color = vec4(0.8, 0.7, 0.6, 1.0); }
)";

// Every light in full, whatever its kind (frame_lights.h fills in what a
// kind leaves out); the loop's bound is a constant, as a program written
// for its scene would have it.
const char* const litVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
uniform mat4 u_matrix;
uniform mat4 u_world;
uniform mat3 u_normalMatrix;
uniform vec3 u_ambient;
uniform vec4 u_lightColor[LIGHT_ARRAY];
uniform vec4 u_lightPosition[LIGHT_ARRAY];
uniform vec4 u_lightDirection[LIGHT_ARRAY];
uniform vec3 u_lightFalloff[LIGHT_ARRAY];
out vec3 v_color;
void main()
{
    gl_Position = u_matrix * vec4(a_position, 1.0);
    vec3 position = (u_world * vec4(a_position, 1.0)).xyz;
    vec3 n = normalize(u_normalMatrix * a_normal);
    vec3 sum = u_ambient;
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        vec3 offset = u_lightPosition[i].xyz - position;
        float distance = length(offset);
        vec3 toLight = mix(-u_lightDirection[i].xyz, offset / max(distance, 1e-20), u_lightColor[i].w);
        vec3 k = u_lightFalloff[i];
        float falloff = k.x + distance * (k.y + k.z * distance);
        float strength = falloff > 0.0 ? 1.0 / falloff : 1.0;
        float inner = u_lightPosition[i].w;
        float outer = u_lightDirection[i].w;
        strength *= clamp((dot(-toLight, u_lightDirection[i].xyz) - outer) / (inner - outer), 0.0, 1.0);
        sum += u_lightColor[i].rgb * strength * max(dot(n, toLight), 0.0);
    }
    v_color = min(sum * vec3(0.8, 0.7, 0.6), vec3(1.0));
}
)";

const char* const litFragment = R"(
in vec3 v_color;
out vec4 o_color;
void main() { o_color = vec4(v_color, 1.0); }
)";

} // namespace

Floor::Floor(const std::vector<engine::MeshBuilderPtr>& meshes, const std::vector<engine::FramePtr>& objects,
             const engine::Frame& root, bool lit)
    : m_objects(objects)
{
    // GLSL wants #version ahead of everything else, so the defines are appended after it and the
    // shader body comes last.
    std::string head = "#version 330 core\n";
    if (lit) {
        // Must run before the defines are written, since they take the light count from it.
        gatherLights(root);
        // GLSL refuses an array of size zero, so without lights the arrays still get one element
        // while the loop runs zero times, leaving the ambient term alone.
        head += "#define LIGHT_COUNT " + std::to_string(m_lights.count) + "\n#define LIGHT_ARRAY " +
                std::to_string(std::max(m_lights.count, 1)) + "\n";
    }
    const std::string vertex = head + (lit ? litVertex : unlitVertex);
    const std::string pixel = head + (lit ? litFragment : unlitFragment);
    m_program = glCreateProgram();
    for (const auto& [stage, source] : {std::pair{GLenum{GL_VERTEX_SHADER}, &vertex}, std::pair{GLenum{GL_FRAGMENT_SHADER}, &pixel}}) {
        const GLuint shader = glCreateShader(stage);
        const char* text = source->c_str();
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        glAttachShader(m_program, shader);
        // Only marks the shader for deletion: being attached, it lives until the program is
        // deleted.
        glDeleteShader(shader);
    }
    glLinkProgram(m_program);
    // A uniform the linked program does not use has location -1. The unlit program has no u_world,
    // and draw() relies on that to skip the lighting matrices.
    m_matrix = glGetUniformLocation(m_program, "u_matrix");
    m_world = glGetUniformLocation(m_program, "u_world");
    m_normalMatrix = glGetUniformLocation(m_program, "u_normalMatrix");
    if (lit) {
        // glUniform calls act on the program in use. Uniform values stay with the program, so the
        // lights are uploaded here once and not per frame.
        glUseProgram(m_program);
        const auto count = static_cast<GLsizei>(m_lights.count);
        glUniform3fv(glGetUniformLocation(m_program, "u_ambient"), 1, glm::value_ptr(m_lights.ambient));
        glUniform4fv(glGetUniformLocation(m_program, "u_lightColor"), count, glm::value_ptr(m_lights.color[0]));
        glUniform4fv(glGetUniformLocation(m_program, "u_lightPosition"), count, glm::value_ptr(m_lights.position[0]));
        glUniform4fv(glGetUniformLocation(m_program, "u_lightDirection"), count, glm::value_ptr(m_lights.direction[0]));
        glUniform3fv(glGetUniformLocation(m_program, "u_lightFalloff"), count, glm::value_ptr(m_lights.falloff[0]));
        glUseProgram(0);
    }
    std::unordered_map<const engine::MeshBuilder*, std::size_t> known;
    for (const engine::MeshBuilderPtr& mesh : meshes) {
        // emplace leaves an existing entry alone and returns it, so a repeated mesh finds its
        // first index: meshes A, B, A give m_objectMesh 0, 1, 0 and two GpuMesh objects.
        const auto [found, added] = known.emplace(mesh.get(), m_meshes.size());
        m_objectMesh.push_back(found->second);
        if (!added)
            continue;
        auto gpu = std::make_unique<engine::gl::GpuMesh>();
        gpu->update(mesh);
        // The batches are merged into one draw that starts at the first index, which relies on
        // their index ranges lying back to back from the start of the buffer.
        GLuint count = 0;
        for (const engine::gl::GpuBatch& batch : gpu->batches())
            count += batch.indexCount;
        m_counts.push_back(static_cast<GLsizei>(count));
        m_meshes.push_back(std::move(gpu));
    }
}

// The lights in world space, as the renderer's light programs take them.
void Floor::gatherLights(const engine::Frame& node)
{
    // Walks depth first, a node's own lights before its children's. Ambient lights are summed and
    // take no slot; the others fill slots in that order, and those beyond maxLights are dropped.
    for (const std::shared_ptr<engine::Light>& light : node.lights()) {
        if (light->type() == engine::LightType::ambient)
            m_lights.ambient += light->colorRGB();
        else if (m_lights.count < engine::gl::maxLights)
            engine::gl::putLight(m_lights, static_cast<std::size_t>(m_lights.count++), *light, node.worldTransform());
    }
    for (const engine::FramePtr& child : node.children())
        gatherLights(*child);
}

// Needs the context still current, so a floor has to be destroyed before the BenchDevice it was
// made on.
Floor::~Floor() { glDeleteProgram(m_program); }

// Sets its program and states on every call, because the renderer draws on the same context
// between floor frames.
void Floor::draw(const engine::Viewport& viewport, bool culling)
{
    glClearColor(0.06f, 0.09f, 0.16f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    // OpenGL's default front face is counter-clockwise; these meshes wind clockwise seen from
    // outside, so without this culling would remove the near sides.
    glFrontFace(GL_CW);
    glUseProgram(m_program);
    const engine::Matrix4 viewProjection = viewport.projection() * viewport.view();
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        engine::gl::GpuMesh& mesh = *m_meshes[m_objectMesh[i]];
        const engine::Matrix4 world = m_objects[i]->worldTransform();
        const engine::Matrix4 matrix = viewProjection * world;
        // Tested with the full object-to-clip matrix, before any uniform is set, so a mesh left
        // out costs no OpenGL call.
        if (culling && engine::gl::outsideView(mesh.box(), matrix))
            continue;
        glUniformMatrix4fv(m_matrix, 1, GL_FALSE, glm::value_ptr(matrix));
        if (m_world >= 0) {
            glUniformMatrix4fv(m_world, 1, GL_FALSE, glm::value_ptr(world));
            const glm::mat3 normals = engine::normalMatrix(world);
            glUniformMatrix3fv(m_normalMatrix, 1, GL_FALSE, glm::value_ptr(normals));
        }
        glBindVertexArray(mesh.vertexArray(false));
        glDrawElements(GL_TRIANGLES, m_counts[m_objectMesh[i]], GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
}

// The multiplication wraps modulo 2^64, as FNV-1a intends, and the result depends on byte order as
// well as values. Rows of four-byte pixels meet the default pack alignment, so the buffer holds no
// padding.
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
                          const std::function<void()>& drawFloor, const std::function<void()>& drawLitFloor)
{
    Measurement result;
    std::vector<double> renderer;
    std::vector<double> plain;
    std::vector<double> ratios;
    std::vector<double> lit;
    std::vector<double> litRatios;
    // One slice takes three turns of 0.1 s, so 10 seconds give 33 slices. Very short times would
    // truncate to 0 and are raised to 1, so the medians have a value to work on.
    const int slices = std::max(1, static_cast<int>(seconds / (3.0 * sliceSeconds)));
    for (int slice = 0; slice < slices; ++slice) {
        // Counting covers only the renderer's turn. The vectors below grow after it is switched
        // off, so their allocations stay out of the total; the reset makes each slice's count fit
        // for adding up.
        resetAllocationCount();
        countAllocations(true);
        const double rate = framesPerSecond(sliceSeconds, renderFrame, result.rendererFrames);
        countAllocations(false);
        renderer.push_back(rate);
        result.allocations += allocationCount();
        int floorFrames = 0;
        plain.push_back(framesPerSecond(sliceSeconds, drawFloor, floorFrames));
        // Divided within the slice: 50 against 100 fps and, on a machine at half speed, 25 against
        // 50 both give 0.5. The median of these need not equal the quotient of the two median
        // rates.
        ratios.push_back(renderer.back() / plain.back());
        lit.push_back(framesPerSecond(sliceSeconds, drawLitFloor, floorFrames));
        litRatios.push_back(renderer.back() / lit.back());
    }
    result.renderer = median(renderer);
    result.floor = median(plain);
    result.ratio = median(ratios);
    result.litFloor = median(lit);
    result.litRatio = median(litRatios);
    return result;
}

} // namespace tessarine::bench
