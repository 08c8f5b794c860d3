// vasquels-cli prn.
#include "prn_command.h"

#include "commands.h"

#include "io/data_file/data_file_writer.h"
#include "io/export/table_export.h"
#include "io/extra_columns.h"
#include "io/import/prn_import.h"
#include "io/text_table/text_table_writer.h"

#include "engine/document.h"
#include "engine/species_table.h"

#include <CLI/CLI.hpp>

namespace vsq::cli {

// Declares the prn subcommand with every option bound straight into command, so the values are in
// place once CLI11 has parsed; the returned pointer lets the caller tell whether prn was chosen.
CLI::App* addPrnCommand(CLI::App& app, PrnCommand& command)
{
    CLI::App* prn = app.add_subcommand(
        "prn", "Read a laboratory PRN file (metal readings of the spectrometer, one block per "
               "metal: Ca, Mg, Na, K, Fe, Mn, Sr) and write it as .vsq or .txt (Windows-1252)");
    prn->add_option("input", command.input, "The .PRN file (comma text or tab-separated)")
        ->required();
    // Any --calc value other than none or mechanical leaves the calculation as PrnOptions starts
    // it; absorbance is set separately as its own flag in runPrnCommand.
    prn->add_option("--calc", command.calculation,
                    "What goes into the metal's column and the anion column 12 places to its "
                    "right: dilution (reading x factor, the factor beside; the default), "
                    "absorbance (the absorbance item, not diluted, the factor beside), none "
                    "(reading as read, the precision beside) or mechanical (reading as read, "
                    "the mechanical dilution beside)")
        ->check(CLI::IsMember({"dilution", "absorbance", "none", "mechanical"}));
    prn->add_flag("--standards", command.standards,
                  "Standards and blanks (ET, DIST..., RESLOP..., STANDARD..., ...TALON..., CAL "
                  "ZERO) become analyses too (by default samples only)");
    prn->add_option("--marker", command.marker,
                    "Text between a sample name and its dilution factor (default \" x\": "
                    "\"EAU3 x10\")");
    // PositiveNumber makes CLI11 reject zero and negative factors at parse time.
    prn->add_option("--global-factor", command.globalFactor,
                    "Multiplies every dilution factor (default 1)")
        ->check(CLI::PositiveNumber);
    prn->add_flag("--dilutions-at-end", command.dilutionsAtEnd,
                  "The samples' dilution factors are listed, one per line, after a line "
                  "\"dilutions\" at the end of the file");
    prn->add_option("--decimal", command.decimal, "Decimal separator of the cells: . or ,")
        ->check(CLI::IsMember({".", ","}));
    prn->add_option("-o,--output", command.output, "Output file: .vsq or .txt (Windows-1252)")
        ->required();
    prn->add_flag("--force", command.force, "Replace a read-only output file");
    prn->add_option("--export", command.exportFile,
                    "Also write the tab text of \"Nom\" and the metals read for a spreadsheet "
                    "(what the window's \"générer presse-papier.txt\" writes)");
    return prn;
}

int runPrnCommand(const PrnCommand& command, const std::filesystem::path& programDirectory,
                  std::FILE* out, std::FILE* err)
{
    const std::string output = command.output.string();
    // The format is chosen by the extension, compared in lower case; anything but .vsq or .txt is
    // a usage error before any file is read.
    const std::string ext = lowerExtension(output);
    if (ext != ".vsq" && ext != ".txt") {
        std::fprintf(err, "vasquels-cli: format de sortie inconnu <%s> : .vsq ou .txt\n",
                     output.c_str());
        return kExitUsage;
    }
    io::PrnOptions options;
    options.withStandards = command.standards;
    options.marker = command.marker;
    options.globalFactor = command.globalFactor;
    options.dilutionsAtEnd = command.dilutionsAtEnd;
    // Only the first character of --decimal is used; an empty value gives ".".
    options.decimalSeparator = command.decimal.empty() ? '.' : command.decimal.front();
    if (command.calculation == "none")
        options.calculation = io::PrnCalculation::Precision;
    else if (command.calculation == "mechanical")
        options.calculation = io::PrnCalculation::MechanicalDilution;
    options.absorbance = command.calculation == "absorbance";

    // The extra columns file is read first, because both the PRN reader and the new Document are
    // built from it; if it fails, the input is never opened.
    auto extra = io::readExtraColumns(programDirectory / io::kExtraColumnsFile);
    if (!extra) {
        std::fprintf(err, "vasquels-cli: %s\n", extra.error().message.c_str());
        return kExitInput;
    }
    auto import = io::readPrnFile(command.input, options, *extra);
    if (!import) {
        std::fprintf(err, "vasquels-cli: %s\n", import.error().message.c_str());
        return kExitInput;
    }
    for (const std::string& notice : import->notices)
        std::fprintf(err, "vasquels-cli: %s\n", notice.c_str());
    // Copied before the import is moved into the document, because the export and the summary
    // still need these names afterwards.
    const std::vector<std::string> columns = import->exportColumns;
    const std::string lastMetal = import->lastMetal;

    engine::Document document(*extra);
    // The table takes the chosen separator before the import fills it.
    document.table.setDecimalSeparator(options.decimalSeparator);
    io::applyPrnImport(std::move(*import), document);
    std::fprintf(err, "vasquels-cli: %s\n", io::prnCompanionWarning().c_str());

    // Holds the error of whichever writer ran; the .vsq branch assigns only when the save fails,
    // so otherwise it keeps its initial value.
    engine::Result<void> written;
    if (ext == ".vsq") {
        if (auto saved = io::saveDataFile(document, command.output,
                                          {.replaceReadOnly = command.force});
            !saved)
            written = saved.error();
    } else {
        io::TabTextOptions text;
        text.windows1252 = true;
        text.replaceReadOnly = command.force;
        written = io::writeTabText(document, command.output, text);
    }
    if (!written) {
        std::fprintf(err, "vasquels-cli: %s\n", written.error().message.c_str());
        // Only a read-only target gets the hint about --force, the flag that both writers pass on
        // as replaceReadOnly.
        if (written.error().cause == engine::ErrorCause::ReadOnlyTarget)
            std::fputs("vasquels-cli: --force pour le remplacer\n", err);
        return kExitInput;
    }
    // The export holds the columns the import listed, looked up by name in the new table, with the
    // same decimal separator, and is written atomically; a failure here gives kExitInput after the
    // main output has already been written.
    if (!command.exportFile.empty()) {
        io::TableExportRequest request;
        request.content = io::ExportContent::MarkedColumns;
        std::vector<std::string> unknown;
        request.markedColumns = io::columnsNamed(document.table, columns, unknown);
        request.decimalSeparator = options.decimalSeparator;
        auto exported = io::exportTable(document, engine::SpeciesTable(), request);
        if (exported)
            if (auto saved = io::writeFileAtomically(command.exportFile, exported->text); !saved)
                exported = saved.error();
        if (!exported) {
            std::fprintf(err, "vasquels-cli: --export : %s\n", exported.error().message.c_str());
            return kExitInput;
        }
    }
    // The marked columns joined with ", " for the summary line; an empty list prints nothing after
    // the label.
    std::string marked;
    for (const std::string& column : columns)
        marked += (marked.empty() ? "" : ", ") + column;
    std::fprintf(out, "%s : %d analyses -> %s\nmétal : %s\ncolonnes marquées : %s\n",
                 command.input.string().c_str(), document.table.analysisCount(), output.c_str(),
                 lastMetal.c_str(), marked.c_str());
    return kExitOk;
}

} // namespace vsq::cli
