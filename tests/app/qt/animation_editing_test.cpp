// The editor's dialogs of animation and editing through the commands that
// open them, on the offscreen platform: "SCENESETUP", "FOG", "COPYTOKEY",
// "ROTATE", the transformation panel and the animation bar's key slider.

#include "animation/grid.h"
#include "app/command_ids.h"
#include "app/qt/dialogs/animation_bar.h"
#include "app/qt/dialogs/plugin_dialogs.h"
#include "app/qt/dialogs/transform_panel.h"
#include "app/qt/main_window.h"
#include "app/qt/qt_shell.h"
#include "app/qt/qt_user_interface.h"
#include "app/shell_parts.h"
#include "scene/recording_color_chooser.h"
#include "scene/scene.h"
#include "scene/scene_object.h"
#include "scene/selection.h"
#include "support/dialog_polling.h"
#include "support/scene_objects.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessarine::app {
namespace {

using support::click;
using support::onDialog;

// Finds a line edit by object name at any depth below the parent. The reference belongs to the
// parent, so it must not be kept once the dialog has closed.
QLineEdit& field(QWidget& parent, const char* name)
{
    auto* found = parent.findChild<QLineEdit*>(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
}

void setField(QWidget& parent, const char* name, const char* text)
{
    // Setting the text directly skips the field's validator, so tests can enter values that a user
    // could not type and see how the OK button handles them.
    field(parent, name).setText(text);
}

// The next message box: its text into `text`, then OK.
void answerMessage(QString& text)
{
    // This only registers the answer, so it has to be called before the click or command that
    // opens the box. The string is filled later, by reference, and has to live until then.
    onDialog("MESSAGE", [&text](QDialog& box) {
        text = box.findChild<QPlainTextEdit*>("text")->toPlainText();
        click(box, "ok");
    });
}

// The main window with the program's parts, as the editor runs it.
class Editing : public testing::Test {
protected:
    // The scene context is built from the user interface and the colour chooser, which is why both
    // are declared ahead of it below.
    Editing() : m_ui("/opt/tessarine/"), m_scene(m_ui, m_colors)
    {
        m_program.shell.programFolder = "/opt/tessarine/";
        // The parts are started before the window is made, because the window is built on the
        // program and the scene they belong to.
        startProgramParts(m_program, RunModeChoice{}, m_scene, m_ui, m_pluginUi);
        m_window = std::make_unique<MainWindow>(m_program, m_scene, m_ui, MainWindowOptions{false});
        m_window->setLoopEnd([] {});
        m_window->show();
        m_window->activateWindow();
        // Waiting handles events until the window is active, so a test does not begin with a
        // window that is still being shown.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }

    ~Editing() override
    {
        // This reverses the constructor: the window works with the program's parts, so it has to
        // go before they are ended.
        m_window.reset();
        endProgramParts(m_program);
    }

    // Commands go through the shell. Handlers for the dialogs a command opens have to be
    // registered first, and what they see is copied to locals, which the tests check after this
    // call returns.
    void dispatch(int command) { m_window->shell().dispatch(command); }
    animation::Grid& grid() { return m_window->parts()->grid(); }

    scene::SceneObject& addSelectedObject(const engine::Vector3& position)
    {
        return support::addSelectedTriangle(m_scene, position);
    }

    ProgramContext m_program;
    QtUserInterface m_ui;
    scene::RecordingColorChooser m_colors;
    scene::SceneContext m_scene;
    QtPluginUserInterface m_pluginUi;
    std::unique_ptr<MainWindow> m_window;
};

// --- scene setup -------------------------------------------------------------

struct SetupCommandCase {
    const char* name;
    int command;
};

// The fixture already derives from testing::Test, so the parameter comes in through the interface
// class; TestWithParam would bring in a second Test base.
class SceneSetupCommand : public Editing, public testing::WithParamInterface<SetupCommandCase> {};

// Three commands share one dialog, so each must show the same values of an untouched scene. The
// dialog is cancelled so that nothing is applied.
TEST_P(SceneSetupCommand, OpensTheDialogOnTheScenesValues)
{
    QString keys;
    QString speed;
    QString gridSize;
    onDialog("SCENESETUP", [&](QDialog& dialog) {
        keys = field(dialog, "keyCount").text();
        speed = field(dialog, "playSpeed").text();
        gridSize = field(dialog, "gridSize").text();
        click(dialog, "cancel");
    });
    dispatch(GetParam().command);
    EXPECT_EQ(keys, "200");
    EXPECT_EQ(speed, "0.010");
    EXPECT_EQ(gridSize, "500");
}

INSTANTIATE_TEST_SUITE_P(Commands, SceneSetupCommand,
                         testing::Values(SetupCommandCase{"sceneSetup", commandSceneSetup},
                                         SetupCommandCase{"movieProperties", commandMovieProperties},
                                         SetupCommandCase{"gridSettings", commandGridSettings}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Editing, SceneSetupOkAppliesEveryFieldAndKeepsTheGridForTheSettingsFile)
{
    onDialog("SCENESETUP", [](QDialog& dialog) {
        setField(dialog, "viewBack", "5000");
        setField(dialog, "viewFront", "2");
        setField(dialog, "viewField", "0.75");
        dialog.findChild<QCheckBox*>("fog")->setChecked(true);
        setField(dialog, "fogBegin", "10");
        setField(dialog, "fogEnd", "400");
        setField(dialog, "keyCount", "1000");
        setField(dialog, "playSpeed", "0.001");
        // Zero is a valid step speed and has to be stored as such, not refused or replaced by a
        // default.
        setField(dialog, "stepSpeed", "0");
        setField(dialog, "musicFile", "song.xm");
        setField(dialog, "gridSize", "300");
        setField(dialog, "gridCount", "7");
        click(dialog, "ok");
    });
    dispatch(commandSceneSetup);
    const scene::Scene& scene = m_scene.scene;
    EXPECT_EQ(scene.keyCount, 1000);
    EXPECT_FLOAT_EQ(scene.playSpeed, 0.001f);
    EXPECT_FLOAT_EQ(scene.stepSpeed, 0.0f);
    EXPECT_FLOAT_EQ(scene.viewBack, 5000.0f);
    EXPECT_FLOAT_EQ(scene.viewFront, 2.0f);
    EXPECT_FLOAT_EQ(scene.viewField, 0.75f);
    EXPECT_EQ(scene.musicFile, "song.xm");
    float begin = 0.0f;
    float end = 0.0f;
    float density = 0.0f;
    // Fog distances are kept by the scene frame rather than in the scene's own fields, so they are
    // read back through these output parameters.
    m_scene.frames.sceneFrame->sceneFogParams(begin, end, density);
    EXPECT_FLOAT_EQ(begin, 10.0f);
    EXPECT_FLOAT_EQ(end, 400.0f);
    EXPECT_TRUE(m_scene.frames.sceneFrame->sceneFogEnable());
    EXPECT_EQ(grid().settings.gridSize, 300);
    EXPECT_EQ(grid().settings.gridCount, 7);
    // The grid has to be there as well as its settings; its values also go to the editor settings
    // checked next, which hold them beyond this scene.
    EXPECT_TRUE(grid().gridFrame);
    EXPECT_EQ(m_program.editorSettings.gridSize, 300);
    EXPECT_EQ(m_program.editorSettings.gridCount, 7);
}

TEST_F(Editing, SceneSetupRefusalKeepsTheDialogOpenAndCancelKeepsWhatWasApplied)
{
    // Picks are handed out in the order they were queued, so they have to match the order of the
    // clicks below: fog colour first, then grid colour.
    m_colors.queuePick(scene::ColorPick{0, 0, 255, ""});   // the fog colour
    m_colors.queuePick(scene::ColorPick{255, 255, 0, ""}); // the grid colour, at once
    QString refusal;
    bool openAfterRefusal = false;
    bool stereoAtOnce = false;
    onDialog("SCENESETUP", [&](QDialog& dialog) {
        click(dialog, "fogColor");
        click(dialog, "gridColor");
        click(dialog, "stereo");
        // Read before OK is clicked, to show that the box acts on the music player at once.
        stereoAtOnce = m_program.music->stereoOutput();
        setField(dialog, "fogBegin", "7");
        setField(dialog, "musicFile", "song.mid");
        // The value is below the lowest key count of 10, so OK is refused and the count stays at
        // 200. The fog distance and the music file from the same attempt are applied all the same,
        // and Cancel does not take them back.
        setField(dialog, "keyCount", "9.5");
        // Registered between the input and the click, because the refusal appears while the click
        // on OK is still being handled.
        answerMessage(refusal);
        click(dialog, "ok");
        openAfterRefusal = dialog.isVisible();
        click(dialog, "cancel");
    });
    dispatch(commandSceneSetup);
    EXPECT_EQ(refusal, "# of keys must be in range from 10 to 1000\n");
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_TRUE(stereoAtOnce);
    const scene::Scene& scene = m_scene.scene;
    EXPECT_EQ(scene.keyCount, 200);
    EXPECT_EQ(scene.musicFile, "song.mid");
    EXPECT_TRUE(scene.musicStereo);
    // The mask drops the top byte, so only red, green and blue are compared: the pick 0, 0, 255 is
    // 0x0000FF, and 255, 255, 0 is 0xFFFF00.
    EXPECT_EQ(m_scene.frames.sceneFrame->sceneFogColor() & 0xFFFFFFu, 0x0000FFu);
    float begin = 0.0f;
    float end = 0.0f;
    float density = 0.0f;
    m_scene.frames.sceneFrame->sceneFogParams(begin, end, density);
    EXPECT_FLOAT_EQ(begin, 7.0f);
    EXPECT_EQ(grid().settings.gridColor & 0xFFFFFFu, 0xFFFF00u);
    EXPECT_EQ(m_program.editorSettings.gridColor & 0xFFFFFF, 0xFFFF00);
}

TEST_F(Editing, SceneSetupPlayAndStopReachTheMusicPlayer)
{
    // The starting values are ones the music player is not expected to give. If the handler never
    // ran, the text would still be "unset" and the check for a missing audio device would fail.
    std::string failure = "unset";
    int playing = -1;
    int stopped = -1;
    onDialog("SCENESETUP", [&](QDialog& dialog) {
        setField(dialog, "musicFile", TESSARINE_CORPUS "/music/openmpt_test.xm");
        click(dialog, "play");
        failure = m_program.music->lastFailure();
        playing = m_program.music->musicPlaying();
        click(dialog, "stop");
        stopped = m_program.music->musicPlaying();
        click(dialog, "cancel");
    });
    dispatch(commandSceneSetup);
    // A machine without sound plays nothing, but the file was asked for.
    if (failure.empty())
        EXPECT_NE(playing, music::musicStopped);
    else
        EXPECT_EQ(failure, "no audio device");
    EXPECT_EQ(stopped, music::musicStopped);
    // Play used the name in the field without storing it, and Cancel left the scene as it was.
    EXPECT_EQ(m_scene.scene.musicFile, "");
}

// --- fog keys ------------------------------------------------------------------

QStringList listed(QDialog& dialog)
{
    QStringList lines;
    auto* list = dialog.findChild<QListWidget*>("keys");
    for (int row = 0; row < list->count(); ++row)
        lines << list->item(row)->text();
    return lines;
}

TEST_F(Editing, FogKeysAreAddedEditedRenumberedAndPlayedOnOk)
{
    QStringList first;
    QStringList edited;
    QStringList renumbered;
    QString taken;
    QString digits;
    bool animateAfterRenumber = true;
    onDialog("FOG", [&](QDialog& dialog) {
        click(dialog, "addKey");
        first = listed(dialog);
        click(dialog, "addKey");
        click(dialog, "addKey");
        // The fields edit the selected key. Three keys, 0, 1 and 2, exist now, so selecting the
        // first row directs the next changes to key 0.
        dialog.findChild<QListWidget*>("keys")->setCurrentRow(0);
        QLineEdit& begin = field(dialog, "fogBegin");
        begin.clear();
        // Typing goes through the field's validator, unlike setText. The letter is dropped and
        // "1a2" leaves "12".
        QTest::keyClicks(&begin, "1a2");
        digits = begin.text();
        dialog.findChild<QCheckBox*>("fogColor")->click();
        edited = listed(dialog);

        // Key number 2 is taken by the third key, so the entry is followed by a message. Both
        // handlers have to be registered before the click that sets off the two boxes.
        onDialog("DLGBOX", [](QDialog& entry) {
            entry.findChild<QLineEdit*>("text")->setText("2");
            click(entry, "ok");
        });
        answerMessage(taken);
        click(dialog, "keyNumber");

        // Number 5 is free, so key 0 becomes key 5. The list is sorted by number, which moves the
        // edited key from the first row to the last.
        onDialog("DLGBOX", [](QDialog& entry) {
            entry.findChild<QLineEdit*>("text")->setText("5");
            click(entry, "ok");
        });
        auto* animate = dialog.findChild<QCheckBox*>("animateFog");
        // Checked before the renumbering on purpose, to show that refilling the list puts the box
        // back to the scene's stored value.
        animate->setChecked(true);
        click(dialog, "keyNumber");
        renumbered = listed(dialog);
        // The list filled again shows the scene's choices: not animated yet.
        animateAfterRenumber = animate->isChecked();

        dialog.findChild<QCheckBox*>("animateFog")->setChecked(true);
        click(dialog, "closed");
        click(dialog, "ok");
    });
    dispatch(commandFogInterpolation);
    EXPECT_EQ(first, QStringList{"0 Key - from: 0 to: 0 "});
    EXPECT_EQ(digits, "12");
    EXPECT_EQ(edited.value(0), "0 Key - from: 12 to: 0 & Color");
    EXPECT_EQ(taken, "Fog key with that index alredy exist!\n");
    EXPECT_EQ(renumbered, (QStringList{"1 Key - from: 0 to: 0 ", "2 Key - from: 0 to: 0 ",
                                       "5 Key - from: 12 to: 0 & Color"}));
    EXPECT_FALSE(animateAfterRenumber);
    EXPECT_TRUE(m_scene.scene.animateFog);
    EXPECT_TRUE(m_scene.scene.fogClosed);
    EXPECT_TRUE(m_scene.scene.fogInterpolator);
}

// --- copy to key, rotation ---------------------------------------------------------

TEST_F(Editing, CopyToKeyRefusesAKeyBeyond1000AndStaysOpen)
{
    // The last key is below the destination used later, so a copy to key 12 has to extend the
    // scene: lastKey goes from 5 to 12.
    m_scene.scene.lastKey = 5;
    QString initial;
    QString refusal;
    bool openAfterRefusal = false;
    bool closed = false;
    onDialog("COPYTOKEY", [&](QDialog& dialog) {
        initial = field(dialog, "key").text();
        // The first value past the limit; 1000 itself is within the range that the message names.
        setField(dialog, "key", "1001");
        answerMessage(refusal);
        click(dialog, "ok");
        openAfterRefusal = dialog.isVisible();
        // The same dialog is used again, which shows that a refusal leaves it working and that a
        // valid key then closes it.
        setField(dialog, "key", "12");
        click(dialog, "ok");
        closed = !dialog.isVisible();
    });
    dispatch(commandCopyKey);
    EXPECT_EQ(initial, "0");
    EXPECT_EQ(refusal, "Destination key must be in range from 0 to 1000 !\n");
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_TRUE(closed);
    EXPECT_EQ(m_scene.scene.lastKey, 12);
}

TEST_F(Editing, SetRotationWithoutASelectionWarnsAndOpensNothing)
{
    QString warning;
    // Only a message is expected, so no handler for the rotation dialog is registered.
    answerMessage(warning);
    dispatch(commandSetRotation);
    EXPECT_EQ(warning, "Object not selected!\n");
}

TEST_F(Editing, SetRotationSpinsTheObjectByTheAxisAndSpeed)
{
    scene::SceneObject& object = addSelectedObject({0, 0, 0});
    QString speedShown;
    onDialog("ROTATE", [&](QDialog& dialog) {
        speedShown = field(dialog, "speed").text();
        setField(dialog, "axisX", "0");
        setField(dialog, "axisY", "1");
        setField(dialog, "axisZ", "0");
        setField(dialog, "speed", "30");
        click(dialog, "ok");
    });
    dispatch(commandSetRotation);
    EXPECT_EQ(speedShown, "0");
    EXPECT_FLOAT_EQ(object.material.rotationSpeed, 30.0f);
    // The spin is read relative to the object's own frame. The material keeps the speed as it was
    // entered, 30, while the frame turns by its own, much smaller angle about the y axis.
    const engine::Rotation spin = object.frame->rotation(object.frame.get());
    EXPECT_NEAR(spin.angle, 0.017444f, 1e-6f);
    EXPECT_NEAR(spin.axis.y, 1.0f, 1e-6f);
}

// --- the transformation panel -------------------------------------------------------

TEST_F(Editing, TransformPanelMovesTheSelectionAlongItsOwnAxesAndFollowsIt)
{
    scene::SceneObject& object = addSelectedObject({1, 2, 3});
    dispatch(commandAddTransformation);
    // The panel is not a dialog that holds up the command, so it can be looked up by name after
    // dispatch returns.
    auto* panel = m_window->findChild<TransformPanel*>("transformPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());

    // Clearing does not blank the fields: the target fields take the selection's position, here x
    // = 1, and the fields for additions go to 0.
    click(*panel, "clearFields");
    EXPECT_EQ(field(*panel, "moveToX").text(), "1");
    EXPECT_EQ(field(*panel, "addMoveX").text(), "0");
    setField(*panel, "addMoveX", "5");
    setField(*panel, "addMoveY", "-5");
    // The additions are applied to the position (1, 2, 3): x becomes 1 + 5 = 6, y becomes 2 - 5 =
    // -3, and z stays at 3. The target field then has to show the new 6.
    click(*panel, "update");
    const engine::Vector3 moved = object.frame->position(m_scene.frames.sceneFrame.get());
    EXPECT_NEAR(moved.x, 6.0f, 1e-5f);
    EXPECT_NEAR(moved.y, -3.0f, 1e-5f);
    EXPECT_NEAR(moved.z, 3.0f, 1e-5f);
    EXPECT_EQ(field(*panel, "moveToX").text(), "6");

    // The timer shows where the selection stands once it moves.
    object.frame->setPosition(m_scene.frames.sceneFrame.get(), {40, 0, 0});
    // The object was moved without telling the panel, so the field changes only when its timer
    // fires. The wait keeps handling events and gives up after 5000 milliseconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return field(*panel, "moveToX").text() == "40"; }, 5000));

    // The show hides the open panel and brings it back.
    dispatch(commandFullScreen);
    EXPECT_FALSE(panel->isVisible());
    dispatch(commandFullScreen);
    EXPECT_TRUE(panel->isVisible());
    // The close button hides the panel, after which the command works as a switch: the first call
    // shows it again and the second hides it.
    click(*panel, "close");
    EXPECT_FALSE(panel->isVisible());
    dispatch(commandAddTransformation);
    EXPECT_TRUE(panel->isVisible());
    dispatch(commandAddTransformation);
    EXPECT_FALSE(panel->isVisible());
}

// --- the key slider -------------------------------------------------------------------

TEST_F(Editing, SliderScrubsUpToTheLastKeyAndStepsToTheNext)
{
    scene::Scene& scene = m_scene.scene;
    scene.keyCount = 100;
    scene.lastKey = 5;
    // The test changed the scene's fields directly, so the slider learns the new range only
    // through this hook. Its maximum follows keyCount, 100, and not lastKey.
    m_scene.hooks.showKey(0);
    QSlider* slider = m_window->animationBar()->slider();
    ASSERT_EQ(slider->maximum(), 100);

    // With the slider marked as held down, a change of position counts as dragging it, which is
    // what moves the scene's time.
    slider->setSliderDown(true);
    slider->setSliderPosition(3);
    EXPECT_FLOAT_EQ(scene.animTime, 3.0f);
    EXPECT_EQ(scene.currentKey, 3);
    // Key 8 lies past the last key, 5. The handle is held at 5, but the scene is not moved there:
    // time and current key stay at 3 from the drag before.
    slider->setSliderPosition(8);
    EXPECT_EQ(slider->sliderPosition(), 5);
    EXPECT_FLOAT_EQ(scene.animTime, 3.0f);
    EXPECT_EQ(scene.currentKey, 3);
    slider->setSliderDown(false);

    // The step counts from the scene's current key, 3, and not from the handle's last position, 5,
    // so it leads to 4.
    slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(scene.playMode, scene::PlayMode::stepForward);
    EXPECT_EQ(scene.currentKey, 4);
    // A page step also moves by one key only, from 4 back to 3.
    slider->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(scene.playMode, scene::PlayMode::stepBack);
    EXPECT_EQ(scene.currentKey, 3);
}

} // namespace
} // namespace tessarine::app
