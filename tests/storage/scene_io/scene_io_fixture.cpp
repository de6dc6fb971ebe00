#include "scene_io_fixture.h"

#include "animation/playback.h"
#include "scene/scene.h"
#include "storage/scene_file.h"
#include "support/scene_rig.h"

#include <fstream>
#include <iterator>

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
    rig = support::buildShellFrames(context);
    context.hooks.showKey = [this](int key) { shownKeys.push_back(key); };
    scene::newScene(context);
    shownKeys.clear();
}

SceneIoFixture::~SceneIoFixture()
{
    // A test may have taken a folder's own rights away; the scratch
    // folder can only go with them back, on every folder inside it (each
    // is given them before the walk goes into it).
    if (m_scratch) {
        namespace fs = std::filesystem;
        std::error_code ignored;
        fs::permissions(m_scratch->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        for (auto it = fs::recursive_directory_iterator(m_scratch->path(), ignored);
             it != fs::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->is_directory(ignored))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }
}

std::string SceneIoFixture::scratchPath(const std::string& name)
{
    if (!m_scratch)
        m_scratch.emplace();
    const std::filesystem::path path = m_scratch->path() / name;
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
    const std::string path = scratchPath(name);
    support::writeCubeFile(path, color);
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
