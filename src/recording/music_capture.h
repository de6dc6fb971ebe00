#pragma once
// The show's music as samples instead of sound: played through the
// program's own music code, with SDL's audio on its "disk" driver (written
// to /dev/null, no device, no waiting between buffers) and the mixer's
// output copied as it is mixed. The mixer then runs ahead of the pictures,
// and the recording takes the samples in step with its frames.
//
// SDL has one audio driver and one mixer per process: a capture takes both
// over for its life and gives the driver back after, so in the editor the
// program's own music must be stopped first.

#include "base/user_interface.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessarine::recording {

// Points SDL's disk driver at /dev/null without a pause between buffers.
// SDL reads these from the environment, so call it before the process
// starts its threads.
void prepareMusicCapture();

class MusicCapture {
public:
    // Switches SDL's audio to the disk driver, running or not.
    explicit MusicCapture(base::UserInterface& ui);
    ~MusicCapture();
    MusicCapture(const MusicCapture&) = delete;
    MusicCapture& operator=(const MusicCapture&) = delete;

    // Plays `path` as the player plays music; "" and the reason when none
    // started. From here the first sample captured is the music's first.
    std::string start(const std::string& path, bool stereo, const std::string& sceneFolder);

    int rate() const;
    int channels() const;
    // The next `frames` sample frames (interleaved 16-bit), waiting for the
    // mixer where it is behind; silence for what it never gives.
    std::vector<std::int16_t> take(std::size_t frames);

    // What SDL's audio thread and this share.
    struct State;

private:
    std::unique_ptr<State> m_state;
    // The driver choice before the capture, given back at its end.
    std::optional<std::string> m_driverHint;
    int m_audioLogPriority = 0;
};

} // namespace tessarine::recording
