// Group styles: style finding, colour rules, synchronisation and editing of style tables.
#include "group_style.h"

#include "engine/analysis_table.h"
#include "engine/number_format.h"
#include "engine/text_util.h"

#include <algorithm>
#include <cmath>

namespace vsq::engine {

namespace {



// The group rows both tables hold: 1 to min(sizes) - 1, at most 30.
size_t lastCommonGroupRow(const TextGrid& a, const TextGrid& b)
{
    const size_t rows = std::min(a.size(), b.size());
    // Row 0 is the header and is left out. Sizes 40 and 35 give row 34 before the cap, and an
    // empty table gives 0, so the copy loops do nothing.
    return rows == 0 ? 0 : std::min<size_t>(rows - 1, Document::kGroups);
}

// A whole number from its digits, or -1 when there are none or it exceeds `limit`.
int smallNumber(std::string_view digits, int limit)
{
    if (digits.empty())
        return -1;
    int value = 0;
    for (char c : digits) {
        // The digits are taken as given, with no check for other characters. Returning as soon as
        // `limit` is passed keeps a long run of digits from overflowing.
        value = value * 10 + (c - '0');
        if (value > limit)
            return -1;
    }
    return value;
}

} // namespace

bool isFlagSet(std::string_view cell)
{
    // Any non-blank text counts as set, not only kFlagSet.
    return !trimmed(cell).empty();
}

bool drawsCircle(int vertices)
{
    // A cell that reads 0, such as "abc", draws a circle, and so do 1, 2 and 50 or more.
    return vertices < 3 || vertices > 49;
}

int styleInteger(std::string_view cell)
{
    // Typed by the user: "2,5" reads 2, "abc" reads 0, and nothing overflows an int.
    const long double value = parseNumber(cell, '.');
    // An infinite or NaN parse gives 0.
    if (!std::isfinite(value))
        return 0;
    constexpr long double kLimit = 1000000; // far beyond any radius or vertex count
    // Clamping before the cast keeps the value in int range. Truncation goes towards zero, so
    // "-2.7" reads -2.
    return static_cast<int>(std::trunc(std::clamp(value, -kLimit, kLimit)));
}

int styleRowOfGroup(const TextGrid& styles, std::string_view group)
{
    const std::string_view name = trimmed(group);
    if (name.empty()) // an analysis without a group is never drawn
        return 0;
    // Trimmed names are compared ignoring case, and the first matching row wins.
    for (size_t r = 0; r < styles.size(); ++r) {
        if (equalsIgnoringCase(trimmed(gridCell(styles, r, styleColumn::kGroup)), name))
            return static_cast<int>(r); // the header row gives 0: no style
    }
    return 0;
}

int legendRowOfGroup(const TextGrid& legend, std::string_view group)
{
    const std::string_view name = trimmed(group);
    // Unlike the style lookup, this one compares case-sensitively after trimming. It does not
    // reject an empty name, but styleOfGroupRow never passes one, since styleRowOfGroup has
    // already returned 0 for it.
    const size_t last = legend.empty() ? 0 : std::min<size_t>(legend.size() - 1, Document::kGroups);
    for (size_t r = 1; r <= last; ++r) {
        if (trimmed(gridCell(legend, r, legendColumn::kGroup)) == name)
            return static_cast<int>(r);
    }
    return 0;
}

std::optional<GroupStyle> styleOfGroup(const TextGrid& styles, const TextGrid& legend,
                                       std::string_view group)
{
    const int row = styleRowOfGroup(styles, group);
    // A group is styled only when it has a style row and that row's "shown" cell is non-blank.
    if (row == 0 || !isFlagSet(gridCell(styles, static_cast<size_t>(row), styleColumn::kShown)))
        return std::nullopt;
    return styleOfGroupRow(styles, legend, group);
}

std::optional<GroupStyle> styleOfGroupRow(const TextGrid& styles, const TextGrid& legend,
                                          std::string_view group)
{
    const int row = styleRowOfGroup(styles, group);
    if (row == 0)
        return std::nullopt;
    const auto r = static_cast<size_t>(row);
    GroupStyle style;
    style.row = row;
    // Colour entry k belongs to group row k; the legend names the rows, and a group that only
    // the style table names keeps the colours of its own row.
    const int legendRow = legendRowOfGroup(legend, group);
    // A group in legend row 4 and style row 9 takes colour entry 4. A group only in style row 35
    // takes min(35, kGroups).
    style.colourEntry = legendRow > 0 ? legendRow : std::min(row, Document::kGroups);
    style.size = styleInteger(gridCell(styles, r, styleColumn::kSize));
    style.vertices = styleInteger(gridCell(styles, r, styleColumn::kPolygon));
    style.penWidth = styleInteger(gridCell(styles, r, styleColumn::kPenWidth));
    style.tilted = isFlagSet(gridCell(styles, r, styleColumn::kTilted));
    style.filled = isFlagSet(gridCell(styles, r, styleColumn::kFilled));
    style.cross = isFlagSet(gridCell(styles, r, styleColumn::kCross));
    return style;
}

std::optional<GroupStyle> styleOfAnalysis(const AnalysisTable& table, int row, int groupColumn,
                                          const TextGrid& styles, const TextGrid& legend)
{
    return styleOfGroup(styles, legend, table.cell(row, groupColumn));
}

int brightness(Colour colour)
{
    // Red is the low byte, green the next, blue the third. The weights sum to 1, so the result
    // runs from 0 to 255: white gives 255, pure red sqrt(0.241) × 255 ≈ 125.
    const auto red = static_cast<long double>(colour & 0xFF);
    const auto green = static_cast<long double>((colour >> 8) & 0xFF);
    const auto blue = static_cast<long double>((colour >> 16) & 0xFF);
    return static_cast<int>(
        std::lround(std::sqrt(0.241L * red * red + 0.691L * green * green + 0.068L * blue * blue)));
}

bool blackTextOn(Colour fill)
{
    return brightness(fill) >= kBlackTextBrightness;
}

int colourEntryOfGroupCell(std::string_view groupText, char separator)
{
    const long double value = parseNumber(groupText, separator);
    // Only whole numbers from 1 to kGroups name an entry: "2.5", "0" and text that parses as no
    // number all give 0.
    if (!std::isfinite(value) || value < 1 || value > Document::kGroups ||
        value != std::trunc(value))
        return 0;
    return static_cast<int>(value);
}

int colourEntryOfGroupDigits(std::string_view groupText)
{
    const int value = smallNumber(groupDigits(groupText), Document::kGroups);
    // Both -1 (no digits, or too large) and 0 map to 0, meaning no entry.
    return value > 0 ? value : 0;
}

void copyStyleRows(const TextGrid& from, TextGrid& to)
{
    const size_t last = lastCommonGroupRow(from, to);
    // The header row stays untouched, and only the first kCount columns are copied.
    for (size_t r = 1; r <= last; ++r) {
        for (size_t c = 0; c < static_cast<size_t>(styleColumn::kCount); ++c)
            setGridCell(to, r, c, gridCell(from, r, c));
    }
}

void copyLegendToStyles(const TextGrid& legend, TextGrid& styles)
{
    const size_t last = lastCommonGroupRow(legend, styles);
    for (size_t r = 1; r <= last; ++r) {
        // Only the group and legend columns move; the style cells of each row stay.
        setGridCell(styles, r, styleColumn::kGroup, gridCell(legend, r, legendColumn::kGroup));
        setGridCell(styles, r, styleColumn::kLegend, gridCell(legend, r, legendColumn::kLegend));
    }
}

void copyStylesToLegend(const TextGrid& styles, TextGrid& legend)
{
    const size_t last = lastCommonGroupRow(styles, legend);
    for (size_t r = 1; r <= last; ++r)
        setGridCell(legend, r, legendColumn::kLegend, gridCell(styles, r, styleColumn::kLegend));
}

bool toggleStyleFlag(TextGrid& styles, int row, int column)
{
    if (row < 1 || column < 0 || static_cast<size_t>(row) >= styles.size())
        return false;
    const std::string_view header = trimmed(gridCell(styles, 0, static_cast<size_t>(column)));
    // Only the four flag columns, found by header text, can be toggled; any other column gives
    // false.
    if (header != "Affiche" && header != "Penché" && header != "Plein" && header != "Croix")
        return false;
    const auto r = static_cast<size_t>(row);
    const auto c = static_cast<size_t>(column);
    const bool set = isFlagSet(gridCell(styles, r, c));
    // Set text of any kind is cleared, and blank text becomes kFlagSet.
    setGridCell(styles, r, c, set ? std::string_view() : kFlagSet);
    return true;
}

StyleCopy styleCopyOf(const TextGrid& styles, int column, bool coloursToo)
{
    // Without colours, or with a negative column, the plain cell text is copied.
    if (!coloursToo || column < 0)
        return StyleCopy::CellText;
    const std::string_view header = trimmed(gridCell(styles, 0, static_cast<size_t>(column)));
    if (header == "Gr.")
        return StyleCopy::FillColour;
    if (header == "Bord")
        return StyleCopy::BorderColour;
    return StyleCopy::CellText;
}

std::string copyDownSubject(std::string_view cell)
{
    // Space-only text shows as "< > ", but other text keeps its spaces.
    return trimmed(cell).empty() ? std::string("< > ") : std::string(cell);
}

int copyStyleCellDown(TextGrid& styles, int row, int column)
{
    if (row < 1 || column < 0 || static_cast<size_t>(row) >= styles.size())
        return 0;
    const auto c = static_cast<size_t>(column);
    if (c >= styles[static_cast<size_t>(row)].size())
        return 0;
    // Taken by value before the loop writes the rows below.
    const std::string text = styles[static_cast<size_t>(row)][c];
    int written = 0;
    // Returns the number of rows after `row`: on the last row, 0.
    for (size_t r = static_cast<size_t>(row) + 1; r < styles.size(); ++r, ++written)
        setGridCell(styles, r, c, text);
    return written;
}

int copyColourDown(std::array<GroupColour, Document::kGroups + 1>& colours, int entry,
                   ColourPart part)
{
    if (entry < 1 || entry > Document::kGroups)
        return 0;
    // Copied by value so the source entry stays fixed while later entries change.
    const GroupColour source = colours[static_cast<size_t>(entry)];
    int written = 0;
    // Entries entry + 1 to kGroups are written, one part each. Entry kGroups − 2 writes 2 entries,
    // and entry kGroups writes none.
    for (size_t k = static_cast<size_t>(entry) + 1; k < colours.size(); ++k, ++written) {
        if (part == ColourPart::Fill)
            colours[k].fill = source.fill;
        else
            colours[k].border = source.border;
    }
    return written;
}

} // namespace vsq::engine
