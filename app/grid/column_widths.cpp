// Column widths from the texts they show.
#include "column_widths.h"

#include "app/texts/qt_text.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <array>

namespace vsq::app {

namespace {

// The first widths of columns 0 to 6, pixels; 0 for "Piper", which has the default.
constexpr std::array<int, 7> kFirstWidths = {28, 120, 120, 70, 40, 0, 50};
// Room around a text: the cell's margins and the header's sort indicator space.
constexpr int kTextMargin = 12;

} // namespace

int firstColumnWidth(int column)
{
    return column >= 0 && column < static_cast<int>(kFirstWidths.size())
               ? kFirstWidths[static_cast<size_t>(column)]
               : 0;
}

void fitColumnsToContents(QTableView& view, const engine::AnalysisTable& table)
{
    const QFontMetrics cells(view.font());
    const QFontMetrics headers(view.horizontalHeader()->font());
    const int rows = std::min(table.analysisCount(), kMeasuredRows);
    const int columns = std::min(table.columnCount(), view.model() ? view.model()->columnCount() : 0);
    for (int c = 0; c < columns; ++c) {
        int width = headers.horizontalAdvance(qtText(table.cell(0, c)));
        for (int r = 1; r <= rows; ++r) {
            const std::string_view text = table.cell(r, c);
            // Most cells are short numbers: a cheap bound skips measuring what cannot win.
            if (text.empty() || static_cast<int>(text.size()) * cells.maxWidth() <= width)
                continue;
            width = std::max(width, cells.horizontalAdvance(qtText(text)));
        }
        width = std::clamp(width + kTextMargin, firstColumnWidth(c), kMaxColumnWidth);
        view.setColumnWidth(c, std::max(width, firstColumnWidth(c)));
    }
}

} // namespace vsq::app
