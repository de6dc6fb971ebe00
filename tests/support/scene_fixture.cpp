/*
 * Builds the scene context a test starts from, frames first and the new scene after them, and
 * passes file writing and loading on to the support helpers and loadObject. The write functions
 * return the full scratch path, which is what load takes.
 */
#include "support/scene_fixture.h"

#include "support/scene_rig.h"


namespace tessarine::scene {

SceneFixture::SceneFixture()
{
    rig = support::buildShellFrames(context);
    newScene(context);
}

std::string SceneFixture::scratchPath(const std::string& name)
{
    if (!m_scratch)
        m_scratch.emplace();
    return m_scratch->file(name);
}

std::string SceneFixture::writeBmp(const std::string& name, int width, int height, std::uint32_t rgb)
{
    // Every pixel has the same colour, so either row order would give the same picture.
    return writeBmp(name, width, height, [rgb](int, int) { return rgb; }, Rows::fromBottom);
}

std::string SceneFixture::writeBmp(const std::string& name, int width, int height, const PicturePixels& rgb, Rows rows)
{
    const std::string path = scratchPath(name);
    support::writeBmpFile(path, width, height, rgb, rows == Rows::fromTop);
    return path;
}

std::string SceneFixture::writeCube(const std::string& name, std::uint32_t color)
{
    const std::string path = scratchPath(name);
    support::writeCubeFile(path, color);
    return path;
}

int SceneFixture::load(const std::string& path)
{
    return loadObject(context, path);
}

} // namespace tessarine::scene
