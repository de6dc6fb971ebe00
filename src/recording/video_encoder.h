#pragma once
// A video file written with FFmpeg: frames of the back buffer in, H.264
// out where this FFmpeg has an H.264 encoder, MPEG-4 video (FFmpeg's mpeg4)
// otherwise, in the container the file name asks for (MP4 when it names
// none); and the music beside it, AAC, else MP3.

#include "base/result.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tessarine::recording {

// 16-bit samples, channels interleaved.
struct AudioFormat {
    int rate = 44100;
    int channels = 2;
};

class VideoEncoder {
public:
    // `path` is written; `containerName` chooses the container by its
    // extension (a recording writes a temporary file under another name). The
    // sides must be even: the encoders store colour at half resolution.
    static base::Result<std::unique_ptr<VideoEncoder>> open(const std::string& path, const std::string& containerName,
                                                            int width, int height, int framesPerSecond,
                                                            std::optional<AudioFormat> audio);
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // One frame: pixels as HeadlessContext::readPixels gives them (R, G, B,
    // A bytes, rows from the top), shown for 1 / framesPerSecond.
    base::Status addFrame(const std::vector<std::uint32_t>& pixels);
    // Music to follow what came before; only with an audio format.
    base::Status addAudio(std::span<const std::int16_t> samples);
    // Drains the encoder and writes the container's index. Without it the
    // file is not playable, which is why a recording is renamed into place only after it.
    base::Status finish();

    const char* codecName() const;

private:
    struct State;
    explicit VideoEncoder(std::unique_ptr<State> state);
    base::Status encodeVideo(bool flushing);
    // One frame of music from what is pending; at the end the rest, padded
    // with silence to a whole frame.
    base::Status encodeAudio(bool flushing);
    // Writes what the video (or audio) encoder has ready.
    base::Status writePackets(bool audio);

    std::unique_ptr<State> m_state;
};

} // namespace tessarine::recording
