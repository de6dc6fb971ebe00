// Frames per second of the renderer at 800 × 600 on the headless context
// (llvmpipe in CI) for the scenes a screensaver shows most, each against
// the floor (render_floor.h) drawing the same buffers with the same matrices
// of the same frame, unlit and lit per vertex by the scene's lights, and the
// heap allocations of the renderer's frames:
//
// - many small objects, 1,000 and then 5,000 cards and cubes of four shared
//   meshes, half of them flying along closed key animations, one
//   directional light and an ambient one;
// - the corpus scene, 200 objects alternating the tiger and the teapot of
//   the corpus on a 20 × 10 grid, one point light, linear fog.
//
// usage: scenes_render_bench [SECONDS_PER_CASE] (default 4, a third of it the renderer's)
//        scenes_render_bench --profile 1000|5000|corpus FRAMES [floor|litfloor] (the
//        renderer's frames alone, or the unlit or the lit floor's, for callgrind's
//        --toggle-collect=*profiledFrames*)

#include "render_floor.h"

#include "engine/animation.h"
#include "engine/frame.h"
#include "engine/gl/device.h"
#include "engine/image/picture.h"
#include "engine/light.h"
#include "engine/material.h"
#include "engine/mesh_builder.h"
#include "engine/texture.h"
#include "engine/viewport.h"
#include "engine/xfile/x_file_reader.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace tessarine::engine {
namespace {

constexpr int width = bench::benchWidth;
constexpr int height = bench::benchHeight;

struct BenchScene {
    FramePtr root = Frame::create();
    FramePtr camera = Frame::create(*root);
    std::vector<MeshBuilderPtr> meshes; // one per object, shared where objects share
    std::vector<FramePtr> objects;
    std::vector<std::unique_ptr<Animation>> animations;
    float time = 0.0f;

    void add(const MeshBuilderPtr& mesh, const Vector3& position)
    {
        FramePtr frame = Frame::create(*root);
        frame->setPosition(root.get(), position.x, position.y, position.z);
        (void)frame->addVisual(mesh);
        meshes.push_back(mesh);
        objects.push_back(frame);
    }

    // As the player's step does: every animation to the scene's time.
    void advance()
    {
        time += 0.05f;
        for (const auto& animation : animations)
            (void)animation->setTime(time);
    }
};

// A face of four corners, clockwise seen from outside.
void addQuad(std::vector<std::uint32_t>& data, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
             std::uint32_t normal)
{
    data.push_back(4);
    for (const std::uint32_t corner : {a, b, c, d}) {
        data.push_back(corner);
        data.push_back(normal);
    }
}

MeshBuilderPtr makeCard(float size)
{
    const float h = size * 0.5f;
    const std::vector<Vector3> vertices = {{-h, -h, 0.0f}, {-h, h, 0.0f}, {h, h, 0.0f}, {h, -h, 0.0f}};
    const std::vector<Vector3> normals = {{0.0f, 0.0f, -1.0f}};
    std::vector<std::uint32_t> data;
    addQuad(data, 0, 1, 2, 3, 0); // facing the camera, which looks along +z
    data.push_back(0);
    auto mesh = MeshBuilder::create();
    if (failed(mesh->addFaces(vertices, normals, data)))
        std::abort();
    for (std::uint32_t v = 0; v < 4; ++v)
        (void)mesh->setTextureCoordinates(v, v >= 2 ? 1.0f : 0.0f, v == 1 || v == 2 ? 0.0f : 1.0f);
    return mesh;
}

MeshBuilderPtr makeCube(float size)
{
    const float h = size * 0.5f;
    std::vector<Vector3> vertices;
    for (int i = 0; i < 8; ++i)
        vertices.push_back({(i & 1) != 0 ? h : -h, (i & 2) != 0 ? h : -h, (i & 4) != 0 ? h : -h});
    const std::vector<Vector3> normals = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
    std::vector<std::uint32_t> data;
    addQuad(data, 0, 2, 3, 1, 0); // z−
    addQuad(data, 5, 7, 6, 4, 1); // z+
    addQuad(data, 4, 6, 2, 0, 2); // x−
    addQuad(data, 1, 3, 7, 5, 3); // x+
    addQuad(data, 4, 0, 1, 5, 4); // y−
    addQuad(data, 2, 6, 7, 3, 5); // y+
    data.push_back(0);
    auto mesh = MeshBuilder::create();
    if (failed(mesh->addFaces(vertices, normals, data)))
        std::abort();
    for (std::uint32_t v = 0; v < 8; ++v)
        (void)mesh->setTextureCoordinates(v, (v & 1) != 0 ? 1.0f : 0.0f, (v & 2) != 0 ? 1.0f : 0.0f);
    return mesh;
}

TexturePtr makeChecker()
{
    std::vector<std::uint32_t> pixels(32 * 32);
    for (std::uint32_t y = 0; y < 32; ++y)
        for (std::uint32_t x = 0; x < 32; ++x)
            pixels[y * 32 + x] = ((x / 4 + y / 4) % 2 != 0) ? 0xFFFFFFFFu : 0xFF2040C0u;
    return std::make_shared<Texture>(32, 32, std::move(pixels), false);
}

// count objects in columns × rows filling the view, every other one flying.
void fillWithSmallObjects(BenchScene& scene, int count)
{
    const TexturePtr checker = makeChecker();
    std::vector<MeshBuilderPtr> shapes = {makeCard(0.8f), makeCard(0.8f), makeCube(0.6f), makeCube(0.6f)};
    shapes[0]->setColorRGB(0.9f, 0.3f, 0.2f);
    shapes[1]->setTexture(checker);
    shapes[2]->setColorRGB(0.2f, 0.8f, 0.3f);
    shapes[3]->setTexture(checker);
    const int columns = count >= 5000 ? 100 : 40;
    const int rows = count / columns;
    const float step = count >= 5000 ? 0.7f : 1.4f;
    for (int i = 0; i < count; ++i) {
        const int column = i % columns;
        const int row = i / columns;
        const Vector3 place(step * (static_cast<float>(column) - 0.5f * static_cast<float>(columns - 1)),
                            step * (static_cast<float>(row) - 0.5f * static_cast<float>(rows - 1)), 0.0f);
        scene.add(shapes[static_cast<std::size_t>(i % 4)], place);
        if (i % 2 == 1) {
            auto animation = std::make_unique<Animation>();
            (void)animation->setOptions(animationClosed | animationSplinePosition);
            (void)animation->addPositionKey(0.0f, place);
            (void)animation->addPositionKey(1.0f, place + Vector3(0.3f, 0.2f, -1.0f));
            (void)animation->addPositionKey(2.0f, place + Vector3(-0.2f, 0.3f, 0.5f));
            (void)animation->addPositionKey(3.0f, place);
            animation->setFrame(scene.objects.back());
            scene.animations.push_back(std::move(animation));
        }
    }
    const float distance = count >= 5000 ? 80.0f : 60.0f;
    scene.camera->setPosition(scene.root.get(), 0.0f, 0.0f, -distance);
    auto sun = std::make_shared<Light>(LightType::directional, 0.8f, 0.8f, 0.75f);
    FramePtr sunFrame = Frame::create(*scene.root);
    (void)sunFrame->setOrientation(scene.root.get(), {0.3f, -0.5f, 1.0f}, {0.0f, 1.0f, 0.0f});
    (void)sunFrame->addLight(sun);
    (void)scene.root->addLight(std::make_shared<Light>(LightType::ambient, 0.25f, 0.25f, 0.25f));
}

MeshBuilderPtr loadCorpusMesh(const std::string& name)
{
    const std::string folder = TESSARINE_CORPUS "/x/dxsdk/";
    xfile::LoadOptions options;
    options.loadTexture = [&folder](const std::string& file) -> TexturePtr {
        auto picture = image::loadPicture(folder + file);
        if (!picture)
            return nullptr;
        return std::make_shared<Texture>(picture->width, picture->height, std::move(picture->pixels), false);
    };
    auto mesh = MeshBuilder::create();
    const base::Status loaded = xfile::loadXFileIntoMeshBuilder(folder + name, *mesh, options);
    if (!loaded) {
        std::fprintf(stderr, "scenes_render_bench: %s: %s\n", name.c_str(), loaded.message().c_str());
        return nullptr;
    }
    return mesh;
}

// 200 objects, the tiger and the teapot in turn, 20 × 10, one point light and linear fog.
bool fillWithCorpus(BenchScene& scene)
{
    const MeshBuilderPtr tiger = loadCorpusMesh("tiger.x");
    const MeshBuilderPtr teapot = loadCorpusMesh("teapot.x");
    if (!tiger || !teapot)
        return false;
    for (int i = 0; i < 200; ++i) {
        const auto column = static_cast<float>(i % 20);
        const auto row = static_cast<float>(i / 20);
        scene.add(i % 2 == 0 ? tiger : teapot, {-19.0f + 2.0f * column, -4.5f + 1.0f * row, 1.5f * row});
    }
    scene.camera->setPosition(scene.root.get(), 0.0f, 2.0f, -30.0f);
    scene.root->setSceneFogEnable(true);
    scene.root->setSceneFogColor(0xFF808890u);
    (void)scene.root->setSceneFogParams(20.0f, 60.0f, 1.0f);
    auto lamp = std::make_shared<Light>(LightType::point, 1.0f, 0.95f, 0.9f);
    FramePtr lampFrame = Frame::create(*scene.root);
    lampFrame->setPosition(scene.root.get(), 0.0f, 10.0f, -10.0f);
    (void)lampFrame->addLight(lamp);
    (void)scene.root->addLight(std::make_shared<Light>(LightType::ambient, 0.2f, 0.2f, 0.2f));
    return true;
}

void measure(const char* name, BenchScene& scene, gl::Device& device, double seconds)
{
    Viewport viewport(scene.camera, width, height);
    (void)viewport.setBack(400.0f);
    bench::Floor floor(scene.meshes, scene.objects, *scene.root, false);
    bench::Floor litFloor(scene.meshes, scene.objects, *scene.root, true);
    auto renderFrame = [&] {
        scene.advance();
        (void)device.renderFrame(*scene.root, viewport);
        (void)device.update();
    };
    auto drawFloor = [&] {
        scene.advance();
        floor.draw(viewport, true);
    };
    auto drawLitFloor = [&] {
        scene.advance();
        litFloor.draw(viewport, true);
    };
    // Moving objects are lit into kept colours twice before they are taken
    // to move on; the driver compiles what each way of drawing needs on first use.
    for (int warm = 0; warm < 10; ++warm) {
        renderFrame();
        drawFloor();
        drawLitFloor();
    }
    const bench::Measurement measured = bench::measurePaired(seconds, renderFrame, drawFloor, drawLitFloor);
    const gl::FrameStats& stats = device.lastFrame();
    std::printf("%s: %zu objects, %zu animated\n", name, scene.objects.size(), scene.animations.size());
    std::printf("  renderer: %.1f fps (%zu draws, %zu triangles, %zu objects lit and kept, %zu lit while drawn, %zu left "
                "out a frame)\n",
                measured.renderer, stats.drawCalls, stats.triangles, stats.meshesLit, stats.meshesLitWhileDrawn,
                stats.objectsCulled);
    std::printf("  floor:     %.1f fps, leaving out what is out of view\n", measured.floor);
    std::printf("  lit floor: %.1f fps, leaving out what is out of view\n", measured.litFloor);
    std::printf("  ratio:     %.2f of the floor, %.2f of the lit floor\n", measured.ratio, measured.litRatio);
    std::printf("  heap allocations over %d rendered frames: %zu\n", measured.rendererFrames, measured.allocations);
}

// One frame of the renderer's, or of the floor's when there is one.
void drawFrame(BenchScene& scene, gl::Device& device, const Viewport& viewport, bench::Floor* floor)
{
    scene.advance();
    if (floor) {
        floor->draw(viewport, true);
    } else {
        (void)device.renderFrame(*scene.root, viewport);
        (void)device.update();
    }
    glFinish();
}

// Kept out of line for callgrind's --toggle-collect=*profiledFrames*.
[[gnu::noinline]] void profiledFrames(BenchScene& scene, gl::Device& device, const Viewport& viewport,
                                      bench::Floor* floor, long frames)
{
    for (long frame = 0; frame < frames; ++frame)
        drawFrame(scene, device, viewport, floor);
}

// The renderer's frames alone, or the floor's, after three warm ones
// (render_bench.cpp: profile).
void profile(BenchScene& scene, gl::Device& device, const std::string& floorKind, long frames)
{
    Viewport viewport(scene.camera, width, height);
    (void)viewport.setBack(400.0f);
    const bool ofFloor = floorKind == "floor" || floorKind == "litfloor";
    std::unique_ptr<bench::Floor> floor =
        ofFloor ? std::make_unique<bench::Floor>(scene.meshes, scene.objects, *scene.root, floorKind == "litfloor") : nullptr;
    for (int warm = 0; warm < 10; ++warm) // the programs made, the caches full
        drawFrame(scene, device, viewport, floor.get());
    profiledFrames(scene, device, viewport, floor.get(), frames);
    std::printf("%ld frames, pixels %016llx\n", frames, static_cast<unsigned long long>(bench::pixelHash()));
}

// `profiled`: the scene to profile (1000, 5000 or corpus) for `frames`
// frames; empty: every scene measured.
int run(double seconds, const std::string& profiled, const std::string& floorKind, long frames)
{
    const auto opened = bench::openBenchDevice("scenes_render_bench");
    if (!opened)
        return 1;
    const auto& context = opened->context;
    gl::Device& device = *opened->device;
    std::printf("%s, %s, %dx%d\n", context->renderer().c_str(), context->version().c_str(), width, height);

    for (const int count : {1000, 5000}) {
        if (!profiled.empty() && profiled != std::to_string(count))
            continue;
        BenchScene scene;
        fillWithSmallObjects(scene, count);
        if (!profiled.empty()) {
            profile(scene, device, floorKind, frames);
            return 0;
        }
        const std::string name = std::to_string(count) + " small objects";
        measure(name.c_str(), scene, device, seconds);
    }
    BenchScene corpus;
    if (!fillWithCorpus(corpus))
        return 1;
    if (!profiled.empty())
        profile(corpus, device, floorKind, frames);
    else
        measure("corpus scene (tiger and teapot)", corpus, device, seconds);
    return 0;
}

} // namespace
} // namespace tessarine::engine

int main(int argc, char** argv)
{
    if (argc > 3 && std::string(argv[1]) == "--profile")
        return tessarine::engine::run(0.0, argv[2], argc > 4 ? argv[4] : "", std::atol(argv[3]));
    const double seconds = argc > 1 ? std::atof(argv[1]) : 4.0;
    return tessarine::engine::run(seconds > 0.0 ? seconds : 4.0, "", "", 0);
}
