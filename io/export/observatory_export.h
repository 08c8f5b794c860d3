// The observatory delivery: the analysis table turned into the three semicolon-separated files
// of the observatory database (chemical analyses, sampling events, flow measurements), driven
// by the formatting workbook and the delivery settings. Planning is a pure function of the
// table, the settings, the formatting and the data file's name: it checks, words the questions
// and prepares the files' texts; the caller asks the questions and then writes.
#pragma once

#include "io/export/formatting_workbook.h"
#include "io/export/observatory_questions.h"
#include "io/export/observatory_settings.h"

#include "engine/result.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vsq::engine {
class AnalysisTable;
class Feedback;
} // namespace vsq::engine

namespace vsq::io {

// The columns the delivery reads besides the parameters' own ("Heure" and "Minute" are extra
// columns of the table).
inline constexpr std::string_view kHourColumn = "Heure";
inline constexpr std::string_view kMinuteColumn = "Minute";

// The fields of a data line of each file.
inline constexpr int kChemicalFields = 13;
inline constexpr int kSamplingFields = 15;
inline constexpr int kFlowFields = 6;

enum class DeliveryKind { Chemical, Sampling, Flow };

// The output file names: prefix + "_chemical_analysis(13col)" / "_sampling(15col)" /
// "_debits(6col)" + ".CSV"; the error file prefix + "_ERREURS_index_Libellé.txt".
std::string deliveryFileName(std::string_view prefix, DeliveryKind kind);
std::string duplicatesFileName(std::string_view prefix);

struct DeliveryFile {
    DeliveryKind kind = DeliveryKind::Chemical;
    std::filesystem::path path;
    std::string text;  // UTF-8, each line ended by CR LF
    int lines = 0;     // every line, the head lines included
    int dataLines = 0; // lines below the header
};

// An analysis whose "Libellé" occurred before (letter case ignored).
struct DuplicateLabel {
    int row = 0; // the analysis (table row)
    std::string label;
    int firstRow = 0; // where it first occurred
};

// A value that would break the layout of a delivery file (a ";" or a line end in it).
struct UnsafeValue {
    std::string where; // "tableau, analyse 3, colonne « Nom »", "zozUzodi.ini, « site NAME »" ...
    std::string value;
};

struct ObservatoryPlan {
    std::filesystem::path directory; // D
    std::string prefix;              // P
    std::string sourceName;          // the data file's name, written on every line
    int analyses = 0;                // N
    int parameters = 0;              // R, the parameter lines of the workbook

    // The checks on the data, in the order they are asked (period, columns, duplicates, the
    // confirmation); observatoryQuestions() adds the ones that look at the disk.
    std::vector<ObservatoryQuestion> checks;
    std::vector<DuplicateLabel> duplicates;
    // The text of the error file (one line each) when there are duplicates; empty otherwise.
    std::vector<std::string> duplicatesReport;
    // What the user should know and that asks nothing (no flow line, parameters without a
    // column, dates of several shapes ...).
    std::vector<std::string> notices;
    // Values that stop the delivery: nothing is written while there is one.
    std::vector<UnsafeValue> unsafeValues;

    std::array<DeliveryFile, 3> files; // chemical, sampling, flow
    std::filesystem::path duplicatesFile;

    int totalLines() const;
};

// Checks the table and prepares the three files. Errors: no analysis (NothingToSave, with the
// program's message), an empty output directory or a prefix that is not a plain file name, a
// header line missing from the formatting (MarkerMissing). `feedback` (may be null) receives
// the progress of the three passes as "NN%   ".
engine::Result<ObservatoryPlan> planObservatoryExport(const engine::AnalysisTable& table,
                                                      const ObservatorySettings& settings,
                                                      const ObservatoryFormatting& formatting,
                                                      const std::string& sourceName,
                                                      engine::Feedback* feedback = nullptr);

// Every question of the delivery in the order the user meets them: the output directory's
// creation when it does not exist, the plan's checks, then the overwrite question when any of
// the three files exists already.
std::vector<ObservatoryQuestion> observatoryQuestions(const ObservatoryPlan& plan);

// The unsafe values as UnsafeValue error (their places and texts); none when there is none.
engine::Result<void> refuseUnsafeValues(const ObservatoryPlan& plan);

// Writes the error file of the duplicates into the output directory (created if needed), in
// Windows-1252 with CR LF; nothing without duplicates.
engine::Result<void> writeDuplicatesFile(const ObservatoryPlan& plan);

// Writes the three files: the output directory is created when missing; each file goes to a
// temporary file beside its target, and the targets are replaced only once all three are
// written and flushed, so that a failure leaves every earlier file as it was. Refused while the
// plan has unsafe values. The files are Windows-1252 with CR LF, UTF-8 when a text has a
// character that code page lacks (see notices of the plan).
engine::Result<void> writeDeliveryFiles(const ObservatoryPlan& plan);

} // namespace vsq::io
