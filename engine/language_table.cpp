// The numbered interface texts of the loaded language file.
#include "language_table.h"

#include "text_util.h"

#include <climits>

namespace vsq::engine {

namespace {

constexpr int kNoNumber = -1;

struct LanguageLine {
    int number = kNoNumber; // the digits of the first field; kNoNumber when it has none
    std::string_view text;
};

bool isComment(std::string_view trimmedLine)
{
    return trimmedLine.empty() || trimmedLine.front() == '\'';
}

// The digits of the first field read as one number ("12a" and "1x2" read 12). A number too
// long for an int reads INT_MAX, which lies beyond any table.
int fieldNumber(std::string_view field)
{
    int number = kNoNumber;
    for (char c : field) {
        if (c < '0' || c > '9')
            continue;
        const int digit = c - '0';
        if (number == kNoNumber)
            number = 0;
        if (number > (INT_MAX - digit) / 10)
            return INT_MAX;
        number = number * 10 + digit;
    }
    return number;
}

// `trimmedLine` must not be a comment.
LanguageLine parse(std::string_view trimmedLine, bool withNumbers)
{
    const size_t space = trimmedLine.find(' ');
    LanguageLine line;
    line.number = fieldNumber(trimmedLine.substr(0, space));
    if (withNumbers)
        line.text = trimmedLine;
    else if (space != std::string_view::npos)
        line.text = trimmedLine.substr(space + 1);
    return line;
}

} // namespace

LanguageTable::LanguageTable() { clear(); }

std::string LanguageTable::text(int number) const
{
    if (number < 0 || number >= size())
        return missingLanguageText(number);
    return m_texts[static_cast<size_t>(number)];
}

void LanguageTable::clear() { m_texts.assign(1, " "); }

void LanguageTable::appendLine(std::string_view line, bool withNumbers)
{
    const std::string_view text = trimmed(line);
    if (!isComment(text))
        m_texts.emplace_back(parse(text, withNumbers).text);
}

void LanguageTable::overlayLine(std::string_view line, bool withNumbers)
{
    const std::string_view text = trimmed(line);
    if (isComment(text))
        return;
    const LanguageLine parsed = parse(text, withNumbers);
    // Texts are numbered from 1: a line whose first field reads 0 ("Bal=0%", a text that lost
    // its number) must not replace the blank entry 0.
    if (parsed.number >= 1 && parsed.number < size())
        m_texts[static_cast<size_t>(parsed.number)] = parsed.text;
}

void LanguageTable::loadStandard(const std::vector<std::string_view>& lines, bool withNumbers)
{
    clear();
    m_texts.reserve(lines.size() + 1);
    for (std::string_view line : lines)
        appendLine(line, withNumbers);
}

void LanguageTable::loadStandard(const std::vector<std::string>& lines, bool withNumbers)
{
    clear();
    m_texts.reserve(lines.size() + 1);
    for (const std::string& line : lines)
        appendLine(line, withNumbers);
}

void LanguageTable::overlay(const std::vector<std::string_view>& lines, bool withNumbers)
{
    for (std::string_view line : lines)
        overlayLine(line, withNumbers);
}

void LanguageTable::overlay(const std::vector<std::string>& lines, bool withNumbers)
{
    for (const std::string& line : lines)
        overlayLine(line, withNumbers);
}

TextLookup LanguageTable::lookup() const
{
    return [this](int number) { return text(number); };
}

} // namespace vsq::engine
