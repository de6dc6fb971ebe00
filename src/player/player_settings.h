#pragma once
// PlayerSettings: what the person who installed a show may change, 532
// bytes kept per show in the config folder as "<show name>.sfg". A file of
// any other length counts as missing: the defaults replace it.
//
// The show name comes from the package, so it is made safe before it names
// a file: '/', '\' and control characters become '_', leading dots go (no
// hidden file, no ".."), it is cut to safeNameLimit bytes without splitting
// a UTF-8 character, and nothing left gives "_". Two names that differ only
// in those characters share one file.

#include "base/little_endian.h"
#include "base/result.h"
#include "storage/material_record_layout.h" // Required for: RecordField

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessarine::player {

namespace player_settings_record {

inline constexpr std::size_t size = 532;

inline constexpr storage::RecordField reserved0{0, 8};          // zero
inline constexpr storage::RecordField reservedText{8, 255};     // text, always written empty
inline constexpr storage::RecordField ownMusicFile{263, 255};   // text, the own music file
inline constexpr storage::RecordField ownMusic{518, 1};         // 1: play ownMusicFile at the show start
inline constexpr storage::RecordField showFps{519, 1};          // 1: show the frame rate
inline constexpr storage::RecordField soundOn{520, 1};          // 1: the list's music plays (without own music)
inline constexpr storage::RecordField reserved521{521, 3};
inline constexpr storage::RecordField displayWidth{524, 4};     // i32 640, 800, 1024, 1280 or 1600
inline constexpr storage::RecordField colourDepth{528, 1};      // 16 or 32 bits per pixel
inline constexpr storage::RecordField reserved529{529, 3};

static_assert(reserved529.offset + reserved529.width == size);

} // namespace player_settings_record

// A fresh record. The flags are 1 or 0 in the file; any other byte reads as off.
struct PlayerSettings {
    std::string ownMusicFile;
    bool ownMusic = false;
    bool showFps = false;
    bool soundOn = true;
    std::int32_t displayWidth = 640;
    std::uint8_t colourDepth = 16;

    bool operator==(const PlayerSettings&) const = default;
};

base::Bytes encodePlayerSettings(const PlayerSettings& settings);
// None for a record of any length but player_settings_record::size.
std::optional<PlayerSettings> decodePlayerSettings(base::ByteView file);

struct DisplaySize {
    int width;
    int height;
    bool operator==(const DisplaySize&) const = default;
};
// 640 x 480 ... 1600 x 1200; another width leaves the display size as it is.
std::optional<DisplaySize> displaySizeFor(std::int32_t displayWidth);

inline constexpr std::size_t safeNameLimit = 200;
// The show name made safe as above; settingsFileName adds ".sfg".
std::string safeShowName(std::string_view showName);
std::string settingsFileName(std::string_view showName);

struct LoadedPlayerSettings {
    PlayerSettings settings;
    // Whether writing the defaults for a missing file worked; the show goes
    // on with them either way.
    base::Status stored;
};

// `folder` ends in '/' and is created when missing. Without a folder the
// user's config folder is used.
LoadedPlayerSettings loadPlayerSettings(const std::string& folder, std::string_view showName);
base::Status savePlayerSettings(const std::string& folder, std::string_view showName,
                                const PlayerSettings& settings);
LoadedPlayerSettings loadPlayerSettings(std::string_view showName);
base::Status savePlayerSettings(std::string_view showName, const PlayerSettings& settings);

} // namespace tessarine::player
