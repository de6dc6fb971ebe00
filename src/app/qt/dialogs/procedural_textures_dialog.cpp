#include "app/qt/dialogs/procedural_textures_dialog.h"

#include "app/command_ids.h"
#include "app/qt/dialogs/dialog_parts.h"
#include "app/qt/qt_text.h"
#include "app/qt/qt_user_interface.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <string>
#include <vector>

namespace tessarine::app {
namespace {

std::optional<std::size_t> rowOf(const QListWidget& list)
{
    const int row = list.currentRow();
    if (row < 0 || !list.item(row)->isSelected())
        return std::nullopt;
    return static_cast<std::size_t>(row);
}

void fill(QListWidget& list, const std::vector<std::string>& lines, std::optional<std::size_t> selected)
{
    const QSignalBlocker quiet(list);
    list.clear();
    for (const std::string& line : lines)
        list.addItem(toQt(line));
    if (selected && *selected < lines.size())
        list.setCurrentRow(static_cast<int>(*selected));
    else
        list.setCurrentRow(-1);
}

} // namespace

ProceduralTexturesDialog::ProceduralTexturesDialog(QWidget* owner, plugins::TextureGenerators& generators,
                                                   plugins::PluginHost& host, QtUserInterface& ui)
    : QDialog(owner), m_ui(ui), m_uiOwner(ui.owner()), m_rules(generators, host, ui)
{
    setObjectName("PLUGLIST");
    setWindowTitle("Setup Procedural Textures");
    m_ui.setOwner(this);

    auto* usedLabel = new QLabel("List of used procedural textures", this);
    m_used = new QListWidget(this);
    m_used->setObjectName("used");
    m_used->setMinimumSize(300, 180);
    usedLabel->setBuddy(m_used);
    auto* availableLabel = new QLabel("Procedural Textures", this);
    m_available = new QListWidget(this);
    m_available->setObjectName("available");
    m_available->setMinimumSize(160, 180);
    availableLabel->setBuddy(m_available);
    QPushButton* add = namedButton(this, "<< Add", "add");

    m_name = namedButton(this, QString(), "name");
    m_name->setMinimumWidth(200);
    m_name->setToolTip("Change Texture Name");
    m_enabled = new QCheckBox("Enabled", this);
    m_enabled->setObjectName("enabled");
    QPushButton* setup = namedButton(this, "Setup", "setup");
    QPushButton* preview = namedButton(this, "Preview", "preview");
    QPushButton* remove = namedButton(this, "Delete", "delete");
    QPushButton* removeAll = namedButton(this, "Delete All", "deleteAll");
    QPushButton* ok = namedButton(this, "OK", "ok");
    ok->setDefault(true);

    auto* lists = new QGridLayout;
    lists->addWidget(usedLabel, 0, 0);
    lists->addWidget(availableLabel, 0, 2);
    lists->addWidget(m_used, 1, 0);
    auto* between = new QVBoxLayout;
    between->addStretch(1);
    between->addWidget(add);
    between->addStretch(1);
    lists->addLayout(between, 1, 1);
    lists->addWidget(m_available, 1, 2);
    lists->setColumnStretch(0, 2);
    lists->setColumnStretch(2, 1);

    auto* selected = new QHBoxLayout;
    selected->addWidget(m_name, 1);
    selected->addWidget(m_enabled);
    auto* actions = new QHBoxLayout;
    actions->addWidget(setup);
    actions->addWidget(preview);
    actions->addWidget(remove);
    actions->addWidget(removeAll);
    actions->addStretch(1);
    actions->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(selected);
    layout->addLayout(actions);

    chainTabOrder({m_used, m_name, m_enabled, setup, preview, remove, removeAll, add, m_available, ok});

    connect(m_used, &QListWidget::itemSelectionChanged, this, [this] {
        m_rules.selectLine(rowOf(*m_used));
        showState();
    });
    connect(m_available, &QListWidget::itemSelectionChanged, this, [this] {
        m_rules.selectPlugin(rowOf(*m_available));
    });
    // clicked, not toggled: only the user's change counts, never the box
    // set to show a selected line.
    connect(m_enabled, &QCheckBox::clicked, this, [this](bool checked) {
        m_rules.setEnabled(checked);
        showState();
    });
    const auto step = [this](void (dialogs::GeneratorListDialog::*rule)()) {
        return [this, rule] {
            (m_rules.*rule)();
            showState();
        };
    };
    connect(m_name, &QPushButton::clicked, this, step(&dialogs::GeneratorListDialog::rename));
    connect(add, &QPushButton::clicked, this, step(&dialogs::GeneratorListDialog::add));
    connect(remove, &QPushButton::clicked, this, step(&dialogs::GeneratorListDialog::remove));
    connect(removeAll, &QPushButton::clicked, this, step(&dialogs::GeneratorListDialog::removeAll));
    connect(setup, &QPushButton::clicked, this, step(&dialogs::GeneratorListDialog::setup));
    connect(preview, &QPushButton::clicked, this, step(&dialogs::GeneratorListDialog::preview));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    showState();
}

ProceduralTexturesDialog::~ProceduralTexturesDialog()
{
    m_ui.setOwner(m_uiOwner);
}

void ProceduralTexturesDialog::showState()
{
    fill(*m_used, m_rules.usedLines(), m_rules.selectedLine());
    fill(*m_available, m_rules.available(), m_rules.selectedPlugin());
    m_name->setText(toQt(m_rules.nameButton()));
    const QSignalBlocker quiet(m_enabled);
    m_enabled->setChecked(m_rules.enabledBox());
}

void installProceduralTexturesCommand(EditorShell& shell, ProgramContext& program, QtUserInterface& ui,
                                      QWidget* owner)
{
    if (!program.pluginHost || !program.textureGenerators)
        return;
    shell.commands().setHandler(commandProceduralTextures, [&program, &ui, owner] {
        ProceduralTexturesDialog dialog(owner, *program.textureGenerators, *program.pluginHost, ui);
        dialog.exec();
    });
}

} // namespace tessarine::app
