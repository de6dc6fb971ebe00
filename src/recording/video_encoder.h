#pragma once
// A video file written with FFmpeg: frames of the back buffer in, H.264
// out where this FFmpeg has an H.264 encoder, MPEG-4 video (FFmpeg's mpeg4)
// otherwise, in the container the file name asks for (MP4 when it names
// none); and the music beside it, AAC, else MP3.
//
// A file may hold a piece of the show: its frames and music keep the
// show's time stamps, and every keyframe span is encoded on its own (see
// segment_plan.h), so pieces remux into the file a single run writes.

#include "base/result.h"
#include "recording/audio_spans.h"
#include "recording/segment_plan.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tessarine::recording {

struct VideoLayout {
    int width = 0; // even, as the encoders store colour at half resolution
    int height = 0;
    long framesPerSecond = 30;
    long showFrames = 0;
    FrameRange frames; // the file's own frames of the show
    std::optional<AudioFormat> audio;
};

class VideoEncoder {
public:
    // `path` is written; `containerName` chooses the container by its
    // extension (a recording writes a temporary file under another name).
    static base::Result<std::unique_ptr<VideoEncoder>> open(const std::string& path, const std::string& containerName,
                                                            const VideoLayout& layout);
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // The next frame: pixels as HeadlessContext::readPixels gives them (R,
    // G, B, A bytes, rows from the top), shown for 1 / framesPerSecond.
    base::Status addFrame(const std::vector<std::uint32_t>& pixels);
    // The music the file's sound is made from; only with an audio format.
    SampleRange audioInput() const;
    // The next samples of audioInput().
    base::Status addAudio(std::span<const std::int16_t> samples);
    // Once every frame and sample is in: drains the encoders and writes the
    // container's index. Without it the file is not playable, which is why
    // a recording is renamed into place only after it.
    base::Status finish();

    const char* codecName() const;

private:
    struct State;
    explicit VideoEncoder(std::unique_ptr<State> state);
    // A fresh encoder for the keyframe span that starts now.
    base::Status restartVideo();
    base::Status encodeVideo(bool flushing);
    base::Status writePacket(AVPacket& packet, bool audio);

    std::unique_ptr<State> m_state;
};

} // namespace tessarine::recording
