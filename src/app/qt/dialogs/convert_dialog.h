#pragma once
// "CONVERT", "Convert 3DS to X-Files": the model and the X file to write,
// "Browse", the status line and "Convert", bound to the dialog's rules in
// the storage layer. While the converter runs the dialog keeps painting
// but takes no input.

#include "app/dialogs/convert_dialog.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tessarine::app {

class ConvertDialog final : public QDialog, private dialogs::ConversionView {
public:
    // `rules` outlives the dialog: it remembers the last model of the run.
    ConvertDialog(QWidget* parent, dialogs::ConvertDialog& rules);

private:
    void browse();
    void convert();

    // dialogs::ConversionView
    void setStatus(std::string_view text) override;
    void pause(int milliseconds) override;

    dialogs::ConvertDialog& m_rules;
    QLineEdit* m_input = nullptr;
    QLineEdit* m_output = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_convert = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace tessarine::app
