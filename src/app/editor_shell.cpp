#include "app/editor_shell.h"

#include "app/command_ids.h"
#include "app/menu_table.h"
#include "scene/scene.h"
#include "scene/scene_light.h"
#include "scene/scene_object.h"
#include "scene/selection.h"

#include <array>

namespace tessarine::app {
namespace {

static_assert(commandDirectionalLight == scene::commandDirectionalLight);
static_assert(commandParallelPointLight == scene::commandParallelPointLight);
static_assert(commandPointLight == scene::commandPointLight);
static_assert(commandSpotLight == scene::commandSpotLight);

constexpr int gridShown = 8; // how the settings file stores "on"

} // namespace

EditorShell::EditorShell(ProgramContext& program, scene::SceneContext& scene, ShellWindow& window, ShellHooks hooks)
    : m_program(program), m_scene(scene), m_window(window), m_hooks(std::move(hooks)), m_frames(buildSceneFrames())
{
    m_scene.environment.programFolder = m_program.shell.programFolder;
    m_scene.environment.tempFolder = m_program.shell.tempFolder;
    m_scene.environment.playerMode = m_program.shell.playerMode;
    m_scene.environment.showRunning = m_program.shell.showRunning;
    m_scene.frames.sceneFrame = m_frames.sceneFrame;
    m_scene.frames.cameraFrame = m_frames.cameraFrame;

    NavigationHooks navigationHooks;
    navigationHooks.showCaption = [this](std::string_view text) { m_window.setCaption(text); };
    navigationHooks.setChecked = [this](int command, bool checked) { m_window.setChecked(command, checked); };
    navigationHooks.recordKey = [this](engine::Frame& frame) {
        if (m_hooks.recordKey)
            m_hooks.recordKey(frame);
    };
    navigationHooks.recordCameraKey = [this] {
        if (m_hooks.recordCameraKey)
            m_hooks.recordCameraKey();
    };
    navigationHooks.isGridFrame = [this](const engine::Frame& frame) {
        return m_hooks.isGridFrame && m_hooks.isGridFrame(frame);
    };
    navigationHooks.relativeToCamera = [this] { return m_hooks.relativeToCamera && m_hooks.relativeToCamera(); };
    m_navigation = std::make_unique<Navigation>(m_scene, m_frames, m_undo, std::move(navigationHooks));

    m_display.fontScale = fontScaleForWidth(m_display.displayWidth, m_display.fontScale);
    m_commands.setDragEnd([this] { m_navigation->endDrag(); });
    if (m_program.shell.playerMode)
        m_commands.setPlayerStop([this] { requestStop(); });
    installCommands();
    scene::newScene(m_scene);
}

EditorShell::~EditorShell() = default;

void EditorShell::installCommands()
{
    CommandTable& table = m_commands;
    base::UserInterface& ui = m_scene.ui;

    table.setHandler(commandNewScene, [this, &ui] {
        if (!ui.askQuestion("New scene ?"))
            return;
        if (m_hooks.beforeNewScene)
            m_hooks.beforeNewScene();
        scene::clearScene(m_scene);
    });
    table.setHandler(commandExit, [this, &ui] {
        if (ui.askQuestion("Do you really want to exit ?"))
            quit();
    });
    table.setHandler(commandUndo, [this] { m_undo.undo(); });
    table.setHandler(commandToolbar, [this] { m_window.toggleToolbar(); });
    table.setHandler(commandFindNextLight, [this] { m_navigation->findNextLight(); });
    table.setHandler(commandFindNextObject, [this] { m_navigation->findNextObject(); });
    for (const int view : {commandMainCamera, commandFrontView, commandTopView, commandRightView, commandLeftView})
        table.setHandler(view, [this, view] { m_navigation->switchView(0, view); });

    table.setHandler(commandGrid, [this] {
        settings::EditorSettings& settings = m_program.editorSettings;
        settings.gridOn = settings.gridOn != 0 ? 0 : gridShown;
        if (m_hooks.showGrid)
            m_hooks.showGrid(settings.gridOn != 0);
        m_window.setChecked(commandGrid, settings.gridOn != 0);
    });
    table.setHandler(commandBoundingBoxes, [this] {
        scene::setSelectionBoxShown(m_scene.selection, !m_scene.selection.showSelectionBox);
        m_window.setChecked(commandBoundingBoxes, m_scene.selection.showSelectionBox);
    });
    table.setHandler(commandHideLightBoxes, [this] {
        scene::toggleLightBoxes(m_scene, 2);
        m_window.setChecked(commandHideLightBoxes, !m_scene.scene.lightBoxesShown);
    });
    table.setHandler(commandFullScreen, [this] { toggleShow(); });

    for (const int command : {command640x480, command800x600, command1024x768, command1280x1024, command1600x1200,
                              command16BitColor, command32BitColor}) {
        table.setHandler(command, [this, command] {
            if (const std::optional<ModeChange> request = displayModeRequest(m_display, command))
                changeDisplayMode(request->width, request->height, request->depth);
        });
    }

    table.setHandler(commandRecordAnimation, [this] {
        scene::Scene& scene = m_scene.scene;
        scene.recording = !scene.recording;
        m_window.setChecked(commandRecordAnimation, scene.recording);
        m_window.setAnimationButtons(scene.recording, scene.animateCamera);
    });
    table.setHandler(commandAnimateCamera, [this] {
        scene::Scene& scene = m_scene.scene;
        scene.animateCamera = !scene.animateCamera;
        m_window.setChecked(commandAnimateCamera, scene.animateCamera);
        m_window.setAnimationButtons(scene.recording, scene.animateCamera);
    });

    table.setHandler(commandDelete, [this] { scene::deleteSelected(m_scene, m_scene.selection.selectedFrame.get()); });
    table.setHandler(commandLoadObject, [this] { scene::loadObject(m_scene, "-"); });
    table.setHandler(commandLoadObjectToo, [this] { scene::loadObject(m_scene, "-"); });
    for (const int light : {commandDirectionalLight, commandParallelPointLight, commandPointLight, commandSpotLight})
        table.setHandler(light, [this, light] { scene::addLight(m_scene, light); });
    table.setHandler(commandLookAtCamera, [this] {
        const int slot = scene::findObjectByFrame(m_scene.scene, m_scene.selection.selectedFrame.get());
        if (slot < 0)
            return;
        scene::SceneObject& object = *m_scene.scene.objects[static_cast<std::size_t>(slot)];
        scene::setFacesCamera(m_scene, object, 2);
        m_window.setChecked(commandLookAtCamera, object.facesCamera != 0);
    });

    table.setHandler(commandHelp, [this] { m_window.openAddress(m_program.shell.programFolder + "help/index.htm"); });
    table.setHandler(commandHomepage, [this] { m_window.openAddress(std::string(homepageAddress)); });
    table.setHandler(commandMailContact, [this] { m_window.openAddress("mailto:" + std::string(contactAddress)); });
    table.setHandler(commandAbout, [this] { m_window.showAbout(); });
}

void EditorShell::requestStop()
{
    if (m_hooks.requestStop)
        m_hooks.requestStop();
    else
        quit();
}

void EditorShell::closeRequested()
{
    if (m_program.shell.playerMode)
        requestStop();
    else
        dispatch(commandExit);
}

void EditorShell::quit()
{
    if (m_hooks.stopMusic)
        m_hooks.stopMusic();
    m_program.shell.quitRequested = true;
    m_window.endLoop();
}

void EditorShell::toggleShow()
{
    ShellState& shell = m_program.shell;
    const bool gridOn = m_program.editorSettings.gridOn != 0;
    if (shell.showRunning) {
        shell.showRunning = false;
        m_window.setBarsShown(true);
        scene::toggleLightBoxes(m_scene, 1);
        if (m_hooks.stopListRunning)
            m_hooks.stopListRunning();
        if (gridOn && m_hooks.showGrid)
            m_hooks.showGrid(true);
    } else {
        m_window.setBarsShown(false);
        scene::toggleLightBoxes(m_scene, 0);
        if (m_hooks.showGrid)
            m_hooks.showGrid(false);
        shell.showRunning = true;
    }
    m_scene.environment.showRunning = shell.showRunning;
    m_window.setChecked(commandHideLightBoxes, !m_scene.scene.lightBoxesShown);
}

void EditorShell::changeDisplayMode(int width, int height, int depth)
{
    const ModeChange change = chooseDisplayMode(
        width, height, depth, [this](int w, int h, int d) { return m_window.acceptsDisplayMode(w, h, d); });
    DisplayState next = m_display;
    applyDisplayMode(next, change);
    m_display = next;
    if (!m_window.rebuildDevice(m_display))
        m_scene.ui.showMessage("Can not rebuild device!!");
    if (change.failure) {
        if (m_program.shell.playerMode) {
            quit();
            return;
        }
        m_scene.ui.showMessage(*change.failure);
    }
    // A rebuilt device starts from the scene's own view settings.
    if (const std::shared_ptr<engine::Viewport>& viewport = m_scene.frames.viewport) {
        viewport->setBack(m_scene.scene.viewBack);
        viewport->setFront(m_scene.scene.viewFront);
        viewport->setField(m_scene.scene.viewField);
    }
    for (const auto& [command, checked] : displayModeChecks(m_display.displayWidth, m_display.displayDepth))
        m_window.setChecked(command, checked);
}

StatusInputs EditorShell::statusInputs(bool playerShowsFps) const
{
    StatusInputs inputs;
    inputs.playerMode = m_program.shell.playerMode;
    inputs.showRunning = m_program.shell.showRunning;
    inputs.playerShowsFps = playerShowsFps;
    inputs.recording = m_scene.scene.recording;
    inputs.animateCamera = m_scene.scene.animateCamera;
    inputs.currentView = m_scene.scene.currentView;
    const engine::Frame* root = m_frames.sceneFrame.get();
    inputs.cameraPosition = m_frames.cameraFrame->position(root);
    const NavigationState& navigation = m_navigation->state();
    if (navigation.rightDrag && navigation.movedFrame)
        inputs.movedPosition = navigation.movedFrame->position(root);
    inputs.fontScale = m_display.fontScale;
    inputs.screenWidth = m_display.displayWidth;
    return inputs;
}

} // namespace tessarine::app
