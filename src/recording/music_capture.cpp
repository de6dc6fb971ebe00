#include "recording/music_capture.h"

#include "music/music_player.h"

#include <SDL.h> // Required for: SDL_WasInit(), SDL_AudioInit()
#include <SDL_log.h> // Required for: SDL_LogSetPriority()
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace tessarine::recording {

namespace {

// However far behind the mixer is, it never stalls this long between
// buffers; a mixer that does has stopped and the rest is silence.
constexpr auto stalledMixer = std::chrono::seconds(5);
// The mixer runs unpaced; this far ahead of what was taken (two seconds of
// stereo) it waits, so memory stays small however long the show.
constexpr std::size_t aheadLimit = std::size_t{44100} * 2 * 2;

} // namespace

struct MusicCapture::State {
    explicit State(base::UserInterface& ui)
        : player(ui, music::MusicContext{[this] { return sceneFolder; }, [] { return true; }})
    {
    }

    std::string sceneFolder;
    music::MusicPlayer player;
    std::mutex lock;
    std::condition_variable taken;
    std::vector<std::int16_t> samples; // captured, not yet taken
    bool closing = false;
    bool capturing = false;
    bool started = false;
    int rate = 44100;
    int channels = 2;
};

namespace {

// SDL's audio thread, once per mixed buffer. The device lock is held for
// the whole mix, so music that plays now played for all of this buffer:
// capture starts with the buffer the music starts in.
void capturePostMix(void* data, Uint8* stream, int length)
{
    auto& state = *static_cast<MusicCapture::State*>(data);
    if (!state.capturing) {
        if (Mix_PlayingMusic() == 0 || Mix_PausedMusic() != 0)
            return;
        state.capturing = true;
    }
    std::unique_lock<std::mutex> guard(state.lock);
    state.taken.wait(guard, [&] { return state.samples.size() < aheadLimit || state.closing; });
    const std::size_t count = static_cast<std::size_t>(length) / sizeof(std::int16_t);
    const std::size_t at = state.samples.size();
    state.samples.resize(at + count);
    std::memcpy(state.samples.data() + at, stream, count * sizeof(std::int16_t));
}

} // namespace

void prepareMusicCapture()
{
    ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    ::setenv("SDL_DISKAUDIODELAY", "0", 1);
}

MusicCapture::MusicCapture(base::UserInterface& ui)
{
    if (const char* hint = SDL_GetHint(SDL_HINT_AUDIODRIVER))
        m_driverHint = hint;
    // Over the desktop's choice, which the music code gives only a default
    // priority, and over SDL_AUDIODRIVER.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "disk", SDL_HINT_OVERRIDE);
    // Audio already up (the editor played music) runs the desktop's driver:
    // switched in place, since the subsystem counts its users.
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0)
        (void)SDL_AudioInit("disk");
    // The driver warns on every open that it writes a file, which here is the point.
    m_audioLogPriority = SDL_LogGetPriority(SDL_LOG_CATEGORY_AUDIO);
    SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, SDL_NUM_LOG_PRIORITIES);
    m_state = std::make_unique<State>(ui);
}

MusicCapture::~MusicCapture()
{
    {
        const std::lock_guard<std::mutex> guard(m_state->lock);
        m_state->closing = true;
    }
    m_state->taken.notify_all();
    Mix_SetPostMix(nullptr, nullptr);
    m_state->player.stopMusic();
    // The capture's player lets go of the audio before the driver goes back.
    m_state.reset();
    if (m_driverHint)
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, m_driverHint->c_str(), SDL_HINT_OVERRIDE);
    else
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, static_cast<SDL_LogPriority>(m_audioLogPriority));
    // Whoever still holds the audio (the editor's music) gets the driver it
    // chose, and the decoders the capture's player unloaded when it quit.
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) {
        (void)SDL_AudioInit(nullptr);
        (void)Mix_Init(MIX_INIT_MID | MIX_INIT_MP3 | MIX_INIT_MOD);
    }
}

std::string MusicCapture::start(const std::string& path, bool stereo, const std::string& sceneFolder)
{
    State& state = *m_state;
    state.sceneFolder = sceneFolder;
    state.player.setStereoOutput(stereo);
    // Hooked before the music starts so that not a buffer of it is missed;
    // the hook stays through the device being opened for the music.
    Mix_SetPostMix(capturePostMix, &state);
    std::string tried = path;
    if (!state.player.playMusic(tried))
        return state.player.lastFailure().empty() ? "the music did not start" : state.player.lastFailure();
    Mix_SetPostMix(capturePostMix, &state);
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0 || format != AUDIO_S16SYS)
        return "the mixer opened no 16-bit output";
    state.rate = frequency;
    state.channels = channels;
    state.started = true;
    return {};
}

int MusicCapture::rate() const
{
    return m_state->rate;
}

int MusicCapture::channels() const
{
    return m_state->channels;
}

std::vector<std::int16_t> MusicCapture::take(std::size_t frames)
{
    State& state = *m_state;
    const std::size_t wanted = frames * static_cast<std::size_t>(state.channels);
    std::vector<std::int16_t> taken(wanted, 0);
    if (!state.started)
        return taken;
    auto lastProgress = std::chrono::steady_clock::now();
    std::size_t seen = 0;
    for (;;) {
        {
            const std::lock_guard<std::mutex> guard(state.lock);
            if (state.samples.size() >= wanted) {
                std::copy_n(state.samples.begin(), wanted, taken.begin());
                state.samples.erase(state.samples.begin(), state.samples.begin() + static_cast<std::ptrdiff_t>(wanted));
                state.taken.notify_all();
                return taken;
            }
            if (state.samples.size() != seen) {
                seen = state.samples.size();
                lastProgress = std::chrono::steady_clock::now();
            }
        }
        if (std::chrono::steady_clock::now() - lastProgress > stalledMixer) {
            state.started = false;
            return taken;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace tessarine::recording
