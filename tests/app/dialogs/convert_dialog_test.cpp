/*
 * Checks the conversion dialog by letting it start real child programs on small files in a scratch
 * folder, then looking at the messages, the status texts and the files left behind. The fixture
 * writes a model before each test. A recording user interface answers file requests from a queue
 * and keeps the messages, so a choice must be queued before the dialog call that uses it. Programs
 * such as /bin/cp and /bin/true take the converter's place, so each outcome follows from what the
 * child process does to the files.
 */
#include "app/dialogs/convert_dialog.h"

#include "base/recording_user_interface.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tessarine::app::dialogs {
namespace {

namespace fs = std::filesystem;
using base::RecordingUserInterface;
using base::UiEventKind;
using Texts = std::vector<std::string>;

struct XFileCase {
    const char* name;
    const char* model;
    const char* xFile;
};

class XFileName : public ::testing::TestWithParam<XFileCase> {};

TEST_P(XFileName, ReplacesTheExtension)
{
    EXPECT_EQ(xFileFor(GetParam().model), GetParam().xFile);
}

// The rows fix where an extension begins. In /m.d/ship the only dot belongs to a folder, and in
// .ship it starts the name, so both keep their full name and gain ".x"; ship.gltf loses all five
// characters from the dot on.
INSTANTIATE_TEST_SUITE_P(Models, XFileName,
                         ::testing::Values(XFileCase{"threeLetters", "/m/ship.3ds", "/m/ship.x"},
                                           XFileCase{"upperCase", "C:\\m\\SHIP.3DS", "C:\\m\\SHIP.x"},
                                           XFileCase{"fourLetters", "/m/ship.gltf", "/m/ship.x"},
                                           XFileCase{"noExtension", "/m.d/ship", "/m.d/ship.x"},
                                           XFileCase{"hiddenName", "/m/.ship", "/m/.ship.x"}),
                         [](const auto& row) { return std::string(row.param.name); });

// Records what the dialog shows and how often it waited.
class RecordingView final : public ConversionView {
public:
    void setStatus(std::string_view text) override { statuses.emplace_back(text); }
    void pause(int milliseconds) override
    {
        // A wrong interval fails the running test from inside the callback, but the conversion
        // still goes on to its end.
        EXPECT_EQ(milliseconds, conversionCheckMs);
        ++pauses;
    }
    Texts statuses;
    int pauses = 0;
};

class ConvertDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_model = file("ship.3ds", "a model");
    }

    std::string file(const std::string& name, const std::string& content)
    {
        const std::string path = (m_folder / name).string();
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before a converter can read it.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        // Reads up to the end of the file. A file that cannot be opened gives an empty string, not
        // an error.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    Texts messages() const { return m_ui.texts(UiEventKind::Message); }

    // Must stay declared before m_folder, whose initializer reads its path; members are
    // initialized in the order of declaration.
    support::ScratchFolder m_scratch;
    const fs::path m_folder = m_scratch.path();
    std::string m_model;
    RecordingUserInterface m_ui;
    RecordingView m_view;
};

TEST_F(ConvertDialogTest, BrowseProposesTheXFileAndStartsWhereTheLastModelWas)
{
    ConvertDialog dialog(m_ui, Converter{"/bin/true", {}});
    m_ui.queueFileChoice(m_model);
    const auto fields = dialog.browse();
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(fields->input, m_model);
    EXPECT_EQ(fields->output, (m_folder / "ship.x").string());

    // Cancelling is silent, while choosing a missing file reports it. That is why two failed calls
    // leave exactly one message.
    m_ui.queueFileChoice(std::nullopt);
    EXPECT_FALSE(dialog.browse().has_value());
    m_ui.queueFileChoice((m_folder / "gone.3ds").string());
    EXPECT_FALSE(dialog.browse().has_value());
    EXPECT_EQ(messages(), Texts{"Can not find input file!"});

    const auto& requests = m_ui.fileRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].title, "Select 3DS file to convert");
    EXPECT_EQ(requests[0].filter.front(), (base::FileFilter{"3DS Files (*.3ds)", "*.3ds"}));
    EXPECT_EQ(requests[0].initialPath, "");
    EXPECT_EQ(requests[1].initialPath, m_model);
    // Neither the cancelled nor the missing choice replaced the last good model.
    EXPECT_EQ(dialog.lastModel(), m_model);
}

// One converter run: the program, the arguments that go before the two paths, and the expected
// outcome.
struct ConverterCase {
    const char* name;
    const char* program;
    Texts arguments;
    // Both the return value of convert() and whether the output file exists afterwards.
    bool converted;
    // Messages, with {output} for the output path.
    Texts messages;
};

// Adds only the parameter interface, because the fixture already derives from testing::Test and
// TestWithParam would bring in a second copy of that base.
class ConverterRun : public ConvertDialogTest, public ::testing::WithParamInterface<ConverterCase> {};

TEST_P(ConverterRun, EndsWithTheOutputOrTheReason)
{
    const ConverterCase& c = GetParam();
    // What an earlier run left must not pass for this run's work.
    const std::string output = file("ship.x", "an older conversion");
    ConvertDialog dialog(m_ui, Converter{c.program, c.arguments});
    // The empty output leaves the path to the dialog, which derives ship.x from ship.3ds: the very
    // file just filled with old content.
    EXPECT_EQ(dialog.convert(m_model, "", m_view), c.converted);

    Texts expected;
    for (std::string text : c.messages) {
        // The scratch path is known only at run time, so the row carries a marker; 8 is the length
        // of "{output}".
        if (const auto at = text.find("{output}"); at != std::string::npos)
            text.replace(at, 8, output);
        expected.push_back(text);
    }
    EXPECT_EQ(messages(), expected);
    // The status is cleared again after failures too, even when the program could not be started.
    EXPECT_EQ(m_view.statuses, (Texts{"Converting", ""}));
    // In the failing rows the old ship.x must be gone as well, so a stale file cannot be taken for
    // a result.
    EXPECT_EQ(fs::exists(output), c.converted);
    if (c.converted) {
        EXPECT_EQ(read(output), "a model");
    }
    EXPECT_EQ(read(m_model), "a model");
}

// /bin/true ends with success but writes nothing, and the row still expects a failure: the output
// file decides, not the exit status alone.
INSTANTIATE_TEST_SUITE_P(
    Converters, ConverterRun,
    ::testing::Values(
        // cp IN OUT stands in for a converter that writes its output.
        ConverterCase{"writesTheOutput", "/bin/cp", {}, true, {}},
        ConverterCase{"endsWithoutWriting", "/bin/true", {}, false, {"Can not write output file! {output}"}},
        ConverterCase{"missing", "/nowhere/tessarine-cli", {"convert"}, false,
                      {"Can not find converter module! /nowhere/tessarine-cli"}},
        // A folder cannot be run: EACCES.
        ConverterCase{"notAProgram", "/", {}, false, {"Unrecognized Error Value : 13"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ConvertDialogTest, PassesThePathsAsArgumentsWithoutAShell)
{
    // A name a shell would take apart reaches the converter as one argument.
    const std::string model = file("a ship; rm -rf x.3ds", "a model");
    const std::string output = (m_folder / "a ship; rm -rf x.x").string();
    // The converter's own arguments come first, so the child sees "-- IN OUT", and cp takes
    // nothing after "--" for an option.
    ConvertDialog dialog(m_ui, Converter{"/bin/cp", {"--"}});
    EXPECT_TRUE(dialog.convert(model, output, m_view));
    EXPECT_EQ(read(output), "a model");
    EXPECT_TRUE(messages().empty());
}

TEST_F(ConvertDialogTest, MissingModelOrAnOutputNamingItConvertsNothing)
{
    ConvertDialog dialog(m_ui, Converter{"/bin/cp", {}});
    EXPECT_FALSE(dialog.convert((m_folder / "gone.3ds").string(), "", m_view));
    EXPECT_FALSE(dialog.convert("", "", m_view));
    // The output is deleted first: never when it is the model itself.
    EXPECT_FALSE(dialog.convert(m_model, m_model, m_view));
    EXPECT_EQ(messages(), (Texts{"Can not find input file!", "Can not find input file!",
                                 "Can not write output file! " + m_model}));
    // These requests are refused before the status is first set, unlike a converter that fails to
    // start, which does show "Converting".
    EXPECT_TRUE(m_view.statuses.empty());
    EXPECT_EQ(read(m_model), "a model");
}

TEST(DefaultConverter, IsTheCommandLineToolBesideTheProgram)
{
    const Converter converter = defaultConverter("/opt/tessarine/bin/tessarine");
    // The expected path is the program's own path with "-cli" added, so the tool is looked for in
    // the same folder.
    EXPECT_EQ(converter.program, "/opt/tessarine/bin/tessarine-cli");
    EXPECT_EQ(converter.arguments, Texts{"convert"});
}

} // namespace
} // namespace tessarine::app::dialogs
