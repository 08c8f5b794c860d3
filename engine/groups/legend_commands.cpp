// The legend table commands.
#include "legend_commands.h"

#include "group_style.h"

#include "engine/document.h"
#include "engine/text_util.h"

#include <algorithm>

namespace vsq::engine {

namespace {




std::string_view legendOf(const TextGrid& legend, int row)
{
    return gridCell(legend, static_cast<size_t>(row), legendColumn::kLegend);
}

void setLegend(TextGrid& legend, int row, std::string_view text)
{
    setGridCell(legend, static_cast<size_t>(row), legendColumn::kLegend, text);
}

// The plain upper-case letters of U+00C0 to U+00DF (À to ß), null for × and Þ.
constexpr const char* kPlainLetters[32] = {
    "A", "A", "A", "A", "A", "A", "AE", "C",     "E", "E", "E", "E", "I", "I", "I",     "I",
    "D", "N", "O", "O", "O", "O", "O",  nullptr, "O", "U", "U", "U", "U", "Y", nullptr, "SS"};

// The plain letters of a Latin-1 character given by the second byte of its C3 xx UTF-8 form
// (lower case as upper case); null for a character that is no letter.
const char* plainLetters(unsigned char second)
{
    if (second == 0xBF) // ÿ
        return "Y";
    const int index = (second >= 0xA0 ? second - 0x20 : second) - 0x80;
    return index >= 0 && index < 32 ? kPlainLetters[index] : nullptr;
}

// The alphabetical key of a legend: letters in upper case without their accents, so that
// "étang" sorts with "Etang" and before "Fontaine".
std::string alphabeticKey(std::string_view text)
{
    std::string key;
    key.reserve(text.size());
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 'a' && c <= 'z') {
            key.push_back(static_cast<char>(c - 32));
            continue;
        }
        if (i + 1 < n) {
            const auto d = static_cast<unsigned char>(text[i + 1]);
            const char* plain = nullptr;
            if (c == 0xC3)
                plain = plainLetters(d);
            else if (c == 0xC5 && (d == 0x92 || d == 0x93))
                plain = "OE";
            else if (c == 0xC5 && (d == 0xA0 || d == 0xA1))
                plain = "S";
            else if (c == 0xC5 && (d == 0xBD || d == 0xBE))
                plain = "Z";
            else if (c == 0xC5 && d == 0xB8)
                plain = "Y";
            if (plain) {
                key.append(plain);
                ++i;
                continue;
            }
        }
        key.push_back(static_cast<char>(c));
    }
    return key;
}

} // namespace

int eraseLegends(TextGrid& legend, int fromRow)
{
    int emptied = 0;
    const int lastRow = lastLegendRow(legend);
    for (int r = std::max(fromRow, 1); r <= lastRow; ++r, ++emptied)
        setLegend(legend, r, "");
    return emptied;
}

std::string legendsAsText(const TextGrid& legend)
{
    std::string text;
    const int lastRow = lastLegendRow(legend);
    for (int r = 1; r <= lastRow; ++r) {
        const std::string_view line = legendOf(legend, r);
        if (trimmed(line).empty() && (r == lastRow || trimmed(legendOf(legend, r + 1)).empty()))
            break;
        text.append(line);
        text.push_back('\n');
    }
    return text;
}

std::vector<std::string> textLines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    const size_t n = text.size();
    while (start < n) {
        size_t end = start;
        while (end < n && text[end] != '\r' && text[end] != '\n')
            ++end;
        lines.emplace_back(text.substr(start, end - start));
        if (end + 1 < n && text[end] == '\r' && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

int pasteLegends(TextGrid& legend, std::string_view text, int fromRow)
{
    const int first = std::max(fromRow, 1);
    const int lastRow = lastLegendRow(legend);
    int written = 0;
    for (const std::string& line : textLines(text)) {
        if (first + written > lastRow)
            break;
        setLegend(legend, first + written, line);
        ++written;
    }
    return written;
}

int sortLegends(TextGrid& legend, int fromRow)
{
    struct Entry {
        std::string key;
        std::string upper;
        std::string text;
    };
    const int first = std::max(fromRow, 1);
    const int lastRow = lastLegendRow(legend);
    std::vector<Entry> entries;
    for (int r = first; r <= lastRow; ++r) {
        const std::string_view text = trimmed(legendOf(legend, r));
        if (!text.empty())
            entries.push_back({alphabeticKey(text), toUpper(text), std::string(text)});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.key != b.key ? a.key < b.key : a.upper < b.upper;
    });
    // Written back into the rows they came from: writing them from row 1 would overwrite the
    // legends of the groups above the current row.
    for (int r = first; r <= lastRow; ++r) {
        const auto i = static_cast<size_t>(r - first);
        setLegend(legend, r, i < entries.size() ? std::string_view(entries[i].text) : "");
    }
    return static_cast<int>(entries.size());
}

int copyLegendDown(TextGrid& legend, int row)
{
    const int lastRow = lastLegendRow(legend);
    if (row < 1 || row > lastRow)
        return 0;
    const std::string text(legendOf(legend, row));
    int written = 0;
    for (int r = row + 1; r <= lastRow; ++r, ++written)
        setLegend(legend, r, text);
    return written;
}

} // namespace vsq::engine
