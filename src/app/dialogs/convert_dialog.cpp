/*
 * Turns a model file into an X file by running a separate converter program. browse() proposes the
 * two paths and remembers the model for its next call; convert() takes the fields' texts as they
 * stand by then, so it checks the paths afresh. It clears away the old output, starts the
 * converter, polls until it has ended and then judges the run by the output file alone.
 */
#include "app/dialogs/convert_dialog.h"

#include "base/child_process.h"
#include "base/format.h"
#include "base/paths.h"

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace tessarine::app::dialogs {

namespace fs = std::filesystem;

namespace {

bool isFile(const std::string& path)
{
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

bool opensForReading(const std::string& path)
{
    // An open stream alone proves little, since on some platforms a directory opens as well.
    std::ifstream file(path, std::ios::binary);
    return isFile(path) && file.is_open();
}

bool sameFile(const std::string& a, const std::string& b)
{
    // Compares the files themselves and not the spelling, so a link or a relative path to the
    // model counts as the model. An output that does not exist yet gives false.
    std::error_code error;
    return fs::equivalent(a, b, error) && !error;
}

} // namespace

Converter defaultConverter(std::string_view programPath)
{
    // The name is joined on directly, so folderOf has to return the folder with its closing
    // separator.
    return {std::string(base::folderOf(programPath)) + "tessarine-cli", {"convert"}};
}

// For "models/a.3ds" the name has 5 of the 12 characters and its dot is at 1, so 12 - 5 + 1 = 8
// characters are kept, giving "models/a.x". A dot at the very start, as in ".3ds", begins no
// extension.
std::string xFileFor(std::string_view modelPath)
{
    const std::string_view name = base::fileName(modelPath);
    const std::size_t dot = name.rfind('.');
    const std::string_view stem =
        dot == std::string_view::npos || dot == 0 ? modelPath : modelPath.substr(0, modelPath.size() - name.size() + dot);
    return std::string(stem) + ".x";
}

std::vector<base::FileFilter> modelFileFilter()
{
    return {
        {"3DS Files (*.3ds)", "*.3ds"},
        {"Other models (*.obj;*.gltf;*.glb;*.fbx;*.dae;*.ply;*.stl;*.lwo;*.ase;*.blend)",
         "*.obj;*.gltf;*.glb;*.fbx;*.dae;*.ply;*.stl;*.lwo;*.ase;*.blend"},
    };
}

std::optional<ConvertDialog::Fields> ConvertDialog::browse()
{
    const base::FileChooserRequest request{"Select 3DS file to convert", modelFileFilter(),
                                           base::FileChooserMode::Open, m_lastModel};
    const std::optional<std::string> chosen = m_ui.chooseFile(request);
    if (!chosen || chosen->empty())
        return std::nullopt;
    if (!isFile(*chosen)) {
        m_ui.showMessage("Can not find input file!");
        return std::nullopt;
    }
    // Kept only now, so a cancel or a missing file leaves the old starting point.
    m_lastModel = *chosen;
    return Fields{*chosen, xFileFor(*chosen)};
}

bool ConvertDialog::convert(std::string_view inputText, std::string_view outputText, ConversionView& view)
{
    const std::string input(inputText);
    if (!isFile(input)) {
        m_ui.showMessage("Can not find input file!");
        return false;
    }
    const std::string output = outputText.empty() ? xFileFor(input) : std::string(outputText);
    // The output is deleted before the converter runs; never when it names
    // the model itself, which would be lost.
    if (sameFile(input, output)) {
        m_ui.showMessage(base::formatMessage("Can not write output file! %s", output));
        return false;
    }
    std::error_code error;
    // A missing output is no failure, so the error is passed over and the check below decides.
    fs::remove(output, error);
    // A file left there would pass for the converter's work.
    if (fs::exists(fs::symlink_status(output, error))) {
        m_ui.showMessage(base::formatMessage("Can not write output file! %s", output));
        return false;
    }
    view.setStatus("Converting");

    // A copy, or the paths of one conversion would still be in m_converter for the next.
    std::vector<std::string> arguments = m_converter.arguments;
    arguments.push_back(input);
    arguments.push_back(output);
    base::ChildProcess converter;
    base::ChildProcess::StartError failure;
    if (!converter.start(m_converter.program, arguments, failure)) {
        view.setStatus("");
        if (failure.code == ENOENT)
            m_ui.showMessage(base::formatMessage("Can not find converter module! %s", m_converter.program));
        else
            m_ui.showMessage(base::formatMessage("Unrecognized Error Value : %d", failure.code));
        return false;
    }
    // Our converter renames its file into place when it is whole, so the
    // output is taken once the converter has ended: that also ends the wait
    // for one that gave up without writing.
    while (!converter.finished())
        view.pause(conversionCheckMs);
    view.setStatus("");
    if (!opensForReading(output)) {
        m_ui.showMessage(base::formatMessage("Can not write output file! %s", output));
        return false;
    }
    return true;
}

} // namespace tessarine::app::dialogs
