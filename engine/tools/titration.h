// The acid-base titration of a sample holding a weak acid with up to three acidities (A <=> B +
// H, B <=> C + H, C <=> D + H) by a strong acid or a strong base: the charge balance, the pH
// after an added volume, the species fractions, the simulated curve with its derivatives, the
// Gran quantity and the equivalence points.
#pragma once

#include "engine/result.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vsq::engine {

// The burette's content ("réactif").
enum class Reagent { Acid, Base };

// One acidity of the sample: used when ticked, its pKa otherwise ignored.
struct Acidity {
    bool ticked = false;
    double pKa = 20;
};

// One axis of the plot ("mini", "maxi", "pas").
struct TitrationAxis {
    double mini = 0;
    double maxi = 0;
    double step = 0;
};

// The pKa given to an acidity that is not ticked: K = 1e-20, so that it never dissociates.
inline constexpr double kUntickedPKa = 20;
// Water's ionic product (mol/L)^2.
inline constexpr double kWaterProduct = 1e-14;
// The bisection bracket on pH and its final width.
inline constexpr double kLowestPh = 0;
inline constexpr double kHighestPh = 14;
inline constexpr double kPhTolerance = 1e-9;
// The largest number of volume steps a curve may ask for.
inline constexpr int kMostTitrationSteps = 1'000'000;

struct TitrationOptions {
    double c0 = 1;    // sample concentration, mol/L
    double cr = 3;    // reagent concentration, mol/L
    double v0 = 50;   // sample volume, mL
    int steps = 1000; // volume steps over the volume axis ("résolution")
    std::array<Acidity, 3> acidities{{{true, 6.35}, {true, 10.35}, {false, 13}}};
    bool activity = false;                              // "coef. d'activité"
    std::array<double, 4> gammas{{0.5, 0.6, 0.7, 0.8}}; // activity coefficients of A, B, C, D
    bool initialPhTicked = true;                        // "pH initial de l'échantillon ="
    double initialPh = 7.85;
    Reagent reagent = Reagent::Acid;
    std::array<double, 2> turningPh{{4.5, 8.4}}; // indicators' "pH virage 1" and "2"
    TitrationAxis volumeAxis{0, 50, 5};          // mL
    TitrationAxis phAxis{0, 14, 1};
    bool secondDerivative = false; // "dérivée seconde"
    bool gran = false;             // "courbe de Gran"
};

// The sample's dissociation constants in the order used, mol/L: the ticked acidities in their
// order, then 1e-20 for the rest; corrected by the activity coefficients when asked.
struct AcidConstants {
    std::array<double, 3> k{{1e-20, 1e-20, 1e-20}};
    int ticked = 0; // n, the number of ticked acidities
};
AcidConstants acidConstants(const TitrationOptions& options);

// Fractions of A, B, C, D at `pH` (each 0 to 1, summing to 1), computed without overflow for
// any pH and pKa up to 100 in size.
std::array<double, 4> speciesFractions(const AcidConstants& constants, double pH);
// Mean number of protons the acid has released at `pH` (0 to 3).
double releasedProtons(const AcidConstants& constants, double pH);

// What is in the titration cell besides the sample: total volumes of strong base and strong
// acid, both mL of the reagent concentration.
struct CellContent {
    double base = 0;
    double acid = 0;
};

// The charge balance, mol/L: h - Kw/h + (base Cr - acid Cr - C0 V0 ñ) / (V0 + base + acid),
// decreasing in pH; zero at the cell's pH.
double chargeBalance(const TitrationOptions& options, const AcidConstants& constants,
                     CellContent content, double pH);
// The cell's pH: bisection of the charge balance on [0, 14] until the bracket is narrower than
// 1e-9; a balance that keeps its sign over the bracket gives the nearer end.
double cellPh(const TitrationOptions& options, const AcidConstants& constants, CellContent content);

// How the sample was brought to its initial pH before the titration starts.
struct InitialAdjustment {
    CellContent content; // the strong base (or acid) already added, mL
    std::string notice;  // says so when the sample needed acid; empty otherwise
};
// The content that brings the sample to `options.initialPh` when it is ticked (the charge
// balance solved for the volume), nothing added otherwise. An error when the reagent cannot
// reach that pH at any volume.
Result<InitialAdjustment> initialAdjustment(const TitrationOptions& options,
                                            const AcidConstants& constants);

// The cell after `added` mL of reagent on top of the initial adjustment.
CellContent contentAfter(const TitrationOptions& options, const InitialAdjustment& start,
                         double added);
// The abscissa of the drawing for `added` mL of reagent, mL: with the base reagent the total
// base in the cell (the adjustment included), with the acid reagent the acid added.
double abscissaOf(const TitrationOptions& options, const InitialAdjustment& start, double added);
// The reagent volume added that gives the abscissa `v` (the inverse of abscissaOf).
double addedAt(const TitrationOptions& options, const InitialAdjustment& start, double v);

// The Gran quantity: the hydrogen ion amount 10^-pH (V0 + v), v the volume added to the cell
// (mL), scaled by 20 / C0 so that it reads on the pH axis.
double granQuantity(const TitrationOptions& options, double pH, double cellVolume);

struct TitrationPoint {
    double v = 0;     // abscissa, mL
    double added = 0; // reagent volume added since the initial adjustment, mL
    double pH = 0;
    std::array<double, 4> fractions{}; // A, B, C, D, 0 to 1
    double d1 = 0;                     // dpH/dv, 1/mL; 0 at the first point
    double d2 = 0;                     // d2pH/dv2, 1/mL2; 0 at the first two points
    double gran = 0;                   // granQuantity
};

struct EquivalencePoint {
    double v = 0;     // abscissa, mL
    double added = 0; // reagent volume, mL
    double pH = 0;
};

struct TitrationCurve {
    AcidConstants constants;
    InitialAdjustment start;
    double volumeStep = 0; // mL
    std::vector<TitrationPoint> points;
    std::vector<EquivalencePoint> equivalences; // at most three, pH simulated at their volume
};

// The options' problems, as one message; none when a curve can be computed.
std::optional<Error> titrationProblem(const TitrationOptions& options);

// The curve: the reagent volume runs from the volume axis' mini to its maxi by (maxi - mini) /
// steps, stopping after the first point whose pH is 0.1 or less or 13.9 or more.
Result<TitrationCurve> titrationCurve(const TitrationOptions& options);

// The equivalence points of a computed curve: the middles of the steepest steps (where the second
// derivative turns against the first) beyond 1.5 mL, each more than 1 pH unit from the one
// before; at most three. The pH is the mean of the step's ends.
std::vector<EquivalencePoint> equivalencePoints(const std::vector<TitrationPoint>& points);

// "pH(5.000)=13.436": a volume and a pH, 3 decimals each.
std::string phReadOut(double added, double pH);

// The factor of the half-decade buttons: sqrt(10).
inline constexpr double kHalfDecade = 3.16227766016837933;

} // namespace vsq::engine
