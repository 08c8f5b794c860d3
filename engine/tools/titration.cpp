/*
 * Simulates the titration. titrationCurve checks the options with titrationProblem, turns the
 * ticked pKa into constants and finds the initial adjustment, then steps the reagent volume
 * evenly. At each volume, cellPh bisects chargeBalance (which uses releasedProtons), and the point
 * gets its species fractions, its Gran quantity and backward-difference derivatives.
 * equivalencePoints then reads those derivatives, and each equivalence pH is solved again at its
 * own volume. Volumes are in mL and concentrations in mol/L, so a volume times a concentration is
 * mmol.
 */
#include "titration.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vsq::engine {

namespace {

// ln 10, so that exp(-pH ln 10) is 10^-pH.
constexpr double kLn10 = 2.302585092994045684;
// pH limits where a curve stops: the acid and base ends of the bracket, almost reached.
constexpr double kLowStopPh = 0.1;
constexpr double kHighStopPh = 13.9;
// Equivalence points: the smallest product d2 x d1 (1/mL3) that counts, the volume (mL) before
// which none counts, and the pH gap that separates two of them.
constexpr double kTurnThreshold = 1e-6;
constexpr double kEarliestVolume = 1.5;
constexpr double kSeparatingPh = 1;
constexpr size_t kMostEquivalences = 3;
// The largest pKa in size the fractions are computed for without overflow.
constexpr double kLargestPKa = 100;

double hydrogen(double pH)
{
    return std::exp(-pH * kLn10);
}

// h^3, K1 h^2, K1K2 h, K1K2K3 divided by the largest of them, so that none overflows.
std::array<double, 4> scaledTerms(const AcidConstants& c, double h)
{
    // Dividing every term by the same largest one keeps their ratios, which are all that
    // releasedProtons uses. A largest term that is zero or infinite leaves the terms unscaled.
    std::array<double, 4> t{h * h * h, c.k[0] * h * h, c.k[0] * c.k[1] * h,
                            c.k[0] * c.k[1] * c.k[2]};
    const double largest = *std::max_element(t.begin(), t.end());
    if (largest > 0 && std::isfinite(largest))
        for (double& x : t)
            x /= largest;
    return t;
}

std::string format3(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", value == 0 ? 0.0 : value); // no "-0.000"
    return buffer;
}

bool positive(double x)
{
    return std::isfinite(x) && x > 0;
}

} // namespace

AcidConstants acidConstants(const TitrationOptions& options)
{
    AcidConstants c;
    for (const Acidity& a : options.acidities)
        if (a.ticked)
            c.k[static_cast<size_t>(c.ticked++)] = std::pow(10.0, -a.pKa);
    if (options.activity) {
        const std::array<double, 4>& g = options.gammas;
        for (size_t i = 0; i < 3; ++i)
            c.k[i] *= g[i] / g[i + 1];
    }
    return c;
}

std::array<double, 4> speciesFractions(const AcidConstants& constants, double pH)
{
    // The terms in log form, so that pH 0 or 14 with any pKa up to 100 stays finite.
    const double lh = -pH;
    const std::array<double, 4> logs{3 * lh, std::log10(constants.k[0]) + 2 * lh,
                                     std::log10(constants.k[0] * constants.k[1]) + lh,
                                     std::log10(constants.k[0]) + std::log10(constants.k[1]) +
                                         std::log10(constants.k[2])};
    // Subtracting the largest log makes the largest term exactly 1, so the sum is at least 1. With
    // pKa 6.35 and 10.35 at pH 7, the logs are -21, -20.35, -23.7 and -36.7, giving A 0.183 and B
    // 0.817.
    const double top = *std::max_element(logs.begin(), logs.end());
    std::array<double, 4> f{};
    double sum = 0;
    for (size_t i = 0; i < 4; ++i)
        sum += f[i] = std::exp((logs[i] - top) * kLn10);
    for (double& x : f)
        x /= sum;
    return f;
}

double releasedProtons(const AcidConstants& constants, double pH)
{
    const std::array<double, 4> t = scaledTerms(constants, hydrogen(pH));
    // Species B has released one proton, C two and D three; the scaling cancels in the ratio.
    return (t[1] + 2 * t[2] + 3 * t[3]) / (t[0] + t[1] + t[2] + t[3]);
}

double chargeBalance(const TitrationOptions& o, const AcidConstants& constants, CellContent content,
                     double pH)
{
    const double h = hydrogen(pH);
    // mL times mol/L is mmol, and mmol over the cell's mL is mol/L again.
    const double added = (content.base - content.acid) * o.cr; // mmol of strong base
    return h - kWaterProduct / h +
           (added - o.c0 * o.v0 * releasedProtons(constants, pH)) /
               (o.v0 + content.base + content.acid);
}

double cellPh(const TitrationOptions& options, const AcidConstants& constants, CellContent content)
{
    double low = kLowestPh, high = kHighestPh;
    double lowSign = chargeBalance(options, constants, content, low) > 0;
    double middle = (low + high) / 2;
    // Each round keeps the half whose ends give the balance opposite signs. Halving 14 down to
    // under 1e-9 takes 34 rounds.
    while (high - low >= kPhTolerance) {
        middle = (low + high) / 2;
        const bool sign = chargeBalance(options, constants, content, middle) > 0;
        if (sign == lowSign)
            low = middle;
        else
            high = middle;
    }
    return middle;
}

Result<InitialAdjustment> initialAdjustment(const TitrationOptions& o,
                                            const AcidConstants& constants)
{
    InitialAdjustment start;
    if (!o.initialPhTicked)
        return start;
    const double h = hydrogen(o.initialPh);
    // Negative free acid means free base: at pH 7.85 it is about -6.9e-7.
    const double free = h - kWaterProduct / h; // mol/L of free strong acid at that pH
    // The balance at the initial pH solved for the volume: the sample's released protons less
    // the free acid, brought by base; or the free acid missing, brought by acid.
    const double need = o.c0 * releasedProtons(constants, o.initialPh) - free; // mol/L
    if (need >= 0) {
        // A zero balance after a base volume b gives free (V0 + b) + b Cr - C0 V0 ñ = 0, so b = V0
        // need / (Cr + free). With the defaults (C0 1, V0 50, Cr 3, pKa 6.35 and 10.35, pH 7.85),
        // ñ is about 0.972 and b about 16.2 mL.
        const double room = o.cr + free;
        // When the room is zero or less, no positive volume solves the balance.
        if (room <= 0)
            return Error::invalidParameter("Le réactif à " + format3(o.cr) +
                                           " mol.L-1 ne peut pas amener l'échantillon au pH "
                                           "initial " +
                                           format3(o.initialPh) + " : la base est trop diluée");
        start.content.base = o.v0 * need / room;
        return start;
    }
    // With acid a, the balance gives free (V0 + a) - a Cr - C0 V0 ñ = 0, so a = V0 (-need) / (Cr -
    // free).
    const double room = o.cr - free;
    if (room <= 0)
        return Error::invalidParameter("Le réactif à " + format3(o.cr) +
                                       " mol.L-1 ne peut pas amener l'échantillon au pH "
                                       "initial " +
                                       format3(o.initialPh) + " : l'acide est trop dilué");
    start.content.acid = o.v0 * -need / room;
    start.notice = "Le pH initial " + format3(o.initialPh) +
                   " est plus acide que celui de l'échantillon : " + format3(start.content.acid) +
                   " mL d'acide à " + format3(o.cr) + " mol.L-1 sont ajoutés au départ";
    return start;
}

CellContent contentAfter(const TitrationOptions& options, const InitialAdjustment& start,
                         double added)
{
    CellContent c = start.content;
    (options.reagent == Reagent::Base ? c.base : c.acid) += added;
    return c;
}

double abscissaOf(const TitrationOptions& options, const InitialAdjustment& start, double added)
{
    // With base, the axis starts at the adjustment volume: 16.2 mL adjusted and 0 added gives v =
    // 16.2.
    return options.reagent == Reagent::Base ? added + start.content.base : added;
}

double addedAt(const TitrationOptions& options, const InitialAdjustment& start, double v)
{
    return options.reagent == Reagent::Base ? v - start.content.base : v;
}

double granQuantity(const TitrationOptions& options, double pH, double cellVolume)
{
    // For C0 1, V0 50, pH 3 and 10 mL in the cell: 1e-3 x 60 x 20 = 1.2.
    return hydrogen(pH) * (options.v0 + cellVolume) * 20 / options.c0;
}

std::optional<Error> titrationProblem(const TitrationOptions& o)
{
    std::string problem;
    const auto say = [&](const std::string& text) {
        // Messages are gathered one per line, so every problem is reported together.
        problem += (problem.empty() ? "" : "\n") + text;
    };
    if (!positive(o.c0))
        say("La concentration de l'échantillon doit être positive");
    if (!positive(o.cr))
        say("La concentration du réactif dans la burette doit être positive");
    if (!positive(o.v0))
        say("Le volume initial de l'échantillon doit être positif");
    if (o.steps < 1 || o.steps > kMostTitrationSteps)
        say("La résolution doit être un nombre de pas entre 1 et " +
            std::to_string(kMostTitrationSteps));
    const auto axis = [&](const TitrationAxis& a, const std::string& name) {
        if (!std::isfinite(a.mini) || !std::isfinite(a.maxi) || !(a.maxi > a.mini))
            say("L'axe " + name + " doit avoir un maxi plus grand que son mini");
        if (!positive(a.step))
            say("Le pas de l'axe " + name + " doit être positif");
        else if (std::isfinite(a.maxi - a.mini) && (a.maxi - a.mini) / a.step > 1000)
            say("Le pas de l'axe " + name + " donne plus de 1000 graduations");
    };
    axis(o.volumeAxis, "v");
    axis(o.phAxis, "pH");
    // The increasing order is checked only between ticked acidities, skipping unticked ones; the
    // first ticked one has nothing to compare with.
    double previous = -kLargestPKa - 1;
    int ticked = 0;
    for (size_t i = 0; i < o.acidities.size(); ++i) {
        const Acidity& a = o.acidities[i];
        if (!a.ticked)
            continue;
        const std::string name = "pKa" + std::to_string(i + 1);
        // The ±100 bound is the range over which speciesFractions stays finite.
        if (!std::isfinite(a.pKa) || std::fabs(a.pKa) > kLargestPKa)
            say(name + " doit être compris entre -100 et 100");
        else if (ticked > 0 && !(a.pKa > previous))
            say("Les pKa cochés doivent croître : " + name + " = " + format3(a.pKa) +
                " ne dépasse pas " + format3(previous));
        previous = a.pKa;
        ++ticked;
    }
    if (o.activity)
        for (size_t i = 0; i < o.gammas.size(); ++i)
            if (!positive(o.gammas[i]))
                say("Le coefficient d'activité de " + std::string(1, static_cast<char>('A' + i)) +
                    " doit être positif");
    if (o.initialPhTicked && !(o.initialPh >= kLowestPh && o.initialPh <= kHighestPh))
        say("Le pH initial de l'échantillon doit être compris entre 0 et 14");
    if (problem.empty())
        return std::nullopt;
    return Error::invalidParameter(problem);
}

Result<TitrationCurve> titrationCurve(const TitrationOptions& o)
{
    // The options are checked first, so what follows can divide by steps and by C0.
    if (auto problem = titrationProblem(o))
        return *problem;
    TitrationCurve curve;
    curve.constants = acidConstants(o);
    auto start = initialAdjustment(o, curve.constants);
    if (!start)
        return start.error();
    curve.start = *start;
    const double mini = o.volumeAxis.mini;
    // The defaults, 0 to 50 mL in 1000 steps, give 0.05 mL.
    const double step = (o.volumeAxis.maxi - mini) / o.steps;
    curve.volumeStep = step;
    curve.points.reserve(static_cast<size_t>(o.steps) + 1);
    for (int i = 0; i <= o.steps; ++i) {
        TitrationPoint p;
        // Each volume is computed from i, so no rounding builds up over the steps.
        p.added = mini + i * step;
        p.v = abscissaOf(o, curve.start, p.added);
        const CellContent content = contentAfter(o, curve.start, p.added);
        p.pH = cellPh(o, curve.constants, content);
        p.fractions = speciesFractions(curve.constants, p.pH);
        p.gran = granQuantity(o, p.pH, content.base + content.acid);
        if (!curve.points.empty()) {
            const TitrationPoint& previous = curve.points.back();
            // Backward differences: d1 exists from the second point and d2 from the third; both
            // stay 0 before that.
            p.d1 = (p.pH - previous.pH) / step;
            if (curve.points.size() > 1)
                p.d2 = (p.d1 - previous.d1) / step;
        }
        curve.points.push_back(p);
        // The point is pushed before the test, so the curve keeps its first extreme point and may
        // hold fewer than steps + 1 points.
        if (p.pH <= kLowStopPh || p.pH >= kHighStopPh)
            break;
    }
    curve.equivalences = equivalencePoints(curve.points);
    for (EquivalencePoint& e : curve.equivalences)
        e.pH = cellPh(o, curve.constants, contentAfter(o, curve.start, e.added));
    return curve;
}

std::vector<EquivalencePoint> equivalencePoints(const std::vector<TitrationPoint>& points)
{
    std::vector<EquivalencePoint> found;
    // Starting at 2 gives points i - 2 and i - 1 for the step, and points[i] its first defined d2.
    for (size_t i = 2; i < points.size() && found.size() < kMostEquivalences; ++i) {
        const TitrationPoint& p = points[i];
        const TitrationPoint& previous = points[i - 1];
        // Past the steepest slope: the curvature, which followed the slope, now turns against it.
        const bool turns = p.d2 * previous.d1 < -kTurnThreshold && previous.d2 * previous.d1 >= 0;
        if (!turns || p.v <= kEarliestVolume)
            continue;
        // A turn within 1 pH unit of the last point found is counted only once.
        if (!found.empty() && std::fabs(p.pH - found.back().pH) <= kSeparatingPh)
            continue;
        // The steepest step runs from point i - 2 to i - 1: its middle.
        const TitrationPoint& before = points[i - 2];
        found.push_back({(before.v + previous.v) / 2, (before.added + previous.added) / 2,
                         (before.pH + previous.pH) / 2});
    }
    return found;
}

std::string phReadOut(double added, double pH)
{
    return "pH(" + format3(added) + ")=" + format3(pH);
}

} // namespace vsq::engine
