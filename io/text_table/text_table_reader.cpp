// The text-table reader: tab- or semicolon-separated ".txt" and ".csv" analyses.
#include "text_table_reader.h"

#include "io/headers/header_recognition.h"
#include "io/codepage/code_page.h"
#include "io/text_file.h"

#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/error.h"
#include "engine/feedback.h"
#include "engine/message.h"
#include "engine/number_format.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <optional>

namespace vsq::io {

namespace {

using engine::AnalysisTable;

// The columns that a text import fills, in this order; the table's extra columns follow.
// "Cations" and "Anions" are the words a source header gives once its "[meq]" is cut.
constexpr std::array<std::string_view, 48> kImportColumns = {
    "n",      "Cations", "Anions", "Libellé", "TDS",     "Date", "Groupe", "T°C",
    "pH",     "c25°C",   "c25Lab", "Ca",      "Mg",      "Na",   "K",      "Fer",
    "Fe(II)", "Fe(III)", "Mn",     "Sr",      "Li+",     "Al",   "NH4",    "HCO3",
    "CO3",    "Cl",      "SO4",    "PO4",     "NO3",     "NO2",  "HS-",    "S2-",
    "F",      "Br",      "CO2",    "SiO2",    "H4SiO4",  "TOC",  "18O",    "13C",
    "a_C14",  "2H",      "3H",     "eH",      "densité", "O2",   "Débit",  "TAC",
};

constexpr std::array<std::string_view, 3> kNameKeywords = {"NOM", "NAME", "SAMPLE"};

std::string semicolonsToTabs(std::string_view line)
{
    std::string out(line);
    std::replace(out.begin(), out.end(), ';', '\t');
    return out;
}

bool isHeaderLine(std::string_view line)
{
    const std::string upper = engine::toUpper(line);
    for (std::string_view keyword : kNameKeywords)
        if (engine::contains(upper, keyword))
            return true;
    return false;
}

// The fields of a tab-separated line, as views into it, into `fields` (which keeps its room
// from one line to the next).
void splitTabsInto(std::vector<std::string_view>& fields, std::string_view line)
{
    fields.clear();
    for (size_t from = 0;;) {
        const size_t tab = line.find('\t', from);
        if (tab == std::string_view::npos) {
            fields.push_back(line.substr(from));
            return;
        }
        fields.push_back(line.substr(from, tab - from));
        from = tab + 1;
    }
}

std::vector<std::string_view> splitTabs(std::string_view line)
{
    std::vector<std::string_view> fields;
    splitTabsInto(fields, line);
    return fields;
}

// The 0-based field that holds byte `position` of a tab-separated line.
int fieldAt(std::string_view line, size_t position)
{
    return static_cast<int>(
        std::count(line.begin(), line.begin() + static_cast<long>(position), '\t'));
}

// The header line as the import reads it: double quotes, "+" and "-" removed, accents
// repaired, and every field after the first replaced by its canonical name.
std::string rewriteHeader(std::string_view line, const CorrespondenceFile* correspondence)
{
    std::string cleaned;
    cleaned.reserve(line.size());
    for (char c : line)
        if (c != '"' && c != '+' && c != '-')
            cleaned.push_back(c);
    const std::string repaired = repairAccents(cleaned);
    const std::vector<std::string_view> fields = splitTabs(repaired);
    std::string out(fields.front());
    for (size_t i = 1; i < fields.size(); ++i) {
        out.push_back('\t');
        out += textImportCanonicalName(engine::toUpper(engine::trimmed(fields[i])), correspondence);
    }
    return out;
}

// The name column: the field that ends with the keyword, else the first field holding it.
// `upperHeader` ends with a tab. The keyword is the last of "NOM", "NAME", "SAMPLE" that the
// header holds; a header that lost all three in the rewrite keeps its names in field 0.
int nameField(const std::string& upperHeader)
{
    std::string_view keyword;
    for (std::string_view candidate : kNameKeywords)
        if (engine::contains(upperHeader, candidate))
            keyword = candidate;
    if (keyword.empty())
        return 0;
    const std::string withTab = std::string(keyword) + '\t';
    size_t at = upperHeader.find(withTab);
    if (at == std::string::npos)
        at = upperHeader.find(keyword);
    return fieldAt(upperHeader, at);
}

// Finds the header field that ends with `upperName` (searched as name + tab in a header that
// ends with a tab) and blanks those characters with "_" so that no later name can match them
// ("HCO3" is taken before "CO3", "CO2" and "SiO2" before "O2"). -1 when none.
// The sequence number "n" takes a whole field "N" only: many words end with an N ("STATION",
// "ÉCHANTILLON") and would otherwise replace every sequence number with a blank.
int takeColumn(std::string& upperHeader, const std::string& upperName, bool wholeField)
{
    const std::string withTab = upperName + '\t';
    size_t at = upperHeader.find(withTab);
    while (wholeField && at != std::string::npos && at > 0 && upperHeader[at - 1] != '\t')
        at = upperHeader.find(withTab, at + 1);
    if (at == std::string::npos)
        return -1;
    std::fill_n(upperHeader.begin() + static_cast<long>(at), upperName.size(), '_');
    return fieldAt(upperHeader, at);
}

// Turns the auto-create mode on for the time of the import: a source column without a table
// column ("Cations", "Anions") gets one instead of being lost.
class AutoCreateOn {
public:
    explicit AutoCreateOn(AnalysisTable& table) : m_table(table), m_previous(table.autoCreate())
    {
        table.setAutoCreate(true);
    }
    ~AutoCreateOn() { m_table.setAutoCreate(m_previous); }
    AutoCreateOn(const AutoCreateOn&) = delete;
    AutoCreateOn& operator=(const AutoCreateOn&) = delete;

private:
    AnalysisTable& m_table;
    bool m_previous;
};

engine::Error headerWithoutTabError(const std::string& path, const std::string& line,
                                    int lineNumber)
{
    engine::Message message;
    message.text(982) << " " << path << "\r";
    message.text(983) << "\n"
                      << "<" << line << ">  sur " << lineNumber << "  ";
    message.text(392);
    message.text(983);
    return engine::Error::headerWithoutTab(path, lineNumber, message.render());
}

// A data field as the table takes it: a field written in double quotes (as spreadsheets export
// texts holding the separator) loses them, and its doubled quotes become single ones.
std::string fieldText(std::string_view field)
{
    const std::string_view t = engine::trimmed(field);
    if (t.size() < 2 || t.front() != '"' || t.back() != '"')
        return std::string(field);
    std::string out;
    const std::string_view inner = t.substr(1, t.size() - 2);
    for (size_t i = 0; i < inner.size(); ++i) {
        out.push_back(inner[i]);
        if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"')
            ++i;
    }
    return out;
}

// The same without a copy when the field is not quoted (nearly always): the field itself, or the
// unquoted text built in `scratch`.
std::string_view fieldView(std::string_view field, std::string& scratch)
{
    const std::string_view t = engine::trimmed(field);
    if (t.size() < 2 || t.front() != '"' || t.back() != '"')
        return field;
    scratch = fieldText(field);
    return scratch;
}

// The "#unit=" value of a line, or nothing: with tabs and semicolons taken as spaces, the line
// trimmed begins with "#unit="; the text after it, trimmed.
std::optional<std::string> unitOfLine(std::string_view line)
{
    constexpr std::string_view kMarker = "#unit=";
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == ';'; };
    size_t start = 0;
    while (start < line.size() && blank(line[start]))
        ++start;
    if (line.substr(start, kMarker.size()) != kMarker)
        return std::nullopt;
    std::string value(line.substr(start + kMarker.size()));
    std::replace(value.begin(), value.end(), '\t', ' ');
    std::replace(value.begin(), value.end(), ';', ' ');
    return engine::trim(value);
}

std::optional<std::string> findUnit(const std::vector<std::string_view>& lines)
{
    for (std::string_view line : lines)
        if (auto unit = unitOfLine(line))
            return unit;
    return std::nullopt;
}

// The factor from the source unit to mg/L for one ion column; 1 when the species is unknown
// (the value then stays as written rather than becoming 0).
long double toMgFactor(std::string_view column, SourceUnit unit,
                       const engine::SpeciesTable& species)
{
    const engine::Species* s = species.find(column);
    if (!s || s->molarMass == 0)
        return 1;
    if (unit == SourceUnit::MeqPerL && s->charge != 0)
        return s->molarMass / std::abs(s->charge); // g/mol per charge: mg per meq
    return s->molarMass;                           // mmol/L, or meq/L of an uncharged species
}

} // namespace

bool TextTableReader::canRead(const std::filesystem::path& path) const
{
    const std::string extension = engine::toUpper(path.extension().string());
    return extension == ".TXT" || extension == ".CSV";
}

engine::Result<ImportSummary> TextTableReader::read(const std::filesystem::path& path,
                                                    engine::Document& document,
                                                    const ImportOptions& options) const
{
    auto bytes = readFileBytes(path);
    if (!bytes)
        return bytes.error();
    const std::string text = decodeOwnedText(std::move(*bytes));
    return importViews(splitLines(text), path.string(), document, options);
}

engine::Result<engine::TextGrid> TextTableReader::preview(const std::filesystem::path& path,
                                                          int rows) const
{
    auto lines = readTextLines(path);
    if (!lines)
        return lines.error();
    engine::TextGrid grid;
    const size_t count = std::min(lines->size(), static_cast<size_t>(std::max(rows, 0)));
    grid.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const std::string line = semicolonsToTabs((*lines)[i]);
        engine::TextRow row;
        for (std::string_view field : splitTabs(line))
            row.emplace_back(field);
        grid.push_back(std::move(row));
    }
    return grid;
}

std::optional<std::string> TextTableReader::findUnitLine(const std::vector<std::string>& lines)
{
    return findUnit(std::vector<std::string_view>(lines.begin(), lines.end()));
}

engine::Result<ImportSummary> TextTableReader::importLines(const std::vector<std::string>& lines,
                                                           const std::string& path,
                                                           engine::Document& document,
                                                           const ImportOptions& options)
{
    return importViews(std::vector<std::string_view>(lines.begin(), lines.end()), path, document,
                       options);
}

namespace {

// What the import does for one of its columns, decided once before the rows are filled.
struct ColumnPlan {
    enum class Kind { Sequence, GroupOne, Group, Text, Number } kind;
    int field = -1;  // in the source lines
    int target = -1; // in the table
    int width = 4;   // of the decimal alignment
    bool convert = false;
    long double factor = 1; // source unit to mg/L
};

} // namespace

engine::Result<ImportSummary>
TextTableReader::importViews(const std::vector<std::string_view>& lines, const std::string& path,
                             engine::Document& document, const ImportOptions& options)
{
    // The unit: the file's own "#unit=" line wins over the user's choice.
    SourceUnit unit = SourceUnit::MgPerL;
    const std::optional<std::string> unitText = findUnit(lines);
    if (!unitText || !parseUnit(*unitText, unit)) {
        if (!options.unitGiven)
            return engine::Error::unknownUnit(path, unitText.value_or(std::string()));
        unit = options.unit;
    }

    // Lines with semicolons are read with tabs in their place; the others where they lie.
    std::deque<std::string> converted;
    std::vector<std::string_view> work;
    work.reserve(lines.size());
    for (std::string_view line : lines) {
        if (line.find(';') == std::string_view::npos) {
            work.push_back(line);
        } else {
            converted.push_back(semicolonsToTabs(line));
            work.push_back(converted.back());
        }
    }

    // The header: the first line naming the sample column.
    size_t headerIndex = 0;
    while (headerIndex < work.size() && !isHeaderLine(work[headerIndex]))
        ++headerIndex;
    if (headerIndex == work.size())
        return engine::Error::noHeaderLine(path);
    // Only the header line is rewritten: a data line whose name holds "NOM" keeps its signs.
    const std::string header = rewriteHeader(work[headerIndex], options.correspondence);
    if (header.find('\t') == std::string::npos)
        return headerWithoutTabError(path, header, static_cast<int>(headerIndex) + 1);
    std::string upperHeader = engine::toUpper(header) + '\t'; // so the last field ends in a tab

    // The place title: the "LIEU" field of the first line above the header that has one.
    std::string placeTitle = "Lieu :";
    for (size_t i = 0; i < headerIndex; ++i) {
        if (!engine::contains(engine::toUpper(work[i]), "LIEU"))
            continue;
        for (std::string_view field : splitTabs(work[i])) {
            if (engine::contains(engine::toUpper(field), "LIEU")) {
                placeTitle = std::string(field);
                break;
            }
        }
        break;
    }

    // The analyses: every later line with a name.
    const int nameColumn = nameField(upperHeader);
    std::vector<std::string_view> analyses;
    std::vector<std::string_view> fields; // of one line, views into it
    std::string scratch;
    for (size_t i = headerIndex + 1; i < work.size(); ++i) {
        splitTabsInto(fields, work[i]);
        const auto nameAt = static_cast<size_t>(nameColumn);
        if (nameAt < fields.size() && !engine::trimmed(fieldView(fields[nameAt], scratch)).empty())
            analyses.push_back(work[i]);
    }
    const int count = static_cast<int>(analyses.size());

    engine::AnalysisTable& table = document.table;
    const AutoCreateOn autoCreate(table);
    const char separator = table.decimalSeparator();
    table.clearData();
    table.setRowCount(std::max(count + 1, 2));
    table.setAnalysisCount(count);
    for (int row = 1; row < table.rowCount(); ++row)
        table.setCell(row, 0, std::string()); // clearData leaves column 0
    document.placeTitle = placeTitle;
    const ImportSummary summary{count, static_cast<int>(lines.size())};

    // The columns, in their order: each is found in the header (its characters blanked so that
    // no later name takes them) and given its table column; a stop between columns leaves the
    // later ones empty.
    std::vector<std::string> columns(kImportColumns.begin(), kImportColumns.end());
    for (const std::string& extra : table.extraColumns())
        columns.push_back(extra);
    const engine::SpeciesTable builtinSpecies;
    const engine::SpeciesTable& species = options.species ? *options.species : builtinSpecies;
    engine::Feedback* feedback = options.feedback;
    const long long total = static_cast<long long>(columns.size());
    const int nameTableColumn = table.column(engine::header::name);
    std::vector<ColumnPlan> plans;
    for (size_t c = 0; c < columns.size(); ++c) {
        const std::string& name = columns[c];
        if (feedback)
            feedback->progress(std::to_string(c + 1) + "/48 " + name + "          ",
                               static_cast<long long>(c) + 1, total);
        const int field =
            takeColumn(upperHeader, engine::toUpper(name), name == engine::header::number);
        ColumnPlan plan{};
        plan.field = field;
        if (field < 0) {
            plan.target = table.findColumn(name);
            if (name == engine::header::number)
                plan.kind = ColumnPlan::Kind::Sequence;
            else if (name == engine::header::group)
                plan.kind = ColumnPlan::Kind::GroupOne;
            else
                plan.target = -1; // stays empty
        } else {
            plan.target = table.column(name, feedback);
            plan.kind = name == engine::header::group ? ColumnPlan::Kind::Group
                        : name == engine::header::label || name == engine::header::date
                            ? ColumnPlan::Kind::Text
                            : ColumnPlan::Kind::Number;
            plan.width = name == engine::header::alkalinity ? 2 : 4;
            plan.convert = unit != SourceUnit::MgPerL && engine::isConvertedIon(name);
            plan.factor = plan.convert ? toMgFactor(name, unit, species) : 1;
        }
        if (plan.target >= 0)
            plans.push_back(plan);
        if (feedback && feedback->stopRequested())
            break;
    }

    // The rows, one after the other: each analysis' line is read once and its row of the table
    // written at once, which keeps both in the cache (a column at a time over the whole table
    // would walk every row once per column).
    std::string cell, number;
    for (int a = 0; a < count; ++a) {
        const int row = a + 1;
        splitTabsInto(fields, analyses[static_cast<size_t>(a)]);
        const std::string_view* line = fields.data();
        const size_t fieldCount = fields.size();
        table.reserveRowText(row, 2 * analyses[static_cast<size_t>(a)].size() + 64);
        table.setCell(row, nameTableColumn,
                      engine::trimmed(fieldView(line[static_cast<size_t>(nameColumn)], scratch)));
        for (const ColumnPlan& plan : plans) {
            const std::string_view source =
                static_cast<size_t>(plan.field) < fieldCount
                    ? fieldView(line[static_cast<size_t>(plan.field)], scratch)
                    : std::string_view();
            switch (plan.kind) {
            case ColumnPlan::Kind::Sequence:
                cell.clear();
                engine::appendCell(cell, row, 4, 0, separator);
                table.setCell(row, plan.target, cell);
                break;
            case ColumnPlan::Kind::GroupOne:
                table.setCell(row, plan.target, "1");
                break;
            case ColumnPlan::Kind::Group:
                table.setCell(row, plan.target, engine::groupDigits(source));
                break;
            case ColumnPlan::Kind::Text:
                table.setCell(row, plan.target, source);
                break;
            case ColumnPlan::Kind::Number:
                number.clear();
                if (!engine::normaliseImportedNumberInto(number, source, separator)) {
                    table.setCell(row, plan.target, " "); // no number: a blank, never "0"
                    break;
                }
                if (plan.convert) {
                    const long double value =
                        engine::parseNumber(number, separator, feedback) * plan.factor; // mg/L
                    number = engine::formatGeneral(value, 5, separator);
                }
                cell.clear();
                engine::appendAlignedDecimal(cell, number, plan.width, separator);
                table.setCell(row, plan.target, cell);
                break;
            }
        }
    }
    table.refreshCachedColumns();
    return summary;
}

} // namespace vsq::io
