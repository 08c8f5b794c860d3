// The laboratory PRN import. Two layouts come from the instruments:
// - tab-separated: a line holding only a metal's symbol starts its block; in each following
//   line the third field is the solution's name and the fourth the reading (runs of tabs count
//   as one). The blocks list the same solutions in the same order, so a solution's row is its
//   position in the block.
// - comma text with quoted items: a line "","","Ca" starts a block; item 3 is the solution's
//   name (sample name, the dilution marker, the factor: "EAU3 x10"), item 4 the concentration,
//   item 6 the precision, item 7 the absorbance, item 9 the mechanical dilution. A solution's
//   row is found by its sample name.
// Both stop at a line beginning with "dilution", after which the optional list of dilution
// factors of the samples follows, one per line.
#include "prn_import.h"

#include "io/codepage/code_page.h"
#include "io/text_file.h"

#include "engine/canonical_columns.h"
#include "engine/comma_text.h"
#include "engine/document.h"
#include "engine/error.h"
#include "engine/number_format.h"
#include "engine/text_util.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <system_error>

namespace vsq::io {

namespace {

using engine::AnalysisTable;

// The symbols of a block line and the table column each one fills.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kMetals = {{
    {"Ca", engine::header::calcium},
    {"Mg", engine::header::magnesium},
    {"Na", engine::header::sodium},
    {"K", engine::header::potassium},
    {"Fe", engine::header::ironII},
    {"Mn", engine::header::manganese},
    {"Sr", engine::header::strontium},
}};

// The companion value of a metal sits this many columns to its right.
constexpr int kCompanionOffset = 12;

// Tab fields, runs of tabs counting as one, each trimmed.
std::vector<std::string> tabFields(std::string_view line)
{
    // Empty fields between consecutive tabs are skipped, but a field of only spaces is kept as an
    // empty string. Example: "a\t\tb" gives "a" (tab at 1), skips from 2 (tab at 2), then "b" with
    // tab set to the size 4; from becomes 5 and the loop ends.
    std::vector<std::string> fields;
    size_t from = 0;
    while (from <= line.size()) {
        size_t tab = line.find('\t', from);
        if (tab == std::string_view::npos)
            tab = line.size();
        if (tab > from)
            fields.push_back(engine::trim(line.substr(from, tab - from)));
        from = tab + 1;
    }
    return fields;
}

// Item `n` (1-based) or empty.
std::string item(const std::vector<std::string>& items, size_t n)
{
    // An index of 0 or past the end gives an empty string rather than failing, so short lines
    // simply read as missing items.
    return n >= 1 && n <= items.size() ? engine::trim(items[n - 1]) : std::string();
}

// The factor written after the marker in a solution name ("EAU3 x2.5" -> 2.5); 1 when the
// name holds no marker or nothing after it. `problem` is set for a text that is no number.
long double markerFactor(std::string_view name, std::string_view marker, bool& problem)
{
    problem = false;
    if (marker.empty())
        return 1;
    const size_t at = name.find(marker);
    if (at == std::string_view::npos)
        return 1;
    const std::string_view rest = engine::trimmed(name.substr(at + marker.size()));
    if (rest.empty())
        return 1;
    // Only the leading run of digits, points and commas is taken, so text after the number is
    // ignored: "EAU3 x10 bis" gives "10".
    size_t length = 0;
    while (length < rest.size() &&
           ((rest[length] >= '0' && rest[length] <= '9') || rest[length] == '.' ||
            rest[length] == ','))
        ++length;
    const std::string_view digits = rest.substr(0, length);
    if (!engine::isNumeric(digits, '.')) {
        problem = true;
        return 1;
    }
    return engine::parseNumber(digits, '.');
}

// The part of a solution name before the marker, trimmed.
std::string beforeMarker(std::string_view name, std::string_view marker)
{
    // With an empty marker, or none in the name, the whole trimmed name is the sample: "EAU3 x10"
    // with " x" gives "EAU3".
    const size_t at = marker.empty() ? std::string_view::npos : name.find(marker);
    return engine::trim(at == std::string_view::npos ? name : name.substr(0, at));
}

// Builds the rows of the result table line by line across all blocks. The first block to name a
// solution creates its row, and later blocks find that row again, by position in the tab layout or
// by name and occurrence in the comma layout.
class PrnBuilder {
public:
    PrnBuilder(PrnImport& result, const PrnOptions& options, std::vector<long double> dilutions)
        : m_result(result), m_table(result.table), m_options(options),
          m_dilutions(std::move(dilutions))
    {
        m_nameColumn = m_table.findColumn(engine::header::name);
        m_numberColumn = m_table.findColumn(engine::header::number);
        m_dateColumn = m_table.findColumn(engine::header::date);
        // Marking the name column here puts it first in the export columns, before any metal.
        mark(std::string(engine::header::name));
    }

    // Stays false until a block has set the metal column, so data lines before the first block
    // line are ignored.
    bool anyBlock() const { return m_metalColumn >= 0; }
    int rows() const { return m_rows; }
    int samples() const { return m_samples; }

    void startBlock(const std::string& metal, int lineNumber)
    {
        m_metal = metal;
        m_metalColumn = m_table.findColumn(metal);
        // The companion column is dropped (-1) when the offset falls past the table's last column.
        m_companionColumn = m_metalColumn + kCompanionOffset;
        if (m_companionColumn >= m_table.columnCount())
            m_companionColumn = -1;
        // Row position and replicate counts restart with each block, because every block lists the
        // solutions again.
        m_blockRow = 0;
        m_seen.clear();
        m_result.lastMetal = metal;
        // A repeated block is allowed; it writes to the same rows again, so its readings overwrite
        // the first block's.
        if (std::find(m_blocks.begin(), m_blocks.end(), metal) != m_blocks.end())
            notice("ligne " + std::to_string(lineNumber) + " : deuxième bloc " + metal +
                   ", ses lectures remplacent celles du premier");
        m_blocks.push_back(metal);
        mark(metal);
    }

    // A tab-separated data line.
    void tabLine(const std::vector<std::string>& fields, int lineNumber)
    {
        if (!anyBlock())
            return;
        const std::string name = item(fields, 3);
        if (name.empty())
            return;
        // Skipped standards do not advance the block row, so positions stay aligned between blocks
        // only because every block is filtered the same way.
        const bool standard = isPrnStandard(name);
        if (standard && !m_options.withStandards)
            return;
        ++m_blockRow;
        const int row = m_blockRow;
        // The count is used here only for the replicate notice; the row comes from the position in
        // the block.
        countOccurrence(name, lineNumber);
        // A row made by an earlier block must carry the same name, compared case-sensitively.
        // Otherwise the reading is dropped: if row 2 is "EAU3" and Mg's second line is "EAU4",
        // nothing is written.
        if (row <= m_rows) {
            const std::string_view existing = m_table.cell(row, m_nameColumn);
            if (existing != name) {
                notice("ligne " + std::to_string(lineNumber) + " : " + m_metal + " de <" + name +
                       "> non repris : la ligne " + std::to_string(row) + " du tableau est <" +
                       std::string(existing) + ">");
                return;
            }
        } else {
            // A tab-layout row gets no date (nullopt), so its date cell is left untouched.
            newRow(name, standard, std::nullopt);
        }
        write(row, fields, name, standard, lineNumber);
    }

    // A comma-text data line (more than four items).
    void commaLine(const std::vector<std::string>& items, int lineNumber)
    {
        if (!anyBlock())
            return;
        const std::string solution = item(items, 3);
        if (solution.empty()) {
            notice("ligne " + std::to_string(lineNumber) + " : lecture sans nom de solution, " +
                   "non reprise");
            return;
        }
        const bool standard = isPrnStandard(solution);
        if (standard && !m_options.withStandards)
            return;
        // In Precision mode the full solution name is the sample, so "EAU3 x10" and "EAU3" get
        // separate rows. In the other modes both map to the row "EAU3".
        const std::string sample = m_options.calculation == PrnCalculation::Precision
                                       ? solution
                                       : beforeMarker(solution, m_options.marker);
        // The k-th line of a name in a block goes to the k-th row of that name: replicates
        // keep rows of their own, and each metal lands on them in the same order.
        const int occurrence = countOccurrence(sample, lineNumber);
        // Finds the occurrence-th row of that name, ignoring letter case. Example: the second
        // "EAU3" of the Mg block (occurrence 1) goes to the second row named EAU3.
        int row = 0;
        int found = 0;
        for (int r = 1; r <= m_rows && row == 0; ++r)
            if (engine::equalsIgnoringCase(m_table.cell(r, m_nameColumn), sample) &&
                found++ == occurrence)
                row = r;
        if (row == 0) {
            // Without standards every new row gets date "1". With standards, samples get an empty
            // date and standards their number plus one.
            std::string date = "1";
            if (m_options.withStandards) {
                date.clear();
                if (standard) {
                    // The standard's number, plus 1: "STANDARD 3" -> "4".
                    const std::string second = engine::extractField(solution, 2, ' ');
                    long long number = 0;
                    // The digit-only and length tests keep std::stoll from throwing or
                    // overflowing. Anything else leaves 0, so "STANDARD" or "STANDARD A" gives
                    // "1".
                    if (!second.empty() &&
                        second.find_first_not_of("0123456789") == std::string::npos &&
                        second.size() < 12)
                        number = std::stoll(second);
                    date = std::to_string(number + 1);
                }
            }
            row = newRow(sample, standard, date);
        }
        write(row, items, solution, standard, lineNumber);
    }

private:
    void notice(std::string text) { m_result.notices.push_back(std::move(text)); }

    // Each column is added once, in the order first met.
    void mark(const std::string& column)
    {
        auto& columns = m_result.exportColumns;
        if (std::find(columns.begin(), columns.end(), column) == columns.end())
            columns.push_back(column);
    }

    // How many times the name was met before in this block; a replicate is reported.
    int countOccurrence(const std::string& name, int lineNumber)
    {
        // Names are counted under their upper-case form, so "eau3" and "EAU3" count as the same
        // solution. The first meeting returns 0 and the notice cites the first line that had the
        // name.
        auto& lines = m_seen[engine::toUpper(name)];
        lines.push_back(lineNumber);
        if (lines.size() > 1)
            notice("ligne " + std::to_string(lineNumber) + " : <" + name +
                   "> déjà lu dans le bloc " + m_metal + " (ligne " +
                   std::to_string(lines.front()) + ") : réplicat sur sa propre ligne du tableau");
        return static_cast<int>(lines.size()) - 1;
    }

    int newRow(const std::string& name, bool standard, const std::optional<std::string>& date)
    {
        // Rows are numbered from 1 across all blocks. The table is grown to row + 1 so that index
        // row exists.
        const int row = ++m_rows;
        if (m_table.rowCount() <= row)
            m_table.setRowCount(row + 1);
        m_table.setCell(row, m_numberColumn, std::to_string(row));
        m_table.setCell(row, m_nameColumn, name);
        if (date)
            m_table.setCell(row, m_dateColumn, *date);
        m_sampleOrdinal.resize(static_cast<size_t>(row) + 1, 0);
        // Standards keep ordinal 0, so they never take a factor from the end-of-file list; samples
        // count 1, 2, and so on in creation order.
        if (!standard)
            m_sampleOrdinal[static_cast<size_t>(row)] = ++m_samples;
        return row;
    }

    // The dilution factor of a row's solution, the global factor applied.
    long double dilution(int row, const std::string& solution, bool standard, int lineNumber)
    {
        long double d = 1;
        // A sample's factor from the end-of-file list is used when that list is enabled; a sample
        // past the list's end keeps 1. Standards, and every row when the list is off, read the
        // factor from the marker in their name.
        if (m_options.dilutionsAtEnd && !standard) {
            const int ordinal = m_sampleOrdinal[static_cast<size_t>(row)];
            if (ordinal >= 1 && static_cast<size_t>(ordinal) <= m_dilutions.size())
                d = m_dilutions[static_cast<size_t>(ordinal) - 1];
        } else {
            bool problem = false;
            d = markerFactor(solution, m_options.marker, problem);
            if (problem)
                notice("ligne " + std::to_string(lineNumber) + " : facteur de dilution illisible "
                       "dans <" + solution + ">, 1 pris");
        }
        // The global factor multiplies both kinds: ordinal 2 with the list {5, 10} and a global
        // factor of 2 gives 20. An infinite or NaN product falls back to 1.
        d *= m_options.globalFactor;
        if (!std::isfinite(d)) {
            notice("ligne " + std::to_string(lineNumber) + " : facteur de dilution de <" +
                   solution + "> hors des nombres représentables, 1 pris");
            d = 1;
        }
        return d;
    }

    void write(int row, const std::vector<std::string>& items, const std::string& solution,
               bool standard, int lineNumber)
    {
        const char separator = m_table.decimalSeparator();
        // Item 7 is read in absorbance mode and item 4 otherwise, in both layouts.
        const std::string reading = item(items, m_options.absorbance ? 7 : 4);
        const std::string where = "ligne " + std::to_string(lineNumber) + " : " + m_metal +
                                  " de <" + solution + ">";
        const bool diluted = m_options.calculation == PrnCalculation::Dilution;
        // The factor is computed only in Dilution mode; it also becomes that mode's companion
        // value, even for an OVER or unreadable reading.
        const long double d = diluted ? dilution(row, solution, standard, lineNumber) : 1;
        std::string cell;
        if (engine::equalsIgnoringCase(reading, "OVER")) {
            // Beyond the calibration: no value, never 0.
            notice(where + " hors gamme (OVER), laissé vide");
        } else if (!reading.empty()) {
            // Only the reading's first field is checked and parsed, always with '.' as the decimal
            // point.
            const std::string_view text = engine::firstField(reading);
            if (!engine::isNumeric(text, '.')) {
                notice(where + " : lecture <" + reading + "> non numérique, laissée vide");
            } else {
                const long double v = engine::parseNumber(text, '.');
                // Absorbances are kept as read, negative ones too.
                const bool keep = v >= 0 || m_options.absorbance;
                if (diluted) {
                    if (keep || m_options.withStandards) {
                        // Absorbances and readings with a non-positive factor are written
                        // unscaled. Example: 0.25 with factor 20 is written as 5.
                        const long double x = d > 0 && !m_options.absorbance ? v * d : v;
                        if (std::isfinite(x))
                            cell = engine::formatCell(x, 4, 3, separator);
                        else
                            notice(where + " : lecture <" + reading + "> hors des nombres "
                                   "représentables, laissée vide");
                    } else {
                        cell = "0";
                    }
                } else {
                    // Outside Dilution mode the reading is copied as written, not reformatted with
                    // the table's separator.
                    cell = keep ? reading : "0";
                }
            }
        }
        // An empty cell is still written, so an OVER or unreadable reading clears a value left
        // there by an earlier block of the same metal.
        m_table.setCell(row, m_metalColumn, cell);
        if (m_companionColumn < 0)
            return;
        std::string companion;
        switch (m_options.calculation) {
        case PrnCalculation::Dilution:
            companion = engine::formatDecimals(d, 10, separator);
            break;
        case PrnCalculation::Precision:
            companion = item(items, 6);
            break;
        case PrnCalculation::MechanicalDilution:
            companion = item(items, 9);
            break;
        }
        m_table.setCell(row, m_companionColumn, companion);
    }

    // Both references point into the caller's objects, which must outlive the builder.
    PrnImport& m_result;
    AnalysisTable& m_table;
    const PrnOptions& m_options;
    std::vector<long double> m_dilutions; // of the samples, in their order
    std::vector<int> m_sampleOrdinal;     // per row: 1 for the first sample, 0 for a standard
    std::map<std::string, std::vector<int>> m_seen; // upper-case name -> its lines in the block
    std::vector<std::string> m_blocks;
    std::string m_metal;
    int m_metalColumn = -1;
    int m_companionColumn = -1;
    int m_nameColumn = -1;
    int m_numberColumn = -1;
    int m_dateColumn = -1;
    // Position of the current line in its block (tab layout). m_rows counts the rows created in
    // all blocks; m_samples counts only the non-standard ones.
    int m_blockRow = 0;
    int m_rows = 0;
    int m_samples = 0;
};

std::string sizeText(std::uintmax_t bytes)
{
    // Megabytes are whole mebibytes rounded down: 20,000,000 bytes shows as 19 Mo against the 16
    // Mo limit.
    return std::to_string(bytes) + " octets (" + std::to_string(bytes / (1024 * 1024)) +
           " Mo), au plus " + std::to_string(kMaxPrnBytes / (1024 * 1024)) +
           " Mo pour un fichier PRN";
}

} // namespace

std::string prnMetalColumn(std::string_view name)
{
    // The match is exact and case-sensitive after trimming: "ca" or "Ca2" gives an empty string.
    const std::string_view symbol = engine::trimmed(name);
    for (const auto& [s, column] : kMetals)
        if (symbol == s)
            return std::string(column);
    return {};
}

bool isPrnStandard(std::string_view solutionName)
{
    const std::string name = engine::toUpper(engine::trimmed(solutionName));
    // The search for "TALON" starts at index 1, so a name that begins with "TALON" is not a
    // standard.
    return name == "ET" || name == "CAL ZERO" || engine::startsWith(name, "DIST") ||
           engine::startsWith(name, "RESLOP") || engine::startsWith(name, "STANDARD") ||
           (name.size() > 1 && name.find("TALON", 1) != std::string::npos);
}

engine::Result<PrnImport> readPrn(std::string_view bytes, const PrnOptions& options,
                                  const std::string& source,
                                  std::vector<std::string> extraColumns)
{
    // The size check runs before decoding, so oversized input is never converted.
    if (bytes.size() > kMaxPrnBytes)
        return engine::Error::tableTooLarge(source, sizeText(bytes.size()));
    size_t controls = 0;
    // With control characters counted, the text is refused when there are more than 8 of them and
    // they make over 1/32 of it. For example, 10 controls in 200 characters is refused (320 >
    // 200), but 10 in 1000 characters is accepted.
    const std::string text = decodeText(bytes, nullptr, &controls);
    // The same test as the file heads of the other readers.
    if (controls > 8 && controls * 32 > text.size())
        return engine::Error::notATable(source, "ce n'est pas un fichier texte (fichier PRN "
                                                "attendu)");
    const std::vector<std::string_view> lines = splitLines(text);
    if (std::all_of(lines.begin(), lines.end(),
                    [](std::string_view l) { return engine::trimmed(l).empty(); }))
        return engine::Error::notATable(source, "le fichier est vide");

    // The separator is set before any cell is written, because formatted readings take it from the
    // table.
    PrnImport result{AnalysisTable(std::move(extraColumns)), {}, {}, {}};
    result.table.setDecimalSeparator(options.decimalSeparator);

    // The readings end at the first line beginning with "dilution".
    size_t end = lines.size();
    // The test is case-sensitive on the trimmed line, and "dilutions" also matches, so the
    // readings stop at that heading too.
    for (size_t i = 0; i < lines.size(); ++i)
        if (engine::startsWith(engine::trimmed(lines[i]), "dilution")) {
            end = i;
            break;
        }
    std::vector<long double> dilutions;
    if (options.dilutionsAtEnd) {
        // The factor list is taken only when the stopping line is exactly "dilutions". A line such
        // as "dilution 1" gives the notice, and every sample keeps factor 1.
        if (end == lines.size() || engine::trimmed(lines[end]) != "dilutions") {
            result.notices.emplace_back(
                "pas trouvé la ligne intitulée \"dilutions\" \nsuivi des facteurs de dilution");
        } else {
            for (size_t i = end + 1; i < lines.size(); ++i) {
                const std::string_view factor = engine::trimmed(lines[i]);
                if (factor.empty())
                    continue;
                // An unreadable factor still takes its place as 1, so the factors that follow stay
                // matched to their samples. The line number reported is 1-based.
                if (engine::isNumeric(factor, '.')) {
                    dilutions.push_back(engine::parseNumber(factor, '.'));
                } else {
                    result.notices.push_back("ligne " + std::to_string(i + 1) +
                                             " : facteur de dilution <" + std::string(factor) +
                                             "> illisible, 1 pris");
                    dilutions.push_back(1);
                }
            }
            result.notices.push_back(std::to_string(dilutions.size()) +
                                     " dilutions de récupérées ");
        }
    }

    // The builder gets its own copy; the local list is still needed for the count check after the
    // loop.
    PrnBuilder builder(result, options, dilutions);
    // The layout is chosen from the first line alone. lines is not empty here, since an all-blank
    // file has already returned.
    const bool tabs = lines.front().find('\t') != std::string_view::npos;
    if (tabs)
        result.notices.emplace_back("le séparateur est tabulation et non #9");
    std::vector<std::string> items;
    for (size_t i = 0; i < end; ++i) {
        const int lineNumber = static_cast<int>(i) + 1;
        if (tabs) {
            // Tabs become spaces so that "Ca\t\t" trims to "Ca". A block line with anything else
            // on it, such as "Ca\tppm", is treated as data.
            const std::string metal =
                prnMetalColumn(engine::replaceAll(lines[i], "\t", " "));
            if (!metal.empty())
                builder.startBlock(metal, lineNumber);
            else
                builder.tabLine(tabFields(lines[i]), lineNumber);
            continue;
        }
        // The items buffer is reused for each line.
        engine::splitCommaText(lines[i], items);
        // A block line has exactly three items, the first two empty; a three-item line with
        // another symbol falls through and is ignored as too short.
        if (items.size() == 3 && items[0].empty() && items[1].empty()) {
            if (const std::string metal = prnMetalColumn(items[2]); !metal.empty()) {
                builder.startBlock(metal, lineNumber);
                continue;
            }
        }
        // Lines with four items or fewer carry no reading and are skipped silently.
        if (items.size() > 4)
            builder.commaLine(items, lineNumber);
    }

    if (!builder.anyBlock())
        return engine::Error::notATable(
            source, "aucun bloc de métal (une ligne Ca, Mg, Na, K, Fe, Mn ou Sr) : ce n'est "
                    "pas un fichier PRN du spectromètre");
    if (builder.rows() == 0)
        return engine::Error::notATable(source, " aucune analyse récupérable");
    // The mismatch is reported only when a list was read; missing factors were already given 1 in
    // dilution().
    if (options.dilutionsAtEnd && !dilutions.empty() &&
        dilutions.size() != static_cast<size_t>(builder.samples()))
        result.notices.push_back(std::to_string(dilutions.size()) + " dilutions pour " +
                                 std::to_string(builder.samples()) +
                                 " échantillons : les suivants sont pris à 1");
    // The analysis count is the number of rows built, standards included when they were taken.
    result.table.setAnalysisCount(builder.rows());
    result.table.refreshCachedColumns();
    return result;
}

engine::Result<PrnImport> readPrnFile(const std::filesystem::path& path,
                                      const PrnOptions& options,
                                      std::vector<std::string> extraColumns)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // If the size cannot be queried, the file is still read, and readPrn checks the byte count
    // instead.
    if (!ec && size > kMaxPrnBytes)
        return engine::Error::tableTooLarge(path.string(), sizeText(size));
    auto bytes = readFileBytes(path);
    if (!bytes)
        return bytes.error();
    return readPrn(*bytes, options, path.string(), std::move(extraColumns));
}

void applyPrnImport(PrnImport&& import, engine::Document& document)
{
    import.table.setAutoCreate(document.table.autoCreate());
    document.table = std::move(import.table);
    // The cached columns are refreshed again after the move into the document.
    document.table.refreshCachedColumns();
    document.prnCompanions = true;
    document.fileName.clear();
    document.modified = true;
}

std::string prnCompanionWarning()
{
    return "Tableau importé d'un fichier PRN : les colonnes d'anions H3O+, HCO3, CO3, Cl, PO4, "
           "NO2 et HS- contiennent les dilutions ou précisions des métaux, pas des "
           "concentrations. Videz-les avant de calculer ou de tracer un diagramme.";
}

} // namespace vsq::io
