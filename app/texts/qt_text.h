// The engine's UTF-8 texts as Qt strings.
#pragma once

#include <QString>

#include <string_view>

namespace vsq::app {

inline QString qtText(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace vsq::app
