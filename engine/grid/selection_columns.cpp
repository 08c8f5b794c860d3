// Editing the selection columns from the grid.
#include "selection_columns.h"

#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/number_format.h"
#include "engine/text_util.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace vsq::engine {

namespace {

constexpr std::string_view kYes = "oui";
constexpr std::string_view kXyOff = "     "; // five spaces: field 1 of an "XY" cell not drawn

constexpr std::array<std::string_view, 8> kPiperCycle = {"",  "CAL", "C",  "A",
                                                         "L", "CA",  "CL", "AL"};

// The slot or position every analysis row names (0: none), by row; index 0 unused.
std::vector<int> slotsOfColumn(const AnalysisTable& table, int column, int highest)
{
    std::vector<int> slots(static_cast<size_t>(table.rowCount()), 0);
    // Rows whose text is not an integer from 1 to `highest` read 0, so a hand-typed "abc" or "99"
    // in the Schoeller column neither holds nor blocks a slot.
    for (int r = 1; r < table.rowCount(); ++r)
        slots[static_cast<size_t>(r)] = slotNumber(table.cell(r, column), highest).value_or(0);
    return slots;
}

// The slot table as the column has it: slot k records the last row naming k; returns the
// number of slots used.
template <size_t N>
std::int64_t rebuildSlots(std::array<Selection, N>& selections, const std::vector<int>& slots)
{
    // Clearing first lets a slot that no row names any more lose its old row. The loop then runs
    // down the rows, so when two rows name one slot the later row overwrites the earlier one.
    selections.fill(Selection{});
    for (size_t r = 1; r < slots.size(); ++r)
        if (const int k = slots[r]; k > 0)
            selections[static_cast<size_t>(k - 1)] =
                Selection{std::to_string(k), static_cast<std::int64_t>(r)};
    // Counts distinct slots, not rows. Rows 2 and 5 both naming 3 and row 4 naming 1 give 2,
    // because rows start at 1 and only an assigned slot has a nonzero row.
    std::int64_t used = 0;
    for (const Selection& s : selections)
        used += s.row != 0 ? 1 : 0;
    return used;
}

// Row 0 is the header and is never an analysis cell.
bool isAnalysisCell(const AnalysisTable& table, int row, int column)
{
    return row >= 1 && row < table.rowCount() && column >= 0 && column < table.columnCount();
}

// Writes `text` into (row, column) and tells whether the cell changed.
bool replaceCell(AnalysisTable& table, int row, int column, std::string_view text)
{
    // Comparing before writing lets the callers report no change. For example,
    // doubleClickSelection returns false when nextPiperMarks hands back hand-typed text unchanged.
    if (table.cell(row, column) == text)
        return false;
    table.setCell(row, column, text);
    return true;
}

} // namespace

std::string nextPiperMarks(std::string_view marks)
{
    // Spaces around the marks are ignored for matching, so "  CAL " is found at index 1 and gives
    // "C" with no spaces.
    const std::string_view current = trimmed(marks);
    for (size_t i = 0; i < kPiperCycle.size(); ++i)
        if (current == kPiperCycle[i])
            return std::string(kPiperCycle[(i + 1) % kPiperCycle.size()]);
    // Text outside the cycle comes back with its own spaces, so replaceCell sees the same text and
    // reports no change.
    return std::string(marks);
}

std::optional<std::string> piperMarksAfterKey(std::string_view marks, char key)
{
    // ASCII lower-case letters are raised. Any other key, digits and punctuation included, gives
    // nothing below.
    const char letter = key >= 'a' && key <= 'z' ? static_cast<char>(key - 'a' + 'A') : key;
    if (letter != 'C' && letter != 'A' && letter != 'L')
        return std::nullopt;
    bool has[3] = {false, false, false}; // C, A, L
    constexpr char kOrder[3] = {'C', 'A', 'L'};
    // Marks are read in either case and repeats set a flag only once. Characters other than C, A
    // and L set nothing and so vanish from the result.
    for (char c : marks) {
        const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        for (int i = 0; i < 3; ++i)
            if (upper == kOrder[i])
                has[i] = true;
    }
    // Only the pressed letter flips. Marks "la" with key 'c' give "CAL"; marks "CAL" with key 'A'
    // give "CL".
    for (int i = 0; i < 3; ++i)
        if (letter == kOrder[i])
            has[i] = !has[i];
    std::string out;
    for (int i = 0; i < 3; ++i)
        if (has[i])
            out += kOrder[i];
    return out;
}

std::string toggledXyCell(std::string_view cell)
{
    // With no bar, substr takes the whole cell as the first field and nothing is appended. So
    // "abc" gives "oui", and "oui|2" gives five spaces followed by "|2".
    const size_t bar = cell.find('|');
    const std::string_view first = cell.substr(0, bar);
    // Anything but a trimmed "oui" turns on: empty text, five spaces or other words all become
    // "oui".
    std::string out(trimmed(first) == kYes ? kXyOff : kYes);
    // The suffix is appended from the bar itself, so the separator is kept.
    if (bar != std::string_view::npos)
        out.append(cell.substr(bar));
    return out;
}

std::string toggledYesMark(std::string_view cell)
{
    return trimmed(cell) == kYes ? std::string() : std::string(kYes);
}

std::optional<int> slotNumber(std::string_view cell, int highest)
{
    const std::string_view text = trimmed(cell);
    // At most three characters keeps the value at 999 or below, so it cannot overflow. Signs,
    // decimals and inner spaces fail in the loop below, while leading zeros pass: "007" reads 7.
    if (text.empty() || text.size() > 3)
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // With `highest` 25, "25" gives 25 but "26" and "0" give nothing.
    if (value < 1 || value > highest)
        return std::nullopt;
    return value;
}

bool toggleSchoellerSlot(Document& document, int row)
{
    AnalysisTable& table = document.table;
    // A negative column means the header is absent.
    const int column = table.findColumn(header::schoeller);
    if (column < 0 || !isAnalysisCell(table, row, column))
        return false;
    // The column, not the stored slot table, says which slots are taken: rows move with every
    // sort and cells are typed or cleared by hand, the slot table follows neither.
    std::vector<int> slots = slotsOfColumn(table, column, kSchoellerSlots);
    bool changed = false;
    if (trimmed(table.cell(row, column)).empty()) {
        // Indexed by slot number. Rows with no slot mark index 0, which the search below never
        // looks at.
        std::array<bool, kSchoellerSlots + 1> taken{};
        for (int k : slots)
            taken[static_cast<size_t>(k)] = true;
        // The lowest free slot fills holes first: with 1, 2 and 4 taken the row gets 3.
        int free = 1;
        while (free <= kSchoellerSlots && taken[static_cast<size_t>(free)])
            ++free;
        // With all slots taken the cell stays empty, yet the slot table is still rebuilt below.
        if (free <= kSchoellerSlots) {
            table.setCell(row, column, std::to_string(free));
            slots[static_cast<size_t>(row)] = free;
            changed = true;
        }
    } else {
        // Any non-blank text is emptied, even text that named no valid slot, and that still counts
        // as a change.
        table.setCell(row, column, "");
        slots[static_cast<size_t>(row)] = 0;
        changed = true;
    }
    // The rebuild runs after every toggle, so the document's table and count match the column even
    // when nothing changed.
    document.schoeller.selectionCount = rebuildSlots(document.schoeller.selections, slots);
    return changed;
}

bool toggleStiffPosition(Document& document, int row)
{
    AnalysisTable& table = document.table;
    const int column = table.findColumn(header::stiff);
    if (column < 0 || !isAnalysisCell(table, row, column))
        return false;
    std::vector<int> positions = slotsOfColumn(table, column, kStiffPositions);
    bool changed = false;
    if (trimmed(table.cell(row, column)).empty()) {
        // After the highest position in use: with positions 1 ... count that is count + 1, and
        // positions typed by hand with a gap can never be given twice.
        int highest = 0;
        // Positions 1, 2 and 5 give highest 5, so a new row takes 6 rather than filling the hole
        // at 3.
        for (int p : positions)
            highest = std::max(highest, p);
        // Once position 40 is in use, an empty cell gets nothing.
        if (highest < kStiffPositions) {
            table.setCell(row, column, std::to_string(highest + 1));
            positions[static_cast<size_t>(row)] = highest + 1;
            changed = true;
        }
    } else {
        changed = true;
        // Text that named no position reads 0: the cell is still emptied, but no other row is
        // renumbered.
        const int freed = positions[static_cast<size_t>(row)];
        table.setCell(row, column, "");
        positions[static_cast<size_t>(row)] = 0;
        if (freed > 0) {
            // Every later position drops by one, duplicates included. Removing 2 from 1, 2, 3, 4
            // leaves 1, 2, 3; removing 3 from 1, 3, 7 leaves 1, 6.
            for (int r = 1; r < table.rowCount(); ++r) {
                int& p = positions[static_cast<size_t>(r)];
                if (p > freed) {
                    --p;
                    // A shifted cell is rewritten as plain digits, so " 05" becomes "4".
                    table.setCell(r, column, std::to_string(p));
                }
            }
        }
    }
    document.stiff.selectionCount = rebuildSlots(document.stiff.selections, positions);
    return changed;
}

namespace {

// The slot table and highest slot of a selection column; none for another header.
struct SelectionColumn {
    int highest = 0;
    // Refills the document's slot table and count for this column from a slot-per-row vector
    // indexed like slotsOfColumn's.
    std::function<void(const std::vector<int>&)> rebuild;
};

std::optional<SelectionColumn> selectionColumn(Document& document, std::string_view name)
{
    if (name == header::schoeller)
        return SelectionColumn{kSchoellerSlots, [&document](const std::vector<int>& slots) {
                                   document.schoeller.selectionCount =
                                       rebuildSlots(document.schoeller.selections, slots);
                               }};
    if (name == header::stiff)
        return SelectionColumn{kStiffPositions, [&document](const std::vector<int>& slots) {
                                   document.stiff.selectionCount =
                                       rebuildSlots(document.stiff.selections, slots);
                               }};
    // Names are compared exactly, with no trimming or case folding, so only the two header
    // constants give a column.
    return std::nullopt;
}

} // namespace

int numberSelectionFrom(Document& document, std::string_view name, int fromRow)
{
    AnalysisTable& table = document.table;
    const int column = table.findColumn(name);
    const auto selection = selectionColumn(document, name);
    if (column < 0 || !selection || !isAnalysisCell(table, fromRow, column))
        return 0;
    // Built from scratch rather than read from the column, because every cell of the column is
    // rewritten below.
    std::vector<int> slots(static_cast<size_t>(table.rowCount()), 0);
    // With fromRow 10, 25 slots and 100 analyses, last is 34, so rows 10 to 34 get 1 to 25. When
    // fromRow is past analysisCount(), last is below fromRow and nothing is numbered.
    const int last = std::min(table.analysisCount(), fromRow + selection->highest - 1);
    for (int r = 1; r < table.rowCount(); ++r) {
        const bool numbered = r >= fromRow && r <= last;
        if (numbered)
            slots[static_cast<size_t>(r)] = r - fromRow + 1;
        // Every row outside the numbered range is emptied, including rows after analysisCount().
        // This leaves no leftover slot that could clash with the new numbers.
        table.setCell(r, column, numbered ? std::to_string(r - fromRow + 1) : std::string());
    }
    selection->rebuild(slots);
    // The max keeps the result at 0 when no row was numbered.
    return std::max(0, last - fromRow + 1);
}

int clearSelectionColumn(Document& document, std::string_view name)
{
    AnalysisTable& table = document.table;
    const int column = table.findColumn(name);
    const auto selection = selectionColumn(document, name);
    if (column < 0 || !selection)
        return 0;
    int cleared = 0;
    // Only cells with text are written and counted; blank or space-only cells are left as they
    // are.
    for (int r = 1; r < table.rowCount(); ++r)
        if (!trimmed(table.cell(r, column)).empty()) {
            table.setCell(r, column, "");
            ++cleared;
        }
    // An all-zero vector frees every slot and sets the count to 0.
    selection->rebuild(std::vector<int>(static_cast<size_t>(table.rowCount()), 0));
    return cleared;
}

bool doubleClickSelection(Document& document, int row, int column)
{
    AnalysisTable& table = document.table;
    if (!isAnalysisCell(table, row, column))
        return false;
    // The header is trimmed and then compared exactly, so a header in another case matches no
    // column.
    const std::string_view header = trimmed(table.cell(0, column));
    const std::string_view cell = table.cell(row, column);
    if (header == header::piper)
        return replaceCell(table, row, column, nextPiperMarks(cell));
    if (header == header::xy)
        return replaceCell(table, row, column, toggledXyCell(cell));
    if (header == header::korjinski || header == header::stat || header == header::phreeq)
        return replaceCell(table, row, column, toggledYesMark(cell));
    if (header == header::schoeller)
        return toggleSchoellerSlot(document, row);
    if (header == header::stiff)
        return toggleStiffPosition(document, row);
    return false;
}

int setColumnForAll(AnalysisTable& table, int column, bool yes, std::string_view currentGroup)
{
    if (column < 0 || column >= table.columnCount())
        return 0;
    // The header text is held as its own string while the column's cells are rewritten.
    const std::string header(trimmed(table.cell(0, column)));
    const int last = table.rowCount() - 1;
    int written = 0;
    // Every row from 1 to last is written and counted, even when its text does not change.
    auto writeAll = [&](std::string_view text) {
        for (int r = 1; r <= last; ++r, ++written)
            table.setCell(r, column, text);
    };

    // On "no", the cell of the "Nom" column in the same row is copied.
    if (header == header::label) {
        const int nameColumn = table.findColumn(header::name);
        for (int r = 1; r <= last; ++r, ++written) {
            if (yes)
                table.setCell(r, column, std::to_string(r));
            else
                table.setCell(r, column, table.cell(r, nameColumn)); // a text of the same row
        }
    } else if (header == header::number) {
        if (!yes)
            return 0;
        for (int r = 1; r <= last; ++r, ++written) {
            // Each "yes" keeps the old text after the separator. A second "yes" therefore adds
            // another prefix in front of the first.
            std::string text = formatCell(r, 3, 0, table.decimalSeparator());
            text += "   | ";
            text += table.cell(r, column);
            table.setCell(r, column, text);
        }
    } else if (header == header::group) {
        const int nameColumn = table.findColumn(header::name);
        // Stops at the first row whose "Nom" is blank, or at row kGroupRowLimit − 1. A break skips
        // the increment, so `written` counts only rows actually set.
        for (int r = 1; r <= last && r < kGroupRowLimit; ++r, ++written) {
            if (trimmed(table.cell(r, nameColumn)).empty())
                break;
            table.setCell(r, column, yes ? currentGroup : std::string_view());
        }
    } else if (header == header::piper) {
        // "CLA" is not in the double-click cycle, so a later double-click leaves such a cell
        // unchanged.
        writeAll(yes ? "CLA" : "");
    } else if (header == header::xy || header == header::korjinski || header == header::stat ||
               header == header::phreeq) {
        writeAll(yes ? kYes : "");
    }
    // Headers not handled above leave `written` at 0.
    return written;
}

int copyToFollowingRows(AnalysisTable& table, int row, int column)
{
    if (!isAnalysisCell(table, row, column))
        return 0;
    // The text is copied before any row is written, so it does not depend on the table's storage
    // while the rows change. On the last row nothing follows and 0 is returned.
    const std::string text(table.cell(row, column));
    int written = 0;
    for (int r = row + 1; r < table.rowCount(); ++r, ++written)
        table.setCell(r, column, text);
    return written;
}

Message copyToFollowingRowsQuestion(std::string_view cellText)
{
    // Only an exactly empty text becomes "< > "; a space-only cell is shown as it is.
    Message message(cellText.empty() ? std::string("< > ") : std::string(cellText));
    message.text(303);
    return message;
}

} // namespace vsq::engine
