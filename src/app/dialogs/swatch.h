#pragma once
// The swatch that shows a colour beside its button, in every dialog that
// sets one.

#include "engine/color.h"

#include <cstdint>
#include <span>

namespace tessarine::app::dialogs {

// `paintSwatch`, as data. A swatch shows the colour's red, green and blue,
// except that white is shown as 254, 254, 254. The answer is 0xFFRRGGBB.
std::uint32_t swatchColor(engine::Color color);
// Paints the swatch into `pixels` (width × height, rows from the top, the
// 0xAARRGGBB words of swatchColor): every pixel from (1, 1) to (width − 2,
// height − 2), leaving the outermost ring of pixels as it was.
void paintSwatch(std::span<std::uint32_t> pixels, int width, int height, engine::Color color);

} // namespace tessarine::app::dialogs
