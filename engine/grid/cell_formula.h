// The formula of a value typed into the grid: "2+3*4", "12,5" or "0.5m" (mmol/L) become the
// text the cell keeps.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vsq::engine {

class AnalysisTable;
class Feedback;
class SpeciesTable;

// The value of a text made of numbers and the operators "*", "/", "+" and "-", without
// parentheses. One operation at a time: the first "*" from the left, else the first "/", else
// the first "+", else the first "-"; its two neighbouring operands are replaced by the result,
// until one number is left. So "2+3*4" is 14, "8-2-1" is 5 and "8-2+1" is 5 (additions before
// subtractions); a leading "-" subtracts the rest from 0 ("-2*3" is -6).
//
// Operands take "." or "," as decimal mark whatever the locale, and an exponent ("1E-3") stays
// inside its number. A "+" or "-" right after another operator is the sign of the next operand
// ("2*-3" is -6). An operator in last place is never taken. An empty operand counts 0; an
// operand that is not a number is reported through `feedback` as "Nombre <operand> non valide"
// and counts 0. After a step with an empty operand between two operators ("2**3") no further
// step is made.
//
// Nothing when the text does not come down to one number (an operator left over, a single
// operand that is no number). Division by zero gives an infinite value (or NaN for 0/0).
std::optional<long double> evaluateArithmetic(std::string_view text, Feedback* feedback = nullptr);

// The text that replaces `typed` in the cell (row, column) when the user confirms it (Enter in
// the grid from column index 8 on, "Nouvelle valeur" from index 9 on). `typed` is trimmed, then:
// - a value ending in "m" or "M" (any other text containing one is kept as typed) is read in
//   mmol/L: the rest is evaluated and multiplied by the molar mass of the species that names
//   the column ("0.5m" in "Ca" gives "20.04"); a column without a species keeps the number;
// - a text that passes the numeric check (either decimal mark) is evaluated as arithmetic;
// - any other text is kept as typed ("abc", "", "1 234").
// Numbers are written in the general format with 15 significant digits and `separator`; an
// infinite result is written as the general format writes it ("INF", "-INF", "NAN"). A text
// that does not come down to one number is reported as "Nombre non valide" and kept as typed.
// `row` names the edited cell; only its column's header matters to the result.
std::string evaluateCellFormula(const AnalysisTable& table, const SpeciesTable& species, int row,
                                int column, std::string_view typed, char separator,
                                Feedback* feedback = nullptr);

} // namespace vsq::engine
