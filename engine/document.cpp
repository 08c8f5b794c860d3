// Default legends, styles, colours and diagram settings of a new piece of work.
#include "document.h"

#include <string>

namespace vsq::engine {

// Only the table takes the extra columns; every other member starts from its default initializer.
Document::Document(std::vector<std::string> extraColumns) : table(std::move(extraColumns)) {}

void Document::resetSettings()
{
    // Each setting is reassigned its default. The table, fileName, modified and prnCompanions are
    // left untouched.
    legend = defaultLegendTable();
    colours = defaultGroupColours();
    piper = PiperSettings();
    schoeller = SchoellerSettings();
    stiff = StiffSettings();
    xy = XySettings();
    labels = LabelPositions();
    placeTitle = "Lieu :";
}

TextGrid Document::defaultLegendTable()
{
    // 31 rows by 4 columns: the header, then groups 1 to 30 numbered in column 0. The legend and
    // colour cells stay as makeGrid leaves them.
    TextGrid grid = makeGrid(kGroups + 1, 4);
    grid[0] = {"Groupe", "Légende", "Fond", "Bord"};
    for (int g = 1; g <= kGroups; ++g)
        grid[static_cast<size_t>(g)][0] = std::to_string(g);
    return grid;
}

std::array<GroupColour, Document::kGroups + 1> Document::defaultGroupColours()
{
    // 31 fill and border pairs; entry 0 is for rows without a group. rgb(255, 115, 50) is stored
    // as 255 + 115*256 + 50*65536 = 3306495.
    return {{
        {rgb(255, 255, 255), rgb(0, 0, 128)},  {rgb(255, 115, 50), rgb(112, 50, 3)},
        {rgb(51, 231, 101), rgb(15, 78, 30)},  {rgb(255, 229, 61), rgb(130, 115, 13)},
        {rgb(98, 127, 250), rgb(15, 51, 190)}, {rgb(248, 121, 250), rgb(146, 0, 151)},
        {rgb(254, 0, 6), rgb(149, 2, 44)},     {rgb(52, 245, 244), rgb(10, 135, 137)},
        {rgb(50, 255, 115), rgb(3, 112, 50)},  {rgb(101, 51, 231), rgb(30, 15, 78)},
        {rgb(71, 145, 209), rgb(13, 130, 115)}, {rgb(250, 98, 127), rgb(190, 15, 51)},
        {rgb(6, 254, 0), rgb(44, 149, 2)},     {rgb(250, 204, 121), rgb(151, 146, 0)},
        {rgb(244, 52, 245), rgb(137, 10, 135)}, {rgb(155, 115, 50), rgb(155, 15, 50)},
        {rgb(1, 231, 101), rgb(1, 131, 101)},  {rgb(155, 229, 61), rgb(155, 129, 61)},
        {rgb(0, 127, 250), rgb(0, 27, 250)},   {rgb(148, 121, 250), rgb(148, 21, 250)},
        {rgb(154, 0, 6), rgb(124, 22, 86)},    {rgb(255, 15, 50), rgb(112, 50, 3)},
        {rgb(151, 31, 101), rgb(15, 78, 30)},  {rgb(255, 29, 61), rgb(130, 115, 13)},
        {rgb(98, 27, 250), rgb(15, 51, 190)},  {rgb(248, 21, 250), rgb(146, 0, 151)},
        {rgb(254, 100, 6), rgb(149, 2, 44)},   {rgb(152, 45, 244), rgb(10, 135, 137)},
        {rgb(50, 55, 115), rgb(3, 112, 50)},   {rgb(121, 151, 131), rgb(30, 15, 78)},
        {rgb(71, 145, 209), rgb(13, 130, 115)},
    }};
}

TextGrid PiperSettings::defaultStyleTable()
{
    // One row per group under the header, 10 columns as named below.
    TextGrid grid = makeGrid(Document::kGroups + 1, 10);
    grid[0] = {"Gr.", "Bord", "Légende", "Affiche", "Taille",
               "Polyg.", "Penché", "Plein", "épais.", "Croix"};
    for (int r = 1; r <= Document::kGroups; ++r) {
        auto& row = grid[static_cast<size_t>(r)];
        row[0] = std::to_string(r);
        row[3] = "x";                        // shown
        row[4] = "9";                        // symbol radius, thousandths
        // (r + 2) % 15: group 1 gets 3 vertices and group 12 gets 14. Group 13 gets 0, a circle,
        // and group 14 gets 1. Group 28 gets 0 again.
        row[5] = std::to_string((r + 2) % 15); // vertices; below 3: a circle
        row[7] = "x";                        // filled
        row[8] = "2";                        // pen width, thousandths
    }
    return grid;
}

TextGrid SchoellerSettings::defaultLineStyles()
{
    // Colours of slots 1 to 14, in order.
    static const Colour slotColours[14] = {
        rgb(152, 60, 3),  rgb(5, 88, 30),    rgb(120, 125, 13), rgb(5, 61, 190),
        rgb(136, 6, 151), rgb(139, 12, 44),  rgb(0, 145, 137),  rgb(252, 130, 53),
        rgb(105, 48, 30), rgb(180, 85, 43),  rgb(105, 31, 190), rgb(236, 6, 151),
        rgb(239, 6, 44),  rgb(100, 75, 137)};
    // 26 rows by 4 columns: the header, then slots 1 to 25.
    TextGrid grid = makeGrid(kSlots + 1, 4);
    grid[0] = {"couleur", "n", "style tirets", "épaisseur"};
    for (int k = 1; k <= kSlots; ++k) {
        auto& row = grid[static_cast<size_t>(k)];
        // The colour is written as its decimal integer. The array is read only for k up to 14, so
        // k - 1 stays within 0 to 13.
        row[0] = std::to_string(k <= 14 ? slotColours[k - 1] : 0); // slots 15 to 25 black
        // Each slot's dash style number is its slot number.
        row[2] = std::to_string(k);
        row[3] = "3";
    }
    return grid;
}

TextGrid XySettings::defaultAxisTable()
{
    // The header, then the X and Y rows; minLU and maxLU are left empty.
    return {
        {"", "mini", "maxi", "pas", "déb pas", "minLU", "maxLU", "taille", "modulo"},
        {"X", "1", "1070", "100", "0", "", "", "22", "1"},
        {"Y", "-7", "108", "10", "0", "", "", "22", "1"},
    };
}

TextGrid XySettings::defaultLineTable()
{
    struct Line {
        Colour colour;
        const char *x1, *y1, *x2, *y2;
    };
    // Six default lines whose ends lie within the default axes: X from 1 to 1070, Y from -7 to
    // 108.
    static const Line lines[6] = {
        {rgb(15, 100, 153), "2", "-7", "1070", "108"}, {rgb(5, 88, 30), "1", "-7", "535.27", "108"},
        {rgb(120, 125, 13), "1", "-7", "1070", "58"},  {rgb(5, 61, 190), "1", "7.52", "1070", "68"},
        {rgb(136, 6, 151), "1", "57", "1070", "108"},  {rgb(39, 12, 194), "1", "108", "1070", "98"},
    };
    TextGrid grid;
    // The header has 12 cells, in the order of xyLineColumn.
    grid.push_back({"n°", "", "ep", "?", "texte", "at", "x1", "y1", "x2", "y2", "xt", "yt"});
    for (int i = 0; i < 6; ++i) {
        const Line& l = lines[i];
        const std::string n = std::to_string(i + 1);
        // The active cell "?" is left empty, so none of the default lines is drawn. The text
        // position 0, 0 means the "droite n° N" text is not placed.
        grid.push_back({n, std::to_string(l.colour), "2", "", "droite n° " + n, "", l.x1, l.y1,
                        l.x2, l.y2, "0", "0"});
    }
    return grid;
}

} // namespace vsq::engine
