// Frames per second of the renderer at 800 × 600 on the headless context
// (llvmpipe in CI) for a scene the size of a busy show: 300 objects of
// about 500 triangles, 8 lights and an ambient one, linear fog, half of the
// objects textured, a tenth of them translucent. Beside it, in the same
// run, the floor: the renderer's own vertex and index buffers drawn by the
// plainest loop OpenGL allows (one shader, one draw per mesh, nothing else
// changed between draws), unlit and lit per vertex by the same lights
// (render_floor.h). The ratios say what the renderer's work costs.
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
// The renderer and the floors take turns in slices of a tenth of a second,
// and a ratio is the median of its slice pairs': the machine's speed
// wanders over seconds (other work, a shared host), and a pair measured
// side by side sees the same machine.
//
// Also counts heap allocations over the measured frames: once the caches
// are warm a frame must not allocate.
//
// usage: render_bench [SECONDS_PER_CASE] (default 6, a third of it the renderer's)
//        render_bench --profile still|spinning FRAMES [floor|litfloor] (the renderer's
//        frames alone, or the unlit or the lit floor's)

#include <epoxy/gl.h>

#include "render_floor.h"
#include "engine/frame.h"
#include "engine/gl/device.h"
#include "engine/light.h"
#include "engine/material.h"
#include "engine/mesh_builder.h"
#include "engine/texture.h"
#include "engine/viewport.h"

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace tessarine::engine {
namespace {

constexpr int width = bench::benchWidth;
constexpr int height = bench::benchHeight;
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

    void spin()
    {
        for (std::size_t i = 0; i < objects.size(); ++i)
            (void)objects[i]->setRotation(objects[i].get(), {0.3f, 1.0f, 0.1f}, 0.01f + 0.001f * static_cast<float>(i % 7));
    }
};

// A fixed number of the renderer's frames, or of the floor's, and nothing
// else, to profile (valgrind --tool=callgrind counts the same instructions
// run after run where a clock wanders): FRAMES frames, standing still or spinning.
int profile(gl::Device& device, Scene& scene, Viewport& viewport, bool spin, const std::string& floorKind, long frames);

int run(double seconds, bool profiling, bool profileSpinning, const std::string& profileFloor, long frames)
{
    const auto opened = bench::openBenchDevice("render_bench");
    if (!opened)
        return 1;
    const auto& context = opened->context;
    gl::Device& device = *opened->device;

    Scene scene;
    Viewport viewport(scene.camera, width, height);
    (void)viewport.setBack(400.0f);
    if (profiling)
        return profile(device, scene, viewport, profileSpinning, profileFloor, frames);
    bench::Floor floor(scene.meshes, scene.objects, *scene.root, false);
    bench::Floor litFloor(scene.meshes, scene.objects, *scene.root, true);
    std::printf("%s, %s\n%d objects, %zu triangles, 8 lights + ambient, fog, %d textured, %d translucent, %dx%d\n",
                context->renderer().c_str(), context->version().c_str(), objectCount, scene.triangles,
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
    auto drawLitFloor = [&] {
        moveScene();
        litFloor.draw(viewport, floorCulls);
    };

    for (const bool spin : {false, true}) {
        spinning = spin;
        if (spin)
            scene.spin();
        std::printf("%s\n", spin ? "every object spinning:" : "standing still:");
        // Both ways, so that objects out of view have their caches too.
        for (const bool culling : {false, true}) {
            device.setFrustumCulling(culling);
            for (int warm = 0; warm < 3; ++warm) {
                renderFrame();
                drawFloor();
                drawLitFloor();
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
            const bench::Measurement measured = bench::measurePaired(seconds, renderFrame, drawFloor, drawLitFloor);
            allocations += measured.allocations;
            renderedFrames += measured.rendererFrames;
            (rendererCulls ? culled : all) = device.lastFrame();
            return measured;
        };
        const bench::Measurement everything = measure(false, false);
        const bench::Measurement leavingOut = measure(true, false);
        const bench::Measurement bothLeavingOut = measure(true, true);

        std::printf("  renderer, everything drawn: %.1f fps (%zu draws, %zu triangles, %zu objects lit and kept a frame, %zu lit while drawn, early flushes: %zu)\n",
                    everything.renderer, all.drawCalls, all.triangles, all.meshesLit, all.meshesLitWhileDrawn, all.earlyFlushes);
        std::printf("  renderer, out of view left out: %.1f fps (%zu draws, %zu triangles, %zu objects lit and kept, %zu lit while drawn, %zu left out a frame)\n",
                    leavingOut.renderer, culled.drawCalls, culled.triangles, culled.meshesLit, culled.meshesLitWhileDrawn, culled.objectsCulled);
        std::printf("  floor:     %.1f fps (%d draws a frame); leaving out what is out of view: %.1f fps\n",
                    everything.floor, objectCount, bothLeavingOut.floor);
        std::printf("  lit floor: %.1f fps; leaving out what is out of view: %.1f fps\n", everything.litFloor,
                    bothLeavingOut.litFloor);
        // Spinning, the renderer lights every vertex by eight lights each
        // frame, which the unlit floor does not do at all and the lit one does.
        std::printf("  ratio, everything drawn:        %.2f of the floor (target 0.80), %.2f of the lit floor\n",
                    everything.ratio, everything.litRatio);
        std::printf("  ratio, renderer leaving out:    %.2f of the floor, %.2f of the lit floor\n", leavingOut.ratio,
                    leavingOut.litRatio);
        std::printf("  ratio, both leaving out:        %.2f of the floor leaving out, %.2f of the lit floor leaving out\n",
                    bothLeavingOut.ratio, bothLeavingOut.litRatio);
        std::printf("  heap allocations over %d rendered frames: %zu\n", renderedFrames, allocations);
    }
    return 0;
}

void drawFrame(gl::Device& device, Scene& scene, Viewport& viewport, bool spin, bench::Floor* floor)
{
    if (spin)
        (void)scene.root->move(1.0f);
    if (floor) {
        floor->draw(viewport, false);
    } else {
        (void)device.renderFrame(*scene.root, viewport);
        (void)device.update();
    }
    glFinish();
}

// Kept out of line for callgrind's --toggle-collect=*profiledFrames*: the
// frames after the warm ones, without the programs' compiling.
[[gnu::noinline]] void profiledFrames(gl::Device& device, Scene& scene, Viewport& viewport, bool spin,
                                      bench::Floor* floor, long frames)
{
    for (long frame = 0; frame < frames; ++frame)
        drawFrame(device, scene, viewport, spin, floor);
}

int profile(gl::Device& device, Scene& scene, Viewport& viewport, bool spin, const std::string& floorKind, long frames)
{
    if (spin)
        scene.spin();
    const bool ofFloor = floorKind == "floor" || floorKind == "litfloor";
    std::unique_ptr<bench::Floor> floor =
        ofFloor ? std::make_unique<bench::Floor>(scene.meshes, scene.objects, *scene.root, floorKind == "litfloor") : nullptr;
    for (int warm = 0; warm < 10; ++warm) // the programs made, the caches full
        drawFrame(device, scene, viewport, spin, floor.get());
    profiledFrames(device, scene, viewport, spin, floor.get(), frames);
    std::printf("%ld frames %s%s, pixels %016llx\n", frames, spin ? "spinning" : "standing still",
                ofFloor ? (" (" + floorKind + ")").c_str() : "", static_cast<unsigned long long>(bench::pixelHash()));
    return 0;
}

} // namespace
} // namespace tessarine::engine

// usage: render_bench [SECONDS_PER_CASE]
//        render_bench --profile still|spinning FRAMES [floor|litfloor]
int main(int argc, char** argv)
{
    if (argc > 3 && std::string(argv[1]) == "--profile")
        return tessarine::engine::run(0.0, true, std::string(argv[2]) == "spinning", argc > 4 ? argv[4] : "",
                                      std::atol(argv[3]));
    const double seconds = argc > 1 ? std::atof(argv[1]) : 6.0;
    return tessarine::engine::run(seconds > 0.0 ? seconds : 6.0, false, false, "", 0);
}
