/*
 * Builds what the picture chooser is asked for and what its preview box displays. A caller passes
 * one of the two filter lists through selectTextureRequest and hands the request to choosePicture,
 * which gives back a plain path, so the result can go straight back into the field it came from.
 * previewPicture works apart from these: it loads one file and derives the size texts and the
 * drawing area from it.
 */
#include "app/dialogs/picture_dialogs.h"

#include "base/format.h"
#include "scene/pictures.h"

#include <algorithm>
#include <utility>

namespace tessarine::app::dialogs {
namespace {

// The preview stops short of the box's right and bottom edges by this much,
// so the box's sunken border stays visible.
constexpr int previewMargin = 6;

} // namespace

std::vector<base::FileFilter> texturePictureFilter()
{
    return {{"All Picture Files (*.BMP;*.AVI;*.JPG)", "*.BMP;*.AVI;*.JPG"},
            {"BMP Files (*.BMP)", "*.BMP"},
            {"AVI Files (*.AVI)", "*.AVI"},
            {"JPG Files (*.JPG)", "*.JPG"}};
}

std::vector<base::FileFilter> alphaPictureFilter()
{
    return {{"All Picture Files (*.BMP;*.JPG)", "*.BMP;*.JPG"},
            {"BMP Files (*.BMP)", "*.BMP"},
            {"JPG Files (*.JPG)", "*.JPG"}};
}

PictureChooserRequest selectTextureRequest(std::vector<base::FileFilter> filter, std::string initialPath)
{
    // The mode and default extension keep the struct's own defaults, Open and "*.JPG".
    PictureChooserRequest request;
    request.title = "Select Texture";
    request.filter = std::move(filter);
    request.initialPath = std::move(initialPath);
    return request;
}

std::string choosePicture(PictureDialogs& dialogs, const PictureChooserRequest& request)
{
    return dialogs.choosePicture(request).value_or(request.initialPath);
}

std::optional<PicturePreview> previewPicture(base::UserInterface& ui, const scene::SceneEnvironment& environment,
                                             std::string path, int boxWidth, int boxHeight)
{
    auto picture = scene::loadPicture(ui, environment, path);
    if (!picture)
        return std::nullopt;
    PicturePreview preview;
    preview.widthText = base::formatMessage("%u", picture->width);
    preview.heightText = base::formatMessage("%u", picture->height);
    // A box 200 wide gives 194; one of 6 pixels or less gives 0, not a negative size.
    preview.drawWidth = std::max(boxWidth - previewMargin, 0);
    preview.drawHeight = std::max(boxHeight - previewMargin, 0);
    // Moved last, since the size texts above still read the loaded picture.
    preview.picture = std::move(*picture);
    return preview;
}

} // namespace tessarine::app::dialogs
