#include "scene_rig.h"

#include "base/little_endian.h"
#include "engine/viewport.h"
#include "scene/mesh_textures.h"
#include "scene/textures.h"
#include "engine/xfile/x_file_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

namespace tessarine::support {

engine::FramePtr buildShellFrames(scene::SceneContext& context)
{
    context.frames.sceneFrame = engine::Frame::create();
    engine::FramePtr rig = engine::Frame::create(*context.frames.sceneFrame);
    context.frames.cameraFrame = engine::Frame::create(*rig);
    context.frames.viewport = std::make_shared<engine::Viewport>(context.frames.cameraFrame, 800, 600);
    context.environment.programFolder = std::string(TESSARINE_RESOURCES) + "/";
    return rig;
}

void installTextureHooks(scene::SceneContext& context)
{
    context.hooks.applyTexture = [&context](scene::SceneObject& object) { scene::applyTexture(context, object); };
    context.hooks.loadMeshTexture = [&context](const std::string& name, std::uint32_t colorArgument,
                                               const std::string& meshFolder) {
        return scene::loadMeshTexture(context, name, colorArgument, meshFolder);
    };
    context.hooks.dropUnusedVideoTextures = [&context] {
        context.videoTextures.dropUnusedVideoTextures(scene::SceneTextureUsers(context.scene));
    };
}

void writeBmpFile(const std::string& path, int width, int height, const std::function<std::uint32_t(int x, int y)>& rgb,
                  bool rowsFromTop)
{
    const std::size_t row = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    const std::size_t pixelBytes = row * static_cast<std::size_t>(height);
    base::Bytes file(54 + pixelBytes, 0);
    file[0] = 'B';
    file[1] = 'M';
    base::storeU32(file, 2, static_cast<std::uint32_t>(file.size()));
    base::storeU32(file, 10, 54);
    base::storeU32(file, 14, 40);
    base::storeI32(file, 18, width);
    base::storeI32(file, 22, rowsFromTop ? -height : height);
    base::storeU16(file, 26, 1);
    base::storeU16(file, 28, 24);
    base::storeU32(file, 34, static_cast<std::uint32_t>(pixelBytes));
    for (int y = 0; y < height; ++y) {
        const int stored = rowsFromTop ? y : height - 1 - y;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t color = rgb(x, y);
            const std::size_t at = 54 + static_cast<std::size_t>(stored) * row + static_cast<std::size_t>(x) * 3;
            file[at] = static_cast<std::uint8_t>(color & 0xFF);
            file[at + 1] = static_cast<std::uint8_t>(color >> 8 & 0xFF);
            file[at + 2] = static_cast<std::uint8_t>(color >> 16 & 0xFF);
        }
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

engine::MeshBuilderPtr cubeMesh(std::uint32_t color)
{
    auto cube = engine::MeshBuilder::create();
    const std::vector<engine::Vector3> corners{
        {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1},
    };
    const std::vector<std::uint32_t> faces{
        4, 0, 3, 2, 1, 4, 4, 5, 6, 7, 4, 0, 4, 7, 3, 4, 1, 2, 6, 5, 4, 3, 7, 6, 2, 4, 0, 1, 5, 4, 0,
    };
    EXPECT_EQ(cube->addFaces(corners, {}, faces), engine::ok);
    EXPECT_EQ(cube->generateNormals(0.0f, 0), engine::ok);
    cube->setColor(color);
    return cube;
}

void writeCubeFile(const std::string& path, std::uint32_t color)
{
    const base::Status saved = engine::xfile::saveXFile(*cubeMesh(color), path);
    EXPECT_TRUE(saved) << saved.message();
}

} // namespace tessarine::support
