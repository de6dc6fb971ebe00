// The scene-file dialogs on the offscreen platform: "FILELIST" with its
// three lists, Browse and Copy, and "CONVERT" with Browse and Convert, and
// the two menu commands that open them.

#include "app/command_ids.h"
#include "app/qt/dialogs/convert_dialog.h"
#include "app/qt/dialogs/file_list_dialog.h"
#include "app/qt/main_window.h"
#include "app/qt/qt_user_interface.h"
#include "base/recording_user_interface.h"
#include "scene/recording_color_chooser.h"
#include "scene/scene_context.h"
#include "support/dialog_polling.h"
#include "support/scratch_folder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tessarine::app {
namespace {

namespace fs = std::filesystem;
using base::UiEventKind;
using support::click;
using Texts = std::vector<std::string>;

// Builds the two dialogs directly, finds their controls by object name and presses buttons with
// click, so no modal loop runs. The fixture writes small real files into a scratch folder, and
// copying and converting are checked by reading the bytes back from disk. Messages and file
// choices go through a recording user interface. The menu tests come from the other side: they
// dispatch a command number to a main window, and a timer reads the name of the modal dialog that
// appears and rejects it.
QStringList lines(QWidget& dialog, const char* list)
{
    QStringList texts;
    if (auto* widget = dialog.findChild<QListWidget*>(list)) {
        for (int row = 0; row < widget->count(); ++row)
            texts << widget->item(row)->text();
    }
    return texts;
}

class FileDialogs : public testing::Test {
protected:
    // An output stream does not create folders, so the copy target has to exist before a test
    // writes into it.
    void SetUp() override { fs::create_directories(m_folder / "target"); }

    std::string file(const std::string& name, const std::string& content)
    {
        const std::string path = (m_folder / name).string();
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the path is handed out.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    static std::string read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Must stay declared before m_folder, whose initializer calls path() on it; members are built
    // in declaration order.
    support::ScratchFolder m_scratch;
    const fs::path m_folder = m_scratch.path();
    base::RecordingUserInterface m_ui;
};

TEST_F(FileDialogs, FileListShowsTheThreeListsAndCopiesIntoTheFolderChosen)
{
    storage::UsedFiles files;
    const std::string mesh = file("tree.x", "mesh");
    const std::string bark = file("bark.bmp", "new bark");
    const std::string leaf = file("leaf.jpg", "leaf");
    // Each list gets a different file, so an entry shown in the wrong list fails the comparisons
    // below.
    files.add(storage::UsedFileList::Objects, mesh);
    files.add(storage::UsedFileList::Textures, leaf);
    files.add(storage::UsedFileList::MeshTextures, bark);
    // Same name as the bark.bmp in the list but other content: Copy has to leave a file that is
    // already in the target as it is.
    std::ofstream(m_folder / "target" / "bark.bmp") << "the user's bark";

    FileListDialog dialog(nullptr, files, storage::UsedFileFolders{}, m_ui);
    EXPECT_EQ(dialog.objectName(), "FILELIST");
    EXPECT_EQ(dialog.findChild<QLabel*>("title")->text(), "List of used files by current scene");
    EXPECT_EQ(lines(dialog, "objects"), QStringList{QString::fromStdString(mesh)});
    EXPECT_EQ(lines(dialog, "textures"), QStringList{QString::fromStdString(leaf)});
    EXPECT_EQ(lines(dialog, "meshTextures"), QStringList{QString::fromStdString(bark)});
    QStringList captions;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        captions << label->text();
    EXPECT_TRUE(captions.contains("Textures ")) << captions.join('|').toStdString();
    EXPECT_TRUE(captions.contains("Textures used by objects"));
    EXPECT_EQ(dialog.findChild<QGroupBox*>()->title(), "Copy all files to :");

    // Taken from the front, one for each press of Browse: first the target folder, then the empty
    // string of a cancelled choice.
    QStringList answers{QString::fromStdString((m_folder / "target").string()), QString()};
    dialog.setFolderChooser([&answers] { return answers.takeFirst(); });
    auto* field = dialog.findChild<QLineEdit*>("folder");
    field->setText("typed");
    click(dialog, "browse");
    EXPECT_EQ(field->text().toStdString(), (m_folder / "target").string());
    click(dialog, "copy");
    // One message for the whole run, although one of the three files was not copied.
    EXPECT_EQ(m_ui.texts(UiEventKind::Message), Texts{"Done!"});
    EXPECT_EQ(read(m_folder / "target" / "tree.x"), "mesh");
    EXPECT_EQ(read(m_folder / "target" / "leaf.jpg"), "leaf");
    EXPECT_EQ(read(m_folder / "target" / "bark.bmp"), "the user's bark");

    click(dialog, "browse"); // cancelled
    // The empty answer replaces the folder chosen before; the field does not fall back to it.
    EXPECT_EQ(field->text(), "");
}

TEST_F(FileDialogs, ConvertFillsTheFieldsAndRunsTheConverter)
{
    const std::string model = file("ship.3ds", "a model");
    // With the copy program as converter, the output equals the input byte for byte, provided the
    // input path is passed before the output path.
    dialogs::ConvertDialog rules(m_ui, dialogs::Converter{"/bin/cp", {}});
    ConvertDialog dialog(nullptr, rules);
    EXPECT_EQ(dialog.objectName(), "CONVERT");
    EXPECT_EQ(dialog.windowTitle(), "Convert 3DS to X-Files");
    QStringList groups;
    for (const QGroupBox* group : dialog.findChildren<QGroupBox*>())
        groups << group->title();
    EXPECT_EQ(groups, (QStringList{"Input File", "Output File"}));

    m_ui.queueFileChoice(model);
    click(dialog, "browse");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("input")->text().toStdString(), model);
    // The output name is derived from the input: same folder, ship.3ds becomes ship.x.
    EXPECT_EQ(dialog.findChild<QLineEdit*>("output")->text().toStdString(), (m_folder / "ship.x").string());
    click(dialog, "convert");
    // Read without waiting, so the conversion has to be finished when the click returns.
    EXPECT_EQ(read(m_folder / "ship.x"), "a model");
    EXPECT_EQ(dialog.findChild<QLabel*>("status")->text(), "");
    EXPECT_TRUE(dialog.isEnabled());
    EXPECT_TRUE(m_ui.texts(UiEventKind::Message).empty());
}

// The menu commands open the dialogs over the main window.
class FileCommands : public testing::TestWithParam<std::pair<int, const char*>> {
protected:
    FileCommands() : m_ui("/opt/tessarine/"), m_scene(m_ui, m_colors) {}

    // The scene context is constructed from m_ui and m_colors, so both must stay declared before
    // it.
    ProgramContext m_program;
    QtUserInterface m_ui;
    scene::RecordingColorChooser m_colors;
    scene::SceneContext m_scene;
};

TEST_P(FileCommands, OpenTheirDialog)
{
    m_program.shell.programFolder = "/opt/tessarine/";
    MainWindow window(m_program, m_scene, m_ui, MainWindowOptions{false});
    window.setLoopEnd([] {});
    QString opened;
    // Set before the dispatch, which does not return while the modal dialog is open; the timer
    // fires inside the dialog's own event loop. Without reject() the test would hang. If no dialog
    // is up, `opened` stays empty and the comparison fails.
    QTimer::singleShot(0, [&opened] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = dialog->objectName();
            dialog->reject();
        }
    });
    window.shell().dispatch(GetParam().first);
    EXPECT_EQ(opened, GetParam().second);
}

// The dialog name serves both as the expected object name and as the test's suffix.
INSTANTIATE_TEST_SUITE_P(Menu, FileCommands,
                         testing::Values(std::pair{commandImport3ds, "CONVERT"},
                                         std::pair{commandUsedFiles, "FILELIST"}),
                         [](const auto& row) { return std::string(row.param.second); });

} // namespace
} // namespace tessarine::app
