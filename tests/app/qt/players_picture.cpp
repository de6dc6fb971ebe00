/*
 * Renders one moment of a scene without a window and checks a grabbed view against it.
 * playersPicture draws the reference pixels, backBufferIn works out where a view shows its back
 * buffer, and expectThePlayersCard samples both pictures at the same four fractions of their size.
 * That lets the view's picture be scaled while the reference keeps the moment's own width and
 * height.
 */
#include "players_picture.h"

#include "animation/playback.h"
#include "base/recording_user_interface.h"
#include "runtime/scene_runtime.h"
#include "support/headless_render.h"
#include "video_test_clip.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tessarine::app {
namespace {

// Inside the quarters of the card, off its middle: where the quarters
// meet, a view's scaling of the back buffer blends them.
constexpr double cardPoints[][2] = {{0.42, 0.40}, {0.58, 0.40}, {0.42, 0.60}, {0.58, 0.60}};

} // namespace

QRect backBufferIn(const QWidget& view, const QWidget& window, QSize buffer)
{
    const QRect area(view.mapTo(&window, QPoint(0, 0)), view.size());
    // The limiting side fills the view and the other leaves equal bars: 800 x 600 in a 1000 x 600
    // view stays 800 x 600, starting 100 pixels in.
    const QSize fitted = buffer.scaled(area.size(), Qt::KeepAspectRatio);
    return QRect(area.topLeft() + QPoint((area.width() - fitted.width()) / 2, (area.height() - fitted.height()) / 2),
                 fitted);
}

std::vector<std::uint32_t> playersPicture(const std::string& scene, const CardMoment& moment)
{
    support::HeadlessRender gl;
    gl.open(moment.width, moment.height);
    if (!gl.isOpen())
        return {};
    base::RecordingUserInterface ui;
    double seconds = 0.0;
    // The clock reads `seconds` by reference, so assigning it below moves the show's time between
    // the two steps.
    runtime::SceneRuntime show(ui, {TESSARINE_PROGRAM_FOLDER, "", true, moment.width, moment.height,
                                    [&seconds] { return seconds; }});
    show.setDisplay(moment.width, moment.height, moment.depth);
    EXPECT_TRUE(show.open(scene));
    // The loop begins at the first step; the second lands in the frame.
    EXPECT_TRUE(show.advance(0.0f));
    // Half a frame in keeps rounding from picking a neighbour: frame 7 at 15 a second gives 7.5 /
    // 15 = 0.5 s.
    seconds = (static_cast<double>(moment.videoFrame) + 0.5) / engine::TestClip{}.framesPerSecond;
    animation::setAnimationTime(show.scene(), moment.animTime);
    EXPECT_TRUE(show.advance(0.0f));
    EXPECT_TRUE(show.draw(gl.device()));
    std::vector<std::uint32_t> pixels = gl.pixels();
    // Red in bits 0..7 there, 0xRRGGBB here.
    for (std::uint32_t& pixel : pixels)
        pixel = (pixel & 0xFFu) << 16 | (pixel & 0xFF00u) | (pixel >> 16 & 0xFFu);
    return pixels;
}

void expectThePlayersCard(const QImage& shot, const QRect& picture, const std::vector<std::uint32_t>& players,
                          const CardMoment& moment)
{
    // An empty picture, as when OpenGL is missing, fails here before it is indexed.
    ASSERT_EQ(players.size(), static_cast<std::size_t>(moment.width * moment.height));
    for (const auto& point : cardPoints) {
        const QRgb seen =
            shot.pixel(picture.left() + int(point[0] * picture.width()), picture.top() + int(point[1] * picture.height()));
        // Row times width plus column: (0.42, 0.40) of 800 x 600 is 240 * 800 + 336 = 192336.
        const std::uint32_t expected = players[static_cast<std::size_t>(point[1] * moment.height) * std::size_t(moment.width)
                                               + static_cast<std::size_t>(point[0] * moment.width)];
        const auto close = [](int a, int b) { return std::abs(a - b) <= 8; };
        EXPECT_TRUE(close(qRed(seen), int(expected >> 16 & 0xFF)) && close(qGreen(seen), int(expected >> 8 & 0xFF))
                    && close(qBlue(seen), int(expected & 0xFF)))
            << "at (" << point[0] << ", " << point[1] << ") the view shows " << std::hex << seen << " where the player shows "
            << expected;
    }
}

} // namespace tessarine::app
