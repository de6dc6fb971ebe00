#include "app/qt/scene_view.h"

#include "app/editor_shell.h"
#include "app/qt/back_buffer.h"
#include "app/render_settings.h"
#include "engine/result.h"
#include "runtime/scene_runtime.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <chrono>

namespace tessarine::app {

SceneView::SceneView(EditorShell& shell, QWidget* parent) : QOpenGLWidget(parent), m_shell(shell)
{
    setObjectName("view");
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    m_time.start();
    // A coarse timer may fire up to 5 % of its wait late, which at 60
    // frames a second is most of a millisecond of jitter.
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    m_frameTimer.setSingleShot(true);
    connect(&m_frameTimer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

SceneView::~SceneView()
{
    // QOpenGLWidget destroys its context after this destructor, when this
    // is no longer a SceneView to call back.
    if (context())
        disconnect(context(), nullptr, this, nullptr);
    releaseDevice();
}

void SceneView::releaseDevice()
{
    if (!m_device && !m_buffer)
        return;
    // The device's GL objects belong to this widget's context: made
    // current, or deleting them would delete another context's names.
    makeCurrent();
    m_shell.sceneContext().frames.viewport.reset();
    m_device.reset();
    m_buffer.reset();
    doneCurrent();
}

unsigned SceneView::backBufferTexture() const
{
    return m_buffer ? m_buffer->texture() : 0;
}

QSize SceneView::backBufferSize() const
{
    return m_buffer ? m_buffer->size() : QSize();
}

bool SceneView::acceptsMode(int width, int height) const
{
    return width > 0 && height > 0 && width <= m_maxSide && height <= m_maxSide;
}

void SceneView::initializeGL()
{
    QOpenGLExtraFunctions* gl = context()->extraFunctions();
    GLint renderbuffer = 0;
    GLint texture = 0;
    gl->glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    gl->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    if (renderbuffer > 0 && texture > 0)
        m_maxSide = std::min(renderbuffer, texture);
    // Qt makes the context again when the widget moves to another window;
    // the device goes with the old one and is made anew below.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &SceneView::releaseDevice, Qt::UniqueConnection);
    if (!makeDevice(true)) {
        m_failed = true;
        if (m_onDeviceFailed)
            m_onDeviceFailed();
        return;
    }
    if (m_onDeviceMade)
        m_onDeviceMade();
}

bool SceneView::makeDevice(bool first)
{
    const DisplayState& display = m_shell.display();
    scene::SceneContext& context = m_shell.sceneContext();
    context.frames.viewport.reset();
    m_device.reset();
    BackBuffer made;
    const bool madeAll = makeBackBuffer(display, made);
    m_buffer = std::move(made.buffer);
    m_device = std::move(made.device);
    if (!madeAll)
        return false;
    if (first)
        configureNewDevice(*m_device, m_savedQuality, context.ui);
    else
        configureRebuiltDevice(*m_device, m_savedQuality, context.ui);

    auto viewport = std::make_shared<engine::Viewport>(m_shell.frames().cameraFrame, std::uint32_t(display.displayWidth),
                                                       std::uint32_t(display.displayHeight));
    const scene::Scene& scene = context.scene;
    viewport->setBack(scene.viewBack);
    viewport->setFront(scene.viewFront);
    viewport->setField(scene.viewField);
    context.frames.viewport = std::move(viewport);
    return true;
}

bool SceneView::rebuild(const DisplayState&)
{
    if (!context())
        return true; // not shown yet: the first frame makes the device at the new mode
    makeCurrent();
    const bool made = makeDevice(false);
    doneCurrent();
    // A frame that found no device asked for no next one: start again.
    update();
    return made;
}

QRect SceneView::targetRect() const
{
    const DisplayState& display = m_shell.display();
    const QSize buffer(display.displayWidth, display.displayHeight);
    const QSize fitted = buffer.scaled(size() * devicePixelRatio(), Qt::KeepAspectRatio);
    const QSize full = size() * devicePixelRatio();
    return QRect(QPoint((full.width() - fitted.width()) / 2, (full.height() - fitted.height()) / 2), fitted);
}

QPointF SceneView::toBackBuffer(const QPointF& point) const
{
    const QRect target = targetRect();
    if (target.isEmpty())
        return {};
    const DisplayState& display = m_shell.display();
    const QPointF pixels = point * devicePixelRatio() - QPointF(target.topLeft());
    return {pixels.x() * display.displayWidth / target.width(), pixels.y() * display.displayHeight / target.height()};
}

bool SceneView::frameStep()
{
    FrameClock& clock = m_shell.clock();
    refreshShownRate(clock);
    computeFrameStep(clock);
    if (!m_runtime)
        return false;
    const DisplayState& display = m_shell.display();
    m_runtime->setDisplay(display.displayWidth, display.displayHeight, display.displayDepth);
    return m_runtime->advance(moveDelta(clock)) && m_runtime->draw(*m_device);
}

void SceneView::present()
{
    QOpenGLExtraFunctions* gl = context()->extraFunctions();
    const QRect target = targetRect();
    const QSize full = size() * devicePixelRatio();
    // GL counts rows from the bottom; the target rectangle is centred, so
    // flipping it in the widget's height is the same rectangle.
    const QRect flipped(target.left(), full.height() - target.bottom() - 1, target.width(), target.height());
    gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, defaultFramebufferObject());
    gl->glViewport(0, 0, full.width(), full.height());
    // Qt hands over a fresh buffer each frame: only the bars beside or
    // above and below the picture need the black, the blit covers the rest.
    gl->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl->glEnable(GL_SCISSOR_TEST);
    const auto clearBar = [gl](int x, int y, int w, int h) {
        if (w <= 0 || h <= 0)
            return;
        gl->glScissor(x, y, w, h);
        gl->glClear(GL_COLOR_BUFFER_BIT);
    };
    clearBar(0, 0, flipped.left(), full.height());
    clearBar(flipped.right() + 1, 0, full.width() - flipped.right() - 1, full.height());
    clearBar(flipped.left(), 0, flipped.width(), flipped.top());
    clearBar(flipped.left(), flipped.bottom() + 1, flipped.width(), full.height() - flipped.bottom() - 1);
    gl->glDisable(GL_SCISSOR_TEST);
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, m_buffer->handle());
    gl->glBlitFramebuffer(0, 0, m_buffer->width(), m_buffer->height(), flipped.left(), flipped.top(),
                          flipped.right() + 1, flipped.bottom() + 1, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
}

void SceneView::resetStateForPainter()
{
    // Qt's painter resets blending, depth, stencil and scissor itself when
    // native painting ends, but not the rest of what the device leaves set:
    // with the device's culling of clockwise faces still on, the painter's
    // glyph quads were culled and no status text ever showed.
    QOpenGLExtraFunctions* gl = context()->extraFunctions();
    gl->glDisable(GL_CULL_FACE);
    gl->glFrontFace(GL_CCW);
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl->glBindSampler(0, 0);
    gl->glBindVertexArray(0);
    gl->glUseProgram(0);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
}

void SceneView::drawStatusTexts(QPainter& painter)
{
    const StatusInputs inputs = m_shell.statusInputs(m_playerShowsFps);
    const StatusClock clock = statusClock(m_shell.clock());
    const QRect target = targetRect();
    const DisplayState& display = m_shell.display();
    const double scale = double(target.width()) / display.displayWidth / devicePixelRatio();
    if (m_laidOutTexts.empty() || inputs != m_textInputs || clock != m_textClock || target != m_textTarget) {
        m_textInputs = inputs;
        m_textClock = clock;
        m_textTarget = target;
        m_texts = statusTexts(m_shell.clock(), inputs);
        m_textFont.setStyleHint(QFont::SansSerif);
        m_textFont.setPixelSize(std::max(1, int(statusFontHeight(display.fontScale) * scale)));
        m_textFont.setStyleStrategy(QFont::NoAntialias);
        m_laidOutTexts.resize(m_texts.size());
        for (std::size_t i = 0; i < m_texts.size(); ++i) {
            m_laidOutTexts[i].setTextFormat(Qt::PlainText);
            m_laidOutTexts[i].setText(QString::fromStdString(m_texts[i].text));
            m_laidOutTexts[i].prepare(QTransform(), m_textFont);
        }
    }
    if (m_texts.empty())
        return;
    painter.setFont(m_textFont);
    const QPointF origin = QPointF(target.topLeft()) / devicePixelRatio();
    for (std::size_t i = 0; i < m_texts.size(); ++i) {
        const StatusText& text = m_texts[i];
        painter.setPen(QColor(text.red, text.green, text.blue));
        painter.drawStaticText(origin + QPointF(text.x, text.y) * scale, m_laidOutTexts[i]);
    }
}

void SceneView::paintGL()
{
    if (m_failed || !m_device)
        return;
    QPainter painter(this);
    painter.beginNativePainting();
    const bool drawn = frameStep();
    if (drawn)
        present();
    resetStateForPainter();
    painter.endNativePainting();
    if (!drawn) {
        m_failed = true;
        // The message box runs its own loop: not from inside a paint.
        if (m_onRenderingFailed)
            QMetaObject::invokeMethod(this, m_onRenderingFailed, Qt::QueuedConnection);
        return;
    }
    drawStatusTexts(painter);
    painter.end();
    measureRate(m_shell.clock(), float(m_time.elapsed()));
    ++m_framesDrawn;
    scheduleNextFrame();
}

void SceneView::scheduleNextFrame()
{
    const QScreen* shown = screen();
    m_pacer.setFrameRate(m_frameRate > 0.0 ? m_frameRate : shown != nullptr ? shown->refreshRate() : 0.0);
    const FramePacer::Clock::time_point now = FramePacer::Clock::now();
    // The timer counts whole milliseconds: rounded to the nearest, a frame
    // is off its deadline by half a millisecond at most, and the schedule
    // keeps that from adding up.
    const auto wait = std::chrono::round<std::chrono::milliseconds>(m_pacer.nextDeadline(now) - now);
    if (wait <= std::chrono::milliseconds::zero())
        update();
    else
        m_frameTimer.start(wait);
}

} // namespace tessarine::app
