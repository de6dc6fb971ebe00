/*
 * Builds the scene manager window and runs its actions on a play list and settings that the caller
 * owns and this dialog holds by reference. List edits change the play list at once and redraw the
 * rows from it, while the text fields and the play order stay in the widgets until readFields()
 * passes them to the settings. Saving a list, making a package, loading a scene and closing
 * therefore read the fields first. fillFields() goes the other way, at opening and after a list
 * file has loaded. File choices and messages go through the user interface object.
 */
#include "app/qt/dialogs/scene_manager_dialog.h"

#include "app/qt/dialogs/dialog_parts.h"
#include "app/qt/qt_text.h"
#include "player/scene_list_file.h"
#include "player/scene_manager.h"
#include "player/screensaver_hack.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <filesystem>
#include <memory>

namespace tessarine::app {
namespace {

std::string fromQt(const QString& text)
{
    return text.toStdString();
}

// A radio group whose buttons may all be cleared, as the dialog's opening does.
template <std::size_t N>
void setGroup(std::array<QRadioButton*, N>& buttons, const std::array<bool, N>& checked)
{
    // The buttons must already belong to a QButtonGroup, as those from radioGroup() do; the group
    // is found through the first of them.
    QButtonGroup* group = buttons[0]->group();
    // An exclusive group refuses to uncheck its checked button, so with exclusivity left on an
    // all-false array could not clear the old choice.
    group->setExclusive(false);
    for (std::size_t i = 0; i < N; ++i)
        buttons[i]->setChecked(checked[i]);
    // From here on a click again leaves exactly one button checked.
    group->setExclusive(true);
}

// The inverse of setGroup(): index i of the result belongs to button i. When no button has been
// chosen yet, every entry is false, and callers must accept that.
template <std::size_t N>
std::array<bool, N> readGroup(const std::array<QRadioButton*, N>& buttons)
{
    std::array<bool, N> checked{};
    for (std::size_t i = 0; i < N; ++i)
        checked[i] = buttons[i]->isChecked();
    return checked;
}

// Fills `buttons` in the order of `texts` and `names`, and that order carries meaning: setGroup()
// and readGroup() match by index, and make() picks the output kind by index. Reordering the labels
// alone would change what a choice does.
template <std::size_t N>
QGroupBox* radioGroup(QWidget* owner, const char* title, const std::array<const char*, N>& texts,
                      const std::array<const char*, N>& names, std::array<QRadioButton*, N>& buttons)
{
    auto* box = new QGroupBox(title, owner);
    auto* layout = new QVBoxLayout(box);
    // Each box has its own group, so a choice in one leaves the others alone. The box is the
    // parent of the group and the buttons, and they are destroyed with it.
    auto* group = new QButtonGroup(box);
    for (std::size_t i = 0; i < N; ++i) {
        buttons[i] = new QRadioButton(texts[i], box);
        buttons[i]->setObjectName(names[i]);
        group->addButton(buttons[i]);
        layout->addWidget(buttons[i]);
    }
    return box;
}

} // namespace

// `ui`, `list` and `settings` are kept as references and must outlive the dialog; only `actions`
// is moved in. The widgets are made first, then connected, and filled from the settings last.
SceneManagerDialog::SceneManagerDialog(QWidget* owner, base::UserInterface& ui, player::SceneList& list,
                                       player::ListSettings& settings, SceneManagerActions actions)
    : QDialog(owner), m_ui(ui), m_list(list), m_settings(settings), m_actions(std::move(actions))
{
    setObjectName("SCENE");
    setWindowTitle("Scene Manager");
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* listColumn = new QVBoxLayout;
    auto* listLabel = new QLabel("List of Scenes", this);
    listColumn->addWidget(listLabel);
    m_lines = new QListWidget(this);
    m_lines->setObjectName("list");
    m_lines->setSelectionMode(QAbstractItemView::SingleSelection);
    // Row numbers double as line numbers of the play list, in selectedLine() and selectLine().
    // Sorted rows would make Delete, Up and Down act on the wrong scene.
    m_lines->setSortingEnabled(false);
    m_lines->setMinimumSize(360, 180);
    listLabel->setBuddy(m_lines);
    listColumn->addWidget(m_lines, 1);
    top->addLayout(listColumn, 1);

    auto* listButtons = new QVBoxLayout;
    QPushButton* add = namedButton(this, "Add", "add");
    QPushButton* remove = namedButton(this, "Delete", "delete");
    QPushButton* up = namedButton(this, "Up", "up");
    QPushButton* down = namedButton(this, "Down", "down");
    QPushButton* loadScn = namedButton(this, "Load Scn", "loadScn");
    QPushButton* clear = namedButton(this, "Clear list", "clearList");
    QPushButton* loadList = namedButton(this, "Load list", "loadList");
    QPushButton* saveList = namedButton(this, "Save list", "saveList");
    for (QPushButton* button : {add, remove, up, down, loadScn, clear, loadList, saveList})
        listButtons->addWidget(button);
    listButtons->addStretch();
    top->addLayout(listButtons);
    layout->addLayout(top);

    auto* fields = new QFormLayout;
    // Adds one labelled row and stores the new line edit through `field`. A null `browseButton`
    // gives a row without the ">>" button, as for the show's name. The label is returned so that a
    // caller can hide a whole row.
    const auto fieldRow = [this, fields](const char* label, const char* name, QLineEdit*& field,
                                         QPushButton** browseButton, const char* browseName) {
        field = new QLineEdit(this);
        field->setObjectName(name);
        field->setMinimumWidth(320);
        auto* row = new QHBoxLayout;
        row->addWidget(field, 1);
        if (browseButton) {
            *browseButton = namedButton(this, ">>", browseName);
            (*browseButton)->setMaximumWidth(40);
            row->addWidget(*browseButton);
        }
        auto* text = new QLabel(label, this);
        text->setBuddy(field);
        fields->addRow(text, row);
        return text;
    };
    QPushButton* outputBrowse = nullptr;
    QPushButton* authorBrowse = nullptr;
    QPushButton* soundBrowse = nullptr;
    QPushButton* screenshotBrowse = nullptr;
    fieldRow("Screen Saver / Demo name", "showName", m_showName, nullptr, nullptr);
    fieldRow("Output file name", "outputFile", m_outputFile, &outputBrowse, "outputBrowse");
    fieldRow("Information about Author (txt, jpg, html ...)", "authorInfoFile", m_authorInfoFile, &authorBrowse,
             "authorBrowse");
    fieldRow("Sound (Xm, Midi)", "soundFile", m_soundFile, &soundBrowse, "soundBrowse");
    QLabel* screenshotLabel =
        fieldRow("Screensaver screen shot ", "screenshotFile", m_screenshotFile, &screenshotBrowse, "screenshotBrowse");
    // Kept in the settings as ever, but nothing shows a screenshot.
    screenshotLabel->hide();
    m_screenshotFile->hide();
    screenshotBrowse->hide();
    layout->addLayout(fields);

    auto* groups = new QHBoxLayout;
    // The three arrays filled here are indexed elsewhere, the first two by the button arrays of
    // player::SceneManagerFields and m_kinds by make().
    groups->addWidget(radioGroup<3>(
        this, "How to play",
        {"Play from first scene", "Play randomly selected scene", "Play only one randomly selected scene"},
        {"fromFirstScene", "randomScene", "onlyOneRandomScene"}, m_howToPlay));
    groups->addWidget(radioGroup<3>(this, "At end of last scene  ...",
                                    {"Ping Pong last scene", "Loop last scene", "Go to first scene"},
                                    {"pingPongLastScene", "loopLastScene", "goToFirstScene"}, m_atEnd));
    groups->addWidget(radioGroup<3>(this, "Output",
                                    {"Make SCR/EXE", "Make SCR with Installer included", "Make SCR module "},
                                    {"makeExe", "makeInstaller", "makeModule"}, m_kinds));
    layout->addLayout(groups);

    auto* answers = new QHBoxLayout;
    QPushButton* make = namedButton(this, "Make", "make");
    QPushButton* done = namedButton(this, "DONE", "done");
    done->setDefault(true);
    // The installers set XScreenSaver up themselves, on request, where they
    // install the show; only a screensaver made here needs its file now.
    m_forXScreenSaver = new QCheckBox("Also for XScreenSaver", this);
    m_forXScreenSaver->setObjectName("xscreensaver");
    m_forXScreenSaver->setToolTip("Writes the settings file xscreensaver-settings reads beside the screensaver "
                                  "and tells the line to add to ~/.xscreensaver");
    // An installer made here is named for Linux unless it is meant for Windows.
    m_windowsName = new QCheckBox("Windows name (.exe)", this);
    m_windowsName->setObjectName("windowsName");
    m_windowsName->setToolTip("Names the installer \"NAME.exe\" instead of \"NAME.run\"");
    // Matches the first output kind, which is the one checked at opening; the toggled connection
    // below enables the box when another kind is chosen.
    m_windowsName->setEnabled(false);
    answers->addWidget(make);
    answers->addWidget(m_forXScreenSaver);
    answers->addWidget(m_windowsName);
    answers->addStretch();
    answers->addWidget(done);
    layout->addLayout(answers);

    // The local button pointers add, remove, loadList, saveList and make share their names with
    // methods, so the lambdas need `this->` to reach the method.
    connect(add, &QPushButton::clicked, this, [this] { this->add(); });
    connect(remove, &QPushButton::clicked, this, [this] { this->remove(); });
    connect(up, &QPushButton::clicked, this, [this] { move(true); });
    connect(down, &QPushButton::clicked, this, [this] { move(false); });
    connect(loadScn, &QPushButton::clicked, this, [this] { loadScene(); });
    connect(clear, &QPushButton::clicked, this, [this] { clearList(); });
    connect(loadList, &QPushButton::clicked, this, [this] { this->loadList(); });
    connect(saveList, &QPushButton::clicked, this, [this] { this->saveList(); });
    connect(outputBrowse, &QPushButton::clicked, this, [this] {
        browse(m_outputFile, base::FileChooserMode::Save, "Select output file",
               {"Executable files (*.EXE;*.SCR)", "*.EXE;*.SCR"});
    });
    connect(authorBrowse, &QPushButton::clicked, this, [this] {
        browse(m_authorInfoFile, base::FileChooserMode::Open, "Info. about Author (txt,jpg,html)",
               {"All files (*.*)", "*.*"});
    });
    connect(soundBrowse, &QPushButton::clicked, this, [this] {
        browse(m_soundFile, base::FileChooserMode::Open, "Select Music File",
               {" (*.MP3;*.Mod;*.Xm;*.Mid)", "*.MP3;*.Mod;*.Xm;*.Mid"});
    });
    connect(screenshotBrowse, &QPushButton::clicked, this, [this] {
        browse(m_screenshotFile, base::FileChooserMode::Open, "Select Screen shot", {"All files (*.JPG)", "*.JPG"});
    });
    connect(make, &QPushButton::clicked, this, [this] { this->make(); });
    // Both check boxes follow the first output kind in opposite directions: the XScreenSaver box
    // is enabled with it, the Windows name box without it. Disabling a box does not clear its
    // tick.
    connect(m_kinds[0], &QRadioButton::toggled, m_forXScreenSaver, &QCheckBox::setEnabled);
    connect(m_kinds[0], &QRadioButton::toggled, m_windowsName, [this](bool screensaver) {
        m_windowsName->setEnabled(!screensaver);
    });
    connect(done, &QPushButton::clicked, this, [this] { keepAndClose(); });

    // Tab order by hand, since it would otherwise follow the order of creation. A radio group is
    // entered by its first button, and the hidden screenshot field and its button are left out. A
    // new control belongs in this array too.
    QWidget* order[] = {m_lines,         add,          remove,         up,           down,
                        loadScn,         clear,        loadList,       saveList,     m_showName,
                        m_outputFile,    outputBrowse, m_authorInfoFile, authorBrowse, m_soundFile,
                        soundBrowse,     m_howToPlay[0], m_atEnd[0],   m_kinds[0],   make,
                        m_forXScreenSaver, m_windowsName, done};
    // Starts at 1 because each step links a widget to its predecessor: the first pass puts Add
    // after the list, the last DONE after the Windows name box.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Every opening starts at the first output kind.
    m_kinds[0]->setChecked(true);
    fillFields();
}

// Overwrites whatever is typed in the fields with the stored settings, so a caller that wants to
// keep the typed values must call readFields() first. The output kind and the two check boxes are
// not touched; they live only in the widgets.
void SceneManagerDialog::fillFields()
{
    const player::SceneManagerFields fields = player::fieldsFrom(m_settings);
    setGroup(m_howToPlay, fields.howToPlayButtons);
    setGroup(m_atEnd, fields.atEndButtons);
    m_showName->setText(toQt(fields.showName));
    m_outputFile->setText(toQt(fields.outputFile));
    m_authorInfoFile->setText(toQt(fields.authorInfoFile));
    m_soundFile->setText(toQt(fields.soundFile));
    m_screenshotFile->setText(toQt(fields.screenshotFile));
    refillList();
}

// Rebuilds the rows from the play list, so row n shows entry n of lines(). Clearing also drops the
// selection; move() restores it, while after an add, a delete or a load nothing is selected.
void SceneManagerDialog::refillList()
{
    m_lines->clear();
    for (const player::SceneList::Scene& scene : m_list.lines())
        m_lines->addItem(toQt(scene.path));
}

// Copies the widgets into a fields record and lets the player's rules store it in the settings.
// The hidden screenshot field is included, because leaving it out would pass an empty path in
// place of the one fillFields() put there.
void SceneManagerDialog::readFields()
{
    player::SceneManagerFields fields;
    fields.howToPlayButtons = readGroup(m_howToPlay);
    fields.atEndButtons = readGroup(m_atEnd);
    fields.showName = fromQt(m_showName->text());
    fields.outputFile = fromQt(m_outputFile->text());
    fields.authorInfoFile = fromQt(m_authorInfoFile->text());
    fields.soundFile = fromQt(m_soundFile->text());
    fields.screenshotFile = fromQt(m_screenshotFile->text());
    // The qualification is needed: a plain readFields would find this method, not the player's
    // function.
    player::readFields(fields, m_settings);
}

// Asks for the selected items, not the current row, since a list can have a current row with
// nothing selected. Single selection means that the first item is the only one.
std::optional<std::size_t> SceneManagerDialog::selectedLine() const
{
    const QList<QListWidgetItem*> selected = m_lines->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    return static_cast<std::size_t>(m_lines->row(selected.front()));
}

// In single selection mode setting the current row selects it as well, which is what
// selectedLine() looks for afterwards.
void SceneManagerDialog::selectLine(std::size_t line)
{
    m_lines->setCurrentRow(static_cast<int>(line));
}

// Shared by the ">>" buttons. The chooser starts from the path in the field, and a choice changes
// only the field; the settings get it at the next readFields().
void SceneManagerDialog::browse(QLineEdit* field, base::FileChooserMode mode, const char* title,
                                base::FileFilter filter)
{
    base::FileChooserRequest request;
    request.title = title;
    request.filter = {std::move(filter)};
    request.mode = mode;
    request.initialPath = fromQt(field->text());
    // A cancelled chooser leaves the field as it was.
    if (const std::optional<std::string> chosen = m_ui.chooseFile(request))
        field->setText(toQt(*chosen));
}

void SceneManagerDialog::add()
{
    base::FileChooserRequest request;
    request.title = "Select Scene";
    request.filter = {{"Scene Files (*.TSS)", "*.TSS"}};
    request.mode = base::FileChooserMode::Open;
    const std::optional<std::string> chosen = m_ui.chooseFile(request);
    if (!chosen || chosen->empty())
        return;
    // On an error the play list's own message is shown and the rows are left as they are, with
    // their selection. The value returned on success is not needed, because the rows are rebuilt
    // from the list.
    if (base::Result<std::int32_t> added = m_list.add(*chosen); !added) {
        m_ui.showMessage(added.error().message);
        return;
    }
    refillList();
}

void SceneManagerDialog::remove()
{
    const std::optional<std::size_t> line = selectedLine();
    if (!line)
        return;
    // Rows count lines, but the play list removes by slot, so the line is translated first. A line
    // without a slot removes nothing.
    if (const std::optional<std::int32_t> slot = m_list.slotAtLine(*line))
        m_list.remove(*slot);
    refillList();
}

// Hides QWidget::move() inside this class, so a call such as move(true) reorders the list and does
// not shift the window.
void SceneManagerDialog::move(bool up)
{
    const std::optional<std::size_t> line = selectedLine();
    if (!line)
        return;
    // The list returns the line where the scene ended up, or nothing if it did not move; then rows
    // and selection stay as they are.
    const std::optional<std::size_t> moved = up ? m_list.moveUp(*line) : m_list.moveDown(*line);
    if (!moved)
        return;
    refillList();
    selectLine(*moved);
}

// The path is settled before anything closes, so a refusal leaves the dialog open with its
// message. After that the fields are stored, the dialog is closed and the callback runs, in that
// order, which means the scene loads with this window already hidden.
void SceneManagerDialog::loadScene()
{
    const base::Result<std::string> path = player::sceneToLoad(m_list, selectedLine());
    if (!path) {
        m_ui.showMessage(path.error().message);
        return;
    }
    readFields();
    accept();
    // Calling an empty std::function throws, so without a callback the dialog just closes.
    if (m_actions.loadScene)
        m_actions.loadScene(*path);
}

// Empties the scenes only; the name, file and play order fields keep what they show.
void SceneManagerDialog::clearList()
{
    m_list.clear();
    refillList();
}

void SceneManagerDialog::loadList()
{
    base::FileChooserRequest request;
    request.title = "Load list of scenes";
    request.filter = {{"List (*.TSL)", "*.TSL"}};
    request.mode = base::FileChooserMode::Open;
    const std::optional<std::string> chosen = m_ui.chooseFile(request);
    if (!chosen || chosen->empty())
        return;
    const base::Status loaded = player::loadSceneListFile(*chosen, m_list, m_settings);
    if (!loaded) {
        // The rows are drawn again even after a failure, so they show the list as the loader left
        // it. The other fields keep the typed values.
        refillList();
        m_ui.showMessage(loaded.message());
        return;
    }
    // A loaded file brings settings as well as scenes, so all the fields are refreshed and typed
    // values give way to the loaded ones.
    fillFields();
}

void SceneManagerDialog::saveList()
{
    // The file is written from the settings, not from the widgets, so the fields are stored first.
    // They stay stored even if the chooser is then cancelled.
    readFields();
    base::FileChooserRequest request;
    request.title = "Save list of scenes";
    request.filter = {{"List (*.TSL)", "*.TSL"}};
    request.mode = base::FileChooserMode::Save;
    const std::optional<std::string> chosen = m_ui.chooseFile(request);
    if (!chosen || chosen->empty())
        return;
    if (const base::Status saved = player::saveSceneListFile(*chosen, m_list, m_settings); !saved)
        m_ui.showMessage(saved.message());
}

// Stores the fields, checks the show's name, then builds the chosen kind of package while a
// progress box follows the steps. With neither the second nor the third kind checked, the kind
// stays screensaver or demo.
void SceneManagerDialog::make()
{
    readFields();
    // Asked before the progress dialog is made, so none stands behind the message.
    if (const base::Status named = player::checkShowName(m_settings); !named) {
        m_ui.showMessage(named.message());
        return;
    }
    player::OutputKind kind = player::OutputKind::ScreensaverOrDemo;
    if (m_kinds[1]->isChecked())
        kind = player::OutputKind::Installer;
    else if (m_kinds[2]->isChecked())
        kind = player::OutputKind::Module;

    // Shown only when gathering and compressing take a while.
    QProgressDialog progress("Making the package...", QString(), 0, 1, this);
    progress.setObjectName("progress");
    // On a modal progress dialog setValue() also processes events, which lets the box repaint
    // between steps. The modality keeps clicks in that time from reaching the scene manager and
    // changing the list being packed.
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    // Without these two calls the box would reset and close itself on reaching its maximum; the
    // code after the build ends it instead.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    const auto report = [&progress](const player::BuildProgress& step) {
        switch (step.step) {
        case player::BuildProgress::Step::ReadingFile:
            // Two extra steps are reserved after the files, for compressing and writing. With 10
            // files the maximum is 12: reading reports the files done, compressing sets 10 and
            // writing sets 11.
            progress.setMaximum(static_cast<int>(step.fileCount) + 2);
            progress.setLabelText("Reading " + toQt(step.path));
            progress.setValue(static_cast<int>(step.filesDone));
            break;
        case player::BuildProgress::Step::Compressing:
            progress.setLabelText("Compressing...");
            progress.setValue(progress.maximum() - 2);
            break;
        case player::BuildProgress::Step::Writing:
            progress.setLabelText("Writing " + toQt(step.path));
            progress.setValue(progress.maximum() - 1);
            break;
        }
    };
    const base::Result<std::string> made =
        player::makePackage(kind, m_list, m_settings, m_actions.sources, m_ui, report,
                            m_windowsName->isChecked() ? player::InstallerName::exe : player::InstallerName::run);
    progress.reset();
    // The kind is tested along with the tick, because a disabled check box stays checked: ticking
    // it and then switching to an installer must not write the settings file.
    if (made && kind == player::OutputKind::ScreensaverOrDemo && m_forXScreenSaver->isChecked())
        writeScreensaverHack(*made);
}

// The settings file beside the screensaver, and what to add to
// ~/.xscreensaver, as tessarine-cli pack --xscreensaver tells it.
void SceneManagerDialog::writeScreensaverHack(const std::string& made)
{
    std::error_code error;
    // The error_code form does not throw. A relative result such as "out/show", made while working
    // in "/work", becomes "/work/out/show", and the settings file then goes to "/work/out".
    const std::filesystem::path show = std::filesystem::absolute(made, error);
    const base::Result<player::ScreensaverHack> hack =
        player::screensaverHack(error ? made : show.string(), {}, m_settings.showName);
    if (!hack) {
        m_ui.showMessage(hack.error().message);
        return;
    }
    // Comes after the hack has been built, since it writes that very description; the closing
    // message needs both results. Each failure shows its own message and stops here.
    const base::Result<std::string> xml = player::writeHackSettings(*hack, show.parent_path().string());
    if (!xml) {
        m_ui.showMessage(xml.error().message);
        return;
    }
    m_ui.showMessage(player::hackInstructions(*hack, *xml));
}

// The single way out for DONE, Escape and the window's button. List edits were made in place
// already, so only the fields are left to store.
void SceneManagerDialog::keepAndClose()
{
    readFields();
    accept();
}

// Ends in accept(), so the dialog's result is Accepted here too and callers cannot tell a
// dismissal from DONE.
void SceneManagerDialog::reject()
{
    keepAndClose();
}

} // namespace tessarine::app
