// The editor and the player on a screen of twice the density (Xvfb with
// QT_SCALE_FACTOR=2): the 3D view's framebuffer has twice the widget's
// size in each direction, the picture fills the device pixels of the
// screen, and a click picks the object under the pointer, widget points
// taken times the device pixel ratio into the back buffer.

#include "support/driven_window.h"
#include "support/gl_driver.h"
#include "support/moving_scene.h"
#include "support/scratch_home.h"

#include "app/editor_shell.h"
#include "app/qt/main_window.h"
#include "app/qt/scene_view.h"
#include "app/startup.h"
#include "scene/scene_context.h"
#include "scene/scene_object.h"
#include "scene/selection.h"

#include <QImage>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace tessarine::app {
namespace {

// A green the view's black bars and the meshes both differ from.
constexpr engine::Color background = 0xFF30A040u;

bool nearBackground(QRgb pixel)
{
    const auto close = [](int a, int b) { return std::abs(a - b) <= 8; };
    return close(qRed(pixel), 0x30) && close(qGreen(pixel), 0xA0) && close(qBlue(pixel), 0x40);
}

// A back-buffer point as a widget point: the buffer is shown scaled to
// fit, centred, in the widget's device pixels.
QPointF widgetPointOf(const SceneView& view, const QPointF& buffer, QSize bufferSize)
{
    const qreal ratio = view.devicePixelRatio();
    const QSize full = view.size() * ratio;
    const QSize fitted = bufferSize.scaled(full, Qt::KeepAspectRatio);
    const QPointF corner((full.width() - fitted.width()) / 2.0, (full.height() - fitted.height()) / 2.0);
    const QPointF device(corner.x() + buffer.x() * fitted.width() / bufferSize.width(),
                         corner.y() + buffer.y() * fitted.height() / bufferSize.height());
    return device / ratio;
}

struct EditorSeen {
    qreal ratio = 0;
    QSize widget;
    QSize framebuffer;
    bool underThePointer = false; // the viewport itself finds the cube there
    bool selectedByTheClick = false;
};

void clickTheCube(MainWindow& window, scene::SceneContext& context, EditorSeen& seen)
{
    if (!support::takeFocus(window))
        return;
    SceneView* view = window.sceneView();
    if (view == nullptr || !support::drawsOn(*view, 3))
        return;
    support::keepGlDriverLoaded();
    seen.ratio = view->devicePixelRatio();
    seen.widget = view->size();
    seen.framebuffer = view->grabFramebuffer().size();

    // Right of and above the middle: taken without the ratio, the click
    // would pick half as far from the view's corner, on the background.
    const int slot = scene::loadObject(context, TESSARINE_CORPUS "/x/dxsdk/Cube.x");
    if (slot < 0)
        return;
    const engine::FramePtr cube = context.scene.objects[std::size_t(slot)]->frame;
    (void)cube->setPosition(context.frames.sceneFrame.get(), 9.0f, 14.0f, -10.0f);
    scene::clearSelection(context.selection);
    if (!support::drawsOn(*view, 2))
        return;
    const engine::Viewport& viewport = *context.frames.viewport;
    const engine::Vector3 point = viewport.transform(cube->position(context.frames.sceneFrame.get()));
    const std::vector<engine::PickHit> hits = viewport.pick(context.frames.sceneFrame, point.x, point.y);
    seen.underThePointer = !hits.empty() && hits.front().framePath.back() == cube;
    const DisplayState& display = window.shell().display();
    const QPointF at = widgetPointOf(*view, {point.x, point.y}, QSize(display.displayWidth, display.displayHeight));
    QTest::mouseClick(view, Qt::LeftButton, {}, at.toPoint());
    seen.selectedByTheClick = context.selection.selectedFrame == cube;
}

TEST(HighDensity, TheEditorDrawsAtTheRatioAndAClickPicksTheObjectUnderIt)
{
    const support::ScratchHome home;
    EditorSeen seen;
    const char* argv[] = {"tessarine", nullptr};
    const auto drive = [&](MainWindow& window, scene::SceneContext& context, ProgramContext&) {
        clickTheCube(window, context, seen);
    };
    (void)runTessarine(1, argv, stdout, stderr, support::drivenBy(drive, 0));

    ASSERT_EQ(seen.ratio, 2.0) << "run with QT_SCALE_FACTOR=2";
    EXPECT_EQ(seen.framebuffer, seen.widget * 2);
    EXPECT_TRUE(seen.underThePointer);
    EXPECT_TRUE(seen.selectedByTheClick);
}

struct PlayerSeen {
    QSize widget;
    QSize framebuffer;
    QSize screenPixels;
    bool fillsTheScreen = false;
};

TEST(HighDensity, ThePlayerFillsTheScreensDevicePixels)
{
    const support::ScratchHome scratch;
    const std::string module = support::writeTeapotModule(scratch.path().string(), "Dense");
    ASSERT_FALSE(module.empty());

    PlayerSeen seen;
    const char* argv[] = {"tessarine", module.c_str(), nullptr};
    const auto drive = [&](MainWindow& window, scene::SceneContext& context, ProgramContext&) {
        SceneView* view = window.sceneView();
        if (view == nullptr || !support::drawsOn(*view, 3))
            return;
        context.frames.sceneFrame->setSceneBackground(background);
        support::keepGlDriverLoaded();
        seen.widget = view->size();
        seen.framebuffer = view->grabFramebuffer().size();
        // The 4:3 picture on the 5:4 screen: bars above and below, the
        // background out to the left and right edges of the device pixels.
        seen.fillsTheScreen = QTest::qWaitFor(
            [&] {
                const QImage shot = window.screen()->grabWindow(0).toImage();
                seen.screenPixels = shot.size();
                return !shot.isNull() && nearBackground(shot.pixel(4, shot.height() / 2)) &&
                       nearBackground(shot.pixel(shot.width() - 5, shot.height() / 2));
            },
            60000);
    };
    const int status = runTessarine(2, argv, stdout, stderr, support::drivenBy(drive, 0));

    EXPECT_EQ(status, 0);
    EXPECT_EQ(seen.framebuffer, seen.widget * 2);
    EXPECT_EQ(seen.screenPixels, QSize(1280, 1024));
    EXPECT_TRUE(seen.fillsTheScreen);
}

} // namespace
} // namespace tessarine::app
