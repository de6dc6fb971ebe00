#include "scene_rig.h"

#include "engine/viewport.h"
#include "scene/mesh_textures.h"
#include "scene/textures.h"
#include "engine/xfile/x_file_writer.h"

#include <gtest/gtest.h>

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
