// The verbs of vasquels-cli: convert, value, summary.
#include "commands.h"

#include "cli_feedback.h"

#include "io/codepage/code_page.h"
#include "io/constants/constants_files.h"
#include "io/data_file/data_file_writer.h"
#include "io/extra_columns.h"
#include "io/headers/correspondence_file.h"
#include "io/open_file.h"
#include "io/text_file.h"

#include "platform/program_directory.h"

#include "engine/canonical_columns.h"
#include "engine/computation/computation.h"
#include "engine/constants_table.h"
#include "engine/document.h"
#include "engine/message.h"
#include "engine/number_format.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace vsq::cli {

namespace {

using engine::Document;

struct CommonOptions {
    std::string input;
    std::string unit;        // unit of a text table without "#unit="
    std::string decimal = "."; // decimal separator of the cells written
    std::string programDirectory;
    std::string database;    // constants: a PHREEQC database, "none", or empty for the default
    engine::ComputationOptions computation;
};

void addCommon(CLI::App* command, CommonOptions& options, bool withUnit)
{
    command->add_option("input", options.input, "Data file (.vsq) or text table (.txt, .csv)")
        ->required();
    if (withUnit)
        command->add_option("--unit", options.unit,
                            "Unit of the ions of a text table without a #unit= line: mg/L, "
                            "meq/L or mmol/L");
    command->add_option("--decimal", options.decimal, "Decimal separator of the cells: . or ,")
        ->check(CLI::IsMember({".", ","}));
}

// The input file read into a new document, with the program directory's extra columns and
// correspondence file.
class Loader {
public:
    Loader(const CommonOptions& options, const std::string& executable, std::FILE* err)
        : m_options(options), m_err(err), m_feedback(err, ::isatty(::fileno(err)) == 1)
    {
        m_directory = options.programDirectory.empty()
                          ? platform::findProgramDirectory(executable)
                          : std::filesystem::path(options.programDirectory);
    }

    // Null after printing the reason.
    std::unique_ptr<Document> load()
    {
        auto extra = io::readExtraColumns(m_directory / io::kExtraColumnsFile);
        if (!extra)
            return fail(extra.error().message);
        auto correspondence = io::CorrespondenceFile::load(m_directory /
                                                           io::CorrespondenceFile::kFileName);
        if (!correspondence)
            return fail(correspondence.error().message);
        m_correspondence = std::move(*correspondence);

        auto document = std::make_unique<Document>(*extra);
        document->table.setDecimalSeparator(m_options.decimal.front());

        io::ImportOptions import;
        import.feedback = &m_feedback;
        import.correspondence = &m_correspondence;
        if (!m_options.unit.empty()) {
            if (!io::parseUnit(m_options.unit, import.unit))
                return fail("unité inconnue <" + m_options.unit +
                            "> : choisir mg/L, meq/L ou mmol/L");
            import.unitGiven = true;
        }
        auto read = io::readerFor(m_options.input).read(m_options.input, *document, import);
        m_feedback.finishProgress();
        if (!read)
            return fail(read.error().message);
        document->fileName = m_options.input;

        // Every load ends with the computation of all analyses.
        auto constants = loadConstants(document->table.decimalSeparator());
        if (!constants)
            return fail(constants.error().message);
        engine::Computation computation(document->table, m_species, *constants,
                                        m_options.computation, &m_feedback);
        computation.setLegend(&document->legend);
        auto summary = computation.run();
        // The closing HCO3 is written by the run itself: a second run starts from it.
        if (summary && m_options.computation.hco3 == engine::Hco3Option::ClosingBalance)
            summary = computation.run();
        m_feedback.finishProgress();
        if (!summary)
            return fail(summary.error().message);
        m_summary = *summary;
        return document;
    }

    const engine::RunSummary& runSummary() const { return m_summary; }

    CliFeedback& feedback() { return m_feedback; }

private:
    engine::Result<engine::ConstantsTable> loadConstants(char separator) const
    {
        if (m_options.database == "none")
            return io::loadConstantsFrom({}, separator);
        if (!m_options.database.empty()) {
            std::error_code ec;
            if (!std::filesystem::exists(m_options.database, ec))
                return engine::Error::fileMissing(
                    m_options.database, "Le fichier <" + m_options.database + "> n'existe pas");
            return io::loadConstantsFrom(m_options.database, separator);
        }
        return io::loadConstants(m_directory, separator);
    }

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
    engine::RunSummary m_summary;
};

std::string lowerExtension(const std::string& path)
{
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

// The table as tab-separated text, written safely to `path`: the header row, then one line per
// analysis, every cell as the table holds it; in Windows-1252 when asked. Written a megabyte
// at a time, each piece ending with a whole line and converted at once: a table of 100,000
// analyses is some 250 MB of text, which is never held whole.
engine::Result<void> writeTabText(const engine::AnalysisTable& table,
                                  const std::filesystem::path& path, std::string_view lineEnd,
                                  bool windows1252)
{
    constexpr size_t kPiece = size_t{1} << 20; // bytes
    io::AtomicFileWriter writer(path);
    std::string piece;
    piece.reserve(kPiece + (size_t{64} << 10));
    auto flush = [&] {
        if (windows1252)
            writer.write(io::toWindows1252(piece));
        else
            writer.write(piece);
        piece.clear();
    };
    const int rows = std::min(table.rowCount(), table.analysisCount() + 1);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < table.columnCount(); ++c) {
            if (c > 0)
                piece.push_back('\t');
            piece.append(table.cell(r, c));
        }
        piece.append(lineEnd);
        if (piece.size() >= kPiece)
            flush();
    }
    flush();
    return writer.commit();
}

// Writes the document as .vsq, .txt or .tsv; the exit status.
int writeOutput(Document& document, const std::string& output, std::FILE* err)
{
    const std::string ext = lowerExtension(output);
    engine::Result<void> written;
    if (ext == ".vsq") {
        if (auto saved = io::saveDataFile(document, output); !saved)
            written = saved.error();
    } else if (document.table.analysisCount() <= 0) {
        written = engine::Error::nothingToSave(output, engine::Message().text(177).render());
    }
    if (written && ext == ".tsv")
        written = writeTabText(document.table, output, "\n", false);
    else if (written && ext == ".txt")
        written = writeTabText(document.table, output, "\r\n", true);
    if (!written) {
        std::fprintf(err, "vasquels-cli: %s\n", written.error().message.c_str());
        return kExitInput;
    }
    return kExitOk;
}

bool knownOutput(const std::string& output, std::FILE* err)
{
    const std::string ext = lowerExtension(output);
    if (ext == ".vsq" || ext == ".txt" || ext == ".tsv")
        return true;
    std::fprintf(err, "vasquels-cli: format de sortie inconnu <%s> : .vsq, .txt ou .tsv\n",
                 output.c_str());
    return false;
}

int convert(const CommonOptions& options, const std::string& output,
            const std::string& executable, std::FILE* out, std::FILE* err)
{
    if (!knownOutput(output, err))
        return kExitUsage;
    Loader loader(options, executable, err);
    auto document = loader.load();
    if (!document)
        return kExitInput;
    if (int status = writeOutput(*document, output, err); status != kExitOk)
        return status;
    std::fprintf(out, "%s : %d analyses -> %s\n", options.input.c_str(),
                 document->table.analysisCount(), output.c_str());
    return kExitOk;
}

int compute(const CommonOptions& options, const std::string& output,
            const std::string& executable, std::FILE* out, std::FILE* err)
{
    if (!output.empty() && !knownOutput(output, err))
        return kExitUsage;
    Loader loader(options, executable, err);
    auto document = loader.load();
    if (!document)
        return kExitInput;
    if (!output.empty())
        if (int status = writeOutput(*document, output, err); status != kExitOk)
            return status;
    const engine::RunSummary& summary = loader.runSummary();
    std::fprintf(out, "%s : %d analyses calculées%s\n", options.input.c_str(), summary.analyses,
                 output.empty() ? "" : (" -> " + output).c_str());
    std::fprintf(out, "%s%s%s%s\n", summary.balanceText.c_str(),
                 summary.balanceRangeText.c_str(), summary.deviationText.c_str(),
                 summary.deviationRangeText.c_str());
    return kExitOk;
}

int value(const CommonOptions& options, const std::string& columnName,
          const std::string& unitText, const std::string& executable, std::FILE* out,
          std::FILE* err)
{
    io::SourceUnit unit = io::SourceUnit::MgPerL;
    if (!io::parseUnit(unitText, unit)) {
        std::fprintf(err, "vasquels-cli: unité inconnue <%s> : mg/L, meq/L ou mmol/L\n",
                     unitText.c_str());
        return kExitUsage;
    }
    Loader loader(options, executable, err);
    auto document = loader.load();
    if (!document)
        return kExitInput;
    const engine::AnalysisTable& table = document->table;
    const int column = table.findColumn(columnName);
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
        long double v = 0;
        switch (unit) {
        case io::SourceUnit::MgPerL: v = table.value(row, column, &loader.feedback()); break;
        case io::SourceUnit::MmolPerL:
            v = table.valueMmol(row, column, species, &loader.feedback());
            break;
        case io::SourceUnit::MeqPerL:
            v = table.valueMeq(row, column, species, &loader.feedback());
            break;
        }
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
    auto document = loader.load();
    if (!document)
        return kExitInput;
    const engine::AnalysisTable& table = document->table;
    const int n = table.analysisCount();
    std::fprintf(out, "Fichier    : %s\n", options.input.c_str());
    std::fprintf(out, "Analyses   : %d\n", n);
    std::fprintf(out, "Colonnes   : %d\n", table.columnCount());

    std::map<std::string, int> groups;
    const int groupColumn = table.groupColumn();
    for (int row = 1; row <= n; ++row)
        ++groups[std::string(engine::trimmed(table.cell(row, groupColumn)))];
    std::fprintf(out, "Groupes    :");
    for (const auto& [group, count] : groups) {
        std::string legend;
        char* end = nullptr;
        const long g = std::strtol(group.c_str(), &end, 10);
        if (!group.empty() && end && *end == '\0' && g >= 1 && g <= Document::kGroups)
            legend = std::string(engine::trimmed(document->legend[static_cast<size_t>(g)][1]));
        std::fprintf(out, " %s%s%s%s (%d)", group.empty() ? "(aucun)" : group.c_str(),
                     legend.empty() ? "" : " \"", legend.c_str(), legend.empty() ? "" : "\"",
                     count);
    }
    std::fprintf(out, "\n\n%-8s %8s %12s %12s %12s   (mg/L)\n", "ion", "valeurs", "min",
                 "moyenne", "max");
    const char separator = table.decimalSeparator();
    for (const char* ion : {"Ca", "Mg", "Na", "K", "HCO3", "CO3", "Cl", "SO4", "NO3"}) {
        const int column = table.findColumn(ion);
        int count = 0;
        long double low = 0, high = 0, sum = 0;
        for (int row = 1; row <= n && column >= 0; ++row) {
            // A computed ion cell is a composite: its value part, before the first "|", says
            // whether the analysis has a value.
            const std::string_view cell = table.cell(row, column);
            if (engine::trimmed(cell.substr(0, cell.find('|'))).empty())
                continue;
            const long double v = table.value(row, column);
            low = count == 0 ? v : std::min(low, v);
            high = count == 0 ? v : std::max(high, v);
            sum += v;
            ++count;
        }
        if (count == 0) {
            std::fprintf(out, "%-8s %8d\n", ion, 0);
            continue;
        }
        std::fprintf(out, "%-8s %8d %12s %12s %12s\n", ion, count,
                     engine::formatGeneral(low, 5, separator).c_str(),
                     engine::formatGeneral(sum / count, 5, separator).c_str(),
                     engine::formatGeneral(high, 5, separator).c_str());
    }
    return kExitOk;
}

} // namespace

int run(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
        const std::string& executable)
{
    CLI::App app{"Vasquels without a window: read, convert and inspect tables of water analyses.",
                 "vasquels-cli"};
    app.require_subcommand(1);
    std::string programDirectory;
    app.add_option("--program-dir", programDirectory,
                   "Directory of the program's own files (correspondence file, extra columns)");

    CommonOptions convertOptions;
    std::string output;
    CLI::App* convertCommand = app.add_subcommand(
        "convert", "Read a data file or text table and write it as .vsq, .txt (Windows-1252) or "
                   ".tsv (UTF-8)");
    addCommon(convertCommand, convertOptions, true);
    convertCommand->add_option("-o,--output", output, "Output file: .vsq, .txt or .tsv")
        ->required();

    CommonOptions valueOptions;
    std::string column;
    std::string valueUnit = "mg/L";
    CLI::App* valueCommand =
        app.add_subcommand("value", "Print one value of a column per analysis (name, value)");
    valueCommand->add_option("input", valueOptions.input,
                             "Data file (.vsq) or text table (.txt, .csv)")
        ->required();
    valueCommand->add_option("--column", column, "Column header, such as Ca")->required();
    valueCommand->add_option("--unit", valueUnit, "Unit of the values printed: mg/L, meq/L or "
                                                  "mmol/L (default mg/L)");
    valueCommand->add_option("--source-unit", valueOptions.unit,
                             "Unit of the ions of a text table without a #unit= line");
    valueCommand->add_option("--decimal", valueOptions.decimal, "Decimal separator: . or ,")
        ->check(CLI::IsMember({".", ","}));

    CommonOptions computeOptions;
    std::string computeOutput;
    std::string model = "wateq";
    std::string hco3 = "unchanged";
    bool withoutHydrogen = false;
    std::uint64_t seed = 0;
    CLI::App* computeCommand = app.add_subcommand(
        "compute", "Read, compute every analysis and print the run summary; -o writes the "
                   "result as .vsq, .txt or .tsv");
    addCommon(computeCommand, computeOptions, true);
    computeCommand->add_option("-o,--output", computeOutput, "Output file: .vsq, .txt or .tsv");
    computeCommand
        ->add_option("--model", model, "Activity model: wateq, dh-simple, dh, guntelberg, davies")
        ->check(CLI::IsMember({"wateq", "dh-simple", "dh", "guntelberg", "davies"}));
    computeCommand->add_flag("--sans-h", withoutHydrogen,
                             "Without H3O+ and OH- (\"sans H+\")");
    computeCommand
        ->add_option("--hco3", hco3,
                     "HCO3: unchanged, from-h (HCO3 = H+), from-co2 (ka1 x CO2 / H+), zero, "
                     "balance (HCO3 that closes the balance)")
        ->check(CLI::IsMember({"unchanged", "from-h", "from-co2", "zero", "balance"}));
    computeCommand->add_option("--tc", computeOptions.computation.referenceTemperature,
                               "Reference temperature of the conductivity, degrees C (25)");
    computeCommand->add_flag("--bca", computeOptions.computation.bca.enabled,
                             "Bicarbonate/calcium precipitation correction");
    CLI::Option* seedOption = computeCommand->add_option(
        "--seed", seed, "Seed of the correction's random uncertainties (default: a new one)");
    computeCommand->add_option("--database", computeOptions.database,
                               "Constants: a PHREEQC database file, or none for the built-in "
                               "rows (default: wateq4f.dat of the program directory)");

    CommonOptions summaryOptions;
    CLI::App* summaryCommand =
        app.add_subcommand("summary", "Print the number of analyses, groups and ion ranges");
    addCommon(summaryCommand, summaryOptions, true);

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        std::ostringstream o, e2;
        const int status = app.exit(e, o, e2);
        std::fputs(o.str().c_str(), out);
        std::fputs(e2.str().c_str(), err);
        return status == 0 ? kExitOk : kExitUsage;
    }
    for (CommonOptions* o : {&convertOptions, &valueOptions, &summaryOptions, &computeOptions})
        o->programDirectory = programDirectory;
    if (computeCommand->parsed()) {
        engine::ComputationOptions& c = computeOptions.computation;
        const std::pair<const char*, engine::ActivityModel> models[] = {
            {"wateq", engine::ActivityModel::Wateq},
            {"dh-simple", engine::ActivityModel::DebyeHuckelSimple},
            {"dh", engine::ActivityModel::DebyeHuckel},
            {"guntelberg", engine::ActivityModel::Guntelberg},
            {"davies", engine::ActivityModel::Davies}};
        for (const auto& [name, value] : models)
            if (model == name)
                c.model = value;
        const std::pair<const char*, engine::Hco3Option> hco3Options[] = {
            {"unchanged", engine::Hco3Option::Unchanged},
            {"from-h", engine::Hco3Option::FromHydrogen},
            {"from-co2", engine::Hco3Option::FromCo2},
            {"zero", engine::Hco3Option::Zero},
            {"balance", engine::Hco3Option::ClosingBalance}};
        for (const auto& [name, value] : hco3Options)
            if (hco3 == name)
                c.hco3 = value;
        c.withHydrogen = !withoutHydrogen;
        if (seedOption->count() > 0)
            c.seed = seed;
        return compute(computeOptions, computeOutput, executable, out, err);
    }

    if (convertCommand->parsed())
        return convert(convertOptions, output, executable, out, err);
    if (valueCommand->parsed())
        return value(valueOptions, column, valueUnit, executable, out, err);
    return summary(summaryOptions, executable, out, err);
}

} // namespace vsq::cli
