#include "dialog_polling.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QString>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace tessarine::support {

void onModalDialog(std::function<bool(const QDialog&)> wanted, std::function<void(QDialog&)> act)
{
    // The poll holds itself only weakly; the pending timer holds it strongly,
    // so it is freed once the dialog has been answered.
    auto poll = std::make_shared<std::function<void()>>();
    const std::weak_ptr<std::function<void()>> weakPoll = poll;
    *poll = [wanted = std::move(wanted), act = std::move(act), weakPoll] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog && wanted(*dialog)) {
            act(*dialog);
            return;
        }
        if (const auto self = weakPoll.lock())
            QTimer::singleShot(10, [self] { (*self)(); });
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
}

void onNextDialog(std::function<void(QDialog&)> act)
{
    onModalDialog([](const QDialog&) { return true; }, std::move(act));
}

void onDialog(const char* name, std::function<void(QDialog&)> act)
{
    const QString wanted = name;
    onModalDialog([wanted](const QDialog& dialog) { return dialog.objectName() == wanted; }, std::move(act));
}

void click(QWidget& parent, const char* button)
{
    auto* found = parent.findChild<QAbstractButton*>(button);
    ASSERT_NE(found, nullptr) << button;
    QTest::mouseClick(found, Qt::LeftButton);
}

} // namespace tessarine::support
