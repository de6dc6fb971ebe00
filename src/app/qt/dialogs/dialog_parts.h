#pragma once
// What the program's dialogs are built from alike: the OK and Cancel row
// the small ones end with, named as the tests and the tab orders find
// them, and the walk of Tab through a dialog's controls.

#include <initializer_list>

class QDialog;
class QDialogButtonBox;
class QPushButton;
class QString;
class QWidget;

namespace tessarine::app {

struct OkCancelRow {
    QDialogButtonBox* buttons = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};

// OK ("ok", the default button) accepts `dialog`, Cancel ("cancel") rejects
// it; the row is the dialog's, for the caller to lay out.
OkCancelRow okCancelRow(QDialog& dialog);

// A push button named as the tests find it, which Enter in a field does not
// press: in the program's dialogs only OK is the default.
QPushButton* namedButton(QWidget* parent, const QString& text, const QString& name);

// The order Tab walks, first to last.
void chainTabOrder(std::initializer_list<QWidget*> widgets);

} // namespace tessarine::app
