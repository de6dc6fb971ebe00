/*
 * Converts between the stored player settings and the dialog's buttons, boxes and music field.
 * setupFieldsFrom compares each setting with the width and depth tables, and readSetupFields walks
 * the same tables back, so button i must stand for entry i in both directions.
 */
#include "app/dialogs/player_setup.h"

#include "base/format.h"

namespace tessarine::app::dialogs {

PlayerSetupFields setupFieldsFrom(const player::PlayerSettings& settings)
{
    PlayerSetupFields fields;
    for (std::size_t i = 0; i < setupWidths.size(); ++i)
        fields.resolutionButtons[i] = settings.displayWidth == setupWidths[i];
    for (std::size_t i = 0; i < setupDepths.size(); ++i)
        fields.depthButtons[i] = settings.colourDepth == setupDepths[i];
    fields.soundOn = settings.soundOn;
    fields.showFps = settings.showFps;
    fields.ownMusic = settings.ownMusic;
    fields.ownMusicFile = settings.ownMusicFile;
    return fields;
}

base::Result<player::PlayerSettings> readSetupFields(const PlayerSetupFields& fields,
                                                     const player::PlayerSettings& current,
                                                     const MusicFileExists& exists)
{
    // Starting from the current settings keeps a width or depth that no button stands for: 1152
    // checks none on opening and is still 1152 after OK.
    player::PlayerSettings read = current;
    for (std::size_t i = 0; i < setupDepths.size(); ++i)
        if (fields.depthButtons[i])
            read.colourDepth = setupDepths[i];
    for (std::size_t i = 0; i < setupWidths.size(); ++i) {
        if (fields.resolutionButtons[i]) {
            read.displayWidth = setupWidths[i];
            break;
        }
    }
    read.soundOn = fields.soundOn;
    read.showFps = fields.showFps;
    read.ownMusic = fields.ownMusic;
    read.ownMusicFile = fields.ownMusicFile;
    // An empty name skips the check; a named file must exist even while ownMusic is off.
    if (!read.ownMusicFile.empty() && !exists(read.ownMusicFile))
        return base::fail(base::formatMessage("Can`t find :'%s'", read.ownMusicFile));
    return read;
}

} // namespace tessarine::app::dialogs
