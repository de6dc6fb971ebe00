#pragma once
// Test clips made on the spot with libavcodec's MS Video-1 encoder, the
// codec of many AVIs of the era. Every frame shows its own number in eight
// bars across the top half (white for a 1 bit, black for 0, the highest
// bit on the left) and three bands of pure red, green and blue across the
// bottom half, so a test can read back which frame a texture holds and
// that each channel lands where it belongs. MS Video-1 codes flat 4 × 4
// blocks exactly, so the decoded frame is the drawn one to the bit.
//
// A clip of second colours instead shows each second in a pair of pure
// colours of its own, the left half in one and the right half in the
// other (red and green, then blue and yellow, then cyan and magenta, then
// again), for tests that look at a textured object from afar.

#include "base/result.h"
#include "engine/texture.h"

#include <cstdint>
#include <string>

namespace tessarine::engine {

enum class ClipPattern { numberBars, secondColours };

struct TestClip {
    int width = 96;  // a multiple of 32: bars and blocks line up
    int height = 64; // a multiple of 8
    int framesPerSecond = 15;
    int frames = 45;
    int keyFrameInterval = 10; // MS Video-1 puts a key frame after this many others
    ClipPattern pattern = ClipPattern::numberBars;
};

// The colours of second `second` of a clip of second colours, as 0xRRGGBB.
struct SecondColours {
    std::uint32_t left = 0;
    std::uint32_t right = 0;
};
SecondColours clipSecondColours(int second);

base::Status writeTestClip(const std::string& path, const TestClip& clip);

// FFmpeg tells the terminal of every damaged packet; tests that damage
// files on purpose keep it to fatal errors.
void quietVideoLog();

// The frame number a texture of such a clip shows, read from its bars.
int clipFrameShown(const Texture& texture);

} // namespace tessarine::engine
