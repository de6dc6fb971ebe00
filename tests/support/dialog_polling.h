#pragma once
// Answering the program's modal dialogs from a test: a dialog's exec()
// does not return until it is answered, so the answer is queued before the
// command that opens it, and polls the event loop until the dialog is up.

#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

class QDialog;

namespace tessarine::support {

// Once a modal dialog for which `wanted` holds is up, `act` gets it.
void onModalDialog(std::function<bool(const QDialog&)> wanted, std::function<void(QDialog&)> act);

// Once the next modal dialog is up, `act` gets it (and answers it).
void onNextDialog(std::function<void(QDialog&)> act);

// Once a modal dialog named `name` is up. Matching by name lets a test
// queue the answer to a box that a dialog's own button opens over it.
void onDialog(const char* name, std::function<void(QDialog&)> act);

// Clicks the button named `button` in `parent`; its absence fails the test.
void click(QWidget& parent, const char* button);

// The widget named `name` in `parent`; its absence fails the test, and
// throws so that the test goes no further.
template <typename Widget>
Widget& child(QWidget& parent, const char* name)
{
    auto* found = parent.findChild<Widget*>(name);
    EXPECT_NE(found, nullptr) << name;
    if (!found)
        throw std::runtime_error(name);
    return *found;
}

} // namespace tessarine::support
