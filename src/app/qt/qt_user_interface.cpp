/*
 * Shows the program's dialogs over one owner widget. The boxes share a path: prepare() runs the
 * hook set by setBeforeDialog, the UTF-8 texts become QStrings, the box runs, and a typed answer
 * is turned back into UTF-8. File choosing adds a memory: the folder of an accepted file is kept
 * and handed to base::chooseFileStartFolder as one of the start candidates next time.
 */
#include "app/qt/qt_user_interface.h"

#include "app/qt/dialogs/message_dialog.h"
#include "app/qt/dialogs/picture_viewer.h"
#include "app/qt/dialogs/text_entry_dialog.h"
#include "app/qt/qt_text.h"
#include "base/paths.h"

#include <QDir>
#include <QFileDialog>

namespace tessarine::app {
namespace {

// Paths stored by the Windows version may use '\'.
std::string withSlashes(std::string path)
{
    // A backslash byte cannot be part of a multi-byte UTF-8 character, so replacing single bytes
    // leaves other letters intact.
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

} // namespace

QString qtNameFilter(const base::FileFilter& filter)
{
    QString description = toQt(filter.description).trimmed();
    // Cuts only a bracket that closes the text and does not begin it: "Pictures (*.bmp)" has its
    // bracket at index 9 and becomes "Pictures", while "(all)" stays whole.
    if (const qsizetype bracket = description.lastIndexOf('('); bracket > 0 && description.endsWith(')'))
        description = description.left(bracket).trimmed();
    QString patterns = toQt(filter.pattern);
    // Semicolons become spaces and simplified() then squeezes doubled ones, so "*.bmp; *.jpg" ends
    // as "*.bmp *.jpg".
    patterns.replace(';', ' ');
    return description + " (" + patterns.simplified() + ")";
}

QtUserInterface::QtUserInterface(std::string programFolder) : m_programFolder(std::move(programFolder)) {}

void QtUserInterface::prepare()
{
    if (m_beforeDialog)
        m_beforeDialog();
}

void QtUserInterface::showMessage(std::string_view text)
{
    prepare();
    // The box ends every text with its line break; a plain-text field shows
    // a carriage return as nothing, so the break is the line feed.
    showMessageBox(m_owner, toQt(text) + "\n");
}

bool QtUserInterface::askQuestion(std::string_view text)
{
    prepare();
    return askQuestionBox(m_owner, toQt(text) + "\n");
}

std::optional<std::string> QtUserInterface::enterText(std::string_view prompt, std::string_view initial)
{
    prepare();
    const std::optional<QString> text = enterTextBox(m_owner, toQt(prompt), toQt(initial));
    // No value is passed on as such, so a caller can tell it from an empty text.
    if (!text)
        return std::nullopt;
    return text->toStdString();
}

void QtUserInterface::configureFileDialog(QFileDialog& dialog, const base::FileChooserRequest& request) const
{
    const std::string initial = withSlashes(request.initialPath);
    const std::string start = base::chooseFileStartFolder(initial, m_lastChosenFolder, m_programFolder);
    dialog.setWindowTitle(toQt(request.title));
    // Qt's own dialog: its filters match names without regard to case, so
    // "*.X" finds "tree.x" as the Windows dialogs did; the desktop's dialog
    // would not.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (request.mode == base::FileChooserMode::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Qt asks before an existing file is overwritten.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    }
    QStringList filters;
    for (const base::FileFilter& filter : request.filter)
        filters << qtNameFilter(filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    // The folder is set first, so that the bare file name selected next is taken relative to it.
    if (!start.empty())
        dialog.setDirectory(toQt(start));
    if (const std::string_view name = base::fileName(initial); !name.empty())
        dialog.selectFile(toQt(name));
}

std::optional<std::string> QtUserInterface::chooseFile(const base::FileChooserRequest& request)
{
    prepare();
    QFileDialog dialog(m_owner);
    configureFileDialog(dialog, request);
    // Leaving the dialog without a choice returns before rememberChosenFile, so the remembered
    // folder stays as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const std::string chosen = QDir::cleanPath(dialog.selectedFiles().constFirst()).toStdString();
    rememberChosenFile(chosen);
    return chosen;
}

void QtUserInterface::rememberChosenFile(const std::string& path)
{
    m_lastChosenFolder = std::string(base::folderOf(path));
}

void QtUserInterface::beep(int frequencyHz, int durationMs)
{
    // No prepare() here, since no dialog opens.
    m_tone.play(frequencyHz, durationMs);
}

void QtUserInterface::showPicture(const std::string& path)
{
    prepare();
    PictureViewer::showPicture(m_owner, path);
}

} // namespace tessarine::app
