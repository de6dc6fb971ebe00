#include "app/qt/object_dialogs.h"

#include "app/qt/dialogs/light_dialog.h"
#include "app/qt/dialogs/normals_dialog.h"

namespace tessarine::app {
namespace {

QString toQt(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

ObjectDialogs qtObjectDialogs(QWidget* owner, scene::ColorChooser& colors)
{
    ObjectDialogs dialogs;
    dialogs.lightDialog = [owner, &colors]() -> std::unique_ptr<scene::LightDialog> {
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
