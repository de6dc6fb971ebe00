// The Qt face of the shell on the offscreen platform: the message, question
// and text-entry boxes, the file dialog's filters, the player's input rule,
// and the main window's menus, keys and commands (without the OpenGL view).

#include "app/command_ids.h"
#include "app/qt/command_icons.h"
#include "app/qt/command_line_file.h"
#include "app/qt/dialogs/animation_bar.h"
#include "app/qt/dialogs/player_setup_dialog.h"
#include "app/qt/dialogs/plugin_dialogs.h"
#include "app/qt/dialogs/procedural_textures_dialog.h"
#include "app/qt/dialogs/scene_manager_dialog.h"
#include "app/qt/main_window.h"
#include "app/qt/player_input.h"
#include "app/qt/qt_shell.h"
#include "app/qt/qt_user_interface.h"
#include "app/shell_parts.h"
#include "base/recording_user_interface.h"
#include "base/user_interface.h"
#include "player/scene_list_file.h"
#include "player/screen_policy.h"
#include "scene/recording_color_chooser.h"
#include "scene/scene.h"
#include "storage/scene_file.h"
#include "support/dialog_polling.h"
#include "support/dialog_watch.h"
#include "support/scratch_folder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace tessarine::app {
namespace {

using support::child;
using support::click;
using support::onNextDialog;

// Holds the one QApplication that widgets need, for the length of the whole test run. Making it in
// SetUp and destroying it in TearDown keeps its life inside the run, clear of static construction
// and destruction.
class QtEnvironment final : public testing::Environment {
public:
    void SetUp() override
    {
        // QApplication takes argc by reference and goes on using argv, so both must live as long
        // as the application does; as locals of SetUp they would be gone when it returned.
        static int argc = 1;
        static char name[] = "app_qt_test";
        static char* argv[] = {name, nullptr};
        m_application = std::make_unique<QApplication>(argc, argv);
        support::failOnUnansweredDialogs();
    }
    void TearDown() override { m_application.reset(); }

private:
    std::unique_ptr<QApplication> m_application;
};

// Registered while statics are initialised, before main starts the tests. GoogleTest takes
// ownership of the environment and deletes it, so nothing here may do so; the constant exists to
// make the call happen.
const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new QtEnvironment);

TEST(MessageBox, ShowsTheTextReadOnlyWithoutTitleAndOk)
{
    QtUserInterface ui("/nowhere/");
    QString name;
    // Starts as something other than the expected empty title, so the check below also proves that
    // the dialog was really seen.
    QString title = "unset";
    QString text;
    bool readOnly = false;
    // Has to be registered before the message is shown: showMessage does not return until the box
    // is closed, and this function is what closes it.
    onNextDialog([&](QDialog& dialog) {
        name = dialog.objectName();
        title = dialog.windowTitle();
        auto* field = dialog.findChild<QPlainTextEdit*>("text");
        text = field->toPlainText();
        readOnly = field->isReadOnly();
        click(dialog, "ok");
    });
    ui.showMessage("Can`t find 'Camera.x'");
    EXPECT_EQ(name, "MESSAGE");
    EXPECT_EQ(title, "");
    // The box adds a line end to the text it is given.
    EXPECT_EQ(text, "Can`t find 'Camera.x'\n");
    EXPECT_TRUE(readOnly);
}

// Names the button to press and the answer askQuestion must return for it.
struct AnswerCase {
    const char* name;
    const char* button;
    bool yes;
};

class QuestionBox : public testing::TestWithParam<AnswerCase> {};

TEST_P(QuestionBox, AnswersByTheButton)
{
    QtUserInterface ui("/nowhere/");
    QString name;
    onNextDialog([&](QDialog& dialog) {
        name = dialog.objectName();
        click(dialog, GetParam().button);
    });
    // The call blocks until the function registered above has clicked, so the object name is
    // filled in by the time it is compared.
    EXPECT_EQ(ui.askQuestion("New scene ?"), GetParam().yes);
    EXPECT_EQ(name, "MESSAGE2");
}

INSTANTIATE_TEST_SUITE_P(Buttons, QuestionBox,
                         testing::Values(AnswerCase{"yes", "yes", true}, AnswerCase{"no", "no", false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(TextEntryBox, OkGivesTheEditedTextAndCancelNone)
{
    QtUserInterface ui("/nowhere/");
    onNextDialog([](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "DLGBOX");
        auto* field = dialog.findChild<QLineEdit*>("text");
        // The field opens on the text passed in, so pressing OK at once would give back 10.
        EXPECT_EQ(field->text(), "10");
        field->setText("25");
        click(dialog, "ok");
    });
    EXPECT_EQ(ui.enterText("Angle :", "10"), std::optional<std::string>("25"));
    // A registered function answers one dialog, so the second box needs one of its own.
    onNextDialog([](QDialog& dialog) { click(dialog, "cancel"); });
    // Cancel gives an empty optional, which textOrNone turns into the word NONE. An empty text
    // accepted with OK would remain a different answer.
    EXPECT_EQ(base::textOrNone(ui.enterText("Angle :", "10")), "NONE");
}

TEST(FileDialog, FiltersMatchWithoutRegardToCaseAndStartInTheInitialFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // In small letters on purpose, while the filter below is written *.X; on a file system that
    // heeds case the two match only if the dialog ignores it.
    QFile tree(folder.filePath("tree.x"));
    ASSERT_TRUE(tree.open(QIODevice::WriteOnly));
    tree.close();
    QtUserInterface ui("/nowhere/");
    // old.x does not exist. The folder part of the initial path is what the dialog starts in, so a
    // file that has since gone must not matter.
    base::FileChooserRequest request{"Load Object", {{"X files", "*.X"}}, base::FileChooserMode::Open,
                                     folder.filePath("old.x").toStdString()};
    // Set up but never executed: the test looks at its folder, filters and file model without a
    // modal loop.
    QFileDialog dialog;
    ui.configureFileDialog(dialog, request);
    // Compared as canonical paths, since the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
    EXPECT_EQ(dialog.nameFilters(), QStringList{"X files (*.X)"});
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    // The model lists the folder on a thread of its own, and may have done so
    // before a signal spy could be connected: wait for the row itself.
    const QModelIndex root = model->index(folder.path());
    // One row is the whole expected content: tree.x is the only file made. The wait handles
    // events, which the model needs to take over what its thread has found, and gives up after
    // five seconds.
    const bool listed = QTest::qWaitFor([&] { return model->rowCount(root) == 1; }, 5000);
    ASSERT_TRUE(listed) << "rows: " << model->rowCount(root);
    EXPECT_EQ(model->index(0, 0, root).data().toString(), "tree.x");
}

TEST(FileDialog, FilterTextsFromTheProgramsLists)
{
    // The program separates patterns with semicolons, Qt with spaces inside parentheses.
    EXPECT_EQ(qtNameFilter({"Pictures", "*.bmp;*.jpg"}), "Pictures (*.bmp *.jpg)");
    // A description that already ends in its pattern is passed on as it is; otherwise the dialog
    // would show the pattern twice.
    EXPECT_EQ(qtNameFilter({"Materials (*.TSMAT)", "*.TSMAT"}), "Materials (*.TSMAT)");
}

// --- the player's input --------------------------------------------------

struct InputCase {
    const char* name;
    // Sends the event to the widget it is given, so that one test body can serve keys, buttons,
    // moves and releases.
    std::function<void(QWidget&)> send;
    bool stops;
};

class PlayerInputRule : public testing::TestWithParam<InputCase> {};

TEST_P(PlayerInputRule, OnlyKeysAndPressesEndTheShow)
{
    QWidget view;
    view.resize(200, 150);
    view.show();
    int stops = 0;
    PlayerInput input([&] { ++stops; });
    // As an event filter the rule sees the events before the widget does. Here it watches this one
    // widget; the next test puts it on the application.
    view.installEventFilter(&input);
    GetParam().send(view);
    EXPECT_EQ(stops, GetParam().stops ? 1 : 0);
}

// As the player installs it, on the whole application: a message box shown
// during the show is answered without ending it.
TEST(PlayerInput, AModalMessageKeepsItsKeysAndClicks)
{
    QWidget view;
    view.show();
    int stops = 0;
    PlayerInput input([&] { ++stops; });
    // On the application the filter sees the events of the message box too, so it has to tell them
    // apart from those of the show itself.
    qApp->installEventFilter(&input);
    QDialog message;
    message.setWindowModality(Qt::ApplicationModal);
    message.show();
    QTest::keyPress(&message, Qt::Key_Return);
    QTest::mousePress(&message, Qt::LeftButton);
    // Neither Return nor the click may count, since both were meant for the modal box.
    EXPECT_EQ(stops, 0);
    // Once the box is closed no modal widget is left, and the same filter has to count the next
    // key again.
    message.close();
    QTest::keyPress(&view, Qt::Key_A);
    EXPECT_EQ(stops, 1);
    // The application outlives this test, so the filter comes off before the input and the counter
    // its callback writes to go out of scope.
    qApp->removeEventFilter(&input);
}

INSTANTIATE_TEST_SUITE_P(
    Events, PlayerInputRule,
    testing::Values(InputCase{"key", [](QWidget& w) { QTest::keyPress(&w, Qt::Key_A); }, true},
                    InputCase{"click", [](QWidget& w) { QTest::mousePress(&w, Qt::LeftButton); }, true},
                    InputCase{"rightClick", [](QWidget& w) { QTest::mousePress(&w, Qt::RightButton); }, true},
                    InputCase{"altRelease", [](QWidget& w) { QTest::keyRelease(&w, Qt::Key_Alt); }, true},
                    InputCase{"otherRelease", [](QWidget& w) { QTest::keyRelease(&w, Qt::Key_A); }, false},
                    InputCase{"mouseMove", [](QWidget& w) { QTest::mouseMove(&w, QPoint(50, 40)); }, false},
                    InputCase{"buttonRelease",
                              [](QWidget& w) {
                                  // Built by hand and sent alone: a click would start with a
                                  // press, which stops the show by itself. sendEvent delivers at
                                  // once, so the count can be compared right afterwards.
                                  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5),
                                                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                                  QApplication::sendEvent(&w, &release);
                              },
                              false}),
    [](const auto& row) { return std::string(row.param.name); });

// --- the main window -------------------------------------------------------

class Window : public testing::Test {
protected:
    // m_scene is built from m_ui and m_colors, so both are declared before it.
    Window() : m_ui("/opt/tessarine/"), m_scene(m_ui, m_colors) {}

    MainWindow& open(bool player = false)
    {
        // The mode has to be set before the window is made, as the constructor decides by it
        // whether there are menus.
        m_program.shell.playerMode = player;
        m_program.shell.programFolder = "/opt/tessarine/";
        m_window = std::make_unique<MainWindow>(m_program, m_scene, m_ui, MainWindowOptions{false});
        // Takes the addresses instead of letting the desktop open them, so a test can look at what
        // would have been shown.
        m_window->setAddressOpener([this](const QUrl& url) { m_opened.push_back(url); });
        // Ending the loop must not quit the application that the tests share. The window still
        // counts its ends, and the tests read that count with loopEnds.
        m_window->setLoopEnd([] {});
        m_window->show();
        m_window->activateWindow();
        // Keyboard shortcuts fire in the active window only, so keys sent before this point could
        // be lost.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        m_window->view()->setFocus();
        return *m_window;
    }

    bool checked(int command) const
    {
        const std::vector<QAction*> actions = m_window->commandActions(command);
        // A command may have more than one action; the first stands for them. A command without
        // any counts as not checked.
        return !actions.empty() && actions.front()->isChecked();
    }

    ProgramContext m_program;
    QtUserInterface m_ui;
    scene::RecordingColorChooser m_colors;
    scene::SceneContext m_scene;
    // Declared after the program, the user interface and the scene it refers to, so it is
    // destroyed before them.
    std::unique_ptr<MainWindow> m_window;
    std::vector<QUrl> m_opened;
};

TEST_F(Window, TitledWithTheSixMenusAndTwoBands)
{
    MainWindow& window = open();
    EXPECT_EQ(window.windowTitle(), "Tessarine");
    QStringList titles;
    for (QAction* menu : window.menuBar()->actions())
        titles << menu->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&View", "&Movie", "&Lights", "Help"}));
    ASSERT_EQ(window.toolbars().size(), 2u);
    EXPECT_EQ(window.toolbars()[0]->actions().size(), 17);
    EXPECT_EQ(window.toolbars()[1]->actions().size(), 7);
    // The index counts each action of the band, separators included, so an entry put in before the
    // spot light moves it.
    QAction* spot = window.toolbars()[0]->actions()[11];
    EXPECT_EQ(spot->toolTip(), "Spot light");
    EXPECT_FALSE(spot->icon().isNull());
    // What a fresh window has checked: one view, the grid, one resolution, one colour depth, and
    // the camera as the thing animated.
    for (const int command : {commandMainCamera, commandGrid, command800x600, command16BitColor, commandAnimateCamera})
        EXPECT_TRUE(checked(command)) << command;
    // No program parts were started here, so there are no texture generators to open a dialog on;
    // the test that starts them expects the same item enabled.
    EXPECT_FALSE(window.commandActions(commandProceduralTextures).front()->isEnabled());
    EXPECT_EQ(window.animationBar()->cameraButton()->isChecked(), true);
}

TEST_F(Window, EscapeTogglesTheShowLikeF12)
{
    MainWindow& window = open();
    // Switched on by one key and off by the other, then the other way round: both keys must act on
    // the same state and not each keep its own.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(m_program.shell.showRunning);
    EXPECT_FALSE(window.menuBar()->isVisible());
    QTest::keyClick(&window, Qt::Key_F12);
    EXPECT_FALSE(m_program.shell.showRunning);
    QTest::keyClick(&window, Qt::Key_F12);
    EXPECT_TRUE(m_program.shell.showRunning);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(m_program.shell.showRunning);
}

TEST_F(Window, MovieKeysReachPlaybackOnceTheProgramHasItsParts)
{
    QtPluginUserInterface pluginUi;
    // Started before the window is opened, which takes the parts as it finds them. Without them
    // the movie keys would have no playback to act on.
    startProgramParts(m_program, RunModeChoice{}, m_scene, m_ui, pluginUi);
    MainWindow& window = open();
    ASSERT_NE(window.parts(), nullptr);
    // Gives the keys a range to move in. At a last key of 0 the jump to the end by T could not be
    // told from standing at the start.
    m_scene.scene.lastKey = 10;
    QTest::keyClick(&window, Qt::Key_I);
    EXPECT_EQ(m_scene.scene.playMode, scene::PlayMode::playLooping);
    QTest::keyClick(&window, Qt::Key_Y);
    EXPECT_EQ(m_scene.scene.playMode, scene::PlayMode::stopped);
    QTest::keyClick(&window, Qt::Key_T);
    EXPECT_EQ(m_scene.scene.currentKey, 10);

    QTest::keyClick(&window, Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(m_scene.scene.recording);
    // Recording shows in three places, the scene, the menu item and the animation bar, and one key
    // must bring them all into step.
    EXPECT_TRUE(checked(commandRecordAnimation));
    EXPECT_TRUE(window.animationBar()->recordButton()->isChecked());
    // The window uses the parts, so it goes first. The parts in turn were given pluginUi, a local
    // of this test, so they must end before it does and cannot wait for the fixture.
    m_window.reset();
    endProgramParts(m_program);
}

TEST_F(Window, ExitByItsKeysAsksFirst)
{
    MainWindow& window = open();
    QString question;
    onNextDialog([&](QDialog& dialog) {
        question = dialog.findChild<QPlainTextEdit*>("text")->toPlainText();
        click(dialog, "no");
    });
    // Alt+F4 arrives as a key and close() below as a request to the window; both have to pass
    // through the same question.
    QTest::keyClick(&window, Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(question, "Do you really want to exit ?\n");
    // After "no" nothing has ended, so the window can be closed again below, this time with "yes".
    EXPECT_EQ(window.loopEnds(), 0);
    onNextDialog([](QDialog& dialog) { click(dialog, "yes"); });
    window.close();
    EXPECT_EQ(window.loopEnds(), 1);
    EXPECT_TRUE(m_program.shell.quitRequested);
}

TEST_F(Window, ViewKeysSwitchViewsAndTheirChecks)
{
    MainWindow& window = open();
    QTest::keyClick(window.view(), Qt::Key_F6);
    // F6 is the top view, number 2; the main camera is number 0.
    EXPECT_EQ(m_scene.scene.currentView, 2);
    EXPECT_TRUE(checked(commandTopView));
    EXPECT_FALSE(checked(commandMainCamera));
    // The way back goes through the menu action, so keys and menu are both shown to move the
    // check.
    window.commandActions(commandMainCamera).front()->trigger();
    EXPECT_EQ(m_scene.scene.currentView, 0);
    EXPECT_TRUE(checked(commandMainCamera));
    EXPECT_FALSE(checked(commandTopView));
}

TEST_F(Window, ResolutionItemsKeepOneCheck)
{
    MainWindow& window = open();
    window.commandActions(command800x600).front()->trigger(); // already on: stays checked
    EXPECT_TRUE(checked(command800x600));
    // Choosing a size has to take the check off the one before it, so exactly one of the two stays
    // checked.
    window.commandActions(command1024x768).front()->trigger();
    EXPECT_TRUE(checked(command1024x768));
    EXPECT_FALSE(checked(command800x600));
    // The colour depth is a group of its own: within it the check moves from 16 to 32 bit.
    window.commandActions(command32BitColor).front()->trigger();
    EXPECT_TRUE(checked(command32BitColor));
    EXPECT_FALSE(checked(command16BitColor));
}

TEST_F(Window, HelpOpensTheLocalPage)
{
    MainWindow& window = open();
    QTest::keyClick(&window, Qt::Key_F1);
    ASSERT_EQ(m_opened.size(), 1u);
    // The program folder set in open, followed by help/index.htm, as a local file address and not
    // one on the web.
    EXPECT_EQ(m_opened.front(), QUrl::fromLocalFile("/opt/tessarine/help/index.htm"));
}

TEST_F(Window, PlayerStopsOnAKeyAClickAndCloseButNotOnAMove)
{
    MainWindow& window = open(true);
    // In player mode the menu bar stays empty, so there is no entry that could start an editor
    // command.
    EXPECT_TRUE(window.menuBar()->actions().isEmpty());
    QTest::mouseMove(window.view(), QPoint(20, 20));
    EXPECT_EQ(window.loopEnds(), 0);
    QTest::keyClick(window.view(), Qt::Key_Space);
    // A key click is a press and a release. The press ends the loop and the release does not, so
    // the count goes up by one; the mouse click below behaves the same way.
    EXPECT_EQ(window.loopEnds(), 1);
    QTest::mouseClick(window.view(), Qt::LeftButton);
    EXPECT_EQ(window.loopEnds(), 2);
    // A command that reaches the shell in player mode ends the loop as well, which makes the third
    // end.
    window.shell().dispatch(commandSceneSetup);
    EXPECT_EQ(window.loopEnds(), 3);
}

// --- the procedural texture dialog ---------------------------------------

QStringList linesOf(const QListWidget& list)
{
    QStringList lines;
    for (int row = 0; row < list.count(); ++row)
        lines << list.item(row)->text();
    return lines;
}

// The dialog over the sample plug-ins fire and plasma in a program folder
// of its own.
class ProceduralTextures : public Window {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        const std::filesystem::path plugins = m_folder.path().toStdString() + "/plugins";
        std::filesystem::create_directories(plugins);
        // Copied in the reverse of the order the dialog must show, fire before plasma, so the
        // listing has to bring an order of its own.
        for (const char* name : {"plasma.ptx", "fire.ptx"})
            std::filesystem::copy_file(std::filesystem::path(TESSARINE_SAMPLE_PLUGINS) / name, plugins / name);
        // Both folders end in a slash, because file names are simply appended to them.
        m_program.shell.programFolder = m_folder.path().toStdString() + "/";
        m_program.shell.tempFolder = m_folder.path().toStdString() + "/";
        // The folders must be set and the plug-ins in place before this, as the parts are started
        // from them.
        startProgramParts(m_program, RunModeChoice{}, m_scene, m_ui, m_pluginUi);
    }
    void TearDown() override
    {
        // The dialog holds references to the generators and the plug-in host, and the window uses
        // the parts as well, so both go before the parts end.
        m_dialog.reset();
        m_window.reset();
        endProgramParts(m_program);
    }

    ProceduralTexturesDialog& openDialog()
    {
        // Without a parent, so the fixture's unique_ptr is the only owner and the dialog can be
        // tested without a main window. The dereferences rely on SetUp having started the parts.
        m_dialog = std::make_unique<ProceduralTexturesDialog>(nullptr, *m_program.textureGenerators,
                                                              *m_program.pluginHost, m_ui);
        m_dialog->show();
        return *m_dialog;
    }
    template <typename Widget>
    Widget& part(const char* name)
    {
        auto* found = m_dialog->findChild<Widget*>(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    QListWidget& used() { return part<QListWidget>("used"); }
    QListWidget& available() { return part<QListWidget>("available"); }
    void press(const char* button) { QTest::mouseClick(&part<QAbstractButton>(button), Qt::LeftButton); }
    // "<< Add" of the plug-in on that line of the right list.
    void add(int plugin)
    {
        // Row 0 is fire and row 1 is plasma, which is what the numbers passed to add stand for in
        // the tests.
        available().setCurrentRow(plugin);
        press("add");
    }

    QTemporaryDir m_folder;
    QtPluginUserInterface m_pluginUi;
    std::unique_ptr<ProceduralTexturesDialog> m_dialog;
};

TEST_F(ProceduralTextures, OpensWithBothListsAndAddsTheSelectedPlugin)
{
    openDialog();
    EXPECT_EQ(m_dialog->objectName(), "PLUGLIST");
    EXPECT_TRUE(linesOf(used()).isEmpty());
    // Plug-ins found in the folder are offered at once, while the left list stays empty until
    // something is added.
    EXPECT_EQ(linesOf(available()), (QStringList{"fire", "plasma"}));
    for (const char* button : {"add", "delete", "deleteAll", "setup", "preview", "name", "ok"})
        EXPECT_NE(m_dialog->findChild<QPushButton*>(button), nullptr) << button;
    EXPECT_EQ(part<QPushButton>("add").text(), "<< Add");
    EXPECT_EQ(part<QCheckBox>("enabled").text(), "Enabled");

    // Added against the order of the right list, so the left list can be seen to keep the order of
    // adding.
    add(1);
    add(0);
    // A line is the generator's name followed by the plug-in's name in parentheses and a space. A
    // new generator is named after its plug-in, hence the same word twice.
    EXPECT_EQ(linesOf(used()), (QStringList{"plasma (plasma) ", "fire (fire) "}));
    // The same plug-in stays selected for the next "<< Add".
    EXPECT_EQ(available().currentRow(), 0);
    EXPECT_TRUE(available().currentItem()->isSelected());
    // Both generators need an id of their own, since the place in the list changes when another
    // one is deleted.
    EXPECT_NE(m_program.textureGenerators->generator(0)->generatorId,
              m_program.textureGenerators->generator(1)->generatorId);
}

TEST_F(ProceduralTextures, TheSelectedLineIsNamedEnabledAndDeleted)
{
    openDialog();
    add(1);
    add(0);
    QPushButton& name = part<QPushButton>("name");
    QCheckBox& enabled = part<QCheckBox>("enabled");
    // Selecting a line fills the name button and the check box from that generator.
    used().setCurrentRow(0);
    EXPECT_EQ(name.text(), "plasma");
    EXPECT_TRUE(enabled.isChecked());

    QTest::mouseClick(&enabled, Qt::LeftButton);
    EXPECT_FALSE(m_program.textureGenerators->generator(0)->enabled);
    // The mark is added to a line that already ends in a space, which explains the two spaces
    // before the dash.
    EXPECT_EQ(linesOf(used()).front(), "plasma (plasma)  - Disabled");
    // The line is written anew when the box is clicked, and the selection has to survive that for
    // the next button to act on the same generator.
    EXPECT_EQ(used().currentRow(), 0);
    // Showing the other line sets the box; that changes no generator.
    used().setCurrentRow(1);
    EXPECT_TRUE(enabled.isChecked());
    EXPECT_FALSE(m_program.textureGenerators->generator(0)->enabled);

    onNextDialog([](QDialog& box) {
        EXPECT_EQ(box.objectName(), "DLGBOX");
        EXPECT_EQ(box.findChild<QLabel*>("prompt")->text(), "Change Texture Name");
        auto* field = box.findChild<QLineEdit*>("text");
        EXPECT_EQ(field->text(), "fire");
        field->setText("Hot");
        click(box, "ok");
    });
    press("name");
    EXPECT_EQ(name.text(), "Hot");
    // Renaming changes the first word; the plug-in's name in parentheses remains, so the line
    // still tells what draws the texture.
    EXPECT_EQ(linesOf(used()), (QStringList{"plasma (plasma)  - Disabled", "Hot (fire) "}));
    EXPECT_EQ(used().currentRow(), 1);

    used().setCurrentRow(0);
    press("delete");
    EXPECT_EQ(linesOf(used()), QStringList{"Hot (fire) "});
    // Deleting leaves no line selected instead of moving on to the next, so a second press on
    // delete cannot remove one that nobody chose.
    EXPECT_EQ(name.text(), "");
    EXPECT_TRUE(used().selectedItems().isEmpty());
    press("deleteAll");
    EXPECT_TRUE(linesOf(used()).isEmpty());
    EXPECT_EQ(m_program.textureGenerators->count(), 0u);
}

TEST_F(ProceduralTextures, TheTwentyFirstAddSaysTheLimit)
{
    openDialog();
    // The same plug-in may be added repeatedly; the limit counts the generators and not the
    // different plug-ins.
    for (int i = 0; i < 20; ++i)
        add(1);
    QString text;
    // Registered only now, after the twenty adds that must pass without a message. The next one is
    // refused with a box, and the count stays at 20.
    onNextDialog([&](QDialog& box) {
        text = box.findChild<QPlainTextEdit*>("text")->toPlainText();
        click(box, "ok");
    });
    add(1);
    EXPECT_EQ(text, "Max # of textures is 20\n");
    EXPECT_EQ(used().count(), 20);
}

TEST_F(ProceduralTextures, TheMenuItemOpensTheDialogOverTheWindowAndSetupOverTheDialog)
{
    MainWindow& window = open();
    // Added before the dialog opens, so its left list has a line to select. The path starts from
    // tempFolder because open has just set programFolder to /opt/tessarine/, while tempFolder
    // still names the test's own folder.
    ASSERT_EQ(m_program.textureGenerators->addGenerator(m_program.shell.tempFolder + "plugins/plasma.ptx"), 0);
    QAction* item = window.commandActions(commandProceduralTextures).front();
    EXPECT_TRUE(item->isEnabled());
    QStringList plugins;
    QWidget* parent = nullptr;
    QString form;
    QString formParent;
    // Runs while the texture dialog is open. The widgets are gone once trigger returns, so names
    // and lists are copied out here and compared afterwards.
    onNextDialog([&](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "PLUGLIST");
        parent = dialog.parentWidget();
        plugins = linesOf(*dialog.findChild<QListWidget*>("available"));
        dialog.findChild<QListWidget*>("used")->setCurrentRow(0);
        // Registered from inside the first dialog, so that it meets the settings form opened by
        // "setup" and not the texture dialog itself.
        onNextDialog([&](QDialog& settings) {
            form = settings.objectName();
            formParent = settings.parentWidget() ? settings.parentWidget()->objectName() : QString();
            settings.reject();
        });
        // Returns once the settings form has been closed by the function above; after that "ok"
        // closes the outer dialog and lets trigger return.
        click(dialog, "setup");
        click(dialog, "ok");
    });
    item->trigger();
    EXPECT_EQ(plugins, (QStringList{"fire", "plasma"}));
    EXPECT_EQ(parent, &window);
    EXPECT_EQ(form, "PLUGFORM");
    // The form must belong to the texture dialog. With the main window as its parent it could end
    // up behind the dialog that opened it.
    EXPECT_EQ(formParent, "PLUGLIST");
}

TEST_F(Window, SceneManagerKeyOpensTheSceneDialog)
{
    MainWindow& window = open();
    QString name;
    onNextDialog([&](QDialog& dialog) {
        name = dialog.objectName();
        click(dialog, "done");
    });
    // Opens a modal dialog, so the key click returns after "done" has been pressed in the function
    // above.
    QTest::keyClick(&window, Qt::Key_F10);
    EXPECT_EQ(name, "SCENE");
}

// --- the toolbar's pictures --------------------------------------------------

struct IconCase {
    const char* name;
    // The side in logical pixels; multiplied by the ratio it gives the device pixels the picture
    // must have.
    int side;
    double ratio;
};

class CommandIconDensity : public testing::TestWithParam<IconCase> {};

// Asked for at a size and a device pixel ratio, an icon gives the drawing
// rendered at that many device pixels, not a smaller one scaled up.
TEST_P(CommandIconDensity, IsDrawnAtTheDevicePixelsAskedFor)
{
    const IconCase& c = GetParam();
    const QPixmap picture = commandIcon("new_scene").pixmap(QSize(c.side, c.side), c.ratio);
    // For example 24 at a ratio of 1.5 gives 36, and 48 at 2 gives 96. The ratios are chosen so
    // that the product is a whole number and the cast loses nothing.
    const int pixels = int(c.side * c.ratio);
    ASSERT_EQ(picture.size(), QSize(pixels, pixels));
    // The ratio has to be stored in the picture too; without it the larger pixmap would be painted
    // at its full size instead of more finely.
    EXPECT_EQ(picture.devicePixelRatio(), c.ratio);
    QImage drawn(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    // The reference picture: the same drawing rendered straight into an image of the final size. A
    // smaller rendering scaled up would have blurred edges and differ from it.
    QSvgRenderer(QString(":/icons/new_scene.svg")).render(&painter);
    // The painter must be finished before the image is read.
    painter.end();
    // Images in different formats do not compare equal, so the pixmap is first brought to the
    // format of the reference.
    EXPECT_EQ(picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), drawn);
}

INSTANTIATE_TEST_SUITE_P(Densities, CommandIconDensity,
                         testing::Values(IconCase{"Toolbar", 24, 1.0}, IconCase{"ToolbarAtOneAndAHalf", 24, 1.5},
                                         IconCase{"ToolbarAtTwice", 24, 2.0}, IconCase{"ToolbarAtThrice", 24, 3.0},
                                         IconCase{"DialogPictureAtTwice", 48, 2.0}),
                         [](const auto& row) { return std::string(row.param.name); });

// --- the player's settings dialog ------------------------------------------

TEST(PlayerSetup, OpensOnTheSettingsAndSavesWhatOkReads)
{
    base::RecordingUserInterface ui;
    player::PlayerSettings settings; // the defaults: 640 x 480, 16 bit, sound on
    // Keeps each call of the save action, so an "OK" that was refused can be told from one that
    // saved.
    std::vector<player::PlayerSettings> saved;
    int authorOpened = 0;
    PlayerSetupActions actions;
    actions.save = [&](const player::PlayerSettings& read) {
        saved.push_back(read);
        return base::Status();
    };
    actions.aboutAuthor = [&] { ++authorOpened; };
    PlayerSetupDialog dialog(nullptr, ui, settings, std::move(actions));
    EXPECT_EQ(dialog.objectName(), "SSETUP");
    EXPECT_EQ(dialog.windowTitle(), "Screen Saver Setup");
    dialog.show();
    EXPECT_TRUE(child<QRadioButton>(dialog, "resolution640").isChecked());
    EXPECT_TRUE(child<QRadioButton>(dialog, "depth16").isChecked());
    EXPECT_TRUE(child<QCheckBox>(dialog, "soundOn").isChecked());
    EXPECT_FALSE(child<QCheckBox>(dialog, "showFps").isChecked());
    EXPECT_FALSE(child<QCheckBox>(dialog, "ownMusic").isChecked());

    QTest::mouseClick(&child<QPushButton>(dialog, "aboutAuthor"), Qt::LeftButton);
    EXPECT_EQ(authorOpened, 1);

    // "Browse" puts the chosen file in the field; a file that is not there keeps the dialog open.
    ui.queueFileChoice("/nowhere/tune.xm");
    QTest::mouseClick(&child<QPushButton>(dialog, "browse"), Qt::LeftButton);
    ASSERT_EQ(ui.fileRequests().size(), 1u);
    EXPECT_EQ(ui.fileRequests().front().title, "Select Music File");
    EXPECT_EQ(child<QLineEdit>(dialog, "musicFile").text(), "/nowhere/tune.xm");
    // Own music is checked while the field names a file that does not exist, which is the case
    // "OK" must refuse. Nothing is saved then, and the dialog stays open for a correction.
    child<QCheckBox>(dialog, "ownMusic").setChecked(true);
    child<QCheckBox>(dialog, "soundOn").setChecked(false);
    QTest::mouseClick(&child<QPushButton>(dialog, "ok"), Qt::LeftButton);
    EXPECT_EQ(ui.texts(base::UiEventKind::Message), std::vector<std::string>{"Can`t find :'/nowhere/tune.xm'"});
    EXPECT_TRUE(saved.empty());
    EXPECT_TRUE(dialog.isVisible());

    // An empty field is accepted even with own music checked; it is a name that cannot be found
    // that is refused.
    child<QLineEdit>(dialog, "musicFile").clear();
    child<QRadioButton>(dialog, "resolution1024").setChecked(true);
    child<QRadioButton>(dialog, "depth32").setChecked(true);
    child<QCheckBox>(dialog, "showFps").setChecked(true);
    QTest::mouseClick(&child<QPushButton>(dialog, "ok"), Qt::LeftButton);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].displayWidth, 1024);
    EXPECT_EQ(saved[0].colourDepth, 32);
    EXPECT_TRUE(saved[0].showFps);
    EXPECT_TRUE(saved[0].ownMusic);
    // Unchecked before the refused "OK" and not touched since, so the dialog kept the entries made
    // until then.
    EXPECT_FALSE(saved[0].soundOn);
    EXPECT_EQ(saved[0].ownMusicFile, "");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // "OK" also writes what it read back to the caller's settings, besides passing it to the save
    // action.
    EXPECT_EQ(settings, saved[0]);
}

// The monitor choice opens on the show's key file and "OK" writes it beside
// the settings file, whose record stays byte for byte what "OK" read.
TEST(PlayerSetup, KeepsTheScreensChoiceInAFileOfItsOwn)
{
    const support::ScratchFolder scratch;
    const std::string folder = scratch.folder();
    // Stored before the dialog is made, and other than the choice made later, so both the reading
    // and the change can be seen.
    ASSERT_TRUE(player::saveScreenPolicy(folder, "Rocks", player::ScreenPolicy::mirror));
    base::RecordingUserInterface ui;
    player::PlayerSettings settings;
    PlayerSetupActions actions;
    actions.save = [&](const player::PlayerSettings& read) { return player::savePlayerSettings(folder, "Rocks", read); };
    // Makes the first "OK" fail and the second succeed without exchanging the action, which the
    // dialog has already taken over.
    bool screensRefused = true;
    actions.saveScreens = [&](player::ScreenPolicy screens) {
        if (screensRefused)
            return base::Status(base::fail("cannot write the screens file"));
        return player::saveScreenPolicy(folder, "Rocks", screens);
    };
    PlayerSetupDialog dialog(nullptr, ui, settings, std::move(actions), player::loadScreenPolicy(folder, "Rocks"));
    dialog.show();
    QComboBox& screens = child<QComboBox>(dialog, "screens");
    EXPECT_EQ(screens.currentData().toString(), "mirror");
    EXPECT_EQ(screens.count(), 4);

    // Found by the data stored with the entry and not by its position or its text, so a new order
    // or wording of the entries does not matter.
    screens.setCurrentIndex(screens.findData("each"));
    QTest::mouseClick(&child<QPushButton>(dialog, "ok"), Qt::LeftButton);
    // The text of the failed status is shown to the user as it is, and the dialog stays open. The
    // file must still hold the old choice, mirror.
    EXPECT_EQ(ui.texts(base::UiEventKind::Message), std::vector<std::string>{"cannot write the screens file"});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(player::loadScreenPolicy(folder, "Rocks"), player::ScreenPolicy::mirror);

    screensRefused = false;
    // The choice is not made again, so this "OK" also shows that the refused one left the box as
    // it was.
    QTest::mouseClick(&child<QPushButton>(dialog, "ok"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.screens(), player::ScreenPolicy::each);
    EXPECT_EQ(player::loadScreenPolicy(folder, "Rocks"), player::ScreenPolicy::each);
    // The settings file is compared with a fresh encoding of the settings alone, so a screens
    // choice written into it would show.
    EXPECT_EQ(support::readBytes(folder + "Rocks.sfg"), player::encodePlayerSettings(settings));
}

// --- the scene manager ------------------------------------------------------

class SceneManager : public testing::Test {
protected:
    SceneManagerDialog& open()
    {
        SceneManagerActions actions;
        // Records the path instead of loading, so the paths in these tests need not exist.
        actions.loadScene = [this](const std::string& path) { m_loaded.push_back(path); };
        actions.sources.programFolder = m_programFolder.path().toStdString() + "/";
        // The list and the settings belong to the fixture, so they outlast the dialog and a second
        // open works on the same ones. The new dialog takes the place of the one before.
        m_dialog = std::make_unique<SceneManagerDialog>(nullptr, m_ui, m_list, m_settings, std::move(actions));
        m_dialog->show();
        return *m_dialog;
    }

    void press(const char* button) { QTest::mouseClick(&child<QPushButton>(*m_dialog, button), Qt::LeftButton); }

    void add(const std::string& path)
    {
        // The answer must be waiting before the button is pressed, because the press asks for the
        // file at once.
        m_ui.queueFileChoice(path);
        press("add");
    }

    std::vector<std::string> lines() const
    {
        std::vector<std::string> shown;
        // Read from the widget and not from m_list, so that the tests can compare what is shown
        // with what is stored.
        auto& list = child<QListWidget>(*m_dialog, "list");
        for (int row = 0; row < list.count(); ++row)
            shown.push_back(list.item(row)->text().toStdString());
        return shown;
    }

    QTemporaryDir m_programFolder; // without the installer stub
    base::RecordingUserInterface m_ui;
    player::SceneList m_list;
    player::ListSettings m_settings;
    std::unique_ptr<SceneManagerDialog> m_dialog;
    std::vector<std::string> m_loaded;
};

TEST_F(SceneManager, AddDeleteUpAndDownKeepTheLinesAndSlotsInStep)
{
    SceneManagerDialog& dialog = open();
    for (const char* path : {"/s/a.TSS", "/s/b.TSS", "/s/c.TSS"})
        add(path);
    EXPECT_EQ(lines(), (std::vector<std::string>{"/s/a.TSS", "/s/b.TSS", "/s/c.TSS"}));
    EXPECT_EQ(m_ui.fileRequests().front().title, "Select Scene");

    auto& list = child<QListWidget>(dialog, "list");
    list.setCurrentRow(1);
    // With b selected the first two lines change places. The selection goes with b to row 0, so
    // pressing again acts on the same scene.
    press("up");
    EXPECT_EQ(lines(), (std::vector<std::string>{"/s/b.TSS", "/s/a.TSS", "/s/c.TSS"}));
    EXPECT_EQ(list.currentRow(), 0);
    // The stored list has changed together with the lines, so the show would play in the order
    // that is seen.
    EXPECT_EQ(*m_list.path(0), "/s/b.TSS");
    press("up"); // the first line stays
    EXPECT_EQ(lines(), (std::vector<std::string>{"/s/b.TSS", "/s/a.TSS", "/s/c.TSS"}));
    list.setCurrentRow(2);
    press("down"); // so does the last
    EXPECT_EQ(lines(), (std::vector<std::string>{"/s/b.TSS", "/s/a.TSS", "/s/c.TSS"}));

    list.setCurrentRow(1);
    press("delete");
    EXPECT_EQ(lines(), (std::vector<std::string>{"/s/b.TSS", "/s/c.TSS"}));
    add("/s/d.TSS");
    EXPECT_EQ(m_list.slotAtLine(2), 3);

    list.setCurrentRow(1);
    press("loadScn");
    EXPECT_EQ(m_loaded, std::vector<std::string>{"/s/c.TSS"});
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(SceneManager, RefusesWithoutASelectionOrAName)
{
    open();
    add("/s/a.TSS");
    // Adding a scene does not select its line, so there is nothing to load although the list is
    // not empty.
    press("loadScn");
    press("make");
    // The checked kind is the one built: a module needs the installer stub.
    child<QLineEdit>(*m_dialog, "showName").setText("Rings");
    child<QRadioButton>(*m_dialog, "makeModule").setChecked(true);
    // The name is now given, so the check for it passes and the missing stub in the program folder
    // is met next. The three presses give the three messages in this order.
    press("make");
    const std::string stub = m_programFolder.path().toStdString() + "/SSINST.dat";
    EXPECT_EQ(m_ui.texts(base::UiEventKind::Message),
              (std::vector<std::string>{"No selected scene!", "Please enter the name of screen saver / demo.",
                                        "Can`t find '" + stub + "'"}));
    EXPECT_TRUE(m_loaded.empty());
    EXPECT_TRUE(m_dialog->isVisible());
}

TEST_F(SceneManager, DoneKeepsTheFieldsAndAListFileBringsThemBack)
{
    QTemporaryDir folder;
    SceneManagerDialog& dialog = open();
    // The choices a new list starts with. The three random and go-to-first buttons are set
    // otherwise below, so that the list file carries values other than these.
    EXPECT_TRUE(child<QRadioButton>(dialog, "makeExe").isChecked());
    EXPECT_TRUE(child<QRadioButton>(dialog, "fromFirstScene").isChecked());
    EXPECT_TRUE(child<QRadioButton>(dialog, "pingPongLastScene").isChecked());
    // The field for the screenshot exists but is not shown for the kind that is checked here.
    EXPECT_FALSE(child<QLineEdit>(dialog, "screenshotFile").isVisible());
    add("/s/a.TSS");
    child<QLineEdit>(dialog, "showName").setText("Rings");
    child<QRadioButton>(dialog, "randomScene").setChecked(true);
    child<QRadioButton>(dialog, "goToFirstScene").setChecked(true);
    m_ui.queueFileChoice("/music/tune.xm");
    press("soundBrowse");
    EXPECT_EQ(child<QLineEdit>(dialog, "soundFile").text(), "/music/tune.xm");
    const std::string listFile = folder.filePath("show.TSL").toStdString();
    m_ui.queueFileChoice(listFile);
    // Saved while the dialog is still open, so the file takes the fields as they stand and does
    // not wait for "done".
    press("saveList");
    press("done");
    EXPECT_EQ(m_settings.showName, "Rings");
    EXPECT_EQ(m_settings.soundFile, "/music/tune.xm");
    EXPECT_EQ(m_settings.howToPlay, player::HowToPlay::RandomScene);
    EXPECT_EQ(m_settings.atEnd, player::AtEnd::GoToFirstScene);

    // Everything is emptied before the second dialog, so what it shows afterwards can come from
    // the list file alone.
    m_settings = player::ListSettings{};
    m_list.clear();
    SceneManagerDialog& again = open();
    m_ui.queueFileChoice(listFile);
    press("loadList");
    EXPECT_EQ(lines(), std::vector<std::string>{"/s/a.TSS"});
    EXPECT_EQ(child<QLineEdit>(again, "showName").text(), "Rings");
    EXPECT_TRUE(child<QRadioButton>(again, "randomScene").isChecked());
    EXPECT_TRUE(child<QRadioButton>(again, "goToFirstScene").isChecked());
    // Escape closes as DONE does, the fields kept.
    child<QLineEdit>(again, "showName").setText("Rings 2");
    QTest::keyClick(&again, Qt::Key_Escape);
    EXPECT_EQ(m_settings.showName, "Rings 2");

    press("clearList");
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(m_list.empty());
    // The choice is queued before the file is written, which does no harm: the file is read when
    // "loadList" is pressed.
    m_ui.queueFileChoice(folder.filePath("nothing.TSL").toStdString());
    // The stream is a temporary that closes at the end of the statement, so the four bytes are on
    // disk before the press. They do not form a list file.
    std::ofstream(folder.filePath("nothing.TSL").toStdString()) << "XYZ1";
    press("loadList");
    EXPECT_EQ(m_ui.texts(base::UiEventKind::Message).back(),
              "File '" + folder.filePath("nothing.TSL").toStdString() + "' is invalid or corrupted!");
}

// --- files the desktop opens the editor on -------------------------------

class CommandLineFile : public Window {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_program.shell.programFolder = folder() + "/";
        m_program.shell.tempFolder = folder() + "/";
        // Comes before open, which sets the program folder to /opt/tessarine/ again; the parts are
        // thus started on the test's folder, where there are no plug-ins.
        startProgramParts(m_program, RunModeChoice{}, m_scene, m_ui, m_pluginUi);
        open();
        // A scene of one teapot, under a name in capitals as older files have.
        storage::SceneFileContent content;
        // One filled slot is enough to tell afterwards whether the file was really loaded into the
        // scene.
        content.objects[0].record.fileName = TESSARINE_CORPUS "/x/dxsdk/teapot.x";
        const base::Bytes scene = storage::encodeSceneFile(content);
        // Written in binary mode so that no byte is taken for a line end and changed. The
        // temporary stream closes with the statement, and the file is complete when a test opens
        // it.
        std::ofstream(m_sceneFile, std::ios::binary)
            .write(reinterpret_cast<const char*>(scene.data()), static_cast<std::streamsize>(scene.size()));
    }
    void TearDown() override
    {
        // The window refers to the parts, so it is destroyed before they end.
        m_window.reset();
        endProgramParts(m_program);
    }
    std::string folder() const { return m_folder.path().toStdString(); }

    QTemporaryDir m_folder;
    // Calls folder() in its initialiser and so reads m_folder, which must stay declared above it.
    const std::string m_sceneFile = folder() + "/TEAPOT.TSS";
    QtPluginUserInterface m_pluginUi;
};

TEST_F(CommandLineFile, ASceneIsLoadedAndAListOpensTheSceneManagerOnIt)
{
    // The kind of file is told from its ending without regard to case: this one ends in .TSS and
    // the list below in .tsl.
    openCommandLineFile(*m_window, m_program, m_sceneFile);
    EXPECT_EQ(m_scene.scene.sceneFile, m_sceneFile);
    EXPECT_TRUE(m_scene.scene.objects[0]);

    player::SceneList scenes;
    (void)scenes.add(m_sceneFile);
    const std::string listFile = folder() + "/show.tsl";
    ASSERT_TRUE(player::saveSceneListFile(listFile, scenes, player::ListSettings{}));
    QString opened;
    // The scene manager opens modally on the list, so the function that closes it must be
    // registered before the file is opened.
    onNextDialog([&](QDialog& dialog) {
        opened = dialog.objectName();
        click(dialog, "done");
    });
    openCommandLineFile(*m_window, m_program, listFile);
    EXPECT_EQ(opened, "SCENE");
    // The scene arrived in the program's own list, not merely in the lines of the dialog.
    EXPECT_TRUE(m_program.sceneList.holdsScene(0));
}

TEST_F(CommandLineFile, AMissingFileSaysSoAndOtherKindsAreLeftAlone)
{
    QString text;
    onNextDialog([&](QDialog& dialog) {
        // Looked up by type alone, as the box holds a single text field.
        text = dialog.findChild<QPlainTextEdit*>()->toPlainText();
        dialog.accept();
    });
    openCommandLineFile(*m_window, m_program, folder() + "/gone.TSS");
    // A search for the part instead of a comparison, because the box adds to the text it is given.
    EXPECT_NE(text.toStdString().find("Can`t load file: " + folder() + "/gone.TSS"), std::string::npos)
        << text.toStdString();
    // No function is registered for a dialog from here on: an ending that is not known and an
    // empty name must both pass without a message, even though no such .txt file exists.
    openCommandLineFile(*m_window, m_program, m_sceneFile + ".txt");
    openCommandLineFile(*m_window, m_program, "");
    // Still empty after three calls, so neither the missing scene nor the files left alone have
    // put their name into the scene.
    EXPECT_TRUE(m_scene.scene.sceneFile.empty());
}
} // namespace
} // namespace tessarine::app
