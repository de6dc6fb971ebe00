#include "app/qt/dialogs/fog_dialog.h"

#include "animation/fog_keys.h"
#include "app/qt/dialogs/dialog_parts.h"
#include "app/qt/dialogs/swatch_widget.h"
#include "app/qt/qt_text.h"

#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tessarine::app {
namespace {

class FogDialog final : public QDialog {
public:
    FogDialog(QWidget* owner, scene::SceneContext& context)
        : QDialog(owner), m_context(context), m_state(animation::openFogDialog(context.scene))
    {
        setObjectName("FOG");
        setWindowTitle("Fog Interpolation");

        m_list = new QListWidget(this);
        m_list->setObjectName("keys");
        m_list->setMinimumSize(260, 180);
        m_keyButton = namedButton(this, "", "keyNumber");
        m_keyButton->setMinimumWidth(60);
        // Only digits, as the distances are whole numbers.
        auto* digits = new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this);
        m_begin = new QLineEdit(this);
        m_begin->setObjectName("fogBegin");
        m_begin->setValidator(digits);
        m_end = new QLineEdit(this);
        m_end->setObjectName("fogEnd");
        m_end->setValidator(digits);
        m_colorFlag = new QCheckBox("Fog Color", this);
        m_colorFlag->setObjectName("fogColor");
        QPushButton* chooseColor = namedButton(this, ">>", "chooseColor");
        m_swatch = new SwatchWidget(this);
        m_swatch->setObjectName("swatch");
        QPushButton* addKey = namedButton(this, "Add Key", "addKey");
        QPushButton* remove = namedButton(this, "Delete", "delete");
        QPushButton* clear = namedButton(this, "New", "new");
        m_animate = new QCheckBox("Animate Fog", this);
        m_animate->setObjectName("animateFog");
        m_open = new QRadioButton("Open", this);
        m_open->setObjectName("open");
        m_closed = new QRadioButton("Closed", this);
        m_closed->setObjectName("closed");
        auto* ok = new QPushButton("OK", this);
        ok->setObjectName("ok");
        ok->setDefault(true);

        auto* key = new QGroupBox(this);
        auto* keyForm = new QFormLayout(key);
        keyForm->addRow("Key #", m_keyButton);
        keyForm->addRow("Fog Begin", m_begin);
        keyForm->addRow("Fog End", m_end);
        auto* colorRow = new QHBoxLayout;
        colorRow->addWidget(m_colorFlag);
        colorRow->addWidget(chooseColor);
        colorRow->addWidget(m_swatch);
        colorRow->addStretch();
        keyForm->addRow(colorRow);

        auto* keyButtons = new QHBoxLayout;
        keyButtons->addWidget(addKey);
        keyButtons->addWidget(remove);
        keyButtons->addWidget(clear);

        auto* playing = new QHBoxLayout;
        playing->addWidget(m_animate);
        playing->addWidget(m_open);
        playing->addWidget(m_closed);
        playing->addStretch();
        playing->addWidget(ok);

        auto* columns = new QHBoxLayout;
        auto* listColumn = new QVBoxLayout;
        listColumn->addWidget(m_list);
        listColumn->addLayout(keyButtons);
        columns->addLayout(listColumn);
        columns->addWidget(key, 0, Qt::AlignTop);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(columns);
        layout->addLayout(playing);

        chainTabOrder({m_list, addKey, remove, clear, m_keyButton, m_begin, m_end, m_colorFlag, chooseColor, m_animate,
                     m_open, m_closed, ok});

        connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
            if (row < 0)
                return;
            animation::selectFogKeyLine(m_context.scene, m_state, std::size_t(row));
            showSelectedKey();
        });
        connect(m_begin, &QLineEdit::textEdited, this, [this](const QString& text) {
            animation::editFogBegin(m_context.scene, m_state, text.toStdString());
            showLines();
        });
        connect(m_end, &QLineEdit::textEdited, this, [this](const QString& text) {
            animation::editFogEnd(m_context.scene, m_state, text.toStdString());
            showLines();
        });
        connect(m_colorFlag, &QCheckBox::clicked, this, [this](bool on) {
            animation::editFogColorFlag(m_context.scene, m_state, on);
            showLines();
        });
        connect(chooseColor, &QPushButton::clicked, this, [this] {
            animation::chooseFogKeyColor(m_context, m_state);
            m_swatch->setColor(m_state.color);
            showLines();
        });
        connect(addKey, &QPushButton::clicked, this, [this] {
            animation::addFogKey(m_context.scene, m_state);
            showLines();
        });
        connect(remove, &QPushButton::clicked, this, [this] {
            animation::deleteFogKey(m_context.scene, m_state);
            showLines();
        });
        connect(clear, &QPushButton::clicked, this, [this] {
            animation::newFogKeys(m_context.scene, m_state);
            showLines();
        });
        connect(m_keyButton, &QPushButton::clicked, this, [this] {
            const std::optional<std::int32_t> before = m_state.selectedKey;
            animation::renumberFogKey(m_context, m_state);
            // A key that moved fills the list again, and filling it shows the
            // scene's own playing choices once more.
            if (m_state.selectedKey != before)
                showPlaying();
            showLines();
            showSelectedKey();
        });
        connect(ok, &QPushButton::clicked, this, [this] {
            m_state.animateFog = m_animate->isChecked();
            m_state.closed = m_closed->isChecked();
            animation::acceptFogDialog(m_context, m_state);
            accept();
        });

        showPlaying();
        showLines();
    }

private:
    // The list from the dialog's lines, the selected key's line current.
    void showLines()
    {
        const QSignalBlocker quiet(m_list);
        m_list->clear();
        for (const animation::FogKeyLine& line : m_state.lines) {
            m_list->addItem(toQt(line.text));
            if (m_state.selectedKey == line.key)
                m_list->setCurrentRow(m_list->count() - 1);
        }
        if (!m_state.selectedKey)
            showSelectedKey();
    }

    void showPlaying()
    {
        m_animate->setChecked(m_state.animateFog);
        (m_state.closed ? m_closed : m_open)->setChecked(true);
    }

    void showSelectedKey()
    {
        const bool selected = m_state.selectedKey.has_value();
        m_keyButton->setText(selected ? QString::number(*m_state.selectedKey) : QString());
        if (!selected)
            return;
        m_begin->setText(toQt(m_state.begin));
        m_end->setText(toQt(m_state.end));
        m_colorFlag->setChecked(m_state.colorFlag);
        m_swatch->setColor(m_state.color);
    }

    scene::SceneContext& m_context;
    animation::FogDialogState m_state;
    QListWidget* m_list;
    QPushButton* m_keyButton;
    QLineEdit* m_begin;
    QLineEdit* m_end;
    QCheckBox* m_colorFlag;
    SwatchWidget* m_swatch;
    QCheckBox* m_animate;
    QRadioButton* m_open;
    QRadioButton* m_closed;
};

} // namespace

bool runFogDialog(QWidget* owner, scene::SceneContext& context)
{
    FogDialog dialog(owner, context);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace tessarine::app
