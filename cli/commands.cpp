// The verbs of vasquels-cli: convert, compute, value, summary, diagram, irrigation, phreeqc,
// observatory, prn.
#include "commands.h"

#include "cli_feedback.h"
#include "extract_command.h"
#include "irrigation_command.h"
#include "phreeqc_command.h"
#include "observatory_command.h"
#include "correlation_command.h"
#include "export_command.h"
#include "piper_command.h"
#include "prn_command.h"
#include "schoeller_command.h"
#include "stabler_command.h"
#include "stats_command.h"
#include "stiff_command.h"
#include "titration_command.h"
#include "xy_command.h"

#include "io/constants/constants_files.h"
#include "io/data_file/data_file_writer.h"
#include "io/export/value_choice.h"
#include "io/extra_columns.h"
#include "io/headers/correspondence_file.h"
#include "io/headers/header_mapping.h"
#include "io/import/import_plan.h"
#include "io/import/import_service.h"
#include "io/open_file.h"
#include "io/table_limits.h"
#include "io/text_table/text_table_writer.h"
#include "io/workbook/problem_log.h"
#include "io/workbook/sheet_import.h"
#include "io/workbook/workbook_batch.h"
#include "io/workbook/workbook_writer.h"

#include "platform/program_directory.h"

#include "engine/canonical_columns.h"
#include "engine/computation/computation.h"
#include "engine/computation/option_catalogue.h"
#include "engine/constants_table.h"
#include "engine/document.h"
#include "engine/message.h"
#include "engine/number_format.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace vsq::cli {

namespace {

using engine::Document;

// Each verb gets its own instance, bound to its parser options. After parsing, run() copies
// --program-dir into it and joins the input names into `input`. xy, durov and chadha share one
// instance, as do the irrigation diagram variants; only one subcommand is parsed per run, so
// sharing is enough.
struct CommonOptions {
    std::vector<std::string> inputs; // as given; read in alphabetical order
    std::string input;               // their names, for messages
    std::string unit;          // unit of a text table without "#unit="
    // Restricted to "." or "," by the parser and given a default, so Loader's front() always has a
    // character.
    std::string decimal = "."; // decimal separator of the cells written
    std::string programDirectory;
    std::string database; // constants: a PHREEQC database, "none", or empty for the default
    std::vector<std::string> maps;        // --map SOURCE=COLUMN[:UNIT]
    std::vector<std::string> columnUnits; // --column-unit SOURCE=UNIT
    bool quiet = false;                   // no import report
    bool keepGroups = false;              // groups of incomplete analyses kept
    // Workbooks
    std::string sheet; // a name or a 1-based number; empty: the first sheet with a header row
    std::string from, to, nameFilter;
    std::string via; // "libreoffice", or empty for the built-in reader
    // Filled by compute's flags, and by run() after parsing only when compute is the verb; the
    // other verbs use its defaults.
    engine::ComputationOptions computation;
};

// The table outputs of convert, compute and clusters. writeOutput uses `unit` for plain text and
// for .xlsx.
struct OutputOptions {
    std::string path;
    bool plain = false;
    std::string unit = "mg/L";
    bool force = false; // replace a read-only output file
};

// The keys of a catalogue of choices, for the parser's check and help.
template <typename Value, size_t N>
std::vector<std::string> keysOf(const std::array<engine::OptionChoice<Value>, N>& choices)
{
    // Keys in catalogue order. They are fed to CLI::IsMember, so any other text is refused by the
    // parser before a verb runs.
    std::vector<std::string> keys;
    for (const auto& choice : choices)
        keys.emplace_back(choice.key);
    return keys;
}

template <typename Value, size_t N>
std::string keyList(const std::array<engine::OptionChoice<Value>, N>& choices)
{
    // Keys "a", "b", "c" give "a, b, c", used in help texts.
    std::string list;
    for (const auto& choice : choices)
        list += (list.empty() ? "" : ", ") + std::string(choice.key);
    return list;
}

// A comma-separated list of names, each trimmed; empty names dropped.
std::vector<std::string> splitList(const std::string& text)
{
    // Trace of "a, ,b": "a" is kept, " " trims to empty and is dropped, then "b" is kept. "" and
    // "a," give no extra name, because the last piece is empty.
    std::vector<std::string> names;
    size_t from = 0;
    while (from <= text.size()) {
        // std::min turns npos into size(), so the last piece runs to the end. from then becomes
        // size() + 1, which ends the loop.
        const size_t comma = std::min(text.find(',', from), text.size());
        if (std::string name = engine::trim(std::string_view(text).substr(from, comma - from));
            !name.empty())
            names.push_back(std::move(name));
        from = comma + 1;
    }
    return names;
}

// What every verb that reads a file takes.
void addInput(CLI::App* command, CommonOptions& options, const char* unitOption,
              bool sheetRows = true)
{
    // Every option binds into the one CommonOptions passed. At least one input is required, and
    // several are kept in the order given; Loader sorts them.
    command
        ->add_option("input", options.inputs,
                     "Data file (.vsq), text table (.txt, .csv, .tsv: tab, ; or , separated) or "
                     "workbook (.xlsx, .ods, .xls). Several files are read in alphabetical order, "
                     "the second and later ones appended with groups 2, 3 ... (modulo 31)")
        ->required();
    command->add_option("--sheet", options.sheet,
                        "Workbooks: the sheet to read, by name or number from 1 (default: the "
                        "first sheet holding a header row)");
    // false only for clusters, whose own --from names the clusters file.
    if (sheetRows) {
        command->add_option("--from", options.from,
                            "Workbooks: skip the rows before this one, counted from the row after "
                            "the header (\"du n°\")");
        command->add_option("--to", options.to,
                            "Workbooks: read no further than this row, counted as --from (\"au "
                            "n°\")");
    }
    command->add_option("--name-filter", options.nameFilter,
                        "Workbooks: only the names beginning with TEXT, or with -TEXT those that "
                        "do not");
    command->add_option("--via", options.via,
                        "Workbooks: libreoffice converts the workbook with LibreOffice first "
                        "(.xlsb, .et, .wk*, damaged files)")
        ->check(CLI::IsMember({"libreoffice"}));
    // The option name varies by verb: value passes --source-unit because its --unit is the unit
    // printed.
    command->add_option(unitOption, options.unit,
                        "Unit of the ion columns of a text table that have no unit in their "
                        "header, when the file has no #unit= line: mg/L, meq/L or mmol/L");
    command->add_option("--decimal", options.decimal, "Decimal separator of the cells: . or ,")
        ->check(CLI::IsMember({".", ","}));
    command->add_option("--map", options.maps,
                        "Text tables: read source column SOURCE into COLUMN, in UNIT when given "
                        "(\"Alk [mg/L]=HCO3:mg/L CaCO3\"); an empty COLUMN leaves it out. "
                        "Repeatable");
    command->add_option("--column-unit", options.columnUnits,
                        "Text tables: the unit of source column SOURCE (\"Sr=µg/L\"). "
                        "Repeatable");
    command->add_flag(
        "--quiet", options.quiet,
        "No import report on stderr (which columns were read, converted or left out)");
    command->add_flag("--keep-groups", options.keepGroups,
                      "Text tables: analyses with an empty HCO3, Cl, SO4, Ca, Mg, Na or K keep "
                      "their group (by default they lose it and stay out of the diagrams)");
}

void addOutput(CLI::App* command, OutputOptions& output, bool required)
{
    // -o is required for convert and clusters and optional for compute. --output-unit is checked
    // against three units, so writeOutput can ignore parseUnit's result.
    CLI::Option* o = command->add_option("-o,--output", output.path,
                                         "Output file: .vsq, .txt (Windows-1252), .tsv (UTF-8) or .xlsx");
    if (required)
        o->required();
    command->add_flag("--plain", output.plain,
                      "Text outputs: each cell's value only (no composite fields), for "
                      "spreadsheets and R");
    command
        ->add_option("--output-unit", output.unit,
                     "Text outputs with --plain: unit of the ion columns, mg/L, meq/L or mmol/L")
        ->check(CLI::IsMember({"mg/L", "meq/L", "mmol/L"}));
    command->add_flag("--force", output.force, "Replace a read-only output file");
}

// The user's column choices of the command line; false after printing what is wrong.
bool columnChoices(const CommonOptions& options, std::vector<io::ColumnOverride>& overrides,
                   std::FILE* err)
{
    // Checked in order. The first bad --map or --column-unit prints a message and returns false,
    // and the caller turns that into a usage status. Overrides already pushed are left in the
    // vector.
    for (const std::string& text : options.maps) {
        auto choice = io::parseMapOption(text);
        if (!choice) {
            std::fprintf(err, "vasquels-cli: --map <%s> : écrire SOURCE=COLONNE[:UNITÉ]\n",
                         text.c_str());
            return false;
        }
        // An absent target reads as empty. Empty or "-" leaves the source out. Any other target
        // must be a canonical column, the name header or "Légende".
        const std::string& target = choice->target.value_or(std::string());
        if (!target.empty() && target != "-" && !io::canonicalColumnName(target, {}) &&
            target != engine::header::name && target != "Légende") {
            std::fprintf(err, "vasquels-cli: --map <%s> : colonne <%s> inconnue\n", text.c_str(),
                         target.c_str());
            return false;
        }
        // The unit is checked only when one is written after the colon.
        if (!choice->unit.empty() && !io::parseColumnUnit(choice->unit)) {
            std::fprintf(err, "vasquels-cli: --map <%s> : unité <%s> inconnue\n", text.c_str(),
                         choice->unit.c_str());
            return false;
        }
        // --map entries go in before the --column-unit ones, in command-line order.
        overrides.push_back(std::move(*choice));
    }
    for (const std::string& text : options.columnUnits) {
        auto choice = io::parseColumnUnitOption(text);
        // Both the SOURCE=UNIT form and a known unit are needed; either failing gives the same
        // message.
        if (!choice || !io::parseColumnUnit(choice->unit)) {
            std::fprintf(err,
                         "vasquels-cli: --column-unit <%s> : écrire SOURCE=UNITÉ (mg/L, "
                         "µg/L, meq/L, mmol/L, µS/cm, mS/cm, °C, mg/L CaCO3 ...)\n",
                         text.c_str());
            return false;
        }
        overrides.push_back(std::move(*choice));
    }
    return true;
}

// The input file read into a new document and computed, with the program directory's extra
// columns and correspondence file; the import report of a text table on stderr.
class Loader {
public:
    // The progress bar is drawn only when err is a terminal. The program directory comes from
    // --program-dir when given, otherwise from the executable's location. m_options is a
    // reference, so the loader must not outlive the options it was built from.
    Loader(const CommonOptions& options, const std::string& executable, std::FILE* err)
        : m_options(options), m_err(err), m_feedback(err, ::isatty(::fileno(err)) == 1)
    {
        m_directory = options.programDirectory.empty()
                          ? platform::findProgramDirectory(executable)
                          : std::filesystem::path(options.programDirectory);
    }

    // Null after printing the reason; `status` then says which exit status it is.
    std::unique_ptr<Document> load(int& status)
    {
        // The status starts as an input error, so every fail() path reports that status. Only bad
        // column choices switch it to usage, before anything is read.
        status = kExitInput;
        io::ImportOptions import;
        if (!columnChoices(m_options, import.overrides, m_err)) {
            status = kExitUsage;
            return nullptr;
        }
        // The extra columns come from the program directory. They build the main document and
        // every later file's separate document, so appended tables share one column layout.
        auto extra = io::readExtraColumns(m_directory / io::kExtraColumnsFile);
        if (!extra)
            return fail(extra.error().message);
        auto correspondence =
            io::CorrespondenceFile::load(m_directory / io::CorrespondenceFile::kFileName);
        if (!correspondence)
            return fail(correspondence.error().message);
        // Kept in a member because the import options store its address, which must stay valid
        // through every service.load below.
        m_correspondence = std::move(*correspondence);

        auto document = std::make_unique<Document>(*extra);
        // The separator is set before the import, so the cells written during the import use it.
        document->table.setDecimalSeparator(m_options.decimal.front());

        import.feedback = &m_feedback;
        import.correspondence = &m_correspondence;
        import.keepGroupsOfIncomplete = m_options.keepGroups;
        import.askBeforeEmptyingGroups = false; // --keep-groups says it; the report tells
        // Only a given unit is parsed. unitGiven tells the import that a unit was chosen rather
        // than left at its default.
        if (!m_options.unit.empty()) {
            if (!io::parseUnit(m_options.unit, import.unit))
                return fail("unité inconnue <" + m_options.unit +
                            "> : choisir mg/L, meq/L ou mmol/L");
            import.unitGiven = true;
        }
        // Constants are read with the document's decimal separator and kept in the optional
        // member, so the table lives through the loop and the later compute call of the service
        // built on it.
        auto constants = loadConstants(document->table.decimalSeparator());
        if (!constants)
            return fail(constants.error().message);
        m_constants = std::move(*constants);

        import.workbook = workbookChoice();
        const io::ImportService service(m_species, *m_constants);
        std::vector<std::string> inputs = m_options.inputs;
        // Sorting decides which file fills the main document (k = 0) and which position each later
        // file has. With b.txt and a.txt, a.txt is read first.
        std::sort(inputs.begin(), inputs.end());
        bool anyWorkbook = false;
        for (size_t k = 0; k < inputs.size(); ++k) {
            const std::string& input = inputs[k];
            // --via treats every input as a workbook, whatever its extension. anyWorkbook later
            // decides whether a problem log is written.
            const bool workbook = io::fileKind(input) == io::FileKind::Workbook ||
                                  !m_options.via.empty();
            anyWorkbook = anyWorkbook || workbook;
            // The first file fills the table; each later one is read alone, then appended
            // with group k mod 31.
            std::unique_ptr<Document> part;
            // Later files are read into `part`, which is declared before the reference and owned
            // by it, so it lives until the append below. Every document gets the same decimal
            // separator.
            Document& into = k == 0 ? *document : *(part = std::make_unique<Document>(*extra));
            into.table.setDecimalSeparator(m_options.decimal.front());
            auto outcome = service.load(input, into, import, m_options.computation);
            // Clears the bar after each file, so the report lines below do not overwrite it.
            m_feedback.finishProgress();
            if (!outcome)
                return fail(outcome.error().message);
            // In quiet mode only unmatched choices are printed, one line each with the file name.
            if (outcome->report) {
                if (!m_options.quiet)
                    for (const std::string& line : outcome->report->lines())
                        std::fprintf(m_err, "%s\n", line.c_str());
                // A choice naming no column of the file is said even in quiet mode.
                else
                    for (const std::string& source : outcome->report->plan.unmatchedChoices)
                        std::fprintf(m_err, "vasquels-cli: aucune colonne <%s> dans <%s>\n",
                                     source.c_str(), input.c_str());
            }
            // A computation error stops the whole load, although the file itself was read.
            if (outcome->computeError)
                return fail(outcome->computeError->message);
            // Overwritten for each file. With one file this is the final summary; with several,
            // the merged run below replaces it.
            m_summary = outcome->run;
            // groupOfFile gets the 1-based file position. appendFile returns the first row of the
            // appended analyses, so the incomplete rows found in `part` are logged at their rows
            // in the merged table; the first file's rows start at 1.
            const int group = io::groupOfFile(static_cast<int>(k) + 1);
            int firstRow = 1;
            if (k > 0)
                firstRow = io::appendFile(*document, *part, group, outcome->incomplete);
            m_problems.addIncomplete(outcome->incomplete, firstRow);
            // Each file names its group in the legend, unless the legend says something.
            if (inputs.size() > 1)
                io::nameGroupAfterFile(*document, k == 0 ? 1 : group, input);
        }
        // With several files, the merged table is computed again as a whole, and that run's
        // summary replaces the last file's.
        if (inputs.size() > 1) {
            auto run = service.compute(*document, m_options.computation, &m_feedback);
            m_feedback.finishProgress();
            if (!run)
                return fail(run.error().message);
            m_summary = *run;
        }
        m_anyWorkbook = anyWorkbook;
        // The document takes the first name in sorted order, not the first one typed.
        document->fileName = inputs.front();
        return document;
    }

    const engine::RunSummary& runSummary() const { return m_summary; }
    // What the import of workbooks left out or changed.
    const io::ProblemLog& problems() const { return m_problems; }
    bool readWorkbook() const { return m_anyWorkbook; }

    CliFeedback& feedback() { return m_feedback; }

private:
    // Sheet 0 is kept when --sheet is absent. A text of digits only is a number, read from its
    // first 6 digits so std::stoi cannot overflow: "3" gives sheet 3, "0042" gives 42, and
    // "Feuil1" is taken as a name.
    io::WorkbookChoice workbookChoice() const
    {
        io::WorkbookChoice choice;
        choice.sheet = 0;
        if (!m_options.sheet.empty()) {
            const bool number =
                m_options.sheet.find_first_not_of("0123456789") == std::string::npos;
            if (number)
                choice.sheet = std::stoi(m_options.sheet.substr(0, 6));
            else
                choice.sheetName = m_options.sheet;
        }
        choice.from = m_options.from;
        choice.to = m_options.to;
        choice.nameFilter = m_options.nameFilter;
        choice.viaLibreOffice = m_options.via == "libreoffice";
        choice.programDirectory = m_directory;
        return choice;
    }

    // "none" reads with an empty path. A given path must exist, otherwise the error is fileMissing
    // before any read. The default reads from the program directory, and a problem it reports is
    // printed as a warning while loading goes on.
    engine::Result<engine::ConstantsTable> loadConstants(char separator) const
    {
        if (m_options.database == "none")
            return io::loadConstantsFrom({}, separator);
        if (!m_options.database.empty()) {
            std::error_code ec;
            if (!std::filesystem::exists(m_options.database, ec))
                return engine::Error::fileMissing(m_options.database);
            return io::loadConstantsFrom(m_options.database, separator);
        }
        std::string problem;
        engine::ConstantsTable table = io::loadConstants(m_directory, separator, &problem);
        if (!problem.empty())
            std::fprintf(m_err, "vasquels-cli: %s\n", problem.c_str());
        return table;
    }

    // Clears the bar, prints the message and returns null, so load() can return its result
    // directly.
    std::unique_ptr<Document> fail(const std::string& message)
    {
        m_feedback.finishProgress();
        std::fprintf(m_err, "vasquels-cli: %s\n", message.c_str());
        return nullptr;
    }

    const CommonOptions& m_options;
    std::FILE* m_err;
    CliFeedback m_feedback;
    std::filesystem::path m_directory;
    io::CorrespondenceFile m_correspondence;
    const engine::SpeciesTable m_species;
    // Optional because the table exists only after loadConstants succeeds inside load().
    std::optional<engine::ConstantsTable> m_constants;
    engine::RunSummary m_summary;
    io::ProblemLog m_problems;
    bool m_anyWorkbook = false;
};

// Writes the document as .vsq, .txt or .tsv; the exit status.
int writeOutput(Document& document, const OutputOptions& output, std::FILE* err)
{
    // Dispatches on the lowercased extension. .vsq is saved even with no analyses; the other
    // formats need at least one, otherwise they give nothingToSave.
    const std::string ext = lowerExtension(output.path);
    engine::Result<void> written;
    if (ext == ".vsq") {
        // --force becomes replaceReadOnly, so the data-file writer replaces a read-only target
        // itself.
        if (auto saved = io::saveDataFile(document, output.path, {.replaceReadOnly = output.force});
            !saved)
            written = saved.error();
    } else if (document.table.analysisCount() <= 0) {
        written = engine::Error::nothingToSave(output.path, document.fileName);
    } else if (ext == ".xlsx") {
        // One cell per value, numbers as numbers: what a spreadsheet and R expect.
        io::TabTextOptions text;
        text.plain = true;
        (void)io::parseUnit(output.unit, text.outputUnit);
        io::WorkbookSheet sheet;
        sheet.name = "Analyses";
        for (const std::string& line : io::tabTextLines(document, text)) {
            std::vector<std::string>& row = sheet.rows.emplace_back();
            size_t from = 0;
            // A field is pushed before each tab, then the rest after the last tab: "a\tb" gives
            // "a" and "b", and a line without a tab gives one cell.
            for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
                row.push_back(io::unescapeTabField(std::string_view(line).substr(from, tab - from)));
            row.push_back(io::unescapeTabField(std::string_view(line).substr(from)));
        }
        // Names, labels and dates stay texts ("007", "2016-06-06").
        if (!sheet.rows.empty())
            for (size_t c = 0; c < sheet.rows[0].size(); ++c) {
                const std::string& h = sheet.rows[0][c];
                if (h == engine::header::name || h == engine::header::label ||
                    h == engine::header::date || h == io::kLegendHeader)
                    sheet.textColumns.push_back(c);
            }
        std::error_code ec;
        // The read-only check is done here, because the workbook writer is given no replace
        // option. Without --force, an existing file that access() cannot open for writing gives
        // readOnlyTarget and nothing is written.
        if (!output.force && std::filesystem::exists(output.path, ec) &&
            ::access(output.path.c_str(), W_OK) != 0)
            written = engine::Error::readOnlyTarget(output.path);
        else
            written = io::writeWorkbook(output.path, {sheet});
    } else {
        io::TabTextOptions text;
        // Only .txt is written as Windows-1252. Every other extension that reaches this branch is
        // written as UTF-8, and knownOutput has already limited it to .tsv.
        text.windows1252 = ext == ".txt";
        text.plain = output.plain;
        (void)io::parseUnit(output.unit, text.outputUnit); // checked by the parser
        text.replaceReadOnly = output.force;
        written = io::writeTabText(document, output.path, text);
    }
    if (!written) {
        std::fprintf(err, "vasquels-cli: %s\n", written.error().message.c_str());
        // The --force hint is added only for the read-only cause.
        if (written.error().cause == engine::ErrorCause::ReadOnlyTarget)
            std::fputs("vasquels-cli: --force pour le remplacer\n", err);
        // Every write failure maps to the input exit status.
        return kExitInput;
    }
    return kExitOk;
}

// The problem log of a workbook import, next to the output; its path on stderr.
void writeProblemLog(const Loader& loader, const std::string& output, std::FILE* err)
{
    // Written only when some input went through the workbook import. The log goes in the output's
    // directory under the fixed log name. A failure to write it is printed but does not change the
    // exit status.
    if (!loader.readWorkbook())
        return;
    const std::filesystem::path log =
        std::filesystem::path(output).parent_path() / io::kProblemLogFile;
    if (auto written = loader.problems().write(log); !written) {
        std::fprintf(err, "vasquels-cli: %s\n", written.error().message.c_str());
        return;
    }
    std::fprintf(err, "vasquels-cli: %zu problème(s) d'importation notés dans %s\n",
                 loader.problems().size(), log.c_str());
}

// Called before loading, so a bad extension gives the usage status without reading any input.
bool knownOutput(const std::string& output, std::FILE* err)
{
    const std::string ext = lowerExtension(output);
    if (ext == ".vsq" || ext == ".txt" || ext == ".tsv" || ext == ".xlsx")
        return true;
    std::fprintf(err, "vasquels-cli: format de sortie inconnu <%s> : .vsq, .txt, .tsv ou .xlsx\n",
                 output.c_str());
    return false;
}

// Order: check the extension, load, write, write the problem log, and only then print the count
// line on out. A failed write returns before the log.
int convert(const CommonOptions& options, const OutputOptions& output,
            const std::string& executable, std::FILE* out, std::FILE* err)
{
    if (!knownOutput(output.path, err))
        return kExitUsage;
    Loader loader(options, executable, err);
    int status = kExitOk;
    auto document = loader.load(status);
    if (!document)
        return status;
    if (int written = writeOutput(*document, output, err); written != kExitOk)
        return written;
    writeProblemLog(loader, output.path, err);
    std::fprintf(out, "%s : %d analyses -> %s\n", options.input.c_str(),
                 document->table.analysisCount(), output.path.c_str());
    return kExitOk;
}

// The output is optional. The printed count is the summary's, which after several files comes from
// the merged run.
int compute(const CommonOptions& options, const OutputOptions& output,
            const std::string& executable, std::FILE* out, std::FILE* err)
{
    if (!output.path.empty() && !knownOutput(output.path, err))
        return kExitUsage;
    Loader loader(options, executable, err);
    int status = kExitOk;
    auto document = loader.load(status);
    if (!document)
        return status;
    if (!output.path.empty()) {
        if (int written = writeOutput(*document, output, err); written != kExitOk)
            return written;
        writeProblemLog(loader, output.path, err);
    }
    const engine::RunSummary& summary = loader.runSummary();
    // The temporary string built for the arrow lives to the end of the full expression, so its
    // c_str() is valid during the call.
    std::fprintf(out, "%s : %d analyses calculées%s\n", options.input.c_str(), summary.analyses,
                 output.path.empty() ? "" : (" -> " + output.path).c_str());
    // The four summary texts are printed back to back, with no separator added.
    std::fprintf(out, "%s%s%s%s\n", summary.balanceText.c_str(), summary.balanceRangeText.c_str(),
                 summary.deviationText.c_str(), summary.deviationRangeText.c_str());
    return kExitOk;
}

int value(const CommonOptions& options, const std::string& columnName, const std::string& unitText,
          const std::string& executable, std::FILE* out, std::FILE* err)
{
    io::SourceUnit unit = io::SourceUnit::MgPerL;
    // The unit is checked before loading, so a bad unit gives the usage status without reading the
    // file.
    if (!io::parseUnit(unitText, unit)) {
        std::fprintf(err, "vasquels-cli: unité inconnue <%s> : mg/L, meq/L ou mmol/L\n",
                     unitText.c_str());
        return kExitUsage;
    }
    Loader loader(options, executable, err);
    int status = kExitOk;
    auto document = loader.load(status);
    if (!document)
        return status;
    const engine::AnalysisTable& table = document->table;
    const int column = table.findColumn(columnName);
    // findColumn returns a negative index when the header is missing, which gives the input exit
    // status.
    if (column < 0) {
        std::fprintf(err, "vasquels-cli: La colonne <%s> n'existe pas dans <%s>\n",
                     columnName.c_str(), options.input.c_str());
        return kExitInput;
    }
    const int nameColumn = table.findColumn(engine::header::name);
    const engine::SpeciesTable species;
    const char separator = table.decimalSeparator();
    std::string line;
    for (int row = 1; row <= table.analysisCount(); ++row) {
        // mg/L is the cell's value; mmol/L and meq/L convert through the species table. The CLI
        // feedback is passed, so conversion notices go to stderr.
        long double v = 0;
        switch (unit) {
        case io::SourceUnit::MgPerL:
            v = table.value(row, column, &loader.feedback());
            break;
        case io::SourceUnit::MmolPerL:
            v = table.valueMmol(row, column, species, &loader.feedback());
            break;
        case io::SourceUnit::MeqPerL:
            v = table.valueMeq(row, column, species, &loader.feedback());
            break;
        }
        // One line buffer is reused for every row: the trimmed name, a tab, then the value through
        // formatGeneral with 6 and the table's separator.
        line.assign(engine::trimmed(table.cell(row, nameColumn)));
        line.push_back('\t');
        line.append(engine::formatGeneral(v, 6, separator));
        line.push_back('\n');
        std::fputs(line.c_str(), out);
    }
    return kExitOk;
}

int summary(const CommonOptions& options, const std::string& executable, std::FILE* out,
            std::FILE* err)
{
    Loader loader(options, executable, err);
    int status = kExitOk;
    auto document = loader.load(status);
    if (!document)
        return status;
    const engine::AnalysisTable& table = document->table;
    const int n = table.analysisCount();
    std::fprintf(out, "Fichier    : %s\n", options.input.c_str());
    std::fprintf(out, "Analyses   : %d\n", n);
    std::fprintf(out, "Colonnes   : %d\n", table.columnCount());

    // Group texts are trimmed and counted in a std::map, which orders them as text ("10" comes
    // before "2"). An empty group prints as "(aucun)".
    std::map<std::string, int> groups;
    const int groupColumn = table.groupColumn();
    for (int row = 1; row <= n; ++row)
        ++groups[std::string(engine::trimmed(table.cell(row, groupColumn)))];
    std::fprintf(out, "Groupes    :");
    for (const auto& [group, count] : groups) {
        std::string legend;
        char* end = nullptr;
        // A legend is shown only when the whole text is an integer from 1 to kGroups. "3" reads
        // legend[3][1]; with "3a", strtol stops at 'a', so no legend is shown.
        const long g = std::strtol(group.c_str(), &end, 10);
        if (!group.empty() && end && *end == '\0' && g >= 1 && g <= Document::kGroups)
            legend = std::string(engine::trimmed(document->legend[static_cast<size_t>(g)][1]));
        std::fprintf(out, " %s%s%s%s (%d)", group.empty() ? "(aucun)" : group.c_str(),
                     legend.empty() ? "" : " \"", legend.c_str(), legend.empty() ? "" : "\"",
                     count);
    }
    std::fprintf(out, "\n\n%-8s %8s %12s %12s %12s   (mg/L)\n", "ion", "valeurs", "min", "moyenne",
                 "max");
    const char separator = table.decimalSeparator();
    namespace header = engine::header;
    // Nine ions in a fixed order. A column that is absent has index < 0, skips the row loop and
    // prints a count of 0.
    for (const std::string_view ion : {header::calcium, header::magnesium, header::sodium,
                                       header::potassium, header::bicarbonate, header::carbonate,
                                       header::chloride, header::sulphate, header::nitrate}) {
        const int column = table.findColumn(ion);
        const std::string name(ion);
        int count = 0;
        long double low = 0, high = 0, sum = 0;
        for (int row = 1; row <= n && column >= 0; ++row) {
            // A computed ion cell is a composite: its value part, before the first "|", says
            // whether the analysis has a value.
            const std::string_view cell = table.cell(row, column);
            if (engine::trimmed(cell.substr(0, cell.find('|'))).empty())
                continue;
            // The first value seeds both low and high. For example, values 4, 2 and 9 give min 2,
            // mean 5 and max 9.
            const long double v = table.value(row, column);
            low = count == 0 ? v : std::min(low, v);
            high = count == 0 ? v : std::max(high, v);
            sum += v;
            ++count;
        }
        // With no value only the name and 0 are printed, so sum / count is never reached with
        // count 0.
        if (count == 0) {
            std::fprintf(out, "%-8s %8d\n", name.c_str(), 0);
            continue;
        }
        std::fprintf(out, "%-8s %8d %12s %12s %12s\n", name.c_str(), count,
                     engine::formatGeneral(low, 5, separator).c_str(),
                     engine::formatGeneral(sum / count, 5, separator).c_str(),
                     engine::formatGeneral(high, 5, separator).c_str());
    }
    return kExitOk;
}

// Reads and computes the input, then draws it with `draw`.
int diagram(const CommonOptions& options, const std::string& executable, std::FILE* out,
            std::FILE* err, const std::function<int(Document&, std::FILE*, std::FILE*)>& draw)
{
    // The shared path for every verb that needs a loaded document. `draw` runs only after a
    // successful load, and its result is the exit status.
    Loader loader(options, executable, err);
    int status = kExitOk;
    auto document = loader.load(status);
    if (!document)
        return status;
    return draw(*document, out, err);
}

} // namespace

int run(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
        const std::string& executable)
{
    // The whole parser is built with every verb's storage as locals. Parsing fills the storage,
    // then the first parsed verb found below runs and returns.
    CLI::App app{"Vasquels without a window: read, convert and inspect tables of water analyses.",
                 "vasquels-cli"};
    // Exactly one verb per run.
    app.require_subcommand(1);
    // A global option, copied into each CommonOptions after parsing.
    std::string programDirectory;
    app.add_option("--program-dir", programDirectory,
                   "Directory of the program's own files (correspondence file, extra columns)");

    CommonOptions convertOptions;
    OutputOptions convertOutput;
    CLI::App* convertCommand = app.add_subcommand(
        "convert", "Read data files, text tables or workbooks and write them as .vsq, .txt "
                   "(Windows-1252), .tsv (UTF-8) or .xlsx");
    addInput(convertCommand, convertOptions, "--unit");
    addOutput(convertCommand, convertOutput, true);

    CommonOptions valueOptions;
    std::string column;
    std::string valueUnit = "mg/L";
    // value's --unit is the printed unit; the unit of the source table is --source-unit.
    CLI::App* valueCommand =
        app.add_subcommand("value", "Print one value of a column per analysis (name, value)");
    addInput(valueCommand, valueOptions, "--source-unit");
    valueCommand->add_option("--column", column, "Column header, such as Ca")->required();
    valueCommand->add_option("--unit", valueUnit,
                             "Unit of the values printed: mg/L, meq/L or "
                             "mmol/L (default mg/L)");

    CommonOptions computeOptions;
    OutputOptions computeOutput;
    // These texts and flags reach the computation options only in the compute branch, after
    // parsing.
    std::string model = "wateq";
    std::string hco3 = "unchanged";
    bool withoutHydrogen = false;
    std::uint64_t seed = 0;
    CLI::App* computeCommand = app.add_subcommand(
        "compute", "Read, compute every analysis and print the run summary; -o writes the "
                   "result as .vsq, .txt or .tsv");
    addInput(computeCommand, computeOptions, "--unit");
    addOutput(computeCommand, computeOutput, false);
    computeCommand
        ->add_option("--model", model, "Activity model: " + keyList(engine::kActivityModels))
        ->check(CLI::IsMember(keysOf(engine::kActivityModels)));
    computeCommand->add_flag("--sans-h", withoutHydrogen, "Without H3O+ and OH- (\"sans H+\")");
    computeCommand
        ->add_option("--hco3", hco3,
                     "HCO3: unchanged, from-h (HCO3 = H+), from-co2 (ka1 x CO2 / H+), zero, "
                     "balance (HCO3 that closes the balance)")
        ->check(CLI::IsMember(keysOf(engine::kHco3Options)));
    computeCommand->add_option("--tc", computeOptions.computation.referenceTemperature,
                               "Reference temperature of the conductivity, degrees C (25)");
    // Kept so --bca-reassign can require --bca.
    CLI::Option* bcaOption =
        computeCommand->add_flag("--bca", computeOptions.computation.bca.enabled,
                                 "Bicarbonate/calcium precipitation correction");
    computeCommand
        ->add_flag("--bca-reassign", computeOptions.computation.bca.reassignGroups,
                   "With --bca: \"Réaffecter tous les Groupes\", each analysis' case number "
                   "into \"Groupe\" (and the case labels into an empty legend)")
        ->needs(bcaOption);
    // Kept so the seed replaces the default only when the option is given.
    CLI::Option* seedOption = computeCommand->add_option(
        "--seed", seed, "Seed of the correction's random uncertainties (default: a new one)");
    computeCommand->add_option("--database", computeOptions.database,
                               "Constants: a PHREEQC database file, or none for the built-in "
                               "rows (default: wateq4f.dat of the program directory)");

    CommonOptions summaryOptions;
    CLI::App* summaryCommand =
        app.add_subcommand("summary", "Print the number of analyses, groups and ion ranges");
    addInput(summaryCommand, summaryOptions, "--unit");

    CommonOptions diagramOptions;
    PiperCommand piper;
    // The piper choices stay text until after parsing. IsMember limits them to catalogue keys, and
    // optionByKey then turns them into values.
    std::string colour = "couleur", only, cations = "ca-mg", anions = "cl-so4", labels = "nom";
    std::string plotUnit = "meq/L", waterTypes = "none";
    CLI::App* diagramCommand = app.add_subcommand("diagram", "Draw a diagram into a picture file");
    // diagram itself does nothing; one of its drawings must follow.
    diagramCommand->require_subcommand(1);
    CLI::App* piperCommand = diagramCommand->add_subcommand(
        "piper", "Piper diagram: -o OUT.svg, .pdf, .png, .bmp or .jpg");
    addInput(piperCommand, diagramOptions, "--unit");
    piperCommand->add_option("-o,--output", piper.output, "Picture: .svg .pdf .png .bmp .jpg")
        ->required();
    piperCommand->add_option("--size", piper.sizePercent,
                             "Picture size in per cent: 100 gives 1502 x 1502 pixels");
    piperCommand
        ->add_option("--colour", colour,
                     "Colours: " + keyList(diagrams::kColourFilters) +
                         " (transparent: no background, labels without background)")
        ->check(CLI::IsMember(keysOf(diagrams::kColourFilters)));
    piperCommand->add_option("--only", only, "One triangle alone: cations or anions")
        ->check(CLI::IsMember({"cations", "anions"}));
    piperCommand
        ->add_option("--cations", cations,
                     "Cation triangle: " + keyList(diagrams::kCationChoices))
        ->check(CLI::IsMember(keysOf(diagrams::kCationChoices)));
    piperCommand
        ->add_option("--anions", anions, "Anion triangle: " + keyList(diagrams::kAnionChoices))
        ->check(CLI::IsMember(keysOf(diagrams::kAnionChoices)));
    piperCommand->add_flag("--no-no3", piper.options.withoutNitrate,
                           "\"sans NO3-\": NO3 counted as 0");
    piperCommand
        ->add_option("--labels", labels,
                     "Text beside the points named in each analysis' Piper cell: " +
                         keyList(diagrams::kLabelFields))
        ->check(CLI::IsMember(keysOf(diagrams::kLabelFields)));
    // Its count switches the TDS circles on. PositiveNumber refuses zero and negatives.
    CLI::Option* circles = piperCommand->add_option(
        "--tds-circles", piper.options.tdsFactor,
        "Circles about the points, radius TDS x FACTOR / 100 thousandths");
    circles->check(CLI::PositiveNumber);
    piperCommand->add_flag("--proportional-area", piper.options.proportionalArea,
                           "Circle areas, not radii, proportional to the TDS");
    piperCommand
        ->add_option("--water-types", waterTypes,
                     "Water-type examples and facies boundaries of the classic diagram: " +
                         keyList(diagrams::kWaterTypeChoices) +
                         " (drawn before or after the points)")
        ->check(CLI::IsMember(keysOf(diagrams::kWaterTypeChoices)));
    piperCommand->add_option("--points", piper.pointsFile,
                             "Also write the shares and points of every analysis drawn (.tsv)");
    // meq/L is the only value accepted.
    piperCommand
        ->add_option("--plot-unit", plotUnit, "Unit the diagram plots: meq/L (the Piper's own)")
        ->check(CLI::IsMember({"meq/L"}));

    CommonOptions schoellerOptions;
    SchoellerCommand schoeller;
    std::string schoellerColour = "couleur", schoellerLabels = "nom", schoellerUnit = "mg";
    std::string rowList;
    // Used only when --empty-cell is given, which the option pointer below tells apart.
    double emptyCellValue = 0; // meq/L
    std::string titleText;
    CLI::App* schoellerCommand = diagramCommand->add_subcommand(
        "schoeller", "Schoeller-Berkaloff diagram of the analyses in the Schoeller slots: -o "
                     "OUT.svg, .pdf, .png, .bmp or .jpg");
    addInput(schoellerCommand, schoellerOptions, "--unit");
    schoellerCommand
        ->add_option("-o,--output", schoeller.output, "Picture: .svg .pdf .png .bmp .jpg")
        ->required();
    schoellerCommand->add_option("--size", schoeller.sizePercent,
                                 "Picture size in per cent: 100 gives 1502 x 1502 pixels");
    schoellerCommand
        ->add_option("--rows", rowList,
                     "Analyses put into slots 1, 2, ... when the file's Schoeller cells are "
                     "all empty: rows and ranges such as 1-25 or 3,5,9-12 (25 at most)");
    // Both spellings are accepted. Only the "meq" prefix is tested later, so "meq" and "meq/L"
    // plot in meq/L, and "mg" and "mg/L" in mg/L.
    schoellerCommand
        ->add_option("--plot-unit", schoellerUnit,
                     "Ion columns graduated in mg/L (the diagram's own: the meq/L limits times "
                     "each column's weight) or in meq/L (each point at its meq/L sum): mg or "
                     "meq")
        ->check(CLI::IsMember({"mg", "meq", "mg/L", "meq/L"}));
    schoellerCommand->add_option("--min", schoeller.options.limits.low,
                                 "Lowest level of every column, meq/L (0.001)");
    schoellerCommand->add_option("--max", schoeller.options.limits.high,
                                 "Highest level of every column, meq/L (300)");
    CLI::Option* emptyCell = schoellerCommand->add_option(
        "--empty-cell", emptyCellValue,
        "\"cellule vide (meq) =\": the meq/L value a column without any value is drawn at "
        "(by default such a column has no point and the line crosses it dotted)");
    schoellerCommand
        ->add_option("--labels", schoellerLabels,
                     "Legend text of each slot: " + keyList(diagrams::kSlotLegends))
        ->check(CLI::IsMember(keysOf(diagrams::kSlotLegends)));
    schoellerCommand
        ->add_option("--colour", schoellerColour,
                     "Colours: couleur, nb or gris")
        ->check(CLI::IsMember({"couleur", "nb", "gris"}));
    // The option pointer tells an explicit "" apart from an absent title, so "" can blank the
    // file's own title.
    CLI::Option* schoellerTitle = schoellerCommand->add_option(
        "--title", titleText, "Title at the top right (by default the file's own); \"\" for none");
    schoellerCommand->add_flag("--styled", schoeller.options.styled,
                               "\"tirets\": each slot's line in its marker or dash style");
    schoellerCommand->add_option("--points", schoeller.pointsFile,
                                 "Also write the meq/L sums and levels of every slot (.tsv)");

    CommonOptions stiffOptions;
    StiffCommand stiff;
    std::string stiffFormat = "a4", stiffLabels = "nom", stiffColour = "couleur", stiffRows;
    std::string stiffTitle;
    CLI::App* stiffCommand = diagramCommand->add_subcommand(
        "stiff", "Stiff polygons of the analyses in the Stiff slots (1 to 40): -o OUT.svg, "
                 ".pdf, .png, .bmp or .jpg");
    addInput(stiffCommand, stiffOptions, "--unit");
    stiffCommand->add_option("-o,--output", stiff.output, "Picture: .svg .pdf .png .bmp .jpg")
        ->required();
    stiffCommand->add_option("--size", stiff.sizePercent,
                             "Picture size in per cent: 100 gives 1502 pixels high");
    stiffCommand->add_option("--rows", stiffRows,
                             "Analyses put into slots 1, 2, ... when the file's Stiff cells are "
                             "all empty: rows and ranges such as 1-40 or 3,5,9-12 (40 at most)");
    stiffCommand->add_flag("--compact", stiff.options.compact,
                           "\"Stiff compact\": the outlines superposed in one frame, in their "
                           "group colours, with a name list");
    // The pointers to --max and --step let the step follow --max only when --step is absent.
    CLI::Option* stiffMax = stiffCommand->add_option(
        "--max", stiff.options.scale.max,
        "\"Max (meq) \": meq/L at each side edge of a frame (3)");
    CLI::Option* stiffStep = stiffCommand->add_option(
        "--step", stiff.options.scale.step,
        "\"Pas (meq)\": meq/L between scale lines (0.5; a tenth of --max when only --max is "
        "given)");
    stiffCommand->add_option("--pitch", stiff.options.pitch,
                             "Distance between polygons, thousandths of the width (100)");
    // Four spellings are accepted; formatOf later reads any key beginning with "carr" as square.
    stiffCommand->add_option("--format", stiffFormat, "Drawing: carre or a4 (210 x 297 upright)")
        ->check(CLI::IsMember({"carre", "carré", "a4", "A4"}));
    stiffCommand
        ->add_option("--labels", stiffLabels,
                     "Name of each polygon: " + keyList(diagrams::kSlotLegends))
        ->check(CLI::IsMember(keysOf(diagrams::kSlotLegends)));
    stiffCommand
        ->add_option("--colour", stiffColour,
                     "Colours: couleur, nb, gris, or groupe (each polygon filled with its "
                     "group's colour)")
        ->check(CLI::IsMember({"couleur", "nb", "gris", "groupe"}));
    bool stiffOpaque = false;
    stiffCommand->add_flag("--opaque", stiffOpaque,
                           "Frames on white and polygons drawn over the scale lines (by "
                           "default \"Transparent\": the lines show through)");
    CLI::Option* stiffTitleOption = stiffCommand->add_option(
        "--title", stiffTitle, "Title line above the polygons (by default none)");
    stiffCommand->add_option("--points", stiff.pointsFile,
                             "Also write the meq/L values and vertex x of every polygon (.tsv)");

    CommonOptions stablerOptions;
    StablerCommand stabler;
    std::string stablerFormat = "a4", stablerLabels = "nom", stablerRows, stablerTitle;
    CLI::App* stablerCommand = diagramCommand->add_subcommand(
        "stabler", "Stabler bars of the analyses in the Stiff slots (1 to 40): -o OUT.svg, "
                   ".pdf, .png, .bmp or .jpg");
    addInput(stablerCommand, stablerOptions, "--unit");
    stablerCommand->add_option("-o,--output", stabler.output, "Picture: .svg .pdf .png .bmp .jpg")
        ->required();
    stablerCommand->add_option("--size", stabler.sizePercent,
                               "Picture size in per cent: 100 gives 1502 pixels high");
    stablerCommand->add_option("--rows", stablerRows,
                               "Analyses put into slots 1, 2, ... when the file's Stiff cells "
                               "are all empty: rows and ranges such as 1-40 (40 at most)");
    stablerCommand->add_option("--alkalinity", stabler.options.alkalinityColumn,
                               "\"données alcalinité\": the column whose meq/L is the "
                               "alkalinity (HCO3)");
    stablerCommand->add_option("--pitch", stabler.options.pitch,
                               "\"Hauteur d'un élément\", thousandths of the width (100)");
    stablerCommand->add_option("--format", stablerFormat, "Drawing: carre or a4")
        ->check(CLI::IsMember({"carre", "carré", "a4", "A4"}));
    stablerCommand
        ->add_option("--labels", stablerLabels,
                     "Name of each analysis: " + keyList(diagrams::kSlotLegends))
        ->check(CLI::IsMember(keysOf(diagrams::kSlotLegends)));
    bool stablerInside = false;
    stablerCommand->add_flag("--inside", stablerInside,
                             "Ion names inside the segments (by default above and below)");
    CLI::Option* stablerTitleOption = stablerCommand->add_option(
        "--title", stablerTitle, "Title line (by default the file's own Stiff title)");
    stablerCommand->add_option("--points", stabler.pointsFile,
                               "Also write the ten shares of every analysis (.tsv)");

    // diagram xy, durov and chadha.
    CommonOptions xyOptions;
    XyCommand xy;
    CLI::App* xyCommand = diagramCommand->add_subcommand(
        "xy", "Binary XY plot of two columns (--x, --y), with --regression, --meteoric or "
              "--frequency: -o OUT.svg, .pdf, .png, .bmp or .jpg");
    CLI::App* durovCommand = diagramCommand->add_subcommand(
        "durov", "Durov plot (Durov_X_SO4_HCO3, Durov_Y_NaK_Ca, 0 to 100 %): -o OUT");
    CLI::App* chadhaCommand = diagramCommand->add_subcommand(
        "chadha", "Chadha plot (Ca+Mg-Na-K, HCO3+CO3-Cl-SO4, -100 to 100 %): -o OUT");
    // The three plots share one CommonOptions and one XyCommand; the branch below sets the kind
    // from whichever was parsed. Only xy gets the extra XY options.
    for (CLI::App* command : {xyCommand, durovCommand, chadhaCommand}) {
        addInput(command, xyOptions, "--unit");
        addXyPlotOptions(*command, xy);
    }
    addXyOptions(*xyCommand, xy);

    CommonOptions irrigationOptions;
    IrrigationDiagramCommand irrigationDiagram;
    std::string irrigationSodium, irrigationConductivity = "measured";
    std::string irrigationColour = "couleur", irrigationLabels = "n", irrigationTitle;
    std::vector<std::pair<CLI::App*, diagrams::IrrigationVariant>> irrigationCommands;
    std::vector<CLI::Option*> irrigationTitleOptions;
    // One subcommand per irrigation variant, named by the catalogue key. All of them share the
    // same storage. The title options are pushed in the same order as irrigationCommands, so index
    // i pairs each command with its own --title.
    for (const auto& variant : diagrams::kIrrigationVariants) {
        const bool wilcox = variant.value == diagrams::IrrigationVariant::Wilcox;
        CLI::App* command = diagramCommand->add_subcommand(
            std::string(variant.key),
            std::string(variant.caption) +
                (wilcox ? " irrigation diagram (sodium per cent against conductivity, the five "
                          "qualities)"
                        : " irrigation diagram (SAR against conductivity on a logarithmic "
                          "axis, the salinity and sodium classes)") +
                ": -o OUT.svg, .pdf, .png, .bmp or .jpg");
        addInput(command, irrigationOptions, "--unit");
        command
            ->add_option("-o,--output", irrigationDiagram.output,
                         "Picture: .svg .pdf .png .bmp .jpg")
            ->required();
        command->add_option("--size", irrigationDiagram.sizePercent,
                            "Picture size in per cent: 100 gives 1502 x 1502 pixels");
        command
            ->add_option("--sodium", irrigationSodium,
                         wilcox ? "Vertical axis: na (sodium per cent, the default) or esp"
                                : "Vertical axis: sar (the default), na (sodium per cent, the "
                                  "class lines stretched by 3.125) or esp")
            ->check(CLI::IsMember(keysOf(diagrams::kSodiumMeasures)));
        command
            ->add_option("--conductivity", irrigationConductivity,
                         "Conductivity: measured (c25°C, the default) or calculated (cCALC)")
            ->check(CLI::IsMember(keysOf(diagrams::kConductivitySources)));
        command
            ->add_option("--colour", irrigationColour,
                         "Colours: " + keyList(diagrams::kIrrigationColourFilters))
            ->check(CLI::IsMember(keysOf(diagrams::kIrrigationColourFilters)));
        command
            ->add_option("--labels", irrigationLabels,
                         "Text beside the analyses whose XY cell is set: " +
                             keyList(diagrams::kPointLabels))
            ->check(CLI::IsMember(keysOf(diagrams::kPointLabels)));
        irrigationTitleOptions.push_back(
            command->add_option("--title", irrigationTitle, "Title line (\"Lieu\" by default)"));
        command->add_option("--points", irrigationDiagram.pointsFile,
                            "Also write the conductivity, measure and place of every analysis "
                            "drawn (.tsv)");
        irrigationCommands.emplace_back(command, variant.value);
    }

    // The classes verb writes a table, not a picture, and has its own conductivity choice.
    CommonOptions classesOptions;
    std::string classesOutput, classesConductivity = "measured";
    CLI::App* classesCommand = app.add_subcommand(
        "irrigation", "SAR, Na %, ESP and the Riverside, Wilcox log and Wilcox classes of every "
                      "analysis: -o CLASSES.tsv");
    addInput(classesCommand, classesOptions, "--unit");
    classesCommand->add_option("-o,--output", classesOutput, "Tab-separated classes file")
        ->required();
    classesCommand
        ->add_option("--conductivity", classesConductivity,
                     "Conductivity: measured (c25°C, the default) or calculated (cCALC)")
        ->check(CLI::IsMember(keysOf(diagrams::kConductivitySources)));

    CommonOptions phreeqcOptions;
    PhreeqcCommand phreeqc;
    std::string phreeqcRows;
    CLI::App* phreeqcCommand = app.add_subcommand(
        "phreeqc", "Send analyses to the console PHREEQC and read the saturation indices back: "
                   "--phreeqc PATH --dir DIR");
    addInput(phreeqcCommand, phreeqcOptions, "--unit");
    // Parsed after the command line, against kMaxAnalyses.
    phreeqcCommand->add_option("--rows", phreeqcRows,
                               "Analyses to send (\"1-6\", \"2,5\"); by default those marked in "
                               "the Phreeq column, or all when none is marked");
    phreeqcCommand->add_option("--phreeqc", phreeqc.phreeqc,
                               "The console PHREEQC program (by default $VASQUELS_PHREEQC, "
                               "rep_nom_phreeqc.txt, then phreeqc on the PATH)");
    phreeqcCommand->add_option("--database", phreeqc.database,
                               "Thermodynamic database (by default wateq4f.dat)");
    phreeqcCommand
        ->add_option("--dir", phreeqc.directory,
                     "Directory of in.pqi, out.pqo, resume.pq and indices.txt")
        ->required();
    phreeqcCommand->add_option("--temperature", phreeqc.temperature,
                               "Temperature (°C) of analyses without one (25)");
    phreeqcCommand->add_option("--time-limit", phreeqc.timeLimitSeconds,
                               "Seconds PHREEQC may run before it is stopped (600)")
        ->check(CLI::PositiveNumber);
    // The observatory's program directory is resolved only when this verb runs.
    CommonOptions observatoryOptions;
    ObservatoryCommand observatory;
    CLI::App* observatoryCommand = app.add_subcommand(
        "observatory",
        "Observatory delivery: the chemical analyses, sampling events and flows of the table as "
        "the three semicolon-separated files of the observatory database (BDH+), driven by the "
        "formatting workbook and zozUzodi.ini");
    addInput(observatoryCommand, observatoryOptions, "--unit");
    observatoryCommand->add_option(
        "--settings", observatory.settings,
        "The delivery settings (default: zozUzodi.ini of the program directory)");
    observatoryCommand->add_option(
        "--formatting", observatory.formatting,
        "The formatting workbook (default: the settings' \"fichier de description\", beside the "
        "settings file)");
    observatoryCommand->add_option(
        "-o,--output", observatory.output,
        "Output directory (default: the settings' \"repertoire de sortie\")");
    observatoryCommand->add_flag(
        "--yes", observatory.yes,
        "Go on past every warning (period, columns, duplicates, missing directory, existing "
        "files); without it a warning leaves everything unwritten");
    observatoryCommand->add_flag("--dry-run", observatory.dryRun,
                                 "Every check, then the files and line counts that would be "
                                 "written; nothing is written");

    // addPrnCommand declares its own options into prn.
    PrnCommand prn;
    CLI::App* prnCommand = addPrnCommand(app, prn);

    std::string observatoryTemplate;
    CLI::App* observatoryTemplateCommand = app.add_subcommand(
        "observatory-template", "Write the template of the observatory formatting workbook, "
                                "zozUzodi_NEW_à_renommer.xlsx");
    observatoryTemplateCommand
        ->add_option("-o,--output", observatoryTemplate,
                     "A directory (the template is written into it) or the .xlsx file to write")
        ->required();

    // Tab text for spreadsheets and R, R's scripts, clusters back as groups.
    CommonOptions exportOptions;
    ExportCommand exportRun;
    std::string exportFor = "spreadsheet", exportFormat = "b", exportIndex = "nom",
                exportValue = "mg", exportContent = "standard", exportColumns,
                exportSeparator = ".";
    // Built once from kValueChoices, for the --value checks of both export and extract.
    std::vector<std::string> valueKeys;
    for (const auto& choice : io::kValueChoices)
        valueKeys.emplace_back(choice.key);
    const std::string valueHelp =
        "Value of the ion cells: mg (mg/L or the first value), meq, gamma (activity "
        "coefficient), activity (mmol/L), fc, mg+meq, mmol";
    CLI::App* exportCommand = app.add_subcommand(
        "export", "Write the table as tab text for a spreadsheet or R (presse_papier.txt): "
                  "--for spreadsheet|r -o FILE");
    addInput(exportCommand, exportOptions, "--unit");
    exportCommand->add_option("--for", exportFor, "spreadsheet (the default) or r")
        ->check(CLI::IsMember({"spreadsheet", "r"}));
    exportCommand
        ->add_option("--r-format", exportFormat,
                     "R layout: a (PCA and clustering: the first column is the unique index, "
                     "without a title), b (Shiny, the default) or c (ridge lines)")
        ->check(CLI::IsMember(keysOf(io::kRFormats)));
    exportCommand
        ->add_option("--index", exportIndex,
                     "Unique index of format a: " + keyList(io::kUniqueIndexes))
        ->check(CLI::IsMember(keysOf(io::kUniqueIndexes)));
    exportCommand->add_option("--joiner", exportRun.request.index.joiner,
                              "Text between the two pieces of the index (_)");
    exportCommand->add_option("--value", exportValue, valueHelp)
        ->check(CLI::IsMember(valueKeys));
    exportCommand->add_option("--columns", exportColumns,
                              "Comma-separated headers of the columns to write (by default "
                              "n, Nom, Libellé, the ions, TDS to Débit and the main indices)");
    exportCommand
        ->add_option("--content", exportContent,
                     "Without --columns: standard, whole (every column), balance (the balance "
                     "workbook's columns with titles) or balance-values (without titles)")
        ->check(CLI::IsMember({"standard", "whole", "balance", "balance-values"}));
    exportCommand->add_option("--missing", exportRun.request.missing,
                              "R: text of a missing value (NA)");
    exportCommand->add_flag("--legend-for-group", exportRun.request.legendForGroup,
                            "R: the group's legend instead of its number");
    exportCommand->add_flag("--no-header", exportRun.request.withoutHeader,
                            "R: no line of column titles");
    exportCommand
        ->add_option("--decimal-separator", exportSeparator,
                     "Spreadsheet: the decimal separator of numbers (. or ,)")
        ->check(CLI::IsMember({".", ","}));
    exportCommand->add_option("-o,--output", exportRun.output, "The tab text to write")
        ->required();

    // r reads no table through Loader; runRCommand takes the file as it is.
    RCommand rRun;
    CLI::App* rCommand = app.add_subcommand(
        "r", "Run an R script on an exported table: Rscript --vanilla SCRIPT FILE in the "
             "file's folder (acp_hcpc.R, acp_shiny.R, ridges.R are the program's own)");
    rCommand->add_option("file", rRun.dataFile, "The exported table (presse_papier.txt)")
        ->required();
    rCommand->add_option("--script", rRun.script,
                         "A script file, or the name of one of the program's scripts")
        ->required();
    rCommand->add_option("--rscript", rRun.rscript,
                         "Rscript (by default $VASQUELS_RSCRIPT, then Rscript on the PATH)");
    rCommand->add_option("--time-limit", rRun.timeLimitSeconds,
                         "Seconds R may run before it is stopped (300)")
        ->check(CLI::PositiveNumber);

    CommonOptions clustersOptions;
    ClustersCommand clusters;
    OutputOptions clustersOutput;
    std::string clustersIndex = "nom";
    bool clustersDropOld = false;
    CLI::App* clustersCommand = app.add_subcommand(
        "clusters", "Bring R's clusters back as groups: --from acp_res_clusters.txt -o OUT.vsq");
    // "--from" names the clusters file here, so the workbook row range is left out.
    addInput(clustersCommand, clustersOptions, "--unit", false);
    clustersCommand->add_option("--from", clusters.from, "The clusters written by R")
        ->required();
    clustersCommand
        ->add_option("--index", clustersIndex,
                     "The unique index the table was exported with: " +
                         keyList(io::kUniqueIndexes))
        ->check(CLI::IsMember(keysOf(io::kUniqueIndexes)));
    clustersCommand->add_option("--joiner", clusters.index.joiner,
                                "Text between the two pieces of the index (_)");
    clustersCommand->add_flag("--no-keep", clustersDropOld,
                              "Do not copy the former groups into \"Groupe avant clusters\"");
    addOutput(clustersCommand, clustersOutput, true);

    // stats and extract set their programDirectory and input text in their own branch, since they
    // are missing from the list run() fills after parsing.
    CommonOptions statsOptions;
    StatsCommand stats;
    CLI::App* statsCommand = app.add_subcommand(
        "stats", "Minimum and maximum (or mean and standard deviation) of columns, over all "
                 "analyses or group by group, as tab text on stdout");
    addInput(statsCommand, statsOptions, "--unit");
    statsCommand->add_option("--columns", stats.columns,
                             "Comma-separated headers of the columns summarised (from the one "
                             "before TDS on)")
        ->required();
    statsCommand->add_flag("--by-group", stats.byGroup, "One line per group 1 to 30");
    statsCommand->add_flag("--mean-sd", stats.meanDeviation,
                           "Mean and population standard deviation instead of minimum-maximum");
    statsCommand->add_option("--width", stats.width, "Significant digits (5)")
        ->check(CLI::Range(1, 18));
    statsCommand->add_option("--decimals", stats.decimals, "Decimals (2)")
        ->check(CLI::Range(0, 18));
    bool statsPlain = false;
    statsCommand->add_flag("--no-precision", statsPlain,
                           "Numbers in the plain form (the group lines stay fixed)");
    statsCommand->add_option("-o,--output", stats.output, "Also write the text to this file");

    CommonOptions extractOptions;
    ExtractCommand extract;
    CLI::App* extractCommand = app.add_subcommand(
        "extract", "One column group by group, the groups with a legend side by side: -o "
                   "extrait.txt");
    addInput(extractCommand, extractOptions, "--unit");
    extractCommand->add_option("--column", extract.column, "Header of the column extracted")
        ->required();
    extractCommand->add_option("--value", extract.value, "Value of an ion cell (mg)")
        ->check(CLI::IsMember(valueKeys));
    extractCommand->add_option("--width", extract.width, "Significant digits (5)")
        ->check(CLI::Range(1, 18));
    extractCommand->add_option("--decimals", extract.decimals, "Decimals (2)")
        ->check(CLI::Range(0, 18));
    bool extractPlain = false;
    extractCommand->add_flag("--no-precision", extractPlain, "The cells' values as they are");
    extractCommand->add_option("-o,--output", extract.output, "The file written")->required();

    TitrationCommand titration;
    std::string titrationReagent = "acid", titrationAcidities;
    bool titrationNoAcidity = false, titrationNoInitialPh = false;
    // Starts at the options' own initial pH, so leaving --initial-ph out keeps that value.
    double titrationInitialPh = titration.options.initialPh;
    double titrationAt = 0;
    CLI::App* titrationCommand = app.add_subcommand(
        "titration", "Simulated titration of a weak acid by a strong acid or base: the first "
                     "pH, the equivalence points (pHeq) and the pH at --at on stdout");
    titrationCommand->add_option("--reagent", titrationReagent, "Burette: acid (default) or base")
        ->check(CLI::IsMember({"acid", "base"}));
    CLI::Option* titrationAciditiesOption = titrationCommand->add_option(
        "--acidities", titrationAcidities,
        "pKa1,pKa2,pKa3: one to three acidities in that order (default 6.35,10.35)");
    // excludes() makes the parser refuse --no-acidity together with --acidities, and
    // --no-initial-ph together with --initial-ph.
    titrationCommand
        ->add_flag("--no-acidity", titrationNoAcidity, "No acidity: water and the reagent alone")
        ->excludes(titrationAciditiesOption);
    titrationCommand->add_option("--c0", titration.options.c0, "Sample concentration, mol/L (1)");
    titrationCommand->add_option("--cr", titration.options.cr,
                                 "Reagent concentration in the burette, mol/L (3)");
    titrationCommand->add_option("--v0", titration.options.v0, "Sample volume, mL (50)");
    CLI::Option* titrationInitialOption = titrationCommand->add_option(
        "--initial-ph", titrationInitialPh, "The sample brought to this pH first (7.85)");
    titrationCommand
        ->add_flag("--no-initial-ph", titrationNoInitialPh, "The sample at its own pH")
        ->excludes(titrationInitialOption);
    titrationCommand->add_flag("--activity", titration.options.activity,
                               "Activity coefficients 0.5, 0.6, 0.7, 0.8 for A, B, C, D");
    CLI::Option* titrationAtOption = titrationCommand->add_option(
        "--at", titrationAt, "Also print the pH after this volume of reagent, mL");
    titrationCommand->add_option("-o,--output", titration.curveFile,
                                 "The curve as tab text (v, pH, %A-%D, d2, pHeq)");
    titrationCommand->add_option("--plot", titration.plot, "The diagram: .svg .png .pdf .bmp .jpg");
    // correlation is also left out of that list and fills its programDirectory and input in its
    // own branch.
    CommonOptions correlationOptions;
    CorrelationCommand correlation;
    CLI::App* correlationCommand = app.add_subcommand(
        "correlation", "Linear correlation matrix of the columns from TDS to the last one over "
                       "the analyses marked Stat: -o MATRIX.tsv, the matrix as shown on stdout");
    addInput(correlationCommand, correlationOptions, "--unit");
    bool correlationR2 = false;
    correlationCommand->add_flag("--r2", correlationR2, "R² instead of the coefficient r");
    correlationCommand->add_option("--min", correlation.options.minimum,
                                   "Coef minimum (0): smaller values are shown _; from 2 on "
                                   "only the shown numbers below it are blanked, the diagonal "
                                   "means included");
    correlationCommand->add_option("--balance-max", correlation.options.balanceMax,
                                   "Balance maxi in percent (100): analyses with a larger "
                                   "|Balance| are left out");
    correlationCommand->add_option("--group", correlation.options.group,
                                   "Only the analyses of this group text (default: all)");
    correlationCommand->add_flag("--triangular", correlation.options.triangular,
                                 "Only the part below the diagonal");
    correlationCommand->add_flag("--all", correlation.options.allAnalyses,
                                 "Every analysis, whatever its Stat mark");
    correlationCommand->add_option("-o,--output", correlation.output, "The matrix file (.tsv)")
        ->required();

    // CLI11's parse of a vector takes the arguments in reverse order, popping them from the back,
    // so a reversed copy is passed.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        // Help requests also arrive as a ParseError. app.exit writes the help to one stream and
        // the errors to the other, and a 0 from it becomes the ok status; any other value becomes
        // usage.
        std::ostringstream o, e2;
        const int status = app.exit(e, o, e2);
        std::fputs(o.str().c_str(), out);
        std::fputs(e2.str().c_str(), err);
        return status == 0 ? kExitOk : kExitUsage;
    }
    // Fills the global directory and the joined input names for these fifteen option sets;
    // correlation, stats and extract do the same in their own branches.
    for (CommonOptions* o :
         {&convertOptions, &valueOptions, &summaryOptions, &computeOptions, &diagramOptions,
          &schoellerOptions, &stiffOptions, &stablerOptions, &xyOptions, &irrigationOptions,
          &classesOptions, &phreeqcOptions, &observatoryOptions, &exportOptions,
          &clustersOptions})
    {
        o->programDirectory = programDirectory;
        for (const std::string& input : o->inputs)
            o->input += (o->input.empty() ? "" : ", ") + input;
    }
    // titration reads no file. --no-acidity unticks all acidities with kUntickedPKa. A --acidities
    // text that setAcidities refuses gives the usage status. --at is set only when given.
    if (titrationCommand->parsed()) {
        engine::TitrationOptions& t = titration.options;
        t.reagent = titrationReagent == "base" ? engine::Reagent::Base : engine::Reagent::Acid;
        t.initialPhTicked = !titrationNoInitialPh;
        t.initialPh = titrationInitialPh;
        if (titrationNoAcidity)
            for (engine::Acidity& a : t.acidities)
                a = {false, engine::kUntickedPKa};
        if (titrationAciditiesOption->count() > 0)
            if (const auto problem = setAcidities(t, titrationAcidities)) {
                std::fprintf(err, "vasquels-cli: %s\n", problem->c_str());
                return kExitUsage;
            }
        if (titrationAtOption->count() > 0)
            titration.at = titrationAt;
        return runTitration(titration, out, err);
    }
    // The rows are parsed before loading, so a bad list gives the usage status without reading the
    // input. The directory is resolved the same way as in Loader.
    if (phreeqcCommand->parsed()) {
        if (!phreeqcRows.empty()) {
            std::string problem;
            auto rows = parseRowList(phreeqcRows, static_cast<int>(io::kMaxAnalyses), problem);
            if (!rows) {
                std::fprintf(err, "vasquels-cli: --rows : %s\n", problem.c_str());
                return kExitUsage;
            }
            phreeqc.rows = std::move(*rows);
        }
        const std::filesystem::path directory =
            programDirectory.empty() ? platform::findProgramDirectory(executable)
                                     : std::filesystem::path(programDirectory);
        return diagram(phreeqcOptions, executable, out, err,
                       [&](Document& document, std::FILE* o, std::FILE* e) {
                           return runPhreeqcCommand(document, phreeqc, directory, o, e);
                       });
    }
    // The kind comes from whichever of the three was parsed. requestProblem is checked before the
    // load, so a bad request reads nothing.
    if (xyCommand->parsed() || durovCommand->parsed() || chadhaCommand->parsed()) {
        xy.kind = durovCommand->parsed()    ? XyCommand::Kind::Durov
                  : chadhaCommand->parsed() ? XyCommand::Kind::Chadha
                                            : XyCommand::Kind::Xy;
        if (const auto problem = requestProblem(xy)) {
            std::fprintf(err, "vasquels-cli: %s\n", problem->c_str());
            return kExitUsage;
        }
        return diagram(xyOptions, executable, out, err,
                       [&](Document& document, std::FILE* o2, std::FILE* e) {
                           return drawXy(document, xy, o2, e);
                       });
    }
    if (piperCommand->parsed()) {
        diagrams::PiperOptions& o = piper.options;
        // value_or keeps the current option when no key matches. Without --only, `only` is empty
        // and the view stays as it was.
        o.filter = engine::optionByKey(diagrams::kColourFilters, colour).value_or(o.filter);
        o.view = engine::optionByKey(diagrams::kPiperViews, only).value_or(o.view);
        o.cations = engine::optionByKey(diagrams::kCationChoices, cations).value_or(o.cations);
        o.anions = engine::optionByKey(diagrams::kAnionChoices, anions).value_or(o.anions);
        o.labels = engine::optionByKey(diagrams::kLabelFields, labels).value_or(o.labels);
        // Circles are drawn only when --tds-circles was given, whatever its value.
        o.tdsCircles = circles->count() > 0;
        o.waterTypes =
            engine::optionByKey(diagrams::kWaterTypeChoices, waterTypes).value_or(o.waterTypes);
        return diagram(diagramOptions, executable, out, err,
                       [&](Document& document, std::FILE* o, std::FILE* e) {
                           return drawPiper(document, piper, o, e);
                       });
    }
    if (schoellerCommand->parsed()) {
        diagrams::SchoellerOptions& o = schoeller.options;
        o.filter = engine::optionByKey(diagrams::kColourFilters, schoellerColour).value_or(o.filter);
        o.legend = engine::optionByKey(diagrams::kSlotLegends, schoellerLabels).value_or(o.legend);
        if (emptyCell->count() > 0)
            o.emptyValue = emptyCellValue;
        if (schoellerTitle->count() > 0)
            schoeller.title = titleText;
        // rfind(..., 0) is a prefix test: "meq/L" starts with "meq".
        o.unit = schoellerUnit.rfind("meq", 0) == 0 ? diagrams::PlotUnit::Meq
                                                    : diagrams::PlotUnit::Mg;
        if (!rowList.empty()) {
            std::string problem;
            // The rows are limited to the number of Schoeller slots.
            auto rows = parseRowList(rowList, diagrams::kSchoellerSlotCount, problem);
            if (!rows) {
                std::fprintf(err, "vasquels-cli: --rows : %s\n", problem.c_str());
                return kExitUsage;
            }
            schoeller.rows = std::move(*rows);
        }
        if (const auto problem = requestProblem(schoeller)) {
            std::fprintf(err, "vasquels-cli: %s\n", problem->c_str());
            return kExitUsage;
        }
        return diagram(schoellerOptions, executable, out, err,
                       [&](Document& document, std::FILE* o, std::FILE* e) {
                           return drawSchoeller(document, schoeller, o, e);
                       });
    }
    if (stiffCommand->parsed() || stablerCommand->parsed()) {
        const bool isStiff = stiffCommand->parsed();
        // One parsing path fills the rows of whichever of stiff and stabler was parsed, with the
        // list chosen in the if-initializer.
        std::vector<int>& rows = isStiff ? stiff.rows : stabler.rows;
        if (const std::string& list = isStiff ? stiffRows : stablerRows; !list.empty()) {
            std::string problem;
            auto parsed = parseRowList(list, diagrams::kStiffSlotCount, problem);
            if (!parsed) {
                std::fprintf(err, "vasquels-cli: --rows : %s\n", problem.c_str());
                return kExitUsage;
            }
            rows = std::move(*parsed);
        }
        // "carre" and "carré" both begin with "carr" and give square; "a4" and "A4" give A4.
        const auto formatOf = [](const std::string& key) {
            return key.rfind("carr", 0) == 0 ? diagrams::StiffFormat::Square
                                             : diagrams::StiffFormat::A4;
        };
        if (isStiff) {
            diagrams::StiffOptions& o = stiff.options;
            o.format = formatOf(stiffFormat);
            o.legend = engine::optionByKey(diagrams::kSlotLegends, stiffLabels).value_or(o.legend);
            // "groupe" fills each polygon with its group's colour; the colour filter is looked up
            // only for the other keys.
            o.groupFill = stiffColour == "groupe";
            if (!o.groupFill)
                o.filter =
                    engine::optionByKey(diagrams::kColourFilters, stiffColour).value_or(o.filter);
            o.transparent = !stiffOpaque;
            // A maximum alone brings its own step, as "Zoom tout" does, rather than the 0.5
            // meant for 3 meq/L.
            if (stiffMax->count() > 0 && stiffStep->count() == 0)
                o.scale.step = o.scale.max / 10;
            if (stiffTitleOption->count() > 0)
                stiff.title = stiffTitle;
            if (const auto problem = requestProblem(stiff)) {
                std::fprintf(err, "vasquels-cli: %s\n", problem->c_str());
                return kExitUsage;
            }
            return diagram(stiffOptions, executable, out, err,
                           [&](Document& document, std::FILE* o2, std::FILE* e) {
                               return drawStiff(document, stiff, o2, e);
                           });
        }
        diagrams::StablerOptions& o = stabler.options;
        o.format = formatOf(stablerFormat);
        o.legend = engine::optionByKey(diagrams::kSlotLegends, stablerLabels).value_or(o.legend);
        // --inside only flips where the names go; without it they go above and below.
        o.outside = !stablerInside;
        if (stablerTitleOption->count() > 0)
            stabler.title = stablerTitle;
        if (const auto problem = requestProblem(stabler)) {
            std::fprintf(err, "vasquels-cli: %s\n", problem->c_str());
            return kExitUsage;
        }
        return diagram(stablerOptions, executable, out, err,
                       [&](Document& document, std::FILE* o2, std::FILE* e) {
                           return drawStabler(document, stabler, o2, e);
                       });
    }
    // Index i pairs each variant's command with its title option. The first parsed variant
    // returns.
    for (size_t i = 0; i < irrigationCommands.size(); ++i) {
        if (!irrigationCommands[i].first->parsed())
            continue;
        IrrigationDiagramCommand& c = irrigationDiagram;
        diagrams::IrrigationOptions& o = c.options;
        // The variant is chosen first, then the user's choices are set over it.
        o.chooseVariant(irrigationCommands[i].second);
        // Assigned with no fallback, unlike the fields below, so without --sodium it holds
        // whatever optionByKey gives for the empty text.
        c.sodium = engine::optionByKey(diagrams::kSodiumMeasures, irrigationSodium);
        o.conductivity = engine::optionByKey(diagrams::kConductivitySources, irrigationConductivity)
                             .value_or(o.conductivity);
        o.filter = engine::optionByKey(diagrams::kIrrigationColourFilters, irrigationColour)
                       .value_or(o.filter);
        o.labels =
            engine::optionByKey(diagrams::kPointLabels, irrigationLabels).value_or(o.labels);
        if (irrigationTitleOptions[i]->count() > 0)
            c.title = irrigationTitle;
        if (const auto problem = requestProblem(c)) {
            std::fprintf(err, "vasquels-cli: %s\n", problem->c_str());
            return kExitUsage;
        }
        return diagram(irrigationOptions, executable, out, err,
                       [&](Document& document, std::FILE* o2, std::FILE* e) {
                           return drawIrrigation(document, c, o2, e);
                       });
    }
    if (classesCommand->parsed()) {
        const auto source = engine::optionByKey(diagrams::kConductivitySources, classesConductivity)
                                .value_or(diagrams::ConductivitySource::Measured);
        return diagram(classesOptions, executable, out, err,
                       [&](Document& document, std::FILE* o2, std::FILE* e) {
                           return writeIrrigationClasses(document, classesOutput, source, o2, e);
                       });
    }
    if (observatoryCommand->parsed()) {
        observatory.programDirectory = programDirectory.empty()
                                           ? platform::findProgramDirectory(executable)
                                           : std::filesystem::path(programDirectory);
        return diagram(observatoryOptions, executable, out, err,
                       [&](Document& document, std::FILE* o, std::FILE* e) {
                           return exportObservatory(document, observatory, o, e);
                       });
    }
    if (exportCommand->parsed()) {
        io::TableExportRequest& r = exportRun.request;
        // Anything other than "r" exports for a spreadsheet. The content keys are checked by
        // IsMember, and any other text falls through to the standard columns.
        r.target = exportFor == "r" ? io::ExportTarget::R : io::ExportTarget::Spreadsheet;
        r.rFormat = engine::optionByKey(io::kRFormats, exportFormat).value_or(r.rFormat);
        r.index.index = engine::optionByKey(io::kUniqueIndexes, exportIndex).value_or(r.index.index);
        r.value = io::valueChoiceFromKey(exportValue).value_or(r.value);
        // The separator is one of "." or ",", checked by the parser, so front() has a character.
        r.decimalSeparator = exportSeparator.front();
        r.content = exportContent == "whole"            ? io::ExportContent::WholeTable
                    : exportContent == "balance"        ? io::ExportContent::BalanceTemplate
                    : exportContent == "balance-values" ? io::ExportContent::BalanceTemplateValues
                                                        : io::ExportContent::StandardColumns;
        // An empty --columns gives an empty list.
        exportRun.columns = splitList(exportColumns);
        return diagram(exportOptions, executable, out, err,
                       [&](Document& document, std::FILE* o, std::FILE* e) {
                           return runExportCommand(document, exportRun, o, e);
                       });
    }
    if (rCommand->parsed()) {
        const std::filesystem::path directory =
            programDirectory.empty() ? platform::findProgramDirectory(executable)
                                     : std::filesystem::path(programDirectory);
        // r runs without loading a table.
        return runRCommand(rRun, directory, out, err);
    }
    if (clustersCommand->parsed()) {
        clusters.index.index =
            engine::optionByKey(io::kUniqueIndexes, clustersIndex).value_or(clusters.index.index);
        // --no-keep turns off copying the former groups.
        clusters.keepOldGroups = !clustersDropOld;
        return diagram(clustersOptions, executable, out, err,
                       [&](Document& document, std::FILE* o, std::FILE* e) {
                           // The output is written only when the clusters were assigned; a failing
                           // status is returned before any write.
                           if (int status = assignClustersCommand(document, clusters, o, e);
                               status != kExitOk)
                               return status;
                           return writeOutput(document, clustersOutput, e);
                       });
    }
    if (prnCommand->parsed())
        return runPrnCommand(prn,
                             programDirectory.empty() ? platform::findProgramDirectory(executable)
                                                      : std::filesystem::path(programDirectory),
                             out, err);
    if (observatoryTemplateCommand->parsed())
        return writeObservatoryTemplateFile(observatoryTemplate, out, err);
    if (correlationCommand->parsed()) {
        // --r2 switches to the determination coefficient; otherwise the default type stays.
        if (correlationR2)
            correlation.options.type = engine::CorrelationType::Determination;
        correlationOptions.programDirectory = programDirectory;
        for (const std::string& input : correlationOptions.inputs)
            correlationOptions.input += (correlationOptions.input.empty() ? "" : ", ") + input;
        return diagram(correlationOptions, executable, out, err,
                       [&](Document& document, std::FILE* o, std::FILE* e) {
                           return runCorrelation(document, correlation, o, e);
                       });
    }
    if (statsCommand->parsed() || extractCommand->parsed()) {
        // Stats and extract share this branch. The lambda asks again which was parsed, to pick the
        // runner.
        CommonOptions& o = statsCommand->parsed() ? statsOptions : extractOptions;
        o.programDirectory = programDirectory;
        for (const std::string& input : o.inputs)
            o.input += (o.input.empty() ? "" : ", ") + input;
        // Each fixed format is the inverse of its own --no-precision flag.
        stats.fixedFormat = !statsPlain;
        extract.fixedFormat = !extractPlain;
        return diagram(o, executable, out, err,
                       [&](Document& document, std::FILE* o2, std::FILE* e) {
                           return statsCommand->parsed() ? runStats(document, stats, o2, e)
                                                         : runExtract(document, extract, o2, e);
                       });
    }
    if (computeCommand->parsed()) {
        engine::ComputationOptions& c = computeOptions.computation;
        c.model = engine::optionByKey(engine::kActivityModels, model).value_or(c.model);
        c.hco3 = engine::optionByKey(engine::kHco3Options, hco3).value_or(c.hco3);
        c.withHydrogen = !withoutHydrogen;
        // Without --seed, the computation keeps its default seed.
        if (seedOption->count() > 0)
            c.seed = seed;
        return compute(computeOptions, computeOutput, executable, out, err);
    }

    if (convertCommand->parsed())
        return convert(convertOptions, convertOutput, executable, out, err);
    if (valueCommand->parsed())
        return value(valueOptions, column, valueUnit, executable, out, err);
    // Every other verb and every diagram drawing has returned above, so reaching this line means
    // summary.
    return summary(summaryOptions, executable, out, err);
}

std::string lowerExtension(const std::string& path)
{
    // The extension keeps its dot, and only ASCII A-Z are lowered: "Out.XLSX" gives ".xlsx", and a
    // path without an extension gives "".
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

} // namespace vsq::cli
