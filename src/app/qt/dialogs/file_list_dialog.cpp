#include "app/qt/dialogs/file_list_dialog.h"

#include "app/qt/dialogs/dialog_parts.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessarine::app {

namespace {

QListWidget* addList(QWidget* parent, QVBoxLayout* layout, const QString& caption, const char* name,
                     const std::vector<std::string>& paths)
{
    auto* label = new QLabel(caption, parent);
    layout->addWidget(label);
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setMinimumWidth(420);
    for (const std::string& path : paths) {
        if (!path.empty())
            list->addItem(QString::fromStdString(path));
    }
    label->setBuddy(list);
    layout->addWidget(list);
    return list;
}

} // namespace

FileListDialog::FileListDialog(QWidget* parent, storage::UsedFiles files, storage::UsedFileFolders folders,
                               base::UserInterface& ui)
    : QDialog(parent), m_files(std::move(files)), m_folders(std::move(folders)), m_ui(ui)
{
    setObjectName("FILELIST");
    setWindowTitle(QString());
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel("List of used files by current scene", this);
    title->setObjectName("title");
    layout->addWidget(title);
    QListWidget* objects =
        addList(this, layout, "Objects", "objects", m_files.list(storage::UsedFileList::Objects));
    QListWidget* textures =
        addList(this, layout, "Textures ", "textures", m_files.list(storage::UsedFileList::Textures));
    QListWidget* meshTextures = addList(this, layout, "Textures used by objects", "meshTextures",
                                        m_files.list(storage::UsedFileList::MeshTextures));

    auto* group = new QGroupBox("Copy all files to :", this);
    auto* row = new QHBoxLayout(group);
    m_folder = new QLineEdit(group);
    m_folder->setObjectName("folder");
    row->addWidget(m_folder, 1);
    auto* browse = new QPushButton("Browse", group);
    browse->setObjectName("browse");
    row->addWidget(browse);
    layout->addWidget(group);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* copy = buttons->addButton("Copy", QDialogButtonBox::ActionRole);
    copy->setObjectName("copy");
    QPushButton* close = buttons->addButton("Close", QDialogButtonBox::RejectRole);
    close->setObjectName("close");
    close->setDefault(true);
    layout->addWidget(buttons);

    chainTabOrder({objects, textures, meshTextures, m_folder, browse, copy, close});

    m_chooseFolder = [this] {
        return QFileDialog::getExistingDirectory(this, QString(), m_folder->text(),
                                                 QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    };
    connect(browse, &QPushButton::clicked, this, [this] { this->browse(); });
    connect(copy, &QPushButton::clicked, this, [this] { this->copy(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void FileListDialog::browse()
{
    // A cancelled chooser empties the field, as it always has.
    m_folder->setText(m_chooseFolder());
}

void FileListDialog::copy()
{
    storage::copyUsedFiles(m_files, m_folder->text().toStdString(), m_folders, m_ui);
}

} // namespace tessarine::app
