/*
 * Sets up and runs the windowed program. runWindowedWith passes player modes on to runPlayer and
 * handles the editor itself: surface format, application, helper-mesh check, scene, program parts,
 * window, then the event loop. The music player and the plug-ins are kept in the shared
 * ProgramContext but call into the scene and user interface of a single run, so startProgramParts
 * comes after those two are made and endProgramParts before they are destroyed, with the window's
 * life in between.
 */
#include "app/qt/qt_shell.h"

#include "app/qt/command_line_file.h"
#include "app/qt/dialogs/color_dialog.h"
#include "app/qt/dialogs/plugin_dialogs.h"
#include "app/qt/main_window.h"
#include "app/qt/player_run.h"
#include "app/qt/qt_user_interface.h"
#include "app/qt/termination_watch.h"
#include "base/format.h"
#include "base/paths.h"
#include "scene/scene_context.h"

#include <QApplication>
#include <QSurfaceFormat>
#include <QTimer>

#include <array>
#include <filesystem>
#include <system_error>

namespace tessarine::app {

void requestOpenGlFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    format.setSwapInterval(0); // frames as fast as they come: motion is paced by the frame step
    QSurfaceFormat::setDefaultFormat(format);
    // The windows that show the view's frame on other screens draw its texture.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

std::string missingHelperMesh(const std::string& programFolder)
{
    static constexpr std::array<const char*, 4> meshes{"Camera.x", "Pixel3.x", "Sphere2.x", "Spot.X"};
    for (const char* mesh : meshes) {
        std::error_code error;
        // Folder and name are joined as they are, so programFolder must end in a slash: "/opt/t/"
        // and "Camera.x" give "/opt/t/Camera.x". The overload with an error code does not throw; a
        // path that cannot be examined counts as missing.
        if (!std::filesystem::is_regular_file(programFolder + mesh, error))
            return mesh;
    }
    return {};
}

void startProgramParts(ProgramContext& program, const RunModeChoice& choice, scene::SceneContext& scene,
                       base::UserInterface& ui, plugins::PluginUserInterface& pluginUi)
{
    music::MusicContext musicContext;
    // Both callbacks look up their value when called, so a scene file opened later gives its own
    // folder; the references must stay valid as long as the music player uses them.
    musicContext.sceneFolder = [&scene] { return std::string(base::folderOf(scene.scene.sceneFile)); };
    musicContext.playerMode = [&program] { return program.shell.playerMode; };
    program.music = std::make_unique<music::MusicPlayer>(ui, std::move(musicContext));
    // Scenes the editor opens may name a library anywhere; a module file is
    // anyone's data and gets the program's own plug-ins only.
    const plugins::PluginPolicy policy = choice.mode == RunMode::playModule ? plugins::PluginPolicy::ModuleFile
                                         : program.shell.playerMode       ? plugins::PluginPolicy::PackagedProgram
                                                                          : plugins::PluginPolicy::Editor;
    // The module mode is tested first, so a module gets its own policy even when playerMode is
    // set.
    program.pluginHost = std::make_unique<plugins::PluginHost>(
        plugins::PluginFolders{program.shell.programFolder, program.shell.tempFolder}, policy, ui, pluginUi);
    // Built on the host, so made after it and, in endProgramParts, released before it.
    program.textureGenerators = std::make_unique<plugins::TextureGenerators>(*program.pluginHost);
}

void endProgramParts(ProgramContext& program)
{
    // The pointers may be null here, and are null afterwards, so a second call does nothing.
    if (program.music)
        program.music->stopMusic();
    program.textureGenerators.reset();
    program.pluginHost.reset();
    program.music.reset();
}

int runWindowed(ProgramContext& program, const RunModeChoice& choice)
{
    return runWindowedWith(program, choice, {});
}

int runWindowedWith(ProgramContext& program, const RunModeChoice& choice, const WindowStarted& started)
{
    // Comes before the application is made, since runPlayer makes its own and Qt allows only one
    // at a time.
    if (isPlayerRun(choice.mode))
        return runPlayer(program, choice, started);
    requestOpenGlFormat();
    // QApplication refers to argc and argv for its whole life; statics satisfy that.
    static int argc = 1;
    static char name[] = "tessarine";
    static char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    QApplication::setApplicationName("tessarine");
    QApplication::setApplicationDisplayName("Tessarine");

    QtUserInterface ui(program.shell.programFolder);
    if (!program.shell.playerMode) {
        if (const std::string mesh = missingHelperMesh(program.shell.programFolder); !mesh.empty()) {
            ui.showMessage(base::formatMessage("Can`t find '%s'", mesh));
            return 1;
        }
    }
    QtColorChooser colors;
    scene::SceneContext scene(ui, colors);
    QtPluginUserInterface pluginUi;
    startProgramParts(program, choice, scene, ui, pluginUi);
    int status = 0;
    {
        MainWindow window(program, scene, ui);
        colors.setOwner(&window);
        pluginUi.setOwner(&window);
        window.start();
        // The zero timer leaves opening the file to the event loop, and the window as context
        // drops the call if the window goes first.
        if (choice.mode == RunMode::editor)
            QTimer::singleShot(0, &window,
                               [&window, &program] { openCommandLineFile(window, program, program.shell.commandTail); });
        const TerminationWatch termination(program.terminationNotifier, [&window] { window.shell().quit(); });
        if (started)
            started(window, scene);
        status = QApplication::exec();
        pluginUi.setOwner(nullptr);
    }
    // They call into the scene and the user interface, which end with this run.
    endProgramParts(program);
    // The scene's engine objects go before the window and the GL context they were drawn in.
    return status;
}

} // namespace tessarine::app
