// The options that steer a computation run (the main window's controls, the parameter file).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vsq::engine {

// Activity-coefficient models of the list "Approximation".
enum class ActivityModel {
    Wateq,             // "WATEQ Debye-Hückel": -A z² √I / (1 + B å √I) + b I
    DebyeHuckelSimple, // "Debye-Hückel simple": -A z² √I
    DebyeHuckel,       // "Debye-Hückel": -A z² √I / (1 + B å √I)
    Guntelberg,        // "Güntelberg": -A z² √I / (1 + √I)
    Davies,            // "Davies": -A z² (√I / (1 + √I) - 0.3 I)
};

// "calcul de HCO3=,,,"
enum class Hco3Option {
    FromHydrogen,   // "HCO3 = H+"
    FromCo2,        // "HCO3 = ka1 x CO2 / H+   (si CO2<>0)"
    Unchanged,      // "ne pas modifier"
    Zero,           // "HCO3 = 0"
    ClosingBalance, // "HCO3 tel que Bal=0%"
};

// "Calcul de Al 3+"
enum class AluminiumOption {
    FromHydrogen,        // "Al 3+ = H+"
    FromFourHydrogen,    // "Al 3+ = 4 H+ Al(OH)4-"
    Unchanged,           // "ne pas modifier"
    Zero,                // "Al 3+ = 0"
};

// The bicarbonate/calcium precipitation correction ("Calcul précipitation BCa").
struct BcaOptions {
    bool enabled = false;
    long double coefficient = 0.85L;        // TDS per unit of conductivity, mg/L per uS/cm
    long double tdsTolerance = 20;          // L, mg/L
    long double tdsUncertainty = 20;        // sigma T, mg/L (the Gaussian has sigma T / 3)
    long double balanceTolerance = 5;       // %
    long double balanceUncertainty = 5;     // sigma B, % (the Gaussian has sigma B / 100)
    bool reassignGroups = false;            // "Réaffecter tous les Groupes"
    bool groupsTwoAndThree = false;         // second choice of "Calcul limité aux Groupe suivants"
};

struct ComputationOptions {
    ActivityModel model = ActivityModel::Wateq;
    bool withHydrogen = true;               // "avec H+" (false: "sans H+")
    Hco3Option hco3 = Hco3Option::Unchanged;
    bool aluminiumEnabled = false;          // "Calcul de Al 3+"
    AluminiumOption aluminium = AluminiumOption::Unchanged;
    // "Facteurs correctifs ": one factor per column from "Ca" on (index 0 is "Ca").
    bool correctionFactorsOn = false;
    std::vector<long double> correctionFactors;
    bool tdsWithoutSiO2 = false;            // "TDS sans SiO2"
    long double referenceTemperature = 25;  // Tc, degrees C
    BcaOptions bca;
    bool concentrationFactor = false;       // "calcul du facteur de concentration"
    long double tritiumInitial = 8.1L;      // C0, in the unit of the "3H" column
    long double tritiumHalfLife = 12.32L;   // T1/2, years
    // Seed of the Gaussian draws of the BCa correction; none: a new seed every run.
    std::optional<std::uint64_t> seed;
};

} // namespace vsq::engine
