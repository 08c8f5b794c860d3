/*
 * Runs the extract verb. It resolves one column by its header and the value choice by its key,
 * then fills ExtractionOptions from the command and from the column's species. The group-by-group
 * extraction text is written to the output file, and any notices are printed after it.
 */
#include "extract_command.h"

#include "commands.h"
#include "picture_output.h"

#include "io/export/group_columns.h"
#include "io/export/group_extraction.h"

#include "engine/document.h"
#include "engine/error.h"
#include "engine/species_table.h"

namespace vsq::cli {

int runExtract(const engine::Document& document, const ExtractCommand& command, std::FILE* out,
               std::FILE* err)
{
    // Only one header is passed, so when the lookup succeeds, front() is that column.
    const auto columns = io::columnsByHeader(document.table, {command.column});
    if (!columns) {
        std::fprintf(err, "vasquels-cli: --column : %s\n", columns.error().message.c_str());
        return kExitInput;
    }
    const auto choice = io::valueChoiceFromKey(command.value);
    // An unknown value key is a usage error (kExitUsage), while an unknown column is an input
    // error (kExitInput).
    if (!choice) {
        std::fprintf(err, "vasquels-cli: --value <%s> inconnue\n", command.value.c_str());
        return kExitUsage;
    }
    const engine::SpeciesTable species;
    io::ExtractionOptions options;
    options.column = columns->front();
    options.choice = *choice;
    options.species = document.table.columnSpecies(options.column, species);
    options.fixedFormat = command.fixedFormat;
    options.width = command.width;
    options.decimals = command.decimals;
    const io::ExportText extraction = io::groupExtraction(document.table, document.legend, options);
    // A failed write returns before any notice is printed.
    if (!writeOrSay(command.output, extraction.text, err))
        return kExitInput;
    for (const std::string& notice : extraction.notices)
        std::fprintf(err, "vasquels-cli: %s\n", notice.c_str());
    std::fprintf(out, "%s : colonne %s par groupe -> %s\n", document.fileName.c_str(),
                 command.column.c_str(), command.output.c_str());
    return kExitOk;
}

} // namespace vsq::cli
