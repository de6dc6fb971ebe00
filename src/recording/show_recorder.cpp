#include "recording/show_recorder.h"

#include "base/files.h"
#include "recording/headless_target.h"
#include "recording/music_capture.h"
#include "recording/partial_file.h"
#include "recording/show_session.h"
#include "recording/video_encoder.h"
#include "storage/scene_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>

namespace tessarine::recording {

namespace {

constexpr long defaultSecondsForEndlessShows = 60;

// A scene file's bytes; none when it cannot be read or is too large to be one.
base::Bytes fileBytes(const std::string& path)
{
    base::Result<base::Bytes> bytes = base::readWholeFile(path, storage::maxSceneFileSize);
    return bytes ? std::move(*bytes) : base::Bytes{};
}

// FNV-1a, 32 bits: the same bytes give the same seed on every system.
class SeedHash {
public:
    void add(base::ByteView bytes)
    {
        for (const std::uint8_t byte : bytes)
            m_value = (m_value ^ byte) * 16777619u;
    }
    void add(std::int64_t number)
    {
        for (int shift = 0; shift < 64; shift += 8)
            m_value = (m_value ^ static_cast<std::uint8_t>(number >> shift)) * 16777619u;
    }
    std::uint32_t value() const { return m_value; }

private:
    std::uint32_t m_value = 2166136261u;
};

// Frames of one scene played once at `framesPerSecond`: keys advance by
// the player's half of the stored speed, kept at its pace in seconds, up
// to the last key, and one tick more hands over to the next scene.
std::optional<long> scenePassFrames(const std::string& path, long framesPerSecond)
{
    const auto settings = storage::decodeSceneFile(fileBytes(path)).content.settings;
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

std::uint32_t showSeed(const ShowSource& show, const RecordOptions& options)
{
    SeedHash hash;
    if (show.isList) {
        for (const auto& scene : show.scenes.scenes()) {
            hash.add(std::int64_t{scene.slot});
            hash.add(fileBytes(show.runnerPath(scene.path)));
        }
        hash.add(static_cast<std::int64_t>(show.settings.howToPlay));
        hash.add(static_cast<std::int64_t>(show.settings.atEnd));
    } else {
        hash.add(fileBytes(show.scenePath));
    }
    hash.add(std::int64_t{options.width});
    hash.add(std::int64_t{options.height});
    hash.add(std::int64_t{options.framesPerSecond});
    return hash.value();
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

    RecordSummary summary;
    summary.seed = options.seed ? *options.seed : showSeed(show, options);
    // The player's clock in seconds, on the virtual clock from the seed: a
    // random order draws what the player would draw at that time.
    long frame = 0;
    const auto showClock = [&summary, &frame, fps] { return std::int64_t{summary.seed} + frame / fps; };

    std::optional<long> passFrames;
    std::string musicFile;
    bool stereo = false; // the player's output unless a scene says otherwise
    if (show.isList) {
        passFrames = listPassFrames(show, fps);
        const base::Status started = session->playList(show.scenes, show.settings, showClock);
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
    const auto piece = segmentFrames(frames, fps, options.segment);
    if (!piece)
        return piece.error();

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
    const VideoLayout layout{options.width, options.height, fps, frames, *piece, audio};
    auto encoder = VideoEncoder::open(partial.path(), out.filename().string(), layout);
    if (!encoder)
        return base::fail(encoder.error().message);

    summary.plannedFrames = piece->count();
    summary.piece = *piece;
    summary.showFrames = frames;
    summary.codec = (*encoder)->codecName();
    summary.withMusic = audio.has_value();
    const SampleRange wanted = (*encoder)->audioInput();
    std::int64_t samplesTaken = 0;
    // The music up to `due`, of which the piece keeps what it wants: the
    // capture plays from the start whatever the piece.
    const auto takeMusic = [&](std::int64_t due) -> base::Status {
        due = std::min(due, wanted.end);
        if (due <= samplesTaken)
            return {};
        const auto samples = music->take(static_cast<std::size_t>(due - samplesTaken));
        const auto skipped = std::clamp<std::int64_t>(wanted.first - samplesTaken, 0, due - samplesTaken);
        samplesTaken = due;
        return (*encoder)->addAudio(std::span(samples).subspan(static_cast<std::size_t>(skipped * audio->channels)));
    };
    const float delta = virtualMoveDelta(static_cast<double>(fps));
    for (; frame < piece->end; ++frame) {
        const bool own = frame >= piece->first;
        base::Status done = own ? session->advanceAndDraw(delta) : session->advance(delta);
        if (done && own)
            done = (*encoder)->addFrame(target->context->readPixels());
        if (done && audio)
            done = takeMusic(sampleAtFrame(frame + 1, fps, audio->rate));
        if (!done)
            return base::fail(done.message());
        summary.frames = own ? frame + 1 - piece->first : 0;
        if (progress && !progress(summary.frames, summary.plannedFrames)) {
            summary.cancelled = true;
            return summary; // the partial file goes with `partial`
        }
    }
    // A piece's music runs on a little past its last frame.
    base::Status finished = audio ? takeMusic(wanted.end) : base::Status{};
    if (finished)
        finished = (*encoder)->finish();
    if (!finished)
        return base::fail(finished.message());
    const base::Status moved = partial.moveTo(out);
    if (!moved)
        return base::fail(moved.message());
    return summary;
}

} // namespace tessarine::recording
