#pragma once
// JPEGs written by libjpeg's own encoder, for the kinds of picture no freely
// licensed file in tests/data shows: grey, Adobe CMYK and progressive. Each
// is a smooth gradient, so its decoding can be held to the pixels it was
// made from within JPEG's loss.

#include "base/little_endian.h"

#include <cstdint>
#include <vector>

namespace tessarine::engine::image::test {

enum class JpegKind { Gray, AdobeCmyk, Progressive };

struct GeneratedJpeg {
    base::Bytes bytes;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint32_t> pixels; // what it shows, 0xAABBGGRR, rows from the top
};

GeneratedJpeg generateJpeg(JpegKind kind);

} // namespace tessarine::engine::image::test
