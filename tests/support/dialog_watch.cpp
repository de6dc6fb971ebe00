/*
 * Keeps a test run from hanging on a modal dialog that nobody answers: a repeating timer notes
 * which modal widget is up and since when, and past the limit records a test failure with the
 * dialog's texts and dismisses it. The timer still fires while a dialog's own event loop runs,
 * which is what lets it step in.
 */
#include "dialog_watch.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>

namespace tessarine::support {
namespace {

std::string describe(const QWidget& modal)
{
    std::string text = "'" + modal.objectName().toStdString() + "' \"" + modal.windowTitle().toStdString() + "\"";
    for (const auto* field : modal.findChildren<QPlainTextEdit*>())
        text += ": " + field->toPlainText().toStdString();
    for (const auto* label : modal.findChildren<QLabel*>()) {
        if (!label->text().isEmpty())
            text += ": " + label->text().toStdString();
    }
    return text;
}

} // namespace

void failOnUnansweredDialogs(std::chrono::seconds limit)
{
    auto* application = qApp;
    if (application == nullptr || application->property("tessarineDialogWatch").toBool())
        return;
    // The mark on the application makes later calls return early, so one timer runs and the first
    // limit stays in force.
    application->setProperty("tessarineDialogWatch", true);
    auto* timer = new QTimer(application);
    // A QPointer turns null when its widget is destroyed, so a new dialog at the same address is
    // not taken for the old one.
    QPointer<QWidget> seen;
    auto since = std::chrono::steady_clock::now();
    QObject::connect(timer, &QTimer::timeout, timer, [seen, since, limit]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        const auto now = std::chrono::steady_clock::now();
        // The clock restarts when the dialog changes, when none is up, and on every tick for a
        // progress dialog, which may rightly stay up long.
        if (modal != seen || modal == nullptr || qobject_cast<QProgressDialog*>(modal) != nullptr) {
            seen = modal;
            since = now;
            return;
        }
        if (now - since < limit)
            return;
        ADD_FAILURE() << "a modal dialog stayed up unanswered for " << limit.count() << " s: " << describe(*modal);
        // Forgetting the dialog gives it a full new limit should it survive being dismissed.
        seen = nullptr;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    timer->start(250);
}

} // namespace tessarine::support
