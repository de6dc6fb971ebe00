#include "app/qt/dialogs/copy_key_dialog.h"

#include "animation/key_tracks.h"
#include "app/qt/dialogs/dialog_parts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessarine::app {
namespace {

class CopyKeyDialog final : public QDialog {
public:
    CopyKeyDialog(QWidget* owner, scene::SceneContext& context) : QDialog(owner), m_context(context)
    {
        setObjectName("COPYTOKEY");
        setWindowTitle("Copy Current Key To");
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel("Copy current animation key to", this);
        m_key = new QLineEdit(QString::fromUtf8(animation::copyToKeyInitialText.data(),
                                                qsizetype(animation::copyToKeyInitialText.size())),
                              this);
        m_key->setObjectName("key");
        m_key->selectAll();
        label->setBuddy(m_key);
        layout->addWidget(label);
        layout->addWidget(m_key);
        const OkCancelRow row = okCancelRow(*this);
        layout->addWidget(row.buttons);
    }

    void accept() override
    {
        if (animation::copyCurrentKeyTo(m_context, m_key->text().toStdString()))
            QDialog::accept();
    }

private:
    scene::SceneContext& m_context;
    QLineEdit* m_key;
};

} // namespace

bool runCopyKeyDialog(QWidget* owner, scene::SceneContext& context)
{
    CopyKeyDialog dialog(owner, context);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace tessarine::app
