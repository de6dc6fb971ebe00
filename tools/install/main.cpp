// tessarine-install: the installer stub. The editor's "Make" appends a show to
// a copy of this program (as "SSINST.dat" in the program folder); run, the
// copy installs that show for the user who runs it, with --xscreensaver
// for XScreenSaver too, and with --uninstall takes it away again. Exit
// status 0 when done, 1 when refused, 2 for a usage error.

#include "install_layout.h"
#include "installation.h"
#include "installer_file.h"
#include "messages.h"
#include "xscreensaver_entry.h"

#include "base/child_process.h"
#include "base/xdg_folders.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace base = tessarine::base;
namespace install = tessarine::install;
namespace player = tessarine::player;
using install::Tone;

constexpr const char* usage = "usage: %s [--xscreensaver | --uninstall]\n"
                              "  installs the screensaver, demo or module this installer carries into\n"
                              "  the user's data folder, with --xscreensaver also into the programs of\n"
                              "  ~/.xscreensaver, or with --uninstall removes it again\n";

// The user's home folder, where ~/.xscreensaver lives; empty without one.
std::string homeFolder()
{
    const char* home = std::getenv("HOME");
    return home != nullptr && home[0] == '/' ? home : "";
}

std::string inQuotes(std::string_view name)
{
    return "\"" + std::string(name) + "\"";
}

int refuse(const std::string& text)
{
    install::tell(Tone::Refusal, text);
    return 1;
}

// Menus only notice a new or removed entry once the desktop's cache agrees;
// without the tool they rescan on their own.
void refreshLaunchers(const std::string& dataHome)
{
    if (const std::string tool = base::findOnPath("update-desktop-database"); !tool.empty())
        base::runAndWait(tool, {dataHome + "applications"});
}

// Told after the show itself is installed: a refusal here leaves the show
// installed and says so.
int addForXScreenSaver(player::InstallerKind kind, const install::Installed& installed, const std::string& tessarine,
                       const std::string& dataHome, const std::string& name)
{
    const std::string home = homeFolder();
    if (home.empty())
        return refuse(name + " is installed, but there is no home folder for ~/.xscreensaver.");
    const base::Result<install::XScreenSaverEntry> entry
        = install::addXScreenSaverEntry(kind, installed, tessarine, dataHome, home);
    if (!entry)
        return refuse(name + " is installed, but not for XScreenSaver: " + entry.error().message + ".");
    const std::string added = "Added " + name + " to the programs in " + entry->resourcesPath + ":\n"
                              + entry->programsLine + "\n";
    if (entry->settingsPath.empty())
        install::tell(Tone::Information, added + "xscreensaver-settings shows its settings through the tessarine.xml"
                                                 " installed in /usr/share/xscreensaver/config/ with Tessarine.");
    else
        install::tell(Tone::Information, added + "For its settings in xscreensaver-settings, copy " + entry->settingsPath
                                             + " into /usr/share/xscreensaver/config/ (as root).");
    return 0;
}

int installFrom(const install::InstallerFile& installer, const std::string& dataHome, bool xscreensaver)
{
    const player::InstallerLocation& location = installer.location;
    const std::string name = inQuotes(install::safeShowName(location.showName));
    const base::Result<base::Bytes> payload = install::readCheckedPayload(installer);
    if (!payload)
        return refuse("The installer of " + name + " is damaged (" + payload.error().message
                      + "); nothing was installed.");
    const bool module = location.kind == player::InstallerKind::Module;
    const std::string tessarine = module ? base::findOnPath("tessarine") : std::string();
    const auto thenXScreenSaver = [&](const install::Installed& done) {
        return xscreensaver ? addForXScreenSaver(location.kind, done, tessarine, dataHome, name) : 0;
    };
    const base::Result<install::Installed> installed
        = install::installShow(location.kind, location.showName, *payload, dataHome, tessarine);
    if (!installed)
        return refuse("Cannot install " + name + ": " + installed.error().message);
    if (installed->launcherPath.empty()) {
        install::tell(Tone::Information, "Installed " + name + " as " + installed->path
                                             + ". Tessarine is not on PATH, so there is no menu entry:"
                                               " open the file with Tessarine.");
        return thenXScreenSaver(*installed);
    }
    refreshLaunchers(dataHome);
    install::tell(Tone::Information, "Installed " + name + " as " + installed->path + ", with the menu entry "
                                         + installed->launcherPath + ".");
    return thenXScreenSaver(*installed);
}

int uninstallFrom(const install::InstallerFile& installer, const std::string& dataHome)
{
    const player::InstallerLocation& location = installer.location;
    // Before the show goes: the entry names the installed file.
    const install::InstallLayout layout = install::installLayout(location.kind, location.showName);
    std::vector<std::string> xscreensaver;
    if (const std::string home = homeFolder(); !home.empty()) {
        std::string installed = dataHome.ends_with('/') ? dataHome : dataHome + "/";
        for (const std::string& folder : layout.folder)
            installed += folder + "/";
        installed += layout.fileName;
        xscreensaver = install::removeXScreenSaverEntry(location.kind, installed, layout.name, dataHome, home);
    }
    base::Result<install::Removed> removed = install::uninstallShow(location.kind, location.showName, dataHome);
    const std::string name = inQuotes(install::safeShowName(location.showName));
    if (!removed)
        return refuse("Cannot uninstall " + name + ": " + removed.error().message);
    removed->paths.insert(removed->paths.end(), xscreensaver.begin(), xscreensaver.end());
    if (removed->paths.empty()) {
        install::tell(Tone::Information, name + " is not installed; nothing was removed.");
        return 0;
    }
    std::string list;
    for (const std::string& path : removed->paths)
        list += (list.empty() ? "" : ", ") + path;
    refreshLaunchers(dataHome);
    install::tell(Tone::Information, "Removed " + name + ": " + list + ".");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string_view option = argc > 1 ? argv[1] : "";
    if (option == "--help" || option == "-h") {
        std::printf(usage, argv[0]);
        return 0;
    }
    if (argc > 2 || (!option.empty() && option != "--uninstall" && option != "--xscreensaver")) {
        std::fprintf(stderr, usage, argv[0]);
        return 2;
    }

    // Our own file, whatever name the user saved the installer under.
    const base::Result<install::InstallerFile> installer = install::openInstaller("/proc/self/exe");
    if (!installer)
        return refuse("This file carries no show to install (" + installer.error().message + ").");
    const base::Result<std::string> dataHome = base::dataHome();
    if (!dataHome)
        return refuse("Cannot find the data folder: " + dataHome.error().message);
    return option == "--uninstall" ? uninstallFrom(*installer, *dataHome)
                                   : installFrom(*installer, *dataHome, option == "--xscreensaver");
}
