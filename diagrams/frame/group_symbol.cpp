#include "group_symbol.h"

#include "frame_units.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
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
    // An offset that is a half in exact arithmetic (r sin 30 degrees for an odd r) stays a
    // half: left to floating point it lands a hair to one side or the other depending on the
    // centre's magnitude, and a symbol would change shape from one place to the next.
    const auto offset = [](double d) {
        const double halves = std::round(2.0 * d);
        return std::abs(2.0 * d - halves) < 1e-9 ? halves / 2.0 : d;
    };
    for (int k = 0; k < vertices; ++k) {
        const double angle = k * 2.0 * pi / n + tilt + pi / 2.0 + pi / n; // radians
        points.push_back({nearestEven(centreX + offset(radius * std::cos(angle))),
                          nearestEven(centreY + offset(radius * std::sin(angle)))});
    }
    return points;
}

int drawGroupSymbol(platform::Canvas& canvas, int centreX, int centreY,
                    const engine::GroupStyle& style, const SymbolColours& colours, int drawingWidth)
{
    const int radius = toPixels(style.size, drawingWidth);       // pixels
    const int penWidth = toPixels(style.penWidth, drawingWidth); // pixels
    // Without "Plein" the symbol is ANDed into the picture: a white fill shows what lies below.
    const platform::PenMode mode = style.filled ? platform::PenMode::Copy : platform::PenMode::Mask;
    // Every symbol of a group looks the same: a bitmap draws it once and copies it.
    const auto rgb = [](platform::Rgb c) { return c.red << 16 | c.green << 8 | c.blue; };
    const platform::StampKey key{{radius, penWidth, style.circle() ? 0 : style.vertices,
                                  style.tilted, style.filled, style.cross, rgb(colours.border),
                                  rgb(colours.fill)}};
    const int reach =
        std::abs(radius) + std::max(penWidth, 1); // pixels, the outline's half and more
    canvas.stamp(key, {centreX, centreY}, reach, mode,
                 [&](platform::Canvas& target, platform::Point centre) {
                     target.setPen(colours.border, penWidth, platform::PenStyle::Solid, mode);
                     target.setBrush(colours.fill, platform::BrushStyle::Solid);
                     const int x = centre.x, y = centre.y;
                     if (style.circle()) {
                         target.ellipse(x - radius, y - radius, x + radius, y + radius);
                     } else {
                         const auto points =
                             polygonVertices(x, y, radius, style.vertices, style.tilted);
                         target.polygon(points);
                     }
                     if (style.cross) {
                         target.line({x - radius, y}, {x + radius, y});
                         target.line({x, y - radius}, {x, y + radius});
                     }
                 });
    return radius;
}

} // namespace vsq::diagrams
