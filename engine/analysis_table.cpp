// The analysis table: cells, column lookup and value readers.
#include "analysis_table.h"

#include "canonical_columns.h"
#include "feedback.h"
#include "number_format.h"
#include "species_table.h"
#include "text_util.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vsq::engine {

// Builds the header row from the canonical columns, followed by `extraColumns` in the given order.
AnalysisTable::AnalysisTable(std::vector<std::string> extraColumns)
    : m_extraColumns(std::move(extraColumns))
{
    initialise();
}

// Each row's piece is copied whole, dead bytes included, so the copied spans keep their start
// offsets unchanged. A row with size 0 keeps a default Row with no storage.
AnalysisTable::AnalysisTable(const AnalysisTable& other)
    : m_rows(other.m_rows.size()), m_spans(other.m_spans), m_extraColumns(other.m_extraColumns),
      m_columnCount(other.m_columnCount), m_analysisCount(other.m_analysisCount),
      m_groupColumn(other.m_groupColumn), m_balanceColumn(other.m_balanceColumn),
      m_deviationColumn(other.m_deviationColumn), m_autoCreate(other.m_autoCreate),
      m_separator(other.m_separator)
{
    // The copy's texts go to its own arena, each row in one piece of its size.
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const Row& from = other.m_rows[r];
        if (from.size == 0)
            continue;
        Row& to = m_rows[r];
        to.data = m_arena.allocate(from.size);
        std::copy_n(from.data, from.size, to.data);
        to.size = to.capacity = from.size;
        to.unused = from.unused;
    }
}

// The full copy is built before this table is touched, so if copying throws, this table stays as
// it was.
AnalysisTable& AnalysisTable::operator=(const AnalysisTable& other)
{
    if (this != &other) {
        AnalysisTable copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Leaves two rows: row 0 with the headers and one empty row. The spans are held row by row with a
// stride of m_columnCount. The cached group, balance and deviation columns are looked up only
// after the headers are written, because they are found by header text.
void AnalysisTable::initialise()
{
    const auto canonical = canonicalColumns();
    m_columnCount = static_cast<int>(canonical.size() + m_extraColumns.size());
    m_arena = TextArena();
    m_rows.assign(2, Row{});
    m_spans.assign(2 * static_cast<size_t>(m_columnCount), Span{});
    int c = 0;
    for (const CanonicalColumn& column : canonical)
        setCell(0, c++, column.header);
    for (const std::string& extra : m_extraColumns)
        setCell(0, c++, extra);
    m_analysisCount = 0;
    refreshCachedColumns();
}

// Handles three cases. If the new bytes fit after r.size, nothing happens. If they fit once the
// dead bytes are dropped, the row is compacted in place. Example: size 100, unused 40, capacity
// 128, extra 50 gives live 60, and 110 <= 128, so the row is compacted. Otherwise the row gets a
// new piece. Example: live 60, extra 100, capacity 128 gives max(160, 256, 64) = 256. A row
// without storage gets at least 64 bytes.
void AnalysisTable::makeRoom(int row, size_t extra)
{
    Row& r = m_rows[static_cast<size_t>(row)];
    if (r.size + extra <= r.capacity)
        return;
    const size_t live = r.size - r.unused;
    if (r.data && live + extra <= r.capacity) {
        compact(row); // the replaced texts make the room: no new piece
        return;
    }
    // Growing rows double, so that a row written cell by cell moves a few times only.
    const size_t capacity = std::max({live + extra, size_t{2} * r.capacity, size_t{64}});
    char* data = m_arena.allocate(capacity);
    r.size = static_cast<std::uint32_t>(copyLiveTexts(row, data));
    m_arena.release(r.capacity);
    r.data = data;
    r.capacity = static_cast<std::uint32_t>(capacity);
    r.unused = 0;
}

// Packs the row's live texts into `to` in column order and moves each span's start to its new
// offset. It reads the row's current data, so `to` must be a separate buffer.
size_t AnalysisTable::copyLiveTexts(int row, char* to)
{
    const char* from = m_rows[static_cast<size_t>(row)].data;
    std::uint32_t at = 0;
    for (int c = 0; c < m_columnCount; ++c) {
        Span& span = spanOf(row, c);
        if (span.length > 0)
            std::memcpy(to + at, from + span.start, span.length);
        span.start = at;
        at += span.length;
    }
    return at;
}

// A row or column out of range is ignored without notice.
void AnalysisTable::setCell(int row, int column, std::string_view text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columnCount)
        return;
    Row& r = m_rows[static_cast<size_t>(row)];
    Span& span = spanOf(row, column);
    // A view into this row's own piece could be invalidated when makeRoom moves or compacts the
    // row. That is why it is copied into a std::string before the write.
    if (r.data && text.data() >= r.data && text.data() < r.data + r.capacity) {
        // A text taken from this very row: copied first, the row may move.
        const std::string copy(text);
        setCell(row, column, copy);
        return;
    }
    if (text.size() <= span.length) {
        // Fits where the old text was.
        std::copy(text.begin(), text.end(), r.data + span.start);
        // The bytes the old text no longer uses become dead bytes, counted in r.unused until
        // compaction.
        r.unused += static_cast<std::uint32_t>(span.length - text.size());
        span.length = static_cast<std::uint32_t>(text.size());
        return;
    }
    // makeRoom may replace r.data and r.size, so the append position is read only after it. The
    // references r and span stay valid because neither vector is resized here.
    makeRoom(row, text.size());
    // The old text's bytes stay in place but are dead; the new text is appended at the row's end.
    r.unused += span.length;
    span.start = r.size;
    span.length = static_cast<std::uint32_t>(text.size());
    std::copy(text.begin(), text.end(), r.data + r.size);
    r.size += static_cast<std::uint32_t>(text.size());
    // Reclaimed once the dead bytes pass half the live ones: a cell that a run writes short then
    // long again (H3O+ over its three passes) would otherwise leave a few kB in every row.
    if (r.unused > 512 && r.unused > (r.size - r.unused) / 2)
        compact(row);
    // The whole arena is rebuilt only once its garbage exceeds 64 MiB and also exceeds the bytes
    // still in use.
    if (m_arena.garbage() > (size_t{64} << 20) &&
        m_arena.garbage() > m_arena.allocated() - m_arena.garbage())
        compactArena();
}

void AnalysisTable::compact(int row)
{
    // The live texts go through a scratch copy, in column order, back to the start of the row's
    // own piece: the row keeps its room and the arena is not asked for more.
    Row& r = m_rows[static_cast<size_t>(row)];
    // The scratch buffer only grows, so it is reused across rows. Packing goes through it because,
    // in place, a text moved forward could overwrite one not yet read.
    m_compactBuffer.resize(std::max<size_t>(m_compactBuffer.size(), r.size - r.unused));
    const size_t live = copyLiveTexts(row, m_compactBuffer.data());
    if (live > 0) // an empty buffer may have no storage at all
        std::memcpy(r.data, m_compactBuffer.data(), live);
    r.size = static_cast<std::uint32_t>(live);
    r.unused = 0;
}

// Each non-empty row gets a fresh piece of exactly its live bytes, with at least 1 byte. Rows of
// size 0 lose their piece. The old arena is freed as a whole when it is replaced.
void AnalysisTable::compactArena()
{
    TextArena fresh;
    for (size_t r = 0; r < m_rows.size(); ++r) {
        Row& row = m_rows[r];
        if (row.size == 0) {
            row = Row{};
            continue;
        }
        const size_t live = row.size - row.unused;
        char* data = fresh.allocate(std::max<size_t>(live, 1));
        row.size = static_cast<std::uint32_t>(copyLiveTexts(static_cast<int>(r), data));
        row.data = data;
        row.capacity = static_cast<std::uint32_t>(std::max<size_t>(live, 1));
        row.unused = 0;
    }
    m_arena = std::move(fresh);
}

// Empties every cell of the row. The row keeps its place in the table.
void AnalysisTable::emptyRow(int row)
{
    releaseRow(m_rows[static_cast<size_t>(row)]);
    std::fill_n(m_spans.begin() + static_cast<long>(row) * m_columnCount, m_columnCount, Span{});
}

void AnalysisTable::reserveRows(int rows)
{
    // A negative count reserves nothing.
    const auto count = static_cast<size_t>(rows > 0 ? rows : 0);
    m_rows.reserve(count);
    m_spans.reserve(count * static_cast<size_t>(m_columnCount));
}

void AnalysisTable::reserveRowText(int row, size_t bytes)
{
    if (row >= 0 && row < rowCount())
        makeRoom(row, bytes);
}

// A row out of range gives an empty vector rather than one empty text per column.
std::vector<std::string> AnalysisTable::rowTexts(int row) const
{
    std::vector<std::string> texts;
    if (row < 0 || row >= rowCount())
        return texts;
    texts.reserve(static_cast<size_t>(m_columnCount));
    for (int c = 0; c < m_columnCount; ++c)
        texts.emplace_back(cell(row, c));
    return texts;
}

// Cells beyond the column count are dropped. Columns not given in `cells` are left empty, because
// emptyRow clears them first.
void AnalysisTable::setRow(int row, const std::vector<std::string>& cells)
{
    if (row < 0 || row >= rowCount())
        return;
    emptyRow(row);
    const int n = std::min(static_cast<int>(cells.size()), m_columnCount);
    for (int c = 0; c < n; ++c)
        setCell(row, c, cells[static_cast<size_t>(c)]);
}

void AnalysisTable::setRowCount(int rows)
{
    // The header row always remains, so the count is at least 1. Dropped rows release their pieces
    // before the vectors shrink.
    if (rows < 1)
        rows = 1;
    for (size_t r = static_cast<size_t>(rows); r < m_rows.size(); ++r)
        releaseRow(m_rows[r]);
    m_rows.resize(static_cast<size_t>(rows));
    m_spans.resize(static_cast<size_t>(rows) * static_cast<size_t>(m_columnCount));
}

void AnalysisTable::setColumnCount(int columns)
{
    if (columns < 0)
        columns = 0;
    // The spans are rebuilt with the new stride. The text of each removed column stays in its row
    // as dead bytes, to be reclaimed by compaction. Added columns start empty.
    if (columns != m_columnCount) {
        std::vector<Span, LargeAllocator<Span>> spans(m_rows.size() * static_cast<size_t>(columns));
        const int kept = std::min(columns, m_columnCount);
        for (size_t r = 0; r < m_rows.size(); ++r) {
            const Span* from = m_spans.data() + r * static_cast<size_t>(m_columnCount);
            std::copy_n(from, kept, spans.data() + r * static_cast<size_t>(columns));
            for (int c = kept; c < m_columnCount; ++c)
                m_rows[r].unused += from[c].length;
        }
        m_spans = std::move(spans);
        m_columnCount = columns;
    }
    // The cached columns are refreshed even when the count is unchanged.
    refreshCachedColumns();
}

// Keeps row 0 and column 0. Every other cell is made empty in place. A row whose column 0 is also
// empty then releases its piece.
void AnalysisTable::clearData()
{
    for (int r = 1; r < rowCount(); ++r) {
        Row& row = m_rows[static_cast<size_t>(r)];
        for (int c = 1; c < m_columnCount; ++c) {
            Span& span = spanOf(r, c);
            row.unused += span.length;
            span.length = 0;
        }
        if (m_columnCount == 0 || spanOf(r, 0).length == 0)
            emptyRow(r);
    }
}

void AnalysisTable::insertRows(int at, int count)
{
    if (count <= 0)
        return;
    // The insertion point is clamped to 1..rowCount, so the header row stays first and count <= 0
    // does nothing.
    if (at < 1)
        at = 1;
    if (at > rowCount())
        at = rowCount();
    m_rows.insert(m_rows.begin() + at, static_cast<size_t>(count), Row{});
    m_spans.insert(m_spans.begin() + static_cast<long>(at) * m_columnCount,
                   static_cast<size_t>(count) * static_cast<size_t>(m_columnCount), Span{});
}

void AnalysisTable::removeRows(int first, int count)
{
    // Row 0 is never removed. A count reaching past the end is cut to the last row.
    if (first < 1 || count <= 0 || first >= rowCount())
        return;
    if (first + count > rowCount())
        count = rowCount() - first;
    for (int r = first; r < first + count; ++r)
        releaseRow(m_rows[static_cast<size_t>(r)]);
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + first + count);
    m_spans.erase(m_spans.begin() + static_cast<long>(first) * m_columnCount,
                  m_spans.begin() + static_cast<long>(first + count) * m_columnCount);
}

// order[i-1] is the row that moves to row i, for rows 1..N with N = order.size(). The order must
// use each of 1..N exactly once and N must be below rowCount; otherwise false is returned and
// nothing moves. Rows above N are untouched. Example: {2, 3, 1} starts at 1 with row 1 held aside.
// Row 1 takes row 2, row 2 takes row 3, then row 3 takes the held row.
bool AnalysisTable::permuteRows(const std::vector<int>& order)
{
    const auto count = static_cast<int>(order.size());
    if (count >= rowCount())
        return false;
    std::vector<char> seen(order.size() + 1, 0);
    for (int from : order) {
        if (from < 1 || from > count || seen[static_cast<size_t>(from)])
            return false;
        seen[static_cast<size_t>(from)] = 1;
    }
    // Each cycle of the permutation is followed in place with one row held aside: the rows
    // move (their text buffers change hands), the spans are copied once, and nothing of the
    // table's size is allocated.
    const auto columns = static_cast<size_t>(m_columnCount);
    std::vector<Span> heldSpans(columns);
    std::vector<char>& placed = seen;
    std::fill(placed.begin(), placed.end(), 0);
    auto spansOf = [this, columns](size_t row) {
        return m_spans.begin() + static_cast<long>(row * columns);
    };
    for (size_t start = 1; start <= order.size(); ++start) {
        // Skips rows already placed by an earlier cycle and rows that stay where they are.
        if (placed[start] || static_cast<size_t>(order[start - 1]) == start)
            continue;
        Row held = std::move(m_rows[start]);
        std::copy_n(spansOf(start), columns, heldSpans.begin());
        size_t to = start;
        while (true) {
            placed[to] = 1;
            const auto from = static_cast<size_t>(order[to - 1]);
            if (from == start) {
                m_rows[to] = std::move(held);
                std::copy_n(heldSpans.begin(), columns, spansOf(to));
                break;
            }
            m_rows[to] = std::move(m_rows[from]);
            std::copy_n(spansOf(from), columns, spansOf(to));
            to = from;
        }
    }
    return true;
}

// Compares trimmed headers. An empty or all-blank name gives -1.
int AnalysisTable::findColumn(std::string_view name) const
{
    name = trimmed(name);
    if (name.empty() || m_rows.empty())
        return -1;
    for (int c = m_columnCount - 1; c >= 0; --c)
        if (trimmed(cell(0, c)) == name)
            return c; // scanning from the right: the last match wins
    return -1;
}

// With auto-creation on, a missing column takes the first column whose trimmed header is blank, or
// else a new column appended at the right. Otherwise, if `feedback` is given, the user is asked
// whether to go on, and a No requests exit. Either way the result is -1.
int AnalysisTable::column(std::string_view name, Feedback* feedback)
{
    const std::string_view wanted = trimmed(name);
    if (wanted.empty())
        return -1;
    if (int found = findColumn(wanted); found >= 0)
        return found;
    if (m_autoCreate) {
        const std::string name(wanted);
        for (int c = 0; c < m_columnCount; ++c) {
            if (trimmed(cell(0, c)).empty()) {
                setCell(0, c, name);
                return c;
            }
        }
        // setColumnCount refreshes the cached columns before this header is written.
        setColumnCount(m_columnCount + 1);
        setCell(0, m_columnCount - 1, name);
        return m_columnCount - 1;
    }
    if (feedback) {
        Message message;
        message << "0- indice_grid  " << m_columnCount << "/" << kInitialColumnCount << "\n"
                << "La colonne <" << wanted << "> n'existe pas \n"
                << " Continuer = Oui\n"
                << " Quitter = Non\n\n"
                << "Solution :1\n"
                << "  Passer par le bouton [ Lire un fichier de données ] après avoir quitté le "
                   "programme\n"
                << "Solution :2\n"
                << "lire le fichier *.vsq avec Excel, le convertir (séparateur , ) virer les "
                   "lignes inutiles puis l'enregistrer en *.xls  ET... le recharger! ";
        if (feedback->ask(Message("Vasquels"), message, "ON", Answer::Yes) == Answer::No)
            feedback->requestExit();
    }
    return -1;
}

void AnalysisTable::refreshCachedColumns()
{
    m_groupColumn = findColumn(header::group);
    m_balanceColumn = findColumn(header::balance);
    m_deviationColumn = findColumn(header::conductivityDeviation);
}

// The text is parsed with the table's decimal separator.
long double AnalysisTable::value(int row, int column, Feedback* feedback) const
{
    return parseNumber(cell(row, column), m_separator, feedback);
}

long double AnalysisTable::value(int row, std::string_view name, Feedback* feedback) const
{
    return value(row, findColumn(name), feedback);
}

// The species is found by the trimmed header text of the column. A column out of range gives null.
const Species* AnalysisTable::columnSpecies(int column, const SpeciesTable& species) const
{
    if (column < 0 || column >= m_columnCount || m_rows.empty())
        return nullptr;
    return species.find(trimmed(cell(0, column)));
}

// Example: 80 stored with molar mass 40 gives 2. Without a species, or with a molar mass of 0, the
// stored value is returned unchanged.
long double AnalysisTable::valueMmol(int row, int column, const SpeciesTable& species,
                                     Feedback* feedback) const
{
    const long double stored = value(row, column, feedback);
    const Species* s = columnSpecies(column, species);
    if (!s || s->molarMass == 0)
        return stored;
    return stored / s->molarMass;
}

long double AnalysisTable::valueMeq(int row, int column, const SpeciesTable& species,
                                    Feedback* feedback) const
{
    const long double stored = value(row, column, feedback);
    const Species* s = columnSpecies(column, species);
    if (!s || s->molarMass == 0)
        return stored;
    const long double mmol = stored / s->molarMass;
    // The mmol value is multiplied by the charge's absolute value, so a charge of -2 turns the 2
    // mmol above into 4. A charge of 0 leaves the mmol value as it is.
    return s->charge == 0 ? mmol : mmol * std::abs(s->charge);
}

// Does the inverse of valueMmol: the typed value is multiplied by the molar mass.
long double AnalysisTable::mmolToMg(int row, int column, const SpeciesTable& species,
                                    Feedback* feedback) const
{
    const long double typed = value(row, column, feedback);
    const Species* s = columnSpecies(column, species);
    // A column that names no species has no molar mass: the value stays as typed rather
    // than becoming 0.
    if (!s || s->molarMass == 0)
        return typed;
    return typed * s->molarMass;
}

} // namespace vsq::engine
