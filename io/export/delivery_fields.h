// Fields of the observatory delivery files that are worked out from cells: the date and time of
// an analysis, and the period (the digits) that a file name carries.
#pragma once

#include <string>
#include <string_view>

namespace vsq::io {

struct DeliveryDateTime {
    std::string date;
    std::string time; // "HH:MM:SS"
};

// The date and time of an analysis from its "Date", "Heure" and "Minute" cells (trimmed):
// - a "T" beyond the tenth character of the date ('2015-03-02T10:30:00'): the date is its first
//   10 characters and the time its characters 12 to 19;
// - otherwise the date is the cell and the time "Heure:Minute:00", each on two digits ("00"
//   when empty, "0" before a single digit); a date holding exactly two ":" gives the 8
//   characters from two before its first ":" as the time and its first 10 characters as the
//   date; a date still holding "00:00:00" is cut before it.
// The date is written as the cell has it: '2015-03-02' and '02/03/2015' are both kept.
DeliveryDateTime deliveryDateTime(std::string_view date, std::string_view hour,
                                  std::string_view minute);

// The digits of a text, in order ("P_2015-2016" -> "20152016").
std::string digitsOf(std::string_view text);

// Digits as a period is shown: 8 digits as the first four, "-" and the rest ("2015-2016"), 6 as
// the first two, "-" and the rest; other counts as they are.
std::string periodText(std::string_view digits);

// The shape of a date for comparing the dates of one delivery: every digit becomes "9"
// ("02/03/2015" -> "99/99/9999", "2015-03-02" -> "9999-99-99").
std::string dateShape(std::string_view date);

} // namespace vsq::io
