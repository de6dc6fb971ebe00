#include "app/dialogs/swatch.h"

#include <cassert>
#include <cstddef>

namespace tessarine::app::dialogs {

std::uint32_t swatchColor(engine::Color color)
{
    std::uint32_t rgb = color & 0xFFFFFFu;
    if (rgb == 0xFFFFFFu)
        rgb = 0xFEFEFEu;
    return 0xFF000000u | rgb;
}

void paintSwatch(std::span<std::uint32_t> pixels, int width, int height, engine::Color color)
{
    assert(width >= 0 && height >= 0 && pixels.size() >= static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const std::uint32_t fill = swatchColor(color);
    for (int y = 1; y <= height - 2; ++y) {
        for (int x = 1; x <= width - 2; ++x)
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = fill;
    }
}

} // namespace tessarine::app::dialogs
