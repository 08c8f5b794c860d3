// Fuzz target: reading and writing numbers in cell texts under both decimal separators. A
// number written by the cell formats reads back as the value it shows, and writes back as the
// same text.
#include "fuzz_support.h"

#include "engine/number_format.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using namespace vsq;

// The digits a cell keeps at most (the extended precision of the value).
constexpr int kMaxDigits = 18;

std::string describe(long double x, int width, int decimals, std::string_view text)
{
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "x = %.21Lg, width %d, decimals %d, text \"", x, width,
                  decimals);
    return std::string(buffer) + std::string(text) + "\"";
}

// The text without the padding in front (a negative value that rounds to zero is padded for a
// minus sign it does not show).
std::string_view unpadded(std::string_view text)
{
    return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

// |a - b| within `allowed`, with a little room for the one rounding of the reading.
bool within(long double a, long double b, long double allowed)
{
    return std::fabs(a - b) <= allowed * (1 + 1e-12L) + std::fabs(a) * 1e-17L;
}

void checkGeneral(long double x, int precision, char separator)
{
    const std::string text = engine::formatGeneral(x, precision, separator);
    if (!fuzz::readsBack(x))
        return;
    const long double back = engine::parseNumber(text, separator);
    const int digits = std::clamp(precision, 1, kMaxDigits);
    // Half a unit of the last kept digit, relative to the value.
    const long double allowed = std::fabs(x) * 0.5L * std::pow(10.0L, 1 - digits);
    fuzz::require(within(x, back, allowed), "formatGeneral reads back as its value",
                  describe(x, precision, 0, text));
    fuzz::require(engine::formatGeneral(back, precision, separator) == text,
                  "formatGeneral writes its own reading back as the same text",
                  describe(x, precision, 0, text));
}

void checkCell(long double x, int width, int decimals, char separator)
{
    const std::string text = engine::formatCell(x, width, decimals, separator);
    if (!fuzz::readsBack(x))
        return;
    const long double back = engine::parseNumber(text, separator);
    const int shown = std::min(decimals >= 0 ? decimals : -decimals - 1, kMaxDigits);
    const int significant = std::clamp(x < 0 ? width + 1 : width, 1, kMaxDigits);
    // One rounding at the coarser of the two limits: the last decimal shown, or the last
    // significant digit.
    const long double allowed = std::max(0.5L * std::pow(10.0L, -shown),
                                         std::fabs(x) * 0.5L * std::pow(10.0L, 1 - significant));
    fuzz::require(within(x, back, allowed), "formatCell reads back as its value",
                  describe(x, width, decimals, text));
    fuzz::require(unpadded(engine::formatCell(back, width, decimals, separator)) == unpadded(text),
                  "formatCell writes its own reading back as the same text",
                  describe(x, width, decimals, text));
}

void checkDecimals(long double x, int maxDecimals, char separator)
{
    const std::string text = engine::formatDecimals(x, maxDecimals, separator);
    if (!fuzz::readsBack(x) || std::fabs(x) >= 1e18L)
        return;
    const long double back = engine::parseNumber(text, separator);
    const int shown = std::clamp(maxDecimals, 0, kMaxDigits);
    const long double allowed = std::max(0.5L * std::pow(10.0L, -shown),
                                         std::fabs(x) * 0.5L * std::pow(10.0L, 1 - kMaxDigits));
    fuzz::require(within(x, back, allowed), "formatDecimals reads back as its value",
                  describe(x, maxDecimals, maxDecimals, text));
}

void checkText(std::string_view text, int width, char separator)
{
    const char other = separator == '.' ? ',' : '.';
    (void)engine::parseNumber(text, separator);
    (void)engine::isNumeric(text, separator);
    (void)engine::alignDecimal(text, width, separator);
    (void)engine::groupDigits(text);

    const std::string normalised = engine::normaliseImportedNumber(text, separator);
    std::string appended = "x";
    const bool number = engine::normaliseImportedNumberInto(appended, text, separator);
    fuzz::require(number ? appended == "x" + normalised : appended == "x" && normalised == " ",
                  "both forms of the import normalisation agree", text);
    if (number) {
        fuzz::require(normalised.find(other) == std::string::npos,
                      "a normalised number holds no other decimal mark", text);
        (void)engine::parseNumber(normalised, separator);
    }
}

} // namespace

// The first two bytes choose the width and the decimals of the cell formats; the rest is a cell
// text, and its first bytes also give a value of its own.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int width = data[0] % 24; // the widths cells use, and a few more
    const int decimals = static_cast<int>(data[1] % 44) - 22; // negative: no padding
    const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);

    for (const char separator : {'.', ','}) {
        checkText(text, width, separator);
        long double values[2] = {engine::parseNumber(text, separator), 0};
        int count = 1;
        if (text.size() >= sizeof(double)) { // any double, subnormals and infinities included
            double raw = 0;
            std::memcpy(&raw, text.data(), sizeof raw);
            values[count++] = raw;
        }
        for (int i = 0; i < count; ++i) {
            const long double x = values[i];
            checkGeneral(x, 15, separator);
            checkGeneral(x, width, separator);
            checkCell(x, width, decimals, separator);
            checkDecimals(x, decimals, separator);
            (void)engine::numberToFileText(x);
        }
    }
    return 0;
}
