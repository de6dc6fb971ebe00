#include "scene_io_fixture.h"

#include "animation/playback.h"
#include "engine/mesh_builder.h"
#include "engine/viewport.h"
#include "engine/xfile/x_file_writer.h"
#include "scene/scene.h"
#include "storage/scene_file.h"

#include <fstream>
#include <iterator>
#include <random>

namespace tessarine::storage {

base::Bytes RecordingProceduralStore::writeBlock()
{
    if (onWrite)
        onWrite();
    return block.empty() ? emptyProceduralTexturesBlock() : block;
}

base::Status RecordingProceduralStore::readBlock(base::ByteView bytes)
{
    if (onRead)
        onRead();
    read.emplace_back(bytes.begin(), bytes.end());
    if (refuse)
        return base::fail("texture list damaged");
    return {};
}

SceneIoFixture::SceneIoFixture()
{
    context.frames.sceneFrame = engine::Frame::create();
    rig = engine::Frame::create(*context.frames.sceneFrame);
    context.frames.cameraFrame = engine::Frame::create(*rig);
    context.frames.viewport = std::make_shared<engine::Viewport>(context.frames.cameraFrame, 800, 600);
    context.environment.programFolder = std::string(TESSARINE_RESOURCES) + "/";
    context.hooks.showKey = [this](int key) { shownKeys.push_back(key); };
    scene::newScene(context);
    shownKeys.clear();
}

SceneIoFixture::~SceneIoFixture()
{
    if (!m_scratch.empty()) {
        std::error_code ignored;
        std::filesystem::permissions(m_scratch, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_scratch, ignored);
    }
}

std::string SceneIoFixture::scratchPath(const std::string& name)
{
    if (m_scratch.empty()) {
        std::random_device random;
        m_scratch = std::filesystem::temp_directory_path()
            / ("tessarine-scene-io-test-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directory(m_scratch);
    }
    const std::filesystem::path path = m_scratch / name;
    std::filesystem::create_directories(path.parent_path());
    return path.string();
}

void SceneIoFixture::writeFile(const std::string& path, base::ByteView bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

base::Bytes SceneIoFixture::readFile(const std::string& path) const
{
    std::ifstream in(path, std::ios::binary);
    return base::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string SceneIoFixture::writeCube(const std::string& name, std::uint32_t color)
{
    engine::MeshBuilder cube;
    const std::vector<engine::Vector3> corners{
        {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1},
    };
    const std::vector<std::uint32_t> faces{
        4, 0, 3, 2, 1, 4, 4, 5, 6, 7, 4, 0, 4, 7, 3, 4, 1, 2, 6, 5, 4, 3, 7, 6, 2, 4, 0, 1, 5, 4, 0,
    };
    EXPECT_EQ(cube.addFaces(corners, {}, faces), engine::ok);
    EXPECT_EQ(cube.generateNormals(0.0f, 0), engine::ok);
    cube.setColor(color);
    const std::string path = scratchPath(name);
    const base::Status saved = engine::xfile::saveXFile(cube, path);
    EXPECT_TRUE(saved) << saved.message();
    return path;
}

std::string SceneIoFixture::corpusFile(const std::string& name)
{
    return std::string(TESSARINE_CORPUS) + "/" + name;
}

int SceneIoFixture::loadObject(const std::string& path)
{
    return scene::loadObject(context, path);
}

int SceneIoFixture::objectCount() const
{
    int count = 0;
    for (const auto& object : context.scene.objects)
        count += object ? 1 : 0;
    return count;
}

int SceneIoFixture::lightCount() const
{
    int count = 0;
    for (const auto& light : context.scene.lights)
        count += light ? 1 : 0;
    return count;
}

} // namespace tessarine::storage
