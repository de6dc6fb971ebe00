#pragma once
// The one colour chooser behind every colour the user sets. The picker itself (the system's
// colour dialog with one more field, "Al&pha:") is a service of the user
// interface: the Qt dialog in src/app/, a recording one in tests. The rules
// around it, what alpha the field shows and what it keeps, live here.

#include "engine/color.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessarine::scene {

struct ColorPickerRequest {
    // The colour the picker opens with, selected, each channel 0..255.
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    // Set afresh every time: sixteen white custom colours, 0x00RRGGBB.
    std::array<std::uint32_t, 16> customColors{};
    // What the "Al&pha:" field shows when the picker opens.
    std::string alphaText;
    bool operator==(const ColorPickerRequest&) const = default;
};

// What the user left in the picker on OK: the colour and the alpha field's
// text exactly as typed.
struct ColorPick {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::string alphaText;
};

class ColorChooser {
public:
    virtual ~ColorChooser() = default;
    // Modal over the main window; none on Cancel.
    virtual std::optional<ColorPick> pickColor(const ColorPickerRequest& request) = 0;
};

// An engine colour component (0..1) as its whole byte 0..255, cut toward
// zero as the program always cut it, with room for the float error of a
// byte that went through n / 255 (so 238 does not come back as 237).
std::uint8_t wholeChannel(float component);

// The request chooseColor gives the picker for `color`.
ColorPickerRequest colorPickerRequest(engine::Color color);

// The alpha the "Al&pha:" field leaves on OK. More than 3 characters, or a
// number of 256 and above (text that is no number counting as 0), keep
// `workingAlpha` and the field is set back to it; an empty field keeps it
// too; otherwise the number is the new alpha.
int alphaFromField(std::string_view text, int workingAlpha);

// `chooseColor`: opens the picker on `color`; on OK `color` becomes the
// chosen red, green and blue with the alpha of the field and the answer is
// true; Cancel leaves `color` as it was and answers false.
bool chooseColor(ColorChooser& chooser, engine::Color& color);

} // namespace tessarine::scene
