// How a workbook's stored values become the cell texts the import reads: numbers in their
// shortest form with "." as decimal separator, date serials and ISO dates as "DD/MM/YYYY", and
// the test that tells a date format from a number format.
#pragma once

#include <string>
#include <string_view>

namespace vsq::io {

// The shortest text that reads back to `x` with at most 15 significant digits (the digits a
// spreadsheet shows), in plain decimals for exponents from -7 to 15 ("0.00001", "10240"), else
// as "1.5e+20". Never depends on the C locale.
std::string workbookNumberText(double x);

// A date serial as "DD/MM/YYYY", its time of day dropped. The 1900 base counts 29/02/1900 as a
// day (serial 60), as the spreadsheets do; the 1904 base starts at 01/01/1904 (serial 0). Empty
// when the serial is outside the dates a spreadsheet shows (before the base, after 9999).
std::string serialDateText(double serial, bool base1904);

// "YYYY-MM-DD", optionally followed by a time ("T10:30:00", " 10:30:00"), as "DD/MM/YYYY";
// empty when the text does not begin with such a date.
std::string isoDateText(std::string_view text);

// Whether a number format code shows a date: it holds d, m or y outside quoted texts, brackets
// ([Red], [$-409]) and escaped characters.
bool isDateFormatCode(std::string_view code);

// Whether a built-in number format of an .xlsx (numFmtId) is a date or time format.
bool isBuiltInDateFormat(int id);

// Cuts `text` to at most `limit` bytes without splitting a UTF-8 sequence.
void cutUtf8(std::string& text, size_t limit);

} // namespace vsq::io
