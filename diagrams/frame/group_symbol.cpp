#include "group_symbol.h"

#include "frame_units.h"

#include <cmath>
#include <numbers>

namespace vsq::diagrams {

std::vector<platform::Point> polygonVertices(int centreX, int centreY, int radius, int vertices,
                                             bool tilted)
{
    std::vector<platform::Point> points;
    if (vertices < 1)
        return points;
    points.reserve(static_cast<size_t>(vertices));
    const double pi = std::numbers::pi;
    const double n = vertices;
    const double tilt = tilted ? pi / n : 0.0;
    for (int k = 0; k < vertices; ++k) {
        const double angle = k * 2.0 * pi / n + tilt + pi / 2.0 + pi / n; // radians
        points.push_back({nearestEven(centreX + radius * std::cos(angle)),
                          nearestEven(centreY + radius * std::sin(angle))});
    }
    return points;
}

int drawGroupSymbol(platform::Canvas& canvas, int centreX, int centreY,
                    const engine::GroupStyle& style, const SymbolColours& colours,
                    int drawingWidth)
{
    const int radius = toPixels(style.size, drawingWidth);                 // pixels
    const int penWidth = toPixels(style.penWidth, drawingWidth);           // pixels
    // Without "Plein" the symbol is ANDed into the picture: a white fill shows what lies below.
    const platform::PenMode mode =
        style.filled ? platform::PenMode::Copy : platform::PenMode::Mask;
    canvas.setPen(colours.border, penWidth, platform::PenStyle::Solid, mode);
    canvas.setBrush(colours.fill, platform::BrushStyle::Solid);
    if (style.circle()) {
        canvas.ellipse(centreX - radius, centreY - radius, centreX + radius, centreY + radius);
    } else {
        const auto points = polygonVertices(centreX, centreY, radius, style.vertices, style.tilted);
        canvas.polygon(points);
    }
    if (style.cross) {
        canvas.line({centreX - radius, centreY}, {centreX + radius, centreY});
        canvas.line({centreX, centreY - radius}, {centreX, centreY + radius});
    }
    return radius;
}

} // namespace vsq::diagrams
