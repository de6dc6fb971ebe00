#include "app/qt/dialogs/animation_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace tessarine::app {
namespace {

QLineEdit* keyField(QWidget* parent, const char* name)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setFixedWidth(56);
    field->setAlignment(Qt::AlignRight);
    // They show the keys; keys typed go to the view.
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    return field;
}

} // namespace

AnimationBar::AnimationBar(QWidget* parent)
    : QWidget(parent), m_caption(new QLabel(this)), m_record(new QPushButton("Rec Anim", this)),
      m_camera(new QPushButton("Camera Anim", this)), m_keyCount(keyField(this, "keyCount")),
      m_lastKey(keyField(this, "lastKey")), m_key(keyField(this, "key")), m_slider(new QSlider(Qt::Horizontal, this))
{
    setObjectName("animationBar");
    m_caption->setObjectName("caption");
    m_caption->setFixedHeight(18);
    m_record->setObjectName("recAnim");
    m_camera->setObjectName("cameraAnim");
    m_record->setCheckable(true);
    m_camera->setCheckable(true);
    m_slider->setObjectName("Slider1");
    m_slider->setFixedHeight(20);
    m_slider->setPageStep(1);
    // Keys typed on the bar go to the view, not to the buttons.
    m_record->setFocusPolicy(Qt::NoFocus);
    m_camera->setFocusPolicy(Qt::NoFocus);
    m_slider->setFocusPolicy(Qt::NoFocus);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 2, 20, 4);
    layout->setSpacing(2);
    layout->addWidget(m_caption);
    auto* row = new QHBoxLayout;
    row->addWidget(m_record);
    row->addWidget(m_camera);
    row->addSpacing(12);
    row->addWidget(m_keyCount);
    row->addWidget(new QLabel("# of Keys :", this));
    row->addWidget(m_lastKey);
    row->addWidget(new QLabel("Key", this));
    row->addWidget(m_key);
    row->addStretch();
    layout->addLayout(row);
    layout->addWidget(m_slider);

    connect(m_record, &QPushButton::clicked, this, [this] {
        if (m_onRecord)
            m_onRecord();
    });
    connect(m_camera, &QPushButton::clicked, this, [this] {
        if (m_onCamera)
            m_onCamera();
    });
}

void AnimationBar::setCaption(const QString& text)
{
    m_caption->setText(text);
}

QString AnimationBar::caption() const
{
    return m_caption->text();
}

void AnimationBar::setButtons(bool recording, bool animateCamera)
{
    m_record->setChecked(recording);
    m_camera->setChecked(animateCamera);
}

void AnimationBar::showKey(int keyCount, int lastKey, int key)
{
    m_keyCount->setText(QString::number(keyCount));
    m_lastKey->setText(QString::number(lastKey));
    m_key->setText(QString::number(key));
    const QSignalBlocker quiet(m_slider);
    m_slider->setRange(0, keyCount);
    m_slider->setValue(key);
}

} // namespace tessarine::app
