#include "scene/color_chooser.h"

#include "base/dialog_numbers.h"

namespace tessarine::scene {
namespace {

constexpr std::uint32_t customWhite = 0xFFFFFFu;

} // namespace

std::uint8_t wholeChannel(float component)
{
    const float scaled = component * 255.0f + 1e-3f;
    if (scaled <= 0.0f)
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<std::uint8_t>(scaled);
}

ColorPickerRequest colorPickerRequest(engine::Color color)
{
    ColorPickerRequest request;
    request.red = wholeChannel(engine::colorRed(color));
    request.green = wholeChannel(engine::colorGreen(color));
    request.blue = wholeChannel(engine::colorBlue(color));
    request.customColors.fill(customWhite);
    request.alphaText = std::to_string(wholeChannel(engine::colorAlpha(color)));
    return request;
}

int alphaFromField(std::string_view text, int workingAlpha)
{
    if (text.empty() || text.size() > 3)
        return workingAlpha;
    const int typed = base::leadingWholeNumber(text);
    if (typed >= 256)
        return workingAlpha;
    return typed;
}

bool chooseColor(ColorChooser& chooser, engine::Color& color)
{
    const ColorPickerRequest request = colorPickerRequest(color);
    const int workingAlpha = wholeChannel(engine::colorAlpha(color));
    const std::optional<ColorPick> pick = chooser.pickColor(request);
    if (!pick)
        return false;
    const int alpha = alphaFromField(pick->alphaText, workingAlpha);
    color = engine::createColorRGBA(static_cast<float>(pick->red) / 255.0f, static_cast<float>(pick->green) / 255.0f,
                                    static_cast<float>(pick->blue) / 255.0f, static_cast<float>(alpha) / 255.0f);
    return true;
}

} // namespace tessarine::scene
