// Loading a file as both front ends do it.
#include "import_service.h"

#include "io/data_file/data_file_reader.h"
#include "io/open_file.h"

#include "engine/canonical_columns.h"
#include "engine/constants_table.h"
#include "engine/document.h"
#include "engine/feedback.h"
#include "engine/message.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include <algorithm>

namespace vsq::io {

namespace {

// Analyses beyond which the emptying of their groups is asked first.
constexpr int kAskAbove = 50;
// Incomplete analyses named in the report; the others are counted.
constexpr size_t kNamedAnalyses = 10;

// The analyses that would lose their group: a group and an empty major ion.
int analysesLosingTheirGroup(const engine::AnalysisTable& table)
{
    const int groupColumn = table.groupColumn();
    // Without a group column, no analysis can lose its group.
    if (groupColumn < 0)
        return 0;
    int losing = 0;
    std::vector<int> columns;
    // Only major-ion columns present in the table are checked; an ion with no column does not make
    // a row count as losing.
    for (std::string_view ion : engine::kMajorIons)
        if (const int c = table.findColumn(ion); c >= 0)
            columns.push_back(c);
    // Rows run from 1 to analysisCount.
    for (int row = 1; row <= table.analysisCount(); ++row) {
        if (engine::trimmed(table.cell(row, groupColumn)).empty())
            continue;
        // The break counts each row once, however many of its ions are empty.
        for (int c : columns)
            if (engine::trimmed(table.cell(row, c)).empty()) {
                ++losing;
                break;
            }
    }
    return losing;
}

std::string incompleteNote(const engine::AnalysisTable& table,
                           const engine::IncompleteAnalyses& incomplete)
{
    // Each row appears once, however many of its ions are missing, and the rows are then sorted in
    // ascending order.
    std::vector<int> rows;
    for (const engine::MissingIon& m : incomplete.missing)
        if (std::find(rows.begin(), rows.end(), m.row) == rows.end())
            rows.push_back(m.row);
    std::sort(rows.begin(), rows.end());
    const int nameColumn = table.findColumn(engine::header::name);
    std::string note = std::to_string(rows.size()) +
                       " analyses incomplètes (HCO3, Cl, SO4, Ca, Mg, Na ou K vide) : groupe "
                       "vidé, elles ne sont pas dessinées :";
    // At most kNamedAnalyses rows are named, each with its missing ions; with 13 rows, 10 are
    // named and " ... et 3 autres" follows.
    for (size_t i = 0; i < rows.size() && i < kNamedAnalyses; ++i) {
        std::string ions;
        for (const engine::MissingIon& m : incomplete.missing)
            if (m.row == rows[i])
                ions += (ions.empty() ? "" : ", ") + std::string(m.column);
        note += (i ? " ;" : "") + std::string(" n° ") + std::to_string(rows[i]) + " « " +
                std::string(engine::trimmed(table.cell(rows[i], nameColumn))) + " » (" + ions + ")";
    }
    if (rows.size() > kNamedAnalyses)
        note += " ... et " + std::to_string(rows.size() - kNamedAnalyses) + " autres";
    return note;
}

} // namespace

ImportService::ImportService(const engine::SpeciesTable& species, engine::ConstantsTable& constants)
    : m_species(species), m_constants(constants)
{
}

engine::Result<LoadOutcome> ImportService::load(const std::filesystem::path& path,
                                                engine::Document& document, ImportOptions import,
                                                const engine::ComputationOptions& computation,
                                                bool append) const
{
    LoadOutcome outcome;
    // The service's own species table is used unless the caller supplied one.
    if (!import.species)
        import.species = &m_species;
    const FileKind kind = fileKind(path);
    // A workbook's sheet goes through the text import: the same report, the same groups.
    const bool workbook = kind == FileKind::Workbook ||
                          (import.workbook.viaLibreOffice && kind == FileKind::Binary);
    outcome.textTable = kind == FileKind::TextTable || workbook;
    ImportReport report;
    // The readers fill the local report only for text tables; it is moved into the outcome further
    // down.
    if (outcome.textTable)
        import.report = &report;

    // The append path is taken only for data files; for any other kind, append does not affect
    // which reader is used.
    engine::Result<ImportSummary> read =
        append && kind == FileKind::DataFile ? DataFileReader::append(path, document, import.feedback)
        : workbook                           ? workbookReader().read(path, document, import)
                                             : readerFor(path).read(path, document, import);
    if (!read)
        return read.error();
    outcome.summary = *read;
    // prnCompanions is cleared only on a fresh load, not when appending.
    if (!append)
        document.prnCompanions = false; // the table read brings its own anion columns

    if (outcome.textTable) {
        // Incomplete analyses of a laboratory table leave the diagrams, unless the user keeps
        // them; the program's own text keeps the groups it was saved with.
        bool keep = import.keepGroupsOfIncomplete || report.plan.ownFormat;
        engine::AnalysisTable& table = document.table;
        const int losing = analysesLosingTheirGroup(table);
        // The user is asked only when analyses would lose their group, groups are not already
        // kept, there are more than kAskAbove analyses, and feedback is present with asking
        // enabled; answering No keeps the groups.
        if (losing > 0 && !keep && table.analysisCount() > kAskAbove && import.feedback &&
            import.askBeforeEmptyingGroups) {
            engine::Message title;
            title.text(949) << " " << table.analysisCount();
            engine::Message question;
            question.text(947) << "\r\r";
            question.text(948);
            if (import.feedback->ask(title, question, "ON", engine::Answer::Yes) ==
                engine::Answer::No) {
                keep = true;
                outcome.keepGroupsChosen = true;
            }
        }
        // This is called even when the groups are kept, with keep passed in.
        outcome.incomplete = engine::emptyGroupsOfIncompleteAnalyses(table, keep);
        if (outcome.incomplete.emptiedGroups > 0)
            report.notes.push_back(incompleteNote(table, outcome.incomplete));
        else if (keep && losing > 0)
            report.notes.push_back(std::to_string(losing) +
                                   " analyses incomplètes gardent leur groupe");
        outcome.report = std::move(report);
    }

    // A failed computation does not fail the load: its error is stored in computeError and the
    // outcome is still returned.
    auto run = compute(document, computation, import.feedback);
    if (run)
        outcome.run = *run;
    else
        outcome.computeError = run.error();
    return outcome;
}

engine::Result<engine::RunSummary>
ImportService::compute(engine::Document& document, const engine::ComputationOptions& computation,
                       engine::Feedback* feedback) const
{
    engine::Computation run(document.table, m_species, m_constants, computation, feedback);
    run.setLegend(&document.legend);
    // When the second run happens, its result replaces the first; it happens only if the first run
    // succeeded and was not stopped.
    auto summary = run.run();
    // The closing HCO3 is written by the run itself: a second run computes from it.
    if (summary && !summary->stopped && computation.hco3 == engine::Hco3Option::ClosingBalance)
        summary = run.run();
    return summary;
}

} // namespace vsq::io
