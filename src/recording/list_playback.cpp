#include "recording/list_playback.h"

namespace tessarine::recording {

scene::PlayMode playModeOf(player::ScenePlayback playback)
{
    switch (playback) {
    case player::ScenePlayback::Once: return scene::PlayMode::playOnce;
    case player::ScenePlayback::Looping: return scene::PlayMode::playLooping;
    case player::ScenePlayback::PingPong: return scene::PlayMode::playPingPong;
    }
    return scene::PlayMode::playLooping;
}

} // namespace tessarine::recording
