// The analysis table: text cells, row 0 the headers, one row per water analysis.
#pragma once

#include "large_memory.h"
#include "text_arena.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vsq::engine {

class Feedback;
class SpeciesTable;
struct Species;

class AnalysisTable {
public:
    // An empty table with the canonical columns followed by `extraColumns`.
    explicit AnalysisTable(std::vector<std::string> extraColumns = {});
    // A copy holds its own texts; a moved table keeps them where they are.
    AnalysisTable(const AnalysisTable& other);
    AnalysisTable& operator=(const AnalysisTable& other);
    AnalysisTable(AnalysisTable&&) noexcept = default;
    AnalysisTable& operator=(AnalysisTable&&) noexcept = default;

    // Empties the table: canonical headers, then the extra columns; one empty data row; N = 0.
    void initialise();
    const std::vector<std::string>& extraColumns() const { return m_extraColumns; }
    void setExtraColumns(std::vector<std::string> names) { m_extraColumns = std::move(names); }

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    int columnCount() const { return m_columnCount; }
    // N: the number of analyses (rows 1 to N).
    int analysisCount() const { return m_analysisCount; }
    void setAnalysisCount(int count) { m_analysisCount = count; }

    // Cell text; an empty view outside the table (column -1 included). The view stays valid
    // until the next change of that row.
    std::string_view cell(int row, int column) const
    {
        if (row < 0 || row >= rowCount() || column < 0 || column >= m_columnCount)
            return {};
        const Span& span = spanOf(row, column);
        const char* data = m_rows[static_cast<size_t>(row)].data;
        return data ? std::string_view(data + span.start, span.length) : std::string_view();
    }
    // Writes a cell; a position outside the table is ignored.
    void setCell(int row, int column, std::string_view text);

    // Every cell of a row, as texts (copies).
    std::vector<std::string> rowTexts(int row) const;
    // Replaces a row's cells from the first column; missing ones become empty, extra ones are
    // dropped.
    void setRow(int row, const std::vector<std::string>& cells);

    void setRowCount(int rows);
    void setColumnCount(int columns);
    // Empties every cell of rows 1 on, columns 1 on (the first step of a text import).
    void clearData();
    void insertRows(int at, int count);
    // Room for `rows` rows without reallocation (a reader that knows its line count).
    void reserveRows(int rows);
    // Room for `bytes` more of cell text at the end of a row (a writer that knows how much its
    // row will grow): the row's replaced texts are squeezed out first, and it moves to a larger
    // piece only when its live text and `bytes` do not fit its own.
    void reserveRowText(int row, size_t bytes);
    // The bytes a row's cell texts take now, those of replaced texts included.
    size_t rowTextSize(int row) const
    {
        return row >= 0 && row < rowCount() ? m_rows[static_cast<size_t>(row)].size : 0;
    }
    // The bytes of text store the table holds: every row's piece, the pieces rows have left
    // until the store is rewritten.
    size_t storedTextBytes() const { return m_arena.allocated(); }
    void removeRows(int first, int count);
    // Reorders rows 1 to order.size(): row r receives the row that stood at order[r - 1]. The
    // rows' texts move, none is copied. `order` must be a permutation of 1 .. order.size()
    // inside the table; otherwise nothing moves and false is returned.
    bool permuteRows(const std::vector<int>& order);

    // Column lookup: headers and `name` trimmed, exact comparison, the last match wins; -1 for
    // an empty name or no match. Never creates, never reports.
    int findColumn(std::string_view name) const;
    bool columnExists(std::string_view name) const { return findColumn(name) >= 0; }
    // Column lookup as the program uses it: on no match with auto-create mode on, the first
    // column whose header is empty receives the name (or a column is appended); with the mode
    // off, the confirmation of a missing column is asked through `feedback` and -1 returned.
    int column(std::string_view name, Feedback* feedback = nullptr);

    // On while the current source is a data file, off for a spreadsheet.
    bool autoCreate() const { return m_autoCreate; }
    void setAutoCreate(bool on) { m_autoCreate = on; }

    // Positions of "Groupe", "Balance" and "cC±%", looked up once after each load.
    void refreshCachedColumns();
    int groupColumn() const { return m_groupColumn; }
    int balanceColumn() const { return m_balanceColumn; }
    int deviationColumn() const { return m_deviationColumn; }

    // The decimal separator in use (the locale's): "." or ",".
    char decimalSeparator() const { return m_separator; }
    void setDecimalSeparator(char separator) { m_separator = separator; }

    // Value readers (the cell text through number parsing).
    // As stored: mg/L for the ions.
    long double value(int row, int column, Feedback* feedback = nullptr) const;
    // mmol/L: divided by the molar mass of the column's species when it has one.
    long double valueMmol(int row, int column, const SpeciesTable& species,
                          Feedback* feedback = nullptr) const;
    // meq/L: divided by the molar mass, times the absolute charge; a species of charge 0
    // gives its mmol/L.
    long double valueMeq(int row, int column, const SpeciesTable& species,
                         Feedback* feedback = nullptr) const;
    // A value typed in mmol/L, in mg/L: the parsed value times the molar mass.
    long double mmolToMg(int row, int column, const SpeciesTable& species,
                         Feedback* feedback = nullptr) const;
    // The same readers by header name (one lookup per call; loops should look up once).
    long double value(int row, std::string_view name, Feedback* feedback = nullptr) const;

    // The species record whose name is the column's trimmed header, or null.
    const Species* columnSpecies(int column, const SpeciesTable& species) const;

private:
    // A row keeps its cell texts back to back in one piece of the table's text arena, each cell
    // a span of it: the rows of a table lie in a few large blocks instead of one heap block
    // each. A text that grows moves to the end of its row (the row moving to a larger piece
    // when it must); the bytes it leaves are reclaimed in the row's own piece when they outweigh
    // the live ones or when the row runs out of room, and the arena is rewritten when its
    // garbage (the pieces rows have left) outweighs the live text. The spans of all rows lie in
    // one array, row after row.
    struct Span {
        std::uint32_t start = 0;
        std::uint32_t length = 0;
    };
    struct Row {
        char* data = nullptr;      // in m_arena; null for a row that never held text
        std::uint32_t size = 0;     // bytes in use, replaced texts included
        std::uint32_t capacity = 0; // bytes of the piece
        std::uint32_t unused = 0;   // bytes of `size` that no span covers
    };
    Span& spanOf(int row, int column)
    {
        return m_spans[static_cast<size_t>(row) * static_cast<size_t>(m_columnCount) +
                       static_cast<size_t>(column)];
    }
    const Span& spanOf(int row, int column) const
    {
        return m_spans[static_cast<size_t>(row) * static_cast<size_t>(m_columnCount) +
                       static_cast<size_t>(column)];
    }
    // Squeezes a row's replaced texts out, in its own piece.
    void compact(int row);
    // Copies a row's live texts, column after column, to `to` and points its spans there; the
    // bytes copied.
    size_t copyLiveTexts(int row, char* to);
    void emptyRow(int row);
    void releaseRow(Row& row) { m_arena.release(row.capacity); row = Row{}; }
    // Room for `extra` more bytes at a row's end.
    void makeRoom(int row, size_t extra);
    // The rows' texts into a fresh arena, once the garbage outweighs the live text.
    void compactArena();

    TextArena m_arena;
    std::vector<Row> m_rows;
    std::vector<Span, LargeAllocator<Span>> m_spans; // rowCount() x m_columnCount
    std::vector<std::string> m_extraColumns;
    std::vector<char> m_compactBuffer; // scratch of `compact`
    int m_columnCount = 0;
    int m_analysisCount = 0;
    int m_groupColumn = -1;
    int m_balanceColumn = -1;
    int m_deviationColumn = -1;
    bool m_autoCreate = true;
    char m_separator = '.';
};

} // namespace vsq::engine
