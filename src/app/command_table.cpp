#include "app/command_table.h"

#include "app/command_ids.h"

#include <algorithm>
#include <array>

namespace tessarine::app {
namespace {

constexpr std::array dragEndCommands{
    commandLoadScene, commandSaveScene, commandLoadObject, commandLoadObjectToo, commandSaveObject,
    commandImport3ds, commandSceneManager, commandUsedFiles, commandDelete, commandProceduralTextures,
    commandProperties, commandGenerateNormals, commandSetRotation, commandSaveSceneAsObject,
    commandGridSettings, commandHideLightBoxes, commandSceneSetup, commandMovieProperties,
    commandFogInterpolation, commandCopyKey, commandDeleteKey, commandDeleteAllKeys, commandPlayOnce,
    commandPlayLooping, commandPlayPingPong, commandPause, commandHelp, commandAbout,
    commandRecordVideo,
};

constexpr std::array surfaceCommands{commandAddTransformation, commandGrid, commandFullScreen};

template <typename Table>
bool contains(const Table& table, int command)
{
    return std::find(table.begin(), table.end(), command) != table.end();
}

} // namespace

Preparation preparationOf(int command)
{
    if (contains(dragEndCommands, command))
        return Preparation::dragEnd;
    if (contains(surfaceCommands, command))
        return Preparation::surfaceHandover;
    return Preparation::none;
}

void CommandTable::setHandler(int command, Handler handler)
{
    if (handler)
        m_handlers[command] = std::move(handler);
    else
        m_handlers.erase(command);
}

bool CommandTable::hasHandler(int command) const
{
    return m_handlers.contains(command);
}

CommandTable::Handler CommandTable::handler(int command) const
{
    const auto found = m_handlers.find(command);
    return found == m_handlers.end() ? Handler() : found->second;
}

void CommandTable::dispatch(int command) const
{
    if (m_playerStop) {
        m_playerStop();
        return;
    }
    if (preparationOf(command) == Preparation::dragEnd && m_dragEnd)
        m_dragEnd();
    const auto handler = m_handlers.find(command);
    if (handler == m_handlers.end())
        return;
    // A copy: the handler may replace itself.
    const Handler run = handler->second;
    run();
}

} // namespace tessarine::app
