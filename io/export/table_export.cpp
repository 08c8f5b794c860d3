/*
 * Writes the analysis table as tab-separated text for a spreadsheet or for R. exportTable turns
 * the request's content choice into a list of OutColumn entries and a row range, then writes an
 * optional title line and one line per row. Each cell goes through Writer::value, which picks a
 * field of a "|"-separated cell or the ion value of the chosen unit, and then Writer::finish,
 * which applies the spreadsheet's decimal separator or R's cleaning and missing marker. In R
 * format a-, the first column is replaced by the row's unique index, and repeated indexes are
 * counted.
 */
#include "table_export.h"

#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/groups/group_style.h"
#include "engine/number_format.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include <algorithm>
#include <unordered_set>

namespace vsq::io {

namespace hdr = engine::header;

namespace {

// The balance workbook's columns: the title written, and the table column looked up without
// its charge signs.
constexpr std::array<std::string_view, 15> kBalanceColumns = {
    "HCO3-", "F-", "Cl-", "NO2-", "Br-", "NO3-", "PO4--", "SO4--",
    "Na+",   "NH4+", "K+", "Mg++", "Ca++", "TOC", "SiO2"};

// Drops every '+' and '-', so "SO4--" looks up the table column "SO4" and "HCO3-" looks up "HCO3".
std::string withoutSigns(std::string_view name)
{
    std::string out;
    for (char c : name)
        if (c != '+' && c != '-')
            out += c;
    return out;
}

// One column of the output: a table column (-1 for a missing balance column) and which of its
// values.
struct OutColumn {
    // The table column read, or -1 when a balance column has no match; value then writes a
    // "problème" cell for it on every row.
    int column = -1;
    // Set for columns in the ion range, whose cells are read through the unit choice rather than
    // by field number.
    bool ion = false;
    bool meqCompanion = false; // the extra meq/L column of "mg/L et meq/L"
    std::string header;        // the title written in the header row
};

// Turns table columns into output columns and their cells. It keeps references to the document's
// table and legend, the species table and the request, so it must not outlive them.
class Writer {
public:
    Writer(const engine::Document& document, const engine::SpeciesTable& species,
           const TableExportRequest& request)
        : m_table(document.table), m_legend(document.legend), m_species(species),
          m_request(request), m_r(request.target == ExportTarget::R)
    {
        // Column positions are looked up once here. A missing header leaves -1, which isIon and
        // the TDS and group tests in value treat as absent.
        m_firstIon = m_table.findColumn(hdr::calcium);
        m_lastIon = m_table.findColumn(hdr::silica);
        m_tds = m_table.findColumn(hdr::tds);
        m_group = m_table.findColumn(hdr::group);
        m_name = m_table.findColumn(hdr::name);
        m_separator = m_table.decimalSeparator();
    }

    // Covers Ca to SiO2 inclusive, and only when both were found in that order.
    bool isIon(int column) const
    {
        return m_firstIon >= 0 && m_lastIon >= m_firstIon && column >= m_firstIon &&
               column <= m_lastIon;
    }

    // A non-ion column gives one output column titled with its trimmed header. An ion column puts
    // its unit in the title, and "mg/L et meq/L" adds a second column that reads field 2 and is
    // titled, for example, "Ca[meq/L]".
    void addColumn(int column, std::vector<OutColumn>& out) const
    {
        const std::string header = engine::trim(m_table.cell(0, column));
        if (!isIon(column)) {
            out.push_back({column, false, false, header});
            return;
        }
        out.push_back({column, true, false,
                       ionHeader(header, unitLabel(m_request.value, header))});
        if (m_request.value == ValueChoice::MgAndMeq)
            out.push_back({column, true, true, ionHeader(header, "meq/L")});
    }

    std::string ionHeader(std::string_view header, std::string_view unit) const
    {
        std::string text = std::string(header) + "[" + std::string(unit) + "]";
        // For R, spaces become underscores, so "Ca total[meq/L]" is written as "Ca_total[meq/L]".
        if (m_r)
            std::replace(text.begin(), text.end(), ' ', '_');
        return text;
    }

    // The text of one cell of the output, before the format's cleaning.
    std::string value(int row, const OutColumn& c, bool firstFieldOnly) const
    {
        // A balance column absent from the table yields text such as "problème <HCO3->" on every
        // row, so the gap shows in the output.
        if (c.column < 0)
            return "problème <" + c.header + ">";
        const std::string_view cell = m_table.cell(row, c.column);
        if (c.ion) {
            // The companion always reads the second field, whatever the choice; the first column
            // of the pair goes through ionValue.
            if (c.meqCompanion)
                return std::string(cellField(cell, 2));
            return ionValue(cell, m_request.value, m_table.columnSpecies(c.column, m_species),
                            m_separator);
        }
        // max(legendRow, 0) keeps a not-found result from becoming a negative row index. Row 0
        // holds the headers, and the legendRow > 0 test then refuses it.
        if (c.column == m_group && m_request.legendForGroup) {
            // A group without a legend keeps its number.
            const int legendRow = engine::legendRowOfGroup(m_legend, cell);
            const std::string_view legend = engine::trimmed(engine::gridCell(
                m_legend, static_cast<size_t>(std::max(legendRow, 0)),
                engine::legendColumn::kLegend));
            if (legendRow > 0 && !legend.empty())
                return std::string(legend);
        }
        // Non-ion cells follow the value choice too. With a choice that names field 2, "12|0,6"
        // gives "0,6", while "12" alone falls back to its first field. Selections (firstFieldOnly)
        // always take field 1.
        const int field = fieldOfChoice(m_request.value);
        if (!firstFieldOnly && field > 1 && cellFieldCount(cell) >= field)
            return std::string(cellField(cell, field));
        std::string text(cellField(cell, 1));
        if (m_r && c.column >= m_tds && m_tds >= 0)
            text = engine::trim(text);
        return text;
    }

    // The cell as written: R's missing values, separators and cleaning, or the spreadsheet's
    // separator on numbers.
    std::string finish(std::string text) const
    {
        if (!m_r) {
            const std::string_view t = engine::trimmed(text);
            // Only a cell that reads as a number with the request's separator is rewritten: every
            // '.' and ',' in it becomes that separator. Text cells keep theirs.
            if (!t.empty() && engine::isNumeric(t, m_request.decimalSeparator)) {
                for (char& ch : text)
                    if (ch == '.' || ch == ',')
                        ch = m_request.decimalSeparator;
            }
            return text;
        }
        return rCell(text, m_request.missing);
    }

    // Also used for the title row. Quotes, comparison signs, tabs and line breaks become spaces,
    // and the text is trimmed. An empty result, or one equal to the missing marker in any case
    // (such as "na" for "NA"), becomes the marker exactly as requested.
    static std::string rCell(std::string text, std::string_view missing)
    {
        for (char& ch : text)
            if (ch == '\'' || ch == '<' || ch == '>' || ch == '\t' || ch == '\r' || ch == '\n')
                ch = ' ';
        text = engine::trim(text);
        if (text.empty() || engine::equalsIgnoringCase(text, missing))
            return std::string(missing);
        // Only a cell that is wholly a number takes "." as its separator: the commas of names
        // and comments stay.
        if (engine::isNumeric(text, '.'))
            std::replace(text.begin(), text.end(), ',', '.');
        return text;
    }

    const engine::AnalysisTable& m_table;
    const engine::TextGrid& m_legend;
    const engine::SpeciesTable& m_species;
    const TableExportRequest& m_request;
    bool m_r;
    int m_firstIon = -1, m_lastIon = -1, m_tds = -1, m_group = -1, m_name = -1;
    char m_separator = '.';
};

// The error for a request that yields nothing to write. exportTable returns it before any text is
// built.
engine::Error nothingToSend(std::string message)
{
    engine::Error error;
    error.cause = engine::ErrorCause::NothingToSend;
    error.message = std::move(message);
    return error;
}

// Cells are joined by single tabs with none at the end, and every line ends with "\n" alone.
void appendLine(std::string& out, const std::vector<std::string>& cells)
{
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            out += '\t';
        out += cells[i];
    }
    out += '\n';
}

} // namespace

// Columns 0 to 2 always go in first. A range is added only when both of its ends exist in order,
// and each index only when found. Sorting and removing repeats gives table order, and the last
// filter drops 0, 1 or 2 in a table narrower than three columns.
std::vector<int> standardExportColumns(const engine::AnalysisTable& table)
{
    std::vector<int> columns = {0, 1, 2};
    const auto addRange = [&](std::string_view from, std::string_view to) {
        const int first = table.findColumn(from);
        const int last = table.findColumn(to);
        if (first < 0 || last < first)
            return;
        for (int c = first; c <= last; ++c)
            columns.push_back(c);
    };
    addRange(hdr::calcium, hdr::silica);
    addRange(hdr::tds, hdr::flow);
    for (std::string_view name : {hdr::calciteIndex, hdr::aragoniteIndex, hdr::dolomiteIndex,
                                  hdr::gypsumIndex, hdr::co2PressureAtEquilibrium})
        if (const int c = table.findColumn(name); c >= 0)
            columns.push_back(c);
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    columns.erase(std::remove_if(columns.begin(), columns.end(),
                                 [&](int c) { return c >= table.columnCount(); }),
                  columns.end());
    return columns;
}

// Each name is looked up as given. Misses are appended to unknown, which is not cleared first. The
// result is sorted and has no repeats, so the order of names is lost and a name given twice yields
// one column.
std::vector<int> columnsNamed(const engine::AnalysisTable& table,
                              const std::vector<std::string>& names,
                              std::vector<std::string>& unknown)
{
    std::vector<int> columns;
    for (const std::string& name : names) {
        const int c = table.findColumn(name);
        if (c < 0)
            unknown.push_back(name);
        else
            columns.push_back(c);
    }
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    return columns;
}

// Each piece is the first field of the row's cell in the named column. The joiner goes in even
// when a piece is empty, so NameNumber with name "Puits" and an empty number gives "Puits_". The
// same characters as in rCell are blanked, but an empty result stays empty here; exportTable
// writes the missing marker for it.
std::string uniqueIndexOf(const engine::AnalysisTable& table, int row, const IndexChoice& index)
{
    const auto piece = [&](std::string_view name) {
        return std::string(cellField(table.cell(row, table.findColumn(name)), 1));
    };
    const std::string& j = index.joiner;
    std::string text;
    switch (index.index) {
    case UniqueIndex::Name: text = piece(hdr::name); break;
    case UniqueIndex::NameDate: text = piece(hdr::name) + j + piece(hdr::date); break;
    case UniqueIndex::NameLabel: text = piece(hdr::name) + j + piece(hdr::label); break;
    case UniqueIndex::NameNumber: text = piece(hdr::name) + j + piece(hdr::number); break;
    case UniqueIndex::NumberName: text = piece(hdr::number) + j + piece(hdr::name); break;
    case UniqueIndex::Number: text = piece(hdr::number); break;
    case UniqueIndex::Label: text = piece(hdr::label); break;
    }
    for (char& ch : text)
        if (ch == '\'' || ch == '<' || ch == '>' || ch == '\t' || ch == '\r' || ch == '\n')
            ch = ' ';
    return engine::trim(text);
}

std::string duplicateIndexMessage(int duplicates)
{
    return " pca et hcpc.FactomineR ne supportent pas les doublons dans la première colonne, " +
           std::to_string(duplicates) + " doublon(s) détecté , choisir un index unique";
}

engine::Result<TableExport> exportTable(const engine::Document& document,
                                        const engine::SpeciesTable& species,
                                        const TableExportRequest& request)
{
    const engine::AnalysisTable& table = document.table;
    const Writer w(document, species, request);
    // Row 0 holds the headers, so n is the last analysis row, limited by the rows actually
    // present. A table without analyses gives 0 and no data lines.
    const int n = std::min(table.analysisCount(), table.rowCount() - 1);
    TableExport result;
    result.markedColumns = request.markedColumns;

    const bool r = request.target == ExportTarget::R;
    const bool formatA = r && request.rFormat == RFormat::A;
    const ExportContent content = request.content;

    std::vector<OutColumn> columns;
    int firstRow = 0;
    int lastRow = n;
    bool headerRow = true;
    bool firstFieldOnly = false;

    switch (content) {
    case ExportContent::SelectedCells:
    case ExportContent::SelectedWithName: {
        // The selection is clamped to the table. One lying wholly outside it, or inverted, leaves
        // nothing and returns an error.
        CellRange s = request.selection;
        s.top = std::max(s.top, 0);
        s.left = std::max(s.left, 0);
        s.bottom = std::min(s.bottom, table.rowCount() - 1);
        s.right = std::min(s.right, table.columnCount() - 1);
        if (s.bottom < s.top || s.right < s.left)
            return nothingToSend("aucune cellule sélectionnée à exporter");
        // Selected cells give their first field only; ion columns still follow the unit choice
        // through ionValue.
        firstFieldOnly = true;
        // Columns 0 and 1 are put in front only when they lie left of the selection, so a
        // selection starting at column 1 does not repeat "Nom".
        if (content == ExportContent::SelectedWithName)
            for (int c : {0, 1})
                if (c < s.left)
                    w.addColumn(c, columns);
        for (int c = s.left; c <= s.right; ++c)
            w.addColumn(c, columns);
        // The header row goes first with choice 2; a selection reaching row 0 holds it anyway.
        firstRow = content == ExportContent::SelectedWithName ? std::max(s.top, 1) : s.top;
        lastRow = s.bottom;
        // Plain selections write no separate title line; their row 0, if selected, comes out as a
        // data line.
        headerRow = content == ExportContent::SelectedWithName;
        break;
    }
    case ExportContent::StandardColumns:
    case ExportContent::MarkedColumns:
    case ExportContent::WholeTable: {
        std::vector<int> marked;
        if (content == ExportContent::WholeTable)
            for (int c = 0; c < table.columnCount(); ++c)
                marked.push_back(c);
        else
            marked = content == ExportContent::StandardColumns ? standardExportColumns(table)
                                                                 : request.markedColumns;
        if (formatA && content != ExportContent::WholeTable) {
            // The PCA reads the first column as the names of the points: "Nom" alone, which
            // then carries the unique index.
            const auto has = [&](int c) {
                return std::find(marked.begin(), marked.end(), c) != marked.end();
            };
            // Format a- needs column 1 first and columns 0, 2 and 3 absent. Any other set of marks
            // is corrected: every mark up to 3 is dropped and 1 is put in front, so marks {0, 1,
            // 2, 5, 7} become {1, 5, 7}.
            if (has(0) || !has(1) || has(2) || has(3)) {
                result.marksCorrected = true;
                result.notices.push_back(
                    "Pour l'ACP, il faut décocher n, Libellé, Date et cocher Nom \n de façon à "
                    "choisir l'index UNIQUE ");
                marked.erase(std::remove_if(marked.begin(), marked.end(),
                                            [](int c) { return c <= 3; }),
                             marked.end());
                marked.insert(marked.begin(), 1);
            }
        }
        // The marks are reported after correction. Marks outside the table are then skipped when
        // the columns are built.
        result.markedColumns = marked;
        for (int c : marked)
            if (c >= 0 && c < table.columnCount())
                w.addColumn(c, columns);
        firstRow = 1;
        break;
    }
    case ExportContent::BalanceTemplate:
    case ExportContent::BalanceTemplateValues:
        // All fifteen balance columns always go out, found or not. A found column counts as an ion
        // only inside the Ca to SiO2 range, and only ions carry a unit in their title, which keeps
        // the charge signs.
        for (std::string_view name : kBalanceColumns) {
            const int c = table.findColumn(withoutSigns(name));
            OutColumn out{c, c >= 0 && w.isIon(c), false, std::string(name)};
            if (out.ion)
                out.header = w.ionHeader(name, unitLabel(request.value, withoutSigns(name)));
            columns.push_back(out);
        }
        firstRow = 1;
        // The Values variant writes data rows only.
        headerRow = content == ExportContent::BalanceTemplate;
        break;
    }
    // Also reached when every marked column lies outside the table.
    if (columns.empty())
        return nothingToSend("aucune colonne à exporter");
    // withoutHeader is an R option; spreadsheet exports ignore it.
    if (request.withoutHeader && r)
        headerRow = false;

    // Format a-: the first column carries the unique index and no title.
    const bool indexed = formatA && !columns.empty() && columns.front().column == 1;

    std::vector<std::string> cells;
    cells.reserve(columns.size());
    if (headerRow) {
        cells.clear();
        for (size_t i = 0; i < columns.size(); ++i) {
            std::string title = columns[i].header;
            // In format a-, the first title is blanked even when the first column is not the
            // index. Other R titles go through rCell, so an empty title becomes the missing
            // marker.
            if (formatA && i == 0)
                title.clear();
            else if (r)
                title = Writer::rCell(title, request.missing);
            cells.push_back(std::move(title));
        }
        appendLine(result.text, cells);
        ++result.lineCount;
    }
    std::unordered_set<std::string> seen;
    // Rows run from firstRow to lastRow and never past the table. lastRow may be below firstRow,
    // which gives no data lines.
    for (int row = std::max(firstRow, 0); row <= lastRow && row < table.rowCount(); ++row) {
        cells.clear();
        for (size_t i = 0; i < columns.size(); ++i) {
            // Row 0 is never replaced by an index, so a selection reaching it keeps the header
            // text there.
            if (indexed && i == 0 && row > 0) {
                std::string index = uniqueIndexOf(table, row, request.index);
                // Every index goes into seen, empty ones included, so two rows with an empty index
                // count as one duplicate.
                if (!seen.insert(index).second)
                    ++result.duplicates;
                cells.push_back(index.empty() ? request.missing : index);
                continue;
            }
            cells.push_back(w.finish(w.value(row, columns[i], firstFieldOnly)));
        }
        appendLine(result.text, cells);
        ++result.lineCount;
    }
    // The export still succeeds with duplicates; the caller gets the count and a notice.
    if (result.duplicates > 0)
        result.notices.push_back(duplicateIndexMessage(result.duplicates));
    return result;
}

} // namespace vsq::io
