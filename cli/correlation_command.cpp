/*
 * Runs the correlation verb: it checks that some analysis is marked in the Stat column unless all
 * analyses are asked for, computes the matrix through the engine, writes it at full precision as a
 * tab-separated file, then prints the engine's shown text and status line. A minimum at or above
 * engine::kFilterOnlyMinimum is not given to the computation. The matrix is computed at minimum 0
 * and then filtered by applyMinimum, before both the file and the shown text are made.
 */
#include "correlation_command.h"

#include "commands.h"
#include "picture_output.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/number_format.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include <cmath>

namespace vsq::cli {

namespace {

// Tabs in a header become spaces, so a column name cannot split a field of the tab-separated file.
std::string field(std::string_view header) { return engine::replaceAll(header, "\t", " "); }

bool anyStatMark(const engine::AnalysisTable& table)
{
    // Rows run from 1 to analysisCount. A cell holding only blanks does not count as a mark.
    const int column = table.findColumn(engine::header::stat);
    for (int row = 1; row <= table.analysisCount(); ++row)
        if (!engine::trimmed(table.cell(row, column)).empty())
            return true;
    return false;
}

} // namespace

std::string correlationMatrixFile(const engine::CorrelationMatrix& matrix)
{
    std::string text;
    for (const std::string& header : matrix.headers)
        text.append("\t").append(field(header));
    text.append("\n");
    // Each line starts with its row's header, so the first column of the file names the rows just
    // as the first line names the columns.
    for (int row = 0; row < matrix.size(); ++row) {
        text.append(field(matrix.headers[static_cast<size_t>(row)]));
        for (int column = 0; column < matrix.size(); ++column) {
            const std::string_view shown = engine::trimmed(matrix.text(row, column));
            const long double value = matrix.values[matrix.at(row, column)];
            text.append("\t");
            // An empty text, a "_" or a NaN value keeps the shown text as is, so filtered and
            // undefined cells keep their marks. Any other cell gets the full-precision number
            // instead of the rounded text.
            if (shown.empty() || shown == "_" || std::isnan(static_cast<double>(value)))
                text.append(shown);
            else
                text.append(engine::numberToFileText(value));
        }
        text.append("\n");
    }
    return text;
}

int runCorrelation(const engine::Document& document, const CorrelationCommand& command,
                   std::FILE* out, std::FILE* err)
{
    const engine::AnalysisTable& table = document.table;
    if (!command.options.allAnalyses && !anyStatMark(table)) {
        std::fprintf(err,
                     "vasquels-cli: correlation : aucune analyse n'est cochée dans la colonne "
                     "\"Stat\" ; --all prend toutes les analyses\n");
        return kExitInput;
    }
    // The options are copied so the minimum can be zeroed for the computation. The original
    // minimum is still read from command.options when filtering.
    engine::CorrelationOptions options = command.options;
    const bool filterOnly = options.minimum >= engine::kFilterOnlyMinimum;
    if (filterOnly)
        options.minimum = 0;
    auto matrix = engine::computeCorrelation(table, engine::SpeciesTable(), options);
    if (!matrix) {
        std::fprintf(err, "vasquels-cli: correlation : %s\n", matrix.error().message.c_str());
        return kExitInput;
    }
    // The filter takes the table's decimal separator, so the shown text uses the document's
    // separator while the file always uses numberToFileText.
    if (filterOnly)
        engine::applyMinimum(*matrix, command.options.minimum, table.decimalSeparator());
    if (!writeOrSay(command.output, correlationMatrixFile(*matrix), err))
        return kExitInput;
    std::string shown = engine::correlationExportText(*matrix, {});
    // CRLF line ends of the export text become plain \n on out, matching the status line printed
    // after it.
    shown = engine::replaceAll(shown, "\r\n", "\n");
    std::fputs(shown.c_str(), out);
    std::fprintf(out, "%s\n", matrix->status().c_str());
    return kExitOk;
}

} // namespace vsq::cli
