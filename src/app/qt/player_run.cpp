/*
 * Carries out the runs that need no editor. runPlayer sends the run mode either to runSetup, which
 * shows the settings dialog or opens the author information, or to runShow, which plays in a
 * MainWindow until the Qt loop ends. Both open the package before they make the Application, and
 * pass the package's list settings along in ProgramContext. runShow makes its services first, then
 * the window, then the PlayerShow, and the window is gone again before the program parts are
 * ended.
 */
#include "app/qt/player_run.h"

#include "app/menu_table.h"
#include "app/player_start.h"
#include "app/qt/dialogs/color_dialog.h"
#include "app/qt/dialogs/player_setup_dialog.h"
#include "app/qt/dialogs/plugin_dialogs.h"
#include "app/qt/main_window.h"
#include "app/qt/qt_user_interface.h"
#include "app/qt/scene_view.h"
#include "app/qt/termination_watch.h"
#include "app/shell_parts.h"
#include "scene/scene_context.h"

#include <QApplication>
#include <QDesktopServices>
#include <QTimer>
#include <QUrl>

#include <cstdio>

namespace tessarine::app {
namespace {

void reportOnTerminal(const std::string& text)
{
    std::fprintf(stderr, "tessarine: %s\n", text.c_str());
}

// The format is asked for before the application object exists.
struct Application {
    Application()
    {
        QApplication::setApplicationName("tessarine");
        QApplication::setApplicationDisplayName("Tessarine");
    }
    // Members are initialised in the order they are declared, so this request runs before
    // `application` is constructed. The comma expression turns the void call into a value a member
    // can hold.
    bool formatRequested = (requestOpenGlFormat(), true);
    // QApplication keeps referring to argc and argv, so they are members declared before it and
    // destroyed after it.
    int argc = 1;
    // Nine letters and the terminating zero fill the ten bytes.
    char name[10] = "tessarine";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
};

// Answers 0 on every path. A package that does not open is reported on stderr and ends the run
// before Qt starts, while settings that fail to load are only reported and the run goes on with
// what came back.
int runSetup(ProgramContext& program, const RunModeChoice& choice)
{
    if (const base::Status opened = openPackage(program, choice, true); !opened) {
        reportOnTerminal(opened.message());
        return 0;
    }
    // The save callbacks below refer to this local by reference; it is declared before the dialog
    // and so outlives it.
    const std::string showName = program.listSettings.showName;
    player::LoadedPlayerSettings loaded = player::loadPlayerSettings(showName);
    if (!loaded.stored)
        reportOnTerminal(loaded.stored.message());
    // Needed for the author information too, since QDesktopServices works only with an application
    // object.
    Application application;
    QtUserInterface ui(program.shell.programFolder);
    if (choice.mode == RunMode::authorInfo) {
        showAuthorInfo(program);
        return 0;
    }
    PlayerSetupActions actions;
    actions.save = [&showName](const player::PlayerSettings& settings) {
        return player::savePlayerSettings(showName, settings);
    };
    actions.saveScreens = [&showName](player::ScreenPolicy screens) {
        return player::saveScreenPolicy(showName, screens);
    };
    actions.aboutAuthor = [&program] { showAuthorInfo(program); };
    actions.openHomepage = [] {
        QDesktopServices::openUrl(QUrl(QString::fromUtf8(homepageAddress.data(), qsizetype(homepageAddress.size()))));
    };
    PlayerSetupDialog dialog(nullptr, ui, loaded.settings, std::move(actions), player::loadScreenPolicy(showName));
    ui.setOwner(&dialog);
    dialog.exec();
    // `ui` was made before the dialog and outlives it, so it must not keep the pointer.
    ui.setOwner(nullptr);
    return 0;
}

// Answers the loop's exit code, or 0 for a module that does not open. In show mode a failed open
// is only reported, and the window still opens.
int runShow(ProgramContext& program, const RunModeChoice& choice, const WindowStarted& started)
{
    if (const base::Status opened = openPackage(program, choice, false); !opened) {
        // A module that is no package ends the program without a word; a
        // show whose own package is damaged has nothing to play and says so.
        if (choice.mode == RunMode::playModule)
            return 0;
        reportOnTerminal(opened.message());
    }
    player::LoadedPlayerSettings loaded = player::loadPlayerSettings(program.listSettings.showName);
    const player::PlayerSettings settings = loaded.settings;
    // The command line's choice of screens, else the show's own.
    if (!program.hack.screens)
        program.hack.screens = player::loadScreenPolicy(program.listSettings.showName);

    Application application;
    QtUserInterface ui(program.shell.programFolder);
    QtColorChooser colors;
    scene::SceneContext scene(ui, colors);
    QtPluginUserInterface pluginUi;
    startProgramParts(program, choice, scene, ui, pluginUi);
    startOwnMusic(program, settings);
    int status = 0;
    {
        // This inner block destroys the show, the termination watch and the window, in that order,
        // before endProgramParts runs and while the scene and the user interfaces still exist.
        std::unique_ptr<MainWindow> window = openShowWindow(program, scene, ui, settings);
        const TerminationWatch termination(program.terminationNotifier, [&window] { window->shell().quit(); });
        colors.setOwner(window.get());
        pluginUi.setOwner(window.get());
        ShellParts* parts = window->parts();
        player::SystemRandom random;
        PlayerShowHooks hooks;
        MainWindow* shown = window.get();
        hooks.beginShow = [shown] {
            shown->view()->setCursor(Qt::BlankCursor);
            shown->activateWindow();
            shown->view()->setFocus();
        };
        // The window is the timer's context object, so a step still waiting when the window is
        // destroyed is dropped instead of run.
        hooks.later = [shown](std::function<void()> next) { QTimer::singleShot(0, shown, std::move(next)); };
        PlayerShow show(program, parts->runtime(), std::move(hooks), random);
        // The first scene once the device and its viewport are there, from
        // the loop rather than from inside the view's first paint.
        bool showStarted = false;
        // The view calls back each time Qt makes it a new context, for instance after a move to
        // another window; the flag keeps that from starting the show a second time.
        const auto startShow = [&] {
            if (showStarted || program.shell.quitRequested)
                return;
            showStarted = true;
            (void)show.start(settings);
        };
        // Showing the window may have made the device already.
        SceneView* view = window->sceneView();
        // Without a scene view there is no device to wait for, so the start is queued at once in
        // that case as well.
        if (view && !view->hasDevice())
            view->setOnDeviceMade([&] { QTimer::singleShot(0, shown, startShow); });
        else
            QTimer::singleShot(0, shown, startShow);
        if (started)
            started(*window, scene);
        status = QApplication::exec();
        // Both objects outlive the window, so they let go of it before the block ends.
        pluginUi.setOwner(nullptr);
        colors.setOwner(nullptr);
    }
    endProgramParts(program);
    return status;
}

} // namespace

// True for preview and changePassword as well, although runPlayer does nothing for them.
bool isPlayerRun(RunMode mode)
{
    return mode != RunMode::editor;
}

int runPlayer(ProgramContext& program, const RunModeChoice& choice, const WindowStarted& started)
{
    switch (choice.mode) {
    case RunMode::show:
    case RunMode::playModule:
        return runShow(program, choice, started);
    case RunMode::configure:
    case RunMode::configureModule:
    case RunMode::authorInfo:
        return runSetup(program, choice);
    case RunMode::preview:
    case RunMode::changePassword:
    case RunMode::editor:
        break;
    }
    // No preview, and no password of our own: the screen locker keeps it.
    return 0;
}

std::unique_ptr<MainWindow> openShowWindow(ProgramContext& program, scene::SceneContext& scene, QtUserInterface& ui,
                                           const player::PlayerSettings& settings)
{
    auto window = std::make_unique<MainWindow>(program, scene, ui);
    // Set before the window starts, because SceneView::makeDevice takes the back buffer's size
    // from this display state when the first context is initialised.
    applyPlayerDisplay(window->shell().display(), settings);
    if (SceneView* view = window->sceneView())
        view->setPlayerShowsFps(settings.showFps);
    window->view()->setCursor(Qt::BlankCursor);
    // Into the screensaver framework's window when it gave one, else full
    // screen where the pointer is, or over the screens as chosen.
    window->start();
    return window;
}

void showAuthorInfo(const ProgramContext& program)
{
    base::Result<std::string> cache = authorInfoCacheFolder();
    if (!cache) {
        reportOnTerminal(cache.error().message);
        return;
    }
    base::Result<std::string> file = authorInfoToOpen(program.listSettings, program.shell.tempFolder, *cache);
    if (!file) {
        reportOnTerminal(file.error().message);
        return;
    }
    // fromLocalFile takes the text as a plain path, so a # or % in a file name is not read as URL
    // syntax.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(*file)));
}

} // namespace tessarine::app
