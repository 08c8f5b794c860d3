// Group styles: how an analysis finds the symbol of its group, the colour rules of the grid, and
// the editing and synchronisation of the style tables held by the diagram windows.
#pragma once

#include "engine/document.h"
#include "engine/text_grid.h"

#include <optional>
#include <string>
#include <string_view>

namespace vsq::engine {

// Columns of a style table (31 x 10, row 0 the headers).
namespace styleColumn {
inline constexpr int kGroup = 0;    // "Gr."
inline constexpr int kBorder = 1;   // "Bord"
inline constexpr int kLegend = 2;   // "Légende"
inline constexpr int kShown = 3;    // "Affiche"
inline constexpr int kSize = 4;     // "Taille"
inline constexpr int kPolygon = 5;  // "Polyg."
inline constexpr int kTilted = 6;   // "Penché"
inline constexpr int kFilled = 7;   // "Plein"
inline constexpr int kPenWidth = 8; // "épais."
inline constexpr int kCross = 9;    // "Croix"
inline constexpr int kCount = 10;
} // namespace styleColumn

// Columns of the legend table (31 x 4, row 0 the headers).
namespace legendColumn {
inline constexpr int kGroup = 0;  // "Groupe"
inline constexpr int kLegend = 1; // "Légende"
inline constexpr int kFill = 2;   // "Fond"
inline constexpr int kBorder = 3; // "Bord"
} // namespace legendColumn

// Brightness from which a cell's text is drawn black rather than white.
inline constexpr int kBlackTextBrightness = 130;

// A flag cell is set when its text, trimmed of spaces, is not empty.
bool isFlagSet(std::string_view cell);
// The editor's texts for a set and a clear flag.
inline constexpr std::string_view kFlagSet = "x";

// A polygon of fewer than 3 or more than 49 vertices is drawn as a circle.
bool drawsCircle(int vertices);

// An integer field of a style row ("Taille", "Polyg.", "épais."): the cell read as a number,
// its fraction dropped; a cell holding no number reads 0.
int styleInteger(std::string_view cell);

// One row of a style table, read for drawing.
struct GroupStyle {
    int row = 0;         // style-table row, 1 to 30
    int colourEntry = 0; // entry of the group colour table, 0 to 30
    int size = 0;        // symbol radius, thousandths of the drawing width
    int vertices = 0;    // polygon vertex count
    int penWidth = 0;    // outline width, thousandths of the drawing width
    bool tilted = false; // the polygon is turned by pi / vertices
    bool filled = false; // opaque drawing (pen mode copy); clear: pen mode mask
    bool cross = false;  // a cross over the symbol

    bool circle() const { return drawsCircle(vertices); }
};

// The first style row whose "Gr." equals the group (both trimmed, letter case ignored), without
// looking at "Affiche"; 0 when the group is empty, when no row names it, or when the first row
// that matches is the header row.
int styleRowOfGroup(const TextGrid& styles, std::string_view group);

// The first legend row (1 to 30) whose "Groupe" equals the group (both trimmed); 0 for none.
int legendRowOfGroup(const TextGrid& legend, std::string_view group);

// The style a group is drawn with; none when it has no style row or its "Affiche" flag is clear
// (the group is then neither drawn nor taken into the scales). The colour entry is the legend
// row that names the group, or the style row when no legend row does.
std::optional<GroupStyle> styleOfGroup(const TextGrid& styles, const TextGrid& legend,
                                       std::string_view group);

// The style of the group's row whatever its "Affiche" flag says (for a window that keeps its own
// flags); none when the group is empty or no row names it.
std::optional<GroupStyle> styleOfGroupRow(const TextGrid& styles, const TextGrid& legend,
                                          std::string_view group);

// The style of analysis `row`, whose group is read from `groupColumn`.
std::optional<GroupStyle> styleOfAnalysis(const AnalysisTable& table, int row, int groupColumn,
                                          const TextGrid& styles, const TextGrid& legend);

// Brightness of a colour: sqrt(0.241 R^2 + 0.691 G^2 + 0.068 B^2), rounded (0 to 255).
int brightness(Colour colour);
// True when text on `fill` is drawn black (brightness at least 130), false for white.
bool blackTextOn(Colour fill);

// The colour entry of a "Groupe" cell painted in the grid: the whole number 1 to 30 that the
// cell holds, 0 for any other text (above 30, below 1, fractions, no number). Whether the cell
// is painted at all is the numeric check of the table (isNumeric).
int colourEntryOfGroupCell(std::string_view groupText, char separator);
// The colour entry of a row's "n" cell: the digits of its "Groupe" cell read as a number,
// 1 to 30; 0 when there are none or the number is above 30.
int colourEntryOfGroupDigits(std::string_view groupText);

// Synchronisation of the copies.
// Every cell of the group rows (1 on) of `from` into the same rows of `to`.
void copyStyleRows(const TextGrid& from, TextGrid& to);
// The legend's "Groupe" and "Légende" of every group row into the styles' "Gr." and "Légende".
void copyLegendToStyles(const TextGrid& legend, TextGrid& styles);
// The styles' "Légende" of every group row into the legend's "Légende".
void copyStylesToLegend(const TextGrid& styles, TextGrid& legend);

// Style editing.
// Double-click on a style cell: in the columns headed "Affiche", "Penché", "Plein" and "Croix"
// of a group row the flag becomes "x" when the cell was empty after trimming, else empty.
// True when the cell changed (nothing happens in the other columns).
bool toggleStyleFlag(TextGrid& styles, int row, int column);

// What F9 on a style cell copies into the following rows: the cell text, or in the Piper window
// for "Gr." and "Bord" the row's fill or border colour.
enum class StyleCopy { CellText, FillColour, BorderColour };
StyleCopy styleCopyOf(const TextGrid& styles, int column, bool coloursToo);

// The subject of an F9 confirmation, put before the question text: the cell text, or "< > "
// for a cell that is empty after trimming.
std::string copyDownSubject(std::string_view cell);

// F9: the text of cell (row, column) into the same column of every following row; the number
// of rows written. A header row or a cell outside the table writes nothing.
int copyStyleCellDown(TextGrid& styles, int row, int column);

enum class ColourPart { Fill, Border };
// F9 on "Gr." or "Bord": the fill or border colour of entry `entry` into entries entry + 1 to 30;
// the number of entries written (none for entry 0 or outside 1 to 30).
int copyColourDown(std::array<GroupColour, Document::kGroups + 1>& colours, int entry,
                   ColourPart part);

} // namespace vsq::engine
