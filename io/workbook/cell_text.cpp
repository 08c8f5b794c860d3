#include "cell_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace vsq::io {

namespace {

// Days from 1970-01-01 to the civil date (proleptic Gregorian), and back.
long long daysFromCivil(long long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, int& year, int& month, int& day)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (month <= 2));
}

std::string dateText(int year, int month, int day)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", day, month, year);
    return buffer;
}

} // namespace

std::string workbookNumberText(double x)
{
    if (!std::isfinite(x))
        return x != x ? "NaN" : (x > 0 ? "inf" : "-inf");
    if (x == 0)
        return "0";
    char buffer[64];
    // Most values of an analysis: the shortest text is already plain decimals of 15 digits
    // at most.
    {
        const auto plain = std::to_chars(buffer, buffer + sizeof buffer, x);
        const std::string_view text(buffer, static_cast<size_t>(plain.ptr - buffer));
        if (text.find('e') == std::string_view::npos) {
            size_t significant = 0;
            bool leading = true;
            for (char c : text) {
                if (c < '1' && leading)
                    continue; // sign, point and leading zeros
                if (c >= '0' && c <= '9') {
                    leading = false;
                    ++significant;
                }
            }
            // Trailing zeros of an integer count, but they are exact: only the digits up to
            // the last non-zero one matter.
            size_t trailingZeros = 0;
            if (text.find('.') == std::string_view::npos)
                for (size_t i = text.size(); i > 0 && text[i - 1] == '0'; --i)
                    ++trailingZeros;
            if (significant - trailingZeros <= 15 && text.size() <= 22)
                return std::string(text);
        }
    }
    // The shortest digits that read back; past 15 digits, the 15 a spreadsheet keeps.
    auto written = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific);
    std::string_view shortest(buffer, static_cast<size_t>(written.ptr - buffer));
    size_t mantissaEnd = shortest.find('e');
    size_t digitCount = 0;
    for (size_t i = 0; i < mantissaEnd; ++i)
        digitCount += shortest[i] >= '0' && shortest[i] <= '9';
    if (digitCount > 15) {
        written = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, 14);
        shortest = std::string_view(buffer, static_cast<size_t>(written.ptr - buffer));
        mantissaEnd = shortest.find('e');
    }
    const bool negative = shortest.front() == '-';
    std::string digits;
    for (size_t i = negative ? 1 : 0; i < mantissaEnd; ++i)
        if (shortest[i] != '.')
            digits += shortest[i];
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    int exponent = 0;
    const char* expBegin = shortest.data() + mantissaEnd + 1;
    if (*expBegin == '+')
        ++expBegin;
    std::from_chars(expBegin, shortest.data() + shortest.size(), exponent);

    std::string out = negative ? "-" : "";
    if (exponent >= -7 && exponent <= 15) {
        if (exponent >= 0) {
            const size_t whole = static_cast<size_t>(exponent) + 1;
            if (digits.size() <= whole) {
                out += digits;
                out.append(whole - digits.size(), '0');
            } else {
                out += digits.substr(0, whole);
                out += '.';
                out += digits.substr(whole);
            }
        } else {
            out += "0.";
            out.append(static_cast<size_t>(-exponent - 1), '0');
            out += digits;
        }
        return out;
    }
    out += digits.substr(0, 1);
    if (digits.size() > 1) {
        out += '.';
        out += digits.substr(1);
    }
    char expText[16];
    std::snprintf(expText, sizeof expText, "e%c%02d", exponent < 0 ? '-' : '+',
                  exponent < 0 ? -exponent : exponent);
    return out + expText;
}

std::string serialDateText(double serial, bool base1904)
{
    // Half a millisecond up: the spreadsheets round a time to the millisecond before showing it.
    const double whole = std::floor(serial + 0.5 / 86400000.0);
    if (!(whole >= 0))
        return {};
    int year = 0, month = 0, day = 0;
    if (base1904) {
        if (whole > 2957003) // 31/12/9999
            return {};
        civilFromDays(daysFromCivil(1904, 1, 1) + static_cast<long long>(whole), year, month, day);
        return dateText(year, month, day);
    }
    if (whole > 2958465) // 31/12/9999
        return {};
    const auto n = static_cast<long long>(whole);
    if (n == 0)
        return "00/01/1900"; // what the spreadsheets show for a time without a date
    if (n == 60)
        return "29/02/1900"; // the day that never was, kept for compatibility with Lotus 1-2-3
    // Serials before that day count from 31/12/1899, those after it from 30/12/1899.
    civilFromDays(daysFromCivil(1899, 12, n < 60 ? 31 : 30) + n, year, month, day);
    return dateText(year, month, day);
}

std::string isoDateText(std::string_view text)
{
    // [-]YYYY-MM-DD: four digits at least for the year.
    size_t i = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    if (i != 4 || text.size() < 10 || text[4] != '-' || text[7] != '-')
        return {};
    int year = 0, month = 0, day = 0;
    if (std::from_chars(text.data(), text.data() + 4, year).ptr != text.data() + 4 ||
        std::from_chars(text.data() + 5, text.data() + 7, month).ptr != text.data() + 7 ||
        std::from_chars(text.data() + 8, text.data() + 10, day).ptr != text.data() + 10)
        return {};
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return {};
    if (text.size() > 10 && text[10] != 'T' && text[10] != ' ')
        return {};
    return dateText(year, month, day);
}

bool isDateFormatCode(std::string_view code)
{
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"') {
            const size_t end = code.find('"', i + 1);
            if (end == std::string_view::npos)
                return false;
            i = end;
        } else if (c == '[') {
            const size_t end = code.find(']', i + 1);
            if (end == std::string_view::npos)
                return false;
            i = end;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i; // the next character is shown as it is, or is a width
        } else if (c == 'd' || c == 'D' || c == 'm' || c == 'M' || c == 'y' || c == 'Y') {
            return true;
        }
    }
    return false;
}

bool isBuiltInDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
}

void cutUtf8(std::string& text, size_t limit)
{
    if (text.size() <= limit)
        return;
    size_t end = limit;
    // Back off the continuation bytes of a sequence cut in the middle.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
}

} // namespace vsq::io
