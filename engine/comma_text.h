// Comma text: the one-line form of a grid row in the data file and the constants files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vsq::engine {

// Splits a comma-text line. Items are separated by "," or by runs of blanks (characters
// 1 to 32); a double-quoted item may hold blanks and commas, with inner quotes doubled; two
// commas in a row give an empty item, a run of blanks does not; a trailing comma gives a
// final empty item. `items` is cleared first.
void splitCommaText(std::string_view line, std::vector<std::string>& items);
std::vector<std::string> splitCommaText(std::string_view line);

// Writes items as comma text: an item holding a blank (code 32 or below), a double quote or a
// comma is quoted with inner quotes doubled; an empty item is written as nothing; a row of one
// empty item is written as two double quotes. A line end inside an item is written as a space
// (the text is read line by line).
void appendCommaText(std::string& out, const std::vector<std::string>& items);
std::string joinCommaText(const std::vector<std::string>& items);

// Quotes one item as the writer would (no quotes when none are needed).
void appendCommaItem(std::string& out, std::string_view item);

} // namespace vsq::engine
