#include "player/screen_policy.h"

#include "base/files.h"
#include "base/xdg_folders.h"
#include "player/player_settings.h"

#include <array>
#include <utility>

namespace tessarine::player {
namespace {

constexpr std::array<std::pair<ScreenPolicy, std::string_view>, 4> words{{
    {ScreenPolicy::single, "single"},
    {ScreenPolicy::span, "span"},
    {ScreenPolicy::mirror, "mirror"},
    {ScreenPolicy::each, "each"},
}};

// The longest word and its line end; anything longer is no policy.
constexpr std::size_t readLimit = 16;

std::string_view trimmed(std::string_view text)
{
    constexpr std::string_view blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace

std::optional<ScreenPolicy> parseScreenPolicy(std::string_view word)
{
    for (const auto& [policy, name] : words) {
        if (name == word)
            return policy;
    }
    return std::nullopt;
}

std::string_view screenPolicyWord(ScreenPolicy policy)
{
    for (const auto& [known, name] : words) {
        if (known == policy)
            return name;
    }
    return words.front().second;
}

std::string screenPolicyFileName(std::string_view showName)
{
    return safeShowName(showName) + ".screens";
}

ScreenPolicy loadScreenPolicy(const std::string& folder, std::string_view showName)
{
    const base::Result<base::Bytes> file = base::readWholeFile(folder + screenPolicyFileName(showName), readLimit);
    if (!file || file->size() >= readLimit)
        return ScreenPolicy::single;
    const std::string_view text(reinterpret_cast<const char*>(file->data()), file->size());
    return parseScreenPolicy(trimmed(text)).value_or(ScreenPolicy::single);
}

base::Status saveScreenPolicy(const std::string& folder, std::string_view showName, ScreenPolicy policy)
{
    if (base::Status made = base::makeFolders(folder); !made)
        return made;
    std::string line(screenPolicyWord(policy));
    line += '\n';
    const base::ByteView bytes(reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
    return base::replaceFile(folder + screenPolicyFileName(showName), bytes);
}

ScreenPolicy loadScreenPolicy(std::string_view showName)
{
    const base::Result<std::string> folder = base::configFolder();
    return folder ? loadScreenPolicy(*folder, showName) : ScreenPolicy::single;
}

base::Status saveScreenPolicy(std::string_view showName, ScreenPolicy policy)
{
    const base::Result<std::string> folder = base::configFolder();
    if (!folder)
        return folder.error();
    return saveScreenPolicy(*folder, showName, policy);
}

} // namespace tessarine::player
