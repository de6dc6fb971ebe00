#include "settings/file_association.h"

#include "base/child_process.h"
#include "base/files.h"
#include "base/paths.h"

#include <algorithm>
#include <cstdint>

namespace tessarine::settings {
namespace {

std::string inFolder(const std::string& folder, std::string_view name)
{
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path.push_back('/');
    return path.append(name);
}

bool plainExtension(std::string_view ext)
{
    return !ext.empty() && std::all_of(ext.begin(), ext.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// The first bytes of the files of ours that have them. Scheme sources claim
// "*.ss" as well; where two types share a glob the desktop asks the magic,
// so a module is told from them by its "SCR01".
std::string_view magicOf(std::string_view lowerExt)
{
    if (lowerExt == "ss")
        return "SCR01";
    if (lowerExt == "tsl")
        return "TSL1";
    return {};
}

// Globs without case-sensitive="true" match without regard to case, so
// "*.ss" also claims the "x.SS" files the Windows editor wrote.
std::string mimePackage(const std::string& mimeType, const std::string& ext)
{
    std::string magic;
    if (const std::string_view value = magicOf(ext); !value.empty())
        magic = "    <magic priority=\"50\">\n"
                "      <match type=\"string\" offset=\"0\" value=\"" + std::string(value) + "\"/>\n"
                "    </magic>\n";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"" + mimeType + "\">\n"
           "    <comment>Tessarine file</comment>\n"
           + magic +
           "    <glob pattern=\"*." + ext + "\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

// The entry only opens module files; NoDisplay keeps it out of the menus,
// as the Windows editor added a file type and no start-menu item.
std::string desktopEntry(const std::string& mimeType, const std::string& programPath)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Tessarine\n"
           "Exec=" + execArgument(programPath) + " %f\n"
           "Icon=tessarine\n"
           "MimeType=" + mimeType + ";\n"
           "NoDisplay=true\n"
           "Terminal=false\n";
}

// Writes the file unless it already holds exactly `content`.
bool writeWhenChanged(const std::string& folder, const std::string& path, const std::string& content)
{
    const base::ByteView bytes(reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
    if (const auto current = base::readWholeFile(path, content.size());
        current && std::equal(current->begin(), current->end(), bytes.begin(), bytes.end()))
        return false;
    return base::makeFolders(folder) && base::replaceFile(path, bytes);
}

// Runs a cache tool on one folder and waits for it. A missing or failing
// tool is skipped.
void refreshCache(std::string_view tool, const std::string& folder)
{
    if (const std::string program = base::findOnPath(tool); !program.empty())
        (void)base::runAndWait(program, {folder});
}

} // namespace

std::string execArgument(std::string_view path)
{
    // First the Exec quoting: the whole argument in double quotes, with '"',
    // '`', '$' and '\' backslash-escaped, and '%' doubled so it is not a
    // field code.
    std::string quoted = "\"";
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted.push_back('\\');
        else if (c == '%')
            quoted.push_back('%');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    // Then the escaping of every string value in a desktop file, which a
    // reader undoes before the quoting: so a literal '\' ends up as four.
    std::string escaped;
    for (char c : quoted) {
        switch (c) {
        case '\\': escaped += "\\\\"; break;
        case '\n': escaped += "\\n"; break;
        case '\t': escaped += "\\t"; break;
        case '\r': escaped += "\\r"; break;
        default: escaped.push_back(c);
        }
    }
    return escaped;
}

FileTypeRegistration registerFileType(std::string_view ext, const std::string& programPath, bool playerMode,
                                      const std::string& dataHome)
{
    FileTypeRegistration registration;
    if (playerMode || !plainExtension(ext) || dataHome.empty() || programPath.empty())
        return registration;
    const std::string lower = base::lowerAscii(ext);
    const std::string mimeType = "application/x-tessarine-" + lower;
    const std::string fileName = "tessarine-" + lower;

    const std::string mimeFolder = inFolder(dataHome, "mime");
    const std::string packages = inFolder(mimeFolder, "packages");
    registration.mimePackageWritten
        = writeWhenChanged(packages, inFolder(packages, fileName + ".xml"), mimePackage(mimeType, lower));
    if (registration.mimePackageWritten)
        refreshCache("update-mime-database", mimeFolder);

    const std::string applications = inFolder(dataHome, "applications");
    registration.desktopEntryWritten = writeWhenChanged(
        applications, inFolder(applications, fileName + ".desktop"), desktopEntry(mimeType, programPath));
    if (registration.desktopEntryWritten)
        refreshCache("update-desktop-database", applications);
    return registration;
}

} // namespace tessarine::settings
