#pragma once
// "GENNORM1" ("Generate Mesh Normals"): the crease angle in degrees in its
// one field, OK and Cancel.

#include <QString>

#include <optional>

class QWidget;

namespace tessarine::app {

// The field's text on OK, none on Cancel.
std::optional<QString> creaseAngleBox(QWidget* owner, const QString& label, const QString& initial);

} // namespace tessarine::app
