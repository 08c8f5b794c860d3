// Point labels.
#include "point_labels.h"

#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"

namespace vsq::diagrams {

int pointLabelColumn(const engine::AnalysisTable& table, PointLabel label)
{
    // Each choice goes through findColumn, whose result is returned as it is. None, and any value
    // outside the four cases, falls through to -1.
    switch (label) {
    case PointLabel::None:
        break;
    case PointLabel::Label:
        return table.findColumn(engine::header::label);
    case PointLabel::Name:
        return table.findColumn(engine::header::name);
    case PointLabel::Number:
        return table.findColumn(engine::header::number);
    }
    return -1;
}

} // namespace vsq::diagrams
