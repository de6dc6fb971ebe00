#include "player/screensaver_hack.h"

#include "base/files.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace tessarine::player {
namespace {

// Where xscreensaver-settings looks for the settings of the hacks it lists;
// it knows no folder of the user's.
constexpr const char* systemConfigFolder = "/usr/share/xscreensaver/config/";

// The resource of ~/.xscreensaver that lists the programs, and how our
// entries in it begin: GL programs want the GL visual.
constexpr std::string_view programsKey = "programs:";
constexpr std::string_view entryStart = "  GL:  ";

std::string fileNameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool safeInResourceFile(const std::string& text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\')
            return false;
    }
    return true;
}

// One word for sh whatever the path holds: in single quotes, a quote
// inside as '\''.
std::string shellWord(const std::string& text)
{
    std::string word = "'";
    for (const char c : text) {
        if (c == '\'')
            word += "'\\''";
        else
            word += c;
    }
    return word + "'";
}

std::string xmlText(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&apos;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

} // namespace

base::Result<ScreensaverHack> screensaverHack(const std::string& showPath, const std::string& playerProgram,
                                              const std::string& showName)
{
    for (const std::string* path : {&showPath, &playerProgram}) {
        if (!safeInResourceFile(*path))
            return base::fail("Can`t write the screensaver settings for :" + *path);
    }
    if (showPath.empty() || showPath.front() != '/' || (!playerProgram.empty() && playerProgram.front() != '/'))
        return base::fail("Can`t write the screensaver settings for :" + showPath);
    ScreensaverHack hack;
    hack.label = showName.empty() ? fileNameOf(showPath) : showName;
    if (playerProgram.empty()) {
        hack.name = fileNameOf(showPath);
        hack.program = shellWord(showPath);
    } else {
        hack.name = fileNameOf(playerProgram);
        hack.program = shellWord(playerProgram);
        hack.arguments = shellWord(showPath);
    }
    return hack;
}

std::string hackCommand(const ScreensaverHack& hack)
{
    return hack.arguments.empty() ? hack.program : hack.program + " " + hack.arguments;
}

std::string hackSettingsXml(const ScreensaverHack& hack)
{
    // The settings dialog names the program itself; its arguments, and
    // --root, are the XML's.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n"
                      "<screensaver name=\"" + xmlText(hack.name) + "\" _label=\"" + xmlText(hack.label) + "\">\n\n";
    if (!hack.arguments.empty())
        xml += "  <command arg=\"" + xmlText(hack.arguments) + "\"/>\n";
    xml += "  <command arg=\"--root\"/>\n\n"
           "  <boolean id=\"showfps\" _label=\"Show frame rate\" arg-set=\"--fps\"/>\n\n"
           "  <_description>\n"
           + xmlText(hack.label) + ": a 3D show made with Tessarine.\n"
           "  </_description>\n"
           "</screensaver>\n";
    return xml;
}

std::string programsEntry(const ScreensaverHack& hack)
{
    return std::string(entryStart) + hackCommand(hack) + " --root  \\n\\";
}

namespace {

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + '\n';
    return text;
}

} // namespace

std::string addToProgramsList(const std::string& resources, const ScreensaverHack& hack)
{
    const std::string entry = programsEntry(hack);
    std::vector<std::string> lines = linesOf(resources);
    for (const std::string& line : lines) {
        if (line == entry)
            return resources;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].starts_with(programsKey))
            continue;
        std::string header = lines[i];
        while (!header.empty() && (header.back() == ' ' || header.back() == '\t'))
            header.pop_back();
        if (header.ends_with('\\')) {
            lines.insert(lines.begin() + std::ptrdiff_t(i) + 1, entry);
        } else {
            // The whole list on the key's own line: it moves below ours.
            const std::string value = header.substr(programsKey.size());
            lines[i] = std::string(programsKey) + "\t\\";
            lines.insert(lines.begin() + std::ptrdiff_t(i) + 1, {entry, value});
        }
        return joined(lines);
    }
    // A new list of one; the empty line after the entry's "\" ends it.
    std::string text = resources;
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    return text + std::string(programsKey) + "\t\\\n" + entry + "\n\n";
}

std::string removeFromProgramsList(const std::string& resources, const std::string& showPath)
{
    const std::string word = shellWord(showPath);
    std::vector<std::string> lines = linesOf(resources);
    const std::size_t removed = std::erase_if(lines, [&word](const std::string& line) {
        return line.starts_with(entryStart) && line.ends_with(" --root  \\n\\") && line.find(word) != std::string::npos;
    });
    return removed == 0 ? resources : joined(lines);
}

base::Result<std::string> writeHackSettings(const ScreensaverHack& hack, const std::string& folder)
{
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += hack.name + ".xml";
    const std::string xml = hackSettingsXml(hack);
    const base::ByteView bytes(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size());
    if (const base::Status written = base::replaceFile(path, bytes); !written)
        return base::fail("Can`t write file :" + path);
    return path;
}

std::string hackInstructions(const ScreensaverHack& hack, const std::string& xmlPath)
{
    std::string text = "To run it in XScreenSaver, add this line to the programs: list in ~/.xscreensaver:\n" +
                       programsEntry(hack) + "\n";
    if (xmlPath.empty())
        return text + "xscreensaver-settings shows its settings through the " + hack.name + ".xml installed in " +
               systemConfigFolder + " with the player.\n";
    return text + "and copy " + xmlPath + " into " + systemConfigFolder + " (as root) for xscreensaver-settings.\n";
}

} // namespace tessarine::player
