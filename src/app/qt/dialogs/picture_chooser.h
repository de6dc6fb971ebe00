#pragma once
// The picture file chooser: Qt's file dialog with a "Preview" box beside
// it that shows the selected picture stretched over the box and its size
// ("X:", "Y:"), starting where every file dialog of the program starts and
// remembering the folder of the file chosen. With the picture viewer, it
// is what the scene's picture dialogs are on Qt.

#include "app/dialogs/picture_dialogs.h"

#include <QGroupBox>
#include <QImage>

#include <optional>
#include <string>

class QFileDialog;
class QLabel;

namespace tessarine::scene {
struct SceneEnvironment;
}

namespace tessarine::app {

class QtUserInterface;

// The box beside the file list. showFile follows the dialog's selection.
class PicturePreviewBox final : public QGroupBox {
public:
    PicturePreviewBox(QtUserInterface& ui, const scene::SceneEnvironment& environment, QWidget* parent);

    // An existing file becomes the preview (nothing for a file that is no
    // picture); anything else leaves the preview as it is.
    void showFile(const QString& path);
    // The area the picture is drawn into.
    QWidget* area() const;

private:
    class Area;

    QtUserInterface& m_ui;
    const scene::SceneEnvironment& m_environment;
    Area* m_area = nullptr;
    QLabel* m_width = nullptr;
    QLabel* m_height = nullptr;
};

class QtPictureDialogs final : public dialogs::PictureDialogs {
public:
    QtPictureDialogs(QtUserInterface& ui, const scene::SceneEnvironment& environment)
        : m_ui(ui), m_environment(environment)
    {
    }

    std::optional<std::string> choosePicture(const dialogs::PictureChooserRequest& request) override;
    void showPicture(const std::string& path) override;

    // The file dialog set up as choosePicture opens it, with its preview box.
    void configurePictureDialog(QFileDialog& dialog, const dialogs::PictureChooserRequest& request);

private:
    QtUserInterface& m_ui;
    const scene::SceneEnvironment& m_environment;
};

} // namespace tessarine::app
