// Number parsing and formatting of cell texts: the one way numbers enter and leave the table.
#pragma once

#include <string>
#include <string_view>

namespace vsq::engine {

class Feedback;

// The value of a cell text. The first "." (or, failing that, ",") becomes `separator`, spaces
// are trimmed and one leading "<" dropped (a detection limit reads as the limit); the longest
// prefix of digits, "+", "-", "E" and the separator is converted. No number reads 0. A prefix
// that does not convert ("1-2") reads 0 and is reported through `feedback` (when given) with
// the error's class name, "\n\r" and the conversion's message.
long double parseNumber(std::string_view text, char separator, Feedback* feedback = nullptr);

// True when the text is a number as the table understands it (see the numeric check): after the
// first "." or "," becomes the separator and spaces are trimmed, it is not empty, not "-", holds
// at most one "/" and only digits, "+", "-", "*", "/", "E" and the separator.
bool isNumeric(std::string_view text, char separator);

// Cell formatting of x with at most `width` significant digits and `decimals` decimals,
// rounded once, half away from zero, at the coarser of the two limits. A negative x widens
// `width` by one. A text shorter than `width` gets two spaces in front per missing character.
// An integer part longer than `width` digits switches to the exponent form ("1.2346E6").
// Negative `decimals`: |decimals| - 1 decimals and no leading spaces. A value that rounds to
// zero has no minus sign. Significant digits and decimals are limited to 18 (the digits that
// extended precision holds).
std::string formatCell(long double x, int width, int decimals, char separator);
// The same, appended to `out` (no allocation when `out` has room).
void appendCell(std::string& out, long double x, int width, int decimals, char separator);

// General format with at most `precision` significant digits, trailing zeros removed; the
// exponent form ("1E-5", "1.5E20") below 1E-4 or from `precision` + 1 integer digits on.
std::string formatGeneral(long double x, int precision, char separator);

// The value as the program writes it into files for other programs: general format, up to 15
// significant digits, "." as decimal separator whatever the locale.
std::string numberToFileText(long double x);

// The picture formats "0.##", "0.####", "0.##########": at most `maxDecimals` decimals, no
// trailing zeros, at least one integer digit; from 1E18 on the general format.
std::string formatDecimals(long double x, int maxDecimals, char separator);

// Decimal alignment of an imported number text for width W (4 for input and measured
// columns, 2 for "TAC"): two spaces in front per character the integer part lacks.
std::string alignDecimal(std::string_view text, int width, char separator);
// The same, appended to `out`.
void appendAlignedDecimal(std::string& out, std::string_view text, int width, char separator);

// Normalising an imported number text: thousands groups removed ("1.234.567" -> "1234567",
// "1.234,56" -> "1234" sep "56"), remaining "." and "," made the separator; a text that is
// not numeric (with "." and "," both taken as separators, so that groups of either kind pass
// under any locale) becomes a single space.
std::string normaliseImportedNumber(std::string_view text, char separator);
// The same, appended to `out`; false (and nothing appended) for a text that is not a number.
bool normaliseImportedNumberInto(std::string& out, std::string_view text, char separator);

// The digits 0 to 9 of a group text, in order ("G12" -> "12").
std::string groupDigits(std::string_view text);

} // namespace vsq::engine
