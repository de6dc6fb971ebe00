#include "scene_fixture.h"

#include "base/little_endian.h"
#include "support/scene_rig.h"

#include <fstream>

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
    return writeBmp(name, width, height, [rgb](int, int) { return rgb; }, Rows::fromBottom);
}

std::string SceneFixture::writeBmp(const std::string& name, int width, int height, const PicturePixels& rgb, Rows rows)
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
    base::storeI32(file, 22, rows == Rows::fromTop ? -height : height);
    base::storeU16(file, 26, 1);
    base::storeU16(file, 28, 24);
    base::storeU32(file, 34, static_cast<std::uint32_t>(pixelBytes));
    for (int y = 0; y < height; ++y) {
        const int stored = rows == Rows::fromTop ? y : height - 1 - y;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t color = rgb(x, y);
            const std::size_t at = 54 + static_cast<std::size_t>(stored) * row + static_cast<std::size_t>(x) * 3;
            file[at] = static_cast<std::uint8_t>(color & 0xFF);
            file[at + 1] = static_cast<std::uint8_t>(color >> 8 & 0xFF);
            file[at + 2] = static_cast<std::uint8_t>(color >> 16 & 0xFF);
        }
    }
    const std::string path = scratchPath(name);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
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
