#include "app/qt/main_window.h"

#include "app/command_ids.h"
#include "app/qt/animation_editing.h"
#include "app/qt/command_icons.h"
#include "app/qt/dialogs/about_dialog.h"
#include "app/qt/dialogs/animation_bar.h"
#include "app/qt/dialogs/object_properties_dialog.h"
#include "app/qt/dialogs/procedural_textures_dialog.h"
#include "app/qt/file_commands.h"
#include "app/qt/host_window.h"
#include "app/qt/object_dialogs.h"
#include "app/qt/player_input.h"
#include "app/qt/qt_text.h"
#include "app/qt/qt_user_interface.h"
#include "app/qt/record_video_command.h"
#include "app/qt/scene_manager_command.h"
#include "app/qt/scene_view.h"
#include "app/qt/show_screens.h"
#include "app/shell_parts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

namespace tessarine::app {

MainWindow::MainWindow(ProgramContext& program, scene::SceneContext& scene, QtUserInterface& ui,
                       MainWindowOptions options)
    : m_program(program), m_scene(scene), m_ui(ui)
{
    setObjectName("ViewerClass");
    setWindowTitle("Tessarine");
    setWindowIcon(commandIcon("tessarine"));
    const bool editor = !m_program.shell.playerMode;
    m_warpCursor = QGuiApplication::platformName() == "xcb";
    m_openAddress = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    m_loopEnd = [] { QCoreApplication::exit(0); };

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(central);
    if (editor) {
        buildMenus();
        buildToolbars();
        m_animationBar = new AnimationBar(central);
    }

    if (m_program.textureGenerators)
        m_parts = std::make_unique<ShellParts>(m_program, m_scene, *m_program.textureGenerators);
    m_shell = std::make_unique<EditorShell>(m_program, m_scene, *this, m_parts ? m_parts->shellHooks() : ShellHooks{});
    if (m_parts)
        m_parts->installCommands(*m_shell);
    installObjectCommands(m_shell->commands(), m_scene, qtObjectDialogs(this, m_scene.colorChooser));
    installProceduralTexturesCommand(*m_shell, m_program, m_ui, this);
    installObjectPropertiesDialog(*m_shell, m_ui, this);
    installFileCommands(*m_shell, m_program, m_scene, m_ui, this);
    installSceneManagerCommand(*this, m_program, m_ui);
    if (editor)
        installRecordVideoCommand(*m_shell, this, m_program, m_scene, m_ui);
    m_ui.setOwner(this);
    m_ui.setBeforeDialog([this] {
        m_shell->navigation().endDrag();
        restoreCursor();
    });
    connectSceneHooks();
    // Qt does not tell the state of Caps Lock; Alt held during the drag
    // makes the Shift move relative to the camera instead.
    m_shell->hooks().relativeToCamera = [] {
        return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
    };

    if (options.openGlView) {
        m_sceneView = new SceneView(*m_shell, central);
        m_view = m_sceneView;
        m_sceneView->setOnDeviceFailed([] { QCoreApplication::exit(1); });
        if (m_parts) {
            m_sceneView->setOnDeviceMade([this] {
                if (!m_program.shell.playerMode)
                    m_parts->deviceMade();
            });
            m_sceneView->setRuntime(&m_parts->runtime());
        }
        m_sceneView->setOnRenderingFailed([this] {
            m_ui.showMessage("Rendering failed.\n");
            m_shell->quit();
        });
    } else {
        m_view = new QWidget(central);
        m_view->setObjectName("view");
        m_view->setFocusPolicy(Qt::StrongFocus);
        m_view->setAutoFillBackground(true);
        QPalette black = m_view->palette();
        black.setColor(QPalette::Window, Qt::black);
        m_view->setPalette(black);
    }
    m_view->setMinimumSize(160, 120);
    m_view->installEventFilter(this);
    layout->addWidget(m_view, 1);
    if (m_animationBar) {
        layout->addWidget(m_animationBar);
        openAnimationBar();
        bindAccelerators();
        if (m_parts)
            m_editing = std::make_unique<AnimationEditing>(*this, *m_parts, m_program, m_scene);
    }
    for (const auto& [command, checked] :
         displayModeChecks(m_shell->display().displayWidth, m_shell->display().displayDepth))
        setChecked(command, checked);
    if (!editor) {
        m_playerInput = new PlayerInput([this] { m_shell->requestStop(); }, this);
        qApp->installEventFilter(m_playerInput);
        m_view->setCursor(Qt::BlankCursor);
    }

    // The module music's tick; it does nothing while no module plays.
    if (m_program.music) {
        m_musicTimer.setInterval(100);
        connect(&m_musicTimer, &QTimer::timeout, this, [this] { m_program.music->update(); });
        m_musicTimer.start();
    }

    m_cursorTimer.setInterval(10);
    connect(&m_cursorTimer, &QTimer::timeout, this, [this] {
        if (m_shell->navigation().state().cursorTimer && isActiveWindow()) {
            keepCursor();
            return;
        }
        m_shell->navigation().endDrag();
        restoreCursor();
    });
}

MainWindow::~MainWindow()
{
    if (m_playerInput)
        qApp->removeEventFilter(m_playerInput);
    m_ui.setBeforeDialog({});
    m_ui.setOwner(nullptr);
    // The view draws through the shell: it goes first, while the shell is there.
    delete m_view;
    m_view = nullptr;
    m_sceneView = nullptr;
    m_scene.hooks.showAnimationSwitches = {};
    m_scene.hooks.showKey = {};
}

void MainWindow::connectSceneHooks()
{
    m_scene.hooks.showAnimationSwitches = [this](bool recording, bool animateCamera) {
        setChecked(commandRecordAnimation, recording);
        setChecked(commandAnimateCamera, animateCamera);
        setAnimationButtons(recording, animateCamera);
    };
    m_scene.hooks.showKey = [this](int key) {
        if (!m_program.shell.playerMode && m_animationBar)
            m_animationBar->showKey(m_scene.scene.keyCount, m_scene.scene.lastKey, key);
    };
    if (m_animationBar) {
        m_animationBar->setOnRecord([this] { m_shell->dispatch(commandRecordAnimation); });
        m_animationBar->setOnCamera([this] { m_shell->dispatch(commandAnimateCamera); });
    }
}

void MainWindow::openAnimationBar()
{
    // The bar switches the camera's animation on when it opens.
    m_scene.scene.animateCamera = true;
    setChecked(commandAnimateCamera, true);
    setAnimationButtons(m_scene.scene.recording, true);
    m_animationBar->showKey(m_scene.scene.keyCount, m_scene.scene.lastKey, m_scene.scene.currentKey);
}

void MainWindow::start()
{
    if (m_program.shell.playerMode && m_sceneView != nullptr)
        m_sceneView->setFrameRate(m_program.hack.frameRate);
    if (m_program.shell.playerMode && showInHostWindow(m_program, *this))
        return;
    // On the screen the pointer is on, as the desktop starts programs.
    QScreen* home = QGuiApplication::screenAt(QCursor::pos());
    if (home != nullptr)
        setGeometry(home->availableGeometry());
    if (m_program.shell.playerMode)
        showOnScreens(*this, home, m_program.hack.screens.value_or(player::ScreenPolicy::single));
    else
        showMaximized();
    activateWindow();
    m_view->setFocus();
}

void MainWindow::setCaption(std::string_view text)
{
    if (m_animationBar)
        m_animationBar->setCaption(toQt(text));
}

void MainWindow::setAnimationButtons(bool recording, bool animateCamera)
{
    if (m_animationBar)
        m_animationBar->setButtons(recording, animateCamera);
}

void MainWindow::setBarsShown(bool shown)
{
    if (m_program.shell.playerMode)
        return;
    QMainWindow::menuBar()->setVisible(shown);
    for (QToolBar* toolbar : m_toolbars)
        toolbar->setVisible(shown);
    if (m_animationBar)
        m_animationBar->setVisible(shown);
    if (m_editing)
        m_editing->setBarsShown(shown);
    if (shown) {
        m_view->unsetCursor();
        showMaximized();
    } else {
        m_view->setCursor(Qt::BlankCursor);
        showFullScreen();
    }
    activateWindow();
    m_view->setFocus();
}

bool MainWindow::acceptsDisplayMode(int width, int height, int)
{
    return !m_sceneView || m_sceneView->acceptsMode(width, height);
}

bool MainWindow::rebuildDevice(const DisplayState& display)
{
    return !m_sceneView || m_sceneView->rebuild(display);
}

void MainWindow::openAddress(const std::string& address)
{
    const QString text = QString::fromStdString(address);
    const bool remote = text.startsWith("http:") || text.startsWith("https:") || text.startsWith("mailto:");
    m_openAddress(remote ? QUrl(text) : QUrl::fromLocalFile(text));
}

void MainWindow::showAbout()
{
    showAboutBox(this);
}

void MainWindow::endLoop()
{
    ++m_loopEnds;
    m_loopEnd();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Closed by the desktop (the title bar's button, the window list): the
    // player stops; the editor asks as Exit does, so a scene is not lost
    // to a stray click.
    event->ignore();
    if (!m_program.shell.quitRequested)
        m_shell->closeRequested();
}

} // namespace tessarine::app
