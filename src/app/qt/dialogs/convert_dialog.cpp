#include "app/qt/dialogs/convert_dialog.h"

#include "app/qt/dialogs/dialog_parts.h"

#include <QDialogButtonBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tessarine::app {

namespace {

QLineEdit* addPathGroup(QWidget* parent, QVBoxLayout* layout, const QString& caption, const char* name,
                        QPushButton* button = nullptr)
{
    auto* group = new QGroupBox(caption, parent);
    auto* row = new QHBoxLayout(group);
    auto* field = new QLineEdit(group);
    field->setObjectName(name);
    field->setMinimumWidth(360);
    row->addWidget(field, 1);
    if (button) {
        button->setParent(group);
        row->addWidget(button);
    }
    layout->addWidget(group);
    return field;
}

} // namespace

ConvertDialog::ConvertDialog(QWidget* parent, dialogs::ConvertDialog& rules) : QDialog(parent), m_rules(rules)
{
    setObjectName("CONVERT");
    setWindowTitle("Convert 3DS to X-Files");
    auto* layout = new QVBoxLayout(this);
    auto* browse = new QPushButton("Browse");
    browse->setObjectName("browse");
    m_input = addPathGroup(this, layout, "Input File", "input", browse);
    m_output = addPathGroup(this, layout, "Output File", "output");

    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(new QLabel("Status :", this));
    m_status = new QLabel(this);
    m_status->setObjectName("status");
    statusRow->addWidget(m_status, 1);
    layout->addLayout(statusRow);

    auto* buttons = new QDialogButtonBox(this);
    m_convert = buttons->addButton("Convert", QDialogButtonBox::ActionRole);
    m_convert->setObjectName("convert");
    m_convert->setDefault(true);
    m_close = buttons->addButton("Close", QDialogButtonBox::RejectRole);
    m_close->setObjectName("close");
    layout->addWidget(buttons);

    chainTabOrder({m_input, browse, m_output, m_convert, m_close});

    connect(browse, &QPushButton::clicked, this, [this] { this->browse(); });
    connect(m_convert, &QPushButton::clicked, this, [this] { this->convert(); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

void ConvertDialog::browse()
{
    if (const auto fields = m_rules.browse()) {
        m_input->setText(QString::fromStdString(fields->input));
        m_output->setText(QString::fromStdString(fields->output));
    }
}

void ConvertDialog::convert()
{
    // The wait lets events through for painting only; nothing may press
    // Convert again or close the dialog under it.
    setEnabled(false);
    m_rules.convert(m_input->text().toStdString(), m_output->text().toStdString(), *this);
    setEnabled(true);
}

void ConvertDialog::setStatus(std::string_view text)
{
    m_status->setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    m_status->repaint();
}

void ConvertDialog::pause(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace tessarine::app
