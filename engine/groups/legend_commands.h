// The commands beside the legend table that edit the legend texts: "Effacer", "Copier",
// "Coller", "Trier" and the copy-down of F9. The caller asks the questions, uses the clipboard
// and sets the modified flag.
#pragma once

#include "engine/text_grid.h"

#include <string>
#include <string_view>
#include <vector>

namespace vsq::engine {

// "Copier"'s notice and "Coller"'s question.
inline constexpr std::string_view kLegendsCopiedMessage =
    "le tableau des groupes est copié dans le presse-papier";
inline constexpr std::string_view kPasteLegendsTitle =
    " Récupérer la liste des groupes du presse-papier";
inline constexpr std::string_view kPasteLegendsText =
    " DEBUT DU COLLAGE à PARTIR DU GROUPE COURANT.\n\n Vérifier la cohérence...";

// "Effacer": empties the legends of rows `fromRow` through 30; the number of rows emptied.
int eraseLegends(TextGrid& legend, int fromRow);

// "Copier": the legends of rows 1, 2 ... as lines, each ended by "\n", stopping before the
// first empty legend that another empty legend follows (an empty legend before a non-empty one
// gives an empty line); row 30 is taken only when its legend is not empty.
std::string legendsAsText(const TextGrid& legend);

// The lines of a clipboard text: split at "\r\n", "\n" or "\r"; a final line break ends the
// last line rather than starting an empty one.
std::vector<std::string> textLines(std::string_view text);

// "Coller": the lines of `text` in order into the legends from row `fromRow` on; lines beyond
// row 30 are dropped. The number of rows written.
int pasteLegends(TextGrid& legend, std::string_view text, int fromRow);

// "Trier": the non-empty trimmed legends of rows `fromRow` through 30, sorted alphabetically
// ignoring letter case and accents, written back into those rows from `fromRow` on; the rows
// after them are emptied. Legends above `fromRow` stay where they are. The number of legends.
int sortLegends(TextGrid& legend, int fromRow);

// F9 in the legend table: the legend of row `row` into every following row up to 30; the
// number of rows written.
int copyLegendDown(TextGrid& legend, int row);

} // namespace vsq::engine
