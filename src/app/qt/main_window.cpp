#include "app/qt/main_window.h"

#include "app/accelerators.h"
#include "app/command_ids.h"
#include "app/menu_table.h"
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
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

#include <optional>

namespace tessarine::app {
namespace {

std::optional<NavigationKey> navigationKey(const QKeyEvent& event)
{
    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    const int key = event.key();
    if (keypad) {
        // With Num Lock off the keypad sends the cursor keys; they are still
        // the keypad's.
        switch (key) {
        case Qt::Key_0: case Qt::Key_Insert: return NavigationKey::numpad0;
        case Qt::Key_1: case Qt::Key_End: return NavigationKey::numpad1;
        case Qt::Key_2: case Qt::Key_Down: return NavigationKey::numpad2;
        case Qt::Key_3: case Qt::Key_PageDown: return NavigationKey::numpad3;
        case Qt::Key_4: case Qt::Key_Left: return NavigationKey::numpad4;
        case Qt::Key_5: case Qt::Key_Clear: return NavigationKey::numpad5;
        case Qt::Key_6: case Qt::Key_Right: return NavigationKey::numpad6;
        case Qt::Key_7: case Qt::Key_Home: return NavigationKey::numpad7;
        case Qt::Key_8: case Qt::Key_Up: return NavigationKey::numpad8;
        case Qt::Key_9: case Qt::Key_PageUp: return NavigationKey::numpad9;
        case Qt::Key_Plus: return NavigationKey::numpadPlus;
        case Qt::Key_Minus: return NavigationKey::numpadMinus;
        case Qt::Key_Period: case Qt::Key_Comma: case Qt::Key_Delete: return NavigationKey::numpadDecimal;
        default: break;
        }
    }
    switch (key) {
    case Qt::Key_Shift: return NavigationKey::shift;
    case Qt::Key_Control: return NavigationKey::control;
    case Qt::Key_Up: return NavigationKey::up;
    case Qt::Key_Down: return NavigationKey::down;
    case Qt::Key_Left: return NavigationKey::left;
    case Qt::Key_Right: return NavigationKey::right;
    case Qt::Key_F5: return NavigationKey::f5;
    case Qt::Key_F6: return NavigationKey::f6;
    case Qt::Key_F7: return NavigationKey::f7;
    case Qt::Key_F8: return NavigationKey::f8;
    case Qt::Key_F9: return NavigationKey::f9;
    default: break;
    }
    if (key >= Qt::Key_1 && key <= Qt::Key_8)
        return static_cast<NavigationKey>(int(NavigationKey::digit1) + (key - Qt::Key_1));
    return std::nullopt;
}

ScreenPoint toScreen(const QPoint& point)
{
    return {point.x(), point.y()};
}

} // namespace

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

void MainWindow::buildMenus()
{
    for (const Menu& menu : tessarine::app::menuBar()) {
        QMenu* popup = QMainWindow::menuBar()->addMenu(toQt(menu.title));
        for (const MenuItem& entry : menu.items) {
            if (entry.command == 0) {
                popup->addSeparator();
                continue;
            }
            QString text = toQt(entry.text);
            if (!entry.keyHint.empty())
                text += '\t' + toQt(entry.keyHint);
            QAction* action = popup->addAction(text);
            action->setCheckable(entry.checkable);
            action->setChecked(entry.checked);
            action->setEnabled(!entry.greyed);
            const int command = entry.command;
            // A check mark is the command's to set, not the click's.
            connect(action, &QAction::triggered, this, [this, action, command] {
                if (action->isCheckable())
                    action->setChecked(!action->isChecked());
                m_shell->dispatch(command);
            });
            // Kept in the window as well, so its keys work while the menu
            // bar is hidden by the show.
            addAction(action);
            m_actions.emplace(command, action);
        }
    }
}

void MainWindow::buildToolbars()
{
    for (int band = 0; band < 2; ++band) {
        if (band == 1)
            addToolBarBreak();
        auto* toolbar = new QToolBar(band == 0 ? "Scene" : "Keys", this);
        toolbar->setObjectName(band == 0 ? "band1" : "band2");
        toolbar->setIconSize(QSize(24, 24));
        toolbar->setFloatable(false);
        toolbar->setFocusPolicy(Qt::NoFocus);
        for (const ToolbarButton& button : toolbarBand(band)) {
            QAction* action = toolbar->addAction(commandIcon(button.icon), toQt(button.name));
            action->setToolTip(toQt(button.name));
            action->setData(button.command);
            const int command = button.command;
            connect(action, &QAction::triggered, this, [this, command] { m_shell->dispatch(command); });
        }
        addToolBar(Qt::TopToolBarArea, toolbar);
        m_toolbars.push_back(toolbar);
    }
}

void MainWindow::bindAccelerators()
{
    std::map<int, QList<QKeySequence>> keys;
    for (const Accelerator& accelerator : acceleratorTable())
        keys[accelerator.command].append(QKeySequence(toQt(accelerator.keys)));
    for (const auto& [command, sequences] : keys) {
        const auto menuAction = m_actions.find(command);
        if (menuAction != m_actions.end()) {
            menuAction->second->setShortcuts(sequences);
            continue;
        }
        // Keys without a menu item of their own.
        auto* action = new QAction(this);
        action->setShortcuts(sequences);
        const int id = command;
        connect(action, &QAction::triggered, this, [this, id] { m_shell->dispatch(id); });
        addAction(action);
        m_actions.emplace(command, action);
    }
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

std::vector<QAction*> MainWindow::commandActions(int command) const
{
    std::vector<QAction*> found;
    const auto [first, last] = m_actions.equal_range(command);
    for (auto entry = first; entry != last; ++entry)
        found.push_back(entry->second);
    return found;
}

void MainWindow::setChecked(int command, bool checked)
{
    const auto [first, last] = m_actions.equal_range(command);
    for (auto entry = first; entry != last; ++entry)
        if (entry->second->isCheckable())
            entry->second->setChecked(checked);
}

void MainWindow::setEnabled(int command, bool enabled)
{
    const auto [first, last] = m_actions.equal_range(command);
    for (auto entry = first; entry != last; ++entry)
        entry->second->setEnabled(enabled);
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

void MainWindow::toggleToolbar()
{
    for (QToolBar* toolbar : m_toolbars)
        toolbar->setVisible(!toolbar->isVisible());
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

ScreenPoint MainWindow::dragCentre() const
{
    // Where the cursor is put back during a drag: the view's centre. Where
    // the platform does not let a program move the cursor (Wayland), the
    // press point stands for it, so drags measure from where they began.
    if (!m_warpCursor)
        return m_shell->navigation().state().pressPoint;
    return toScreen(m_view->mapToGlobal(m_view->rect().center()));
}

void MainWindow::keepCursor()
{
    if (m_warpCursor)
        QCursor::setPos(m_view->mapToGlobal(m_view->rect().center()));
}

void MainWindow::restoreCursor()
{
    if (!m_cursorTimer.isActive())
        return;
    m_cursorTimer.stop();
    if (m_warpCursor) {
        const ScreenPoint press = m_shell->navigation().state().pressPoint;
        QCursor::setPos(press.x, press.y);
    }
    if (!m_program.shell.showRunning)
        m_view->unsetCursor();
}

bool MainWindow::viewKey(QKeyEvent& event, bool down)
{
    const std::optional<NavigationKey> key = navigationKey(event);
    if (!key)
        return false;
    // A held key repeats its press, never its release, so a held arrow keeps its speed.
    if (!down && event.isAutoRepeat())
        return true;
    Navigation& navigation = m_shell->navigation();
    if (down)
        navigation.keyDown(*key);
    else
        navigation.keyUp(*key);
    return true;
}

bool MainWindow::viewMouse(QMouseEvent& event)
{
    Navigation& navigation = m_shell->navigation();
    const ScreenPoint cursor = toScreen(event.globalPosition().toPoint());
    const bool left = event.button() == Qt::LeftButton;
    const bool right = event.button() == Qt::RightButton;
    switch (event.type()) {
    case QEvent::MouseButtonPress: {
        if (!left && !right)
            return false;
        const QPointF pick =
            m_sceneView ? m_sceneView->toBackBuffer(event.position()) : event.position();
        navigation.state().pressPoint = cursor;
        navigation.buttonDown(left ? MouseButton::left : MouseButton::right, cursor, float(pick.x()), float(pick.y()),
                              dragCentre());
        if (navigation.state().cursorTimer) {
            m_view->setCursor(Qt::BlankCursor);
            keepCursor();
            m_cursorTimer.start();
        }
        return true;
    }
    case QEvent::MouseMove:
        navigation.mouseMove(cursor, dragCentre(), event.buttons().testFlag(Qt::LeftButton),
                             event.buttons().testFlag(Qt::RightButton));
        return true;
    case QEvent::MouseButtonRelease:
        if (!left && !right)
            return false;
        navigation.buttonUp(left ? MouseButton::left : MouseButton::right);
        if (!navigation.state().cursorTimer)
            restoreCursor();
        return true;
    default:
        return false;
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_view || m_program.shell.playerMode)
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        if (viewKey(static_cast<QKeyEvent&>(*event), true))
            return true;
        break;
    case QEvent::KeyRelease:
        if (viewKey(static_cast<QKeyEvent&>(*event), false))
            return true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        if (viewMouse(static_cast<QMouseEvent&>(*event)))
            return true;
        break;
    case QEvent::FocusOut:
        if (m_shell->navigation().state().cursorTimer && !isActiveWindow()) {
            m_shell->navigation().endDrag();
            restoreCursor();
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace tessarine::app
