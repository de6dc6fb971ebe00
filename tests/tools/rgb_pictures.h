#pragma once
// Pictures the command line wrote, read back as a viewer of the file would:
// a PNG with libpng, a video's frames with FFmpeg, each as 8-bit RGB rows
// from the top.

#include <cstdint>
#include <string>
#include <vector>

namespace tessarine::cli {

struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    // The mean colour of the square of side `side` centred on (x, y), as
    // 0xRRGGBB; the fractions are of the width and the height.
    std::uint32_t meanAround(double x, double y, int side) const;
};

// Empty when the file does not read as a PNG.
RgbPicture readPng(const std::string& path);
// Every frame of the file's video stream; none when it does not open.
std::vector<RgbPicture> decodeVideoFrames(const std::string& path);

} // namespace tessarine::cli
