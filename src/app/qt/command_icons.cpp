#include "app/qt/command_icons.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The drawings are built into this static library, which nothing else
// references, so the linker would leave them out unless asked for by name;
// the macro must stand outside any namespace.
static void loadIconResources()
{
    Q_INIT_RESOURCE(tessarine);
}

namespace tessarine::app {

QIcon commandIcon(std::string_view name)
{
    static const bool loaded = (loadIconResources(), true);
    (void)loaded;
    QSvgRenderer drawing(":/icons/" + QString::fromUtf8(name.data(), qsizetype(name.size())) + ".svg");
    if (!drawing.isValid())
        return {};
    // Drawn at each size asked for on screens of 1, 1.5, 2 and 3 times the
    // density (toolbar icons of 24, the dialogs' picture of 48), so that no
    // screen gets a smaller drawing scaled up.
    QIcon icon;
    for (const int side : {24, 36, 48, 72, 96, 144}) {
        QPixmap picture(side, side);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        drawing.render(&painter);
        painter.end();
        icon.addPixmap(picture);
    }
    return icon;
}

} // namespace tessarine::app
