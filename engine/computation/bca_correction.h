// The bicarbonate/calcium precipitation correction: ten cases and the corrected Ca, HCO3, TDS.
#pragma once

#include "analysis_state.h"
#include "computation_options.h"

#include "engine/text_grid.h"

#include <string>

namespace vsq::engine {

class AnalysisTable;
class Feedback;
class RandomSource;

class BcaCorrection {
public:
    // Looks its columns up once ("BCa_ca" and the two columns to its right, "c25°C",
    // "c25Lab", "Ca", "HCO3", "TDS", "Groupe"); `legend` (may be null) receives the case labels.
    BcaCorrection(AnalysisTable& table, const SpeciesTable& species, const KeySpecies& key,
                  const BcaOptions& options, RandomSource& random, TextGrid* legend,
                  Feedback* feedback);

    // For one analysis, after the rest of its computation. Changes the work records of Ca and
    // HCO3 for the rest of that analysis only; never the ion cells.
    void apply(AnalysisState& state);

private:
    // Case "5" or "6" (no conductivity cell holds a value, or TDS below 1 mg/L): "5" when Ca,
    // Mg, Na and HCO3 are all present.
    int caseWithoutConductivity(const AnalysisState& state) const;
    void writeCaseLabels();
    // format(value, 4, 2) into a BCa cell, emptied when the value is not a number.
    void writeAmount(int row, int column, long double value);

    AnalysisTable& m_table;
    const SpeciesTable& m_species;
    const KeySpecies& m_key;
    BcaOptions m_options;
    RandomSource& m_random;
    TextGrid* m_legend;
    Feedback* m_feedback;
    bool m_first = true;             // the first analysis of the run writes the case labels
    bool m_noticeShown = false;      // language text 967, once a run
    int m_bcaColumn = -1;            // "BCa_ca"
    int m_bcaBicarbonateColumn = -1; // "BCa_bic", right of "BCa_ca"
    int m_bcaTdsColumn = -1;         // "BCa_tds", two right of "BCa_ca"
    int m_conductivityColumn = -1;
    int m_labConductivityColumn = -1;
    int m_caColumn = -1;
    int m_hco3Column = -1;
    int m_tdsColumn = -1;
    int m_groupColumn = -1;
    std::string m_minorIonText; // " | " and language text 970, for "BCa_tds"
};

} // namespace vsq::engine
