#include "xy_diagram.h"

#include "diagrams/frame/frame_units.h"

#include "engine/document.h"

namespace vsq::diagrams {

XyDiagram::XyDiagram(const engine::Document& document, const engine::SpeciesTable& species,
                     const engine::LanguageTable* texts)
    : m_document(document), m_species(species), m_texts(texts)
{
}

void XyDiagram::traite_canvas(platform::Canvas& canvas, char mode, int height, int width)
{
    (void)canvas;
    (void)height;
    m_drawing = {};
    m_drawing.width = width;
    m_drawing.margin = mode == 'P' ? 150 : 0;
}

XyDiagram::Values XyDiagram::valuesAt(platform::Point pixels) const
{
    const int w = m_drawing.width;
    const double x = w == 0 ? 0 : pixels.x * 1000.0 / w;
    const double y = w == 0 ? 0 : pixels.y * 1000.0 / w - m_drawing.margin;
    return {xyValueX(x, m_drawing.xScale), xyValueY(y, m_drawing.yScale)};
}

std::optional<XyPoint> XyDiagram::nearestPoint(platform::Point pixels, long long maxSquared,
                                               bool toLabels) const
{
    const long long x = toThousandths(pixels.x, m_drawing.width);
    const long long y = toThousandths(pixels.y, m_drawing.width);
    std::optional<XyPoint> best;
    long long bestDistance = maxSquared;
    for (const XyPoint& p : m_drawing.points) {
        const platform::Point at = toLabels ? p.label : p.thousandths;
        const long long dx = at.x - x, dy = at.y - y;
        const long long d = dx * dx + dy * dy;
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

void XyDiagram::storeResults(engine::XySettings& settings) const
{
    writeDrawnRange(settings, XyAxis::X, m_drawing.minX, m_drawing.maxX);
    writeDrawnRange(settings, XyAxis::Y, m_drawing.minY, m_drawing.maxY);
    for (int row = 1; row <= 6; ++row)
        if (m_drawing.lineAngles[static_cast<size_t>(row)])
            writeTextAngle(settings, row, *m_drawing.lineAngles[static_cast<size_t>(row)]);
}

} // namespace vsq::diagrams
