// What the diagram windows share about the points of a drawing: the point nearest the pointer,
// the sample information line of a picked analysis, and the batch brush that paints a zone of
// the screen image whose points then go to the group window together.
#pragma once

#include "diagrams/frame/frame_units.h"

#include <QImage>
#include <QPoint>
#include <QRgb>
#include <QString>

#include <algorithm>
#include <vector>

namespace vsq::engine {
class AnalysisTable;
}

namespace vsq::app {

// The point of `points` (each with a `position` in pixels) nearest `at` whose squared distance
// is below `bound` (pixels²); an equal distance keeps the earlier point. `placeOf` gives the
// place measured (the point's position, or its moved label). Null when none is near enough.
template <typename Points, typename PlaceOf>
const typename Points::value_type* nearestPoint(const Points& points, QPoint at, long long bound,
                                                PlaceOf placeOf)
{
    const typename Points::value_type* nearest = nullptr;
    long long best = bound;
    for (const auto& point : points) {
        const auto place = placeOf(point);
        const long long dx = place.x - at.x();
        const long long dy = place.y - at.y();
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = &point;
        }
    }
    return nearest;
}

template <typename Points>
const typename Points::value_type* nearestPoint(const Points& points, QPoint at, long long bound)
{
    return nearestPoint(points, at, bound, [](const auto& point) { return point.position; });
}

// "n : Nom Balance" of analysis `row`, as the sample information panel shows a pick.
QString sampleLine(const engine::AnalysisTable& table, int row);

class BatchBrush {
public:
    // Width of a dot, thousandths of the drawing width.
    static constexpr int kDot = 20;

    bool painting() const { return m_painting; }
    void stop() { m_painting = false; }
    // A dot of the brush colour at `at` (image pixels); the colour the image really holds there
    // becomes the brush colour, so that the zone is read back exactly.
    void paint(QImage& image, QPoint at);
    QRgb colour() const { return m_colour; }

    // The analysis rows of `points` lying on a pixel of the brush colour, sorted, each once.
    template <typename Points>
    std::vector<int> rowsUnder(const QImage& image, const Points& points) const
    {
        std::vector<int> rows;
        for (const auto& point : points) {
            const QPoint at(point.position.x, point.position.y);
            if (image.rect().contains(at) && (image.pixel(at) & 0xFFFFFF) == (m_colour & 0xFFFFFF))
                rows.push_back(point.row);
        }
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        return rows;
    }

private:
    bool m_painting = false;
    QRgb m_colour = qRgb(2, 1, 255);
};

} // namespace vsq::app
