#include "recording/show_session.h"

#include "animation/playback.h"
#include "engine/frame.h"
#include "engine/mesh_builder.h"
#include "engine/viewport.h"
#include "recording/list_playback.h"
#include "scene/scene.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>

namespace tessarine::recording {

namespace {

long trianglesUnder(const engine::Frame& frame)
{
    long count = 0;
    for (const auto& visual : frame.visuals()) {
        if (const auto* mesh = dynamic_cast<const engine::MeshBuilder*>(visual.get())) {
            // A face of n corners is drawn as a fan of n - 2 triangles.
            for (std::size_t f = 0; f < mesh->faceCount(); ++f)
                count += std::max<long>(0, static_cast<long>(mesh->faceCorners(f).size()) - 2);
        }
    }
    for (const auto& child : frame.children())
        count += trianglesUnder(*child);
    return count;
}

double steadySeconds()
{
    using Seconds = std::chrono::duration<double>;
    return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

// What the runner's steps do to the headless show.
class ShowSession::Host final : public player::RunnerHost {
public:
    explicit Host(ShowSession& session) : m_session(session) {}
    void showMessage(std::string_view text) override { m_session.m_ui.showMessage(text); }
    void beginShow() override {}
    void loadScene(const std::string& path) override
    {
        const base::Status loaded = m_session.loadScene(path);
        if (!loaded)
            m_session.m_ui.showMessage(loaded.message());
    }
    // On the virtual clock the wait is frames of the scene standing.
    void wait(int milliseconds) override
    {
        m_session.m_standingFrames += std::lround(milliseconds * m_session.m_framesPerSecond / 1000.0);
    }
    void setPlayback(player::ScenePlayback playback) override
    {
        animation::play(m_session.m_runtime->animation(), playModeOf(playback));
    }

private:
    ShowSession& m_session;
};

ShowSession::ShowSession(HeadlessTarget& target, base::UserInterface& ui) : m_target(target), m_ui(ui) {}

ShowSession::~ShowSession() = default;

std::unique_ptr<ShowSession> ShowSession::open(HeadlessTarget& target, const std::string& programFolder,
                                               const std::string& tempFolder, base::UserInterface& ui)
{
    std::unique_ptr<ShowSession> session(new ShowSession(target, ui));
    ShowSession* self = session.get();
    runtime::RuntimeSetup setup{programFolder, tempFolder, true, target.width, target.height, {}};
    setup.videoClock = [self] {
        return self->m_framePaced ? static_cast<double>(self->m_framesStepped) / self->m_framesPerSecond : steadySeconds();
    };
    session->m_runtime = std::make_unique<runtime::SceneRuntime>(ui, std::move(setup));
    return session;
}

void ShowSession::keepKeyPaceAt(double framesPerSecond)
{
    m_framesPerSecond = framesPerSecond;
    m_framePaced = true;
    m_keyPace = static_cast<float>(100.0 / framesPerSecond);
}

base::Status ShowSession::loadScene(const std::string& path)
{
    if (!m_runtime->open(path))
        return base::fail(path + ": the scene could not be loaded");
    m_runtime->scene().scene.playSpeed *= m_keyPace;
    m_sceneFolder = std::filesystem::path(path).parent_path().string();
    if (objectCount() == 0)
        return base::fail(path + ": the scene shows no object");
    return {};
}

void ShowSession::playLooping()
{
    animation::play(m_runtime->animation(), scene::PlayMode::playLooping);
}

base::Status ShowSession::playList(const player::SceneList& list, const player::ListSettings& settings,
                                   player::SecondsClock clock)
{
    m_host = std::make_unique<Host>(*this);
    m_runner = std::make_unique<player::ListRunner>(m_runtime->scene().environment.tempFolder, m_random, std::move(clock));
    m_list = &list;
    m_settings = &settings;
    animation::PlaybackHooks& hooks = m_runtime->animation().hooks;
    hooks.listRunning = [this] { return m_runner->listRunning(); };
    // Loading from inside the root's move would pull the frames from under
    // the move; the next scene comes once the move is done, before the draw.
    hooks.playNextScene = [this] { m_nextSceneDue = true; };
    if (player::playNextScene(*m_runner, list, settings, *m_host) == 0)
        return base::fail("Nothing to play!");
    return {};
}

base::Status ShowSession::advanceAndDraw(float delta)
{
    const base::Status moved = advance(delta);
    if (!moved)
        return moved;
    if (!m_runtime->draw(*m_target.device))
        return base::fail("Rendering failed.");
    return {};
}

base::Status ShowSession::advance(float delta)
{
    // The player sleeps through the runner's wait: its picture stands.
    if (m_standingFrames > 0)
        --m_standingFrames;
    else if (!m_runtime->advance(delta))
        return base::fail("Rendering failed.");
    if (m_nextSceneDue) {
        m_nextSceneDue = false;
        (void)player::playNextScene(*m_runner, *m_list, *m_settings, *m_host);
    }
    ++m_framesStepped;
    return {};
}

std::optional<long> ShowSession::onePassFrames() const
{
    const scene::Scene& scene = m_runtime->scene().scene;
    if (scene.lastKey <= 0 || !(scene.playSpeed > 0.0f))
        return std::nullopt;
    const double frames = static_cast<double>(std::ceil(static_cast<float>(scene.lastKey) / scene.playSpeed));
    // A speed too small to finish within a day of video never ends a pass.
    if (!(frames < 24.0 * 3600.0 * m_framesPerSecond))
        return std::nullopt;
    return static_cast<long>(frames) + 1;
}

int ShowSession::objectCount() const
{
    const auto& objects = m_runtime->scene().scene.objects;
    return static_cast<int>(std::count_if(objects.begin(), objects.end(), [](const auto& o) { return o != nullptr; }));
}

long ShowSession::triangleCount() const
{
    return trianglesUnder(*m_runtime->scene().frames.sceneFrame);
}

} // namespace tessarine::recording
