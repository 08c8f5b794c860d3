// An edit of one cell of the analysis table: a text to build, written back when the edit ends.
#pragma once

#include "analysis_table.h"

#include <string>

namespace vsq::engine {

class CellEdit {
public:
    // Starts from the cell's current text; a column of -1 edits a text that is thrown away.
    CellEdit(AnalysisTable& table, int row, int column)
        : m_table(table), m_row(row), m_column(column), m_text(table.cell(row, column))
    {
    }
    ~CellEdit() { m_table.setCell(m_row, m_column, m_text); }
    CellEdit(const CellEdit&) = delete;
    CellEdit& operator=(const CellEdit&) = delete;

    std::string& text() { return m_text; }

private:
    AnalysisTable& m_table;
    int m_row;
    int m_column;
    std::string m_text;
};

} // namespace vsq::engine
