/*
 * Supplies the callbacks through which the object and light commands open their Qt dialogs,
 * converting texts between UTF-8 and QString on the way. The callbacks keep `owner` and a
 * reference to `colors`, so both must outlive the returned value.
 */
#include "app/qt/object_dialogs.h"

#include "app/qt/dialogs/light_dialog.h"
#include "app/qt/dialogs/normals_dialog.h"
#include "app/qt/qt_text.h"

namespace tessarine::app {

ObjectDialogs qtObjectDialogs(QWidget* owner, scene::ColorChooser& colors)
{
    ObjectDialogs dialogs;
    dialogs.lightDialog = [owner, &colors]() -> std::unique_ptr<dialogs::LightDialog> {
        return std::make_unique<QtLightDialog>(owner, colors);
    };
    dialogs.creaseAngle = [owner](std::string_view label, std::string_view initial) -> std::optional<std::string> {
        const std::optional<QString> text = creaseAngleBox(owner, toQt(label), toQt(initial));
        if (!text)
            return std::nullopt;
        return text->toStdString();
    };
    return dialogs;
}

} // namespace tessarine::app
