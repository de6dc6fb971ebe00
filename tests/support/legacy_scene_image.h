#pragma once
// An old scene image written field by field at the offsets of the old
// tables, and its file: the 43-byte head, then the image with its zero runs
// packed as "ABS" runs.

#include "base/little_endian.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tessarine::support {

class LegacySceneImage {
public:
    LegacySceneImage& u32(std::size_t offset, std::uint32_t value);
    LegacySceneImage& i32(std::size_t offset, std::int32_t value);
    LegacySceneImage& f32(std::size_t offset, float value);
    LegacySceneImage& f32x3(std::size_t offset, float x, float y, float z);
    LegacySceneImage& text(std::size_t offset, const std::string& value);

    // The image with its zero runs of six bytes or more packed.
    base::Bytes encoded() const;
    base::Bytes file(float version = 0.92f) const { return fileOf(encoded(), version); }

    // A file of already encoded bytes; its head gives `length` as the
    // encoded length when one is given, else the true one.
    static base::Bytes fileOf(const base::Bytes& encoded, float version, std::uint32_t length = wholeLength);
    static constexpr std::uint32_t wholeLength = 0xFFFFFFFF;

private:
    void grow(std::size_t size);

    base::Bytes m_image;
};

} // namespace tessarine::support
