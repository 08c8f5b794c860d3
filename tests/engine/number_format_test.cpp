// Tests of number parsing and formatting of cell texts, with "." and "," as decimal separator.
#include "engine/number_format.h"

#include "engine/feedback.h"
#include "engine/message.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace vsq::engine {
namespace {

// Every parameterised suite below is crossed with both separators, so each case runs twice.
constexpr char kSeparators[] = {'.', ','};

// Every "#" of a case text stands for the decimal separator under test.
std::string withSeparator(std::string_view text, char separator)
{
    std::string out(text);
    for (char& c : out)
        if (c == '#')
            c = separator;
    return out;
}

// Suffix of the generated test names; any character other than '.' is named "Comma".
std::string separatorName(char separator)
{
    return separator == '.' ? "Dot" : "Comma";
}

// Collects the notices for inspection.
class RecordingFeedback : public Feedback
{
public:
    // Stores the rendered text, so tests compare notices as plain strings.
    void notify(const Message& message) override { notices.push_back(message.render()); }
    std::vector<std::string> notices;
};

// |a - b| <= tolerance * |b|, reporting both values on failure.
::testing::AssertionResult relativelyClose(long double actual, long double expected,
                                           long double tolerance)
{
    const long double difference = std::fabs(actual - expected);
    // An expected value of 0 makes the bound 0, so then only an exact match passes.
    if (difference <= tolerance * std::fabs(expected))
        return ::testing::AssertionSuccess();
    // Room for two 21-digit values, two 3-digit ones and the fixed words; snprintf cuts anything
    // longer.
    char text[160];
    std::snprintf(text, sizeof text, "%.21Lg differs from %.21Lg by %.3Lg (relative %.3Lg)", actual,
                  expected, difference, difference / std::fabs(expected));
    return ::testing::AssertionFailure() << text;
}

// ---------------------------------------------------------------- parsing

struct ParseCase {
    const char* name;
    const char* text; // "#" is the separator under test
    long double expected;
};

// Texts that read without a notice: the number prefix is taken and the rest ignored, one leading
// "<" is dropped after spaces, texts with no number read 0, only an upper-case E starts an
// exponent, and an underflowing exponent reads 0 while an overflowing one is reported in
// kBadNumberCases. UnitAfterNumber and the space cases carry a literal comma or dot, so under the
// other separator they show a foreign mark read as the decimal one.
const ParseCase kParseCases[] = {
    {"UnitAfterNumber", "12,5 mg/L", 12.5L},
    {"LeadingSpace", " 12.5", 12.5L},
    {"TrailingSpacesAndTab", "12.5  \t", 12.5L},
    {"DetectionLimit", "<12.5", 12.5L},
    {"DetectionLimitWithComma", "<0,02", 0.02L},
    {"DetectionLimitAfterSpaces", "  <0.5", 0.5L},
    {"OnlyOneLessThanDropped", "<<1", 0},
    {"SpaceEndsNumber", "1 234", 1},
    {"UpperCaseExponent", "1E-3", 0.001L},
    {"LowerCaseExponentEndsNumber", "1e-3", 1},
    {"ExponentWithPlus", "1#5E+3", 1500},
    {"NotANumberText", "n.a", 0},
    {"QuestionMark", "?", 0},
    {"Empty", "", 0},
    {"OnlySpaces", "   ", 0},
    {"OnlySeparator", "#", 0},
    {"OnlyForeignDot", " . ", 0},
    {"LoneMinus", "-", 0},
    {"LonePlus", "+", 0},
    {"LoneE", "E", 0},
    {"WordStartingWithE", "Echantillon", 0},
    {"Negative", "-2#5", -2.5L},
    {"ExplicitPlus", "+3", 3},
    {"NoIntegerDigits", "#5", 0.5L},
    {"NoDecimalDigits", "5#", 5},
    {"NegativeNoIntegerDigits", "-#25", -0.25L},
    {"NotExactInBinary", "0#1", 0.1L},
    {"TieForRounding", "646#25", 646.25L},
    {"ManyDecimals", "12#3456789012345678", 12.3456789012345678L},
    {"NineteenDigits", "1234567890123456789", 1234567890123456789.0L},
    {"MoreThanNineteenDigits", "12345678901234567890123", 12345678901234567890123.0L},
    {"TrailingZerosBeyondNineteenDigits", "100000000000000000000000", 1e23L},
    {"LeadingZeros", "000#000125", 0.000125L},
    {"SmallBeyondExactPowers", "1E-30", 1e-30L},
    {"LargeBeyondExactPowers", "-2#5E40", -2.5e40L},
    {"LongFraction", "0#000000000000000000000000000001", 1e-30L},
    {"UnderflowReadsZero", "1E-99999", 0},
    {"ZeroWithHugeExponent", "0E99999", 0},
};

class ParseNumberTest : public ::testing::TestWithParam<std::tuple<ParseCase, char>>
{
};

TEST_P(ParseNumberTest, ReadsValueWithoutNotice)
{
    const auto& [c, separator] = GetParam();
    RecordingFeedback feedback;
    const std::string text = withSeparator(c.text, separator);
    // Equality is exact: the literals are correctly rounded long doubles, which the random test
    // below requires of the parser.
    EXPECT_EQ(parseNumber(text, separator, &feedback), c.expected) << "text '" << text << "'";
    // The streamed front() is evaluated only when the expectation fails, that is when notices
    // holds an entry.
    EXPECT_TRUE(feedback.notices.empty()) << feedback.notices.front();
}

// Test names join the case name and the separator name, as in UnitAfterNumberDot.
INSTANTIATE_TEST_SUITE_P(Cases, ParseNumberTest,
                         ::testing::Combine(::testing::ValuesIn(kParseCases),
                                            ::testing::ValuesIn(kSeparators)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    separatorName(std::get<1>(info.param));
                         });

struct BadNumberCase {
    const char* name;
    const char* text;   // "#" is the separator under test
    const char* prefix; // the text that failed to convert, as reported
};

// Malformed number parts read 0 with one notice quoting the part that failed: the quote stops at
// the first space ("1E+ mg", "<5- "), leaves out a leading "<", and shows the foreign mark already
// turned into the separator under test, as GroupedThousandsWithDecimals shows.
const BadNumberCase kBadNumberCases[] = {
    {"MinusInside", "1-2", "1-2"},
    {"DateWithDashes", "12-05-2020", "12-05-2020"},
    {"ExponentWithoutDigits", "1E", "1E"},
    {"ExponentSignWithoutDigits", "1E+ mg", "1E+"},
    {"ExponentWithoutMantissa", "E5", "E5"},
    {"TwoSigns", "+-1", "+-1"},
    {"TwoSeparators", "1#2#3", "1#2#3"},
    {"GroupedThousandsWithDecimals", "1.234,5", "1#234#5"},
    {"SignWithoutDigits", "-#", "-#"},
    {"TwoExponents", "1E5E2", "1E5E2"},
    {"SeparatorInExponent", "1E2#5", "1E2#5"},
    {"ExponentOverflow", "1E99999", "1E99999"},
    {"OverflowBeyondExtendedRange", "-9E4932", "-9E4932"},
    {"TrailingMinus", "<5- ", "5-"},
};

class BadNumberTest : public ::testing::TestWithParam<std::tuple<BadNumberCase, char>>
{
};

TEST_P(BadNumberTest, ReadsZeroAndReportsConversionError)
{
    const auto& [c, separator] = GetParam();
    RecordingFeedback feedback;
    const std::string text = withSeparator(c.text, separator);
    EXPECT_EQ(parseNumber(text, separator, &feedback), 0.0L) << "text '" << text << "'";
    // Exactly one notice: a failing text is reported once.
    ASSERT_EQ(feedback.notices.size(), 1u);
    // The notice is the error name, then "\n\r" in that order, then the quoted text.
    EXPECT_EQ(feedback.notices[0], "EConvertError\n\r'" + withSeparator(c.prefix, separator) +
                                       "' is not a valid floating point value");
}

// Without a feedback argument the same texts still read 0.
TEST_P(BadNumberTest, ReadsZeroWithoutFeedback)
{
    const auto& [c, separator] = GetParam();
    EXPECT_EQ(parseNumber(withSeparator(c.text, separator), separator), 0.0L);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadNumberTest,
                         ::testing::Combine(::testing::ValuesIn(kBadNumberCases),
                                            ::testing::ValuesIn(kSeparators)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    separatorName(std::get<1>(info.param));
                         });

// With "," as separator "1.2.3" reads "1,2" and stops at the second dot: no error.
TEST(ParseNumber, OnlyFirstForeignSeparatorIsConverted)
{
    RecordingFeedback feedback;
    EXPECT_EQ(parseNumber("1.2.3", ',', &feedback), 1.2L);
    EXPECT_EQ(parseNumber("1,2,3", '.', &feedback), 1.2L);
    EXPECT_TRUE(feedback.notices.empty());
}

// Random number texts of every shape read exactly as the correctly rounded conversion.
TEST(ParseNumber, MatchesCorrectlyRoundedConversion)
{
    // A fixed seed gives the same 2 × 20000 texts on every run.
    std::mt19937_64 random(20240611);
    std::uniform_int_distribution<int> digitCount(1, 24);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> exponent(-60, 60);
    for (char separator : kSeparators) {
        for (int n = 0; n < 20000; ++n) {
            const int count = digitCount(random);
            // point runs to count inclusive; point == count never meets i, so those texts have no
            // separator, and point 0 puts the separator before every digit.
            const int point = std::uniform_int_distribution<int>(0, count)(random);
            // Every third text is negative and every even one gets an exponent from -60 to 60, so
            // all four sign and exponent combinations occur.
            std::string reference = n % 3 == 0 ? "-" : "";
            for (int i = 0; i < count; ++i) {
                if (i == point)
                    reference += '.';
                reference += static_cast<char>('0' + digit(random));
            }
            if (n % 2 == 0)
                reference.append("E").append(std::to_string(exponent(random)));
            long double expected = 0;
            std::string forLibrary = reference;
            // The reference keeps the upper-case E, which parseNumber needs since a lower-case e
            // ends its number; only the library copy gets a lower-case e.
            std::replace(forLibrary.begin(), forLibrary.end(), 'E', 'e');
            // std::from_chars reads a dot with no locale and gives the correctly rounded long
            // double the parser is compared with.
            std::from_chars(forLibrary.data(), forLibrary.data() + forLibrary.size(), expected);

            std::string text = reference;
            // The separator is swapped in only now, after the library has read the dotted text.
            std::replace(text.begin(), text.end(), '.', separator);
            ASSERT_EQ(parseNumber(text, separator), expected) << "text '" << text << "'";
        }
    }
}

// ---------------------------------------------------------------- cell formatting

struct CellCase {
    const char* name;
    long double value;
    int width;
    int decimals;
    const char* expected; // "#" is the separator under test
};

// Cell layout: the value is cut to width significant digits and filled with zeros to the decimals,
// rounding half away from zero on the decimal digits rather than the binary value (1.005 gives
// 1#01); a minus sign raises the limit by one; two spaces pad each character short of the width;
// an integer part longer than the limit turns to exponent form with that many significant digits;
// a value that rounds to zero has no minus sign.
const CellCase kCellCases[] = {
    {"RoundedAtDecimals", 5961.46L, 5, 0, "  5961"},
    {"TieAwayFromZero", 646.25L, 5, 1, "646#3"},
    {"TieOnDecimalDigitsNotBinary", 12.345L, 4, 2, "12#35"},
    {"TieNotExactInBinary", 1.005L, 4, 2, "1#01"},
    {"SignificantLimitShowsZeros", 123.456L, 4, 3, "123#500"},
    {"SignificantLimitOnSmallValue", 0.012345L, 3, 5, "0#01230"},
    {"SignificantLimitOnInteger", 1234.5678L, 4, 2, "1235#00"},
    {"PaddedInteger", 5, 4, 0, "      5"},
    {"PaddedNegative", -2.5L, 4, 1, "  -2#5"},
    {"NegativeRoundsAtGrownWidth", -123.456L, 4, 3, "-123#460"},
    {"NegativeTie", -0.125L, 4, 2, "-0#13"},
    {"NegativeIntegerPadding", -2.5L, 4, 0, "      -3"},
    {"NegativeRoundingToZeroHasNoSign", -0.0001L, 4, 2, "  0#00"},
    {"ZeroWithDecimals", 0, 4, 2, "0#00"},
    {"ZeroPadded", 0, 4, 0, "      0"},
    {"SmallRoundsUpToLastDecimal", 0.0006L, 4, 3, "0#001"},
    {"SmallRoundsDownToZero", 0.0004L, 4, 3, "0#000"},
    {"CarryIntoNewDigit", 999.96L, 4, 1, "1000#0"},
    {"CarryAtDecimals", 9.9996L, 4, 2, "10#00"},
    {"CarryIntoExponentForm", 99999.5L, 5, 0, "    1E5"},
    {"IntegerPartTooLong", 1234567, 5, 2, "1#2346E6"},
    {"NegativeIntegerPartTooLong", -1234567, 5, 0, "-1#23457E6"},
    {"LargeExponentForm", 1e20L, 4, 0, "1E20"},
    {"NegativeExponentForm", -3.5e20L, 4, 1, "-3#5E20"},
    {"IntegerPartAtWidth", 123456789, 9, 0, "123456789"},
    {"NegativeDecimalsHasNoPadding", 5, 4, -1, "5"},
    {"NegativeDecimalsCount", 1.23456L, 3, -4, "1#230"},
    {"NegativeDecimalsNegativeValue", -7.25L, 4, -2, "-7#3"},
    {"NegativeDecimalsSignificantLimit", 123.456L, 4, -3, "123#50"},
    {"Infinity", std::numeric_limits<long double>::infinity(), 4, 0, "  INF"},
};

class FormatCellTest : public ::testing::TestWithParam<std::tuple<CellCase, char>>
{
};

TEST_P(FormatCellTest, WritesCellText)
{
    const auto& [c, separator] = GetParam();
    EXPECT_EQ(formatCell(c.value, c.width, c.decimals, separator),
              withSeparator(c.expected, separator));
}

// Reserving first makes appendCell write behind existing content within spare capacity; the
// appended text must equal formatCell's exactly.
TEST_P(FormatCellTest, AppendsSameTextBehindExistingContent)
{
    const auto& [c, separator] = GetParam();
    std::string out = "x\t";
    out.reserve(128);
    appendCell(out, c.value, c.width, c.decimals, separator);
    EXPECT_EQ(out, std::string("x\t").append(withSeparator(c.expected, separator)));
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatCellTest,
                         ::testing::Combine(::testing::ValuesIn(kCellCases),
                                            ::testing::ValuesIn(kSeparators)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    separatorName(std::get<1>(info.param));
                         });

// A formatted cell reads back as the value rounded to what the cell shows.
TEST(FormatCell, ReadsBackWithinShownPrecision)
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> logMagnitude(-3, 5);
    for (char separator : kSeparators) {
        for (int n = 0; n < 5000; ++n) {
            // Magnitudes from 10^-3 to 10^5 with alternating sign.
            const long double x = (n % 2 ? -1 : 1) * std::pow(10.0L, logMagnitude(random));
            const std::string text = formatCell(x, 4, 3, separator);
            // Four significant digits, three decimals: the coarser limit bounds the error.
            const long double step =
                std::max(1e-3L, std::pow(10.0L, std::floor(std::log10(std::fabs(x))) - 3));
            // For 1234.5678, floor(log10) is 3, so step is 10^0 = 1 and the cell 1235#000 lies
            // within the half unit of 0.5; the factor 1 + 1e-12 leaves room for rounding in the
            // subtraction.
            EXPECT_LE(std::fabs(parseNumber(text, separator) - x), step / 2 * (1 + 1e-12L))
                << text << " for " << static_cast<double>(x);
        }
    }
}

// The fixed cell text by an independent route: the C library's 18 significant digits, correctly
// rounded, then half up on that digit string. Empty when the cell would take the exponent form
// (more integer digits than the width).
std::string referenceFixedCell(long double x, int width, int decimals, char separator)
{
    if (x < 0)
        ++width; // room for the minus sign, as the cell writer gives it
    char text[64];
    // %.17Le writes one digit, a point and 17 more: 18 significant digits, correctly rounded by
    // the C library.
    std::snprintf(text, sizeof text, "%.17Le", std::fabs(x));
    // The point at text[1] is skipped; the exponent follows the 'e' at index 19, so text + 20
    // hands atoi the sign and digits, such as "+02" for 123.456.
    std::string digits = std::string(1, text[0]) + std::string(text + 2, 17);
    const int exponent = std::atoi(text + 20); // the first digit stands at 10^exponent
    // keep is the number of significant digits shown: at most the width, capped at the 18 the
    // reference has, and at most those down to 10^-decimals; 123.456 with width 4 and 3 decimals
    // has exponent 2, so keep = min(4, 6) = 4.
    const int keep = std::min(std::clamp(width, 1, 18), exponent + 1 + decimals);
    // Half up on the digits: the kept ones plus one when the first dropped digit is 5 or more.
    // Below one unit of the last decimal nothing is kept: one unit from a half on, else zero.
    std::string kept = digits.substr(0, static_cast<size_t>(std::max(keep, 0)));
    int firstDigitPower = exponent;
    if (keep == 0 && digits[0] >= '5') {
        kept = "1";
        ++firstDigitPower;
    } else if (keep > 0 && keep < 18 && digits[static_cast<size_t>(keep)] >= '5') {
        // The carry turns trailing nines to zeros; if every kept digit was 9 a leading 1 replaces
        // them one power higher, so 999.96 at width 4 and one decimal keeps 9999, sees a 6 and
        // becomes 1000 at 10^3.
        int i = keep - 1;
        while (i >= 0 && kept[static_cast<size_t>(i)] == '9')
            kept[static_cast<size_t>(i--)] = '0';
        if (i < 0) {
            kept.insert(kept.begin(), '1');
            kept.pop_back();
            ++firstDigitPower;
        } else {
            ++kept[static_cast<size_t>(i)];
        }
    }
    // More integer digits than the width means the exponent form, which this reference does not
    // build.
    if (firstDigitPower + 1 > std::clamp(width, 1, 18))
        return {};
    // The digits from 10^firstDigitPower down to 10^-decimals.
    std::string all;
    // Starts at 10^0 for values below 1 so a leading 0 appears, and fills positions past the kept
    // digits with zeros.
    for (int power = std::max(firstDigitPower, 0); power >= -decimals; --power) {
        const int index = firstDigitPower - power;
        all += index >= 0 && index < static_cast<int>(kept.size()) ? kept[static_cast<size_t>(index)]
                                                                    : '0';
    }
    const size_t integerDigits = all.size() - static_cast<size_t>(decimals);
    std::string number = all.substr(0, integerDigits);
    if (decimals > 0)
        number += separator + all.substr(integerDigits);
    if (x < 0 && number.find_first_not_of("0.,") != std::string::npos)
        number.insert(number.begin(), '-'); // a value that rounds to zero has no minus sign
    // Two spaces for each character short of the width, the padding the cell cases show.
    const int pad = static_cast<int>(number.size()) < width ? 2 * (width - static_cast<int>(number.size())) : 0;
    return std::string(static_cast<size_t>(pad), ' ') + number;
}

// Random values and values written with a last decimal 5 (halves that binary cannot hold)
// give the reference text at every width and number of decimals the computation uses.
TEST(FormatCell, MatchesEighteenDigitReference)
{
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> logMagnitude(-7, 9);
    // Widths 1 to 12 and 0 to 10 decimals cover the ranges the cell cases use.
    std::uniform_int_distribution<int> widths(1, 12), decimalCounts(0, 10), digitCounts(1, 9);
    int compared = 0, total = 0;
    for (char separator : kSeparators) {
        for (int n = 0; n < 20000; ++n, ++total) {
            long double x;
            const int width = widths(random), decimals = decimalCounts(random);
            // Every tenth value is zero or lies below one unit of the last decimal, where keep
            // drops to 0 or less and only a first digit of 5 or more, at keep 0, rounds up to one
            // unit.
            if (n % 10 == 9) {
                // Zero, and values below one unit of the last decimal: below, at and above
                // one half of it.
                const char* halves[] = {"0.49", "0.5", "0.51", "0.4999999", "0.5000001"};
                const long double unit = std::pow(10.0L, -decimals);
                // random() is drawn anew in each branch, so the choice of form and of the half
                // text are independent draws.
                x = random() % 6 == 0 ? 0
                    : random() % 2    ? unit * std::strtold(halves[random() % 5], nullptr)
                                      : unit * std::uniform_real_distribution<double>(0, 1)(random);
            } else if (n % 2) {
                x = std::pow(10.0L, logMagnitude(random));
            } else {
                // A decimal text ending in 5 one place beyond what the cell keeps.
                std::string text = std::to_string(random() % 1000000);
                text += '.';
                for (int d = digitCounts(random); d > 1; --d)
                    text += static_cast<char>('0' + random() % 10);
                text += '5';
                x = std::strtold(text.c_str(), nullptr);
            }
            // Every third value is negated, which checks the widened limit and the dropped minus
            // of values that round to zero.
            if (n % 3 == 0)
                x = -x;
            const std::string expected = referenceFixedCell(x, width, decimals, separator);
            // Exponent-form cells are left out and not counted in compared.
            if (expected.empty())
                continue;
            ++compared;
            ASSERT_EQ(formatCell(x, width, decimals, separator), expected)
                << static_cast<double>(x) << " width " << width << " decimals " << decimals;
        }
    }
    EXPECT_GT(compared, total / 2); // the reference covers most cases
}

// ---------------------------------------------------------------- general format

struct GeneralCase {
    const char* name;
    long double value;
    int precision;
    const char* expected; // "#" is the separator under test
};

// General form: up to precision significant digits with trailing zeros dropped; fixed notation
// from 1E-4 up to precision integer digits and exponent form outside it, written with no plus sign
// and no leading exponent zeros; rounding that adds a digit can push a value into exponent form
// (999999.5 at 6 digits gives 1E6); negative zero prints as 0 and the non-finite values as INF,
// -INF and NAN.
const GeneralCase kGeneralCases[] = {
    {"Zero", 0, 15, "0"},
    {"NegativeZero", -0.0L, 15, "0"},
    {"SmallestFixed", 0.0001L, 15, "0#0001"},
    {"LargestExponentBelowOne", 0.00001L, 15, "1E-5"},
    {"SmallWithDigits", 0.000123456L, 15, "0#000123456"},
    {"FifteenIntegerDigits", 123456789012345.0L, 15, "123456789012345"},
    {"SixteenIntegerDigits", 1e15L, 15, "1E15"},
    {"RoundedIntoExponent", 1234567890123456.0L, 15, "1#23456789012346E15"},
    {"CarryIntoExponent", 999999.5L, 6, "1E6"},
    {"ExponentWithDecimals", 1.5e20L, 15, "1#5E20"},
    {"NegativeExponent", -3.5e20L, 15, "-3#5E20"},
    {"OneThird", 1.0L / 3, 15, "0#333333333333333"},
    {"TwoThirdsRoundsUp", 2.0L / 3, 15, "0#666666666666667"},
    {"TieOnDecimalDigits", 12.345L, 4, "12#35"},
    {"TrailingZerosRemoved", 2.5L, 15, "2#5"},
    {"IntegerWithZeros", 1200, 15, "1200"},
    {"NotExactInBinary", 0.1L, 15, "0#1"},
    {"TwoStepScalingRange", 1.2345e-30L, 15, "1#2345E-30"},
    {"FarOutsideUsualRange", 1e-300L, 15, "1E-300"},
    {"FarLarge", -6.02e300L, 15, "-6#02E300"},
    {"ExtendedRange", 1.5e4000L, 15, "1#5E4000"},
    {"EighteenDigits", 123456789.123456789L, 18, "123456789#123456789"},
    {"EighteenthDigitRounded", 2.0L / 3, 18, "0#666666666666666667"},
    {"Infinity", std::numeric_limits<long double>::infinity(), 15, "INF"},
    {"NegativeInfinity", -std::numeric_limits<long double>::infinity(), 15, "-INF"},
    {"NotANumber", std::numeric_limits<long double>::quiet_NaN(), 15, "NAN"},
};

class FormatGeneralTest : public ::testing::TestWithParam<std::tuple<GeneralCase, char>>
{
};

TEST_P(FormatGeneralTest, WritesShortestText)
{
    const auto& [c, separator] = GetParam();
    EXPECT_EQ(formatGeneral(c.value, c.precision, separator), withSeparator(c.expected, separator));
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatGeneralTest,
                         ::testing::Combine(::testing::ValuesIn(kGeneralCases),
                                            ::testing::ValuesIn(kSeparators)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    separatorName(std::get<1>(info.param));
                         });

// Fifteen digits put the text within half a unit of the 15th digit, at most 5e-15 relative, so
// 1e-14 leaves room for the read-back; magnitudes span 10^-40 to 10^40.
TEST(FormatGeneral, ReadsBackWithinFifteenDigits)
{
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> logMagnitude(-40, 40);
    for (char separator : kSeparators) {
        for (int n = 0; n < 20000; ++n) {
            const long double x = (n % 2 ? -1 : 1) * std::pow(10.0L, logMagnitude(random));
            const std::string text = formatGeneral(x, 15, separator);
            ASSERT_TRUE(relativelyClose(parseNumber(text, separator), x, 1e-14L)) << text;
        }
    }
}

// Each case shown uses a dot and 15 significant digits, matching the general-format texts for the
// same values.
TEST(NumberToFileText, UsesDotAndFifteenDigits)
{
    EXPECT_EQ(numberToFileText(12.5L), "12.5");
    EXPECT_EQ(numberToFileText(-1234.5L), "-1234.5");
    EXPECT_EQ(numberToFileText(1.0L / 3), "0.333333333333333");
    EXPECT_EQ(numberToFileText(0.00001L), "1E-5");
    EXPECT_EQ(numberToFileText(1e15L), "1E15");
}

// ---------------------------------------------------------------- picture formats

struct DecimalsCase {
    const char* name;
    long double value;
    int maxDecimals;
    const char* expected; // "#" is the separator under test
};

// At most maxDecimals decimals, rounded half away from zero, with trailing zeros and a bare
// separator removed; a negative value that rounds to zero prints as 0, and from 1e18 the general
// form is used, while 123456789012345.678 still prints in fixed form.
const DecimalsCase kDecimalsCases[] = {
    {"TieAwayFromZero", 0.125L, 2, "0#13"},
    {"TrailingZeroRemoved", 2.5L, 2, "2#5"},
    {"BareSeparatorRemoved", 3, 2, "3"},
    {"RoundsToInteger", 2.999L, 2, "3"},
    {"NegativeRoundingToZero", -0.004L, 2, "0"},
    {"NegativeValue", -12.3456L, 2, "-12#35"},
    {"LeadingZeroKept", 0.5L, 4, "0#5"},
    {"FourDecimals", 1.23456789L, 4, "1#2346"},
    {"TenDecimals", 1.0L / 3, 10, "0#3333333333"},
    {"CarryIntoIntegerPart", 999.999L, 2, "1000"},
    {"LargeButBelowLimit", 123456789012345.678L, 2, "123456789012345#68"},
    {"FromLimitOnGeneral", 1e18L, 2, "1E18"},
    {"Zero", 0, 2, "0"},
};

class FormatDecimalsTest : public ::testing::TestWithParam<std::tuple<DecimalsCase, char>>
{
};

TEST_P(FormatDecimalsTest, WritesPicture)
{
    const auto& [c, separator] = GetParam();
    EXPECT_EQ(formatDecimals(c.value, c.maxDecimals, separator),
              withSeparator(c.expected, separator));
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatDecimalsTest,
                         ::testing::Combine(::testing::ValuesIn(kDecimalsCases),
                                            ::testing::ValuesIn(kSeparators)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    separatorName(std::get<1>(info.param));
                         });

// ---------------------------------------------------------------- numeric check

struct NumericCase {
    const char* name;
    const char* text;
    bool withDot;   // separator "."
    bool withComma; // separator ","
};

// A text counts as numeric with spaces around it, a leading minus, one "/" or a "*" between
// numbers, and an upper-case exponent; a lone minus, a lower-case e, "<", letters and an inner
// space do not count. One mark of each kind is accepted under both separators, but a repeated mark
// only when it is the separator under test, as DotsOnly and CommasOnly show.
const NumericCase kNumericCases[] = {
    {"DotDecimal", "12.5", true, true},
    {"CommaDecimal", "12,5", true, true},
    {"Spaces", "  12 ", true, true},
    {"Empty", "", false, false},
    {"OnlySpaces", "   ", false, false},
    {"LoneMinus", "-", false, false},
    {"LoneMinusInSpaces", " - ", false, false},
    {"Negative", "-3", true, true},
    {"Fraction", "1/2", true, true},
    {"TwoSlashes", "1/2/3", false, false},
    {"Product", "2*3", true, true},
    {"Exponent", "1E5", true, true},
    {"LowerCaseExponent", "1e5", false, false},
    {"DetectionLimit", "<0.5", false, false},
    {"Text", "n.a", false, false},
    {"SpaceInside", "1 234", false, false},
    {"DotsOnly", "1.234.567", true, false},
    {"CommasOnly", "1,234,567", false, true},
    {"DotThenComma", "1.234,5", true, true},
    {"CommaThenDot", "1,234.5", true, true},
    {"Unit", "12 mg/L", false, false},
};

class IsNumericTest : public ::testing::TestWithParam<std::tuple<NumericCase, char>>
{
};

TEST_P(IsNumericTest, RecognisesNumberTexts)
{
    const auto& [c, separator] = GetParam();
    EXPECT_EQ(isNumeric(c.text, separator), separator == '.' ? c.withDot : c.withComma);
}

INSTANTIATE_TEST_SUITE_P(Cases, IsNumericTest,
                         ::testing::Combine(::testing::ValuesIn(kNumericCases),
                                            ::testing::ValuesIn(kSeparators)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    separatorName(std::get<1>(info.param));
                         });

// ---------------------------------------------------------------- imported texts

struct NormaliseCase {
    const char* name;
    const char* text;
    const char* expected; // "#" is the separator under test
};

// Imported texts drop group marks: a repeated mark is a group mark, and when a dot and a comma
// both appear the last one is the decimal mark; a single mark is read as decimal and written as
// the separator under test; a text that is not numeric, empty or led by "<", becomes a single
// space.
const NormaliseCase kNormaliseCases[] = {
    {"DotGroups", "1.234.567", "1234567"},
    {"CommaGroups", "1,234,567", "1234567"},
    {"DotGroupsCommaDecimal", "1.234,56", "1234#56"},
    {"CommaGroupsDotDecimal", "1,234.56", "1234#56"},
    {"CommaDecimal", "12,5", "12#5"},
    {"DotDecimal", "12.5", "12#5"},
    {"Integer", "17", "17"},
    {"NotNumeric", "n.a", " "},
    {"Empty", "", " "},
    {"DetectionLimitIsNotNumeric", "<0.5", " "},
};

class NormaliseImportedNumberTest : public ::testing::TestWithParam<std::tuple<NormaliseCase, char>>
{
};

TEST_P(NormaliseImportedNumberTest, RemovesGroupsAndUsesSeparator)
{
    const auto& [c, separator] = GetParam();
    EXPECT_EQ(normaliseImportedNumber(c.text, separator), withSeparator(c.expected, separator));
}

INSTANTIATE_TEST_SUITE_P(Cases, NormaliseImportedNumberTest,
                         ::testing::Combine(::testing::ValuesIn(kNormaliseCases),
                                            ::testing::ValuesIn(kSeparators)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    separatorName(std::get<1>(info.param));
                         });

struct AlignCase {
    const char* name;
    const char* text; // "#" is the separator under test
    int width;
    const char* expected;
};

// Pads two spaces for each integer digit short of the width, so decimal separators line up; with
// no separator the whole text counts as integer part, and integer parts at or beyond the width are
// left unpadded.
const AlignCase kAlignCases[] = {
    {"OneIntegerDigit", "7#25", 4, "      7#25"},
    {"ThreeIntegerDigits", "123#5", 4, "  123#5"},
    {"IntegerPartAtWidth", "1234#5", 4, "1234#5"},
    {"NoSeparatorShort", "12", 4, "    12"},
    {"NoSeparatorAtWidth", "1234", 4, "1234"},
    {"NoSeparatorLonger", "12345", 4, "12345"},
    {"AlkalinityWidth", "3#5", 2, "  3#5"},
    {"AlkalinityIntegerPartTooLong", "12#5", 2, "12#5"},
};

class AlignDecimalTest : public ::testing::TestWithParam<std::tuple<AlignCase, char>>
{
};

TEST_P(AlignDecimalTest, PadsIntegerPart)
{
    const auto& [c, separator] = GetParam();
    EXPECT_EQ(alignDecimal(withSeparator(c.text, separator), c.width, separator),
              withSeparator(c.expected, separator));
}

INSTANTIATE_TEST_SUITE_P(Cases, AlignDecimalTest,
                         ::testing::Combine(::testing::ValuesIn(kAlignCases),
                                            ::testing::ValuesIn(kSeparators)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    separatorName(std::get<1>(info.param));
                         });

// Keeps only the digits of the whole text in their order, wherever they stand, so "Gr. 3a" gives
// "3" and "é5-1" gives "51"; a text without digits gives an empty string.
TEST(GroupDigits, KeepsOnlyDigits)
{
    const std::pair<const char*, const char*> cases[] = {
        {"G12", "12"}, {"12", "12"}, {"Gr. 3a", "3"}, {"", ""}, {"abc", ""}, {"é5-1", "51"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(groupDigits(text), expected) << "text '" << text << "'";
}

} // namespace
} // namespace vsq::engine
