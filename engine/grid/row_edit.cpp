// Row-level edits of the grid.
#include "row_edit.h"

#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"
#include "engine/text_util.h"

#include <algorithm>

namespace vsq::engine {

namespace {

// The three conductivity headers; copyConductivity takes its source and target columns from these
// by the chosen copy.
constexpr std::string_view kCalculatedConductivity = header::calculatedConductivity;
constexpr std::string_view kLabConductivity = header::labConductivity;
constexpr std::string_view kFieldConductivity = header::conductivity;

// `row` taken into the data rows 1 .. rowCount() - 1.
int dataRow(const AnalysisTable& table, int row)
{
    // Clamps to the data rows. With 6 rows, row 9 becomes 5 and row 0 becomes 1. With the header
    // alone (1 row) the upper bound is raised to 1, so the result is still 1.
    return std::clamp(row, 1, std::max(1, table.rowCount() - 1));
}

// A table left with its header alone gets its one empty data row back.
void keepOneDataRow(AnalysisTable& table)
{
    // Callers run this after removing rows and before inserting, so every later row index of 1
    // addresses an existing row.
    if (table.rowCount() < 2)
        table.setRowCount(2);
}

} // namespace

std::string rowDescription(const AnalysisTable& table, int row)
{
    std::string text = "<";
    text += trimmed(table.cell(row, table.findColumn(header::number)));
    text += ">  <";
    text += table.cell(row, table.findColumn(header::name));
    text += ">";
    return text;
}

int insertAnalysis(AnalysisTable& table, int currentRow, InsertPlace place)
{
    keepOneDataRow(table);
    const int count = table.analysisCount();
    // The count is read after keepOneDataRow, so the row taken here exists even if the table had
    // only its header.
    if (count <= 0) {
        // The empty table's own row takes the analysis; inserting another beside it would leave
        // an empty row among the analyses.
        table.setAnalysisCount(1);
        return 1;
    }
    const int row = dataRow(table, currentRow);
    // After the current row 3 the new row is 4, and the old rows from 4 move down one.
    const int inserted = place == InsertPlace::Before ? row : row + 1;
    table.insertRows(inserted, 1);
    table.setAnalysisCount(count + 1);
    return inserted;
}

GridQuestion insertQuestion(const AnalysisTable& table, int currentRow)
{
    const std::string row = rowDescription(table, currentRow);
    GridQuestion question;
    question.title.text(294);
    question.text.text(295) << "\r\r";
    question.text.text(296) << row << "\r\r";
    question.text.text(297) << row;
    question.yesCaption.text(296);
    question.noCaption.text(297);
    return question;
}

std::optional<int> deleteAnalyses(AnalysisTable& table, int currentRow, DeleteScope scope)
{
    // A table without a counted analysis is left untouched; the caller shows its own notice.
    if (table.analysisCount() <= 0 || table.rowCount() < 2)
        return std::nullopt;
    const int row = dataRow(table, currentRow);
    int current = 1;
    switch (scope) {
    case DeleteScope::Current:
        table.removeRows(row, 1);
        table.setAnalysisCount(table.analysisCount() - 1);
        current = row;
        break;
    case DeleteScope::CurrentAndBelow:
        // With 6 rows and row 3, this removes rows 3 to 5, sets N to 2 and makes row 2 current.
        // From row 1 the current row is 0, which the final dataRow raises to 1.
        table.removeRows(row, table.rowCount() - row);
        table.setAnalysisCount(row - 1);
        current = row - 1;
        break;
    case DeleteScope::CurrentAndAbove:
        // Removes rows 1 to `row`, so with row 3 three rows go and the old row 4 becomes row 1.
        table.removeRows(1, row);
        // An empty table counts no analysis, though it keeps one row.
        table.setAnalysisCount(table.rowCount() - 1);
        current = 1;
        break;
    }
    keepOneDataRow(table);
    // The current row is clamped again because removals can leave it past the last row or at 0.
    return dataRow(table, current);
}

GridQuestion deleteQuestion(const AnalysisTable& table, int currentRow, bool upward)
{
    GridQuestion question;
    question.title.text(290);
    question.text.text(291) << "\r\r" << rowDescription(table, currentRow) << "\r";
    question.text.text(upward ? 858 : 835);
    question.yesCaption.text(836);
    question.noCaption.text(upward ? 859 : 837);
    return question;
}

Message deleteMoreQuestion(bool upward)
{
    Message message;
    message.text(upward ? 860 : 838);
    return message;
}

int clearCells(AnalysisTable& table, int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    if (table.rowCount() < 2 || table.columnCount() < 1)
        return 0;
    // Corners may come in any order. They are sorted, then clipped to data rows and existing
    // columns. Corners (5,3) and (2,1) on a table of 4 rows and 3 columns become rows 2 to 3 and
    // columns 1 to 2, so 4 cells are cleared. A block wholly outside the table clears none and
    // returns 0.
    if (firstRow > lastRow)
        std::swap(firstRow, lastRow);
    if (firstColumn > lastColumn)
        std::swap(firstColumn, lastColumn);
    firstRow = std::max(firstRow, 1);
    lastRow = std::min(lastRow, table.rowCount() - 1);
    firstColumn = std::max(firstColumn, 0);
    lastColumn = std::min(lastColumn, table.columnCount() - 1);
    int cleared = 0;
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstColumn; c <= lastColumn; ++c, ++cleared)
            table.setCell(r, c, "");
    return cleared;
}

std::optional<int> findAnalysis(const AnalysisTable& table, std::string_view text, int currentRow,
                                SearchDirection direction)
{
    const std::string wanted = toUpper(trimmed(text));
    if (wanted.empty())
        return std::nullopt;
    const int nameColumn = table.findColumn(header::name);
    const int labelColumn = table.findColumn(header::label);
    auto matches = [&](int row) {
        return contains(toUpper(table.cell(row, nameColumn)), wanted) ||
               contains(toUpper(table.cell(row, labelColumn)), wanted);
    };
    const int last = table.rowCount() - 1;
    if (direction == SearchDirection::Next) {
        // Row 0 (no current row) starts the forward search at row 1. The backward search starts at
        // the last row at most. Both go through every data row, not only the counted analyses.
        for (int r = std::max(currentRow + 1, 1); r <= last; ++r)
            if (matches(r))
                return r;
    } else {
        for (int r = std::min(currentRow - 1, last); r >= 1; --r)
            if (matches(r))
                return r;
    }
    return std::nullopt;
}

std::string_view conductivityCopyCaption(ConductivityCopy copy)
{
    switch (copy) {
    case ConductivityCopy::CalculatedToLab:
        return "cCALC    => c25Lab";
    case ConductivityCopy::CalculatedToField:
        return "cCALC    => c25°C";
    case ConductivityCopy::LabToField:
        return "c25Lab   => c25°C";
    }
    // Reached only for a value outside the enumerators; the caption is then empty.
    return {};
}

std::string_view conductivityConditionCaption(bool onlyIntoEmpty)
{
    return onlyIntoEmpty ? "que si vide" : "dans tous les cas";
}

int copyConductivity(AnalysisTable& table, ConductivityCopy copy, bool onlyIntoEmpty)
{
    // Only LabToField reads the lab column. Only CalculatedToLab writes into it; the other two
    // copies write into the field column.
    const std::string_view sourceName =
        copy == ConductivityCopy::LabToField ? kLabConductivity : kCalculatedConductivity;
    const std::string_view targetName =
        copy == ConductivityCopy::CalculatedToLab ? kLabConductivity : kFieldConductivity;
    const int source = table.findColumn(sourceName);
    const int target = table.findColumn(targetName);
    // If either column is missing, nothing is copied and 0 is returned.
    if (source < 0 || target < 0)
        return 0;
    // Only counted analyses are visited. Rows past N, or past the last row when N is too large,
    // are skipped.
    const int last = std::min(table.analysisCount(), table.rowCount() - 1);
    int copies = 0;
    for (int r = 1; r <= last; ++r) {
        const std::string_view text = table.cell(r, source);
        if (trimmed(text).empty())
            continue;
        if (onlyIntoEmpty && !trimmed(table.cell(r, target)).empty())
            continue;
        table.setCell(r, target, text); // a text of the same row: copied by setCell
        ++copies;
    }
    return copies;
}

Message conductivityCopyQuestion(ConductivityCopy copy, bool onlyIntoEmpty)
{
    Message message;
    message.text(1036) << " " << conductivityCopyCaption(copy) << "  +  "
                       << conductivityConditionCaption(onlyIntoEmpty) << "  ?";
    return message;
}

Message conductivityCopyReport(int copies, int analysisCount)
{
    Message message;
    // The count comes first, then the text around N, for example "3 <1037> 10 <647>".
    message << copies << " ";
    message.text(1037) << " " << analysisCount << " ";
    message.text(647);
    return message;
}

std::vector<std::string> columnListLines(const AnalysisTable& table, std::string_view heading)
{
    std::vector<std::string> lines;
    // Two more lines than columns: the heading and the blank line after it.
    lines.reserve(static_cast<size_t>(table.columnCount()) + 2);
    lines.emplace_back(heading);
    lines.emplace_back();
    for (int c = 0; c < table.columnCount(); ++c) {
        // Numbers start at 1, so column index 0 with header "n" gives "1  \tn".
        std::string line = std::to_string(c + 1);
        line += "  \t";
        line += table.cell(0, c);
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace vsq::engine
