#pragma once
// The toolbar's pictures: the SVG drawings under resources/icons/, built
// into the program and rendered at 24 × 24 and 48 × 48 pixels, and at those
// sizes times 1.5, 2 and 3 for high-density screens.

#include <QIcon>

#include <string_view>

namespace tessarine::app {

// The icon of `name` ("new_scene"); a null icon when there is no such drawing.
QIcon commandIcon(std::string_view name);

} // namespace tessarine::app
