// The text-table reader: tab-, semicolon- or comma-separated tables of analyses.
#include "text_table_reader.h"

#include "text_table_writer.h"

#include "io/headers/header_recognition.h"
#include "io/import/import_plan.h"
#include "io/table_limits.h"
#include "io/codepage/code_page.h"
#include "io/file_head.h"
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
#include <deque>
#include <map>
#include <optional>

namespace vsq::io {

namespace {

using engine::AnalysisTable;

// The columns that a text import fills, in this order (the progress shows them one by one);
// the table's extra columns follow.
constexpr std::array<std::string_view, 48> kImportColumns = {
    engine::header::number,
    "Cations",
    "Anions",
    engine::header::label,
    engine::header::tds,
    engine::header::date,
    engine::header::group,
    engine::header::temperature,
    engine::header::ph,
    engine::header::conductivity,
    engine::header::labConductivity,
    engine::header::calcium,
    engine::header::magnesium,
    engine::header::sodium,
    engine::header::potassium,
    engine::header::iron,
    engine::header::ironII,
    engine::header::ironIII,
    engine::header::manganese,
    engine::header::strontium,
    engine::header::lithium,
    engine::header::aluminium,
    engine::header::ammonium,
    engine::header::bicarbonate,
    engine::header::carbonate,
    engine::header::chloride,
    engine::header::sulphate,
    engine::header::phosphate,
    engine::header::nitrate,
    engine::header::nitrite,
    engine::header::hydrogenSulphide,
    engine::header::sulphide,
    engine::header::fluoride,
    engine::header::bromide,
    engine::header::carbonDioxide,
    engine::header::silica,
    engine::header::h4sio4,
    engine::header::toc,
    engine::header::oxygen18,
    engine::header::carbon13,
    engine::header::carbon14Activity,
    engine::header::deuterium,
    engine::header::tritium,
    engine::header::redoxPotential,
    engine::header::density,
    engine::header::oxygen,
    engine::header::flow,
    engine::header::alkalinity,
};

constexpr std::array<std::string_view, 3> kNameKeywords = {"NOM", "NAME", "SAMPLE"};

// Lines searched for a header that names no NOM, NAME or SAMPLE column.
constexpr size_t kHeaderSearchLines = 40;
// Data rows kept in the plan for the preview.
constexpr size_t kSampleRows = 12;

bool holdsNameKeyword(std::string_view line)
{
    const std::string upper = engine::toUpper(line);
    for (std::string_view keyword : kNameKeywords)
        if (engine::contains(upper, keyword))
            return true;
    return false;
}

// The separator of a line: a tab when it holds one, else a semicolon, else a comma; none when
// it holds none of them.
char separatorOf(std::string_view line)
{
    for (char separator : {'\t', ';', ','})
        if (line.find(separator) != std::string_view::npos)
            return separator;
    return '\0';
}

// Splits lines into fields: views into the line, or into its own store for a field written in
// double quotes (as spreadsheets write texts that hold the separator), whose doubled quotes
// become single ones. The program's own tab text has its escapes undone.
class FieldSplitter {
public:
    FieldSplitter(char separator, bool unescape) : m_separator(separator), m_unescape(unescape) {}

    const std::vector<std::string_view>& split(std::string_view line)
    {
        m_fields.clear();
        m_store.clear();
        if (line.find('"') == std::string_view::npos &&
            (!m_unescape || line.find('\\') == std::string_view::npos)) {
            splitPlain(line);
            return m_fields;
        }
        size_t at = 0;
        while (true) {
            size_t start = at;
            while (start < line.size() && line[start] == ' ')
                ++start;
            if (start < line.size() && line[start] == '"') {
                std::string& text = m_store.emplace_back();
                size_t i = start + 1;
                for (; i < line.size(); ++i) {
                    if (line[i] == '"') {
                        if (i + 1 < line.size() && line[i + 1] == '"') {
                            text.push_back('"');
                            ++i;
                            continue;
                        }
                        break;
                    }
                    text.push_back(line[i]);
                }
                // Anything between the closing quote and the separator belongs to the field.
                const size_t end = line.find(m_separator, std::min(i + 1, line.size()));
                if (i + 1 < line.size())
                    text.append(line.substr(
                        i + 1, (end == std::string_view::npos ? line.size() : end) - (i + 1)));
                push(text, true);
                if (end == std::string_view::npos)
                    return m_fields;
                at = end + 1;
                continue;
            }
            const size_t end = line.find(m_separator, at);
            push(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at),
                 false);
            if (end == std::string_view::npos)
                return m_fields;
            at = end + 1;
        }
    }

private:
    void splitPlain(std::string_view line)
    {
        for (size_t from = 0;;) {
            const size_t end = line.find(m_separator, from);
            if (end == std::string_view::npos) {
                m_fields.push_back(line.substr(from));
                return;
            }
            m_fields.push_back(line.substr(from, end - from));
            from = end + 1;
        }
    }

    void push(std::string_view field, bool stored)
    {
        if (m_unescape && field.find('\\') != std::string_view::npos) {
            // A cell holds no line end: an escaped one comes back as a space.
            std::string text = unescapeTabField(field);
            std::replace(text.begin(), text.end(), '\n', ' ');
            std::replace(text.begin(), text.end(), '\r', ' ');
            m_store.push_back(std::move(text));
            m_fields.push_back(m_store.back());
            return;
        }
        if (stored)
            m_fields.push_back(m_store.back());
        else
            m_fields.push_back(field);
    }

    char m_separator;
    bool m_unescape;
    std::vector<std::string_view> m_fields;
    std::deque<std::string> m_store;
};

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

// Turns the auto-create mode on for the time of the import: a source column without a table
// column gets one instead of being lost.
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

// The header line: the first line that holds NOM, NAME or SAMPLE and a separator, or, within
// the first lines, one with a column of names and three ion columns. A NOM line without any
// separator is the header only when no other line is.
struct HeaderSearch {
    size_t line = 0;
    char separator = '\0';
    std::optional<engine::Error> error;
};

bool looksLikeHeader(std::string_view line, char separator, const MappingContext& context)
{
    FieldSplitter splitter(separator, false);
    const auto& fields = splitter.split(line);
    bool name = false;
    for (std::string_view field : fields)
        name = name || nameHeaderRank(field).has_value();
    if (!name)
        return false;
    int ions = 0;
    for (size_t f = 0; f < fields.size() && ions < 3; ++f) {
        const ColumnChoice c = recogniseColumn(static_cast<int>(f), fields[f], context);
        if (engine::isConvertedIon(c.target))
            ++ions;
    }
    return ions >= 3;
}

HeaderSearch findHeader(const std::vector<std::string_view>& lines, const std::string& path,
                        const MappingContext& context)
{
    std::optional<size_t> withoutSeparator;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (engine::trimmed(line).empty() || unitOfLine(line))
            continue;
        const char separator = separatorOf(line);
        if (holdsNameKeyword(line)) {
            if (separator)
                return {i, separator, std::nullopt};
            if (!withoutSeparator)
                withoutSeparator = i;
            continue;
        }
        if (separator && i < kHeaderSearchLines && looksLikeHeader(line, separator, context))
            return {i, separator, std::nullopt};
    }
    HeaderSearch none;
    if (withoutSeparator)
        none.error =
            engine::Error::headerWithoutTab(path, static_cast<int>(*withoutSeparator) + 1,
                                            std::string(engine::trimmed(lines[*withoutSeparator])));
    else
        none.error = engine::Error::noHeaderLine(path);
    return none;
}

// The sample column: a header that is a name of its own ("NOM", "Sample ID", "Station" ...),
// else the field that ends with the last of NOM, NAME, SAMPLE that the header holds, else the
// first field holding it.
int findNameField(const std::vector<std::string_view>& fields, std::string& note)
{
    int best = -1;
    int bestRank = 1000;
    for (size_t f = 0; f < fields.size(); ++f) {
        const auto rank = nameHeaderRank(fields[f]);
        if (rank && *rank < bestRank) {
            best = static_cast<int>(f);
            bestRank = *rank;
        }
    }
    if (best >= 0) {
        note = bestRank == 0 ? "" : "nom de colonne reconnu";
        return best;
    }
    std::string upperHeader;
    for (std::string_view field : fields)
        upperHeader += engine::toUpper(field) + '\t';
    std::string_view keyword;
    for (std::string_view candidate : kNameKeywords)
        if (engine::contains(upperHeader, candidate))
            keyword = candidate;
    if (keyword.empty())
        return -1;
    note = "intitulé contenant " + std::string(keyword);
    int first = -1;
    for (size_t f = 0; f < fields.size(); ++f) {
        const std::string upper = engine::toUpper(engine::trimmed(fields[f]));
        if (upper.size() >= keyword.size() &&
            std::string_view(upper).substr(upper.size() - keyword.size()) == keyword)
            return static_cast<int>(f);
        if (first < 0 && engine::contains(upper, keyword))
            first = static_cast<int>(f);
    }
    return first;
}

// The program's own tab text: its header begins "n", "Nom", "Libellé" on the first line.
bool isOwnHeader(const std::vector<std::string_view>& fields)
{
    return fields.size() >= 3 && fields[0] == engine::header::number &&
           fields[1] == engine::header::name && fields[2] == engine::header::label;
}

bool isCanonical(std::string_view name)
{
    for (const engine::CanonicalColumn& column : engine::canonicalColumns())
        if (column.header == name)
            return true;
    return false;
}

// What the import does for one table column, decided once before the rows are filled.
struct ColumnPlan {
    enum class Kind { Sequence, GroupOne, Group, Text, Number } kind;
    int field = -1;  // in the source lines
    int target = -1; // in the table
    int width = 4;   // of the decimal alignment
    Conversion conversion;
    bool convert = false;
    bool decimalShift = false;
    int report = -1; // the plan column it reports to
};

// A number as the number reading takes it: a lower-case exponent ("2.5e+01", "1e3", as R and
// most instruments write) made upper case, only for an "e" between a digit and a digit or sign;
// a typographic minus sign (U+2212, as publications print it) made "-".
std::string_view plainNumber(std::string_view text, std::string& scratch)
{
    constexpr std::string_view kMinus = "\xE2\x88\x92";
    if (text.find(kMinus) != std::string_view::npos) {
        scratch = engine::replaceAll(text, kMinus, "-");
        text = scratch;
    }
    const size_t e = text.find('e');
    if (e == std::string_view::npos || e == 0 || e + 1 >= text.size())
        return text;
    const char before = text[e - 1];
    const char after = text[e + 1];
    const bool digitBefore = (before >= '0' && before <= '9') || before == '.' || before == ',';
    const bool digitAfter = (after >= '0' && after <= '9') || after == '+' || after == '-';
    if (!digitBefore || !digitAfter)
        return text;
    std::string upper(text);
    upper[e] = 'E';
    scratch = std::move(upper);
    return scratch;
}

// The marks laboratories write for a value they do not give: not available, not detected,
// below the detection or quantification limit.
bool isMissingMark(std::string_view text)
{
    static constexpr std::string_view kMarks[] = {
        "NA",  "N/A", "N.A.", "N.A",  "NAN",  "ND",    "N.D.",   "N.D", "NR",   "NM",    "NS",
        "BDL", "BLD", "<LD",  "<DL",  "<LOD", "<LQ",   "<QL",    "LD",  "LQ",   "DL",    "-",
        "--",  "---", "?",    "NONE", "NULL", "TRACE", "TRACES", "TR",  "<BDL", "<L.D.",
    };
    std::string upper = engine::toUpper(engine::trimmed(text));
    upper.erase(std::remove(upper.begin(), upper.end(), ' '), upper.end());
    for (std::string_view mark : kMarks)
        if (upper == mark)
            return true;
    return false;
}

// Group texts that hold no digit ("agri deep", "SW") number the groups in the order they
// first appear, and give their legends.
struct TextGroups {
    std::map<std::string, int> numbers;
    std::vector<std::string> names; // by number - 1
    int beyond = 0;                 // analyses of groups past the thirtieth
};

} // namespace

bool TextTableReader::canRead(const std::filesystem::path& path) const
{
    const FileHead head = FileHead::of(path);
    const std::string extension = upperExtension(path);
    if (head.isEmpty())
        return extension == ".TXT" || extension == ".CSV" || extension == ".TSV" ||
               extension == ".TAB";
    return !head.isWorkbook() && !head.hasDataFileMark() && extension != ".VSQ" && !head.isBinary();
}

engine::Result<ImportSummary> TextTableReader::read(const std::filesystem::path& path,
                                                    engine::Document& document,
                                                    const ImportOptions& options) const
{
    auto bytes = readFileBytes(path);
    if (!bytes)
        return bytes.error();
    size_t controls = 0;
    const std::string text = decodeOwnedText(std::move(*bytes), nullptr, &controls);
    auto imported = importViews(splitLines(text), path.string(), document, options);
    if (imported && controls > 0 && options.report)
        options.report->notes.push_back(std::to_string(controls) +
                                        " caractères de contrôle (octets nuls ...) lus comme des "
                                        "espaces");
    return imported;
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
        const std::string& line = (*lines)[i];
        const char separator = separatorOf(line);
        engine::TextRow row;
        if (!separator) {
            row.emplace_back(line);
        } else {
            FieldSplitter splitter(separator, false);
            for (std::string_view field : splitter.split(line))
                row.emplace_back(field);
        }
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

engine::Result<ImportPlan> TextTableReader::planViews(const std::vector<std::string_view>& lines,
                                                      const std::string& path,
                                                      const engine::Document& document,
                                                      const ImportOptions& options,
                                                      const engine::SpeciesTable& species)
{
    ImportPlan plan;
    plan.path = path;
    plan.context.correspondence = options.correspondence;
    plan.context.species = &species;
    plan.context.extraColumns = document.table.extraColumns();

    // The unit of ion columns without one of their own: the file's "#unit=" line wins over
    // the user's choice.
    plan.unitLine = findUnit(lines);
    SourceUnit unit = SourceUnit::MgPerL;
    if (plan.unitLine && parseUnit(*plan.unitLine, unit)) {
        plan.defaultUnit = unit;
        plan.defaultUnitOrigin = "ligne #unit=";
    } else if (options.unitGiven) {
        plan.defaultUnit = options.unit;
        plan.defaultUnitOrigin = "choix de l'utilisateur";
    }

    const HeaderSearch header = findHeader(lines, path, plan.context);
    if (header.error)
        return *header.error;
    plan.headerLine = static_cast<int>(header.line);
    plan.separator = header.separator;

    // The program's own tab text reads back in mg/L with its escapes undone.
    {
        FieldSplitter plain(plan.separator, false);
        const bool firstLine =
            std::all_of(lines.begin(), lines.begin() + plan.headerLine,
                        [](std::string_view l) { return engine::trimmed(l).empty(); });
        plan.ownFormat =
            firstLine && plan.separator == '\t' && isOwnHeader(plain.split(lines[header.line]));
    }
    if (plan.ownFormat) {
        plan.context.ownFormat = true;
        if (!plan.unitLine) {
            plan.defaultUnit = SourceUnit::MgPerL;
            plan.defaultUnitOrigin = "fichier texte de Vasquels";
        }
    }
    plan.context.defaultUnit = plan.defaultUnit;

    size_t bytes = 0;
    for (std::string_view line : lines)
        bytes += line.size() + 1;
    FieldSplitter splitter(plan.separator, plan.ownFormat);
    const std::vector<std::string_view> headerFields = splitter.split(lines[header.line]);
    if (auto tooLarge = tableTooLarge(path, 0, static_cast<long long>(headerFields.size()), bytes))
        return *tooLarge;
    std::vector<std::string> headers;
    headers.reserve(headerFields.size());
    for (std::string_view field : headerFields)
        headers.push_back(engine::trim(field));

    plan.nameField =
        findNameField(std::vector<std::string_view>(headers.begin(), headers.end()), plan.nameNote);
    plan.columns.reserve(headers.size());
    for (size_t f = 0; f < headers.size(); ++f)
        plan.columns.push_back(recogniseColumn(static_cast<int>(f), headers[f], plan.context));
    plan.settle();
    if (!options.overrides.empty())
        plan.apply(options.overrides);

    // The place title: the "LIEU" field of the first line above the header that has one.
    for (size_t i = 0; i < header.line; ++i) {
        if (!engine::contains(engine::toUpper(lines[i]), "LIEU"))
            continue;
        const char separator = separatorOf(lines[i]);
        FieldSplitter lineSplitter(separator ? separator : '\t', false);
        for (std::string_view field : lineSplitter.split(lines[i])) {
            if (engine::contains(engine::toUpper(field), "LIEU")) {
                plan.placeTitle = std::string(field);
                break;
            }
        }
        break;
    }

    // The analyses: every later line with a name; the first ones kept for the preview.
    const auto nameAt = static_cast<size_t>(std::max(plan.nameField, 0));
    plan.analysisLinesNameField = plan.nameField;
    for (size_t i = header.line + 1; i < lines.size(); ++i) {
        const auto& fields = splitter.split(lines[i]);
        if (nameAt >= fields.size() || engine::trimmed(fields[nameAt]).empty()) {
            if (!engine::trimmed(lines[i]).empty())
                ++plan.unnamedLines;
            continue;
        }
        ++plan.analyses;
        plan.analysisLines.push_back(i);
        if (plan.sample.size() < kSampleRows)
            plan.sample.emplace_back(fields.begin(), fields.end());
    }
    const long long width = document.table.columnCount() +
                            (plan.ownFormat ? static_cast<long long>(headers.size()) : 0);
    if (auto tooLarge = tableTooLarge(path, plan.analyses, width, bytes))
        return *tooLarge;
    return plan;
}

engine::Result<ImportSummary>
TextTableReader::importViews(const std::vector<std::string_view>& lines, const std::string& path,
                             engine::Document& document, const ImportOptions& options)
{
    const engine::SpeciesTable builtinSpecies;
    const engine::SpeciesTable& species = options.species ? *options.species : builtinSpecies;
    auto planned = planViews(lines, path, document, options, species);
    if (!planned)
        return planned.error();
    ImportPlan& plan = *planned;

    // Ion columns without a unit need the file's or the user's.
    if (const auto missing = plan.columnsWithoutUnit(); !missing.empty())
        return engine::Error::unknownUnit(path, plan.unitLine.value_or(std::string()), missing);
    if (options.review && !options.review(plan))
        return engine::Error::importCancelled(path);
    if (plan.nameField < 0 || !plan.column(plan.nameField))
        return engine::Error::noHeaderLine(path);

    FieldSplitter splitter(plan.separator, plan.ownFormat);
    const size_t nameAt = static_cast<size_t>(plan.nameField);
    // The analyses' lines, found again only when the review chose another name column.
    std::vector<size_t> analyses = std::move(plan.analysisLines);
    if (plan.analysisLinesNameField != plan.nameField) {
        analyses.clear();
        for (size_t i = static_cast<size_t>(plan.headerLine) + 1; i < lines.size(); ++i) {
            const auto& fields = splitter.split(lines[i]);
            if (nameAt < fields.size() && !engine::trimmed(fields[nameAt]).empty())
                analyses.push_back(i);
        }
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
    document.placeTitle = plan.placeTitle;
    const ImportSummary summary{count, static_cast<int>(lines.size())};

    // The columns, in their order: each takes the source column that feeds it; a stop between
    // columns leaves the later ones empty.
    std::vector<std::string> columns(kImportColumns.begin(), kImportColumns.end());
    for (const std::string& extra : table.extraColumns())
        columns.push_back(extra);
    // Columns read but not in that list (selection marks, the own file's other columns).
    for (const ColumnChoice& c : plan.columns)
        if (c.status == ColumnStatus::Taken &&
            std::find(columns.begin(), columns.end(), c.target) == columns.end())
            columns.push_back(c.target);
    engine::Feedback* feedback = options.feedback;
    const int nameTableColumn = table.column(engine::header::name);
    std::vector<ColumnPlan> plans;
    int legendReport = -1;
    bool stopped = false;
    for (size_t c = 0; c < columns.size() && !stopped; ++c) {
        const std::string& name = columns[c];
        if (feedback && c < kImportColumns.size() + table.extraColumns().size())
            feedback->progress(
                std::to_string(c + 1) + "/48 " + name + "          ", static_cast<long long>(c) + 1,
                static_cast<long long>(kImportColumns.size() + table.extraColumns().size()));
        int source = -1;
        for (size_t k = 0; k < plan.columns.size(); ++k)
            if (plan.columns[k].status == ColumnStatus::Taken && plan.columns[k].target == name) {
                source = static_cast<int>(k);
                break;
            }
        ColumnPlan p{};
        if (source < 0) {
            p.target = table.findColumn(name);
            if (name == engine::header::number)
                p.kind = ColumnPlan::Kind::Sequence;
            else if (name == engine::header::group)
                p.kind = ColumnPlan::Kind::GroupOne;
            else
                p.target = -1; // stays empty
        } else {
            const ColumnChoice& choice = plan.columns[static_cast<size_t>(source)];
            p.field = choice.field;
            p.report = source;
            p.target = table.column(name, feedback);
            // The own file's columns that are none of the program's are copied as they are.
            const bool ownColumn =
                plan.ownFormat && !isCanonical(name) &&
                std::find(table.extraColumns().begin(), table.extraColumns().end(), name) ==
                    table.extraColumns().end();
            p.kind = name == engine::header::group                    ? ColumnPlan::Kind::Group
                     : choice.quantity == Quantity::Text || ownColumn ? ColumnPlan::Kind::Text
                                                                      : ColumnPlan::Kind::Number;
            p.width = name == engine::header::alkalinity ? 2 : 4;
            p.conversion = choice.conversion;
            p.convert = !choice.conversion.identity();
            p.decimalShift = p.convert && choice.conversion.decimalShift();
        }
        if (p.target >= 0)
            plans.push_back(p);
        stopped = feedback && feedback->stopRequested();
    }
    for (size_t k = 0; k < plan.columns.size(); ++k)
        if (plan.columns[k].status == ColumnStatus::Legend && legendReport < 0)
            legendReport = static_cast<int>(k);

    ImportReport local;
    ImportReport& report = options.report ? *options.report : local;
    report.counts.assign(plan.columns.size(), ColumnCounts{});
    report.notes.clear();

    // Group texts: numbers when every one holds a digit, else the texts number the groups.
    const ColumnPlan* groupPlan = nullptr;
    for (const ColumnPlan& p : plans)
        if (p.kind == ColumnPlan::Kind::Group)
            groupPlan = &p;
    std::optional<TextGroups> textGroups;
    if (groupPlan) {
        bool textOnly = false;
        for (size_t line : analyses) {
            const auto& fields = splitter.split(lines[line]);
            const auto at = static_cast<size_t>(groupPlan->field);
            const std::string_view g = at < fields.size() ? engine::trimmed(fields[at]) : "";
            if (!g.empty() && engine::groupDigits(g).empty()) {
                textOnly = true;
                break;
            }
        }
        if (textOnly)
            textGroups.emplace();
    }

    // The rows, one after the other: each analysis' line is read once and its row of the table
    // written at once, which keeps both in the cache.
    std::string cell, number, scratch, exponent;
    std::vector<std::string> legends(engine::Document::kGroups + 1);
    int legendConflicts = 0;
    for (int a = 0; a < count; ++a) {
        const int row = a + 1;
        const std::string_view sourceLine = lines[analyses[static_cast<size_t>(a)]];
        const auto& fields = splitter.split(sourceLine);
        const size_t fieldCount = fields.size();
        table.reserveRowText(row, 2 * sourceLine.size() + 64);
        table.setCell(row, nameTableColumn, engine::trimmed(fields[nameAt]));
        std::string_view groupText;
        for (const ColumnPlan& p : plans) {
            const std::string_view source = static_cast<size_t>(p.field) < fieldCount
                                                ? fields[static_cast<size_t>(p.field)]
                                                : std::string_view();
            ColumnCounts* counts =
                p.report >= 0 ? &report.counts[static_cast<size_t>(p.report)] : nullptr;
            switch (p.kind) {
            case ColumnPlan::Kind::Sequence:
                cell.clear();
                engine::appendCell(cell, row, 4, 0, separator);
                table.setCell(row, p.target, cell);
                break;
            case ColumnPlan::Kind::GroupOne:
                table.setCell(row, p.target, "1");
                break;
            case ColumnPlan::Kind::Group: {
                const std::string_view g = engine::trimmed(source);
                if (!textGroups || g.empty()) {
                    table.setCell(row, p.target, engine::groupDigits(g));
                } else {
                    auto [it, added] = textGroups->numbers.try_emplace(
                        std::string(g), static_cast<int>(textGroups->names.size()) + 1);
                    if (added)
                        textGroups->names.emplace_back(g);
                    if (it->second > engine::Document::kGroups) {
                        ++textGroups->beyond;
                        table.setCell(row, p.target, "");
                    } else {
                        table.setCell(row, p.target, std::to_string(it->second));
                    }
                }
                groupText = table.cell(row, p.target);
                if (counts && !g.empty())
                    ++counts->values;
                break;
            }
            case ColumnPlan::Kind::Text:
                table.setCell(row, p.target, source);
                if (counts && !engine::trimmed(source).empty())
                    ++counts->values;
                break;
            case ColumnPlan::Kind::Number: {
                std::string_view text = engine::trimmed(source);
                if (plan.ownFormat)
                    text = engine::firstField(text); // the value of a composite cell
                if (text.empty()) {
                    table.setCell(row, p.target, " ");
                    break;
                }
                const bool limit = text.front() == '<';
                if (limit)
                    text = engine::trimmed(text.substr(1));
                text = plainNumber(text, exponent);
                number.clear();
                if (!engine::normaliseImportedNumberInto(number, text, separator)) {
                    table.setCell(row, p.target, " "); // no number: a blank, never "0"
                    if (counts) {
                        const std::string_view written = engine::trimmed(source);
                        if (isMissingMark(written)) {
                            if (counts->missing++ == 0)
                                counts->missingExample = std::string(written);
                        } else if (counts->notNumbers++ == 0) {
                            counts->example = std::string(written);
                        }
                    }
                    break;
                }
                if (p.convert) {
                    const long double value =
                        engine::parseNumber(number, separator, feedback) * p.conversion.scale +
                        p.conversion.offset;
                    number = engine::formatGeneral(value, p.decimalShift ? 15 : 5, separator);
                    if (counts)
                        ++counts->converted;
                }
                cell.clear();
                engine::appendAlignedDecimal(cell, number, p.width, separator);
                if (limit) {
                    // The limit stays visible and reads as the limit itself.
                    const size_t digits = cell.find_first_not_of(' ');
                    cell.insert(digits == std::string::npos ? 0 : digits, 1, '<');
                    if (counts)
                        ++counts->limits;
                }
                table.setCell(row, p.target, cell);
                if (counts)
                    ++counts->values;
                break;
            }
            }
        }
        // The legend of the row's group, from a legend column.
        if (legendReport >= 0) {
            const auto at =
                static_cast<size_t>(plan.columns[static_cast<size_t>(legendReport)].field);
            const std::string legend = at < fieldCount ? engine::trim(fields[at]) : std::string();
            const std::string digits = engine::groupDigits(groupText);
            const int g = digits.empty() || digits.size() > 2 ? 0 : std::stoi(digits);
            if (!legend.empty() && g >= 1 && g <= engine::Document::kGroups) {
                std::string& known = legends[static_cast<size_t>(g)];
                if (known.empty())
                    known = legend;
                else if (known != legend)
                    ++legendConflicts;
            }
        }
    }

    // Legends: from the group texts, then from a legend column.
    if (textGroups) {
        std::string list;
        const int numbered =
            std::min<int>(static_cast<int>(textGroups->names.size()), engine::Document::kGroups);
        for (int g = 1; g <= numbered; ++g) {
            document.legend[static_cast<size_t>(g)][1] =
                textGroups->names[static_cast<size_t>(g - 1)];
            list += (g > 1 ? ", " : "") + std::to_string(g) + " « " +
                    textGroups->names[static_cast<size_t>(g - 1)] + " »";
        }
        report.notes.push_back("groupes donnés en texte, numérotés dans l'ordre de leur "
                               "première apparition, avec leurs légendes : " +
                               list);
        if (textGroups->beyond > 0)
            report.notes.push_back(std::to_string(textGroups->beyond) +
                                   " analyses de groupes au-delà du trentième restent sans groupe");
    }
    if (legendReport >= 0) {
        int set = 0;
        for (int g = 1; g <= engine::Document::kGroups; ++g) {
            const std::string& legend = legends[static_cast<size_t>(g)];
            if (legend.empty())
                continue;
            document.legend[static_cast<size_t>(g)][1] = legend;
            ++set;
        }
        if (ColumnCounts* counts = &report.counts[static_cast<size_t>(legendReport)])
            counts->values = set;
        if (legendConflicts > 0)
            report.notes.push_back(std::to_string(legendConflicts) +
                                   " légendes différentes pour un même groupe : la première "
                                   "est gardée");
    }
    if (stopped)
        report.notes.push_back("importation arrêtée : les colonnes suivantes restent vides");
    report.plan = std::move(plan);
    table.refreshCachedColumns();
    return summary;
}

} // namespace vsq::io
