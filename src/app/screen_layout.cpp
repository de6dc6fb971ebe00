#include "app/screen_layout.h"

#include <algorithm>
#include <cmath>

namespace tessarine::app {

DisplayState displayForScreen(const DisplayState& mode, int width, int height, int maxSide)
{
    if (width <= 0 || height <= 0 || mode.displayHeight <= 0 || maxSide <= 0)
        return mode;
    const double shape = double(width) / double(height);
    DisplayState display = mode;
    double bufferWidth = mode.displayHeight * shape;
    double bufferHeight = mode.displayHeight;
    const double larger = std::max(bufferWidth, bufferHeight);
    if (larger > maxSide) {
        bufferWidth = bufferWidth * maxSide / larger;
        bufferHeight = bufferHeight * maxSide / larger;
    }
    display.displayWidth = std::clamp(int(std::lround(bufferWidth)), 1, maxSide);
    display.displayHeight = std::clamp(int(std::lround(bufferHeight)), 1, maxSide);
    return display;
}

} // namespace tessarine::app
