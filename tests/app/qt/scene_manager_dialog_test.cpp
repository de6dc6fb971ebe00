// The scene manager's "Also for XScreenSaver" on the offscreen platform: a
// screensaver made with it gets the settings file xscreensaver-settings
// reads beside it, and the user is told the line for ~/.xscreensaver.

#include "app/qt/dialogs/scene_manager_dialog.h"
#include "base/recording_user_interface.h"
#include "support/dialog_polling.h"
#include "support/moving_scene.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace tessarine::app {
namespace {

using tessarine::support::child;

class SceneManagerForXScreenSaver : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A program folder with the player and the picture mesh a package
        // carries; the list of two scenes in a folder of its own.
        std::ofstream(m_program.filePath("tessarine").toStdString()) << "\x7f" "ELF the player";
        std::ofstream(m_program.filePath("pixel3.x").toStdString()) << "xof card";
        const std::string list = tessarine::support::writeMovingList(folder(), "");
        SceneManagerActions actions;
        actions.sources.programFolder = m_program.path().toStdString() + "/";
        actions.sources.programImage = m_program.filePath("tessarine").toStdString();
        m_dialog = std::make_unique<SceneManagerDialog>(nullptr, m_ui, m_list, m_settings, std::move(actions));
        m_dialog->show();
        m_ui.queueFileChoice(list);
        child<QPushButton>(*m_dialog, "loadList").click();
    }

    std::string folder() const { return m_shows.path().toStdString(); }
    QCheckBox& box() { return child<QCheckBox>(*m_dialog, "xscreensaver"); }

    void make(const std::string& output)
    {
        child<QLineEdit>(*m_dialog, "outputFile").setText(QString::fromStdString(output));
        child<QPushButton>(*m_dialog, "make").click();
    }

    QTemporaryDir m_program;
    QTemporaryDir m_shows;
    base::RecordingUserInterface m_ui;
    player::SceneList m_list;
    player::ListSettings m_settings;
    std::unique_ptr<SceneManagerDialog> m_dialog;
};

TEST_F(SceneManagerForXScreenSaver, WritesTheSettingsFileBesideTheScreensaverAndTellsTheLine)
{
    EXPECT_FALSE(box().isChecked());
    ASSERT_TRUE(box().isEnabled());
    box().setChecked(true);
    const std::string out = folder() + "/Moving.scr";
    make(out);

    const std::string xml = folder() + "/Moving.scr.xml";
    EXPECT_EQ(m_ui.texts(base::UiEventKind::Message),
              (std::vector<std::string>{
                  "Done!", "To run it in XScreenSaver, add this line to the programs: list in ~/.xscreensaver:\n"
                           "  GL:  '" + out + "' --root  \\n\\\n"
                           "and copy " + xml + " into /usr/share/xscreensaver/config/ (as root) for "
                           "xscreensaver-settings.\n"}));
    EXPECT_TRUE(std::filesystem::is_regular_file(out));
    std::ifstream file(xml);
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    EXPECT_NE(text.find("<screensaver name=\"Moving.scr\" _label=\"Moving\">"), std::string::npos) << text;
}

// Unchecked, Make writes the screensaver alone.
TEST_F(SceneManagerForXScreenSaver, LeftUncheckedWritesNoSettingsFile)
{
    make(folder() + "/Moving.scr");
    EXPECT_EQ(m_ui.texts(base::UiEventKind::Message), std::vector<std::string>{"Done!"});
    EXPECT_FALSE(std::filesystem::exists(folder() + "/Moving.scr.xml"));
}

// The installers set XScreenSaver up where they install the show, so the
// box is off for their kinds and on again for the screensaver.
TEST_F(SceneManagerForXScreenSaver, IsOffForTheInstallerKinds)
{
    for (const char* kind : {"makeInstaller", "makeModule"}) {
        child<QRadioButton>(*m_dialog, kind).setChecked(true);
        EXPECT_FALSE(box().isEnabled()) << kind;
    }
    child<QRadioButton>(*m_dialog, "makeExe").setChecked(true);
    EXPECT_TRUE(box().isEnabled());
}

// An installer is named for Linux, ".run" in place of the extension, unless
// "Windows name" asks for ".exe"; the box means nothing to a screensaver.
TEST_F(SceneManagerForXScreenSaver, NamesTheInstallerForLinuxUnlessAskedForWindows)
{
    std::ofstream(m_program.filePath("SSINST.dat").toStdString()) << "\x7f" "ELF the installer";
    QCheckBox& windowsName = child<QCheckBox>(*m_dialog, "windowsName");
    EXPECT_FALSE(windowsName.isEnabled());
    child<QRadioButton>(*m_dialog, "makeInstaller").setChecked(true);
    ASSERT_TRUE(windowsName.isEnabled());
    EXPECT_FALSE(windowsName.isChecked());
    make(folder() + "/Moving.scr");
    EXPECT_TRUE(std::filesystem::is_regular_file(folder() + "/Moving.run"));
    windowsName.setChecked(true);
    make(folder() + "/Moving.scr");
    EXPECT_TRUE(std::filesystem::is_regular_file(folder() + "/Moving.exe"));
    EXPECT_EQ(m_ui.texts(base::UiEventKind::Message), (std::vector<std::string>{"Done!", "Done!"}));
}

// A path the resource file cannot hold is refused after the build, and no
// settings file is written.
TEST_F(SceneManagerForXScreenSaver, RefusesAPathTheResourceFileCannotHold)
{
    box().setChecked(true);
    const std::string out = folder() + "/Mov\\ing.scr";
    make(out);
    EXPECT_EQ(m_ui.texts(base::UiEventKind::Message),
              (std::vector<std::string>{"Done!", "Can`t write the screensaver settings for :" + out}));
    EXPECT_FALSE(std::filesystem::exists(folder() + "/Mov\\ing.scr.xml"));
}

} // namespace
} // namespace tessarine::app
