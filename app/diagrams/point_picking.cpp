// Picking points on a diagram.
#include "point_picking.h"

#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"

#include <QColor>
#include <QPainter>

namespace vsq::app {

// Builds "row : name balance" from the two canonical columns. A column the table lacks adds an
// empty part instead of failing, so row 12 named "F3" with no balance column gives "12 : F3 ".
QString sampleLine(const engine::AnalysisTable& table, int row)
{
    const auto cell = [&table, row](std::string_view column) {
        const int c = table.findColumn(column);
        return c < 0 ? QString() : QString::fromStdString(std::string(table.cell(row, c)));
    };
    return QString::number(row) + QStringLiteral(" : ") + cell(engine::header::name) +
           QLatin1Char(' ') + cell(engine::header::balance);
}

void BatchBrush::paint(QImage& image, QPoint at)
{
    m_painting = true;
    // The dot is never narrower than one pixel, so a very small image still gets paint; half the
    // width is the radius.
    const int diameter = std::max(1, diagrams::toPixels(kDot, image.width())); // pixels
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(m_colour));
    painter.drawEllipse(at, diameter / 2, diameter / 2);
    painter.end();
    // A point outside the image received no paint, so the brush keeps its colour.
    if (image.rect().contains(at))
        m_colour = image.pixel(at);
}

} // namespace vsq::app
