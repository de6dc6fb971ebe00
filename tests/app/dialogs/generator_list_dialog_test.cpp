/*
 * Works the generator list dialog against plug-ins that the fixture installs, and checks both what
 * the dialog shows and what it does to the generators. The dialog and the tests share one
 * generator list, so a change made through either can be checked through the other. Adding needs a
 * plug-in selected on the available side; renaming, enabling, setting up, previewing and deleting
 * need a line selected on the used side. Messages and text prompts go to a recording user
 * interface, and the "recording" plug-in keeps a log of the calls it receives.
 */
#include "app/dialogs/generator_list_dialog.h"

#include "support/plugin_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarine::app::dialogs {
namespace {

using plugins::PluginFixture;

class GeneratorListDialogTest : public PluginFixture {
protected:
    void SetUp() override
    {
        // This override hides the base version, so the base set-up has to be called by hand before
        // the plug-ins are installed.
        PluginFixture::SetUp();
        installPlugin("recording", "recording.ptx");
        installPlugin("minimal", "minimal.ptx");
        installPlugin("no_tex", "no_tex.ptx");
    }
    // The dialog with `plugin` selected in the list of plug-ins.
    GeneratorListDialog open(const std::string& plugin)
    {
        GeneratorListDialog dialog(generators(), host(), ui);
        // Searches by name because the position in the list does not follow the order of
        // installation: "recording" is installed first but listed last.
        for (std::size_t i = 0; i < dialog.available().size(); ++i) {
            if (dialog.available()[i] == plugin)
                dialog.selectPlugin(i);
        }
        // Reports a name that matched nothing here, where the cause is clear, rather than in a
        // later add().
        EXPECT_TRUE(dialog.selectedPlugin()) << plugin;
        return dialog;
    }
};

TEST_F(GeneratorListDialogTest, OpeningListsBothSides)
{
    // Added and disabled before the dialog exists, which shows that opening picks up generators
    // already in the list.
    ASSERT_EQ(generators().addGenerator(programFolder() + "plugins/minimal.ptx"), 0);
    generators().setEnabled(0, false);
    GeneratorListDialog dialog(generators(), host(), ui);
    EXPECT_EQ(dialog.available(), (std::vector<std::string>{"minimal", "no_tex", "recording"}));
    // An enabled line is the display name, the plug-in name in parentheses and one trailing space.
    // The suffix " - Disabled" follows that, hence the two spaces.
    EXPECT_EQ(dialog.usedLines(), std::vector<std::string>{"minimal (minimal)  - Disabled"});
}

TEST_F(GeneratorListDialogTest, TwoAddsInOneSecondGetDifferentIds)
{
    GeneratorListDialog dialog = open("recording");
    // The two calls run back to back, so ids taken only from a clock that counts seconds would be
    // equal.
    dialog.add();
    dialog.add();
    ASSERT_EQ(generators().count(), 2u);
    EXPECT_NE(at(0).generatorId, at(1).generatorId);
    EXPECT_EQ(at(0).path, programFolder() + "plugins/recording.ptx");
    // Adding keeps the plug-in selected, which is what lets add() be called repeatedly without
    // selecting again.
    EXPECT_EQ(dialog.available()[*dialog.selectedPlugin()], "recording");
    EXPECT_EQ(dialog.usedLines(), (std::vector<std::string>{"recording (recording) ", "recording (recording) "}));
}

TEST_F(GeneratorListDialogTest, AddWithEverySlotTakenSaysTheLimit)
{
    GeneratorListDialog dialog = open("minimal");
    for (int i = 0; i < 20; ++i)
        dialog.add();
    ASSERT_EQ(generators().count(), 20u);
    // The twentieth add still succeeds silently. Only the twenty-first is refused, with the
    // message and an unchanged count.
    EXPECT_TRUE(messages().empty());
    dialog.add();
    EXPECT_EQ(messages(), std::vector<std::string>{"Max # of textures is 20"});
    EXPECT_EQ(generators().count(), 20u);
}

TEST_F(GeneratorListDialogTest, AddOfAnIncompleteLibraryShowsOnlyItsMessage)
{
    // The plug-in is listed and can be selected although it cannot be loaded; the failure shows
    // only when it is added.
    GeneratorListDialog dialog = open("no_tex");
    dialog.add();
    EXPECT_EQ(messages(),
              std::vector<std::string>{"Error while loading plugin :" + programFolder() + "plugins/no_tex.ptx"});
    EXPECT_EQ(generators().count(), 0u);
}

TEST_F(GeneratorListDialogTest, SelectingShowsNameAndStateAndEnabledRewritesTheLine)
{
    GeneratorListDialog dialog = open("recording");
    dialog.add();
    dialog.add();
    // Renamed in the shared list behind the dialog's back, so selectLine() has to fetch the
    // current name.
    generators().rename(1, "Lava");
    dialog.selectLine(1);
    EXPECT_EQ(dialog.nameButton(), "Lava");
    EXPECT_TRUE(dialog.enabledBox());

    dialog.setEnabled(false);
    EXPECT_FALSE(at(1).enabled);
    EXPECT_EQ(dialog.usedLines()[1], "Lava (recording)  - Disabled");
    // Rewriting the text of the line must not lose the selection, or the next button would do
    // nothing.
    EXPECT_EQ(dialog.selectedLine(), 1u);
}

struct RenameCase {
    const char* name;
    // No value stands for Cancel, which is different from an entered text.
    std::optional<std::string> entered;
    std::string kept;
};

class GeneratorListDialogRename : public GeneratorListDialogTest,
                                  public testing::WithParamInterface<RenameCase> {};

TEST_P(GeneratorListDialogRename, AsksWithTheCurrentName)
{
    GeneratorListDialog dialog = open("recording");
    dialog.add();
    dialog.selectLine(0);
    ui.queueTextEntry(GetParam().entered);
    dialog.rename();

    ASSERT_EQ(ui.events().size(), 1u);
    // The third part is the text offered for editing, the generator's current name.
    EXPECT_EQ(ui.events()[0], (base::UiEvent{base::UiEventKind::TextEntry, "Change Texture Name", "recording"}));
    EXPECT_EQ(at(0).displayName, GetParam().kept);
    EXPECT_EQ(dialog.nameButton(), GetParam().kept);
    EXPECT_EQ(dialog.selectedLine(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, GeneratorListDialogRename,
                         testing::Values(RenameCase{"Confirmed", "Sunset", "Sunset"},
                                         // Not renamed "NONE", as the box's cancel answer would have it.
                                         RenameCase{"CancelKeepsTheName", std::nullopt, "recording"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(GeneratorListDialogTest, DeleteRemovesTheSelectedLineAndClearsTheName)
{
    GeneratorListDialog dialog = open("recording");
    dialog.add();
    dialog.add();
    generators().rename(1, "second");
    dialog.selectLine(0);
    dialog.remove();
    EXPECT_EQ(dialog.usedLines(), std::vector<std::string>{"second (recording) "});
    EXPECT_EQ(dialog.nameButton(), "");
    // The selection is dropped rather than passed to the line that moved up, so a second Delete
    // cannot remove a generator nobody chose.
    EXPECT_FALSE(dialog.selectedLine());

    dialog.selectLine(0);
    dialog.removeAll();
    EXPECT_TRUE(dialog.usedLines().empty());
    EXPECT_EQ(dialog.nameButton(), "");
}

TEST_F(GeneratorListDialogTest, ButtonsThatNeedALineDoNothingWithout)
{
    GeneratorListDialog dialog = open("recording");
    dialog.add();
    // Adding already calls the plug-in; clearing the log leaves only calls that the buttons below
    // would cause.
    clearCalls(at(0));
    dialog.selectLine(5); // past the end: no line
    dialog.setEnabled(false);
    dialog.rename();
    dialog.setup();
    dialog.preview();
    dialog.remove();
    EXPECT_EQ(generators().count(), 1u);
    EXPECT_TRUE(at(0).enabled);
    EXPECT_TRUE(ui.events().empty());
    EXPECT_EQ(calls(at(0)), "");
}

TEST_F(GeneratorListDialogTest, SetupAndPreviewReachTheSelectedGenerator)
{
    GeneratorListDialog dialog = open("recording");
    dialog.add();
    dialog.add();
    dialog.selectLine(1);
    clearCalls(at(0));
    dialog.setup();
    dialog.preview();
    // Setup and preview each begin with their own pInit, so neither relies on the other having run
    // first.
    EXPECT_EQ(calls(at(0)), "pInit(1) pConfig(101) form(0,1.000,FF112233,a.bmp) pTex(101,1) "
                            "pInit(1) pPreview(101) ");
}

} // namespace
} // namespace tessarine::app::dialogs
