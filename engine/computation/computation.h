// The computation of every analysis of the table: sums, balance, activities, conductivity,
// verdict, saturation indices, carbonate system, ratios, isotopes and the BCa correction.
#pragma once

#include "computation_options.h"

#include "engine/result.h"
#include "engine/text_grid.h"

#include <string>
#include <vector>

namespace vsq::engine {

class AnalysisTable;
class ConstantsTable;
class Feedback;
class RandomSource;
class SpeciesTable;

// What a run shows at its end.
struct RunSummary {
    int analyses = 0;               // analyses computed
    bool stopped = false;           // the stop flag ended the run early
    long double balanceMean = 0;    // %, the sum of the balances divided by N
    long double balanceRange = 0;   // %, largest minus smallest balance
    long double deviationMean = 0;  // %, conductivity deviation
    long double deviationRange = 0; // %
    // The labels: " Bal% = 3 % ", "  cC% = -2 % ", " étendue = 12 % " (twice).
    std::string balanceText;
    std::string deviationText;
    std::string balanceRangeText;
    std::string deviationRangeText;
    // The analyses (rows, ascending) with a result that was not a finite number: its cell or
    // field was left empty, and a notice named them at the end of the run.
    std::vector<int> incompleteRows;
};

class Computation {
public:
    // The table is computed in place; the constants are evaluated at each analysis' temperature
    // and their K(T) refreshed for the reference temperature first.
    Computation(AnalysisTable& table, const SpeciesTable& species, ConstantsTable& constants,
                ComputationOptions options, Feedback* feedback = nullptr);
    ~Computation();

    // The Gaussian source of the BCa correction (not owned); by default one seeded from the
    // options' seed, or anew at every run.
    void setRandomSource(RandomSource* random) { m_random = random; }
    // The legend table that receives the BCa case labels (not owned; may stay null).
    void setLegend(TextGrid* legend) { m_legend = legend; }

    // Computes rows 1 to N. A negative ionic strength stops the run with an error naming the
    // analysis; the rows before it keep their results. A result that is not a finite number
    // (a pH of 15, a temperature at or below absolute zero) is never written: its cell, or its
    // field of a composite cell, stays empty, and one notice at the end of the run names the
    // analyses concerned.
    Result<RunSummary> run();

private:
    AnalysisTable& m_table;
    const SpeciesTable& m_species;
    ConstantsTable& m_constants;
    ComputationOptions m_options;
    Feedback* m_feedback;
    RandomSource* m_random = nullptr;
    TextGrid* m_legend = nullptr;
};

} // namespace vsq::engine
