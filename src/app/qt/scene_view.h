#pragma once
// The 3D view: an OpenGL widget that draws one frame after another through
// the engine's device into a back buffer of the display mode's size, shows
// that buffer scaled to fit the widget, and writes the status texts over
// it. It asks for the next frame when the frame pacer says it is due: at
// the screen's refresh rate, as a flip waiting for the vertical retrace
// would show them, or at the rate set; Qt paints nothing while the window
// is minimised, which is when no frames are wanted.

#include "app/display_modes.h"
#include "app/frame_clock.h"
#include "app/frame_pacer.h"
#include "engine/gl/device.h"

#include <QElapsedTimer>
#include <QFont>
#include <QOpenGLWidget>
#include <QStaticText>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QOpenGLFramebufferObject;
class QPainter;

namespace tessarine::runtime {
class SceneRuntime;
}

namespace tessarine::app {

class EditorShell;

class SceneView final : public QOpenGLWidget {
public:
    SceneView(EditorShell& shell, QWidget* parent);
    ~SceneView() override;

    bool acceptsMode(int width, int height) const;
    // The back buffer, device and viewport made again at the display's mode.
    bool rebuild(const DisplayState& display);
    // A point of the widget in back-buffer pixels.
    QPointF toBackBuffer(const QPointF& point) const;

    // Frames per second to show; 0: the screen's refresh rate.
    void setFrameRate(double framesPerSecond) { m_frameRate = framesPerSecond; }
    // The player's "Show FPS" setting.
    void setPlayerShowsFps(bool on) { m_playerShowsFps = on; }
    // Runs in every frame before the scene moves: video and procedural
    // textures advance here.
    // What each frame steps and draws; without one no frame is drawn.
    void setRuntime(runtime::SceneRuntime* runtime) { m_runtime = runtime; }
    // The first device exists, with its viewport: what is built on it joins.
    void setOnDeviceMade(std::function<void()> onMade) { m_onDeviceMade = std::move(onMade); }
    // The device could not be made (first frame) or a frame failed.
    void setOnDeviceFailed(std::function<void()> onFailed) { m_onDeviceFailed = std::move(onFailed); }
    void setOnRenderingFailed(std::function<void()> onFailed) { m_onRenderingFailed = std::move(onFailed); }

    bool hasDevice() const { return m_device != nullptr; }
    // The device, whose render settings the other screens' views follow;
    // null before the first frame.
    const engine::gl::Device* device() const { return m_device.get(); }
    // The back buffer's colour texture, which other windows' contexts share
    // (0 before the first device), and its size.
    unsigned backBufferTexture() const;
    QSize backBufferSize() const;
    std::uint64_t framesDrawn() const { return m_framesDrawn; }

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    bool makeDevice(bool first);
    void releaseDevice();
    bool frameStep();
    void present();
    void resetStateForPainter();
    void drawStatusTexts(QPainter& painter);
    void scheduleNextFrame();
    QRect targetRect() const;

    EditorShell& m_shell;
    std::unique_ptr<QOpenGLFramebufferObject> m_buffer;
    std::unique_ptr<engine::gl::Device> m_device;
    std::uint32_t m_savedQuality = engine::gl::defaultDeviceQuality;
    QElapsedTimer m_time;
    FramePacer m_pacer;
    QTimer m_frameTimer;
    double m_frameRate = 0.0;
    int m_maxSide = 4096;
    bool m_failed = false;
    bool m_playerShowsFps = false;
    std::uint64_t m_framesDrawn = 0;
    // The status texts as last laid out, made again only when what they
    // show changes, so a frame that shows the same texts allocates nothing.
    StatusInputs m_textInputs;
    StatusClock m_textClock;
    QRect m_textTarget;
    std::vector<StatusText> m_texts;
    std::vector<QStaticText> m_laidOutTexts;
    QFont m_textFont;
    runtime::SceneRuntime* m_runtime = nullptr;
    std::function<void()> m_onDeviceMade;
    std::function<void()> m_onDeviceFailed;
    std::function<void()> m_onRenderingFailed;
};

} // namespace tessarine::app
