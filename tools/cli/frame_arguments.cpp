#include "frame_arguments.h"

#include "engine/headless/headless_context.h"

#include <cstdlib>

namespace tessarine::cli {

bool parseFrameSize(const char* text, int& width, int& height)
{
    char* end = nullptr;
    const long w = std::strtol(text, &end, 10);
    if (end == text || (*end != 'x' && *end != 'X'))
        return false;
    const char* rest = end + 1;
    const long h = std::strtol(rest, &end, 10);
    constexpr long maxSide = engine::headless::HeadlessContext::maxSide;
    if (end == rest || *end != '\0' || w < 1 || h < 1 || w > maxSide || h > maxSide)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool parseCount(const char* text, long low, long high, long& value)
{
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= low && value <= high;
}

} // namespace tessarine::cli
