#pragma once
// The OK and Cancel row the program's small dialogs end with, named as the
// tests and the tab orders find them.

class QDialog;
class QDialogButtonBox;
class QPushButton;

namespace tessarine::app {

struct OkCancelRow {
    QDialogButtonBox* buttons = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};

// OK ("ok", the default button) accepts `dialog`, Cancel ("cancel") rejects
// it; the row is the dialog's, for the caller to lay out.
OkCancelRow okCancelRow(QDialog& dialog);

} // namespace tessarine::app
