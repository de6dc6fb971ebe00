#pragma once
// The rules of the "CONVERT" dialog ("Convert 3DS to X-Files"): Browse
// picks the model and proposes the X file beside it; Convert runs the
// converter as a program of its own and waits for it, keeping the status
// text. The X file is not loaded here: the user loads it with Load Object.
//
// The converter is `tessarine-cli convert IN OUT` (read with Assimp,
// written by our X writer, one mesh with its materials), run with an
// argument list: no shell ever sees the paths.

#include "base/user_interface.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessarine::app::dialogs {

struct Converter {
    std::string program;                // absolute path of the program to run
    std::vector<std::string> arguments; // before the input and output paths
};

// `tessarine-cli convert`, beside the program `programPath`.
Converter defaultConverter(std::string_view programPath);

// The X file proposed for a model: its extension replaced by "x" ("a.3ds"
// -> "a.x", "a.gltf" -> "a.x"); a name without one gets ".x".
std::string xFileFor(std::string_view modelPath);

// What the dialog shows while it waits; the wait hands the window its
// events between checks.
class ConversionView {
public:
    virtual ~ConversionView() = default;
    virtual void setStatus(std::string_view text) = 0;
    virtual void pause(int milliseconds) = 0;
};

// How often the wait looks at the converter, as the program always did.
inline constexpr int conversionCheckMs = 500;

class ConvertDialog {
public:
    ConvertDialog(base::UserInterface& ui, Converter converter) : m_ui(ui), m_converter(std::move(converter)) {}

    struct Fields {
        std::string input;
        std::string output;
    };
    // "Browse": "Select 3DS file to convert", starting where the last model
    // chosen in this run lies. Nothing when cancelled; "Can not find input
    // file!" and nothing when the chosen file is not there.
    std::optional<Fields> browse();

    // "Convert" with the two fields' texts: "Can not find input file!",
    // then the output (empty: xFileFor the input) is deleted, "Converting"
    // shown, the converter started ("Can not find converter module! %s",
    // "Unrecognized Error Value : %d") and waited for. True when the output
    // file is there and opens; the status is then cleared.
    bool convert(std::string_view input, std::string_view output, ConversionView& view);

    const std::string& lastModel() const { return m_lastModel; }

private:
    base::UserInterface& m_ui;
    Converter m_converter;
    std::string m_lastModel; // the model chosen last, for the next Browse
};

// The chooser's types: 3DS first, then the other formats the converter reads.
std::vector<base::FileFilter> modelFileFilter();

} // namespace tessarine::app::dialogs
