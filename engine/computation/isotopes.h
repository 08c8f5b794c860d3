// Carbon-isotope quantities and the tritium age of one analysis.
#pragma once

#include "analysis_state.h"
#include "computation_options.h"

namespace vsq::engine {

class AnalysisTable;

// The fractionation terms at Tk (kelvin), in per mil.
struct Fractionation {
    long double e1, e2, e3, e4, e5;
    static Fractionation at(long double tk);
};

class IsotopeStep {
public:
    // Looks the columns up once; each is computed only when it exists (never created).
    IsotopeStep(AnalysisTable& table, const KeySpecies& key, const ComputationOptions& options);

    // "C14calc", "C13calc", "age3H", "C13Ouvert", "C13Fermé", "C13gazOuvert", "C13gazFermé".
    void apply(const AnalysisState& state);

private:
    AnalysisTable& m_table;
    const KeySpecies& m_key;
    long double m_tritiumInitial;
    long double m_tritiumHalfLife;
    int m_c14 = -1, m_c13 = -1, m_age = -1, m_tritium = -1, m_delta13 = -1;
    int m_open = -1, m_closed = -1, m_gasOpen = -1, m_gasClosed = -1;
};

} // namespace vsq::engine
