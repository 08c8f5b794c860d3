// Assigning groups to analyses: the toggle from the grid, automatic grouping by names or labels,
// undo and clear, legends made from the sample names, one group per sample, cyclic assignment,
// and the emptying of the groups of incomplete analyses after a load.
//
// The functions change the table and the legend only; the caller asks the questions, shows the
// messages, synchronises the style tables and sets the modified flag.
#pragma once

#include "engine/canonical_columns.h"
#include "engine/text_grid.h"

#include <string>
#include <string_view>
#include <vector>

namespace vsq::engine {

class AnalysisTable;
class GroupingHistory;

// The question asked before an automatic grouping; Yes empties the column first.
inline constexpr std::string_view kEmptyGroupsQuestion =
    " Faut-il vider toute la colonne Groupes avant affectation  ?\n"
    "  ( le groupe 1 est peut-être mal affecté ) \n"
    "  ( il serait judicieux de créer un groupe [autres] et le préaffecter à tous )";
// The undo command's question title (its message is empty).
inline constexpr std::string_view kUndoTitle = " restaurer l'affectation précédente";
// The clear command's question.
inline constexpr std::string_view kClearTitle = " Désaffecter tous les échantillons ";
inline constexpr std::string_view kClearText =
    " Les cellules \"Groupe\" seront vidées\n\n continuer ?";

// The column of the analyses' groups: the cached position while it still holds "Groupe",
// otherwise looked up; -1 when the table has no such column.
int groupColumnOf(const AnalysisTable& table);

// Double-click on the "Groupe" cell of row `row`: the group name of legend row `legendRow` is
// taken; a cell that is not empty and equals it (both trimmed) is emptied, any other cell
// receives it. False (nothing changed) for a row or legend row outside the tables.
bool toggleGroup(AnalysisTable& table, int row, const TextGrid& legend, int legendRow);

// The field compared with the legends, and read by the legend generation.
enum class CompareField {
    Name,  // "Nom"
    Label, // "Libellé"
};

// Which analyses an automatic grouping may assign; decided on the groups held after the
// optional emptying, before any match.
enum class GroupingTarget {
    All,          // "tous les échantillons"
    WithoutGroup, // the analyses whose group is empty
    WithGroup,    // the analyses that have a group
};

enum class Comparison {
    Equal,    // "égalité complète"
    Prefix,   // "égalité partielle du début"
    Contains, // "légende du groupe inclu dans le nom/libellé"
};

struct GroupingOptions {
    CompareField field = CompareField::Name;
    GroupingTarget target = GroupingTarget::All;
    Comparison comparison = Comparison::Equal;
    bool ignoreCase = true;  // "majuscule = minuscule": both sides normalised
    bool emptyFirst = false; // the answer Yes to kEmptyGroupsQuestion
};

struct GroupingOutcome {
    int correspondences = 0; // matches written, one per piece and analysis
    int modifications = 0;   // analyses whose group differs from the snapshot

    // "<correspondences>  correspondances  trouvées et <modifications> modifications effectuées"
    std::string message() const;
};

// The comparison form of a text: è é ê ë become "e", à â ä "a", ù ü "u", then a to z upper
// case; every other character (upper-case accented letters included) stays as it is.
std::string normaliseForGrouping(std::string_view text);

// The pieces of a legend text: split at the commas, each trimmed; empty pieces are dropped.
std::vector<std::string> legendPieces(std::string_view legend);

// Automatic grouping: optionally empties the column, takes the snapshot into `history`, then
// for every legend row 1 to 30 with a legend and every piece of it, writes the row's group name
// into each targeted analysis whose compared field (trimmed) matches; later rows and pieces
// overwrite earlier ones.
GroupingOutcome groupAutomatically(AnalysisTable& table, const TextGrid& legend,
                                   const GroupingOptions& options, GroupingHistory& history);

// "Annuler la dernière modification": the snapshot back into the column; the number of cells
// changed.
int undoGrouping(AnalysisTable& table, const GroupingHistory& history);

// "désaffecter tout (groupe=vide)": takes the snapshot, then empties the group of every
// analysis; the number of cells that held a group.
int clearGroups(AnalysisTable& table, GroupingHistory& history);

struct LegendGeneration {
    int written = 0; // legends written
    int minimum = 0; // the minimum group size used

    // "<written> groupes générés, composés au minimum de <minimum> échantillons"
    std::string message() const;
};

// "Echantillons => Légende": the distinct trimmed values of the field over the analyses (letter
// case ignored, the first form met kept, empty values skipped); the first 30 are counted. The
// legends from `legendRow` through 30 are emptied; then each counted value met at least
// `minimum` times becomes the legend of the next row from row 1 on, at most 30.
LegendGeneration generateLegends(const AnalysisTable& table, CompareField field, int minimum,
                                 TextGrid& legend, int legendRow);

// "Nom/Libellé => Légende": for each legend row r from 1 to 30 that is an analysis, the legend
// becomes analysis r's field and analysis r's group the row's group name; the number of rows.
int oneGroupPerSample(AnalysisTable& table, CompareField field, TextGrid& legend);

// The number of legend rows whose legend is not empty after trimming.
int countLegends(const TextGrid& legend);

// "=> 1..30": analyses `fromRow` to N receive the group names of legend rows 1, 2 ... m, 1, 2 ...
// in turn, with m = `groupCount` limited to the legend's rows; the number of analyses written
// (none when m is below 1).
int assignCyclically(AnalysisTable& table, const TextGrid& legend, int fromRow, int groupCount);

// The major ions whose empty cell takes an analysis out of the diagrams after a load.
inline constexpr std::string_view kMajorIons[] = {
    header::calcium,     header::magnesium, header::sodium,  header::potassium,
    header::bicarbonate, header::chloride,  header::sulphate};

// One empty major-ion cell found by the loading rule (for the import log).
struct MissingIon {
    int row = 0;
    std::string_view column; // one of kMajorIons
};

struct IncompleteAnalyses {
    std::vector<MissingIon> missing; // column by column, rows in order
    int emptiedGroups = 0;           // analyses that had a group and lost it
};

// The loading rule: unless `keepGroups` (the option "ne_pas_vider_groupe"), every analysis from
// `firstRow` to N whose "Ca", "Mg", "Na", "K", "HCO3", "Cl" or "SO4" cell is empty (after
// trimming) loses its group. A column the table lacks is not tested.
IncompleteAnalyses emptyGroupsOfIncompleteAnalyses(AnalysisTable& table, bool keepGroups,
                                                   int firstRow = 1);

} // namespace vsq::engine
