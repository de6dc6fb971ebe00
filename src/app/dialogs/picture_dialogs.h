#pragma once
// The two dialogs that show pictures: the picture file chooser with its
// preview box, and the picture viewer "PICS". Both are services of the user
// interface: the Qt dialogs in src/app/, a recording one in tests. What the
// chooser is asked (title, filters, where it starts) and what its preview
// shows are decided here.

#include "base/user_interface.h"
#include "engine/image/picture.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessarine::scene {
struct SceneEnvironment;
}

namespace tessarine::app::dialogs {

struct PictureChooserRequest {
    std::string title;
    std::vector<base::FileFilter> filter; // the first line is selected
    base::FileChooserMode mode = base::FileChooserMode::Open;
    // The chooser opens in its folder, else in the folder of the last file
    // chosen in any file dialog, else in the program folder
    // (base::chooseFileStartFolder), and remembers the chosen file's folder
    // for the next file dialog, whichever it is.
    std::string initialPath;
    std::string defaultExtension = "*.JPG";
    bool operator==(const PictureChooserRequest&) const = default;
};

class PictureDialogs {
public:
    virtual ~PictureDialogs() = default;
    // The file dialog with the preview box: the chosen path, none on Cancel.
    // Open takes existing files only; save asks before overwriting. While
    // the selection is on an existing file the box shows previewPicture().
    virtual std::optional<std::string> choosePicture(const PictureChooserRequest& request) = 0;
    // "PICS": the picture at its own size until a click or a few mouse
    // moves. The caller has checked that the file exists.
    virtual void showPicture(const std::string& path) = 0;
};

// The lines of the chooser's type list for a texture (videos included) and
// for an alpha picture.
std::vector<base::FileFilter> texturePictureFilter();
std::vector<base::FileFilter> alphaPictureFilter();

// "Select Texture" with one of the filters above, starting from `initialPath`.
PictureChooserRequest selectTextureRequest(std::vector<base::FileFilter> filter, std::string initialPath);

// `choosePicture`: the chosen path, or the initial path unchanged on Cancel.
std::string choosePicture(PictureDialogs& dialogs, const PictureChooserRequest& request);

// What the preview box shows for the selected file: its size as the "X:"
// and "Y:" fields show it, and the picture stretched from the box's
// top-left corner over the box less 6 pixels each way. A file that is not
// a picture shows nothing (nullopt); one that cannot be decoded is told as
// loadPicture tells it.
struct PicturePreview {
    engine::image::Picture picture;
    std::string widthText;  // "X:" field
    std::string heightText; // "Y:" field
    int drawWidth = 0;
    int drawHeight = 0;
};
std::optional<PicturePreview> previewPicture(base::UserInterface& ui, const scene::SceneEnvironment& environment,
                                             std::string path, int boxWidth, int boxHeight);

} // namespace tessarine::app::dialogs
