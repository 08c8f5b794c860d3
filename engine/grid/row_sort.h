// Sorting the analyses of the table by one column: text, number or date, up or down.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace vsq::engine {

class AnalysisTable;
class Feedback;

// The sort kinds by their letters: text "A" ascending, "a" descending; number "N" ascending,
// "n" descending; date "D" ascending, "d" descending.
enum class SortKind : char {
    TextAscending = 'A',
    TextDescending = 'a',
    NumberAscending = 'N',
    NumberDescending = 'n',
    DateAscending = 'D',
    DateDescending = 'd',
};

// The kind of a letter; nothing for any other letter.
std::optional<SortKind> sortKindFromLetter(char letter);

// A date cell as days since 1900-01-01 (that day is 0), or nothing when the text is no date.
using DateParser = std::function<std::optional<int>(std::string_view)>;

// The short date "dd/mm/yyyy" or "dd/mm/yy" (day and month of one or two digits, spaces around
// ignored). Two-digit years 00 to 49 are 2000 to 2049, 50 to 99 are 1950 to 1999. Nothing for
// an impossible date (31/04/2020, 29/02/2019) or any other text, the empty one included.
std::optional<int> parseShortDate(std::string_view text);

// Sorts the rows 1 to rowCount() - 1 (the header row stays) by the cells of `column`:
// - text kinds compare the cell texts byte by byte, letter case significant;
// - number kinds compare the values read by the table's number parsing (an empty cell reads 0;
//   a cell that does not convert is reported once through `feedback` and reads 0);
// - date kinds compare the dates given by `parseDate`. A numeric kind on the "Date" column is
//   a date kind.
// Equal cells keep the order of the gap-halving exchange sort the program has always used
// (gaps (R - 1) div 2, halved down to 1; each gap's exchanges repeated until none is left;
// equal cells never exchanged), so that a sort gives the rows in the same order as before.
// A cell that is not a date stops a date sort: its conversion error ("'x' is not a valid date")
// goes to `feedback`, no row moves, and false is returned. True otherwise.
bool sortRows(AnalysisTable& table, int column, SortKind kind, Feedback* feedback = nullptr,
              const DateParser& parseDate = parseShortDate);

} // namespace vsq::engine
