#include "legacy_scene_image.h"

#include <algorithm>
#include <bit>

namespace tessarine::support {
namespace {

// By hand rather than through the program's own field writers, so the
// files do not share a fault with the reader they test.
void put(base::Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace

LegacySceneImage& LegacySceneImage::u32(std::size_t offset, std::uint32_t value)
{
    grow(offset + 4);
    put(m_image, offset, value);
    return *this;
}

LegacySceneImage& LegacySceneImage::i32(std::size_t offset, std::int32_t value)
{
    return u32(offset, static_cast<std::uint32_t>(value));
}

LegacySceneImage& LegacySceneImage::f32(std::size_t offset, float value)
{
    return u32(offset, std::bit_cast<std::uint32_t>(value));
}

LegacySceneImage& LegacySceneImage::f32x3(std::size_t offset, float x, float y, float z)
{
    return f32(offset, x).f32(offset + 4, y).f32(offset + 8, z);
}

LegacySceneImage& LegacySceneImage::text(std::size_t offset, const std::string& value)
{
    grow(offset + value.size());
    std::copy(value.begin(), value.end(), m_image.begin() + static_cast<std::ptrdiff_t>(offset));
    return *this;
}

base::Bytes LegacySceneImage::encoded() const
{
    base::Bytes out;
    std::size_t at = 0;
    while (at < m_image.size()) {
        std::size_t run = 0;
        while (at + run < m_image.size() && m_image[at + run] == 0 && run < 0xFFFF)
            ++run;
        if (run >= 6) {
            out.insert(out.end(), {'A', 'B', 'S', static_cast<std::uint8_t>(run), static_cast<std::uint8_t>(run >> 8)});
            at += run;
        } else {
            out.push_back(m_image[at++]);
        }
    }
    return out;
}

base::Bytes LegacySceneImage::fileOf(const base::Bytes& encoded, float version, std::uint32_t length)
{
    base::Bytes out(43 + encoded.size(), 0);
    std::copy_n("TSR scene file, old version", 27, out.begin());
    put(out, 31, std::bit_cast<std::uint32_t>(version));
    put(out, 35, 0xDEADBEEF);
    put(out, 39, length == wholeLength ? static_cast<std::uint32_t>(encoded.size()) : length);
    std::copy(encoded.begin(), encoded.end(), out.begin() + 43);
    return out;
}

void LegacySceneImage::grow(std::size_t size)
{
    if (m_image.size() < size)
        m_image.resize(size, 0);
}

} // namespace tessarine::support
