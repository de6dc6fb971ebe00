#pragma once
// What the program's dialogs are built from alike: the OK and Cancel row
// the small ones end with, named as the tests and the tab orders find
// them, the run of a box of one field, and the walk of Tab through a
// dialog's controls.

#include <QString>

#include <initializer_list>
#include <optional>

class QBoxLayout;
class QDialog;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;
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

// Ends a box of one field: the OK and Cancel row under what `layout`
// holds, then the box run; the field's text on OK, none on Cancel.
std::optional<QString> runOneFieldBox(QDialog& box, QBoxLayout& layout, const QLineEdit& field);

// A push button named as the tests find it, which Enter in a field does not
// press: in the program's dialogs only OK is the default.
QPushButton* namedButton(QWidget* parent, const QString& text, const QString& name);

// The order Tab walks, first to last.
void chainTabOrder(std::initializer_list<QWidget*> widgets);

} // namespace tessarine::app
