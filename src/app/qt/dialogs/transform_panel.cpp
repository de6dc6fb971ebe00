#include "app/qt/dialogs/transform_panel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessarine::app {
namespace {

// A row of X, Y and Z fields in a titled group.
QGroupBox* vectorGroup(QWidget* parent, const char* title, const char* name, std::array<QLineEdit*, 3>& fields)
{
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QGridLayout(group);
    constexpr std::array<const char*, 3> axes{"X", "Y", "Z"};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        fields[i] = new QLineEdit(group);
        fields[i]->setObjectName(QString(name) + axes[i]);
        fields[i]->setMinimumWidth(70);
        layout->addWidget(new QLabel(axes[i], group), 0, int(i));
        layout->addWidget(fields[i], 1, int(i));
    }
    return group;
}

void readInto(const std::array<QLineEdit*, 3>& fields, std::array<std::string, 3>& texts)
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        texts[i] = fields[i]->text().toStdString();
}

void showIn(const std::array<std::string, 3>& texts, const std::array<QLineEdit*, 3>& fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const QString text = QString::fromStdString(texts[i]);
        // Set only when it changed, so the cursor of a field being typed in stays put.
        if (fields[i]->text() != text)
            fields[i]->setText(text);
    }
}

} // namespace

TransformPanel::TransformPanel(QWidget* owner, scene::SceneContext& context) : QDialog(owner), m_context(context)
{
    setObjectName("transformPanel");
    setWindowTitle("Add Transformation");
    setWindowFlag(Qt::Tool);
    setModal(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(vectorGroup(this, "Add Move", "addMove", m_addMove));
    layout->addWidget(vectorGroup(this, "Move To", "moveTo", m_moveTo));
    layout->addWidget(vectorGroup(this, "Add Rotation (In Degrees)", "addRotation", m_addRotation));
    auto* scaleRow = new QHBoxLayout;
    m_scale = new QLineEdit(this);
    m_scale->setObjectName("scale");
    scaleRow->addWidget(new QLabel("Scale", this));
    scaleRow->addWidget(m_scale);
    scaleRow->addStretch();
    layout->addLayout(scaleRow);

    auto* buttons = new QHBoxLayout;
    auto* update = new QPushButton("Update", this);
    update->setObjectName("update");
    update->setDefault(true);
    auto* clear = new QPushButton("Clear Fields", this);
    clear->setObjectName("clearFields");
    clear->setAutoDefault(false);
    auto* close = new QPushButton("X", this);
    close->setObjectName("close");
    close->setAutoDefault(false);
    buttons->addWidget(update);
    buttons->addWidget(clear);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(update, &QPushButton::clicked, this, [this] {
        readFields();
        animation::updateTransformPanel(m_context, m_state);
        showFields();
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        readFields();
        animation::clearTransformPanel(m_context, m_state);
        showFields();
    });
    connect(close, &QPushButton::clicked, this, [this] {
        if (m_state.open)
            toggle();
    });

    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, [this] { followSelection(); });
}

void TransformPanel::toggle()
{
    if (animation::toggleTransformPanel(m_state))
        m_timer.start();
    setVisible(m_state.open);
}

void TransformPanel::setShownWithBars(bool shown)
{
    setVisible(shown && m_state.open);
}

void TransformPanel::reject()
{
    if (m_state.open)
        toggle();
}

void TransformPanel::readFields()
{
    readInto(m_addMove, m_state.addMove);
    readInto(m_moveTo, m_state.moveTo);
    readInto(m_addRotation, m_state.addRotation);
    m_state.scale = m_scale->text().toStdString();
}

void TransformPanel::showFields()
{
    showIn(m_state.addMove, m_addMove);
    showIn(m_state.moveTo, m_moveTo);
    showIn(m_state.addRotation, m_addRotation);
    if (m_scale->text() != QString::fromStdString(m_state.scale))
        m_scale->setText(QString::fromStdString(m_state.scale));
}

void TransformPanel::followSelection()
{
    // What the user typed into "Move To" stays until the frame moves.
    readInto(m_moveTo, m_state.moveTo);
    animation::transformPanelTimer(m_context, m_state);
    showIn(m_state.moveTo, m_moveTo);
}

} // namespace tessarine::app
