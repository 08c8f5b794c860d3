// Dates, times and periods of the observatory delivery.
#include "io/export/delivery_fields.h"

#include "engine/text_util.h"

#include <algorithm>

namespace vsq::io {

namespace {

constexpr size_t kDateLength = 10; // "2015-03-02", "02/03/2015"
constexpr size_t kTimeLength = 8;  // "10:30:00"
constexpr std::string_view kMidnight = "00:00:00";

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// An hour or a minute on two digits: "00" for none, "0" before a single digit.
std::string twoDigits(std::string_view text)
{
    const std::string_view value = engine::trimmed(text);
    if (value.empty())
        return "00";
    if (value.size() == 1)
        return "0" + std::string(value);
    return std::string(value);
}

} // namespace

DeliveryDateTime deliveryDateTime(std::string_view dateCell, std::string_view hour,
                                  std::string_view minute)
{
    const std::string_view cell = engine::trimmed(dateCell);
    DeliveryDateTime result;
    // 'T' is only searched from index 10 on. For "2015-03-02T10:30:00" the date is "2015-03-02"
    // and the time is up to 8 characters from index 11, "10:30:00"; a cell ending right after the
    // T gives an empty time.
    if (cell.find('T', kDateLength) != std::string_view::npos) {
        result.date = std::string(cell.substr(0, kDateLength));
        result.time = cell.size() > kDateLength + 1
                          ? std::string(cell.substr(kDateLength + 1, kTimeLength))
                          : std::string();
        return result;
    }
    result.date = std::string(cell);
    result.time = twoDigits(hour) + ":" + twoDigits(minute) + ":00";
    // A time written in the cell overrides the hour and minute cells. For "02/03/2015 10:30:00"
    // the first colon is at 13, so from = 11, the time is "10:30:00" and the date "02/03/2015".
    if (std::count(cell.begin(), cell.end(), ':') == 2) {
        const size_t colon = cell.find(':');
        // Guards against a colon at index 0 or 1, where subtracting 2 would wrap the unsigned
        // index.
        const size_t from = colon >= 2 ? colon - 2 : 0;
        result.time = std::string(cell.substr(from, kTimeLength));
        result.date = std::string(cell.substr(0, kDateLength));
    }
    // Any remaining "00:00:00", and whatever follows it, is cut from the date before the final
    // trim.
    if (const size_t midnight = result.date.find(kMidnight); midnight != std::string::npos)
        result.date = engine::trim(std::string_view(result.date).substr(0, midnight));
    result.date = engine::trim(result.date);
    return result;
}

std::string digitsOf(std::string_view text)
{
    std::string digits;
    for (char c : text)
        if (isDigit(c))
            digits += c;
    return digits;
}

std::string periodText(std::string_view digits)
{
    // Eight digits "20152016" give "2015-2016"; any count other than 8 or 6 is returned unchanged.
    if (digits.size() == 8)
        return std::string(digits.substr(0, 4)) + "-" + std::string(digits.substr(4));
    if (digits.size() == 6)
        return std::string(digits.substr(0, 2)) + "-" + std::string(digits.substr(2));
    return std::string(digits);
}

std::string dateShape(std::string_view date)
{
    std::string shape(engine::trimmed(date));
    // Only digits change and separators stay, so "2015-03-02" and "02/03/2015" have different
    // shapes.
    for (char& c : shape)
        if (isDigit(c))
            c = '9';
    return shape;
}

} // namespace vsq::io
