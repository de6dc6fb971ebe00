#pragma once
// A video file decoded with FFmpeg as a player of it would: the pictures
// (their luma planes, and a hash of every plane) and the music.

#include <cstdint>
#include <string>
#include <vector>

namespace tessarine::support {

struct DecodedVideo {
    int width = 0;
    int height = 0;
    std::vector<std::vector<std::uint8_t>> frames; // luma, rows from the top
    std::vector<std::uint64_t> frameHashes;        // of all planes' pixels
    std::vector<float> audio;                      // the first channel
    int audioRate = 0;
    double audioSeconds = 0.0;
    float audioPeak = 0.0f;
};

// Empty when the file does not open as a video.
DecodedVideo decodeVideo(const std::string& path);

// The mean difference of two luma planes, in levels.
double lumaDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);

} // namespace tessarine::support
