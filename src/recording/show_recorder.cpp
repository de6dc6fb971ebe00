#include "recording/show_recorder.h"

#include "recording/headless_target.h"
#include "recording/music_capture.h"
#include "recording/show_session.h"
#include "recording/video_encoder.h"
#include "storage/scene_file.h"

#include <stdlib.h>   // Required for: mkstemp()
#include <sys/stat.h> // Required for: fchmod(), umask()
#include <unistd.h>   // Required for: close()

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace tessarine::recording {

namespace {

constexpr long defaultSecondsForEndlessShows = 60;

// The partial file: removed on every way out unless kept.
class PartialFile {
public:
    explicit PartialFile(const std::filesystem::path& final)
    {
        const std::filesystem::path folder = final.has_parent_path() ? final.parent_path() : ".";
        std::string name = (folder / ("." + final.filename().string() + ".XXXXXX")).string();
        const int fd = ::mkstemp(name.data());
        if (fd >= 0) {
            // mkstemp makes the file private; the video gets what any new
            // file of the user gets.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            (void)::fchmod(fd, 0666 & ~mask);
            ::close(fd);
            m_path = name;
        }
    }
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;
    ~PartialFile()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove(m_path, ignored);
    }
    const std::string& path() const { return m_path; }
    base::Status moveTo(const std::filesystem::path& final)
    {
        std::error_code error;
        std::filesystem::rename(m_path, final, error);
        if (error)
            return base::fail(final.string() + ": " + error.message());
        m_path.clear();
        return {};
    }

private:
    std::string m_path;
};

// Frames of one scene played once at `framesPerSecond`: keys advance by
// the player's half of the stored speed, kept at its pace in seconds, up
// to the last key, and one tick more hands over to the next scene.
std::optional<long> scenePassFrames(const std::string& path, long framesPerSecond)
{
    std::ifstream in(path, std::ios::binary);
    const base::Bytes bytes((std::istreambuf_iterator<char>(in)), {});
    const auto settings = storage::decodeSceneFile(bytes).content.settings;
    if (!settings || !(settings->playSpeed > 0.0f) || settings->lastKey < 0)
        return std::nullopt;
    const double perFrame = static_cast<double>(settings->playSpeed) * 0.5 * 100.0 / static_cast<double>(framesPerSecond);
    const double frames = std::floor(settings->lastKey / perFrame);
    // A speed too small to finish within a day of video is an endless scene.
    if (!std::isfinite(frames) || frames > 24.0 * 3600.0 * static_cast<double>(framesPerSecond))
        return std::nullopt;
    return static_cast<long>(frames) + 2;
}

// One pass through a list played from its first scene: every scene once,
// after the runner's first wait. The random orders never end a pass.
std::optional<long> listPassFrames(const ShowSource& source, long framesPerSecond)
{
    if (source.settings.howToPlay != player::HowToPlay::FromFirstScene)
        return std::nullopt;
    long frames = player::ListRunner::firstSceneWaitMs * framesPerSecond / 1000;
    for (const auto& scene : source.scenes.scenes()) {
        if (scene.slot >= player::SceneList::playedSlots)
            continue;
        const auto pass = scenePassFrames(source.runnerPath(scene.path), framesPerSecond);
        if (!pass)
            return std::nullopt;
        frames += *pass;
    }
    return frames;
}

} // namespace

float virtualMoveDelta(double framesPerSecond)
{
    const float rate = static_cast<float>(framesPerSecond / 100.0);
    return 10.0f / (rate * 10.0f + 0.1f) + 0.01f;
}

base::Result<RecordSummary> recordShow(const ShowSource& show, const RecordOptions& options,
                                       base::UserInterface& notes, const RecordProgress& progress)
{
    const long fps = options.framesPerSecond;
    if (fps < 1 || fps > 240)
        return base::fail("a frame rate from 1 to 240 frames a second");
    if (options.out.empty())
        return base::fail("no video file named");
    // Made once the show names its music, and kept until the video is
    // written: the music is captured, not heard.
    std::optional<MusicCapture> music;

    auto target = openHeadlessTarget(options.width, options.height);
    if (!target)
        return base::fail(target.error().message);
    const auto session = ShowSession::open(*target, options.programFolder, show.tempFolder, notes);
    session->keepKeyPaceAt(static_cast<double>(fps));

    std::optional<long> passFrames;
    std::string musicFile;
    bool stereo = false; // the player's output unless a scene says otherwise
    if (show.isList) {
        passFrames = listPassFrames(show, fps);
        const base::Status started = session->playList(show.scenes, show.settings);
        if (!started)
            return base::fail(started.message());
        musicFile = show.listMusic(session->sceneFolder());
    } else {
        const base::Status loaded = session->loadScene(show.scenePath);
        if (!loaded)
            return base::fail(loaded.message());
        session->playLooping();
        passFrames = session->onePassFrames();
        musicFile = session->musicFile();
        stereo = session->musicStereo();
    }
    const long frames = options.seconds > 0.0 ? std::max(1L, std::lround(options.seconds * static_cast<double>(fps)))
                                              : passFrames.value_or(defaultSecondsForEndlessShows * fps);

    std::optional<AudioFormat> audio;
    if (!musicFile.empty()) {
        music.emplace(notes);
        const std::string failure = music->start(musicFile, stereo, session->sceneFolder());
        if (failure.empty())
            audio = AudioFormat{music->rate(), music->channels()};
        else
            notes.showMessage(musicFile + ": " + failure + "; the video has no sound");
    }

    const std::filesystem::path out(options.out);
    PartialFile partial(out);
    if (partial.path().empty())
        return base::fail(options.out + ": no temporary file beside it");
    auto encoder = VideoEncoder::open(partial.path(), out.filename().string(), options.width, options.height,
                                      static_cast<int>(fps), audio);
    if (!encoder)
        return base::fail(encoder.error().message);

    RecordSummary summary;
    summary.plannedFrames = frames;
    summary.codec = (*encoder)->codecName();
    summary.withMusic = audio.has_value();
    const float delta = virtualMoveDelta(static_cast<double>(fps));
    std::int64_t samplesTaken = 0;
    for (long frame = 0; frame < frames; ++frame) {
        base::Status done = session->advanceAndDraw(delta);
        if (done)
            done = (*encoder)->addFrame(target->context->readPixels());
        if (done && audio) {
            // The music up to the end of this frame, counted from the start
            // so that rounding never drifts.
            const std::int64_t due = (frame + 1) * std::int64_t{audio->rate} / fps;
            done = (*encoder)->addAudio(music->take(static_cast<std::size_t>(due - samplesTaken)));
            samplesTaken = due;
        }
        if (!done)
            return base::fail(done.message());
        summary.frames = frame + 1;
        if (progress && !progress(frame + 1, frames)) {
            summary.cancelled = true;
            return summary; // the partial file goes with `partial`
        }
    }
    const base::Status finished = (*encoder)->finish();
    if (!finished)
        return base::fail(finished.message());
    const base::Status moved = partial.moveTo(out);
    if (!moved)
        return base::fail(moved.message());
    return summary;
}

} // namespace tessarine::recording
