// Frames per second of the renderer at 800 × 600 on the headless context
// (llvmpipe in CI) for a scene the size of a busy show: 300 objects of
// about 500 triangles, 8 lights and an ambient one, linear fog, half of the
// objects textured, a tenth of them translucent. Beside it, in the same
// run, the floor: the renderer's own vertex and index buffers drawn by the
// plainest loop OpenGL allows (one shader, one draw per mesh, nothing else
// changed between draws). The ratio says what the renderer's work costs.
//
// Twice: first the scene standing still, as a show's scene does between
// animations, where the renderer may keep what it worked out last frame
// (lit colours); then with every object spinning, moved before each frame,
// so that every object is lit again every frame.
//
// The renderer leaves out objects whose box lies out of view, which the
// plain loop does not: so each case is measured three ways, the renderer
// drawing everything against the floor, the renderer as it runs against
// the floor, and both leaving out what is out of view (the fair comparison
// of the work a drawn object costs).
//
// The renderer and the floor take turns in slices of a tenth of a second,
// and the ratio is the median of each slice pair's: the machine's speed
// wanders over seconds (other work, a shared host), and a pair measured
// side by side sees the same machine.
//
// Also counts heap allocations over the measured frames: once the caches
// are warm a frame must not allocate.
//
// usage: render_bench [SECONDS_PER_CASE] (default 6, half of it the renderer's)

#include <epoxy/gl.h>

#include "allocation_counter.h"
#include "engine/frame.h"
#include "engine/gl/device.h"
#include "engine/gl/gpu_mesh.h"
#include "engine/headless/headless_context.h"
#include "engine/light.h"
#include "engine/material.h"
#include "engine/mesh_builder.h"
#include "engine/texture.h"
#include "engine/viewport.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace tessarine::engine {
namespace {

constexpr int width = 800;
constexpr int height = 600;
constexpr int objectCount = 300;
constexpr int rings = 16;    // a sphere of rings × segments quads: 480 triangles
constexpr int segments = 16;

MeshBuilderPtr makeSphere(float radius)
{
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    for (int r = 0; r <= rings; ++r) {
        const float polar = 3.14159265f * static_cast<float>(r) / rings;
        for (int s = 0; s <= segments; ++s) {
            const float around = 6.2831853f * static_cast<float>(s) / segments;
            const Vector3 n(std::sin(polar) * std::cos(around), std::cos(polar), std::sin(polar) * std::sin(around));
            vertices.push_back(n * radius);
            normals.push_back(n);
        }
    }
    std::vector<std::uint32_t> data;
    auto index = [](int r, int s) { return static_cast<std::uint32_t>(r * (segments + 1) + s); };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // Clockwise seen from outside; the poles' quads fold into triangles.
            const std::uint32_t corners[4] = {index(r, s), index(r, s + 1), index(r + 1, s + 1), index(r + 1, s)};
            data.push_back(r == 0 || r == rings - 1 ? 3u : 4u);
            for (int k = 0; k < 4; ++k) {
                if ((r == 0 && k == 1) || (r == rings - 1 && k == 2))
                    continue;
                data.push_back(corners[k]);
                data.push_back(corners[k]);
            }
        }
    }
    data.push_back(0);
    auto mesh = MeshBuilder::create();
    if (failed(mesh->addFaces(vertices, normals, data)))
        std::abort();
    for (std::uint32_t v = 0; v < mesh->vertexCount(); ++v) {
        const auto r = static_cast<float>(v / (segments + 1));
        const auto s = static_cast<float>(v % (segments + 1));
        (void)mesh->setTextureCoordinates(v, 2.0f * s / segments, r / rings);
    }
    return mesh;
}

TexturePtr makeTexture(int seed)
{
    std::vector<std::uint32_t> pixels(64 * 64);
    for (std::uint32_t y = 0; y < 64; ++y)
        for (std::uint32_t x = 0; x < 64; ++x)
            pixels[y * 64 + x] = ((x / 8 + y / 8 + static_cast<std::uint32_t>(seed)) % 2 != 0)
                                     ? 0xFFFFFFFFu
                                     : 0xFF000000u | static_cast<std::uint32_t>(seed * 0x203040);
    return std::make_shared<Texture>(64, 64, std::move(pixels), false);
}

struct Scene {
    FramePtr root = Frame::create();
    FramePtr camera = Frame::create(*root);
    std::vector<MeshBuilderPtr> meshes;
    std::vector<FramePtr> objects;
    std::size_t triangles = 0;

    Scene()
    {
        root->setSceneBackground(0xFF101828u);
        root->setSceneFogEnable(true);
        root->setSceneFogColor(0xFF808890u);
        (void)root->setSceneFogParams(20.0f, 140.0f, 1.0f);
        camera->setPosition(root.get(), 0.0f, 10.0f, -40.0f);

        std::vector<TexturePtr> textures;
        for (int t = 0; t < 8; ++t)
            textures.push_back(makeTexture(t));
        auto shiny = std::make_shared<Material>(20.0f);
        shiny->setSpecular(0.6f, 0.6f, 0.6f);
        for (int i = 0; i < objectCount; ++i) {
            auto mesh = makeSphere(1.2f + 0.4f * static_cast<float>(i % 4));
            mesh->setColorRGB(0.3f + 0.1f * static_cast<float>(i % 7), 0.5f, 0.9f - 0.1f * static_cast<float>(i % 5));
            if (i % 2 == 0)
                mesh->setTexture(textures[static_cast<std::size_t>(i / 2) % textures.size()]);
            if (i % 3 == 0)
                mesh->setMaterial(shiny);
            if (i % 10 == 5)
                mesh->setColor(createColorRGBA(0.9f, 0.4f, 0.2f, 0.5f));
            FramePtr frame = Frame::create(*root);
            // 20 columns, 15 rows, stepping back into the fog.
            const auto column = static_cast<float>(i % 20);
            const auto row = static_cast<float>(i / 20);
            frame->setPosition(root.get(), -38.0f + 4.0f * column, -8.0f + 2.0f * row, 4.0f * row);
            (void)frame->addVisual(mesh);
            triangles += mesh->faceCount() * 2;
            meshes.push_back(mesh);
            objects.push_back(frame);
        }
        triangles -= objectCount * 2 * segments; // the pole triangles count once

        const LightType kinds[] = {LightType::directional, LightType::point, LightType::spot, LightType::parallelPoint};
        for (int l = 0; l < 8; ++l) {
            auto light = std::make_shared<Light>(kinds[l % 4], 0.5f, 0.45f + 0.05f * static_cast<float>(l % 3), 0.4f);
            light->setLinearAttenuation(0.02f);
            light->setUmbra(0.6f);
            light->setPenumbra(0.9f);
            FramePtr frame = Frame::create(*root);
            frame->setPosition(root.get(), -30.0f + 8.0f * static_cast<float>(l), 20.0f, -20.0f + 5.0f * static_cast<float>(l));
            (void)frame->setOrientation(root.get(), {0.1f * static_cast<float>(l - 4), -0.6f, 1.0f}, {0.0f, 1.0f, 0.0f});
            (void)frame->addLight(light);
        }
        (void)root->addLight(std::make_shared<Light>(LightType::ambient, 0.2f, 0.2f, 0.2f));
    }
};

// One shader, a matrix a draw, and the renderer's buffers.
class Floor {
public:
    explicit Floor(const Scene& scene)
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
        for (const MeshBuilderPtr& mesh : scene.meshes) {
            auto gpu = std::make_unique<gl::GpuMesh>();
            gpu->update(mesh);
            GLuint count = 0;
            for (const gl::GpuBatch& batch : gpu->batches())
                count += batch.indexCount;
            m_counts.push_back(static_cast<GLsizei>(count));
            m_meshes.push_back(std::move(gpu));
        }
        for (const FramePtr& object : scene.objects)
            m_objects.push_back(object);
    }

    // With `culling`, meshes whose box lies out of view are not drawn.
    void draw(const Viewport& viewport, bool culling)
    {
        glClearColor(0.06f, 0.09f, 0.16f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glUseProgram(m_program);
        const Matrix4 viewProjection = viewport.projection() * viewport.view();
        for (std::size_t i = 0; i < m_meshes.size(); ++i) {
            const Matrix4 matrix = viewProjection * m_objects[i]->worldTransform();
            if (culling && gl::outsideView(m_meshes[i]->box(), matrix))
                continue;
            glUniformMatrix4fv(m_matrix, 1, GL_FALSE, glm::value_ptr(matrix));
            glBindVertexArray(m_meshes[i]->vertexArray(false));
            glDrawElements(GL_TRIANGLES, m_counts[i], GL_UNSIGNED_INT, nullptr);
        }
        glBindVertexArray(0);
    }

    ~Floor() { glDeleteProgram(m_program); }
    Floor(const Floor&) = delete;
    Floor& operator=(const Floor&) = delete;

private:
    GLuint m_program = 0;
    GLint m_matrix = -1;
    std::vector<std::unique_ptr<gl::GpuMesh>> m_meshes;
    std::vector<GLsizei> m_counts;
    std::vector<FramePtr> m_objects;
};

constexpr double sliceSeconds = 0.1;

template <typename Draw>
double framesPerSecond(double seconds, Draw&& draw, int& frames)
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

// The renderer's and the floor's frame rates, and the median of their
// slice pairs' ratios.
struct Measurement {
    double renderer = 0.0;
    double floor = 0.0;
    double ratio = 0.0;
};

int run(double seconds)
{
    auto context = headless::HeadlessContext::create(width, height);
    if (!context) {
        std::fprintf(stderr, "render_bench: %s\n", context.error().message.c_str());
        return 1;
    }
    auto created = gl::Device::create(width, height, (*context)->framebuffer());
    if (!created) {
        std::fprintf(stderr, "render_bench: %s\n", created.error().message.c_str());
        return 1;
    }
    gl::Device& device = **created;
    // As the program sets its device up.
    (void)device.setRenderMode(0x23u);
    (void)device.setTextureQuality(gl::TextureQuality::linear);
    (void)device.setShadeMode(ShadeMode::phong);

    Scene scene;
    Viewport viewport(scene.camera, width, height);
    (void)viewport.setBack(400.0f);
    Floor floor(scene);
    std::printf("%s, %s\n%d objects, %zu triangles, 8 lights + ambient, fog, %d textured, %d translucent, %dx%d\n",
                (*context)->renderer().c_str(), (*context)->version().c_str(), objectCount, scene.triangles,
                objectCount / 2, objectCount / 10, width, height);

    bool spinning = false;
    auto moveScene = [&] {
        if (spinning)
            (void)scene.root->move(1.0f);
    };
    auto renderFrame = [&] {
        moveScene();
        (void)device.renderFrame(*scene.root, viewport);
        (void)device.update();
    };
    bool floorCulls = false;
    auto drawFloor = [&] {
        moveScene();
        floor.draw(viewport, floorCulls);
    };

    for (const bool spin : {false, true}) {
        spinning = spin;
        if (spin) {
            for (std::size_t i = 0; i < scene.objects.size(); ++i)
                (void)scene.objects[i]->setRotation(scene.objects[i].get(), {0.3f, 1.0f, 0.1f},
                                                    0.01f + 0.001f * static_cast<float>(i % 7));
        }
        std::printf("%s\n", spin ? "every object spinning:" : "standing still:");
        // Both ways, so that objects out of view have their caches too.
        for (const bool culling : {false, true}) {
            device.setFrustumCulling(culling);
            for (int warm = 0; warm < 3; ++warm) {
                renderFrame();
                drawFloor();
            }
        }
        glFinish();

        // Each way of leaving out measured against each floor, slice pair by slice pair.
        std::size_t allocations = 0;
        int renderedFrames = 0;
        gl::FrameStats all;
        gl::FrameStats culled;
        auto measure = [&](bool rendererCulls, bool floorLeavesOut) {
            device.setFrustumCulling(rendererCulls);
            floorCulls = floorLeavesOut;
            std::vector<double> renderer;
            std::vector<double> plain;
            std::vector<double> ratios;
            const int slices = std::max(1, static_cast<int>(seconds / (2.0 * sliceSeconds)));
            for (int slice = 0; slice < slices; ++slice) {
                bench::resetAllocationCount();
                bench::countAllocations(true);
                const double rate = framesPerSecond(sliceSeconds, renderFrame, renderedFrames);
                bench::countAllocations(false);
                renderer.push_back(rate);
                allocations += bench::allocationCount();
                int floorFrames = 0;
                plain.push_back(framesPerSecond(sliceSeconds, drawFloor, floorFrames));
                ratios.push_back(renderer.back() / plain.back());
            }
            (rendererCulls ? culled : all) = device.lastFrame();
            return Measurement{median(renderer), median(plain), median(ratios)};
        };
        const Measurement everything = measure(false, false);
        const Measurement leavingOut = measure(true, false);
        const Measurement bothLeavingOut = measure(true, true);

        std::printf("  renderer, everything drawn: %.1f fps (%zu draws, %zu triangles, %zu objects lit a frame, early flushes: %zu)\n",
                    everything.renderer, all.drawCalls, all.triangles, all.meshesLit, all.earlyFlushes);
        std::printf("  renderer, out of view left out: %.1f fps (%zu draws, %zu triangles, %zu objects lit, %zu left out a frame)\n",
                    leavingOut.renderer, culled.drawCalls, culled.triangles, culled.meshesLit, culled.objectsCulled);
        std::printf("  floor:    %.1f fps (%d draws a frame); leaving out what is out of view: %.1f fps\n",
                    everything.floor, objectCount, bothLeavingOut.floor);
        // The target is the still scene's. Spinning, the renderer lights every
        // vertex by eight lights each frame, which the floor does not do at all.
        std::printf("  ratio, everything drawn:        %.2f of the floor %s\n", everything.ratio,
                    spin ? "(every object lit again; the floor lights nothing)" : "(target 0.80)");
        std::printf("  ratio, renderer leaving out:    %.2f of the floor\n", leavingOut.ratio);
        std::printf("  ratio, both leaving out:        %.2f of the floor leaving out\n", bothLeavingOut.ratio);
        std::printf("  heap allocations over %d rendered frames: %zu\n", renderedFrames, allocations);
    }
    return 0;
}

} // namespace
} // namespace tessarine::engine

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 6.0;
    return tessarine::engine::run(seconds > 0.0 ? seconds : 6.0);
}
