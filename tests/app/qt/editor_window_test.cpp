// The whole editor on a real X display (Xvfb): started as the program
// starts, from a folder that holds the helper meshes (this test is built
// beside the executable for that), with the OpenGL view drawing through the
// engine. Its window must show the menu bar, the toolbars and the scene
// scaled to fit with the status texts over it; loaded meshes must get
// their textures; a key must open a dialog; Exit must end the program with
// its temporary folder removed. Its keys must open the object properties
// of a loaded mesh and the scene manager over the play list; with
// TESSARINE_SCREENSHOT_FOLDER set, those two are saved there as the
// README shows them.

#include "players_picture.h"
#include "support/dialog_polling.h"
#include "support/driven_window.h"
#include "support/gl_driver.h"
#include "support/moving_scene.h"
#include "support/scratch_home.h"

#include "app/editor_shell.h"
#include "app/qt/main_window.h"
#include "app/qt/qt_shell.h"
#include "app/qt/scene_view.h"
#include "app/shell_parts.h"
#include "app/startup.h"
#include "player/scene_list_file.h"
#include "scene/scene_context.h"
#include "scene/scene_object.h"
#include "scene/selection.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>


#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tessarine::app {
namespace {

namespace fs = std::filesystem;

// A sky blue the view's black bars and the teapot both differ from.
constexpr engine::Color background = 0xFF2060A0u;

struct Answered {
    QString name;
    QString text;
};

// Once the next modal dialog is up, it is noted and `button` pressed.
void answerNextDialog(const char* button, Answered& answered)
{
    support::onNextDialog([button, &answered](QDialog& dialog) {
        answered.name = dialog.objectName();
        if (const auto* text = dialog.findChild<QPlainTextEdit*>("text"))
            answered.text = text->toPlainText();
        if (auto* found = dialog.findChild<QAbstractButton*>(button))
            QTest::mouseClick(found, Qt::LeftButton);
        else
            dialog.reject();
    });
}

// The window as the X server shows it.
QImage screenshot(MainWindow& window)
{
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

QRect rectIn(const QWidget& widget, const MainWindow& window)
{
    return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

// Colours closer than the 16-bit fill's steps count as the same.
bool near(QRgb pixel, engine::Color color)
{
    const auto close = [](int a, int b) { return std::abs(a - b) <= 8; };
    return close(qRed(pixel), int((color >> 16) & 0xFF)) && close(qGreen(pixel), int((color >> 8) & 0xFF)) &&
           close(qBlue(pixel), int(color & 0xFF));
}

int countPixels(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& matches)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += matches(image.pixel(x, y)) ? 1 : 0;
    return count;
}

// A bar shows something: not one flat colour.
bool showsDetail(const QImage& image, const QRect& area)
{
    const QRgb first = image.pixel(area.topLeft());
    return countPixels(image, area, [first](QRgb pixel) { return pixel != first; }) > 50;
}

struct Observed {
    std::string tempFolder;
    bool quitRequested = false;
    Answered firstKey;
    Answered exitKey;
};

void driveEditor(MainWindow& window, scene::SceneContext& context, ProgramContext& program, Observed& observed)
{
    observed.tempFolder = program.shell.tempFolder;
    ASSERT_TRUE(support::takeFocus(window));
    SceneView* view = window.sceneView();
    ASSERT_NE(view, nullptr);

    context.frames.sceneFrame->setSceneBackground(background);
    ASSERT_GE(scene::loadObject(context, TESSARINE_CORPUS "/x/dxsdk/teapot.x"), 0);
    ASSERT_TRUE(support::drawsOn(*view, 5)) << "frames stopped";
    ASSERT_TRUE(view->hasDevice());
    support::keepGlDriverLoaded();

    const QImage shot = screenshot(window);
    if (const char* path = std::getenv("TESSARINE_SCREENSHOT"))
        shot.save(QString::fromLocal8Bit(path));
    ASSERT_FALSE(shot.isNull());

    // The menu bar with its titles and both toolbar bands with their icons.
    const QRect menu = rectIn(*window.menuBar(), window);
    ASSERT_TRUE(window.menuBar()->isVisible());
    EXPECT_TRUE(showsDetail(shot, menu)) << "menu bar " << menu.width() << "x" << menu.height();
    ASSERT_EQ(window.toolbars().size(), 2u);
    for (const QToolBar* toolbar : window.toolbars()) {
        ASSERT_TRUE(toolbar->isVisible());
        EXPECT_TRUE(showsDetail(shot, rectIn(*toolbar, window))) << toolbar->objectName().toStdString();
    }

    // The 800x600 back buffer scaled to fit the view, centred, black beside it.
    const QRect area = rectIn(*view, window);
    const QRect picture = backBufferIn(*view, window, QSize(800, 600));
    const QPoint middle = picture.center();
    EXPECT_TRUE(near(shot.pixel(picture.left() + 4, picture.bottom() - 4), background));
    EXPECT_TRUE(near(shot.pixel(picture.right() - 4, picture.bottom() - 4), background));
    if (picture.left() > area.left() + 2) {
        EXPECT_EQ(shot.pixel(area.left() + 1, middle.y()), qRgb(0, 0, 0));
        EXPECT_EQ(shot.pixel(area.right() - 1, middle.y()), qRgb(0, 0, 0));
    }
    // The status texts in red at the top left: "FPS:" and the camera's position.
    const QRect texts(picture.topLeft(), QSize(picture.width() / 2, picture.height() / 8));
    // The teapot at the origin, below the camera's line of sight: in the
    // picture, under the texts.
    const QRect scene = picture.adjusted(0, texts.height(), 0, 0);
    EXPECT_GT(countPixels(shot, scene, [](QRgb pixel) { return !near(pixel, background); }), 500)
        << "no object drawn";
    EXPECT_GT(countPixels(shot, texts, [](QRgb p) { return qRed(p) > 180 && qGreen(p) < 80 && qBlue(p) < 80; }), 100)
        << "no status texts";

    // Loaded meshes get their textures: a picture as its card's, a name
    // inside an X file through the shared textures.
    const int card = scene::loadObject(context, TESSARINE_CORPUS "/bmp/g/pal8.bmp");
    ASSERT_GE(card, 0);
    EXPECT_TRUE(context.scene.objects[std::size_t(card)]->texture) << "the picture card has no texture";
    ASSERT_GE(scene::loadObject(context, TESSARINE_CORPUS "/x/dxsdk/tiger.x"), 0);
    ASSERT_EQ(context.sharedTextures.count, 1);
    EXPECT_EQ(context.sharedTextures.entries[0].name, "tiger");
    EXPECT_TRUE(context.sharedTextures.entries[0].texture);

    // Alt+F4 asks before it exits; "No" keeps the editor running.
    answerNextDialog("no", observed.firstKey);
    QTest::keyClick(window.windowHandle(), Qt::Key_F4, Qt::AltModifier);
    ASSERT_FALSE(program.shell.quitRequested);
    ASSERT_TRUE(support::drawsOn(*view, 2)) << "frames stopped";
    ASSERT_TRUE(support::takeFocus(window));

    // Asked again and answered "Yes", the loop ends.
    answerNextDialog("yes", observed.exitKey);
    QTest::keyClick(window.windowHandle(), Qt::Key_F4, Qt::AltModifier);
    observed.quitRequested = program.shell.quitRequested;
}

TEST(EditorWindow, StartsShowsTheSceneAnswersAKeyAndExitsClean)
{
    // The program's own folders in a scratch one, not the user's.
    const support::ScratchHome home;
    Observed observed;
    const char* argv[] = {"tessarine", nullptr};
    const auto drive = [&](MainWindow& window, scene::SceneContext& context, ProgramContext& program) {
        driveEditor(window, context, program, observed);
    };
    // 3: a failed check left the editor running.
    const int status = runTessarine(1, argv, stdout, stderr, support::drivenBy(drive, 3));

    EXPECT_EQ(observed.firstKey.name, "MESSAGE2");
    EXPECT_EQ(observed.firstKey.text.toStdString(), "Do you really want to exit ?\n");
    EXPECT_EQ(observed.exitKey.name, "MESSAGE2");
    EXPECT_TRUE(observed.quitRequested);
    EXPECT_EQ(status, 0);
    ASSERT_FALSE(observed.tempFolder.empty());
    EXPECT_FALSE(fs::exists(observed.tempFolder)) << observed.tempFolder;
    EXPECT_TRUE(fs::is_empty(home.temp()));
}

struct Shown {
    QString name;
    QSize size;
    int listLines = -1;
};

// Once the next modal dialog is drawn, it is noted, saved as `file` in the
// screenshot folder when there is one, and closed.
void captureNextDialog(const char* file, Shown& shown)
{
    auto poll = std::make_shared<std::function<void()>>();
    const std::weak_ptr<std::function<void()>> weakPoll = poll;
    *poll = [file, &shown, weakPoll] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            if (QTest::qWaitForWindowExposed(dialog, 20000)) {
                // The screenshot shows the action the user guide describes.
                if (auto* box = dialog->findChild<QCheckBox*>("xscreensaver"))
                    box->setChecked(true);
                QTest::qWait(200); // the first paint after the change
                const QImage shot = dialog->screen()->grabWindow(dialog->winId()).toImage();
                shown.name = dialog->objectName();
                shown.size = shot.size();
                if (const auto* list = dialog->findChild<QListWidget*>("list"))
                    shown.listLines = list->count();
                if (const char* folder = std::getenv("TESSARINE_SCREENSHOT_FOLDER"))
                    shot.save(QString::fromLocal8Bit(folder) + "/" + file);
            }
            dialog->reject();
            return;
        }
        if (const auto self = weakPoll.lock())
            QTimer::singleShot(10, [self] { (*self)(); });
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
}

struct Toured {
    Shown properties;
    Shown sceneManager;
    Answered exitKey;
    bool quitRequested = false;
};

void tourDialogs(MainWindow& window, scene::SceneContext& context, ProgramContext& program, const fs::path& shows,
                 Toured& toured)
{
    ASSERT_TRUE(support::takeFocus(window));
    SceneView* view = window.sceneView();
    ASSERT_NE(view, nullptr);
    context.frames.sceneFrame->setSceneBackground(background);
    // Its file name as the user's own would read, without the build's "..".
    const std::string mesh = fs::weakly_canonical(TESSARINE_CORPUS "/x/dxsdk/tiger.x").string();
    const int tiger = scene::loadObject(context, mesh);
    ASSERT_GE(tiger, 0);
    scene::selectVisual(context.selection, nullptr, context.scene.objects[std::size_t(tiger)]->frame);
    ASSERT_TRUE(support::drawsOn(*view, 5)) << "frames stopped";
    support::keepGlDriverLoaded();

    captureNextDialog("properties.png", toured.properties);
    QTest::keyClick(window.windowHandle(), Qt::Key_W, Qt::ShiftModifier);
    ASSERT_TRUE(support::takeFocus(window));

    const std::string list = support::writeMovingList(shows.string(), "");
    ASSERT_TRUE(player::loadSceneListFile(list, program.sceneList, program.listSettings));
    program.listSettings.outputFile = (shows / "Moving.scr").string();
    captureNextDialog("scene-manager.png", toured.sceneManager);
    QTest::keyClick(window.windowHandle(), Qt::Key_F10);
    ASSERT_TRUE(support::takeFocus(window));

    answerNextDialog("yes", toured.exitKey);
    QTest::keyClick(window.windowHandle(), Qt::Key_F4, Qt::AltModifier);
    toured.quitRequested = program.shell.quitRequested;
}

TEST(EditorWindow, ItsKeysOpenTheObjectPropertiesAndTheSceneManager)
{
    const support::ScratchHome home;
    const fs::path shows = home.path() / "shows";
    fs::create_directory(shows);
    Toured toured;
    const char* argv[] = {"tessarine", nullptr};
    const auto drive = [&](MainWindow& window, scene::SceneContext& context, ProgramContext& program) {
        tourDialogs(window, context, program, shows, toured);
    };
    // 3: a failed check left the editor running.
    const int status = runTessarine(1, argv, stdout, stderr, support::drivenBy(drive, 3));

    EXPECT_EQ(toured.properties.name, "WRAPDLG");
    EXPECT_FALSE(toured.properties.size.isEmpty());
    EXPECT_EQ(toured.sceneManager.name, "SCENE");
    EXPECT_FALSE(toured.sceneManager.size.isEmpty());
    EXPECT_EQ(toured.sceneManager.listLines, 2);
    EXPECT_EQ(toured.exitKey.name, "MESSAGE2");
    EXPECT_TRUE(toured.quitRequested);
    EXPECT_EQ(status, 0);
}

} // namespace
} // namespace tessarine::app

namespace tessarine::app {
namespace {

// The card scenes of the command line's front-end table, drawn by the
// editor's view: the same texture at the same place as the scene runtime
// draws it for the player, at the editor's display (800 × 600, 16 bits).
// A scrolling texture moves on with every frame the view draws, which a
// test cannot stop at a given one, so it is left to the headless front ends.
struct EditorCard {
    const char* name;
    support::CardTexture texture;
};

class EditorView : public testing::TestWithParam<EditorCard> {};

TEST_P(EditorView, DrawsTheCardAsThePlayerDoes)
{
    const support::ScratchHome home;
    const fs::path folder = home.path() / "cards";
    fs::create_directory(folder);
    const std::string card = support::writeTexturedCard(folder.string(), GetParam().texture);

    QImage shot;
    QRect picture;
    CardMoment moment;
    const auto drive = [&](MainWindow& window, scene::SceneContext& context, ProgramContext&) {
        ASSERT_TRUE(support::takeFocus(window));
        SceneView* view = window.sceneView();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(window.parts(), nullptr);
        window.parts()->loadSceneFile(card);
        ASSERT_TRUE(support::drawsOn(*view, 3)) << "frames stopped";
        support::keepGlDriverLoaded();
        shot = screenshot(window);
        // The video where the view's last frame showed it.
        if (const scene::VideoTexture* video = context.videoTextures.slot(0); video && video->source)
            moment.videoFrame = video->source->position();
        picture = backBufferIn(*view, window, QSize(800, 600));
        window.shell().quit();
    };
    const char* argv[] = {"tessarine", nullptr};
    ASSERT_EQ(runTessarine(1, argv, stdout, stderr, support::drivenBy(drive, 3)), 0);
    ASSERT_FALSE(shot.isNull());
    const std::vector<std::uint32_t> players = playersPicture(card, moment);
    if (players.empty())
        GTEST_SKIP() << "no OpenGL without a window";
    expectThePlayersCard(shot, picture, players, moment);
}

INSTANTIATE_TEST_SUITE_P(Textures, EditorView,
                         testing::Values(EditorCard{"Picture", support::CardTexture::picture},
                                         EditorCard{"Video", support::CardTexture::video},
                                         EditorCard{"Procedural", support::CardTexture::procedural}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace tessarine::app
