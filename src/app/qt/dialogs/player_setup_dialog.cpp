#include "app/qt/dialogs/player_setup_dialog.h"

#include "app/menu_table.h"
#include "app/qt/command_icons.h"
#include "app/qt/qt_text.h"
#include "app/dialogs/player_setup.h"
#include "base/files.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tessarine::app {
namespace {

// The choices of the "Screens" list, in its order.
constexpr std::array<std::pair<player::ScreenPolicy, const char*>, 4> screenChoices{{
    {player::ScreenPolicy::single, "This screen"},
    {player::ScreenPolicy::span, "Span all screens"},
    {player::ScreenPolicy::mirror, "Mirror on every screen"},
    {player::ScreenPolicy::each, "Each screen its own view"},
}};

} // namespace

PlayerSetupDialog::PlayerSetupDialog(QWidget* owner, base::UserInterface& ui, player::PlayerSettings& settings,
                                     PlayerSetupActions actions, player::ScreenPolicy screens)
    : QDialog(owner), m_ui(ui), m_settings(settings), m_actions(std::move(actions)), m_screensChosen(screens)
{
    setObjectName("SSETUP");
    setWindowTitle("Screen Saver Setup");
    auto* layout = new QVBoxLayout(this);

    auto* header = new QHBoxLayout;
    auto* picture = new QLabel(this);
    picture->setPixmap(commandIcon("tessarine").pixmap(48, 48));
    header->addWidget(picture);
    auto* product = new QLabel("Tessarine V0.94", this);
    product->setObjectName("product");
    header->addWidget(product, 1);
    layout->addLayout(header);

    auto* display = new QHBoxLayout;
    auto* resolutionBox = new QGroupBox("Resolution", this);
    auto* resolutionLayout = new QVBoxLayout(resolutionBox);
    auto* resolutionGroup = new QButtonGroup(this);
    static constexpr std::array<const char*, 5> resolutionTexts{"640 x 480", "800 x 600", "1024 x 768",
                                                                 "1280 x 1024", "1600 x 1200"};
    for (std::size_t i = 0; i < m_resolutions.size(); ++i) {
        m_resolutions[i] = new QRadioButton(resolutionTexts[i], resolutionBox);
        m_resolutions[i]->setObjectName(QString("resolution%1").arg(dialogs::setupWidths[i]));
        resolutionGroup->addButton(m_resolutions[i]);
        resolutionLayout->addWidget(m_resolutions[i]);
    }
    display->addWidget(resolutionBox);

    auto* right = new QVBoxLayout;
    auto* depthBox = new QGroupBox("Colours", this);
    auto* depthLayout = new QVBoxLayout(depthBox);
    auto* depthGroup = new QButtonGroup(this);
    static constexpr std::array<const char*, 2> depthTexts{"16 Bit", "32 Bit"};
    for (std::size_t i = 0; i < m_depths.size(); ++i) {
        m_depths[i] = new QRadioButton(depthTexts[i], depthBox);
        m_depths[i]->setObjectName(QString("depth%1").arg(dialogs::setupDepths[i]));
        depthGroup->addButton(m_depths[i]);
        depthLayout->addWidget(m_depths[i]);
    }
    right->addWidget(depthBox);
    m_soundOn = new QCheckBox("Sound On", this);
    m_soundOn->setObjectName("soundOn");
    right->addWidget(m_soundOn);
    m_showFps = new QCheckBox("Show FPS", this);
    m_showFps->setObjectName("showFps");
    right->addWidget(m_showFps);
    right->addWidget(new QLabel("Screens", this));
    m_screens = new QComboBox(this);
    m_screens->setObjectName("screens");
    for (const auto& [policy, text] : screenChoices) {
        m_screens->addItem(text, QString::fromUtf8(player::screenPolicyWord(policy).data(),
                                                   qsizetype(player::screenPolicyWord(policy).size())));
        if (policy == screens)
            m_screens->setCurrentIndex(m_screens->count() - 1);
    }
    right->addWidget(m_screens);
    right->addStretch();
    display->addLayout(right);
    layout->addLayout(display);

    auto* musicBox = new QGroupBox(" Music (XM, MOD, MP3)", this);
    auto* musicLayout = new QGridLayout(musicBox);
    m_ownMusic = new QCheckBox("Play this music instead", musicBox);
    m_ownMusic->setObjectName("ownMusic");
    musicLayout->addWidget(m_ownMusic, 0, 0, 1, 2);
    m_musicFile = new QLineEdit(musicBox);
    m_musicFile->setObjectName("musicFile");
    m_musicFile->setMinimumWidth(260);
    musicLayout->addWidget(m_musicFile, 1, 0);
    auto* browseButton = new QPushButton("Browse", musicBox);
    browseButton->setObjectName("browse");
    musicLayout->addWidget(browseButton, 1, 1);
    layout->addWidget(musicBox);

    auto* links = new QHBoxLayout;
    auto* author = new QPushButton("About Author", this);
    author->setObjectName("aboutAuthor");
    links->addWidget(author);
    auto* homepage = new QPushButton(toQt(homepageAddress), this);
    homepage->setObjectName("homepage");
    links->addWidget(homepage);
    links->addStretch();
    layout->addLayout(links);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* okButton = new QPushButton("OK", this);
    okButton->setObjectName("ok");
    okButton->setDefault(true);
    auto* cancelButton = new QPushButton("Cancel", this);
    cancelButton->setObjectName("cancel");
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);

    connect(browseButton, &QPushButton::clicked, this, [this] { browse(); });
    connect(author, &QPushButton::clicked, this, [this] {
        if (m_actions.aboutAuthor)
            m_actions.aboutAuthor();
    });
    connect(homepage, &QPushButton::clicked, this, [this] {
        if (m_actions.openHomepage)
            m_actions.openHomepage();
    });
    connect(okButton, &QPushButton::clicked, this, [this] { ok(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    const dialogs::PlayerSetupFields fields = dialogs::setupFieldsFrom(m_settings);
    for (std::size_t i = 0; i < m_resolutions.size(); ++i)
        m_resolutions[i]->setChecked(fields.resolutionButtons[i]);
    for (std::size_t i = 0; i < m_depths.size(); ++i)
        m_depths[i]->setChecked(fields.depthButtons[i]);
    m_soundOn->setChecked(fields.soundOn);
    m_showFps->setChecked(fields.showFps);
    m_ownMusic->setChecked(fields.ownMusic);
    m_musicFile->setText(QString::fromStdString(fields.ownMusicFile));

    // The order a keyboard walks the dialog in: display, sound, music, links, answers.
    QWidget* order[] = {m_resolutions[0], m_resolutions[1], m_resolutions[2], m_resolutions[3], m_resolutions[4],
                        m_depths[0],      m_depths[1],      m_soundOn,        m_showFps,        m_screens,
                        m_ownMusic,
                        m_musicFile,      browseButton,     author,           homepage,         okButton,
                        cancelButton};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void PlayerSetupDialog::browse()
{
    base::FileChooserRequest request;
    request.title = "Select Music File";
    request.filter = {{" (*.MP3;*.Mod;*.Xm;*.Mid)", "*.MP3;*.Mod;*.Xm;*.Mid"}};
    request.mode = base::FileChooserMode::Open;
    request.initialPath = m_musicFile->text().toStdString();
    if (const std::optional<std::string> chosen = m_ui.chooseFile(request)) {
        m_settings.ownMusicFile = *chosen;
        m_musicFile->setText(QString::fromStdString(*chosen));
    }
}

void PlayerSetupDialog::ok()
{
    dialogs::PlayerSetupFields fields;
    for (std::size_t i = 0; i < m_resolutions.size(); ++i)
        fields.resolutionButtons[i] = m_resolutions[i]->isChecked();
    for (std::size_t i = 0; i < m_depths.size(); ++i)
        fields.depthButtons[i] = m_depths[i]->isChecked();
    fields.soundOn = m_soundOn->isChecked();
    fields.showFps = m_showFps->isChecked();
    fields.ownMusic = m_ownMusic->isChecked();
    fields.ownMusicFile = m_musicFile->text().toStdString();
    base::Result<player::PlayerSettings> read = dialogs::readSetupFields(fields, m_settings, base::isRegularFile);
    if (!read) {
        m_ui.showMessage(read.error().message);
        return;
    }
    if (m_actions.save) {
        if (const base::Status saved = m_actions.save(*read); !saved) {
            m_ui.showMessage(saved.message());
            return;
        }
    }
    const player::ScreenPolicy screens =
        player::parseScreenPolicy(m_screens->currentData().toString().toStdString()).value_or(player::ScreenPolicy::single);
    if (m_actions.saveScreens) {
        if (const base::Status saved = m_actions.saveScreens(screens); !saved) {
            m_ui.showMessage(saved.message());
            return;
        }
    }
    m_screensChosen = screens;
    m_settings = std::move(*read);
    accept();
}

} // namespace tessarine::app
