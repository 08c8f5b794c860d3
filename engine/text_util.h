// Small text helpers shared by the engine and io: trimming, letter case, field extraction.
#pragma once

#include <string>
#include <string_view>

namespace vsq::engine {

// Leading and trailing spaces (and other characters up to code 32) removed.
std::string_view trimmed(std::string_view text);
std::string trim(std::string_view text);

// Upper case of a UTF-8 text: ASCII letters and the accented letters of the Windows-1252
// code page ("é" -> "É"; accents stay).
std::string toUpper(std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// The n-th field (1-based) of `text` split by `separator`, trimmed, after every doubled
// separator is collapsed into one and the text is framed by the separator at both ends.
// An empty text gives a marker beginning "_extrait" that reads as no number.
std::string extractField(std::string_view text, int n, char separator);

// The value part of a composite cell ("12.5 | 0.62 | ..."): the text before the first "|",
// trimmed; empty for an empty cell.
std::string_view firstField(std::string_view cell);

// True when a cell holds a value: its trimmed text is neither empty nor a separator alone
// ("," or ".").
bool holdsValue(std::string_view cell);

// Every occurrence of `from` replaced by `to`.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

bool startsWith(std::string_view text, std::string_view prefix);
bool contains(std::string_view text, std::string_view part);

} // namespace vsq::engine
