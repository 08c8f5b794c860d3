// The numbered interface texts of the loaded language file.
#pragma once

#include "message.h"

#include <string>
#include <string_view>
#include <vector>

namespace vsq::engine {

// Entry 0 holds a single space; entries 1, 2, ... the texts of the language file. A number
// outside the table reads "ww(n)=?", so a missing or short file shows which texts it lacks.
//
// Lines come already decoded (UTF-8). A line is trimmed; an empty line or one that begins
// with "'" is a comment. Otherwise its text is everything after the first space (none: an
// empty text) and its number is the digits of its first space-separated field. With
// `withNumbers` ("avec n°") the stored text is the whole trimmed line, so that translators
// see the numbers on screen.
class LanguageTable {
public:
    LanguageTable();

    // Entry n, or missingLanguageText(n) when n lies outside the table.
    std::string text(int number) const;
    // The number of entries, entry 0 included.
    int size() const { return static_cast<int>(m_texts.size()); }
    // Back to entry 0 alone.
    void clear();

    // A standard file: the table is rebuilt from entry 0 and the texts of the non-comment
    // lines in file order; the position gives the number, whatever number a line carries.
    void loadStandard(const std::vector<std::string_view>& lines, bool withNumbers);
    void loadStandard(const std::vector<std::string>& lines, bool withNumbers);
    // An additional file over the loaded table: each non-comment line replaces the entry of
    // the number it carries when that number is from 1 to size() - 1; other lines are ignored.
    void overlay(const std::vector<std::string_view>& lines, bool withNumbers);
    void overlay(const std::vector<std::string>& lines, bool withNumbers);

    // The table as a TextLookup for Message::render. The table must outlive the lookup.
    TextLookup lookup() const;

private:
    void appendLine(std::string_view line, bool withNumbers);
    void overlayLine(std::string_view line, bool withNumbers);

    std::vector<std::string> m_texts;
};

} // namespace vsq::engine
