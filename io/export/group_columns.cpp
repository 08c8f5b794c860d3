/*
 * Helpers that read group-statistics inputs from table cells. readCellNumber normalises a cell
 * text: it removes blanks, drops one leading "<" and turns the first "." or "," into ".". It
 * accepts the result only when isPlainNumber matches the whole string. groupOfCell applies it to
 * the first field of a "Groupe" cell. columnsByHeader turns header names into column indexes,
 * failing on the first unknown one, and padRight pads by UTF-8 character count.
 */
#include "group_columns.h"

#include "engine/analysis_table.h"
#include "engine/error.h"
#include "engine/number_format.h"
#include "engine/text_util.h"

#include <cmath>

namespace vsq::io {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Sign, digits with at most one ".", then an optional exponent with its own sign and digits.
bool isPlainNumber(std::string_view text)
{
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    // digits counts both sides of the point, so "." or "+" alone fail while ".5" and "5." pass.
    size_t digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (isDigit(text[i]))
            ++digits;
        else if (text[i] == '.' && !point)
            point = true;
        else
            break;
    }
    if (digits == 0)
        return false;
    // An exponent needs at least one digit: "1E" and "1e+" fail.
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        size_t exponentDigits = 0;
        for (; i < text.size() && isDigit(text[i]); ++i)
            ++exponentDigits;
        if (exponentDigits == 0)
            return false;
    }
    // Anything left over fails, such as "12mg" or a second ".".
    return i == text.size();
}

} // namespace

std::optional<long double> readCellNumber(std::string_view text)
{
    std::string compact;
    compact.reserve(text.size());
    for (const char c : text)
        if (c != ' ' && c != '\t')
            compact += c;
    if (!compact.empty() && compact.front() == '<')
        compact.erase(0, 1);
    // Only the first separator is changed: "1,234.5" becomes "1.234.5" and is then refused for its
    // second point.
    if (const size_t point = compact.find_first_of(".,"); point != std::string::npos)
        compact[point] = '.';
    if (!isPlainNumber(compact))
        return std::nullopt;
    const long double value = engine::parseNumber(compact, '.');
    // A non-finite result is refused, as if the text held no number.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> groupOfCell(std::string_view cell, int lastGroup)
{
    // The value must be whole and within 1 to lastGroup: "3.0" gives 3, while "2.5" and "0" give
    // none.
    const auto value = readCellNumber(engine::firstField(cell));
    if (!value || *value != std::floor(*value) || *value < 1 ||
        *value > static_cast<long double>(lastGroup))
        return std::nullopt;
    return static_cast<int>(*value);
}

engine::Result<std::vector<int>> columnsByHeader(const engine::AnalysisTable& table,
                                                 const std::vector<std::string>& headers)
{
    std::vector<int> columns;
    columns.reserve(headers.size());
    for (const std::string& header : headers) {
        const int column = table.findColumn(header);
        if (column < 0)
            return engine::unexpected(engine::Error::unknownColumn(engine::trimmed(header)));
        columns.push_back(column);
    }
    return columns;
}

std::string padRight(std::string_view text, size_t width)
{
    size_t characters = 0;
    // Counts each byte that is not a UTF-8 continuation byte (10xxxxxx), so "é", two bytes, counts
    // as one character.
    for (const char c : text)
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    std::string padded(text);
    if (characters < width)
        padded.append(width - characters, ' ');
    return padded;
}

} // namespace vsq::io
