// tessarine-cli thumbnail: the picture the desktop shows for one of our
// files, called by the freedesktop thumbnailer entry with IN OUT SIZE. An X
// file shows its model, a scene file its first frame, a module or packaged
// show the first frame of its first scene. When nothing can be drawn (no
// OpenGL, a damaged file) the program's icon stands in, so the file manager
// still shows whose file it is.

#include "command.h"
#include "headless_render.h"
#include "player/show_file_kind.h"
#include "program_files.h"
#include "scene_snapshot.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace tessarine::cli {

namespace {

// Larger than any size a desktop asks for ("x-large" is 512, "xx-large" 1024).
constexpr long largestThumbnail = 2048;

int usage()
{
    std::fputs("usage: tessarine-cli thumbnail IN OUT.png SIZE\n", stderr);
    return 2;
}

struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // R, G, B, A, rows top down
};

bool readPng(const std::string& path, RgbaPicture& picture)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        return false;
    image.format = PNG_FORMAT_RGBA;
    picture.pixels.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr) == 0)
        return false;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    return picture.width > 0 && picture.height > 0;
}

// Each target pixel averages the source pixels under it, weighted by
// alpha so the transparent corners do not darken the edge; enlarging takes
// the nearest source pixel.
RgbaPicture scaled(const RgbaPicture& source, int size)
{
    const auto side = static_cast<std::size_t>(size);
    RgbaPicture result{size, size, std::vector<std::uint8_t>(side * side * 4u)};
    const auto index = [](int x, int y, int width) {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4u;
    };
    for (int y = 0; y < size; ++y) {
        const int y0 = y * source.height / size;
        const int y1 = std::max(y0 + 1, (y + 1) * source.height / size);
        for (int x = 0; x < size; ++x) {
            const int x0 = x * source.width / size;
            const int x1 = std::max(x0 + 1, (x + 1) * source.width / size);
            double color[3] = {};
            double alpha = 0.0;
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    const std::uint8_t* p = &source.pixels[index(sx, sy, source.width)];
                    for (int c = 0; c < 3; ++c)
                        color[c] += p[c] * double(p[3]);
                    alpha += p[3];
                }
            }
            std::uint8_t* out = &result.pixels[index(x, y, size)];
            const double count = double((x1 - x0) * (y1 - y0));
            for (int c = 0; c < 3; ++c)
                out[c] = alpha > 0.0 ? static_cast<std::uint8_t>(color[c] / alpha + 0.5) : 0;
            out[3] = static_cast<std::uint8_t>(alpha / count + 0.5);
        }
    }
    return result;
}

// The program's icon from the program folder's icons/, at SIZE.
bool writeIcon(const std::string& out, int size)
{
    const std::string iconPath = programFolderOf(defaultPlayerProgram()) + "icons/tessarine.png";
    RgbaPicture icon;
    if (!readPng(iconPath, icon)) {
        std::fprintf(stderr, "tessarine-cli: %s: the program's icon could not be read\n", iconPath.c_str());
        return false;
    }
    const RgbaPicture picture = scaled(icon, size);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&image, out.c_str(), 0, picture.pixels.data(), 0, nullptr) == 0) {
        std::fprintf(stderr, "tessarine-cli: %s: %s\n", out.c_str(), image.message);
        return false;
    }
    return true;
}

base::Status drawThumbnail(const std::string& in, const std::string& out, int size)
{
    auto target = openHeadlessTarget(size, size);
    if (!target)
        return base::fail(target.error().message);
    const std::string programFolder = programFolderOf(defaultPlayerProgram());
    base::Status drawn;
    switch (player::showFileKind(in)) {
    case player::ShowFileKind::mesh: drawn = renderModel(*target, in, ModelView{}); break;
    case player::ShowFileKind::package: drawn = renderPackageSnapshot(*target, in, programFolder); break;
    // Its scenes lie beside it, if anywhere: none of them is the list's own.
    case player::ShowFileKind::list: drawn = base::fail(in + ": a scene list has no picture of its own"); break;
    case player::ShowFileKind::scene: drawn = renderSceneSnapshot(*target, in, programFolder); break;
    }
    if (!drawn)
        return drawn;
    return writeBackBufferPng(*target, out);
}

} // namespace

int runThumbnail(std::span<char* const> args)
{
    if (args.size() != 3)
        return usage();
    const std::string in = args[0];
    const std::string out = args[1];
    char* end = nullptr;
    const long size = std::strtol(args[2], &end, 10);
    if (end == args[2] || *end != '\0' || size < 1 || size > largestThumbnail)
        return usage();

    const base::Status drawn = drawThumbnail(in, out, static_cast<int>(size));
    if (drawn)
        return 0;
    std::fprintf(stderr, "tessarine-cli: %s; showing the program's icon\n", drawn.message().c_str());
    return writeIcon(out, static_cast<int>(size)) ? 0 : 1;
}

} // namespace tessarine::cli
