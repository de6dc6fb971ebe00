#include "app/qt/dialogs/plugin_dialogs.h"

#include "app/qt/qt_text.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>
#include <limits>

namespace tessarine::app {
namespace {

// Engine colours are 0x00RRGGBB.
QColor toQColor(engine::Color color)
{
    return QColor(int((color >> 16) & 0xff), int((color >> 8) & 0xff), int(color & 0xff));
}

engine::Color fromQColor(const QColor& color)
{
    return (engine::Color(color.red()) << 16) | (engine::Color(color.green()) << 8) | engine::Color(color.blue());
}

void paintSwatch(QPushButton& button, engine::Color color)
{
    button.setStyleSheet(QString("background-color: %1").arg(toQColor(color).name()));
}

// "*.BMP;*.JPG" as a file dialog filter.
QString fileFilter(const std::string& patterns)
{
    if (patterns.empty())
        return {};
    QString list = toQt(patterns);
    list.replace(';', ' ');
    return list + " (" + list + ")";
}

class PreviewWindow final : public QDialog {
public:
    PreviewWindow(QWidget* owner, engine::TexturePtr texture, const std::function<void(float)>& renderAt)
        : QDialog(owner), m_texture(std::move(texture)), m_renderAt(renderAt)
    {
        setObjectName("PLUGPREVIEW");
        const int width = m_texture ? int(m_texture->width()) : 0;
        const int height = m_texture ? int(m_texture->height()) : 0;
        setFixedSize(qMax(width, 64), qMax(height, 64));
        m_clock.start();
        // As often as the window repaints: the next paint is asked for at once.
        m_repaint.setInterval(0);
        connect(&m_repaint, &QTimer::timeout, this, [this] { update(); });
        m_repaint.start();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (!m_texture || m_texture->width() == 0)
            return;
        // Key units run at the editor's pace of 10 a second.
        m_renderAt(float(m_clock.elapsed()) / 100.0f);
        const int width = int(m_texture->width());
        const int height = int(m_texture->height());
        QImage image(width, height, QImage::Format_RGBA8888);
        const auto pixels = m_texture->pixels();
        for (int y = 0; y < height; ++y)
            std::memcpy(image.scanLine(y), pixels.data() + std::size_t(y) * std::size_t(width),
                        std::size_t(width) * 4);
        painter.drawImage(0, 0, image);
    }

private:
    engine::TexturePtr m_texture;
    const std::function<void(float)>& m_renderAt;
    QElapsedTimer m_clock;
    QTimer m_repaint;
};

} // namespace

QWidget* QtPluginUserInterface::owner() const
{
    // Over the dialog that asked (the manager dialog's "Setup" or "Preview"),
    // so the form does not open behind it.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return m_owner;
}

bool QtPluginUserInterface::showForm(std::string_view title, std::vector<plugins::PluginFormField>& fields)
{
    QDialog dialog(owner());
    dialog.setObjectName("PLUGFORM");
    dialog.setWindowTitle(toQt(title));
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    std::vector<plugins::PluginFormField> answers = fields;
    std::vector<std::function<void()>> readBack;
    for (plugins::PluginFormField& field : answers) {
        const QString label = toQt(field.label);
        switch (field.kind) {
        case plugins::PluginFormField::Kind::Number: {
            auto* box = new QDoubleSpinBox(&dialog);
            box->setDecimals(3);
            if (field.minimum <= field.maximum)
                box->setRange(double(field.minimum), double(field.maximum));
            else
                box->setRange(-double(std::numeric_limits<float>::max()), double(std::numeric_limits<float>::max()));
            box->setValue(double(field.number));
            form->addRow(label, box);
            readBack.push_back([box, &field] { field.number = float(box->value()); });
            break;
        }
        case plugins::PluginFormField::Kind::Color: {
            auto* button = new QPushButton(&dialog);
            paintSwatch(*button, field.color);
            QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, button, &field] {
                const QColor chosen = QColorDialog::getColor(toQColor(field.color), &dialog);
                if (!chosen.isValid())
                    return;
                field.color = fromQColor(chosen);
                paintSwatch(*button, field.color);
            });
            form->addRow(label, button);
            break;
        }
        case plugins::PluginFormField::Kind::File: {
            auto* row = new QHBoxLayout;
            auto* path = new QLineEdit(toQt(field.path), &dialog);
            auto* browse = new QPushButton("Browse", &dialog);
            row->addWidget(path, 1);
            row->addWidget(browse);
            const QString filter = fileFilter(field.filter);
            QObject::connect(browse, &QPushButton::clicked, &dialog, [&dialog, path, filter] {
                const QString chosen = QFileDialog::getOpenFileName(&dialog, QString(), path->text(), filter);
                if (!chosen.isEmpty())
                    path->setText(chosen);
            });
            form->addRow(label, row);
            readBack.push_back([path, &field] { field.path = path->text().toStdString(); });
            break;
        }
        }
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    for (const std::function<void()>& read : readBack)
        read();
    fields = std::move(answers);
    return true;
}

void QtPluginUserInterface::showPreview(std::string_view title, const engine::TexturePtr& texture,
                                        const std::function<void(float time)>& renderAt)
{
    PreviewWindow preview(owner(), texture, renderAt);
    preview.setWindowTitle(toQt(title));
    preview.exec();
}

} // namespace tessarine::app
