#include "player/player_settings.h"

#include "base/xdg_folders.h"
#include "base/files.h"

#include <array>

namespace tessarine::player {
namespace {

namespace layout = player_settings_record;

// A settings file is never larger than its record; a bigger one is read no
// further than needed to see that it is the wrong length.
constexpr std::size_t readLimit = layout::size + 1;

bool isUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::string safeName(std::string_view showName)
{
    std::string name;
    for (const char c : showName) {
        const auto byte = static_cast<unsigned char>(c);
        if (name.empty() && c == '.')
            continue;
        name.push_back(c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F ? '_' : c);
    }
    if (name.size() > safeNameLimit) {
        std::size_t cut = safeNameLimit;
        while (cut > 0 && isUtf8Continuation(name[cut]))
            --cut;
        name.resize(cut);
    }
    return name.empty() ? "_" : name;
}

} // namespace

base::Bytes encodePlayerSettings(const PlayerSettings& settings)
{
    base::Bytes record(layout::size, 0);
    base::storeText(record, layout::ownMusicFile.offset, layout::ownMusicFile.width, settings.ownMusicFile);
    record[layout::ownMusic.offset] = settings.ownMusic ? 1 : 0;
    record[layout::showFps.offset] = settings.showFps ? 1 : 0;
    record[layout::soundOn.offset] = settings.soundOn ? 1 : 0;
    base::storeI32(record, layout::displayWidth.offset, settings.displayWidth);
    record[layout::colourDepth.offset] = settings.colourDepth;
    return record;
}

std::optional<PlayerSettings> decodePlayerSettings(base::ByteView file)
{
    if (file.size() != layout::size)
        return std::nullopt;
    PlayerSettings settings;
    settings.ownMusicFile = base::loadText(file, layout::ownMusicFile.offset, layout::ownMusicFile.width);
    settings.ownMusic = file[layout::ownMusic.offset] == 1;
    settings.showFps = file[layout::showFps.offset] == 1;
    settings.soundOn = file[layout::soundOn.offset] == 1;
    settings.displayWidth = base::loadI32(file, layout::displayWidth.offset);
    settings.colourDepth = file[layout::colourDepth.offset];
    return settings;
}

std::optional<DisplaySize> displaySizeFor(std::int32_t displayWidth)
{
    static constexpr std::array<DisplaySize, 5> sizes{{{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}}};
    for (const DisplaySize& size : sizes) {
        if (size.width == displayWidth)
            return size;
    }
    return std::nullopt;
}

std::string safeShowName(std::string_view showName)
{
    return safeName(showName);
}

std::string settingsFileName(std::string_view showName)
{
    return safeName(showName) + ".sfg";
}

LoadedPlayerSettings loadPlayerSettings(const std::string& folder, std::string_view showName)
{
    const std::string path = folder + settingsFileName(showName);
    if (base::Result<base::Bytes> file = base::readWholeFile(path, readLimit)) {
        if (std::optional<PlayerSettings> settings = decodePlayerSettings(*file))
            return {std::move(*settings), {}};
    }
    LoadedPlayerSettings defaults;
    defaults.stored = savePlayerSettings(folder, showName, defaults.settings);
    return defaults;
}

base::Status savePlayerSettings(const std::string& folder, std::string_view showName,
                                const PlayerSettings& settings)
{
    if (base::Status made = base::makeFolders(folder); !made)
        return made;
    return base::replaceFile(folder + settingsFileName(showName), encodePlayerSettings(settings));
}

LoadedPlayerSettings loadPlayerSettings(std::string_view showName)
{
    base::Result<std::string> folder = base::configFolder();
    if (!folder)
        return {PlayerSettings{}, base::Status(folder.error())};
    return loadPlayerSettings(*folder, showName);
}

base::Status savePlayerSettings(std::string_view showName, const PlayerSettings& settings)
{
    base::Result<std::string> folder = base::configFolder();
    if (!folder)
        return folder.error();
    return savePlayerSettings(*folder, showName, settings);
}

} // namespace tessarine::player
