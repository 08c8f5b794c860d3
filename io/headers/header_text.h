// Header texts folded for comparison: the letters that laboratories, spreadsheets and code pages
// write in several ways brought to one form.
#pragma once

#include <string>
#include <string_view>

namespace vsq::io {

// Upper case with the accents of Latin letters removed ("é" -> "E", "ß" -> "SS", "ñ" -> "N"),
// Greek delta made "D" ("δ18O" -> "D18O"), micro signs (U+00B5, U+03BC) made "U", superscript
// digits and signs made plain ("²⁺" -> "2+"), the ordinal "º" made a degree sign "°", and
// no-break spaces made spaces. Other characters are kept.
std::string foldForMatching(std::string_view text);

// Runs of spaces, tabs and line ends made one space, none left at the ends.
std::string collapseSpaces(std::string_view text);

// A folded text without the reference temperature of a conductivity ("@25°C", "AT 25 °C",
// "A 25°C" as French "à 25°C" folds): the unit or name around it stays.
std::string withoutReferenceTemperature(std::string_view folded);

} // namespace vsq::io
