#pragma once
// The rules of the "SSETUP" dialog that hold without a window: which of its
// buttons and boxes the settings check on opening, and what "OK" reads back
// and refuses. The Qt dialog binds its controls to these.

#include "base/result.h"
#include "player/player_settings.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace tessarine::app::dialogs {

// The widths of the five resolution buttons, in their order.
inline constexpr std::array<std::int32_t, 5> setupWidths{640, 800, 1024, 1280, 1600};
// The depths of the "16 Bit" and "32 Bit" buttons.
inline constexpr std::array<std::uint8_t, 2> setupDepths{16, 32};

struct PlayerSetupFields {
    std::array<bool, 5> resolutionButtons{};
    std::array<bool, 2> depthButtons{};
    bool soundOn = false;
    bool showFps = false;
    bool ownMusic = false;
    std::string ownMusicFile;

    bool operator==(const PlayerSetupFields&) const = default;
};

// Opening: the buttons of the width and the depth checked (a value no
// button stands for checks none), the boxes that are on, the music file.
PlayerSetupFields setupFieldsFrom(const player::PlayerSettings& settings);

using MusicFileExists = std::function<bool(const std::string& path)>;

// "OK": the depth ("16 Bit", then "32 Bit", the later checked one wins),
// the first checked resolution (none checked keeps the value), the boxes
// and the music file. A music file that is named and does not exist is
// refused with "Can`t find :'%s'" and nothing is to be saved.
base::Result<player::PlayerSettings> readSetupFields(const PlayerSetupFields& fields,
                                                     const player::PlayerSettings& current,
                                                     const MusicFileExists& exists);

} // namespace tessarine::app::dialogs
