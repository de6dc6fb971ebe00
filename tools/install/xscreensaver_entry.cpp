#include "xscreensaver_entry.h"

#include "data_folder.h"

#include "base/files.h"
#include "player/screensaver_hack.h"

#include <cstdint>

namespace tessarine::install {
namespace {

constexpr mode_t fileMode = 0644;
// A resource file is a few kilobytes; anything past this is not one.
constexpr std::size_t resourcesLimit = 1 << 20;
const std::vector<std::string> settingsFolder{"tessarine", "xscreensaver"};

std::string resourcesPathIn(const std::string& home)
{
    return home.ends_with('/') ? home + ".xscreensaver" : home + "/.xscreensaver";
}

std::string textOf(const base::Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

base::ByteView bytesOf(const std::string& text)
{
    return base::ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// The file's text; empty when there is none yet.
base::Result<std::string> readResources(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return std::string();
    base::Result<base::Bytes> bytes = base::readWholeFile(path, resourcesLimit);
    if (!bytes)
        return bytes.error();
    return textOf(*bytes);
}

} // namespace

base::Result<XScreenSaverEntry> addXScreenSaverEntry(player::InstallerKind kind, const Installed& installed,
                                                     const std::string& tessarinePath, const std::string& dataHome,
                                                     const std::string& home)
{
    const bool module = kind == player::InstallerKind::Module;
    if (module && tessarinePath.empty())
        return base::fail("Tessarine is not on PATH to play the module");
    const base::Result<player::ScreensaverHack> hack =
        player::screensaverHack(installed.path, module ? tessarinePath : std::string(), installed.showName);
    if (!hack)
        return hack.error();

    XScreenSaverEntry entry{{}, resourcesPathIn(home), player::programsEntry(*hack)};
    // A module plays under the player's own settings file.
    if (!module) {
        base::Result<DataFolder> folder = DataFolder::openRoot(dataHome);
        for (const std::string& name : settingsFolder) {
            if (!folder)
                break;
            folder = folder->child(name, true);
        }
        if (!folder)
            return folder.error();
        const std::string settingsName = hack->name + ".xml";
        if (const base::Status written = folder->writeFile(settingsName, bytesOf(player::hackSettingsXml(*hack)), fileMode);
            !written)
            return base::fail(written.message());
        entry.settingsPath = folder->path() + settingsName;
    }
    base::Result<std::string> resources = readResources(entry.resourcesPath);
    if (!resources)
        return resources.error();
    const std::string added = player::addToProgramsList(*resources, *hack);
    if (added != *resources) {
        if (const base::Status written = base::replaceFile(entry.resourcesPath, bytesOf(added)); !written)
            return base::fail(written.message());
    }
    return entry;
}

std::vector<std::string> removeXScreenSaverEntry(player::InstallerKind kind, const std::string& installedPath,
                                                 const std::string& safeName, const std::string& dataHome,
                                                 const std::string& home)
{
    std::vector<std::string> removed;
    const std::string resourcesPath = resourcesPathIn(home);
    if (base::Result<std::string> resources = readResources(resourcesPath); resources && !resources->empty()) {
        const std::string without = player::removeFromProgramsList(*resources, installedPath);
        if (without != *resources && base::replaceFile(resourcesPath, bytesOf(without)))
            removed.push_back(resourcesPath);
    }

    if (kind == player::InstallerKind::Module)
        return removed;
    base::Result<DataFolder> folder = DataFolder::openRoot(dataHome);
    for (const std::string& name : settingsFolder) {
        if (!folder || !folder->contains(name))
            return removed;
        folder = folder->child(name, false);
    }
    if (!folder)
        return removed;
    const std::string settingsName = safeName + ".xml";
    if (const base::Result<bool> gone = folder->removeFile(settingsName); gone && *gone)
        removed.push_back(folder->path() + settingsName);
    return removed;
}

} // namespace tessarine::install
