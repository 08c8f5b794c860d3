// What the computation knows of one analysis while it runs: the work records of the species and
// the results that the later steps (corrections, isotopes) build on.
#pragma once

#include "engine/species_table.h"

#include <array>

namespace vsq::engine {

// One species of one analysis.
struct SpeciesWork {
    long double mmol = 0;       // mmol/L
    long double mg = 0;         // mg/L (negative read as 0, times the correction factor)
    long double meq = 0;        // meq/L: |z| x mmol
    long double ionicTerm = 0;  // mmol / 1000 x z² (before halving), mol/L
    long double logGamma = 0;   // log10 of the activity coefficient
    long double gamma = 1;      // activity coefficient
    long double activity = 0;   // mmol/L: gamma x mmol
};

// Species indices (1 to 31, 0 when the species table lacks the name) looked up once per run.
struct KeySpecies {
    int ca = 0, mg = 0, na = 0, k = 0, sr = 0, hco3 = 0, co3 = 0, cl = 0, so4 = 0, po4 = 0;
    int no3 = 0, no2 = 0, br = 0, f = 0, co2 = 0, h3o = 0, oh = 0, h2co3 = 0, al = 0;
    int sio2 = 0, h4sio4 = 0, h3sio4 = 0, h2sio4 = 0;

    explicit KeySpecies(const SpeciesTable& species);
    KeySpecies() = default;
};

struct AnalysisState {
    int row = 0;                          // analysis row, 1 to N
    long double temperature = 25;         // degrees C
    long double tk = 298.15L;             // K
    long double log10Tk = 0;              // log10 of tk, for the constants' analytical form
    long double pH = 7;
    long double hydrogenMolar = 1e-7L;    // 10^-pH, mol/L
    long double ionicStrength = 0;        // I, mol/L
    long double sqrtIonicStrength = 0;
    long double cations = 0;              // meq/L
    long double anions = 0;               // meq/L
    long double tds = 0;                  // mg/L, the TDS of the balance step
    bool hasBalance = false;              // cations + anions != 0
    long double balance = 0;              // %
    bool hasMeasuredConductivity = false; // "c25°C" holds a value
    long double measuredConductivity = 0; // cm, uS/cm
    long double calculatedConductivity = 0; // cc, uS/cm at the reference temperature
    long double conductivityDeviation = 0;  // cC, %

    // Carbonate system, when the HCO3 activity is positive.
    bool hasCarbonate = false;
    long double logCo3Activity = 0;       // log10 a(CO3), mol/L
    long double logH2co3 = 0;             // log10 of H2CO3 at equilibrium, mol/L
    long double h2co3Molar = 0;           // 10^logH2co3, mol/L
    long double co3MgPerL = 0;            // a(CO3) x M(CO3) x 1000, mg/L
    long double totalCarbon = 0;          // CT, mmol/L
    long double alpha0 = 0, alpha1 = 0, alpha2 = 0; // fractions of H2CO3, HCO3, CO3

    // Work records by species index (0 unused).
    std::array<SpeciesWork, SpeciesTable::kSpeciesCount + 1> work{};

    SpeciesWork& of(int index) { return work[static_cast<size_t>(index)]; }
    const SpeciesWork& of(int index) const { return work[static_cast<size_t>(index)]; }
};

} // namespace vsq::engine
