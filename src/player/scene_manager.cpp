#include "player/scene_manager.h"

#include "base/paths.h"

namespace tessarine::player {
namespace {

template <typename Value>
void checkButtonOf(std::array<bool, 3>& buttons, Value value)
{
    const auto index = static_cast<std::int32_t>(value);
    if (index >= 0 && index < 3)
        buttons[static_cast<std::size_t>(index)] = true;
}

template <typename Value>
void readGroup(const std::array<bool, 3>& buttons, Value& value)
{
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i]) {
            value = static_cast<Value>(static_cast<std::int32_t>(i));
            return;
        }
    }
}

std::string fieldText(std::string_view text)
{
    return std::string(text.substr(0, fieldTextLimit));
}

} // namespace

SceneManagerFields fieldsFrom(const ListSettings& settings)
{
    SceneManagerFields fields;
    checkButtonOf(fields.howToPlayButtons, settings.howToPlay);
    checkButtonOf(fields.atEndButtons, settings.atEnd);
    fields.showName = settings.showName;
    fields.outputFile = settings.outputFile;
    fields.authorInfoFile = settings.authorInfoFile;
    fields.soundFile = settings.soundFile;
    fields.screenshotFile = settings.screenshotFile;
    return fields;
}

void readFields(const SceneManagerFields& fields, ListSettings& settings)
{
    readGroup(fields.howToPlayButtons, settings.howToPlay);
    readGroup(fields.atEndButtons, settings.atEnd);
    settings.showName = fieldText(fields.showName);
    settings.outputFile = fieldText(fields.outputFile);
    settings.authorInfoFile = fieldText(fields.authorInfoFile);
    settings.soundFile = fieldText(fields.soundFile);
    settings.screenshotFile = fieldText(fields.screenshotFile);
}

base::Result<std::string> sceneToLoad(const SceneList& list, std::optional<std::size_t> selectedLine)
{
    const std::optional<std::int32_t> slot = selectedLine ? list.slotAtLine(*selectedLine) : std::nullopt;
    if (!slot)
        return base::fail("No selected scene!");
    return *list.path(*slot);
}

base::Status checkShowName(const ListSettings& settings)
{
    if (settings.showName.empty())
        return base::fail("Please enter the name of screen saver / demo.");
    return {};
}

base::Result<std::string> outputPathForMake(const ListSettings& settings, OutputKind kind, InstallerName name)
{
    if (const base::Status named = checkShowName(settings); !named)
        return base::fail(named.message());
    const std::string_view output = settings.outputFile;
    if (kind == OutputKind::ScreensaverOrDemo)
        return std::string(output);
    const std::string_view ext = base::extension(output);
    return std::string(output.substr(0, output.size() - ext.size())) + (name == InstallerName::exe ? ".exe" : ".run");
}

} // namespace tessarine::player
