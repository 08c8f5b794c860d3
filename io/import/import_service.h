// Loading a file as both front ends do it: read it with the reader its content calls for, take
// the analyses of incomplete text imports out of the diagrams, then compute every analysis
// (twice when the closing HCO3 is asked, the second run starting from the HCO3 the first wrote).
#pragma once

#include "import_plan.h"

#include "io/table_reader.h"

#include "engine/computation/computation.h"
#include "engine/groups/grouping.h"

#include <filesystem>
#include <optional>

namespace vsq::engine {
class ConstantsTable;
class SpeciesTable;
struct Document;
} // namespace vsq::engine

namespace vsq::io {

struct LoadOutcome {
    ImportSummary summary;
    bool textTable = false;                // read by the text-table reader
    std::optional<ImportReport> report;    // what a text import read and left out
    engine::IncompleteAnalyses incomplete; // analyses whose group was emptied
    bool keepGroupsChosen = false;         // the user answered that such groups are kept
    engine::RunSummary run;
    // The computation failed after a good read: the document holds the analyses read and the
    // results of the analyses computed before the failure.
    std::optional<engine::Error> computeError;
};

class ImportService {
public:
    // The species and constants of the computation (not owned; they outlive the service).
    ImportService(const engine::SpeciesTable& species, engine::ConstantsTable& constants);

    // Reads `path` into the document (replacing its analyses, or appending those of a data
    // file), then computes every analysis. A read that fails is the error (the document keeps
    // what was read up to the failure); a computation that fails is told in the outcome.
    // With no species in `import`, the service's own are used for the unit conversions.
    engine::Result<LoadOutcome> load(const std::filesystem::path& path, engine::Document& document,
                                     ImportOptions import,
                                     const engine::ComputationOptions& computation,
                                     bool append = false) const;

    // The computation of every analysis of the document ("Recalculer").
    engine::Result<engine::RunSummary> compute(engine::Document& document,
                                               const engine::ComputationOptions& computation,
                                               engine::Feedback* feedback) const;

private:
    const engine::SpeciesTable& m_species;
    engine::ConstantsTable& m_constants;
};

} // namespace vsq::io
