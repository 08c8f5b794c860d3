// The gradient background.
#include "gradient_background.h"

#include <QPainter>
#include <QRect>

namespace vsq::app {

namespace {

// a / b rounded to the nearest integer, halves away from zero (b > 0).
int roundedDivision(long long a, long long b)
{
    // Doubling a and adding b before dividing by 2b rounds halves away from zero; a negative a is
    // mirrored. Examples: 3/2 gives (6+2)/4 = 2, and -3/2 gives -2.
    return static_cast<int>(a >= 0 ? (2 * a + b) / (2 * b) : -((-2 * a + b) / (2 * b)));
}

// Band 0 gives exactly `from` and band 255 gives exactly `to`.
int channel(int from, int to, int band)
{
    return from + roundedDivision(static_cast<long long>(to - from) * band, 255);
}

} // namespace

std::vector<GradientBand> gradientBands(int height, const QColor& top, const QColor& bottom)
{
    std::vector<GradientBand> bands;
    if (height <= 0)
        return bands;
    bands.reserve(256);
    for (int i = 0; i < 256; ++i) {
        GradientBand band;
        // Neighbouring bands share their boundary, so there is no gap. When the height is under
        // 256 some bands are empty: with height 100, band 0 spans 0 to 0, and paintGradient skips
        // it.
        band.top = roundedDivision(static_cast<long long>(i) * height, 256);
        band.bottom = roundedDivision(static_cast<long long>(i + 1) * height, 256);
        band.colour =
            QColor(channel(top.red(), bottom.red(), i), channel(top.green(), bottom.green(), i),
                   channel(top.blue(), bottom.blue(), i));
        bands.push_back(band);
    }
    return bands;
}

void paintGradient(QPainter& painter, const QRect& area, const QColor& top, const QColor& bottom)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    for (const GradientBand& band : gradientBands(area.height(), top, bottom))
        if (band.bottom > band.top)
            painter.fillRect(
                QRect(area.left(), area.top() + band.top, area.width(), band.bottom - band.top),
                band.colour);
    painter.restore();
}

} // namespace vsq::app
