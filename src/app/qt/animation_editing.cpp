#include "app/qt/animation_editing.h"

#include "animation/playback.h"
#include "app/command_ids.h"
#include "app/editing_commands.h"
#include "app/qt/dialogs/animation_bar.h"
#include "app/qt/dialogs/copy_key_dialog.h"
#include "app/qt/dialogs/fog_dialog.h"
#include "app/qt/dialogs/rotate_dialog.h"
#include "app/qt/dialogs/scene_setup_dialog.h"
#include "app/qt/dialogs/transform_panel.h"
#include "app/qt/main_window.h"
#include "app/shell_parts.h"

#include <QSignalBlocker>
#include <QSlider>

namespace tessarine::app {

AnimationEditing::AnimationEditing(MainWindow& window, ShellParts& parts, ProgramContext& program,
                                   scene::SceneContext& scene)
    : m_window(window), m_parts(parts), m_program(program), m_scene(scene)
{
    installCommands();
    bindSlider();
}

void AnimationEditing::installCommands()
{
    CommandTable& table = m_window.shell().commands();
    for (const int command : {commandSceneSetup, commandMovieProperties, commandGridSettings})
        table.setHandler(command, [this] { sceneSetup(); });
    table.setHandler(commandFogInterpolation, [this] { runFogDialog(&m_window, m_scene); });
    table.setHandler(commandCopyKey, [this] { runCopyKeyDialog(&m_window, m_scene); });
    table.setHandler(commandSetRotation, [this] { runRotateDialog(&m_window, m_scene); });
    table.setHandler(commandAddTransformation, [this] { toggleTransformPanel(); });
}

void AnimationEditing::sceneSetup()
{
    runSceneSetupDialog(&m_window, m_scene, m_parts.grid(), m_program.music.get());
    // OK or not, the grid colour may have changed at once.
    storeGridSettings(m_parts.grid(), m_program.editorSettings);
}

void AnimationEditing::toggleTransformPanel()
{
    if (!m_panel)
        m_panel = new TransformPanel(&m_window, m_scene);
    m_panel->toggle();
}

void AnimationEditing::setBarsShown(bool shown)
{
    if (m_panel)
        m_panel->setShownWithBars(shown);
}

void AnimationEditing::bindSlider()
{
    QSlider* slider = m_window.animationBar()->slider();
    const auto handle = [this, slider](animation::SliderInput input, int position) {
        animation::handleSliderInput(m_parts.animation(), input, position, [slider](int lastKey) {
            // Put back quietly: being put back is no input of its own.
            const QSignalBlocker quiet(slider);
            slider->setSliderPosition(lastKey);
        });
        // Keys go on reaching the view, not the bar.
        m_window.activateWindow();
        m_window.view()->setFocus();
    };
    QObject::connect(slider, &QSlider::actionTriggered, &m_window, [slider, handle](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
        case QAbstractSlider::SliderPageStepSub:
            handle(animation::SliderInput::stepBack, slider->sliderPosition());
            break;
        case QAbstractSlider::SliderSingleStepAdd:
        case QAbstractSlider::SliderPageStepAdd:
            handle(animation::SliderInput::stepForward, slider->sliderPosition());
            break;
        default:
            break;
        }
    });
    QObject::connect(slider, &QSlider::sliderMoved, &m_window,
                     [handle](int position) { handle(animation::SliderInput::thumbDragged, position); });
    QObject::connect(slider, &QSlider::sliderReleased, &m_window,
                     [slider, handle] { handle(animation::SliderInput::thumbReleased, slider->sliderPosition()); });
}

} // namespace tessarine::app
