#pragma once
// The program keeps its texts as UTF-8 bytes; Qt's widgets take QString.

#include <QString>

#include <string_view>

namespace tessarine::app {

inline QString toQt(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace tessarine::app
