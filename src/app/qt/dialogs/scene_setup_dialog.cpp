/*
 * Shows the scene's setup in a modal dialog and hands the edited values back to the setup rules.
 * Opening fills a state record from the scene and the grid, and the widgets start from that
 * record. Numbers travel as plain text in both directions, and on OK the texts are gathered into
 * the record and offered to the rules, which can refuse them. Colours, music playback and the
 * channel mode do not wait for OK: their buttons call the rules when used. The music player may be
 * absent, so it is tested before each use.
 */
#include "app/qt/dialogs/scene_setup_dialog.h"

#include "app/dialogs/scene_setup.h"
#include "app/qt/dialogs/dialog_parts.h"
#include "app/qt/dialogs/swatch_widget.h"
#include "app/qt/qt_text.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tessarine::app {
namespace {

using dialogs::SetupColor;

// Returns the text exactly as typed, with no conversion or trimming; judging it is left to the
// setup rules.
std::string fromQt(const QLineEdit* field)
{
    return field->text().toStdString();
}

// A plain line edit without a validator, so it can hold any text, an empty one included. Unusable
// input is turned down at OK, not while typing.
QLineEdit* numberField(QWidget* parent, const char* name, const std::string& text)
{
    auto* field = new QLineEdit(toQt(text), parent);
    field->setObjectName(name);
    field->setMinimumWidth(90);
    return field;
}

// Binds the widgets to one SceneSetupState. The widgets hold the values being edited, and the
// state catches up when a button needs one of them or at OK.
class SceneSetupDialog final : public QDialog {
public:
    // `m_state` is filled in the initialiser list because the body reads it for the starting
    // texts, check marks and swatches.
    SceneSetupDialog(QWidget* owner, scene::SceneContext& context, animation::Grid& grid, music::MusicPlayer* music)
        : QDialog(owner), m_context(context), m_grid(grid), m_music(music),
          m_state(dialogs::openSceneSetup(context, grid))
    {
        setObjectName("SCENESETUP");
        setWindowTitle("Scene Setup");

        m_viewBack = numberField(this, "viewBack", m_state.viewBack);
        m_viewFront = numberField(this, "viewFront", m_state.viewFront);
        m_viewField = numberField(this, "viewField", m_state.viewField);
        m_fog = new QCheckBox("Fog", this);
        m_fog->setObjectName("fog");
        m_fog->setChecked(m_state.fogOn);
        m_fogBegin = numberField(this, "fogBegin", m_state.fogBegin);
        m_fogEnd = numberField(this, "fogEnd", m_state.fogEnd);
        m_keyCount = numberField(this, "keyCount", m_state.keyCount);
        m_playSpeed = numberField(this, "playSpeed", m_state.playSpeed);
        m_stepSpeed = numberField(this, "stepSpeed", m_state.stepSpeed);
        m_musicFile = new QLineEdit(toQt(m_state.musicFile), this);
        m_musicFile->setObjectName("musicFile");
        m_musicFile->setMinimumWidth(260);
        // The two radio buttons have no button group. They exclude each other because they share a
        // parent, so they must stay in the same box.
        m_mono = new QRadioButton("Mono", this);
        m_mono->setObjectName("mono");
        m_stereo = new QRadioButton("Stereo", this);
        m_stereo->setObjectName("stereo");
        (m_state.stereo ? m_stereo : m_mono)->setChecked(true);
        m_gridSize = numberField(this, "gridSize", m_state.gridSize);
        m_gridCount = numberField(this, "gridCount", m_state.gridCount);

        auto* columns = new QHBoxLayout;
        auto* left = new QVBoxLayout;
        auto* right = new QVBoxLayout;
        columns->addLayout(left);
        columns->addLayout(right);

        // Rows and boxes are created with the dialog as parent; adding them to a layout moves them
        // under the widget that owns the layout.
        left->addWidget(colorGroup("Scene Color", SetupColor::scene, "sceneColor"));
        left->addWidget(colorGroup("Ambiental Light", SetupColor::ambient, "ambientColor"));

        auto* camera = new QGroupBox("Camera settings", this);
        auto* cameraForm = new QFormLayout(camera);
        cameraForm->addRow("View Back", m_viewBack);
        cameraForm->addRow("View Front", m_viewFront);
        cameraForm->addRow("View Field", m_viewField);
        left->addWidget(camera);

        auto* fog = new QGroupBox(this);
        auto* fogForm = new QFormLayout(fog);
        fogForm->addRow(m_fog);
        fogForm->addRow("Fog Begin", m_fogBegin);
        fogForm->addRow("Fog End", m_fogEnd);
        fogForm->addRow("Color", colorRow(SetupColor::fog, "fogColor"));
        left->addWidget(fog);
        left->addStretch();

        auto* animation = new QGroupBox("Animation setttings", this);
        auto* animationForm = new QFormLayout(animation);
        animationForm->addRow("Number Of Keys", m_keyCount);
        animationForm->addRow("Anim Speed", m_playSpeed);
        animationForm->addRow("Key Browsing speed", m_stepSpeed);
        right->addWidget(animation);

        auto* sound = new QGroupBox("Sound (Xm, Midi)", this);
        auto* soundLayout = new QGridLayout(sound);
        auto* browse = namedButton(this, "Browse", "browse");
        auto* play = namedButton(this, "Play", "play");
        auto* stop = namedButton(this, "Stop", "stop");
        soundLayout->addWidget(m_musicFile, 0, 0, 1, 3);
        soundLayout->addWidget(browse, 0, 3);
        soundLayout->addWidget(m_mono, 1, 0);
        soundLayout->addWidget(m_stereo, 1, 1);
        soundLayout->addWidget(play, 1, 2);
        soundLayout->addWidget(stop, 1, 3);
        right->addWidget(sound);

        auto* gridGroup = new QGroupBox("Grid setttings", this);
        auto* gridForm = new QFormLayout(gridGroup);
        gridForm->addRow("Grid Size", m_gridSize);
        gridForm->addRow("Grid Count (XZ)", m_gridCount);
        gridForm->addRow("Grid Color", colorRow(SetupColor::grid, "gridColor"));
        right->addWidget(gridGroup);
        right->addStretch();

        const OkCancelRow row = okCancelRow(*this);

        auto* layout = new QVBoxLayout(this);
        layout->addLayout(columns);
        layout->addWidget(row.buttons);

        connect(browse, &QPushButton::clicked, this, [this] {
            // The typed name goes into the state before browsing, so the rules see what the field
            // shows. The field is then set from the state, whatever the outcome was.
            m_state.musicFile = fromQt(m_musicFile);
            dialogs::browseMusic(m_context, m_state);
            m_musicFile->setText(toQt(m_state.musicFile));
        });
        connect(play, &QPushButton::clicked, this, [this] {
            // Plays the name now in the field, even if it has not been confirmed with OK.
            m_state.musicFile = fromQt(m_musicFile);
            if (m_music)
                dialogs::playSetupMusic(m_state, *m_music);
        });
        connect(stop, &QPushButton::clicked, this, [this] {
            if (m_music)
                dialogs::stopSetupMusic(*m_music);
        });
        // Either radio button that becomes checked sets the output at once.
        for (QRadioButton* mode : {m_mono, m_stereo}) {
            // Connected after the starting button was checked, so opening the dialog does not
            // touch the player. A change fires twice: choosing Stereo sends on from m_stereo,
            // which sets true, and off from m_mono, which is ignored.
            connect(mode, &QRadioButton::toggled, this, [this, mode](bool on) {
                if (!on)
                    return;
                const bool stereo = mode == m_stereo;
                if (m_music)
                    dialogs::setSetupStereo(m_state, *m_music, stereo);
                else
                    m_state.stereo = stereo;
            });
        }

        chainTabOrder({m_viewBack, m_viewFront, m_viewField, m_fog, m_fogBegin, m_fogEnd, m_keyCount, m_playSpeed,
                     m_stepSpeed, m_musicFile, browse, m_mono, m_stereo, play, stop, m_gridSize, m_gridCount, row.ok,
                     row.cancel});
    }

    // Runs for OK. Every text, the fog tick and the channel mode are copied to the state first, so
    // the rules judge one complete set. Colours are missing here because their buttons passed them
    // on when chosen. The base accept() is called only on success, as it closes the dialog. A new
    // field must be copied here too, or its edits are lost.
    void accept() override
    {
        m_state.viewBack = fromQt(m_viewBack);
        m_state.viewFront = fromQt(m_viewFront);
        m_state.viewField = fromQt(m_viewField);
        m_state.fogOn = m_fog->isChecked();
        m_state.fogBegin = fromQt(m_fogBegin);
        m_state.fogEnd = fromQt(m_fogEnd);
        m_state.keyCount = fromQt(m_keyCount);
        m_state.playSpeed = fromQt(m_playSpeed);
        m_state.stepSpeed = fromQt(m_stepSpeed);
        m_state.musicFile = fromQt(m_musicFile);
        m_state.stereo = m_stereo->isChecked();
        m_state.gridSize = fromQt(m_gridSize);
        m_state.gridCount = fromQt(m_gridCount);
        // A refusal has shown its message; the dialog stays open on the values entered.
        if (dialogs::acceptSceneSetup(m_context, m_state, m_grid))
            QDialog::accept();
    }

private:
    // ">>" and its swatch, the button named after the colour it edits.
    QWidget* colorRow(SetupColor which, const char* name)
    {
        auto* row = new QWidget(this);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        QPushButton* choose = namedButton(this, ">>", name);
        auto* swatch = new SwatchWidget(row);
        // Derived from the button's name, so the row for "fogColor" has a swatch named
        // "fogColorSwatch".
        swatch->setObjectName(QString(name) + "Swatch");
        swatch->setColor(dialogs::setupColor(m_state, m_grid, which));
        layout->addWidget(choose);
        layout->addWidget(swatch);
        layout->addStretch();
        // The swatch is read back from the rules after the chooser returns, so it needs no word on
        // whether a colour was picked. The captured pointer stays valid because the row belongs to
        // the dialog.
        connect(choose, &QPushButton::clicked, this, [this, which, swatch] {
            dialogs::chooseSetupColor(m_context, m_state, m_grid, which);
            swatch->setColor(dialogs::setupColor(m_state, m_grid, which));
        });
        return row;
    }

    // A titled box around a single colorRow(), for colours that have no other settings beside
    // them.
    QGroupBox* colorGroup(const char* title, SetupColor which, const char* name)
    {
        auto* group = new QGroupBox(title, this);
        auto* layout = new QHBoxLayout(group);
        layout->addWidget(colorRow(which, name));
        return group;
    }

    // References to the caller's objects, which must outlive the dialog; a modal run guarantees
    // that.
    scene::SceneContext& m_context;
    animation::Grid& m_grid;
    // Null when there is no player. Play and Stop then do nothing, and the channel mode goes only
    // into the state.
    music::MusicPlayer* m_music;
    dialogs::SceneSetupState m_state;
    // These pointers have no initial value, so the constructor must set each one before it is
    // used. Qt's parent widgets own the objects, and nothing here deletes them.
    QLineEdit* m_viewBack;
    QLineEdit* m_viewFront;
    QLineEdit* m_viewField;
    QCheckBox* m_fog;
    QLineEdit* m_fogBegin;
    QLineEdit* m_fogEnd;
    QLineEdit* m_keyCount;
    QLineEdit* m_playSpeed;
    QLineEdit* m_stepSpeed;
    QLineEdit* m_musicFile;
    QRadioButton* m_mono;
    QRadioButton* m_stereo;
    QLineEdit* m_gridSize;
    QLineEdit* m_gridCount;
};

} // namespace

// The dialog lives on the stack for the length of exec(), so its widgets and state are gone on
// return. Accepted is reached only through the overridden accept(), hence true also means that the
// setup rules took the values.
bool runSceneSetupDialog(QWidget* owner, scene::SceneContext& context, animation::Grid& grid,
                         music::MusicPlayer* music)
{
    SceneSetupDialog dialog(owner, context, grid, music);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace tessarine::app
