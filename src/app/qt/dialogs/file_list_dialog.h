#pragma once
// "FILELIST", the list of used files by the current scene: the three lists
// of the used-file scan, and "Copy" to put every file into one folder (the
// folder typed or picked with "Browse"). The scan and the copy are the
// storage layer's; this binds them to the widgets.

#include "base/user_interface.h"
#include "storage/used_files.h"

#include <QDialog>
#include <QString>

#include <functional>

class QLineEdit;
class QListWidget;

namespace tessarine::app {

class FileListDialog final : public QDialog {
public:
    // `folders` is where the copy looks the files up again.
    FileListDialog(QWidget* parent, storage::UsedFiles files, storage::UsedFileFolders folders,
                   base::UserInterface& ui);

    // The folder chooser behind "Browse"; the system's unless a test says
    // otherwise. An empty answer is a cancel.
    void setFolderChooser(std::function<QString()> chooser) { m_chooseFolder = std::move(chooser); }

private:
    void browse();
    void copy();

    storage::UsedFiles m_files;
    storage::UsedFileFolders m_folders;
    base::UserInterface& m_ui;
    QLineEdit* m_folder = nullptr;
    std::function<QString()> m_chooseFolder;
};

} // namespace tessarine::app
