// The tab-separated text writer: a column plan made once, then the rows appended line by line.
#include "text_table_writer.h"

#include "io/codepage/code_page.h"
#include "io/text_file.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/number_format.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace vsq::io {

namespace {

constexpr size_t kPiece = size_t{1} << 20; // bytes of text converted and written at once

// The four fields that the Ryznar/Langelier column stands for.
constexpr std::array<std::string_view, 4> kRyznarLangelierFields = {"Ryznar", "R-tendance",
                                                                    "Langelier", "L-tendance"};

// A backslash, a tab, a line end, or another control character (written as a space).
bool needsEscape(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return c == '\\' || b < 0x20 || b == 0x7F;
}

// The position of the first character that needs an escape, or the text's size. Cells are
// mostly digits, spaces and letters: eight bytes are tested at once for a byte below 0x20, a
// backslash or a delete, and only a word that holds one is looked at byte by byte.
size_t firstToEscape(std::string_view text)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    auto zeroByte = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighs; };
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        const std::uint64_t below32 = (word - kOnes * 0x20) & ~word & kHighs;
        if ((below32 | zeroByte(word ^ (kOnes * '\\')) | zeroByte(word ^ (kOnes * 0x7F))) == 0)
            continue;
        for (size_t k = i; k < i + 8; ++k)
            if (needsEscape(text[k]))
                return k;
    }
    for (; i < text.size(); ++i)
        if (needsEscape(text[i]))
            return i;
    return text.size();
}

// A cell as one field: "\" -> "\\", tab -> "\t", LF -> "\n", CR -> "\r"; any other control
// character (a NUL byte ...) becomes a space, which no reader mistakes for anything.
void appendEscaped(std::string& out, std::string_view text)
{
    size_t start = 0;
    for (size_t i = firstToEscape(text); i < text.size();
         i = start + firstToEscape(text.substr(start))) {
        out.append(text.substr(start, i - start));
        switch (text[i]) {
        case '\t':
            out.append("\\t");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\\':
            out.append("\\\\");
            break;
        default:
            out.push_back(' ');
            break;
        }
        start = i + 1;
    }
    out.append(text.substr(start));
}

// The Ryznar/Langelier cell as exactly four fields: the texts between its tabs, missing ones empty;
// the fourth takes the rest of the cell, whose further tabs are escaped with it.
void appendRyznarLangelier(std::string& out, std::string_view cell, bool trim)
{
    for (size_t field = 0; field < kRyznarLangelierFields.size(); ++field) {
        if (field > 0)
            out.push_back('\t');
        std::string_view text = cell;
        if (field + 1 < kRyznarLangelierFields.size()) {
            const size_t tab = cell.find('\t');
            text = cell.substr(0, tab);
            cell = tab == std::string_view::npos ? std::string_view() : cell.substr(tab + 1);
        }
        appendEscaped(out, trim ? engine::trimmed(text) : text);
    }
}

// The group number 1 to 30 of a "Groupe" cell; 0 for anything else.
int groupNumber(std::string_view cell)
{
    const std::string_view text = engine::trimmed(cell);
    if (text.empty() || text.size() > 3)
        return 0;
    int group = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return 0;
        group = group * 10 + (c - '0');
    }
    return group >= 1 && group <= engine::Document::kGroups ? group : 0;
}

enum class ColumnRole {
    Cell,            // one escaped field
    RyznarLangelier, // four fields
    ConvertedIon,    // plain form in meq/L or mmol/L: the value converted from mg/L
};

struct ColumnPlan {
    ColumnRole role = ColumnRole::Cell;
    const engine::Species* species = nullptr; // ConvertedIon: molar mass and charge, or null
};

// What each column writes and each group's legend, settled before the first row so that the
// row loop looks nothing up by name.
class TabTextFormatter {
public:
    TabTextFormatter(const engine::Document& document, const TabTextOptions& options)
        : m_table(document.table), m_plain(options.plain), m_unit(options.outputUnit),
          m_separator(document.table.decimalSeparator())
    {
        const bool converting = m_plain && m_unit != SourceUnit::MgPerL;
        const engine::SpeciesTable* species = options.species;
        if (converting && !species)
            species = &m_builtinSpecies.emplace();
        m_columns.resize(static_cast<size_t>(m_table.columnCount()));
        for (int c = 0; c < m_table.columnCount(); ++c) {
            ColumnPlan& plan = m_columns[static_cast<size_t>(c)];
            const std::string_view header = engine::trimmed(m_table.cell(0, c));
            if (header == engine::header::ryznarLangelier) {
                plan.role = ColumnRole::RyznarLangelier;
            } else if (converting && engine::isConvertedIon(header)) {
                plan.role = ColumnRole::ConvertedIon;
                plan.species = m_table.columnSpecies(c, *species);
            }
        }
        m_groupColumn = m_table.findColumn(engine::header::group);
        for (int g = 1; g <= engine::Document::kGroups; ++g)
            appendEscaped(
                m_legends[static_cast<size_t>(g)],
                engine::trimmed(engine::gridCell(document.legend, static_cast<size_t>(g), 1)));
    }

    // The last analysis row written: N, or fewer when the table holds fewer rows.
    int lastRow() const { return std::min(m_table.rowCount() - 1, m_table.analysisCount()); }

    void appendHeader(std::string& out) const
    {
        for (int c = 0; c < m_table.columnCount(); ++c) {
            if (c > 0)
                out.push_back('\t');
            const ColumnPlan& plan = m_columns[static_cast<size_t>(c)];
            const std::string_view header = m_table.cell(0, c);
            switch (plan.role) {
            case ColumnRole::Cell:
                appendEscaped(out, header);
                break;
            case ColumnRole::RyznarLangelier:
                for (size_t field = 0; field < kRyznarLangelierFields.size(); ++field) {
                    if (field > 0)
                        out.push_back('\t');
                    out.append(kRyznarLangelierFields[field]);
                }
                break;
            case ColumnRole::ConvertedIon:
                appendEscaped(out, engine::trimmed(header));
                out.append(" [");
                out.append(unitName(m_unit));
                out.push_back(']');
                break;
            }
        }
        out.push_back('\t');
        out.append(kLegendHeader);
    }

    void appendRow(std::string& out, int row) const
    {
        for (int c = 0; c < m_table.columnCount(); ++c) {
            if (c > 0)
                out.push_back('\t');
            const ColumnPlan& plan = m_columns[static_cast<size_t>(c)];
            const std::string_view cell = m_table.cell(row, c);
            switch (plan.role) {
            case ColumnRole::Cell:
                appendEscaped(out, m_plain ? engine::firstField(cell) : cell);
                break;
            case ColumnRole::RyznarLangelier:
                appendRyznarLangelier(out, cell, m_plain);
                break;
            case ColumnRole::ConvertedIon:
                appendConverted(out, row, c, plan, cell);
                break;
            }
        }
        out.push_back('\t');
        out.append(m_legends[static_cast<size_t>(groupNumber(m_table.cell(row, m_groupColumn)))]);
    }

private:
    // An ion cell in meq/L or mmol/L: the same arithmetic as AnalysisTable::valueMeq and
    // valueMmol, with the column's species found once instead of at every cell. A detection
    // limit keeps its "<"; a value text that is no number is written as it stands.
    void appendConverted(std::string& out, int row, int column, const ColumnPlan& plan,
                         std::string_view cell) const
    {
        const std::string_view value = engine::firstField(cell);
        if (value.empty())
            return;
        const bool limit = value.front() == '<';
        if (!engine::isNumeric(limit ? engine::trimmed(value.substr(1)) : value, m_separator)) {
            appendEscaped(out, value);
            return;
        }
        long double converted = m_table.value(row, column); // mg/L
        const engine::Species* species = plan.species;
        if (species && species->molarMass != 0) {
            converted /= species->molarMass; // mmol/L
            if (m_unit == SourceUnit::MeqPerL && species->charge != 0)
                converted *= std::abs(species->charge); // meq/L
        }
        if (limit)
            out.push_back('<');
        out.append(engine::formatGeneral(converted, 6, m_separator));
    }

    const engine::AnalysisTable& m_table;
    const bool m_plain;
    const SourceUnit m_unit;
    const char m_separator;
    std::optional<engine::SpeciesTable> m_builtinSpecies;
    std::vector<ColumnPlan> m_columns;
    int m_groupColumn = -1;
    std::array<std::string, engine::Document::kGroups + 1> m_legends; // escaped; entry 0 empty
};

} // namespace

std::vector<std::string> tabTextLines(const engine::Document& document,
                                      const TabTextOptions& options)
{
    const TabTextFormatter formatter(document, options);
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(std::max(formatter.lastRow(), 0)) + 1);
    formatter.appendHeader(lines.emplace_back());
    for (int row = 1; row <= formatter.lastRow(); ++row)
        formatter.appendRow(lines.emplace_back(), row);
    return lines;
}

// A table of 100,000 analyses is some 250 MB of text, which is never held whole: each piece ends
// with a whole line, so a Windows-1252 conversion never cuts a character in two.
engine::Result<void> writeTabText(const engine::Document& document,
                                  const std::filesystem::path& path, const TabTextOptions& options)
{
    const TabTextFormatter formatter(document, options);
    const std::string_view lineEnd = options.windows1252 ? "\r\n" : "\n";
    AtomicFileWriter writer(path, {.replaceReadOnly = options.replaceReadOnly});
    std::string piece;
    piece.reserve(kPiece + (size_t{64} << 10));
    auto flush = [&] {
        if (options.windows1252)
            writer.write(toWindows1252(piece));
        else
            writer.write(piece);
        piece.clear();
    };
    formatter.appendHeader(piece);
    piece.append(lineEnd);
    for (int row = 1; row <= formatter.lastRow(); ++row) {
        formatter.appendRow(piece, row);
        piece.append(lineEnd);
        if (piece.size() >= kPiece)
            flush();
    }
    flush();
    return writer.commit();
}

std::string escapeTabField(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    appendEscaped(escaped, text);
    return escaped;
}

std::string unescapeTabField(std::string_view text)
{
    std::string plain;
    plain.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            plain.push_back(text[i]);
            continue;
        }
        switch (text[i + 1]) {
        case '\\':
            plain.push_back('\\');
            break;
        case 't':
            plain.push_back('\t');
            break;
        case 'n':
            plain.push_back('\n');
            break;
        case 'r':
            plain.push_back('\r');
            break;
        default:
            plain.push_back('\\');
            continue; // not an escape: the next character stays
        }
        ++i;
    }
    return plain;
}

} // namespace vsq::io
