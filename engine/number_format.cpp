// Number parsing and formatting of cell texts.
//
// Formatting reproduces the decimal behaviour of extended-precision arithmetic: a value is first
// reduced to its 18 significant decimal digits, and every rounding after that works on that
// digit string, half away from zero. 646.25 therefore gives "646.3" and 12.345 (which has no
// exact binary form) gives "12.35" at two decimals, as users see them on paper.
#include "number_format.h"

#include "feedback.h"
#include "message.h"
#include "text_util.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace vsq::engine {

namespace {

// Significant decimal digits of an extended-precision value.
constexpr int kDigits = 18;
// Decimals shown at most by the fixed formats (as many as there are significant digits).
constexpr int kMaxDecimals = 18;
// Large enough for sign, 19 integer digits, separator, 18 decimals, or any exponent form.
constexpr int kBufferSize = 64;

// 10^0 .. 10^27 are exact in the 64-bit mantissa of long double (5^27 < 2^64), so one
// multiplication or division by them rounds once.
constexpr int kMaxExactPower = 27;
constexpr std::array<long double, kMaxExactPower + 1> kPowersOfTen = [] {
    std::array<long double, kMaxExactPower + 1> powers{};
    long double power = 1.0L;
    for (auto& p : powers) {
        p = power;
        power *= 10.0L;
    }
    return powers;
}();

constexpr std::uint64_t kLowest18Digits = 100'000'000'000'000'000ULL;   // 1E17
constexpr std::uint64_t kBeyond18Digits = 1'000'000'000'000'000'000ULL; // 1E18

// A positive value by its 18 significant digits: value ~ mantissa x 10^(exponent - 17), with
// mantissa in [1E17, 1E18), so that the first digit stands at the power `exponent`.
struct Scaled {
    std::uint64_t mantissa = 0;
    int exponent = 0;
};

// A rounded value as digits: value = 0.d1 d2 ... x 10^(exponent + 1), i.e. d1 stands at the
// power `exponent`. `count` is 0 for zero; trailing zeros are not counted.
struct Decimal {
    char digit[kDigits + 1];
    int count = 0;
    int exponent = 0;
};

constexpr std::array<std::uint64_t, kDigits + 1> kIntegerPowersOfTen = [] {
    std::array<std::uint64_t, kDigits + 1> powers{};
    std::uint64_t power = 1;
    for (auto& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

// x * 10^k with at most two roundings for |k| <= 54.
long double scaleByPowerOfTen(long double x, int k)
{
    if (k >= 0) {
        if (k > kMaxExactPower) {
            x *= kPowersOfTen[kMaxExactPower];
            k -= kMaxExactPower;
        }
        return x * kPowersOfTen[static_cast<size_t>(k)];
    }
    if (k < -kMaxExactPower) {
        x /= kPowersOfTen[kMaxExactPower];
        k += kMaxExactPower;
    }
    return x / kPowersOfTen[static_cast<size_t>(-k)];
}

// The 18 digits through the C library, for magnitudes far outside the usual range (below
// about 1E-37 or above 1E71), where scaling in a few steps would no longer be exact.
Scaled decomposeByLibrary(long double magnitude)
{
    char text[kBufferSize];
    // "d.ddddddddddddddddde+X": 18 significant digits, correctly rounded.
    std::snprintf(text, sizeof text, "%.17Le", magnitude);
    char digits[kDigits];
    digits[0] = text[0];
    std::copy(text + 2, text + 1 + kDigits, digits + 1);
    Scaled scaled;
    std::from_chars(digits, digits + kDigits, scaled.mantissa);
    const char* exponentText = text + 1 + kDigits + 1; // after "e"
    if (*exponentText == '+')
        ++exponentText;
    std::from_chars(exponentText, text + std::char_traits<char>::length(text), scaled.exponent);
    return scaled;
}

// The power of two of a positive finite value: 2^(result - 1) <= value < 2^result, as frexp
// gives it, read straight from the 80-bit format where long double has it.
int binaryExponentOf(long double magnitude)
{
    if constexpr (std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384 &&
                  std::endian::native == std::endian::little) {
        unsigned char bytes[sizeof(long double)];
        std::memcpy(bytes, &magnitude, sizeof bytes);
        const int biased = (bytes[8] | (bytes[9] << 8)) & 0x7FFF; // after the 64-bit mantissa
        return biased - 16382; // subnormals come out far too low, which sends them to the library
    } else {
        int binaryExponent = 0;
        std::frexp(magnitude, &binaryExponent);
        return binaryExponent;
    }
}

// floor(x) for 0 <= x < 2^62, without the control-word changes of a plain conversion of an
// extended-precision value.
std::uint64_t floorOf(long double x)
{
    if constexpr (std::numeric_limits<long double>::digits == 64 &&
                  std::endian::native == std::endian::little) {
        // Adding 2^63 leaves one unit in the last place: the sum is x rounded to an integer
        // and the sum's 64-bit mantissa is 2^63 plus that integer.
        constexpr long double kShift = 9223372036854775808.0L; // 2^63
        const long double shifted = x + kShift;
        std::uint64_t mantissa = 0;
        std::memcpy(&mantissa, &shifted, sizeof mantissa);
        std::uint64_t n = mantissa - (std::uint64_t{1} << 63);
        if (shifted - kShift > x) // rounded up
            --n;
        return n;
    } else {
        return static_cast<std::uint64_t>(x);
    }
}

// The 18 significant digits of a positive finite value.
Scaled decompose(long double magnitude)
{
    // Estimate the decimal exponent from the binary one, floor((e - 1) log10(2)) in integers
    // (2^32 log10(2) = 1292913986.08), then correct it by looking at the scaled value.
    const std::int64_t binaryExponent = binaryExponentOf(magnitude);
    int exponent = static_cast<int>(((binaryExponent - 1) * 1292913986) >> 32);

    for (int attempt = 0; attempt < 3; ++attempt) {
        const int k = kDigits - 1 - exponent;
        if (k > 2 * kMaxExactPower || k < -2 * kMaxExactPower)
            break;
        const long double scaled = scaleByPowerOfTen(magnitude, k);
        if (scaled >= static_cast<long double>(kBeyond18Digits)) {
            ++exponent;
            continue;
        }
        if (scaled < static_cast<long double>(kLowest18Digits)) {
            --exponent;
            continue;
        }
        // Below 2^60 a long double keeps 1/16: adding one half is exact.
        std::uint64_t mantissa = floorOf(scaled + 0.5L);
        if (mantissa >= kBeyond18Digits) { // 999...9.7 rounds up to the next power of ten
            mantissa = kLowest18Digits;
            ++exponent;
        }
        return Scaled{mantissa, exponent};
    }
    return decomposeByLibrary(magnitude);
}

// The value kept to `keep` significant digits, rounded half up on the digit string (half away
// from zero for the value). A carry may add a digit in front; keeping none may leave zero or a
// 1 one place higher.
Decimal roundDigits(const Scaled& scaled, int keep)
{
    Decimal d;
    d.exponent = scaled.exponent;
    if (keep < 0)
        return d;
    std::uint64_t kept = scaled.mantissa;
    if (keep < kDigits) {
        const std::uint64_t unit = kIntegerPowersOfTen[static_cast<size_t>(kDigits - keep)];
        kept = scaled.mantissa / unit;
        if (scaled.mantissa % unit >= unit / 2)
            ++kept;
        if (kept == 0)
            return d;
        if (kept == kIntegerPowersOfTen[static_cast<size_t>(keep)]) { // 99.96 -> 100.0
            kept = 1;
            ++d.exponent;
        }
    }
    d.count =
        static_cast<int>(std::to_chars(d.digit, d.digit + sizeof d.digit, kept).ptr - d.digit);
    while (d.count > 0 && d.digit[d.count - 1] == '0')
        --d.count;
    return d;
}

// Fixed notation with exactly `decimals` decimals; digits beyond the kept ones show as zeros.
char* writeFixed(char* out, const Decimal& d, int decimals, char separator)
{
    auto digitAt = [&d](int power) { // the digit standing at 10^power
        const int index = d.exponent - power;
        return index >= 0 && index < d.count ? d.digit[index] : '0';
    };
    if (d.count == 0 || d.exponent < 0) {
        *out++ = '0';
    } else {
        for (int power = d.exponent; power >= 0; --power)
            *out++ = digitAt(power);
    }
    if (decimals > 0) {
        *out++ = separator;
        for (int power = -1; power >= -decimals; --power)
            *out++ = digitAt(power);
    }
    return out;
}

// Exponent notation: the digits without trailing zeros, "E", the exponent without "+" and
// without leading zeros ("1.2346E6", "1E-5").
char* writeExponent(char* out, const Decimal& d, char separator)
{
    *out++ = d.digit[0];
    if (d.count > 1) {
        *out++ = separator;
        out = std::copy(d.digit + 1, d.digit + d.count, out);
    }
    *out++ = 'E';
    return std::to_chars(out, out + 8, d.exponent).ptr;
}

// "INF", "-INF" or "NAN" for a value that is not finite.
char* writeNonFinite(char* out, long double x)
{
    if (std::isnan(x))
        return std::copy_n("NAN", 3, out);
    if (x < 0)
        *out++ = '-';
    return std::copy_n("INF", 3, out);
}

char* writeGeneral(char* out, long double x, int precision, char separator)
{
    if (!std::isfinite(x))
        return writeNonFinite(out, x);
    if (x == 0) {
        *out++ = '0';
        return out;
    }
    precision = std::clamp(precision, 1, kDigits);
    const Decimal d = roundDigits(decompose(std::fabs(x)), precision);
    if (x < 0)
        *out++ = '-';
    const int pointPosition = d.exponent + 1; // value = 0.d1d2... x 10^pointPosition
    if (pointPosition > precision || pointPosition < -3)
        return writeExponent(out, d, separator);
    return writeFixed(out, d, std::max(0, d.count - pointPosition), separator);
}

// How close to one half the fraction of a value scaled to m kept digits may come before the
// quick writer leaves the rounding to the exact one: the 18-digit reduction moves the value by
// up to half a unit of its 18th digit, and double precision (two roundings of 2^-53 on the way
// to the scaled value) by up to 2.3E-16 of it.
constexpr int kQuickDigits = 15; // scaled values below 10^15: exact integers in a double
constexpr std::array<double, kQuickDigits + 1> kQuickMargins = [] {
    std::array<double, kQuickDigits + 1> margins{};
    for (int m = 0; m <= kQuickDigits; ++m) {
        double reduction = 1.0, magnitude = 1.0;
        for (int k = m; k < kDigits; ++k)
            reduction /= 10.0;
        for (int k = 0; k < m; ++k)
            magnitude *= 10.0;
        margins[static_cast<size_t>(m)] = reduction + magnitude * 4.5e-16;
    }
    return margins;
}();

constexpr std::array<double, kDigits + 1> kDoublePowersOfTen = [] {
    std::array<double, kDigits + 1> powers{};
    double power = 1.0;
    for (auto& p : powers) {
        p = power;
        power *= 10.0;
    }
    return powers;
}();

// The number of decimal digits of n >= 1.
int digitCount(std::uint64_t n)
{
    const int estimate = (std::bit_width(n) * 1233) >> 12; // bits x log10(2), rounded down
    return estimate + (n >= kIntegerPowersOfTen[static_cast<size_t>(estimate)] ? 1 : 0);
}

// Writes the `count` digits of n (count >= its digit count) ending at `end`.
void writeDigitsBackwards(char* end, std::uint64_t n, int count)
{
    static constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324"
                                     "25262728293031323334353637383940414243444546474849"
                                     "50515253545556575859606162636465666768697071727374"
                                     "75767778798081828384858687888990919293949596979899";
    while (count >= 2) {
        const auto pair = static_cast<size_t>(n % 100) * 2;
        n /= 100;
        *--end = kPairs[pair + 1];
        *--end = kPairs[pair];
        count -= 2;
    }
    if (count == 1)
        *--end = static_cast<char>('0' + n % 10);
}

// The usual cell in fixed notation, from the value scaled to an integer: |x| x 10^decimals
// keeps at most `width` significant digits, rounded half up. Worked in double precision, far
// cheaper than extended precision, with a margin that sends every doubtful rounding to the
// exact writer. Null when the exact writer must decide: not finite, the exponent form, 15 kept
// digits or more, or a fraction so close to one half that the 18-digit reduction decides the
// rounding (12.345 is 12.3449999...).
char* writeFixedCellQuick(char* out, long double x, int width, int decimals, char separator)
{
    if (decimals > kDigits)
        return nullptr;
    const double magnitude = std::fabs(static_cast<double>(x));
    const int significant = std::clamp(width, 1, kDigits);
    double scaled = magnitude * kDoublePowersOfTen[static_cast<size_t>(decimals)];
    if (!(scaled < 1e15)) // not finite, or more digits than a double holds exactly
        return nullptr;
    if (scaled < 1.0) {
        // Below one unit of the last decimal (zero among them, a fifth of all cells): zero,
        // without a minus sign, or one unit from a half on.
        if (std::fabs(scaled - 0.5) <= kQuickMargins[0])
            return nullptr;
        if (scaled < 0.5) {
            *out++ = '0';
            if (decimals > 0) {
                *out++ = separator;
                out = std::fill_n(out, decimals, '0');
            }
            return out;
        }
        scaled = 1.0; // rounds up to one unit, written below as any other
    }
    auto n = static_cast<std::uint64_t>(scaled);
    int kept = digitCount(n);
    int dropped = 0; // digits of the scaled value below the kept ones, shown as zeros
    if (kept > significant) {
        dropped = kept - significant;
        if (dropped > decimals) // more integer digits than the width: the exponent form
            return nullptr;
        scaled = magnitude * kDoublePowersOfTen[static_cast<size_t>(decimals - dropped)];
        n = static_cast<std::uint64_t>(scaled);
        kept = significant;
    }
    const double fraction = scaled - static_cast<double>(n);
    if (std::fabs(fraction - 0.5) <= kQuickMargins[static_cast<size_t>(kept)])
        return nullptr;
    if (fraction > 0.5)
        ++n; // half up; 999.7 becomes 1000
    const int count = digitCount(n) + dropped; // digits of the rounded value x 10^decimals
    if (count - decimals > significant)        // the carry made one integer digit too many
        return nullptr;

    if (x < 0)
        *out++ = '-';
    if (count <= decimals) { // below one: "0", the separator, leading zeros of the decimals
        *out++ = '0';
        *out++ = separator;
        out = std::fill_n(out, decimals - count, '0');
        out += count - dropped;
        writeDigitsBackwards(out, n, count - dropped);
        return std::fill_n(out, dropped, '0');
    }
    const int integerDigits = count - decimals;
    char digits[kBufferSize];
    writeDigitsBackwards(digits + count - dropped, n, count - dropped);
    std::fill_n(digits + count - dropped, dropped, '0');
    out = std::copy_n(digits, integerDigits, out);
    if (decimals > 0) {
        *out++ = separator;
        out = std::copy_n(digits + integerDigits, decimals, out);
    }
    return out;
}

// Cell text of x without the padding; `width` is already grown for a negative x.
char* writeCell(char* out, long double x, int width, int decimals, char separator)
{
    if (!std::isfinite(x))
        return writeNonFinite(out, x);
    const int significant = std::clamp(width, 1, kDigits);
    Decimal d;
    if (x != 0) {
        const Scaled scaled = decompose(std::fabs(x));
        // One rounding, at the coarser of the two limits.
        d = roundDigits(scaled, std::min(significant, scaled.exponent + 1 + decimals));
    }
    if (d.count == 0) // zero, or rounded to zero: no minus sign
        return writeFixed(out, d, decimals, separator);
    if (x < 0)
        *out++ = '-';
    if (d.exponent + 1 > significant)
        return writeExponent(out, d, separator);
    return writeFixed(out, d, decimals, separator);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Position of the character that becomes the decimal separator: the first "." unless that is
// already the separator, otherwise the first ","; npos when there is none.
size_t foreignSeparatorPosition(std::string_view text, char separator)
{
    if (separator != '.') {
        const size_t dot = text.find('.');
        if (dot != std::string_view::npos)
            return dot;
    }
    return separator != ',' ? text.find(',') : std::string_view::npos;
}

// A cell text with its foreign separator (if any) read as the decimal separator, without a copy.
class SeparatedText
{
public:
    SeparatedText(std::string_view text, char separator)
        : SeparatedText(text, separator, foreignSeparatorPosition(text, separator))
    {
    }
    // With the position of the character that becomes the separator already known.
    SeparatedText(std::string_view text, char separator, size_t replaced)
        : m_text(text), m_replaced(replaced), m_separator(separator)
    {
    }
    char operator[](size_t i) const { return i == m_replaced ? m_separator : m_text[i]; }
    std::string copy(size_t begin, size_t end) const
    {
        std::string text(m_text.substr(begin, end - begin));
        if (m_replaced >= begin && m_replaced < end)
            text[m_replaced - begin] = m_separator;
        return text;
    }

private:
    std::string_view m_text;
    size_t m_replaced;
    char m_separator;
};

constexpr int kMaxFastDigits = 19;      // a uint64 holds any 19 decimal digits
constexpr long kExponentLimit = 100000; // beyond any long double; keeps the sums in range

// Converts the prefix [begin, end) as a floating point text with `separator`: optional sign,
// digits with at most one separator (one digit at least), optionally "E", an optional sign and
// digits. False when the text is not such a number or the value overflows.
bool convertPrefix(const SeparatedText& text, size_t begin, size_t end, char separator,
                   long double& value)
{
    size_t i = begin;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    std::uint64_t mantissa = 0;
    int significantDigits = 0;
    long exponent = 0;    // value = mantissa x 10^exponent (when nothing was dropped)
    bool dropped = false; // a non-zero digit beyond the 19th
    bool anyDigit = false;
    bool separatorSeen = false;
    long writtenExponent = 0; // the exponent as the text gives it after "E"
    for (; i < end; ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            anyDigit = true;
            const int digit = c - '0';
            if (significantDigits < kMaxFastDigits) {
                mantissa = mantissa * 10 + static_cast<std::uint64_t>(digit);
                if (mantissa != 0)
                    ++significantDigits;
                if (separatorSeen)
                    --exponent;
            } else {
                dropped = dropped || digit != 0;
                if (!separatorSeen)
                    ++exponent;
            }
        } else if (c == separator && !separatorSeen) {
            separatorSeen = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return false;
    if (i < end) {
        if (text[i] != 'E')
            return false;
        ++i;
        bool exponentNegative = false;
        if (i < end && (text[i] == '+' || text[i] == '-')) {
            exponentNegative = text[i] == '-';
            ++i;
        }
        if (i == end)
            return false;
        long written = 0;
        for (; i < end; ++i) {
            if (!isDigit(text[i]))
                return false;
            written = std::min(written * 10 + (text[i] - '0'), kExponentLimit);
        }
        writtenExponent = exponentNegative ? -written : written;
        exponent += writtenExponent;
    }

    if (mantissa == 0) {
        value = negative ? -0.0L : 0.0L;
        return true;
    }
    if (!dropped && exponent >= -kMaxExactPower && exponent <= kMaxExactPower) {
        // One rounding of exact operands: the correctly rounded value.
        const auto m = static_cast<long double>(mantissa);
        value = exponent >= 0 ? m * kPowersOfTen[static_cast<size_t>(exponent)]
                              : m / kPowersOfTen[static_cast<size_t>(-exponent)];
        value = negative ? -value : value;
        return true;
    }

    // Rare: more than 19 digits or a far exponent. The library converts a copy written with
    // "." (std::from_chars does not depend on the process locale).
    std::string copy;
    copy.reserve(end - begin + 8);
    if (negative)
        copy += '-';
    for (size_t j = begin; j < end && text[j] != 'E'; ++j) {
        const char c = text[j];
        if (isDigit(c))
            copy += c;
        else if (c == separator)
            copy += '.';
    }
    copy += 'e';
    char exponentText[24];
    copy.append(
        exponentText,
        std::to_chars(exponentText, exponentText + sizeof exponentText, writtenExponent).ptr);
    const auto [last, error] = std::from_chars(copy.data(), copy.data() + copy.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Too large fails like any other bad number; too small reads as zero.
        if (exponent + significantDigits > 0)
            return false;
        value = negative ? -0.0L : 0.0L;
        return true;
    }
    return error == std::errc() && last == copy.data() + copy.size() && std::isfinite(value);
}

} // namespace

long double parseNumber(std::string_view text, char separator, Feedback* feedback)
{
    const std::string_view inner = trimmed(text);
    size_t begin = static_cast<size_t>(inner.data() - text.data());
    const size_t end = begin + inner.size();
    if (begin < end && text[begin] == '<') // a detection limit reads as the limit
        ++begin;
    // The character that becomes the separator. With "." or "," it is the first of the other
    // one, and only the number's prefix is read: the first met there is the text's first (only
    // blanks and "<" come before), so the rest of a long composite cell is never searched.
    const bool usual = separator == '.' || separator == ',';
    const char foreign = separator == '.' ? ',' : '.';
    size_t replaced = usual ? std::string_view::npos : foreignSeparatorPosition(text, separator);
    if (end - begin == 1 &&
        (text[begin] == separator || (usual && text[begin] == foreign) || begin == replaced))
        return 0;
    size_t prefixEnd = begin;
    while (prefixEnd < end) {
        char c = text[prefixEnd];
        if (prefixEnd == replaced) {
            c = separator;
        } else if (usual && c == foreign && replaced == std::string_view::npos) {
            replaced = prefixEnd;
            c = separator;
        }
        if (!isDigit(c) && c != '+' && c != '-' && c != 'E' && c != separator)
            break;
        ++prefixEnd;
    }
    const SeparatedText separated(text, separator, replaced);
    if (prefixEnd == begin)
        return 0;
    if (prefixEnd - begin == 1) {
        const char c = separated[begin];
        if (c == '+' || c == '-' || c == 'E')
            return 0;
    }
    long double value = 0;
    if (convertPrefix(separated, begin, prefixEnd, separator, value))
        return value;
    if (feedback) {
        Message message("EConvertError");
        message << "\n\r'" << separated.copy(begin, prefixEnd)
                << "' is not a valid floating point value";
        feedback->notify(message);
    }
    return 0;
}

namespace {

// The numeric check on the trimmed part [begin, end) of a text read through `at`: not empty,
// not "-", at most one "/", and only digits, "+", "-", "*", "E" and characters `isMark` takes.
template <typename At, typename IsMark>
bool passesNumericCheck(std::string_view inner, size_t begin, size_t end, At at, IsMark isMark)
{
    if (begin == end || inner == "-")
        return false;
    int slashes = 0;
    for (size_t i = begin; i < end; ++i) {
        const char c = at(i);
        if (c == '/') {
            if (++slashes > 1)
                return false;
        } else if (!isDigit(c) && c != '+' && c != '-' && c != '*' && c != 'E' && !isMark(c)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool isNumeric(std::string_view text, char separator)
{
    const SeparatedText separated(text, separator);
    const std::string_view inner = trimmed(text);
    const size_t begin = static_cast<size_t>(inner.data() - text.data());
    return passesNumericCheck(
        inner, begin, begin + inner.size(), [&](size_t i) { return separated[i]; },
        [separator](char c) { return c == separator; });
}

void appendCell(std::string& out, long double x, int width, int decimals, char separator)
{
    if (x < 0) // room for the minus sign
        ++width;
    const int shownDecimals = std::min(decimals >= 0 ? decimals : -decimals - 1, kMaxDecimals);
    // The padding and the number are written into one buffer and appended at once: two spaces
    // stand for one digit of the grid's font.
    constexpr int kPadding = 2 * (kDigits + 2);
    char buffer[kPadding + kBufferSize];
    char* const number = buffer + kPadding;
    const char* end = writeFixedCellQuick(number, x, width, shownDecimals, separator);
    if (!end)
        end = writeCell(number, x, width, shownDecimals, separator);
    const auto length = static_cast<int>(end - number);
    const int pad = decimals >= 0 && length < width ? 2 * (width - length) : 0;
    if (pad > kPadding) { // a width no cell uses: the spaces on their own
        out.append(static_cast<size_t>(pad), ' ');
        out.append(number, static_cast<size_t>(length));
        return;
    }
    std::fill_n(number - pad, pad, ' ');
    out.append(number - pad, static_cast<size_t>(pad + length));
}

std::string formatCell(long double x, int width, int decimals, char separator)
{
    std::string text;
    appendCell(text, x, width, decimals, separator);
    return text;
}

std::string formatGeneral(long double x, int precision, char separator)
{
    char buffer[kBufferSize];
    const char* end = writeGeneral(buffer, x, precision, separator);
    return std::string(buffer, static_cast<size_t>(end - buffer));
}

std::string numberToFileText(long double x)
{
    return formatGeneral(x, 15, '.');
}

std::string formatDecimals(long double x, int maxDecimals, char separator)
{
    if (!std::isfinite(x) || std::fabs(x) >= 1e18L)
        return formatGeneral(x, 15, separator);
    if (x == 0)
        return "0";
    const int decimals = std::clamp(maxDecimals, 0, kMaxDecimals);
    const Scaled scaled = decompose(std::fabs(x));
    const Decimal d = roundDigits(scaled, scaled.exponent + 1 + decimals);
    if (d.count == 0)
        return "0";
    char buffer[kBufferSize];
    char* out = buffer;
    if (x < 0)
        *out++ = '-';
    out = writeFixed(out, d, std::max(0, d.count - (d.exponent + 1)), separator);
    return std::string(buffer, static_cast<size_t>(out - buffer));
}

void appendAlignedDecimal(std::string& out, std::string_view text, int width, char separator)
{
    const size_t separatorAt = text.find(separator);
    long missing = 0; // digit widths the integer part lacks
    if (separatorAt == std::string_view::npos)
        missing = static_cast<long>(width) - static_cast<long>(text.size());
    else if (static_cast<long>(separatorAt) + 1 <= width)
        missing = static_cast<long>(width) - static_cast<long>(separatorAt);
    out.append(2 * static_cast<size_t>(std::max(0L, missing)), ' ');
    out.append(text);
}

std::string alignDecimal(std::string_view text, int width, char separator)
{
    std::string aligned;
    appendAlignedDecimal(aligned, text, width, separator);
    return aligned;
}

bool normaliseImportedNumberInto(std::string& out, std::string_view text, char separator)
{
    // The numeric check, made in place: thousands groups come written with either character
    // whatever the locale ("1.234.567" from a French sheet, "1,234,567" from an English one),
    // so every "." and "," counts as a separator; the plain check would reject the second group
    // mark and lose the value. (A text holding "|" fails the check, so it never has groups.)
    const std::string_view inner = trimmed(text);
    if (!passesNumericCheck(
            inner, 0, inner.size(), [inner](size_t i) { return inner[i]; },
            [separator](char c) { return c == '.' || c == ',' || c == separator; }))
        return false;
    const size_t first = text.find_first_of(".,");
    const size_t last = text.find_last_of(".,");
    const size_t start = out.size();
    out.append(text);
    if (first == last) { // at most one mark: the decimal separator
        if (first != std::string_view::npos)
            out[start + first] = separator;
        return true;
    }
    const char nearStart = text[first];
    const char nearEnd = text[last];
    size_t kept = start;
    for (char c : text) {
        if (c != '.' && c != ',')
            out[kept++] = c;
        else if (nearStart != nearEnd && c != nearStart)
            out[kept++] = separator; // "1.234,56": the last kind is the decimal mark
        // otherwise a group mark, dropped
    }
    out.resize(kept);
    return true;
}

std::string normaliseImportedNumber(std::string_view text, char separator)
{
    std::string number;
    if (!normaliseImportedNumberInto(number, text, separator))
        return " ";
    return number;
}

std::string groupDigits(std::string_view text)
{
    std::string digits;
    for (char c : text)
        if (isDigit(c))
            digits += c;
    return digits;
}

} // namespace vsq::engine
