#pragma once
// The player's picture of a card scene (support/moving_scene.h) at one
// moment, drawn by the scene runtime on a headless framebuffer, that the
// window tests hold their views' pictures against.

#include <QImage>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

namespace tessarine::app {

struct CardMoment {
    std::int64_t videoFrame = 0; // of a clip of 15 frames a second
    float animTime = 0.0f;       // what the procedural textures draw for
    int width = 800;             // the back buffer and the display
    int height = 600;
    int depth = 16;
};

// Where a view of `window` shows a back buffer of `buffer`: scaled to fit,
// centred, in the window's coordinates.
QRect backBufferIn(const QWidget& view, const QWidget& window, QSize buffer);

// 0xRRGGBB, rows from the top; empty without OpenGL.
std::vector<std::uint32_t> playersPicture(const std::string& scene, const CardMoment& moment);

// Each of the card's points in `picture` (the back buffer as `shot` shows
// it) against the player's picture, within the steps of a 16-bit display.
void expectThePlayersCard(const QImage& shot, const QRect& picture, const std::vector<std::uint32_t>& players,
                          const CardMoment& moment);

} // namespace tessarine::app
