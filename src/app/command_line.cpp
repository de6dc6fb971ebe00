#include "app/command_line.h"

#include "base/paths.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace tessarine::app {
namespace {

// The command line buffer of the program holds 255 characters.
constexpr std::size_t commandLineLimit = 255;

// The system passes the window as "/a 1234" or "/c:1234"; both read as 1234.
// No number, or one out of range, is no window.
int readWindowNumber(std::string_view text)
{
    const std::size_t start = text.find_first_not_of(" \t:");
    if (start == std::string_view::npos)
        return 0;
    int number = 0;
    const std::from_chars_result read = std::from_chars(text.data() + start, text.data() + text.size(), number);
    return read.ec == std::errc{} ? number : 0;
}

// "--root" or "-root" for name "root".
bool isOption(std::string_view argument, std::string_view name)
{
    if (argument.starts_with("--"))
        argument.remove_prefix(2);
    else if (argument.starts_with('-'))
        argument.remove_prefix(1);
    else
        return false;
    return argument == name;
}

} // namespace

std::string splitProgramPath(std::string_view processCommandLine)
{
    const std::string_view line = processCommandLine.substr(0, std::min(processCommandLine.size(), commandLineLimit));
    if (line.starts_with('"')) {
        const std::size_t closing = line.find('"', 1);
        return std::string(line.substr(1, closing == std::string_view::npos ? std::string_view::npos : closing - 1));
    }
    return std::string(line.substr(0, line.find(' ')));
}

std::string commandTailFromArguments(int argc, const char* const* argv)
{
    std::string tail;
    for (int index = 1; index < argc; ++index) {
        if (index > 1)
            tail += ' ';
        tail += argv[index];
    }
    return tail;
}

RunModeChoice chooseRunMode(bool playerMode, std::string_view commandTail, const FileExists& fileExists)
{
    if (playerMode) {
        // The first character is the switch ('/' or '-'), and any is taken.
        const char letter = commandTail.size() >= 2 ? commandTail[1] : '\0';
        const int window = commandTail.size() > 2 ? readWindowNumber(commandTail.substr(2)) : 0;
        switch (letter) {
        case 'a': return {RunMode::changePassword, {}, window};
        case 'p': return {RunMode::preview, {}, window};
        case 'x': return {RunMode::authorInfo, {}, 0};
        case 'c': return {RunMode::configure, {}, window};
        default: return {RunMode::show, {}, 0};
        }
    }
    if (!base::hasExtension(commandTail, ".ss"))
        return {};
    if (commandTail.starts_with("--"))
        return {RunMode::configureModule, std::string(commandTail.substr(2)), 0};
    const std::string path(commandTail);
    if (fileExists(path))
        return {RunMode::playModule, path, 0};
    return {};
}

std::uint32_t parseWindowId(std::string_view text)
{
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    std::uint64_t number = 0;
    const char* end = text.data() + text.size();
    const std::from_chars_result read = std::from_chars(text.data(), end, number, base);
    if (text.empty() || read.ec != std::errc{} || read.ptr != end || number > std::numeric_limits<std::uint32_t>::max())
        return 0;
    return static_cast<std::uint32_t>(number);
}

int parseFrameRate(std::string_view text)
{
    int rate = 0;
    const char* end = text.data() + text.size();
    const std::from_chars_result read = std::from_chars(text.data(), end, rate);
    if (text.empty() || read.ec != std::errc{} || read.ptr != end || rate < 1 || rate > maxFrameRate)
        return 0;
    return rate;
}

HackArguments takeHackOptions(int argc, const char* const* argv)
{
    HackArguments taken;
    for (int index = 0; index < argc; ++index) {
        const std::string_view argument = argv[index] != nullptr ? argv[index] : "";
        if (index == 0) {
            taken.rest.emplace_back(argument);
        } else if (isOption(argument, "root")) {
            taken.options.root = true;
        } else if (isOption(argument, "fps")) {
            taken.options.showFps = true;
        } else if (isOption(argument, "all-screens")) {
            taken.options.screens = player::ScreenPolicy::mirror;
        } else if (isOption(argument, "screens")) {
            if (index + 1 < argc && argv[index + 1] != nullptr) {
                const std::optional<player::ScreenPolicy> policy = player::parseScreenPolicy(argv[++index]);
                if (policy)
                    taken.options.screens = policy;
            }
        } else if (isOption(argument, "frame-rate")) {
            if (index + 1 < argc && argv[index + 1] != nullptr)
                taken.options.frameRate = parseFrameRate(argv[++index]);
        } else if (isOption(argument, "window-id")) {
            if (index + 1 < argc && argv[index + 1] != nullptr)
                taken.options.windowId = parseWindowId(argv[++index]);
        } else {
            taken.rest.emplace_back(argument);
        }
    }
    return taken;
}

HostWindow chooseHostWindow(const HackOptions& options, const char* environmentWindow)
{
    if (options.windowId != 0)
        return {HostWindow::Kind::window, options.windowId};
    if (environmentWindow != nullptr) {
        if (const std::uint32_t id = parseWindowId(environmentWindow); id != 0)
            return {HostWindow::Kind::window, id};
    }
    if (options.root)
        return {HostWindow::Kind::root, 0};
    return {};
}

} // namespace tessarine::app
