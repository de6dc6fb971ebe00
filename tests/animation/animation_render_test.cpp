// An animated scene drawn by the real renderer: an object keyed at two
// places stands at each of them when the time is set to its key.

#include "animation/key_tracks.h"
#include "animation/playback.h"
#include "support/animation_fixture.h"
#include "support/headless_render.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace tessarine::animation {
namespace {

constexpr int width = 160;
constexpr int height = 120;

class AnimationRender : public AnimationFixture {
protected:
    void SetUp() override
    {
        m_render.open(width, height);
        if (!m_render.isOpen())
            return;
        context.frames.viewport = std::make_shared<engine::Viewport>(context.frames.cameraFrame, width, height);
    }

    // The mean column of everything that is not background, or −1.
    double objectColumn()
    {
        const std::vector<std::uint32_t> pixels = m_render.render(*context.frames.sceneFrame, *context.frames.viewport);
        double sum = 0.0;
        int count = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if ((pixels[static_cast<std::size_t>(y * width + x)] & 0xFFFFFFu) != 0) {
                    sum += x;
                    ++count;
                }
            }
        }
        return count > 0 ? sum / count : -1.0;
    }

    support::HeadlessRender m_render;
};

TEST_F(AnimationRender, TheObjectStandsAtEachRecordedPlace)
{
    const int slot = addObject({-8.0f, 10.0f, 0.0f});
    context.scene.recording = true;
    recordObjectKey(context, object(slot), 0);
    object(slot).frame->setPosition(root(), 8.0f, 10.0f, 0.0f);
    recordObjectKey(context, object(slot), 4);
    context.scene.recording = false;

    setAnimationTime(context, 0.0f);
    const double atFirstKey = objectColumn();
    setAnimationTime(context, 4.0f);
    const double atSecondKey = objectColumn();
    setAnimationTime(context, 2.0f);
    const double between = objectColumn();

    ASSERT_GE(atFirstKey, 0.0) << "the object is not in view";
    ASSERT_GE(atSecondKey, 0.0) << "the object is not in view";
    EXPECT_LT(atFirstKey, width / 2.0 - 10.0);
    EXPECT_GT(atSecondKey, width / 2.0 + 10.0);
    EXPECT_NEAR(between, width / 2.0, 3.0);
}

} // namespace
} // namespace tessarine::animation
