// What the observatory delivery asks and tells: every question as data (its kind, its text and
// the answer that goes on), so that a window asks it in a dialog and the command line answers
// it from its options; and the notices shown on the way.
#pragma once

#include "engine/feedback.h"

#include <string>
#include <string_view>
#include <vector>

namespace vsq::io {

enum class ObservatoryQuestionKind {
    CreateDirectory, // the output directory does not exist: create it?
    PeriodMismatch,  // the years of the prefix differ from those of the data file's name
    NoLabels,        // no analysis has a "Libellé"
    FewerLabels,     // fewer "Libellé" than analyses
    NoFlows,         // no analysis has a "Débit"
    NoTimeColumns,   // the table has no "Heure" or no "Minute" column
    Duplicates,      // "Libellé" values repeated (letter case ignored)
    Generate,        // the confirmation before the files are written
    Overwrite,       // delivery files of that prefix exist already
};

struct ObservatoryQuestion {
    ObservatoryQuestionKind kind = ObservatoryQuestionKind::Generate;
    std::string text;                             // the question as the dialog shows it
    engine::Answer proceed = engine::Answer::Yes; // the answer that goes on ("Non" for duplicates)

    // The last question, which only confirms the user's own request: a command line that was
    // asked to export has answered it.
    bool confirmation() const { return kind == ObservatoryQuestionKind::Generate; }
};

// " dans " + source + "\n\n" + body + " Continuer ?\n": the frame of the column checks.
ObservatoryQuestion columnQuestion(ObservatoryQuestionKind kind, std::string_view source,
                                   std::string_view body);

ObservatoryQuestion createDirectoryQuestion(std::string_view directory);
// The period check of the prefix against the data file's name (their digits as periods).
ObservatoryQuestion periodQuestion(std::string_view prefix, std::string_view source);
ObservatoryQuestion noLabelsQuestion(std::string_view source);
ObservatoryQuestion fewerLabelsQuestion(std::string_view source, int labels, int analyses);
ObservatoryQuestion noFlowsQuestion(std::string_view source);
ObservatoryQuestion noTimeColumnsQuestion(std::string_view source);
ObservatoryQuestion duplicatesQuestion(int duplicates, int analyses);
// `verdict` is uniquenessVerdict(); about analyses x (parameters + 2) + 5 lines.
ObservatoryQuestion generateQuestion(std::string_view verdict, int analyses, int parameters);
// `names`: the delivery files that exist, one per line.
ObservatoryQuestion overwriteQuestion(std::string_view prefix, std::string_view names,
                                      std::string_view directory);

// The notice before the uniqueness test of the "Libellé" values.
inline constexpr std::string_view kUniquenessNotice =
    "===  Test d'unicité des index : sample_ID ( colonne Libellé ) ===";
// "\n!!! " + count + " doublon(s) présent(s) !!!\n\n", or the success line without duplicates.
std::string uniquenessVerdict(int duplicates);

// Why nothing is written for a table without analyses.
inline constexpr std::string_view kNoAnalysesMessage =
    "    il n'y a pas d'analyses à traiter  \n\n    il faut charger des données          \n";
// The output directory could not be created.
std::string directoryFailureMessage(std::string_view directory);
// The flow file holds no flow line.
std::string noFlowNotice(std::string_view flowFile, std::string_view source);
// What the window shows once the files are written (the last one on the clipboard).
std::string generatedMessage(std::string_view directory, const std::vector<std::string>& names);

// Asked when the formatting workbook is read and the table lacks "Heure" or "Minute": "Oui"
// stops, so that the user adds the columns first.
inline constexpr std::string_view kMissingTimeColumnsWarning =
    " les deux colonnes <Heure> ou <Minute> n'existent pas dans le tableau\n\n (Oui) créer ces "
    "colonnes supplémentaires cf.  \n\n (Non) continuer";
// Follows templateNameWarning() in the window's question whether to rename the template.
inline constexpr std::string_view kRenameTemplateQuestion =
    " Renommer le XLS et modifier ce champ de saisie ?";

} // namespace vsq::io
