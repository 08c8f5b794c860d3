// Reading the data file: the table first, then, with settings, every later section.
#include "data_file_reader.h"

#include "data_file_format.h"

#include "io/codepage/code_page.h"
#include "io/file_head.h"
#include "io/table_limits.h"
#include "io/text_file.h"

#include "engine/canonical_columns.h"
#include "engine/comma_text.h"
#include "engine/document.h"
#include "engine/feedback.h"
#include "engine/number_format.h"
#include "engine/text_util.h"

#include <charconv>
#include <optional>

namespace vsq::io {

using engine::Document;
using engine::Error;
using engine::Feedback;
using engine::Message;
using engine::Result;
using engine::TextGrid;

namespace {

using Lines = std::vector<std::string_view>;

// Strips one pair of double quotes around the whole path text, so "\"eau.vsq\"" gives eau.vsq; a
// name without both quotes, or only a single quote character, comes back unchanged.
std::string withoutQuotes(const std::filesystem::path& path)
{
    std::string name = path.string();
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    return name;
}

// The error names the first-line mark the file lacked; variant '1' adds ",Groupe...(1)" to it and
// any other variant adds "...(2)".
Error notADataFile(const std::string& path, char variant)
{
    return Error::notADataFile(path, std::string(datafile::kFirstLineMark) +
                                         (variant == '1' ? ",Groupe...(1)" : "...(2)"));
}

// Walks through the lines of the file, knowing where it is for the messages.
class Cursor {
public:
    // Only references are kept, so the lines and the path must outlive the cursor; reading starts
    // at the first line, index 0.
    Cursor(const Lines& lines, const std::string& path) : m_lines(lines), m_path(path) {}

    bool atEnd() const { return m_next >= m_lines.size(); }
    long long size() const { return static_cast<long long>(m_lines.size()); }
    std::string_view peek() const { return m_lines[m_next]; }
    std::string_view take() { return m_lines[m_next++]; }
    // m_next is the index of the next line, which equals the 1-based number of the line just
    // taken: after taking index 0, it is 1.
    int lineNumber() const { return static_cast<int>(m_next); } // of the line last taken
    // Checks atEnd first, so peek never reads past the last line.
    bool atSectionEnd() const { return !atEnd() && peek() == datafile::kSectionEnd; }

    // The file ended, or a "~" came, where `what` was expected.
    Error truncated(const std::string& what) const
    {
        // m_next + 1 is the 1-based number of the line that was needed: the missing line, or the
        // "~" found in its place.
        return Error::truncatedSection(m_path, static_cast<int>(m_next + 1), what, atEnd());
    }
    // The same with the numbered message of the program ("1-", "3-" ...) in front.
    Error prematureEnd(const char* prefix, const std::string& what) const
    {
        // Builds the prefix, message 700, a "\n\r" break and message 701, then puts them above the
        // truncation text of the same place.
        Message message;
        message << prefix;
        message.text(700) << "\n\r";
        message.text(701);
        Error error = truncated(what);
        error.message = message.render() + "\n" + error.message;
        return error;
    }

    // A text line that must be there.
    Result<std::string> text(const std::string& what)
    {
        if (atEnd())
            return truncated(what);
        return std::string(take());
    }
    // An integer line.
    Result<long long> integer(const std::string& what)
    {
        // A "~" is refused as well, so a section that ends early is reported as truncated rather
        // than as a bad integer.
        if (atEnd() || atSectionEnd())
            return truncated(what);
        std::string_view line = engine::trimmed(take());
        long long value = 0;
        std::string_view digits = line;
        // from_chars takes a minus sign but not a plus sign, so "+5" is read as 5 by dropping the
        // plus first.
        if (!digits.empty() && digits.front() == '+')
            digits.remove_prefix(1);
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // The whole trimmed line must be the number: "12a" stops early and "" is empty, so both
        // give badInteger at the line just taken.
        if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size())
            return Error::badInteger(m_path, lineNumber(), std::string(line));
        return value;
    }
    // The "~" that ends a section, skipping nothing else.
    Result<void> sectionEnd(const std::string& section)
    {
        // Unlike the other readers, this one consumes nothing unless the line is "~"; lineNumber()
        // + 1 is the number of the line that should have been "~".
        if (atEnd())
            return truncated("la fin de la section " + section);
        if (peek() != datafile::kSectionEnd)
            return Error::sectionNotEnded(m_path, lineNumber() + 1, section);
        ++m_next;
        return {};
    }

private:
    const Lines& m_lines;
    const std::string& m_path;
    size_t m_next = 0;
};

// The cell text of a comma-text item: an empty item is stored as one space.
std::string_view storedText(const std::string& item)
{
    // The non-empty case is a view into `item`, so the item must stay alive until the cell text
    // has been copied.
    return item.empty() ? std::string_view(" ") : std::string_view(item);
}

// Fills one row from its comma-text items: the row is emptied first, items beyond the row are
// dropped.
void fillRow(std::vector<std::string>& cells, const std::vector<std::string>& items)
{
    // Cells past the last item end as empty strings, not as " ": a five-cell row given three items
    // keeps cells 3 and 4 empty.
    for (auto& cell : cells)
        cell.clear();
    const size_t n = std::min(items.size(), cells.size());
    for (size_t c = 0; c < n; ++c)
        cells[c] = storedText(items[c]);
}

// Fills grid rows from comma-text lines up to "~" (consumed); empty lines are skipped, empty
// items become one space, items and rows beyond the grid are dropped. `skipFirst` drops the
// file's header row (the window keeps its own).
void readGridRows(Cursor& cursor, TextGrid& grid, bool skipFirst = false)
{
    // Row 0 is left as it is when the header is skipped, so the window's own header stays.
    std::vector<std::string> items;
    size_t row = skipFirst ? 1 : 0;
    bool first = true;
    // The whole section is consumed even when the grid is full; the end of the file without a "~"
    // also ends the section quietly.
    while (!cursor.atEnd()) {
        std::string_view line = cursor.take();
        if (line == datafile::kSectionEnd)
            return;
        // Empty lines are passed over before the header test, so the line skipped as header is the
        // first non-empty one.
        if (line.empty())
            continue;
        if (first && skipFirst) {
            first = false;
            continue;
        }
        first = false;
        if (row >= grid.size()) {
            continue;
        }
        engine::splitCommaText(line, items);
        fillRow(grid[row++], items);
    }
}

// Fills a fixed number of grid rows, one line each.
Result<void> readFixedRows(Cursor& cursor, TextGrid& grid, int count, const char* prefix,
                           const std::string& what)
{
    // Unlike readGridRows, exactly `count` lines are taken and a "~" among them is an error; lines
    // past the grid's rows are still consumed so the next field starts at the right line.
    std::vector<std::string> items;
    for (int r = 0; r < count; ++r) {
        if (cursor.atEnd() || cursor.atSectionEnd())
            return cursor.prematureEnd(prefix, what);
        engine::splitCommaText(cursor.take(), items);
        if (static_cast<size_t>(r) >= grid.size())
            continue;
        fillRow(grid[static_cast<size_t>(r)], items);
    }
    return {};
}

// Each selection takes two lines, its text and then its row number, so N selections read 2N lines;
// the check before the integer keeps the numbered prefix in the error.
template <size_t N>
Result<void> readSelections(Cursor& cursor, std::array<engine::Selection, N>& selections,
                            const char* prefix, const std::string& what)
{
    for (auto& selection : selections) {
        if (cursor.atEnd() || cursor.atSectionEnd())
            return cursor.prematureEnd(prefix, what);
        selection.text = std::string(cursor.take());
        if (cursor.atEnd() || cursor.atSectionEnd())
            return cursor.prematureEnd(prefix, what);
        auto row = cursor.integer(what);
        if (!row)
            return row.error();
        selection.row = *row;
    }
    return {};
}

// Section 1: the table takes the file's columns and every line up to "~" as a row.
Result<int> readTable(Cursor& cursor, const Lines& lines, engine::AnalysisTable& table,
                      const std::string& path, Feedback* feedback)
{
    std::vector<std::string> items;
    // The caller has checked that the lines are not empty, so the header line is there to take.
    engine::splitCommaText(cursor.take(), items);
    // A header of one item still gives two columns; the missing header cell becomes " ".
    const int width = std::max<int>(static_cast<int>(items.size()), 2);
    // The analyses of the table, counted before any room is made: a wide header over many
    // lines must be refused, not built.
    long long analyses = 0;
    size_t bytes = 0;
    // lineNumber() is the index of the first data line, so the count runs from there up to the
    // "~", leaving empty lines out.
    for (size_t i = static_cast<size_t>(cursor.lineNumber()); i < lines.size(); ++i) {
        if (lines[i] == datafile::kSectionEnd)
            break;
        analyses += lines[i].empty() ? 0 : 1;
    }
    // The size counts every line of the file, each with one byte for its line end.
    for (std::string_view line : lines)
        bytes += line.size() + 1;
    if (auto tooLarge = tableTooLarge(path, analyses, width, bytes))
        return *tooLarge;
    // The table is cut back to its header row only after the size check passes, so a refused file
    // leaves the current table untouched.
    table.setRowCount(1);
    table.setColumnCount(width);
    table.setAnalysisCount(0);
    for (int c = 0; c < width; ++c)
        table.setCell(0, c,
                      c < static_cast<int>(items.size()) ? storedText(items[static_cast<size_t>(c)])
                                                         : std::string_view(" "));

    int rows = 0;
    int droppedLines = 0;
    int firstDropped = 0;
    // Room for every analysis, and for each row its line's length: rows are made once.
    table.reserveRows(table.rowCount() + static_cast<int>(analyses));
    while (!cursor.atEnd() && !cursor.atSectionEnd()) {
        std::string_view line = cursor.take();
        if (line.empty())
            continue; // an empty line holds no analysis
        engine::splitCommaText(line, items);
        // Only the first over-long line's number is kept; the post-increment makes the test true
        // on the first one only.
        if (static_cast<int>(items.size()) > width && droppedLines++ == 0)
            firstDropped = cursor.lineNumber();
        table.insertRows(table.rowCount(), 1);
        const int row = table.rowCount() - 1;
        // Each row's text is reserved as the line's length plus one byte per column, before its
        // cells are set.
        table.reserveRowText(row, line.size() + static_cast<size_t>(width));
        const int n = std::min(static_cast<int>(items.size()), width);
        for (int c = 0; c < n; ++c)
            table.setCell(row, c, storedText(items[static_cast<size_t>(c)]));
        ++rows;
        // Progress is sent and a stop request checked every tenth row; a stop keeps the rows read
        // so far.
        if (feedback && rows % 10 == 0) {
            feedback->progress(std::to_string(cursor.lineNumber()), cursor.lineNumber(),
                               cursor.size());
            if (feedback->stopRequested())
                break;
        }
    }
    table.setAnalysisCount(rows);
    // A file without analyses still leaves one empty data row under the header.
    if (table.rowCount() < 2)
        table.setRowCount(2); // an empty table keeps one empty data row
    table.refreshCachedColumns();
    table.setAutoCreate(true);
    if (droppedLines > 0 && feedback) {
        Message message;
        message << "Le fichier <" << path << "> : " << droppedLines
                << " ligne(s) du tableau ont plus de valeurs que d'intitulés (première : ligne "
                << firstDropped << ") ; les valeurs en trop sont ignorées";
        feedback->notify(message);
    }
    // Consumes the "~" that ends the table.
    if (!cursor.atEnd())
        cursor.take(); // the "~"
    return rows;
}

Result<void> readLabelSet(Cursor& cursor, std::vector<engine::LabelPosition>& labels,
                          bool withLetter, const std::string& what)
{
    // The set is emptied first, so it ends holding the file's labels only.
    labels.clear();
    while (!cursor.atEnd()) {
        std::string_view line = cursor.peek();
        if (line == datafile::kSectionEnd) {
            cursor.take();
            return {};
        }
        if (engine::trimmed(line).empty()) {
            cursor.take();
            continue;
        }
        engine::LabelPosition label;
        // Each label is five integer lines in this order, then a letter line for the Piper sets.
        std::int64_t* fields[] = {&label.row, &label.pointX, &label.pointY, &label.labelX,
                                  &label.labelY};
        for (std::int64_t* field : fields) {
            auto value = cursor.integer(what);
            if (!value)
                return value.error();
            *field = *value;
        }
        if (withLetter) {
            if (cursor.atEnd() || cursor.atSectionEnd())
                return cursor.truncated(what);
            label.letter = std::string(cursor.take());
        }
        labels.push_back(std::move(label));
    }
    // A file that ends between labels keeps the labels read so far.
    return {}; // a file may end inside the last set: what was read stays
}

// Each section opens with an end-of-file test, so a file that stops between sections is accepted
// with the sections read so far.
Result<void> readSettings(Cursor& cursor, Document& document, Feedback* feedback)
{
    // 2. Legend table: the file's rows replace the current ones unless the user keeps them.
    if (cursor.atEnd())
        return {};
    // The legend question is asked only when the legend's first data cell holds text and a
    // feedback is given; otherwise the file's legend is taken.
    bool takeLegend = true;
    if (document.legend.size() > 1 && document.legend[1].size() > 1 &&
        !engine::trimmed(document.legend[1][1]).empty() && feedback) {
        // The "Groupes" question: its buttons are the dialog's own Oui (286) and Non (287).
        const Message message("Le tableau des légendes contient déjà des textes.\n"
                              "Garder ces légendes (Oui) ou prendre celles du fichier (Non) ?");
        // The default answer is No, and No takes the file's legend.
        takeLegend = feedback->ask(Message().text(825), message, "ON", engine::Answer::No) ==
                     engine::Answer::No;
    }
    if (takeLegend) {
        readGridRows(cursor, document.legend);
    } else {
        // Kept legends still need their section consumed: the rows go into a copy of the same
        // size, which is then dropped.
        engine::TextGrid discarded = document.legend;
        readGridRows(cursor, discarded);
    }

    // 3. Piper.
    if (cursor.atEnd())
        return {};
    // The four titles are taken as whole lines in this order.
    std::string* titles[] = {&document.piper.title, &document.piper.secondTitle,
                             &document.piper.cationCaption, &document.piper.anionCaption};
    for (std::string* title : titles) {
        auto line = cursor.text("les titres du diagramme de Piper");
        if (!line)
            return line.error();
        *title = std::move(*line);
    }
    readGridRows(cursor, document.piper.styles);

    // 4. Group colours.
    if (cursor.atEnd())
        return {};
    // Colours fill indices 1 to 30, with fill and border as two integer lines each, 60 lines in
    // all.
    for (int g = 1; g <= datafile::kColourPairs; ++g) {
        auto& colour = document.colours[static_cast<size_t>(g)];
        for (engine::Colour* c : {&colour.fill, &colour.border}) {
            if (cursor.atEnd() || cursor.atSectionEnd())
                return cursor.prematureEnd("1-", "les 30 couleurs des groupes");
            auto value = cursor.integer("les couleurs des groupes");
            if (!value)
                return value.error();
            *c = *value;
        }
    }
    if (auto end = cursor.sectionEnd("des couleurs"); !end)
        return end;

    // 5. Schoeller.
    if (cursor.atEnd())
        return {};
    auto& schoeller = document.schoeller;
    auto place = cursor.text("le titre du diagramme de Schoeller");
    if (!place)
        return place.error();
    schoeller.placeTitle = std::move(*place);
    // Schoeller's section is its title, 26 style rows, the selections, their count, then a "~"
    // straight after.
    if (auto rows = readFixedRows(cursor, schoeller.lineStyles, datafile::kSchoellerStyleRows, "2-",
                                  "les styles de lignes de Schoeller");
        !rows)
        return rows;
    if (auto s = readSelections(cursor, schoeller.selections, "3-", "les sélections de Schoeller");
        !s)
        return s;
    auto count = cursor.integer("le nombre de sélections de Schoeller");
    if (!count)
        return count.error();
    schoeller.selectionCount = *count;
    if (auto end = cursor.sectionEnd("Schoeller"); !end)
        return end;

    // 6. Stiff.
    if (cursor.atEnd())
        return {};
    auto& stiff = document.stiff;
    auto stiffPlace = cursor.text("le titre du diagramme de Stiff");
    if (!stiffPlace)
        return stiffPlace.error();
    stiff.placeTitle = std::move(*stiffPlace);
    // The number of Stiff colours read is the size of the document's colour array.
    for (size_t i = 0; i < stiff.colours.size(); ++i) {
        if (cursor.atEnd() || cursor.atSectionEnd())
            return cursor.prematureEnd("4-", "les couleurs du diagramme de Stiff");
        auto value = cursor.integer("les couleurs du diagramme de Stiff");
        if (!value)
            return value.error();
        stiff.colours[i] = *value;
    }
    if (auto s = readSelections(cursor, stiff.selections, "5-", "les sélections de Stiff"); !s)
        return s;
    auto stiffCount = cursor.integer("le nombre de sélections de Stiff");
    if (!stiffCount)
        return stiffCount.error();
    stiff.selectionCount = *stiffCount;
    if (auto end = cursor.sectionEnd("Stiff"); !end)
        return end;

    // 7. XY.
    if (cursor.atEnd())
        return {};
    auto& xy = document.xy;
    readGridRows(cursor, xy.styles);
    if (cursor.atEnd())
        return {};
    // After the XY styles, a "~" means no axis settings, and a line starting "& " is already a
    // label marker, so the axis block is absent in both cases.
    if (cursor.atSectionEnd()) {
        cursor.take(); // no axis settings in this file
    } else if (!engine::startsWith(cursor.peek(), "& ")) {
        auto xTitle = cursor.text("les titres des axes XY");
        if (!xTitle)
            return xTitle.error();
        auto yTitle = cursor.text("les titres des axes XY");
        if (!yTitle)
            return yTitle.error();
        xy.xTitle = std::move(*xTitle);
        xy.yTitle = std::move(*yTitle);
        auto xChoice = cursor.integer("les colonnes choisies en XY");
        if (!xChoice)
            return xChoice.error();
        auto yChoice = cursor.integer("les colonnes choisies en XY");
        if (!yChoice)
            return yChoice.error();
        xy.xChoice = *xChoice;
        xy.yChoice = *yChoice;
        // Both grids skip their file header row, so the grids' own row 0 stays.
        readGridRows(cursor, xy.axes, true);
        readGridRows(cursor, xy.lines, true);
    }

    // 8. Label positions, each set only when its marker is there.
    struct Set {
        std::string_view marker;
        std::vector<engine::LabelPosition>* labels;
        bool withLetter;
    };
    // The sets are looked for in this order only: a marker is compared with the current line and
    // skipped when it differs, so a set written before one listed earlier is never read.
    const Set sets[] = {{datafile::kPiperAnionLabels, &document.labels.anion, true},
                        {datafile::kPiperDiamondLabels, &document.labels.diamond, true},
                        {datafile::kPiperCationLabels, &document.labels.cation, true},
                        {datafile::kXyLabels, &document.labels.xy, false}};
    for (const Set& set : sets) {
        // Blank lines between the sets are skipped before each marker test.
        while (!cursor.atEnd() && engine::trimmed(cursor.peek()).empty())
            cursor.take();
        if (cursor.atEnd())
            return {};
        if (cursor.peek() != set.marker)
            continue;
        cursor.take();
        if (auto r =
                readLabelSet(cursor, *set.labels, set.withLetter, "la position d'une étiquette");
            !r)
            return r;
    }
    return {};
}

Result<ImportSummary> readDataLines(const Lines& lines, const std::string& path, Document& document,
                                    const ImportOptions& options)
{
    // The first line must contain the mark, or nothing is read and the document is left unchanged.
    if (lines.empty() || !engine::contains(lines.front(), datafile::kFirstLineMark))
        return notADataFile(path, '2');
    Cursor cursor(lines, path);
    auto rows = readTable(cursor, lines, document.table, path, options.feedback);
    if (!rows)
        return rows.error();
    ImportSummary summary;
    summary.analyses = *rows;
    // Moved labels name rows of the table just read: those held for another table go (also
    // when the file's settings are not read), and a file without label blocks (or ending
    // before them) has none.
    document.labels = {};
    if (options.withSettings) {
        auto settings = readSettings(cursor, document, options.feedback);
        summary.lines = cursor.lineNumber();
        if (!settings)
            return settings.error();
    }
    // The count of lines consumed, as lineNumber() gives the index of the next line.
    summary.lines = cursor.lineNumber();
    return summary;
}

} // namespace

// A file that looks like a workbook is refused even when its name ends in .VSQ.
bool DataFileReader::canRead(const std::filesystem::path& path) const
{
    // What the file holds first, its name next.
    const FileHead head = FileHead::of(path);
    if (head.isWorkbook())
        return false;
    return head.hasDataFileMark() || upperExtension(path) == ".VSQ";
}

Result<ImportSummary> DataFileReader::read(const std::filesystem::path& path, Document& document,
                                           const ImportOptions& options) const
{
    // The reserved name "z_exe.vsq" means something to the window's start only (an empty
    // table, nothing asked); a file of that name is read like any other.
    const std::string name = withoutQuotes(path);
    std::error_code ec;
    // A missing file is reported under its unquoted name before anything is read.
    if (!std::filesystem::exists(name, ec))
        return Error::dataFileMissing(name);
    auto bytes = readFileBytes(name);
    if (!bytes)
        return bytes.error();
    size_t controls = 0;
    // The raw bytes are handed over and freed once decoded; `controls` counts the control
    // characters turned into spaces.
    const std::string text = decodeOwnedText(std::move(*bytes), nullptr, &controls);
    // The lines are views into `text`, which lives until the end of this method.
    const Lines lines = splitLines(text);
    auto read = readDataLines(lines, name, document, options);
    // The note on control characters comes after reading, and is sent even when reading failed.
    if (controls > 0 && options.feedback)
        options.feedback->notify(Message("Le fichier <" + name + "> contient " +
                                         std::to_string(controls) +
                                         " caractères de contrôle (octets nuls ...), lus "
                                         "comme des espaces"));
    return read;
}

Result<engine::TextGrid> DataFileReader::preview(const std::filesystem::path& path, int rows) const
{
    auto bytes = readFileBytes(withoutQuotes(path));
    if (!bytes)
        return bytes.error();
    // decodeText leaves the bytes as they are, since only a few lines are needed.
    const std::string text = decodeText(*bytes);
    engine::TextGrid grid;
    for (std::string_view line : splitLines(text)) {
        // The preview stops at `rows` lines or at the first "~"; the header line counts as one of
        // the rows.
        if (static_cast<int>(grid.size()) >= rows || line == datafile::kSectionEnd)
            break;
        grid.push_back(engine::splitCommaText(line));
    }
    return grid;
}

Result<ImportSummary> DataFileReader::readLines(const std::vector<std::string>& lines,
                                                const std::string& path, Document& document,
                                                const ImportOptions& options)
{
    // The views point into the caller's strings, which must stay alive for the whole read.
    const Lines views(lines.begin(), lines.end());
    return readDataLines(views, path, document, options);
}

Result<ImportSummary> DataFileReader::append(const std::filesystem::path& path, Document& document,
                                             Feedback* feedback)
{
    const std::string name = withoutQuotes(path);
    auto bytes = readFileBytes(name);
    if (!bytes)
        return bytes.error();
    const std::string text = decodeOwnedText(std::move(*bytes));
    const Lines lines = splitLines(text);
    // Appending needs the same first-line mark, reported with variant '1'.
    if (lines.empty() || !engine::contains(lines.front(), datafile::kFirstLineMark))
        return notADataFile(name, '1');

    engine::AnalysisTable& table = document.table;
    long long appended = 0;
    size_t fileBytes = 0;
    // New analyses are the non-empty lines after the header up to the "~".
    for (size_t i = 1; i < lines.size() && lines[i] != datafile::kSectionEnd; ++i)
        appended += lines[i].empty() ? 0 : 1;
    for (std::string_view line : lines)
        fileBytes += line.size() + 1;
    // The limit is checked on the current analyses plus the new ones, at the table's own width.
    if (auto tooLarge =
            tableTooLarge(name, table.analysisCount() + appended, table.columnCount(), fileBytes))
        return *tooLarge;
    const std::vector<std::string> fileColumns = engine::splitCommaText(lines.front());
    // For every table column from 1 on, the file column of the same name (case ignored).
    std::vector<int> source(static_cast<size_t>(table.columnCount()), -1);
    // Column 0 is never mapped; each named table column takes the first file column whose trimmed
    // header matches it, case ignored, and unmatched columns get empty cells.
    for (int c = 1; c < table.columnCount(); ++c) {
        const std::string header = engine::toUpper(engine::trimmed(table.cell(0, c)));
        if (header.empty())
            continue;
        for (size_t f = 0; f < fileColumns.size(); ++f) {
            if (engine::toUpper(engine::trimmed(fileColumns[f])) == header) {
                source[static_cast<size_t>(c)] = static_cast<int>(f);
                break;
            }
        }
    }

    const char separator = table.decimalSeparator();
    std::vector<std::string> items;
    int added = 0;
    size_t i = 1;
    for (; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (line == datafile::kSectionEnd)
            break;
        if (line.empty())
            continue;
        engine::splitCommaText(line, items);
        // Row 0 holds the header, so analysis n sits in row n, and the next one goes to
        // analysisCount() + 1.
        const int row = table.analysisCount() + 1;
        // The table grows by exactly the rows it lacks: with 3 rows and row 5 needed, 3 rows are
        // inserted.
        if (row >= table.rowCount())
            table.insertRows(table.rowCount(), row - table.rowCount() + 1);
        for (int c = 1; c < table.columnCount(); ++c) {
            const int f = source[static_cast<size_t>(c)];
            table.setCell(row, c,
                          f >= 0 && static_cast<size_t>(f) < items.size()
                              ? std::string_view(items[static_cast<size_t>(f)])
                              : std::string_view());
        }
        // Column 0 gets the row's own number, formatted with the table's decimal separator,
        // whatever the file held there.
        table.setCell(row, 0, engine::formatCell(row, 4, 0, separator));
        table.setAnalysisCount(row);
        ++added;
        // Every tenth appended analysis reports progress with i + 1, the 1-based number of the
        // line.
        if (feedback && added % 10 == 0)
            feedback->progress(std::to_string(i + 1), static_cast<long long>(i + 1),
                               static_cast<long long>(lines.size()));
    }
    table.refreshCachedColumns();
    ImportSummary summary;
    summary.analyses = added;
    // i stops at the "~" or at the end, so it equals the number of lines up to and including the
    // last data line.
    summary.lines = static_cast<int>(i);
    return summary;
}

} // namespace vsq::io
