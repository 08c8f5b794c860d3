/*
 * Turns one sheet of a workbook into the tab-separated lines the text table import reads, then
 * finishes the import with what only a workbook holds. planSheet finds the header row from a name
 * cell, or else from a "Mg" cell and a guessed name column. It also picks the analysis rows and
 * decides which sheet column feeds which table column. sheetLines writes those choices as lines.
 * importSheet runs the text import on them, rewrites the report in the sheet's own rows and
 * columns, and reads the place title and the group legends. appendAnalyses copies one table's
 * analyses after those of another.
 */
#include "sheet_import.h"

#include "io/headers/header_mapping.h"
#include "io/import/import_plan.h"
#include "io/text_table/text_table_reader.h"

#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/feedback.h"
#include "engine/message.h"
#include "engine/number_format.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace vsq::io {

namespace {

namespace header = engine::header;

// Rows below the header whose names weigh in the guess of the name column.
constexpr int kGuessRows = 20;
// Only the first 51 columns are weighed when guessing the name column, so a column past them is
// never picked.
constexpr int kGuessColumns = 51;
// Rows below the last analysis searched for the legends of the groups.
constexpr int kLegendRows = 39;
// The "Lieu" cell is searched in the first columns and rows only.
constexpr int kPlaceCorner = 5;

// Cells are compared upper-cased: a match is NOM anywhere, SAMPLE at the start, or NAME anywhere
// in a text that does not hold SAMPLESITENAME.
bool matchesNameKeyword(const std::string& upper)
{
    return engine::contains(upper, "NOM") ||
           (engine::contains(upper, "NAME") && !engine::contains(upper, "SAMPLESITENAME")) ||
           engine::startsWith(upper, "SAMPLE");
}

// Scans column by column, and within a column row by row. The first hit is the topmost match of
// the leftmost column: a match at row 10, column 1 wins over one at row 1, column 2. Both bounds
// are cut to the sheet's extent and empty cells are skipped. No match gives a default
// CellPosition.
template <typename Match>
CellPosition scanColumns(const Spreadsheet& sheet, int columns, int rows, Match match)
{
    const int lastColumn = std::min(columns, sheet.lastColumn());
    const int lastRow = std::min(rows, sheet.lastRow());
    for (int c = 1; c <= lastColumn; ++c)
        for (int r = 1; r <= lastRow; ++r) {
            const std::string_view text = sheet.cell(r, c);
            if (text.empty())
                continue;
            if (match(engine::toUpper(text)))
                return CellPosition{r, c, std::string(text)};
        }
    return {};
}

// The upper-case header as the workbook rules compare it: cut at the first "(" and "[", "+"
// and "-" made spaces, trimmed.
std::string comparedHeader(std::string_view upper)
{
    // Example: "NO3- (MG/L)" is cut to "NO3- ", its "-" becomes a space, and trimming gives "NO3".
    std::string u(upper);
    if (const size_t p = u.find('('); p != std::string::npos)
        u.erase(p);
    if (const size_t p = u.find('['); p != std::string::npos)
        u.erase(p);
    std::replace(u.begin(), u.end(), '+', ' ');
    std::replace(u.begin(), u.end(), '-', ' ');
    return engine::trim(u);
}

// The French names laboratories write in full, as whole upper-case headers.
struct Alias {
    std::string_view upper;
    std::string_view target;
};
// These are compared with the whole trimmed upper-case header, not the cut one, so "SODIUM (MG/L)"
// is not found here. Spellings with and without accents are separate entries.
constexpr std::array<Alias, 23> kAliases = {{
    {"CALCIUM", header::calcium},
    {"ALUMINIUM", header::aluminium},
    {"CHLORURES", header::chloride},
    {"FER", header::iron},
    {"FLUOR", header::fluoride},
    {"MAGNESIUM", header::magnesium},
    {"MAGNÉSIUM", header::magnesium},
    {"MANGANESE", header::manganese},
    {"MANGANÈSE", header::manganese},
    {"NITRATES", header::nitrate},
    {"NITRITES", header::nitrite},
    {"POTASSIUM", header::potassium},
    {"POTENTIEL REDOX", header::redoxPotential},
    {"SILICE", header::silica},
    {"SODIUM", header::sodium},
    {"SULFATES", header::sulphate},
    {"HYDROGÉNOCARBONATES", header::bicarbonate},
    {"ORTHOPHOSPHATES", header::phosphate},
    {"CONDUCTIVITÉ À 25°C", header::conductivity},
    {"POTENTIEL EN HYDROGÈNE (PH)", header::ph},
    {"DÉBIT", header::flow},
    {"GROUPE", header::group},
    {"GROUPES", header::group},
}};

// Canonical names short enough to be recognised at the start of a header ("NO3 total"); the
// ones that would also start unrelated words are left out (K, Ca, F, Na, Al, pH).
constexpr std::array<std::string_view, 27> kShortNames = {
    header::magnesium, header::iron,     header::manganese, header::strontium, header::lithium,
    header::ammonium,  header::bicarbonate, header::carbonate, header::chloride,
    header::sulphate,  header::phosphate, header::nitrate,   header::nitrite,
    header::hydrogenSulphide, header::sulphide, header::bromide, header::carbonDioxide,
    header::silica,    header::toc,      header::oxygen18,  header::carbon13,
    header::deuterium, header::tritium,  header::redoxPotential, header::oxygen,
    header::alkalinity, header::temperature,
};

// Targets for which a column whose first analysis is empty gives way to a later one.
bool skipsEmptyColumn(std::string_view target)
{
    return target == header::ph || target == header::conductivity ||
           target == header::labConductivity;
}

// Tabs and line breaks become spaces because each analysis is one tab-separated line. Example: a
// cell holding "A" site, with its quotes, is written as """A"" site".
std::string cleanCell(std::string_view text)
{
    std::string cell(text);
    for (char& c : cell)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    // A cell that begins with a quote is quoted, so that the line splitter keeps it whole.
    const size_t first = cell.find_first_not_of(' ');
    if (first != std::string::npos && cell[first] == '"')
        cell = '"' + engine::replaceAll(cell, "\"", "\"\"") + '"';
    return cell;
}

// A value in mS/cm written in µS/cm, "." as decimal separator; other texts as they are.
std::string timesThousand(std::string_view text)
{
    // The text is normalised with "." as decimal separator. A blank result, a text from_chars
    // cannot read whole, or a non-finite value is returned unchanged. Otherwise "1.25" becomes
    // 1250, multiplied in long double.
    std::string number = engine::normaliseImportedNumber(engine::trimmed(text), '.');
    if (number.empty() || engine::trimmed(number).empty())
        return std::string(text);
    number = engine::trim(number);
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
        return std::string(text);
    return engine::formatGeneral(static_cast<long double>(value) * 1000.0L, 15, '.');
}

// The whole trimmed text must be an int. A blank text, a partly numeric one ("12a") or one out of
// int range gives 0.
int parseCount(std::string_view text)
{
    const std::string_view t = engine::trimmed(text);
    int value = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || error != std::errc() || end != t.data() + t.size())
        return 0;
    return value;
}

// Drops the first `count` characters (not bytes) of a UTF-8 text.
std::string dropCharacters(std::string_view text, int count)
{
    // Each step passes one lead byte, then its continuation bytes (10xxxxxx). Example: "Lieu :
    // Paris" with 6 dropped gives " Paris"; a count past the end gives an empty text.
    size_t at = 0;
    for (int n = 0; n < count && at < text.size(); ++n) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    return std::string(text.substr(at));
}

} // namespace

// The name header is the leftmost, then topmost, match within kKeywordColumns columns and
// kKeywordRows rows.
CellPosition findNameCell(const Spreadsheet& sheet)
{
    return scanColumns(sheet, kKeywordColumns, kKeywordRows, matchesNameKeyword);
}

CellPosition findKeywordCell(const Spreadsheet& sheet, std::string_view upperKeyword)
{
    // Only "LIEU" is limited to the top-left 5 by 5 corner; other keywords use the wider keyword
    // area. The keyword must already be upper case, since it is searched in upper-cased cells.
    const bool place = upperKeyword == "LIEU";
    return scanColumns(sheet, place ? kPlaceCorner : kKeywordColumns,
                       place ? kPlaceCorner : kKeywordRows, [&](const std::string& upper) {
                           return engine::contains(upper, upperKeyword);
                       });
}

// Weighs each column by summing the byte codes of "-", "/" and every byte from ":" upward (letters
// and UTF-8 bytes) in the kGuessRows rows under the header. Digits and "." weigh nothing, so a
// column of names outweighs a column of numbers: "AB" weighs 65 + 66 = 131 and "12.5" weighs 0.
// The strictly heaviest column wins, and on a tie the leftmost stays.
int guessNameColumn(const Spreadsheet& sheet, int headerRow)
{
    int best = 1;
    long long bestWeight = -1;
    // At least column 1 is weighed, so an empty sheet or an all-zero weight gives column 1, since
    // any weight beats the starting -1.
    const int lastColumn = std::min(kGuessColumns, std::max(sheet.lastColumn(), 1));
    for (int c = 1; c <= lastColumn; ++c) {
        long long weight = 0;
        for (int r = headerRow + 1; r <= headerRow + kGuessRows; ++r)
            for (const char ch : sheet.cell(r, c)) {
                const auto code = static_cast<unsigned char>(ch);
                if (ch == '-' || ch == '/' || code >= ':')
                    weight += code;
            }
        if (weight > bestWeight) {
            bestWeight = weight;
            best = c;
        }
    }
    return best;
}

// A blank filter takes every name. "-X" takes the names that do not start with X, and any other
// filter takes the names that start with it. Example: "-puits" rejects "PUITS 3" and takes "SOURCE
// 1". A lone "-" rejects every name.
bool nameFilterTakes(std::string_view filter, std::string_view upperName)
{
    const std::string f = engine::toUpper(engine::trimmed(filter));
    if (f.empty())
        return true;
    if (f.front() == '-')
        return !engine::startsWith(upperName, std::string_view(f).substr(1));
    return engine::startsWith(upperName, f);
}

std::vector<int> analysisRows(const Spreadsheet& sheet, int headerRow, int nameColumn,
                              const WorkbookChoice& choice)
{
    // "du n°" 3 gives a = 2, and the scan starts 2 rows below the first row under the header. A
    // blank, unreadable or zero "du n°" gives 0.
    const int a = std::max(parseCount(choice.from) - 1, 0);
    // Without "au n°" every analysis up to the cap is taken (and one more, to tell the user
    // the sheet holds too many), never a silent first 10,000.
    const bool open = engine::trimmed(choice.to).empty();
    // Example: from 3 to 5 with the header in row 4 gives a = 2, b = 4, first row 7 and a limit of
    // 3 names. With "au n°" blank the limit is kMaxSheetAnalyses + 1, so a sheet with too many
    // names returns one extra row for planSheet to refuse.
    const int b = open ? kMaxSheetAnalyses + a : parseCount(choice.to) - 1;
    int start = headerRow + a + 1;
    long long limit = static_cast<long long>(b) - a + 1 + (open ? 1 : 0);
    // An "au n°" below "du n°", or an unreadable one (b = -1), drops both bounds: the scan starts
    // at the header row itself and takes up to kMaxSheetAnalyses names.
    if (b - a < 0) {
        start = headerRow;
        limit = kMaxSheetAnalyses;
    }
    // No limit, however large the range, lets more than kMaxSheetAnalyses + 1 rows through.
    limit = std::min<long long>(limit, kMaxSheetAnalyses + 1);
    std::vector<int> rows;
    // Counts consecutive rows without a name; more than kMaxRowGap of them end the data. A name
    // that the filter rejects still resets the count, and it is not counted toward the limit.
    int gap = 0;
    const int lastRow = sheet.lastRow();
    for (int r = start; r <= lastRow && static_cast<long long>(rows.size()) < limit; ++r) {
        const std::string upper = engine::toUpper(engine::trimmed(sheet.cell(r, nameColumn)));
        // Empty cells and header-like words (section titles such as CATIONS, or another NOM,
        // SAMPLE or NAME header) count as gaps, not analyses.
        const bool isName = !upper.empty() && upper != "BICARBONATES" && upper != "CATIONS" &&
                            upper != "ANIONS" && !engine::startsWith(upper, "NOM") &&
                            !engine::startsWith(upper, "SAMPLE") &&
                            !engine::contains(upper, "NAME");
        if (!isName) {
            if (++gap > kMaxRowGap)
                break;
            continue;
        }
        gap = 0;
        if (nameFilterTakes(choice.nameFilter, upper))
            rows.push_back(r);
    }
    return rows;
}

// The tests run in order and the first match wins: whole-header aliases first, then tests on the
// cut header. "K", "LI" and "NA" must be the whole cut header, while most others match as a start
// or anywhere. An empty target means no rule applies.
WorkbookHeaderMatch workbookHeaderRule(std::string_view headerText, bool hasLabelColumn)
{
    const std::string h = engine::trim(headerText);
    if (h.empty())
        return {};
    const std::string whole = engine::toUpper(h);
    const std::string u = comparedHeader(whole);
    for (const Alias& alias : kAliases)
        if (whole == alias.upper)
            return {std::string(alias.target), false};
    // A bicarbonate written as CO3H is never a carbonate.
    if (engine::startsWith(u, "BICARB") || engine::startsWith(u, "CO3H"))
        return {std::string(header::bicarbonate), false};
    // The millisiemens flag looks at the whole header with its unit, so "Cond. (mS/cm)" gives true
    // even though its cut form "COND." holds no unit.
    if (engine::contains(u, "C.E.") || engine::contains(u, "COND") ||
        engine::contains(u, "C25°C"))
        return {std::string(header::conductivity), engine::contains(whole, "MS")};
    // Any header starting with CA is taken as calcium unless it holds CAT anywhere, which leaves
    // out CATIONS.
    if (engine::startsWith(u, "CA") && !engine::contains(u, "CAT"))
        return {std::string(header::calcium), false};
    if (u == "K")
        return {std::string(header::potassium), false};
    if (u == "LI")
        return {std::string(header::lithium), false};
    if (engine::startsWith(u, "T°"))
        return {std::string(header::temperature), false};
    if (engine::startsWith(u, "DEBIT"))
        return {std::string(header::flow), false};
    if (engine::startsWith(u, "TAC"))
        return {std::string(header::alkalinity), false};
    // "S04" is written with the digit zero, not the letter O.
    if (engine::startsWith(u, "S04"))
        return {std::string(header::sulphate), false};
    if (u == "NA")
        return {std::string(header::sodium), false};
    // A SAMPLESITENAME header becomes the label only when no header in the header row holds
    // LIBELL.
    if (engine::contains(u, "LIBEL") ||
        (engine::startsWith(u, "SAMPLESITENAME") && !hasLabelColumn))
        return {std::string(header::label), false};
    if (engine::contains(u, "DATE"))
        return {std::string(header::date), false};
    // Names are compared upper-cased as a start of the cut header; entries longer than 4
    // characters never match here.
    for (std::string_view name : kShortNames)
        if (name.size() <= 4 && engine::startsWith(u, engine::toUpper(name)))
            return {std::string(name), false};
    return {};
}

// Plans a sheet's import and changes nothing in the document: header row, name column, analysis
// rows, kept columns and the place cell. It fails when no header is found, when the user declines
// a question, or when there are more than kMaxSheetAnalyses analyses.
engine::Result<SheetLayout> planSheet(const Spreadsheet& sheet, const std::string& path,
                                      const engine::Document& document,
                                      const ImportOptions& options)
{
    SheetLayout layout;
    layout.sheet = sheet.sheet();
    const std::vector<std::string> names = sheet.sheetNames();
    // sheet() counts from 1; a number outside the name list leaves sheetName empty.
    if (layout.sheet >= 1 && static_cast<size_t>(layout.sheet) <= names.size())
        layout.sheetName = names[static_cast<size_t>(layout.sheet) - 1];
    engine::Feedback* feedback = options.feedback;

    layout.nameCell = findNameCell(sheet);
    if (layout.nameCell.found()) {
        layout.nameColumn = layout.nameCell.column;
        const std::string upper = engine::toUpper(layout.nameCell.text);
        // Only a NAME header without NOM raises the question; with no feedback object the import
        // goes on without asking.
        if (engine::contains(upper, "NAME") && !engine::contains(upper, "NOM") && feedback) {
            // A cell such as "Station name" may be a title: the user confirms the header row.
            const int row = layout.nameCell.row;
            engine::Message question;
            question << " Repérage des intitulés de toutes les colonnes : chercher la cellule "
                        "contant NOM ou NAME\n\n    trouvé <"
                     << layout.nameCell.text << ">\n"
                     << "vérifier que la ligne des intitulés soit bien en ligne " << row
                     << " du fichier XLS\n"
                     << " ligne " << row << " :\n";
            // The question lists the header row up to ten columns past the name cell.
            for (int c = 1; c <= layout.nameCell.column + 10; ++c)
                question << " - " << sheet.cell(row, c);
            question << "...\n\n"
                     << " sinon renommer la cellule <" << layout.nameCell.text
                     << "> du fichier source (elle ne plus contenir du tout NOM ou NAME ou nom "
                        "ou name...) \n\n\n Continuer ? \n";
            if (feedback->ask(engine::Message(" Importation de données "), question, "ON",
                              engine::Answer::Yes) != engine::Answer::Yes)
                return engine::Error::importCancelled(path);
        }
    } else {
        // With no name header, the "Mg" header stands for the header row. If none is found either,
        // a noHeaderLine error is returned whose message ends with the sheet number and the path.
        const CellPosition mg = findKeywordCell(sheet, "MG");
        if (!mg.found()) {
            engine::Message message;
            message.text(673) << " ";
            message.text(976) << layout.sheet;
            engine::Error error = engine::Error::noHeaderLine(path);
            error.message = message.render() + " (" + path + ")";
            return error;
        }
        layout.nameByMgGuess = true;
        // The name column is guessed from the cells under the Mg row. The name cell becomes
        // whatever that column holds in the header row, possibly an empty text.
        const int nameColumn = guessNameColumn(sheet, mg.row);
        layout.nameCell =
            CellPosition{mg.row, nameColumn, std::string(sheet.cell(mg.row, nameColumn))};
        layout.nameColumn = layout.nameCell.column;
        if (feedback) {
            engine::Message question;
            question << " La colonne <Noms, Name, Sample> est absente.\n <Mg> semblant être une "
                        "recherche pertinente...\n < Mg > a été trouvé en ligne "
                     << mg.row << "\n"
                     << " et le calcul a détecté les <Noms> en colonne " << layout.nameColumn
                     << "\n Continuer ? \n";
            if (feedback->ask(engine::Message(" Importation de données "), question, "ONE",
                              engine::Answer::Yes) != engine::Answer::Yes)
                return engine::Error::importCancelled(path);
        }
        layout.notes.push_back("pas de colonne Nom, Name ou Sample : ligne d'intitulés " +
                               std::to_string(mg.row) + " trouvée par « Mg », noms pris en colonne " +
                               std::to_string(layout.nameColumn));
    }
    const int headerRow = layout.nameCell.row;
    layout.rows = analysisRows(sheet, headerRow, layout.nameColumn, options.workbook);
    // More rows than the cap refuse the whole sheet instead of importing a cut part of it.
    if (static_cast<int>(layout.rows.size()) > kMaxSheetAnalyses) {
        engine::Message message;
        message.text(974) << (kMaxSheetAnalyses + 1) << "\n"
                          << "le classeur n'est pas importé et le tableau ouvert reste tel quel : "
                             "choisir une partie des analyses (du n°, au n°, filtre des noms)";
        return engine::Error::tableTooLarge(path, message.render());
    }

    // Which column feeds what: the general recognition first (names in four languages, units
    // in the header), then the workbook rules.
    const engine::SpeciesTable builtinSpecies;
    MappingContext context;
    context.correspondence = options.correspondence;
    // Without species in the options, a table local to this call is used, and context's pointer to
    // it is valid only here.
    context.species = options.species ? options.species : &builtinSpecies;
    context.extraColumns = document.table.extraColumns();
    // Unless the user chose a unit, headers without one are read as mg/L.
    context.defaultUnit = options.unitGiven ? options.unit : SourceUnit::MgPerL;
    // Columns past kKeywordColumns are never read as data; the LIBELL search below also stops at
    // column 254.
    const int lastColumn = std::min(sheet.lastColumn(), kKeywordColumns);
    bool hasLabelColumn = false;
    for (int c = 1; c <= std::min(lastColumn, 254); ++c)
        if (engine::contains(engine::toUpper(sheet.cell(headerRow, c)), "LIBELL"))
            hasLabelColumn = true;
    std::vector<ColumnChoice> choices;
    std::vector<WorkbookHeaderMatch> rules;
    for (int c = 1; c <= lastColumn; ++c) {
        if (c == layout.nameColumn)
            continue;
        const std::string text = engine::trim(sheet.cell(headerRow, c));
        if (text.empty())
            continue;
        ColumnChoice choice = recogniseColumn(c, text, context);
        WorkbookHeaderMatch rule;
        // Only columns that the general recognition left unsettled (not taken, legend, sum or
        // recomputed) go to the workbook rules. A rule match takes the column with strength 0, so
        // in the choice below a column of the same target with a higher strength is preferred.
        if (choice.status != ColumnStatus::Taken && choice.status != ColumnStatus::Legend &&
            choice.status != ColumnStatus::Sum && choice.status != ColumnStatus::Recomputed) {
            rule = workbookHeaderRule(text, hasLabelColumn);
            if (!rule.target.empty()) {
                // Taken as the rule says, in the unit of the other ion columns.
                choice.status = choice.ownStatus = ColumnStatus::Taken;
                choice.target = rule.target;
                choice.strength = 0;
            }
        }
        choices.push_back(std::move(choice));
        // rules stays index-aligned with choices, and an empty rule target marks a column the
        // rules did not take.
        rules.push_back(rule);
    }
    // The empty-cell skip: a pH or conductivity column whose first analysis is empty gives way
    // to the next column of the same kind that has one.
    std::vector<bool> chosen(choices.size(), false);
    std::vector<std::string> done;
    // Each target is settled once, at its first Taken column; `same` gathers that column and its
    // later duplicates.
    for (size_t i = 0; i < choices.size(); ++i) {
        const ColumnChoice& c = choices[i];
        if (c.status != ColumnStatus::Taken ||
            std::find(done.begin(), done.end(), c.target) != done.end())
            continue;
        done.push_back(c.target);
        std::vector<size_t> same;
        for (size_t j = i; j < choices.size(); ++j)
            if (choices[j].status == ColumnStatus::Taken && choices[j].target == c.target)
                same.push_back(j);
        size_t pick = same.front();
        // Example: two pH columns, the first empty in the first analysis row and the second
        // filled, keep the second. When all are empty the first stays.
        if (skipsEmptyColumn(c.target) && !layout.rows.empty()) {
            for (size_t j : same)
                if (!engine::trimmed(sheet.cell(layout.rows.front(), choices[j].field)).empty()) {
                    pick = j;
                    break;
                }
        } else {
            // Otherwise the header that names the column most surely; the first on a tie.
            for (size_t j : same)
                if (choices[j].strength > choices[pick].strength)
                    pick = j;
        }
        chosen[pick] = true;
    }
    // Kept are the chosen column of each target and every legend column, which is given an empty
    // target.
    for (size_t i = 0; i < choices.size(); ++i) {
        const ColumnChoice& c = choices[i];
        if (!chosen[i] && c.status != ColumnStatus::Legend)
            continue;
        SheetColumn column;
        column.column = c.field;
        column.header = sheet.cell(headerRow, c.field);
        column.target = c.status == ColumnStatus::Legend ? std::string() : c.target;
        column.workbookRule = !rules[i].target.empty();
        column.millisiemens = rules[i].millisiemens;
        if (column.millisiemens)
            layout.notes.push_back("« " + column.header +
                                   " » en mS/cm : conductivités multipliées par 1000 (µS/cm)");
        // farColumns holds indexes into layout.columns, not sheet columns, for chosen columns past
        // options.workbook.farColumn; importSheet reports them.
        if (column.column > options.workbook.farColumn && chosen[i])
            layout.farColumns.push_back(static_cast<int>(layout.columns.size()));
        layout.columns.push_back(std::move(column));
    }
    layout.place = findKeywordCell(sheet, "LIEU");
    return layout;
}

// Copies rows 1 to min(maxRows, lastRow) as text. Each row gets the same number of cells, with
// empty texts where the sheet holds none.
engine::TextGrid sheetRows(const Spreadsheet& sheet, int maxRows, int maxColumns)
{
    engine::TextGrid grid;
    const int lastRow = std::min(maxRows, sheet.lastRow());
    const int lastColumn = std::min(maxColumns, sheet.lastColumn());
    grid.reserve(static_cast<size_t>(std::max(lastRow, 0)));
    for (int r = 1; r <= lastRow; ++r) {
        engine::TextRow& cells = grid.emplace_back();
        cells.reserve(static_cast<size_t>(lastColumn));
        for (int c = 1; c <= lastColumn; ++c)
            cells.emplace_back(sheet.cell(r, c));
    }
    return grid;
}

// Writes a "#unit=" line, a header line and then one line per analysis row. Field 0 holds the
// names, and field k holds layout.columns[k - 1]; importSheet relies on that mapping when it
// rewrites the report.
std::vector<std::string> sheetLines(const Spreadsheet& sheet, const SheetLayout& layout,
                                    const ImportOptions& options)
{
    std::vector<std::string> lines;
    lines.reserve(layout.rows.size() + 2);
    lines.push_back(std::string("#unit=") +
                    unitName(options.unitGiven ? options.unit : SourceUnit::MgPerL));
    std::string line = std::string(header::name);
    for (const SheetColumn& c : layout.columns) {
        line += '\t';
        // A column found by the workbook rules is named by its table column, so that the text
        // import takes it as such; the others keep their header and its unit.
        line += c.workbookRule ? c.target : cleanCell(c.header);
    }
    lines.push_back(std::move(line));
    for (const int row : layout.rows) {
        line = cleanCell(sheet.cell(row, layout.nameColumn));
        for (const SheetColumn& c : layout.columns) {
            line += '\t';
            const std::string_view text = sheet.cell(row, c.column);
            // mS/cm columns are written in µS/cm and skip cleanCell.
            line += c.millisiemens ? timesThousand(text) : cleanCell(text);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// Order: plan, build the lines, run the text import, then apply the workbook extras. unitGiven is
// forced on for the text import because sheetLines already wrote the unit in its "#unit=" line.
engine::Result<ImportSummary> importSheet(const Spreadsheet& sheet, const std::string& path,
                                          engine::Document& document,
                                          const ImportOptions& options, SheetLayout* layoutOut)
{
    auto planned = planSheet(sheet, path, document, options);
    if (!planned)
        return planned.error();
    SheetLayout& layout = *planned;
    const std::vector<std::string> lines = sheetLines(sheet, layout, options);
    ImportOptions textOptions = options;
    textOptions.unitGiven = true;
    ImportReport localReport;
    // A caller without a report still gets one filled in, a local one dropped at return, so the
    // rewrite below always has a plan to work on.
    if (!textOptions.report)
        textOptions.report = &localReport;
    auto summary = TextTableReader::importLines(lines, path, document, textOptions);
    if (!summary)
        return summary.error();
    ImportReport& report = *textOptions.report;
    report.plan.path = path;
    report.plan.sourceNote = "feuille " + std::to_string(layout.sheet) +
                             (layout.sheetName.empty() ? "" : " « " + layout.sheetName + " »") +
                             ", ligne d'intitulés " + std::to_string(layout.nameCell.row);
    report.plan.defaultUnitOrigin =
        options.unitGiven ? "choix de l'utilisateur" : "unité par défaut des classeurs";
    // The report speaks of the sheet: its headers and its column numbers, not those of the
    // lines given to the text import (field 0 the names, field k the k-th column read).
    for (ColumnChoice& c : report.plan.columns) {
        // Field 0, the names, is mapped back to the sheet's name column, 0-based: column 3 becomes
        // field 2.
        if (c.field == 0) {
            c.header = layout.nameCell.text;
            c.field = layout.nameColumn - 1;
            continue;
        }
        // Fields outside the layout keep their text-import numbers.
        if (c.field < 1 || static_cast<size_t>(c.field) > layout.columns.size())
            continue;
        const SheetColumn& sc = layout.columns[static_cast<size_t>(c.field) - 1];
        if (sc.workbookRule) {
            c.header = sc.header;
            c.note = "intitulé de classeur";
        }
        c.field = sc.column - 1;
    }
    if (report.plan.nameField == 0)
        report.plan.nameField = layout.nameColumn - 1;
    if (layout.nameByMgGuess)
        report.plan.nameNote = "devinée d'après la cellule « Mg »";

    // The place title: the "Lieu" cell without its first 6 characters ("Lieu :").
    if (layout.place.found())
        document.placeTitle = dropCharacters(layout.place.text, 6);
    // The legends written below the data in the group column.
    if (engine::trimmed(options.workbook.from).empty() && !layout.rows.empty()) {
        // Legends are read only when "du n°" is blank and at least one analysis was taken.
        const auto group =
            std::find_if(layout.columns.begin(), layout.columns.end(),
                         [](const SheetColumn& c) { return c.target == header::group; });
        if (group != layout.columns.end()) {
            // Up to kGroups non-empty cells among the kLegendRows rows under the last analysis go,
            // in order, to legend entries 1, 2, and so on, each into its entry's column 1. Empty
            // cells use up no legend number.
            int legendRow = 1;
            for (int r = layout.rows.back() + 1;
                 r <= layout.rows.back() + kLegendRows && legendRow <= engine::Document::kGroups;
                 ++r) {
                const std::string text = engine::trim(sheet.cell(r, group->column));
                if (text.empty())
                    continue;
                document.legend[static_cast<size_t>(legendRow)][1] = text;
                ++legendRow;
            }
            if (legendRow > 1)
                layout.notes.push_back(std::to_string(legendRow - 1) +
                                       " légendes lues sous les analyses, colonne « " +
                                       group->header + " »");
        }
    }
    // Each far column gives a note built from texts 891 to 893 with its target and sheet column,
    // and, when feedback is present, a notice to the user.
    for (const int far : layout.farColumns) {
        const SheetColumn& c = layout.columns[static_cast<size_t>(far)];
        engine::Message message;
        message.text(891) << c.target;
        message.text(892) << " " << c.column << " ";
        message.text(893);
        layout.notes.push_back(message.render());
        if (options.feedback)
            options.feedback->notify(message);
    }
    // The sheet's notes go before the text import's own notes.
    report.notes.insert(report.notes.begin(), layout.notes.begin(), layout.notes.end());
    if (layoutOut)
        *layoutOut = std::move(layout);
    return summary;
}

// Appends from's analyses after into's: from's table row a + 1 (row 0 holds the headers) lands at
// row first + a. Columns are matched by header name with autoCreate switched on for the copy and
// restored after. A header that column() still cannot place is skipped. Example: into holds 10
// analyses and from holds 3, so they go to rows 11 to 13 and the count becomes 13.
void appendAnalyses(engine::AnalysisTable& into, const engine::AnalysisTable& from,
                    const std::string& group)
{
    const int count = from.analysisCount();
    if (count <= 0)
        return;
    const int first = into.analysisCount() + 1;
    // A row count of first + count leaves room for row 0 plus analyses 1 to first + count - 1: 14
    // rows in the example.
    if (into.rowCount() < first + count)
        into.setRowCount(first + count);
    const bool autoCreate = into.autoCreate();
    into.setAutoCreate(true);
    const int fromHeader = 0;
    for (int c = 0; c < from.columnCount(); ++c) {
        const std::string_view name = from.cell(fromHeader, c);
        if (name.empty())
            continue;
        const int target = into.column(name);
        if (target < 0)
            continue;
        for (int a = 0; a < count; ++a)
            into.setCell(first + a, target, from.cell(a + 1, c));
    }
    into.setAutoCreate(autoCreate);
    // The group and number columns of the new analyses are overwritten, the number being the
    // analysis's new position first + a.
    if (const int g = into.findColumn(header::group); g >= 0)
        for (int a = 0; a < count; ++a)
            into.setCell(first + a, g, group);
    if (const int n = into.findColumn(header::number); n >= 0)
        for (int a = 0; a < count; ++a)
            into.setCell(first + a, n, engine::formatCell(first + a, 4, 0, into.decimalSeparator()));
    into.setAnalysisCount(first + count - 1);
    // Run after all the cells and the new count are set.
    into.refreshCachedColumns();
}

} // namespace vsq::io
