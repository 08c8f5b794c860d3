// Colours between the document's form (0x00BBGGRR, as the data file stores them) and Qt's.
#pragma once

#include "engine/document.h"

#include <QColor>

namespace vsq::app {

inline QColor toQColor(engine::Colour c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

inline engine::Colour fromQColor(const QColor& c)
{
    return engine::rgb(c.red(), c.green(), c.blue());
}

} // namespace vsq::app
