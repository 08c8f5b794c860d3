// The computation of the analyses: one analysis worked by hand, the edge cases of the steps, the
// options, the run summary and the stop flag, and hostile cell texts. Every test runs with "."
// and "," as decimal separator.
#include "engine/computation/computation.h"

#include "engine/analysis_table.h"
#include "engine/constants_table.h"
#include "engine/feedback.h"
#include "engine/message.h"
#include "engine/number_format.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include "io/constants/phreeqc_database.h"

#include "tests/support/numbers.h"

#include "tests/support/separators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <numbers>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vsq::engine {
namespace {

using test::kSeparators;
using test::separatorName;

// Every activity model; the tests loop over all five.
constexpr ActivityModel kModels[] = {ActivityModel::Wateq, ActivityModel::DebyeHuckelSimple,
                                     ActivityModel::DebyeHuckel, ActivityModel::Guntelberg,
                                     ActivityModel::Davies};

// Labels used in traces and failure messages only.
const char* modelName(ActivityModel model)
{
    switch (model) {
    case ActivityModel::Wateq:
        return "WATEQ Debye-Hückel";
    case ActivityModel::DebyeHuckelSimple:
        return "Debye-Hückel simple";
    case ActivityModel::DebyeHuckel:
        return "Debye-Hückel";
    case ActivityModel::Guntelberg:
        return "Güntelberg";
    case ActivityModel::Davies:
        return "Davies";
    }
    // Reached only for a value outside the five enumerators the switch covers.
    return "";
}

// ---------------------------------------------------------------------------------------------
// Reading and writing cells.

// The "|"-fields of a cell, trimmed.
std::vector<std::string> fieldsOf(std::string_view cell)
{
    // Splits at every "|". A cell without a bar gives one field, an empty cell gives one empty
    // field, and "a|" gives "a" and "". Empty computed parts therefore keep their places.
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t bar = cell.find('|', start);
        fields.emplace_back(trimmed(cell.substr(
            start, bar == std::string_view::npos ? std::string_view::npos : bar - start)));
        if (bar == std::string_view::npos)
            return fields;
        start = bar + 1;
    }
}

// The largest error of format(x, width, decimals): half a unit of the coarser of the last
// significant digit and the last decimal.
long double shown(long double x, int width, int decimals)
{
    // Half a unit of the last decimal: 5e-6 for 5 decimals, 0.5 for none.
    const long double byDecimals = 0.5L * std::pow(10.0L, -decimals);
    // log10 of 0 is minus infinity, so for zero only the decimals bound the error.
    if (x == 0)
        return byDecimals;
    // For example, 292.89 has its first digit at 10^2.
    const long double firstDigit = std::floor(std::log10(std::fabs(x))); // its power of ten
    // Half a unit of the last of `width` significant digits. For 292.89 and width 5 this is 0.5 x
    // 10^(2 - 5 + 1) = 0.005; with 0 decimals, the 0.5 of the decimals wins.
    const long double bySignificance = 0.5L * std::pow(10.0L, firstDigit - width + 1);
    // The small factor and offset absorb the rounding of this computation itself, so a value just
    // on the half-unit boundary still passes.
    return std::max(bySignificance, byDecimals) * 1.0001L + 1e-15L;
}

// "+0%" of |x| when x > -0.5, else `prefix` and x to no decimals (halves away from zero).
std::string percentText(long double x, const char* prefix)
{
    // llround takes halves away from zero, so 7.5 gives 8.
    const long long rounded = std::llround(std::fabs(x));
    // Anything above -0.5 reads "+", small negatives included: -0.4 gives "+0%", while -0.6 gives
    // the prefix and "-1%".
    if (x > -0.5L)
        return "+" + std::to_string(rounded) + "%";
    // The prefix lets the balance text carry its leading space (" -1%"); the deviation text passes
    // "".
    return std::string(prefix) + "-" + std::to_string(rounded) + "%";
}

// A table of analyses with the canonical columns and the separator under test.
class Sheet {
public:
    // Row 0 holds the headers, hence one row more than there are analyses.
    explicit Sheet(char separator, int analyses = 1) : m_separator(separator)
    {
        // Every helper below writes numbers with this same separator.
        m_table.setDecimalSeparator(separator);
        resize(analyses);
    }
    void resize(int analyses)
    {
        m_table.setRowCount(analyses + 1);
        m_table.setAnalysisCount(analyses);
    }
    char separator() const { return m_separator; }
    AnalysisTable& table() { return m_table; }
    const AnalysisTable& table() const { return m_table; }

    int column(std::string_view name) const
    {
        // A missing header records a failure, yet the negative index still goes back to the
        // caller.
        const int c = m_table.findColumn(name);
        EXPECT_GE(c, 0) << "no column " << name;
        return c;
    }
    // A value in the general format with the separator, as a typed number.
    void setValue(int row, std::string_view name, long double x)
    {
        // 15 significant digits in the general format, as a typed number would look, so the value
        // reads back unchanged.
        m_table.setCell(row, column(name), formatGeneral(x, 15, m_separator));
    }
    // A number text whose "." stands for the separator.
    void setNumber(int row, std::string_view name, std::string_view text)
    {
        std::string s(text);
        // Lets tests write numbers with "." whatever the separator under test.
        std::replace(s.begin(), s.end(), '.', m_separator);
        m_table.setCell(row, column(name), s);
    }
    // A text as it is.
    void setText(int row, std::string_view name, std::string text)
    {
        // No replacement: used for texts that must stay exactly as given, such as lone separators
        // and blanks.
        m_table.setCell(row, column(name), std::move(text));
    }
    std::string text(int row, std::string_view name) const
    {
        return std::string(m_table.cell(row, column(name)));
    }
    std::vector<std::string> fields(int row, std::string_view name) const
    {
        return fieldsOf(m_table.cell(row, column(name)));
    }
    // The value of the n-th "|"-field (0 the first).
    long double number(int row, std::string_view name, size_t field = 0) const
    {
        // A missing field records a failure and gives NaN, so the caller's comparison fails too
        // instead of reading past the vector.
        const std::vector<std::string> f = fields(row, name);
        EXPECT_LT(field, f.size()) << name << ": [" << text(row, name) << "]";
        return field < f.size() ? parseNumber(f[field], m_separator) : NAN;
    }
    std::vector<std::vector<std::string>> snapshot() const
    {
        std::vector<std::vector<std::string>> rows;
        // Row 0, the headers, is included, so whole-sheet comparisons cover it.
        for (int r = 0; r < m_table.rowCount(); ++r)
            rows.push_back(m_table.rowTexts(r));
        return rows;
    }
    // A number written as the separator wants it.
    std::string format(long double x, int width, int decimals) const
    {
        // formatCell with the sheet's separator, so expected texts carry the same decimal mark as
        // the cells.
        return formatCell(x, width, decimals, m_separator);
    }

private:
    char m_separator;
    AnalysisTable m_table;
};

// The species and constants of a run: the built-in rows (no database file).
struct Tables {
    // Built-in mineral rows only; no database file is read, so the silica constants, which come
    // from the database, read 0.
    explicit Tables(char separator) : constants(separator) { constants.addBuiltinMinerals(); }
    SpeciesTable species;
    ConstantsTable constants;
};

// Notices and the stop flag, recorded.
class RecordingFeedback : public Feedback {
public:
    void notify(const Message& message) override { notices.push_back(message.render()); }
    bool stopRequested() override
    {
        // Counted on every call, so tests can see how often the run asks.
        ++stopChecks;
        // With stopAfter 2 the first call answers false and every later call true; 0 keeps the
        // answer false.
        return stopAfter > 0 && stopChecks >= stopAfter;
    }
    std::vector<std::string> notices;
    int stopAfter = 0; // the answer turns true at this check (0: never)
    int stopChecks = 0;
};

// The computation writes into the sheet's table in place; species and constants come from the
// given tables.
Result<RunSummary> runOn(Sheet& sheet, Tables& tables, const ComputationOptions& options,
                         Feedback* feedback = nullptr)
{
    // A test that ignores notices passes the default null.
    Computation computation(sheet.table(), tables.species, tables.constants, options, feedback);
    return computation.run();
}

// Without hydrogen, H3O+ and OH- are not derived from the pH and show "0", so the meq sums hold
// only the typed ions.
ComputationOptions withoutHydrogen(ActivityModel model = ActivityModel::Wateq)
{
    ComputationOptions options;
    options.model = model;
    options.withHydrogen = false;
    return options;
}

// ---------------------------------------------------------------------------------------------
// The computation written out by hand, from the species data as the species table lists them.

struct IonData {
    const char* name;
    long double molarMass; // g/mol
    int charge;
    long double conductivity; // molar conductivity at 20 degrees C, uS/cm per mmol/L
    long double size;         // å, "R[nm]"
    long double b;            // WATEQ coefficient b
};
// Copied from the species table's rows. HandAnalysis uses their molar masses, charges,
// conductivities, sizes and WATEQ b.
constexpr IonData kCa{"Ca", 40.08L, 2, 56, 5, 0.165L};
constexpr IonData kMg{"Mg", 24.305L, 2, 53.1L, 5.5L, 0.20L};
constexpr IonData kNa{"Na", 22.98977L, 1, 50.11L, 4, 0.075L};
constexpr IonData kK{"K", 39.0983L, 1, 73.5L, 3.5L, 0.015L};
constexpr IonData kHco3{"HCO3", 61.0171L, -1, 44.5L, 5.4L, 0};
constexpr IonData kCl{"Cl", 35.453L, -1, 68, 5, 0.05L};
constexpr IonData kSo4{"SO4", 96.0576L, -2, 76, 16, -0.04L};
constexpr IonData kH3o{"H3O+", 19.02322L, 1, 349.85L, 0, 0}; // no size, no b
constexpr IonData kOh{"OH-", 17.00734L, -1, 199.18L, 0, 0};

// 298.15 K is 25 degrees C: the temperature of the conductivity coefficients and of log K(25).
constexpr long double kKelvin = 273.15L;
constexpr long double kKelvin25 = 298.15L;

// Debye-Hückel A and B at Tk with the dielectric constant 80.3.
long double debyeA(long double tk)
{
    // At 288.15 K: 80.3 x 288.15 = 23138.4, and 1820000 x 23138.4^-1.5 = 0.51709.
    return 1820000 * std::pow(80.3L * tk, -1.5L);
}
long double debyeB(long double tk)
{
    // At 288.15 K: 50.3 x 23138.4^-0.5 = 0.33067.
    return 50.3L * std::pow(80.3L * tk, -0.5L);
}

// log10 of the activity coefficient; I in mol/L.
long double logGammaOf(ActivityModel model, const IonData& ion, long double i, long double tk)
{
    const long double a = debyeA(tk);
    const long double b = debyeB(tk);
    // Computed in int first: 4 for Ca, 1 for Na and Cl.
    const long double z2 = static_cast<long double>(ion.charge * ion.charge);
    const long double r = std::sqrt(i);
    switch (model) {
    case ActivityModel::Wateq:
        return -a * z2 * r / (1 + b * ion.size * r) + ion.b * i;
    case ActivityModel::DebyeHuckelSimple:
        return -a * z2 * r;
    case ActivityModel::DebyeHuckel:
        return -a * z2 * r / (1 + b * ion.size * r);
    case ActivityModel::Guntelberg:
        // The extended law with B times the size taken as 1.
        return -a * z2 * r / (1 + r);
    case ActivityModel::Davies:
        // Davies needs no ion size.
        return -a * z2 * (r / (1 + r) - 0.3L * i);
    }
    // Only reached for values outside the enumerators.
    return NAN;
}

// log K = A + B.Tk + C/Tk + D.log10(Tk) + E/Tk².
long double analytical(long double a, long double b, long double c, long double d, long double e,
                       long double tk)
{
    // For example, log K2 at 288.15 K gives -10.4284, as the worked figures state.
    return a + b * tk + c / tk + d * std::log10(tk) + e / (tk * tk);
}
// The built-in constants.
long double logK0(long double tk)
{
    return analytical(108.3865L, 0.01985076L, -6919.53L, -40.45154L, 669365.0L, tk);
}
long double logK1(long double tk)
{
    return analytical(-356.3094L, -0.06091960L, 21834.37L, 126.8339L, -1684915.0L, tk);
}
long double logK2(long double tk)
{
    return analytical(-107.8871L, -0.03252849L, 5151.79L, 38.92561L, -563713.9L, tk);
}
long double logKCalcite(long double tk)
{
    return analytical(-171.9065L, -0.077993L, 2839.319L, 71.595L, 0, tk);
}
long double logKAragonite(long double tk)
{
    return analytical(-171.9773L, -0.077993L, 2903.293L, 71.595L, 0, tk);
}
long double logKGypsum(long double tk)
{
    return analytical(68.2401L, 0, -3221.51L, -25.0627L, 0, tk);
}
long double logKAnhydrite(long double tk)
{
    return analytical(197.52L, 0, -8669.8L, -69.835L, 0, tk);
}
// Dolomite has only log K(25) = -16.54 and dH = -11.09 kcal/mol: van 't Hoff.
long double logKDolomite(long double tk)
{
    // The enthalpy goes from kcal to J (x 1000 x 4.18) and is divided by R = 8.3143, and ln 10
    // turns ln K into log K. At 298.15 K the correction is 0, so log K stays -16.54.
    return -16.54L - (1 / tk - 1 / kKelvin25) * -11.09L * 1000 * 4.18L / 8.3143L /
                         std::numbers::ln10_v<long double>;
}

struct HandIon {
    IonData data;
    // mmol and meq are derived from mg in sums().
    long double mg = 0;
    long double mmol = 0;
    long double meq = 0;
    // Starts at 1, so the first hydrogen pass takes ideal activities.
    long double gamma25 = 1; // at 25 degrees C, for the conductivity
    long double gamma = 1;   // at the sample's temperature
};

// One analysis computed step by step as the program should.
class HandAnalysis {
public:
    // H3O+ and OH- are appended after the given ions with 0 mg, so they enter every sum and add
    // nothing when hydrogen is off. compute() runs at once, so a constructed object already holds
    // its results.
    HandAnalysis(std::vector<std::pair<IonData, long double>> ions, long double temperature,
                 long double pH, ActivityModel model, bool withHydrogen)
        : m_temperature(temperature), m_pH(pH), m_model(model), m_withHydrogen(withHydrogen)
    {
        for (const auto& [data, mg] : ions)
            m_ions.push_back(HandIon{data, mg});
        m_ions.push_back(HandIon{kH3o, 0});
        m_ions.push_back(HandIon{kOh, 0});
        compute();
    }

    const HandIon& ion(std::string_view name) const
    {
        for (const HandIon& ion : m_ions)
            if (name == ion.data.name)
                return ion;
        static const HandIon kAbsent{IonData{"", 0, 0, 0, 0, 0}};
        return kAbsent;
    }
    // log10 of the activity in mol/L.
    long double logActivity(std::string_view name) const
    {
        const HandIon& i = ion(name);
        // γ x mmol / 1000 is the activity in mol/L. For Ca in the worked analysis this is
        // log10(0.70653 x 1 / 1000).
        return std::log10(i.gamma * i.mmol / 1000);
    }
    long double tk() const { return m_temperature + kKelvin; }
    long double pH() const { return m_pH; }

    long double cations = 0, anions = 0; // meq/L
    long double tds = 0;                 // mg/L
    long double ionicStrength = 0;       // mol/L
    long double conductivity = 0;        // uS/cm, at Tc = 25

private:
    // Used only for H3O+ and OH-, which the constructor always appends. The reference therefore
    // points into m_ions, which is never resized after construction.
    HandIon& mutableIon(std::string_view name) { return const_cast<HandIon&>(ion(name)); }
    // Step 6: the sums start again at every call.
    void sums()
    {
        // Reset first, because sums() runs once per hydrogen pass and once more afterwards.
        cations = anions = tds = ionicStrength = 0;
        for (HandIon& i : m_ions) {
            i.mmol = i.mg / i.data.molarMass;
            i.meq = std::abs(i.data.charge) * i.mmol;
            tds += i.mg;
            // For example, Ca at 1 mmol/L with z = 2 adds 1 / 1000 x 4 / 2 = 0.002 mol/L.
            ionicStrength += i.mmol / 1000 * i.data.charge * i.data.charge / 2;
            // An uncharged ion falls into the anion branch but adds 0 meq, since meq is |z| x
            // mmol.
            if (i.data.charge > 0)
                cations += i.meq;
            else
                anions += i.meq;
        }
    }
    void compute()
    {
        HandIon& h = mutableIon("H3O+");
        HandIon& oh = mutableIon("OH-");
        if (m_withHydrogen) {
            // Three passes: H3O+ and OH- from the pH and the coefficients of the pass before
            // (1 at the first), the sums, the coefficients at 25 degrees C.
            for (int pass = 0; pass < 3; ++pass) {
                // The pH gives the activity 10^-pH mol/L; dividing by γ gives the concentration,
                // and M x 1000 turns it into mg/L. At pH 7.5 and γ 1: 10^-7.5 x 19.02322 x 1000 =
                // 6.0157e-4 mg/L.
                h.mg = std::pow(10.0L, -m_pH) / h.gamma25 * kH3o.molarMass * 1000;
                // OH- from pOH = 14 - pH.
                oh.mg = std::pow(10.0L, -(14 - m_pH)) / oh.gamma25 * kOh.molarMass * 1000;
                sums();
                // Between passes only H3O+ and OH- update their coefficients, at 25 degrees C,
                // from the ionic strength just summed.
                h.gamma25 = std::pow(10.0L, logGammaOf(m_model, kH3o, ionicStrength, kKelvin25));
                oh.gamma25 = std::pow(10.0L, logGammaOf(m_model, kOh, ionicStrength, kKelvin25));
            }
        }
        // The final sums use the last pass's H3O+ and OH-; without hydrogen both stay at 0 mg.
        sums();
        // Step 7: conductivity at 25 degrees C (Tc = 25 leaves it as it is).
        conductivity = 0;
        for (HandIon& i : m_ions) {
            // Every ion's 25-degree coefficient comes from the final ionic strength, replacing the
            // pass values of H3O+ and OH-.
            i.gamma25 = std::pow(10.0L, logGammaOf(m_model, i.data, ionicStrength, kKelvin25));
            // Per ion: |z| x γ x mmol x molar conductivity x 1.109.
            conductivity +=
                std::abs(i.data.charge) * i.gamma25 * i.mmol * i.data.conductivity * 1.109L;
        }
        // Above 40000 only the excess is divided by 1.5: 50000 becomes 10000 / 1.5 + 40000 =
        // 46666.67.
        if (conductivity > 40000)
            conductivity = (conductivity - 40000) / 1.5L + 40000;
        // Step 8: coefficients at the sample's temperature.
        for (HandIon& i : m_ions)
            i.gamma = std::pow(10.0L, logGammaOf(m_model, i.data, ionicStrength, tk()));
    }

    std::vector<HandIon> m_ions;
    long double m_temperature;
    long double m_pH;
    ActivityModel m_model;
    bool m_withHydrogen;
};

// The Ryznar class of an index.
const char* ryznarClass(long double ri)
{
    // Each bound belongs to the higher class: 4 is "Très incrustante", 7.5 "Fortement corrosive",
    // 9 "Très fortement corrosive".
    if (ri < 4)
        return "hors cadre";
    if (ri < 5)
        return "Très incrustante";
    if (ri < 6)
        return "Faiblement incrustante";
    if (ri < 7)
        return "Equilibre";
    if (ri < 7.5L)
        return "Légèrement corrosive";
    if (ri < 9)
        return "Fortement corrosive";
    return "Très fortement corrosive";
}

// =============================================================================================
// One analysis worked by hand.
//
// Ca 40.08, Mg 24.305, Na 22.98977, HCO3 2 x 61.0171, Cl 35.453, SO4 96.0576 / 2 mg/L, pH 7.5,
// T 15 degrees C, c25°C 300 uS/cm, "sans H+":
//   mmol/L = mg/L / M:  Ca 1, Mg 1, Na 1, HCO3 2, Cl 1, SO4 0.5
//   meq/L = |z| mmol:   Ca 2, Mg 2, Na 1 -> cations 5;  HCO3 2, Cl 1, SO4 1 -> anions 4
//   balance = (5 - 4) / (5 + 4) x 100 = 11.11 % -> "+11%"
//   TDS = 292.89077 mg/L; dry residue = TDS - 31 x meq(HCO3) = 230.89077
//   I = 1/2 sum(mmol / 1000 x z²) = (4 + 4 + 1 + 2 + 1 + 0.5 x 4) / 2000 = 0.007 mol/L
//   Tk = 288.15 K: A = 1820000 (80.3 Tk)^-1.5 = 0.51709, B = 50.3 (80.3 Tk)^-0.5 = 0.33067
//   γ(Ca) = 10^(log γ), √I = 0.083666:
//     WATEQ   -A 4 √I / (1 + B 5 √I) + 0.165 I  -> 0.70653
//     DH simple          -A 4 √I               -> 0.67135
//     DH      -A 4 √I / (1 + B 5 √I)           -> 0.70466
//     Güntelberg -A 4 √I / (1 + √I)            -> 0.69232
//     Davies  -A 4 (√I / (1 + √I) - 0.3 I)     -> 0.69928
//   log a(CO3) = log K2(Tk) + log a(HCO3) + pH, log K2(288.15) = -10.4284
//   SI calcite = log a(Ca) + log a(CO3) - log Kc(Tk), log Kc(288.15) = -8.4302; WATEQ: -0.386
// =============================================================================================

class WorkedAnalysis : public ::testing::TestWithParam<char> {};
INSTANTIATE_TEST_SUITE_P(Separators, WorkedAnalysis, ::testing::ValuesIn(kSeparators),
                         separatorName);

// The amounts of the worked figures: 1 mmol/L of each ion, except HCO3 at 2 and SO4 at 0.5.
const std::vector<std::pair<IonData, long double>> kWorkedIons = {
    {kCa, 40.08L},         {kMg, 24.305L}, {kNa, 22.98977L},
    {kHco3, 2 * 61.0171L}, {kCl, 35.453L}, {kSo4, 96.0576L / 2},
};

// Texts as a user would type them: "." replaced by the separator, ions in the general format.
void fillWorked(Sheet& sheet, int row)
{
    sheet.setText(row, "Nom", "main à la main");
    sheet.setNumber(row, "T°C", "15");
    sheet.setNumber(row, "pH", "7.5");
    sheet.setNumber(row, "c25°C", "300");
    for (const auto& [ion, mg] : kWorkedIons)
        sheet.setValue(row, ion.name, mg);
}

TEST(WorkedAnalysisByHand, TheFiguresOfTheHeaderComment)
{
    // The literal figures above, so that the model below is itself checked once.
    const HandAnalysis hand(kWorkedIons, 15, 7.5L, ActivityModel::Wateq, false);
    // Tolerances of 1e-15 hold because each amount is the molar mass times a simple factor, so
    // mmol comes out whole or half.
    EXPECT_TRUE(test::near(hand.cations, 5, 1e-15L));
    EXPECT_TRUE(test::near(hand.anions, 4, 1e-15L));
    EXPECT_TRUE(test::near(hand.ionicStrength, 0.007L, 1e-15L));
    EXPECT_TRUE(test::near(hand.tds, 292.89077L, 1e-12L));
    EXPECT_TRUE(test::near(debyeA(288.15L), 0.51709L, 1e-5L));
    EXPECT_TRUE(test::near(debyeB(288.15L), 0.33067L, 1e-5L));
    EXPECT_TRUE(test::near(hand.ion("Ca").gamma, 0.70653L, 1e-5L));
    EXPECT_TRUE(test::near(logK2(288.15L), -10.4284L, 1e-4L));
    EXPECT_TRUE(test::near(logKCalcite(288.15L), -8.4302L, 1e-4L));
    // SI of calcite: log a(Ca) + log a(CO3) - log Kc, with log a(CO3) = log K2 + log a(HCO3) + pH.
    const long double si = hand.logActivity("Ca") + logK2(hand.tk()) + hand.logActivity("HCO3") +
                           7.5L - logKCalcite(hand.tk());
    EXPECT_TRUE(test::near(si, -0.386L, 1e-3L));

    // The other models for Ca, as listed.
    const std::pair<ActivityModel, long double> gammas[] = {
        {ActivityModel::DebyeHuckelSimple, 0.67135L},
        {ActivityModel::DebyeHuckel, 0.70466L},
        {ActivityModel::Guntelberg, 0.69232L},
        {ActivityModel::Davies, 0.69928L}};
    for (const auto& [model, gamma] : gammas) {
        // Only the model changes; hydrogen stays off, as in the worked figures.
        const HandAnalysis other(kWorkedIons, 15, 7.5L, model, false);
        EXPECT_TRUE(test::near(other.ion("Ca").gamma, gamma, 1e-5L)) << modelName(model);
    }
}

TEST_P(WorkedAnalysis, EveryModelAndHydrogenModeGivesTheHandCells)
{
    const char sep = GetParam();
    // Five models times two hydrogen modes make ten runs, each on a fresh sheet and fresh tables.
    for (const ActivityModel model : kModels) {
        for (const bool withHydrogen : {false, true}) {
            SCOPED_TRACE(std::string(modelName(model)) +
                         (withHydrogen ? ", avec H+" : ", sans H+"));
            Sheet sheet(sep);
            fillWorked(sheet, 1);
            Tables tables(sep);
            ComputationOptions options;
            options.model = model;
            options.withHydrogen = withHydrogen;
            RecordingFeedback feedback;
            auto summary = runOn(sheet, tables, options, &feedback);
            ASSERT_TRUE(summary.has_value());
            // The worked analysis stays within every range, so no notice is expected.
            EXPECT_TRUE(feedback.notices.empty());

            // The hand model takes the same options as the run, so each figure below is compared
            // with its own mode.
            const HandAnalysis hand(kWorkedIons, 15, 7.5L, model, withHydrogen);
            const long double tk = hand.tk();
            const long double pH = 7.5L;

            // H3O+ and OH-: "0" without H+, else 10^-pH / γ x M x 1000 mg/L.
            if (withHydrogen) {
                // Relative tolerance because these values are tiny: about 6e-4 mg/L of H3O+ at pH
                // 7.5.
                EXPECT_TRUE(
                    test::nearRelative(sheet.number(1, "H3O+"), hand.ion("H3O+").mg, 1e-12L));
                EXPECT_TRUE(test::nearRelative(sheet.number(1, "OH-"), hand.ion("OH-").mg, 1e-12L));
            } else {
                // Without hydrogen the first field is the literal "0".
                EXPECT_EQ(sheet.fields(1, "H3O+")[0], "0");
                EXPECT_EQ(sheet.fields(1, "OH-")[0], "0");
            }

            // The sums and the balance.
            EXPECT_TRUE(test::near(sheet.number(1, "Cations[meq]"), hand.cations,
                                   shown(hand.cations, 5, 5)));
            EXPECT_TRUE(
                test::near(sheet.number(1, "Anions[meq]"), hand.anions, shown(hand.anions, 5, 5)));
            // (5 - 4) / (5 + 4) x 100 = 11.11, shown "+11%" in every mode.
            const long double balance =
                (hand.cations - hand.anions) / (hand.cations + hand.anions) * 100;
            EXPECT_EQ(sheet.text(1, "Balance"), "+11%");
            // TDS with no decimals, then the dry residue TDS - 31 x meq(HCO3): 292.89 - 62 =
            // 230.89, shown "231".
            EXPECT_EQ(sheet.text(1, "TDS"),
                      sheet.format(hand.tds, 5, 0) + "      | " +
                          sheet.format(hand.tds - 31 * hand.ion("HCO3").meq, 4, 0));
            // The worked figures apply to this mode only.
            if (!withHydrogen && model == ActivityModel::Wateq) {
                // The figures of the header comment, as the cells show them.
                auto withSep = [sep](std::string text) {
                    std::replace(text.begin(), text.end(), '.', sep);
                    return text;
                };
                EXPECT_EQ(sheet.text(1, "TDS"), "    293      |   231");
                // Ca: the value part "40.08" padded, meq 2.00000, γ 0.70653, and activity γ x 1
                // mmol/L = 0.70653.
                EXPECT_EQ(sheet.text(1, "Ca"), withSep("40.08" + std::string(10, ' ') +
                                                       " | 2.00000  | 0.70653  | 0.70653"));
                // SI -0.386 shown with two decimals; 10^-0.386 = 0.411 is shown 0.41.
                EXPECT_EQ(sheet.text(1, "IsCalcite"), withSep("  -0.39    |    0.41"));
                // I = 0.007 mol/L is shown times 1000: 7.
                EXPECT_EQ(sheet.fields(1, "FI")[0], withSep("7.00000"));
            }

            // Ionic strength: "FI" = I x 1000 | c x 0.016230838593327322.
            EXPECT_TRUE(test::near(sheet.number(1, "FI", 0), hand.ionicStrength * 1000,
                                   shown(hand.ionicStrength * 1000, 5, 5)));
            const long double c = hand.conductivity;
            EXPECT_TRUE(test::near(sheet.number(1, "FI", 1), c * 0.016230838593327322L,
                                   shown(c * 0.016230838593327322L, 5, 5)));

            // The composite ion cells: value | meq | γ | activity.
            for (const auto& [ion, mg] : kWorkedIons) {
                SCOPED_TRACE(ion.name);
                const HandIon& h = hand.ion(ion.name);
                const std::vector<std::string> f = sheet.fields(1, ion.name);
                ASSERT_EQ(f.size(), 4u);
                EXPECT_EQ(f[0], formatGeneral(mg, 15, sep));
                EXPECT_TRUE(test::near(parseNumber(f[1], sep), h.meq, shown(h.meq, 5, 5)));
                EXPECT_TRUE(test::near(parseNumber(f[2], sep), h.gamma, shown(h.gamma, 5, 5)));
                EXPECT_TRUE(test::near(parseNumber(f[3], sep), h.gamma * h.mmol,
                                       shown(h.gamma * h.mmol, 5, 5)));
            }
            // The value part is padded with two spaces per character short of 10.
            const std::string ca = formatGeneral(40.08L, 15, sep);
            // "40.08" has 5 characters, 5 short of 10, so it takes 10 spaces; the 18 characters
            // are 5 + 10 + " | ".
            EXPECT_EQ(sheet.text(1, "Ca").substr(0, 18), ca + std::string(10, ' ') + " | ");

            // Conductivity: c >= 10 has no decimals; cC = (c - 300) x 100 / (c + 300).
            EXPECT_EQ(sheet.text(1, "cCALC"), sheet.format(c, 5, 0));
            const long double cC = (c - 300) * 100 / (c + 300);
            // Deviation texts put nothing before the minus, unlike the balance text.
            EXPECT_EQ(sheet.text(1, "cC±%"), percentText(cC, ""));
            // |Bal| > 7 and Bal x cC > 0; no suspicion applies.
            EXPECT_EQ(sheet.text(1, "refaire"), balance * cC > 0 ? "+ cations" : "- anions");

            // Saturation: log a = log10(γ mmol / 1000).
            const long double logCa = hand.logActivity("Ca");
            const long double logMg = hand.logActivity("Mg");
            const long double logSo4 = hand.logActivity("SO4");
            const long double logCo3 = logK2(tk) + hand.logActivity("HCO3") + pH;
            const long double siCalcite = logCa + logCo3 - logKCalcite(tk);
            const long double siAragonite = logCa + logCo3 - logKAragonite(tk);
            // Dolomite counts Ca, Mg and two carbonates.
            const long double siDolomite = logCa + logMg + 2 * logCo3 - logKDolomite(tk);
            const long double siGypsum = logCa + logSo4 - logKGypsum(tk);
            const long double siAnhydrite = logCa + logSo4 - logKAnhydrite(tk);
            const std::pair<const char*, long double> indices[] = {{"IsCalcite", siCalcite},
                                                                   {"IsAragonite", siAragonite},
                                                                   {"IsDolomite", siDolomite},
                                                                   {"IsGypse", siGypsum},
                                                                   {"IsAnhydrite", siAnhydrite}};
            for (const auto& [name, si] : indices) {
                SCOPED_TRACE(name);
                // The index and its antilog, each to two decimals.
                EXPECT_TRUE(test::near(sheet.number(1, name, 0), si, shown(si, 5, 2)));
                const long double is = std::pow(10.0L, si);
                EXPECT_TRUE(test::near(sheet.number(1, name, 1), is, shown(is, 5, 2)));
            }
            // pHs = pH - SI, or pH - SI / 2 for dolomite with its two carbonates. The 0.0051
            // allows for rounding to two decimals.
            EXPECT_TRUE(test::near(sheet.number(1, "pHs calcite"), pH - siCalcite, 0.0051L));
            EXPECT_TRUE(test::near(sheet.number(1, "pHs aragonite"), pH - siAragonite, 0.0051L));
            EXPECT_TRUE(
                test::near(sheet.number(1, "pHs dolomite"), pH - 0.5L * siDolomite, 0.0051L));
            // Ryznar RI = 2 pHs - pH with pHs = pH - SI. Langelier LSI is the calcite index
            // itself; LSI >= 0 means incrusting.
            const long double ri = 2 * (pH - siCalcite) - pH;
            const long double lsi = siCalcite;
            // The header itself holds tabs; the cell joins its four parts with two spaces and a
            // tab.
            EXPECT_EQ(sheet.text(1, "Ryznar\tR-tendance\tLangelier\tL-tendance"),
                      sheet.format(ri, 5, 2) + "  \t" + ryznarClass(ri) + "  \t" +
                          sheet.format(lsi, 5, 2) + "  \t" +
                          (lsi >= 0 ? "eau incrustante" : "eau agressive"));

            // Carbonate system at equilibrium and from the alkalinity (TAC empty: HCO3).
            const long double logH2co3 = hand.logActivity("HCO3") - pH - logK1(tk);
            // mol/L times 1000 gives the mmol/L of the first field; the second field is that value
            // times 62.025.
            const long double h2co3 = std::pow(10.0L, logH2co3) * 1000; // mmol/L
            EXPECT_TRUE(
                test::near(sheet.number(1, "H2CO3 éq.[mmol/L]", 0), h2co3, shown(h2co3, 5, 3)));
            EXPECT_TRUE(test::near(sheet.number(1, "H2CO3 éq.[mmol/L]", 1), h2co3 * 62.025L,
                                   shown(h2co3 * 62.025L, 5, 2)));
            // log pCO2 = log a(H2CO3) - log K0. The cell shows the pressure first, then its log.
            const long double logPco2 = logH2co3 - logK0(tk);
            EXPECT_TRUE(test::near(sheet.number(1, "pCO2 éq.[atm]", 0), std::pow(10.0L, logPco2),
                                   shown(std::pow(10.0L, logPco2), 6, 5)));
            EXPECT_TRUE(
                test::near(sheet.number(1, "pCO2 éq.[atm]", 1), logPco2, shown(logPco2, 5, 2)));
            // Carbonate from the same equilibrium as the saturation indices, in mmol/L; the second
            // field multiplies it by 60.0092.
            const long double co3 = std::pow(10.0L, logCo3) * 1000; // mmol/L
            EXPECT_TRUE(test::near(sheet.number(1, "CO3calc", 0), co3, shown(co3, 6, 5)));
            EXPECT_TRUE(test::near(sheet.number(1, "CO3calc", 1), co3 * 60.0092L,
                                   shown(co3 * 60.0092L, 5, 3)));
            const long double k0 = std::pow(10.0L, logK0(tk));
            const long double k1 = std::pow(10.0L, logK1(tk));
            const long double k2 = std::pow(10.0L, logK2(tk));
            const long double h = std::pow(10.0L, -pH);
            // Fractions of total carbonate as H2CO3, HCO3 and CO3 at this pH, from K1 and K2; the
            // three sum to 1.
            const long double a0 = 1 / (k1 / h + 1 + k1 * k2 / (h * h));
            const long double a1 = 1 / (h / k1 + 1 + k2 / h);
            const long double a2 = 1 / (h * h / (k1 * k2) + h / k2 + 1);
            // Total carbonate CT from an alkalinity of 2 meq/L (the HCO3 meq, since TAC is empty):
            // alkalinity = CT (α1 + 2 α2).
            const long double ct = 2 / (2 * a2 + a1);
            // _TAC shows the alkalinity used and the HCO3 meq, both 2 here.
            EXPECT_TRUE(test::near(sheet.number(1, "_TAC", 0), 2, shown(2, 9, 8)));
            EXPECT_TRUE(test::near(sheet.number(1, "_TAC", 1), 2, shown(2, 9, 8)));
            EXPECT_TRUE(test::near(sheet.number(1, "CMTD", 0), ct, shown(ct, 9, 8)));
            EXPECT_TRUE(test::near(sheet.number(1, "CMTD", 1), 2, shown(2, 9, 8)));
            // The third CMTD field lists the three log K at the sample's temperature, then the
            // temperature.
            EXPECT_EQ(sheet.fields(1, "CMTD")[2], "k0=" + sheet.format(logK0(tk), 5, 3) +
                                                      "  k1=" + sheet.format(logK1(tk), 5, 3) +
                                                      "  k2=" + sheet.format(logK2(tk), 5, 3) +
                                                      " T=" + sheet.format(15, 5, 2));
            const std::pair<const char*, long double> fractions[] = {
                {"_H2CO3", a0}, {"_HCO3", a1}, {"_CO3", a2}};
            for (const auto& [name, alpha] : fractions) {
                SCOPED_TRACE(name);
                EXPECT_TRUE(
                    test::near(sheet.number(1, name, 0), alpha * ct, shown(alpha * ct, 6, 5)));
                EXPECT_TRUE(test::near(sheet.number(1, name, 1), alpha, shown(alpha, 5, 3)));
            }
            // pCO2 from the H2CO3 amount: mmol/L to mol/L, then divided by K0.
            const long double pco2 = a0 * ct / k0 / 1000;
            EXPECT_TRUE(test::near(sheet.number(1, "_pCO2", 0), pco2, shown(pco2, 6, 5)));
            EXPECT_TRUE(test::near(sheet.number(1, "_pCO2", 1), std::log10(pco2),
                                   shown(std::log10(pco2), 5, 2)));

            // Hardness, indices, ratios, Durov.
            EXPECT_TRUE(test::near(sheet.number(1, "dureté[°THf]"), 20, 1e-9L));
            // IEB = 1 - (meq Na + meq K) / meq Cl = 1 - 1 / 1 = 0.
            EXPECT_TRUE(test::near(sheet.number(1, "IEB"), 0, shown(0, 4, 3)));
            // Cl / (Cl + HCO3) = 1 / (1 + 2), the same in mmol and in meq.
            EXPECT_TRUE(test::near(sheet.number(1, "Cl/Cl+HCO3"), 1.0L / 3, shown(0.3333L, 5, 4)));
            // In meq: Na 1, no K, Ca 2, so 1 / 3; in mmol it would be 1 / 2.
            EXPECT_TRUE(
                test::near(sheet.number(1, "Na+K/Na+K+Ca"), 1.0L / 3, shown(0.3333L, 5, 4)));
            EXPECT_TRUE(test::near(sheet.number(1, "Mg/Ca"), 1, shown(1, 4, 3)));
            EXPECT_TRUE(test::near(sheet.number(1, "Ca/Mg"), 1, shown(1, 4, 3)));
            EXPECT_TRUE(test::near(sheet.number(1, "Cl/Na"), 1, shown(1, 4, 3)));
            // K, Sr and Br are absent from the worked analysis, so their ratios stay empty.
            EXPECT_EQ(sheet.text(1, "Na/K"), "");
            EXPECT_EQ(sheet.text(1, "Sr/Ca"), "");
            EXPECT_EQ(sheet.text(1, "Br/Cl"), "");
            EXPECT_TRUE(test::near(sheet.number(1, "Na+K"), 1, shown(1, 4, 3)));
            EXPECT_TRUE(test::near(sheet.number(1, "Ca+Mg"), 4, shown(4, 4, 3)));
            EXPECT_TRUE(test::near(sheet.number(1, "Ca+Mg-Na-K", 0), 60, shown(60, 4, 3)));
            // 3 is the 4 meq/L of Ca plus Mg less the 1 of Na plus K.
            EXPECT_TRUE(test::near(sheet.number(1, "Ca+Mg-Na-K", 1), 3, shown(3, 4, 3)));
            EXPECT_TRUE(test::near(sheet.number(1, "Durov_Y_NaK_Ca"), 60, shown(60, 4, 3)));
            EXPECT_TRUE(test::near(sheet.number(1, "HCO3+CO3-Cl-SO4", 0), 0, shown(0, 4, 3)));
            EXPECT_TRUE(test::near(sheet.number(1, "Durov_X_SO4_HCO3"), 62.5L, shown(62.5L, 4, 3)));
            EXPECT_TRUE(test::near(sheet.number(1, "Act.Rés.Ca"), 0, shown(0, 4, 5)));
            EXPECT_TRUE(test::near(sheet.number(1, "Act.Rés.Ca+Mg"), -2, shown(2, 4, 5)));

            // Balance-closing values.
            const long double closeHco3 =
                (hand.ion("HCO3").meq + hand.cations - hand.anions) * kHco3.molarMass;
            EXPECT_EQ(sheet.text(1, "Bal=0% si HCO3="),
                      sheet.format(closeHco3, 5, 0) + " |" +
                          sheet.format(hand.ion("HCO3").meq * kHco3.molarMass, 4, 1));
            const long double meqCa = hand.ion("Ca").meq;
            // The Ca that closes the balance: G = (2 + 4 - 5) x 40.08 / 2 = 20.04 mg/L. f1 = (2 -
            // 5 + 4) / 2 = 0.5 is the factor on the Ca meq.
            const long double g = (meqCa + hand.anions - hand.cations) * kCa.molarMass / 2;
            const long double f1 = (meqCa - hand.cations + hand.anions) / meqCa;
            // f2 compares the measured 300 uS/cm with the calculated c, through 20.04 mg per meq
            // of Ca and Ca's molar conductivity of 56.
            const long double f2 =
                (300 - c) * 20.04L / 56 / (meqCa * 20.04L) / hand.ion("Ca").gamma + 1;
            const std::string f2Text =
                f2 < 0.1L || f2 > 10 ? std::string("-  | ") : sheet.format(f2, 2, 1) + "  |  ";
            EXPECT_EQ(sheet.text(1, "Bal=0% si Ca="),
                      "   " + sheet.format(f1, 2, 1) + "  |  " + f2Text + sheet.format(g, 5, 2));
        }
    }
}

// =============================================================================================
// pH.

class PhCases : public ::testing::TestWithParam<char> {};
INSTANTIATE_TEST_SUITE_P(Separators, PhCases, ::testing::ValuesIn(kSeparators), separatorName);

TEST_P(PhCases, AMissingPhIsSevenWithoutMessage)
{
    const char sep = GetParam();
    Sheet reference(sep);
    fillWorked(reference, 1);
    // The same analysis at pH 7, the reference for the missing pH.
    reference.setNumber(1, "pH", "7");
    Tables tables(sep);
    ASSERT_TRUE(runOn(reference, tables, ComputationOptions{}).has_value());

    // An empty cell, a blank and a lone separator all count as a missing pH.
    for (const char* text : {"", " ", ",", "."}) {
        SCOPED_TRACE(std::string("pH [") + text + "]");
        Sheet sheet(sep);
        fillWorked(sheet, 1);
        sheet.setText(1, "pH", text);
        RecordingFeedback feedback;
        ASSERT_TRUE(runOn(sheet, tables, ComputationOptions{}, &feedback).has_value());
        EXPECT_TRUE(feedback.notices.empty());
        // Every cell but the pH itself as with pH 7.
        auto got = sheet.snapshot();
        auto want = reference.snapshot();
        // The pH cell is set to the reference's text, so the comparison covers every other cell.
        got[1][static_cast<size_t>(sheet.column("pH"))] = "7";
        EXPECT_EQ(got, want);
    }
}

TEST_P(PhCases, AnOutOfRangePhIsReportedAndStillComputed)
{
    const char sep = GetParam();
    struct Case {
        const char* pH; // "." stands for the separator
        bool reported;
        bool notPositive; // H3O+ and OH- are then 1e-7 mol/L each
        bool incomplete;  // activities beyond range: a second notice names the analysis
    };
    // pH 0 to 14 inclusive passes silently; 14.5, 15 and -1 are reported. At pH 0 or below, H3O+
    // and OH- fall back to 1e-7 mol/L each. pH 15 also takes the activities out of range, which
    // adds a second notice.
    const Case cases[] = {
        {"15", true, false, true},   {"14.5", true, false, false}, {"-1", true, true, false},
        {"14", false, false, false}, {"0", false, true, false},    {"13.99", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("pH ") + c.pH);
        // Two analyses, so the notices must name row 2 and leave the valid first one out.
        Sheet sheet(sep, 2);
        fillWorked(sheet, 1);
        fillWorked(sheet, 2);
        sheet.setNumber(2, "pH", c.pH);
        Tables tables(sep);
        RecordingFeedback feedback;
        ASSERT_TRUE(runOn(sheet, tables, ComputationOptions{}, &feedback).has_value());
        if (c.reported) {
            ASSERT_EQ(feedback.notices.size(), c.incomplete ? 2u : 1u);
            // The notice quotes the pH cell's text as typed, with the separator under test.
            EXPECT_EQ(feedback.notices[0],
                      "la ligne n° 2 contient un pH erroné de " + sheet.text(2, "pH"));
            if (c.incomplete) {
                EXPECT_EQ(feedback.notices[1], "Résultats non calculables (cellules laissées "
                                               "vides) pour l'analyse n° 2 (main à la main)");
            }
        } else {
            EXPECT_TRUE(feedback.notices.empty());
        }
        // Computed all the same: H3O+ and OH- from that pH, the sums, the balance.
        EXPECT_EQ(sheet.fields(2, "H3O+").size(), 4u);
        EXPECT_FALSE(sheet.text(2, "Balance").empty());
        EXPECT_FALSE(sheet.text(2, "Cations[meq]").empty());
        const long double h = sheet.number(2, "H3O+");
        const long double oh = sheet.number(2, "OH-");
        if (c.notPositive) {
            // 1e-7 mol/L times the molar mass and 1000 gives mg/L, with no γ applied.
            EXPECT_TRUE(test::nearRelative(h, 1e-7L * kH3o.molarMass * 1000, 1e-12L));
            EXPECT_TRUE(test::nearRelative(oh, 1e-7L * kOh.molarMass * 1000, 1e-12L));
        } else {
            // Above pH 7 OH- outweighs H3O+ by more than the ratio of the concentrations
            // (γ < 1 raises the smaller one less).
            const long double ph = parseNumber(c.pH, '.');
            // The concentration ratio is 10^(2 pH - 14), 10^14 at pH 14; halving it leaves room
            // for the activity coefficients.
            EXPECT_GT(oh / kOh.molarMass, h / kH3o.molarMass * std::pow(10.0L, 2 * ph - 14) / 2);
        }
    }
}

// =============================================================================================
// Ryznar and Langelier classes.
//
// The class is chosen inside the computation (no function of its own), so the test drives the
// index through the cells: Ca and HCO3 made uncharged with M = 1 and b = 0 ("sans H+", no other
// ion) give I = 0 and γ = 1 exactly, 1000 mg/L is 1 mol/L, so log a(Ca) = log a(HCO3) = 0; with
// log K2 = -8 and pH 8, log a(CO3) = 0 and log IS = -log Kc: RI = 2 (8 - log IS) - 8 and
// LSI = log IS, exact in binary for the bounds below.

class RyznarCases : public ::testing::TestWithParam<char> {};
INSTANTIATE_TEST_SUITE_P(Separators, RyznarCases, ::testing::ValuesIn(kSeparators), separatorName);

TEST_P(RyznarCases, ClassBoundsAndLangelierSign)
{
    const char sep = GetParam();
    struct Case {
        const char* logKc; // "." stands for the separator
        long double ri;
        const char* kind;
        const char* langelier;
    };
    // Worked: log Kc -2.005 gives log IS = 2.005 and RI = 2 x (8 - 2.005) - 8 = 3.99, below 4, so
    // "hors cadre". LSI 2.005 >= 0 gives "eau incrustante". log Kc 0 gives LSI exactly 0, still
    // incrusting; log Kc 0.01 gives LSI -0.01, aggressive.
    const Case cases[] = {
        {"-2.005", 3.99L, "hors cadre", "eau incrustante"},
        {"-2", 4, "Très incrustante", "eau incrustante"},
        {"-1.5", 5, "Faiblement incrustante", "eau incrustante"},
        {"-1.505", 4.99L, "Très incrustante", "eau incrustante"},
        {"-1", 6, "Equilibre", "eau incrustante"},
        {"-0.5", 7, "Légèrement corrosive", "eau incrustante"},
        {"-0.255", 7.49L, "Légèrement corrosive", "eau incrustante"},
        {"-0.25", 7.5L, "Fortement corrosive", "eau incrustante"},
        {"0", 8, "Fortement corrosive", "eau incrustante"}, // LSI exactly 0
        {"0.01", 8.02L, "Fortement corrosive", "eau agressive"},
        {"0.495", 8.99L, "Fortement corrosive", "eau agressive"},
        {"0.5", 9, "Très fortement corrosive", "eau agressive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("log Kc ") + c.logKc);
        Tables tables(sep);
        TextGrid& grid = tables.species.grid();
        for (const char* name : {"Ca", "HCO3"}) {
            // The row of that name in the species grid; it must lie below the header row.
            const auto row = static_cast<size_t>(tables.species.index(name));
            ASSERT_GT(row, 0u);
            grid[row][1] = "1"; // g/mol
            grid[row][2] = "0"; // charge
            grid[row][5] = "0"; // b
        }
        // Rebuilds the species records from the edited texts, so the run sees M 1, charge 0 and b
        // 0.
        tables.species.refreshRecords(sep);
        auto constant = [&](const char* name, std::string logK) {
            const int row = tables.constants.findRow(name);
            ASSERT_GT(row, 0);
            std::replace(logK.begin(), logK.end(), '.', sep);
            TextRow& cells = tables.constants.grid()[static_cast<size_t>(row)];
            // Empties the columns from the enthalpy to E, so only log K(25) remains; the sample is
            // at 25 degrees C.
            for (int col = ConstantsTable::Enthalpy; col <= ConstantsTable::E; ++col)
                cells[static_cast<size_t>(col)].clear();
            cells[ConstantsTable::LogK25] = logK;
        };
        // K2 at -8 with pH 8 gives log a(CO3) = -8 + 0 + 8 = 0.
        constant("K2", "-8");
        constant("Kc", c.logKc);

        Sheet sheet(sep);
        // At 25 degrees C and M 1, 1000 mg/L is 1 mol/L, so log a = 0 for both ions.
        sheet.setNumber(1, "T°C", "25");
        sheet.setNumber(1, "pH", "8");
        sheet.setNumber(1, "Ca", "1000");
        sheet.setNumber(1, "HCO3", "1000");
        ASSERT_TRUE(runOn(sheet, tables, withoutHydrogen()).has_value());

        const std::string cell = sheet.text(1, "Ryznar\tR-tendance\tLangelier\tL-tendance");
        // LSI = log IS = -log Kc, read from the case text with ".".
        const long double lsi = -parseNumber(std::string(c.logKc), '.');
        EXPECT_EQ(cell, sheet.format(c.ri, 5, 2) + "  \t" + c.kind + "  \t" +
                            sheet.format(lsi, 5, 2) + "  \t" + c.langelier);
        EXPECT_TRUE(test::near(sheet.number(1, "pHs calcite"), 8 - lsi, 0.0051L));
    }
}

// =============================================================================================
// Balance and conductivity texts. Na and Cl alone, "sans H+": meq = mmol for both.

class BalanceCases : public ::testing::TestWithParam<char> {};
INSTANTIATE_TEST_SUITE_P(Separators, BalanceCases, ::testing::ValuesIn(kSeparators), separatorName);

// n mmol/L of Na and m of Cl with (n - m) / (n + m) x 100 = balance.
void fillSodiumChloride(Sheet& sheet, int row, long double balance, long double total = 2)
{
    // Worked: balance 10 with total 2 gives n = 1.1 and m = 0.9 mmol/L, and (0.2 / 2) x 100 = 10.
    const long double n = total / 2 * (1 + balance / 100);
    const long double m = total / 2 * (1 - balance / 100);
    sheet.setNumber(row, "T°C", "20");
    sheet.setNumber(row, "pH", "7");
    // mmol times molar mass is mg/L. Na and Cl are monovalent, so meq equals mmol.
    sheet.setValue(row, "Na", n * kNa.molarMass);
    sheet.setValue(row, "Cl", m * kCl.molarMass);
}

// The same analysis by hand, to know its calculated conductivity.
HandAnalysis handSodiumChloride(long double balance, long double total = 2)
{
    const long double n = total / 2 * (1 + balance / 100);
    const long double m = total / 2 * (1 - balance / 100);
    return HandAnalysis({{kNa, n * kNa.molarMass}, {kCl, m * kCl.molarMass}}, 20, 7,
                        ActivityModel::Wateq, false);
}

TEST_P(BalanceCases, BalanceTextRoundsAndSigns)
{
    const char sep = GetParam();
    // Halves go away from zero, and negatives carry a leading space: -0.49 gives "+0%", -0.51 "
    // -1%", -7.5 " -8%", 99.6 "+100%".
    const std::pair<long double, const char*> cases[] = {
        {-0.4L, "+0%"}, {0.4L, "+0%"},   {-0.49L, "+0%"},   {-0.6L, " -1%"},  {-0.51L, " -1%"},
        {0.6L, "+1%"},  {12.3L, "+12%"}, {-12.3L, " -12%"}, {99.6L, "+100%"}, {-7.5L, " -8%"},
    };
    for (const auto& [balance, text] : cases) {
        SCOPED_TRACE(text);
        Sheet sheet(sep);
        fillSodiumChloride(sheet, 1, balance);
        Tables tables(sep);
        ASSERT_TRUE(runOn(sheet, tables, withoutHydrogen()).has_value());
        EXPECT_EQ(sheet.text(1, "Balance"), text);
    }
}

TEST_P(BalanceCases, DeviationTextHasNoLeadingSpace)
{
    const char sep = GetParam();
    const std::pair<long double, const char*> cases[] = {
        {-0.4L, "+0%"}, {0.4L, "+0%"}, {-0.6L, "-1%"}, {25, "+25%"}, {-25, "-25%"},
    };
    const long double c = handSodiumChloride(0).conductivity;
    for (const auto& [deviation, text] : cases) {
        SCOPED_TRACE(text);
        Sheet sheet(sep);
        fillSodiumChloride(sheet, 1, 0);
        // m with (c - m) / (c + m) x 100 = deviation.
        sheet.setValue(1, "c25°C", c * (1 - deviation / 100) / (1 + deviation / 100));
        Tables tables(sep);
        ASSERT_TRUE(runOn(sheet, tables, withoutHydrogen()).has_value());
        EXPECT_EQ(sheet.text(1, "cC±%"), text);
    }
}

// The amount of NaCl (mmol/L each) whose conductivity sum is `target`, by bisection.
long double sodiumChlorideFor(long double target)
{
    // 200 halvings of 100000 go far below extended precision. The search relies on the sum growing
    // with the amount.
    long double low = 0, high = 100000;
    for (int i = 0; i < 200; ++i) {
        const long double mid = (low + high) / 2;
        const HandAnalysis hand({{kNa, mid * kNa.molarMass}, {kCl, mid * kCl.molarMass}}, 20, 7,
                                ActivityModel::Wateq, false);
        // Undo the damping above 40000 to compare with the raw sum.
        long double c = hand.conductivity;
        // The inverse of the damping: (c - 40000) x 1.5 + 40000.
        if (c > 40000)
            c = (c - 40000) * 1.5L + 40000;
        (c < target ? low : high) = mid;
    }
    return (low + high) / 2;
}

TEST_P(BalanceCases, CalculatedConductivityDampingAndDecimals)
{
    const char sep = GetParam();
    struct Case {
        long double raw;     // the conductivity sum, uS/cm
        long double shownAs; // after the damping above 40000
        int decimals;
    };
    // Fewer decimals for larger values: none for 50 and above, one for 5, three for 0.5.
    const Case cases[] = {
        {50000, 46666.666666666667L, 0}, // (50000 - 40000) / 1.5 + 40000
        {40000, 40000, 0},
        {50, 50, 0},
        {5, 5, 1},
        {0.5L, 0.5L, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<double>(c.raw)));
        const long double mmol = sodiumChlorideFor(c.raw);
        Sheet sheet(sep);
        sheet.setNumber(1, "T°C", "20");
        sheet.setNumber(1, "pH", "7");
        sheet.setValue(1, "Na", mmol * kNa.molarMass);
        sheet.setValue(1, "Cl", mmol * kCl.molarMass);
        Tables tables(sep);
        ASSERT_TRUE(runOn(sheet, tables, withoutHydrogen()).has_value());
        EXPECT_EQ(sheet.text(1, "cCALC"), sheet.format(c.shownAs, 5, c.decimals));
        // The damped value is the one the ionic-strength estimate takes.
        const long double estimate = c.shownAs * 0.016230838593327322L;
        EXPECT_TRUE(test::near(sheet.number(1, "FI", 1), estimate, shown(estimate, 5, 5)));
    }
    // 46666.67 rounds to "46667" with no decimals.
    EXPECT_EQ(formatCell(46666.666666666667L, 5, 0, sep), "46667");
}

TEST_P(BalanceCases, ReferenceTemperatureScalesTheConductivity)
{
    const char sep = GetParam();
    const long double c25 = handSodiumChloride(0).conductivity;
    for (const long double tc : {20.0L, 18.0L, 0.0L}) {
        SCOPED_TRACE(static_cast<double>(tc));
        Sheet sheet(sep);
        fillSodiumChloride(sheet, 1, 0);
        Tables tables(sep);
        ComputationOptions options = withoutHydrogen();
        options.referenceTemperature = tc;
        ASSERT_TRUE(runOn(sheet, tables, options).has_value());
        // Tc read as 0 means 25.
        const long double c = tc == 0 ? c25 : c25 / ((25 - tc) * 0.023L + 1);
        EXPECT_TRUE(test::near(sheet.number(1, "FI", 1), c * 0.016230838593327322L,
                               shown(c * 0.016230838593327322L, 5, 5)));
    }
}

TEST_P(BalanceCases, EmptyMeasuredConductivityLeavesDeviationAndVerdict)
{
    const char sep = GetParam();
    // Empty, blank and lone-separator texts count as no measured value.
    for (const char* measured : {"", " ", ",", "."}) {
        SCOPED_TRACE(std::string("c25°C [") + measured + "]");
        Sheet sheet(sep);
        fillSodiumChloride(sheet, 1, 20);
        sheet.setText(1, "c25°C", measured);
        sheet.setText(1, "cC±%", "old deviation");
        sheet.setText(1, "refaire", "old verdict");
        Tables tables(sep);
        ASSERT_TRUE(runOn(sheet, tables, withoutHydrogen()).has_value());
        // Without a measured value the deviation and verdict cells are not written, so the old
        // texts stay; cCALC is still written.
        EXPECT_EQ(sheet.text(1, "cC±%"), "old deviation");
        EXPECT_EQ(sheet.text(1, "refaire"), "old verdict");
        EXPECT_FALSE(sheet.text(1, "cCALC").empty());
    }
    // With a measured value both are written.
    Sheet sheet(sep);
    fillSodiumChloride(sheet, 1, 20);
    sheet.setNumber(1, "c25°C", "100000");
    sheet.setText(1, "cC±%", "old deviation");
    sheet.setText(1, "refaire", "old verdict");
    Tables tables(sep);
    ASSERT_TRUE(runOn(sheet, tables, withoutHydrogen()).has_value());
    EXPECT_NE(sheet.text(1, "cC±%"), "old deviation");
    EXPECT_EQ(sheet.text(1, "refaire"), "- anions"); // Bal 20 %, cC about -99 %
}

TEST_P(BalanceCases, VerdictAndSuspicions)
{
    const char sep = GetParam();
    // 200 mmol/L of NaCl, so that the small ions of the suspicions leave the balance alone.
    constexpr long double kTotal = 200;
    // The hand conductivity of the 2 % analysis, the base for measured values near it.
    const long double c = handSodiumChloride(2, kTotal).conductivity;
    // Na + K and Cl + SO4 swapped to keep Bal = 2 %: K 101 mmol/L instead of Na, SO4 49.5
    // mmol/L (99 meq/L) instead of Cl.
    const std::pair<const char*, const char*> kInsteadOfNa[] = {{"Na", ""}, {"K", "3948.9283"}};
    const std::pair<const char*, const char*> kInsteadOfCl[] = {{"Cl", ""}, {"SO4", "4754.8512"}};
    struct Case {
        long double balance;
        long double measured;                                   // c25°C
        std::vector<std::pair<const char*, const char*>> extra; // ion, mg/L, "." separator
        const char* verdict;
    };
    std::vector<std::pair<const char*, const char*>> noNitrite(std::begin(kInsteadOfCl),
                                                               std::end(kInsteadOfCl));
    noNitrite.push_back({"NO2", "0.01"});
    std::vector<std::pair<const char*, const char*>> both = noNitrite;
    both.insert(both.end(), std::begin(kInsteadOfNa), std::end(kInsteadOfNa));
    // The verdict rules of these cases. With |Bal| > 7, the sign of Bal x cC picks "+ cations" or
    // "- anions". With |Bal| <= 7 and |cC| >= 10 the verdict is "tout +et-". Otherwise the sign of
    // Bal x cC gives "+" or "-". A measured 0.001 gives cC near +100, 1e7 near -100, and c x 0.95
    // gives 0.05 / 1.95 x 100 = 2.6. NO3 is suspect only above 50 mg/L.
    const Case cases[] = {
        {10, 0.001L, {}, "+ cations"}, // Bal > 7, cC about +100
        {10, 1e7L, {}, "- anions"},    // Bal > 7, cC about -100
        {-10, 0.001L, {}, "- anions"},
        {-10, 1e7L, {}, "+ cations"},
        {2, 1e7L, {}, "tout +et-"}, // |Bal| <= 7, |cC| >= 10
        {2, 0.001L, {}, "tout +et-"},
        {2, c * 0.95L, {}, "+"}, // cC about +2.6
        {2, c * 1.05L, {}, "-"}, // cC about -2.4
        {-2, c * 0.95L, {}, "-"},
        {-2, c * 1.05L, {}, "+"},
        {2, 1e7L, noNitrite, "? NO2 <=> Cl tout +et-"},
        {2, 1e7L, {{"PO4", "0.5"}}, "? PO4 <=> SO4 tout +et-"},
        {2, 1e7L, {{"Br", "0.5"}}, "? Br <=> NO3tout +et-"},
        {2, 1e7L, {{"NO3", "50.1"}}, "? (H)NO3 >50tout +et-"},
        {2, 1e7L, {{"NO3", "50"}}, "tout +et-"},
        {2, 1e7L, {std::begin(kInsteadOfNa), std::end(kInsteadOfNa)}, "? Na <=> K tout +et-"},
        {2, 1e7L, {{"F", "0.5"}}, "? F et Ca  tout +et-"},
        // Each true test goes in front, so the last one stands first.
        {2, 1e7L, both, "? Na <=> K ? NO2 <=> Cl tout +et-"},
        {2, 1e7L, {{"F", "0.5"}, {"Br", "0.5"}}, "? F et Ca  ? Br <=> NO3tout +et-"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.verdict);
        Sheet sheet(sep);
        fillSodiumChloride(sheet, 1, k.balance, kTotal);
        sheet.setValue(1, "c25°C", k.measured);
        // Written with "." replaced by the separator; an empty text removes the ion.
        for (const auto& [ion, mg] : k.extra)
            sheet.setNumber(1, ion, mg);
        Tables tables(sep);
        ASSERT_TRUE(runOn(sheet, tables, withoutHydrogen()).has_value());
        EXPECT_EQ(sheet.text(1, "refaire"), k.verdict);
    }
}

TEST_P(BalanceCases, CalciumThatClosesTheBalance)
{
    const char sep = GetParam();
    // Ca 1 mmol/L and Cl 2 mmol/L: cations = anions = 2 meq/L, so f1 = (2 - 2 + 2) / 2 = 1,
    // written "1" rather than "1.0"; G = (2 + 2 - 2) x 40.08 / 2 = 40.08 mg/L.
    // f2 = (cm - cc) x 20.04 / 56 / (2 x 20.04) / γ(Ca) + 1 = (cm - cc) / (112 γ(Ca)) + 1.
    const HandAnalysis hand({{kCa, kCa.molarMass}, {kCl, 2 * kCl.molarMass}}, 20, 7,
                            ActivityModel::Wateq, false);
    // γ(Ca) at 20 degrees C, which scales f2.
    const long double gammaCa = hand.ion("Ca").gamma;
    struct Case {
        long double measured; // c25°C, 0: empty
        const char* f2Text;
    };
    // Measured values chosen to give a set f2. c + 112 γ x 1.5 gives 112 γ x 1.5 / (112 γ) + 1 =
    // 2.5. Likewise -0.95 gives 0.05, and -0.85 gives 0.15, shown "0.2".
    const Case cases[] = {
        {hand.conductivity + 112 * gammaCa * 1.5L, "2.5  |  "},
        {hand.conductivity + 112 * gammaCa * 9.5L, "-  | "},     // f2 = 10.5
        {hand.conductivity - 112 * gammaCa * 0.95L, "-  | "},    // f2 = 0.05
        {hand.conductivity - 112 * gammaCa * 0.85L, "0.2  |  "}, // f2 = 0.15
        {0, "-  | "}, // no measured conductivity: cm = 0, f2 below 0.1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f2Text);
        Sheet sheet(sep);
        sheet.setNumber(1, "T°C", "20");
        sheet.setNumber(1, "pH", "7");
        sheet.setValue(1, "Ca", kCa.molarMass);
        sheet.setValue(1, "Cl", 2 * kCl.molarMass);
        // A measured value of 0 leaves c25°C empty.
        if (c.measured > 0)
            sheet.setValue(1, "c25°C", c.measured);
        Tables tables(sep);
        ASSERT_TRUE(runOn(sheet, tables, withoutHydrogen()).has_value());
        std::string f2(c.f2Text);
        std::replace(f2.begin(), f2.end(), '.', sep);
        EXPECT_EQ(sheet.text(1, "Bal=0% si Ca="), "   1  |  " + f2 + sheet.format(40.08L, 5, 2));
    }
}

TEST_P(BalanceCases, NoIonsLeavesTheBalanceEmpty)
{
    const char sep = GetParam();
    Sheet sheet(sep);
    sheet.setNumber(1, "pH", "7");
    sheet.setText(1, "Balance", "old");
    sheet.setNumber(1, "c25°C", "100");
    Tables tables(sep);
    auto summary = runOn(sheet, tables, withoutHydrogen());
    ASSERT_TRUE(summary.has_value());
    EXPECT_EQ(sheet.text(1, "Balance"), "");
    EXPECT_TRUE(test::near(sheet.number(1, "Cations[meq]"), 0, 0));
    EXPECT_TRUE(test::near(sheet.number(1, "Anions[meq]"), 0, 0));
    // With no balance anywhere, the mean and the range are both 0.
    EXPECT_EQ(summary->balanceText, " Bal% = 0 % ");
    EXPECT_EQ(summary->balanceRangeText, " étendue = 0 % ");
    // Nothing to close with, and nothing divided by zero.
    EXPECT_EQ(sheet.fields(1, "Bal=0% si Ca=")[0], "-");
    for (const auto& row : sheet.snapshot())
        for (const std::string& cell : row) {
            // The header row is checked too.
            EXPECT_EQ(cell.find("NAN"), std::string::npos) << cell;
            EXPECT_EQ(cell.find("INF"), std::string::npos) << cell;
        }
}

// =============================================================================================
// Ion cells.

class IonCells : public ::testing::TestWithParam<char> {};
INSTANTIATE_TEST_SUITE_P(Separators, IonCells, ::testing::ValuesIn(kSeparators), separatorName);

TEST_P(IonCells, AnEmptyIonCellBecomesTheCompositeOfZeros)
{
    const char sep = GetParam();
    Sheet sheet(sep);
    fillWorked(sheet, 1);
    Tables tables(sep);
    ASSERT_TRUE(runOn(sheet, tables, withoutHydrogen()).has_value());
    const HandAnalysis hand(kWorkedIons, 15, 7.5L, ActivityModel::Wateq, false);

    // K is empty: its γ is still that of K at the analysis' ionic strength.
    const long double gammaK =
        std::pow(10.0L, logGammaOf(ActivityModel::Wateq, kK, hand.ionicStrength, hand.tk()));
    // Zero with five decimals, such as "0.00000" or "0,00000".
    const std::string zero = std::string("0") + sep + "00000";
    // The empty value part is twenty spaces: two per character short of 10.
    EXPECT_EQ(sheet.text(1, "K"), std::string(20, ' ') + " | " + zero + "  | " +
                                      sheet.format(gammaK, 5, 5) + "  | " + zero);
    // The whole cell still reads as the number 0.
    EXPECT_EQ(parseNumber(sheet.text(1, "K"), sep), 0);
    // Every empty column of the range, from "Ca" to "H4SiO4" but "SiO2", alike.
    for (const char* name :
         {"Fer", "Fe(II)", "Fe(III)", "Mn",  "Sr",     "Li+",    "Al", "NH4", "CO3", "PO4",
          "NO3", "NO2",    "HS-",     "S2-", "H2SiO4", "H3SiO4", "F",  "Br",  "CO2", "H4SiO4"}) {
        SCOPED_TRACE(name);
        const std::string cell = sheet.text(1, name);
        // 23 characters: the twenty spaces and " | ".
        EXPECT_EQ(cell.substr(0, 23 + zero.size()), std::string(20, ' ') + " | " + zero);
        // The last field, with the four characters "  | " before it.
        EXPECT_EQ(cell.substr(cell.size() - zero.size() - 4), "  | " + zero);
        EXPECT_EQ(parseNumber(cell, sep), 0);
    }
    // "SiO2" is not a composite of the activities.
    EXPECT_EQ(sheet.text(1, "SiO2"), "");
}

// The value parts as an import leaves them: decimal-aligned to width 4.
void fillImported(Sheet& sheet, int row)
{
    const char sep = sheet.separator();
    const std::pair<const char*, const char*> cells[] = {
        {"T°C", "12.5"}, {"pH", "7.2"}, {"c25°C", "650"}, {"Ca", "98.5"},  {"Mg", "12.1"},
        {"Na", "15"},    {"K", "2.3"},  {"HCO3", "305"},  {"Cl", "25.5"},  {"SO4", "45"},
        {"NO3", "12"},   {"Sr", "0.4"}, {"Br", "0.05"},   {"SiO2", "9.5"}, {"eH", "180"},
        {"TAC", "5"},    {"F", "0.2"},
    };
    for (const auto& [name, value] : cells) {
        std::string text(value);
        std::replace(text.begin(), text.end(), '.', sep);
        sheet.setText(row, name, alignDecimal(text, 4, sep));
    }
    sheet.setText(row, "Nom", "source");
}

TEST_P(IonCells, ASecondRunGivesTheSameTexts)
{
    const char sep = GetParam();
    for (const bool withHydrogen : {true, false}) {
        for (const bool concentrationFactor : {false, true}) {
            SCOPED_TRACE(std::string(withHydrogen ? "avec H+" : "sans H+") +
                         (concentrationFactor ? ", facteur de concentration" : ""));
            Sheet sheet(sep, 2);
            fillImported(sheet, 1);
            fillImported(sheet, 2);
            // Row 2 has half the Ca of row 1, so the rows get different concentration factors.
            sheet.setText(2, "Ca", alignDecimal(std::string("49") + sep + "25", 4, sep));
            Tables tables(sep);
            ComputationOptions options;
            options.withHydrogen = withHydrogen;
            options.concentrationFactor = concentrationFactor;
            options.seed = 7;
            ASSERT_TRUE(runOn(sheet, tables, options).has_value());
            const auto first = sheet.snapshot();
            ASSERT_TRUE(runOn(sheet, tables, options).has_value());
            const auto second = sheet.snapshot();
            // Later runs write their texts where the earlier ones lie: the rows need no new
            // room from the table's text store, however often the table is computed again.
            const size_t stored = sheet.table().storedTextBytes();
            for (int run = 0; run < 20; ++run)
                ASSERT_TRUE(runOn(sheet, tables, options).has_value());
            EXPECT_EQ(sheet.snapshot(), second) << "a later run changed a cell";
            EXPECT_EQ(sheet.table().storedTextBytes(), stored);
            // From the first run on, empty ion cells (twenty spaces and " | ...") included.
            for (size_t r = 0; r < first.size(); ++r)
                for (size_t c = 0; c < first[r].size(); ++c)
                    EXPECT_EQ(second[r][c], first[r][c])
                        << "row " << r << " column " << sheet.table().cell(0, static_cast<int>(c));
        }
    }
}

TEST_P(IonCells, CorrectionFactorsAndTdsWithoutSilica)
{
    const char sep = GetParam();
    Sheet sheet(sep);
    sheet.setNumber(1, "pH", "7");
    sheet.setValue(1, "Ca", kCa.molarMass); // 2 meq
    sheet.setValue(1, "Mg", kMg.molarMass); // 2 meq
    sheet.setValue(1, "Na", kNa.molarMass); // 1 meq
    sheet.setValue(1, "Cl", 3 * kCl.molarMass);
    sheet.setNumber(1, "SiO2", "10");
    struct Case {
        bool factorsOn;
        bool withoutSilica;
        long double cations;
        long double tds;
    };
    // Mass of the typed ions: 1 mmol/L each, Cl 3 mmol/L.
    const long double ions = kCa.molarMass + kMg.molarMass + kNa.molarMass + 3 * kCl.molarMass;
    // With factors on, Ca x 2, Mg x 0.5 and Na x 3 give cations of 2 x 2 + 2 x 0.5 + 1 x 3 = 8
    // meq/L, and the TDS takes the scaled masses. SiO2 counts in the TDS unless tdsWithoutSiO2 is
    // set.
    const Case cases[] = {
        {false, false, 5, ions + 10},
        {true, false, 2 * 2 + 2 * 0.5L + 1 * 3,
         2 * kCa.molarMass + 0.5L * kMg.molarMass + 3 * kNa.molarMass + 3 * kCl.molarMass + 10},
        {false, true, 5, ions},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.factorsOn ? "facteurs" : "") +
                     (c.withoutSilica ? " TDS sans SiO2" : ""));
        Tables tables(sep);
        ComputationOptions options = withoutHydrogen();
        options.correctionFactorsOn = c.factorsOn;
        options.correctionFactors = {2, 0.5L, 3}; // Ca, Mg, Na: the columns from "Ca"
        options.tdsWithoutSiO2 = c.withoutSilica;
        ASSERT_TRUE(runOn(sheet, tables, options).has_value());
        EXPECT_TRUE(test::near(sheet.number(1, "Cations[meq]"), c.cations, shown(c.cations, 5, 5)));
        // 0.5 because the TDS is shown with no decimals.
        EXPECT_TRUE(test::near(sheet.number(1, "TDS"), c.tds, 0.5L));
    }
}

TEST_P(IonCells, ConcentrationFactorAgainstTheMostDiluteSample)
{
    const char sep = GetParam();
    Sheet sheet(sep, 3);
    // Ca at 2, 1 and 5 mmol/L, so the most dilute sample is row 2.
    const long double ca[] = {2 * kCa.molarMass, kCa.molarMass, 5 * kCa.molarMass};
    for (int r = 1; r <= 3; ++r) {
        sheet.setNumber(r, "pH", "7");
        sheet.setValue(r, "Ca", ca[r - 1]);
        sheet.setValue(r, "Cl", 2 * kCl.molarMass);
    }
    sheet.setText(2, "Cl", ""); // Cl's smallest positive value is the one of rows 1 and 3
    Tables tables(sep);
    ComputationOptions options = withoutHydrogen();
    options.concentrationFactor = true;
    ASSERT_TRUE(runOn(sheet, tables, options).has_value());
    // Factor = value over the column's smallest positive value. Ca: 2 / 1 = 2, then 1 and 5. Cl: 1
    // in rows 1 and 3, 0 where it is empty.
    const std::string two = sheet.format(2, 4, 2);
    EXPECT_EQ(sheet.fields(1, "Ca").back(), two);
    EXPECT_EQ(sheet.fields(2, "Ca").back(), sheet.format(1, 4, 2));
    EXPECT_EQ(sheet.fields(3, "Ca").back(), sheet.format(5, 4, 2));
    EXPECT_EQ(sheet.fields(1, "Cl").back(), sheet.format(1, 4, 2));
    EXPECT_EQ(sheet.fields(2, "Cl").back(), sheet.format(0, 4, 2));
    for (int r = 1; r <= 3; ++r) {
        // K is empty in every row, with no positive value to divide by, so its field reads "FC=0".
        EXPECT_EQ(sheet.fields(r, "K").back(), "FC=0");
        EXPECT_EQ(sheet.fields(r, "Ca").size(), 5u); // value | meq | γ | activity | factor
    }
}

TEST_P(IonCells, AluminiumFromTheHydrogenEntersAtTheNextRun)
{
    const char sep = GetParam();
    struct Case {
        AluminiumOption option;
        bool withHydrogen;
        long double perHydrogen; // Al mmol per mmol H3O+, or -1: unchanged, -2: "0"
    };
    const Case cases[] = {
        {AluminiumOption::FromHydrogen, true, 1},  {AluminiumOption::FromFourHydrogen, true, 4},
        {AluminiumOption::Zero, true, -2},         {AluminiumOption::Unchanged, true, -1},
        {AluminiumOption::FromHydrogen, false, 1}, // H3O+ is 0 without H+
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.option));
        Sheet sheet(sep);
        sheet.setNumber(1, "pH", "4");
        // At 26.9815 g/mol this is 2 mmol/L; at charge 3, 6 meq/L, balanced by 6 mmol/L of Cl.
        sheet.setValue(1, "Al", 2 * 26.9815L); // 2 mmol/L
        sheet.setValue(1, "Cl", 6 * kCl.molarMass);
        Tables tables(sep);
        ComputationOptions options;
        options.withHydrogen = c.withHydrogen;
        options.aluminiumEnabled = true;
        options.aluminium = c.option;
        ASSERT_TRUE(runOn(sheet, tables, options).has_value());
        // mmol/L of H3O+ after the run; 0 without hydrogen.
        const long double hydrogenMmol =
            c.withHydrogen ? sheet.number(1, "H3O+") / kH3o.molarMass : 0;
        const long double al = sheet.number(1, "Al");
        if (c.perHydrogen == -1) {
            EXPECT_TRUE(test::nearRelative(al, 2 * 26.9815L, 1e-14L));
        } else if (c.perHydrogen == -2) {
            EXPECT_EQ(sheet.fields(1, "Al")[0], "0");
        } else {
            // Al becomes 1 or 4 mmol per mmol of H3O+, written back as mg/L.
            EXPECT_TRUE(test::nearRelative(al, c.perHydrogen * hydrogenMmol * 26.9815L, 1e-12L));
        }
        // The sums of this run still took the earlier 2 mmol/L: 6 meq.
        EXPECT_TRUE(test::near(sheet.number(1, "Al", 1), 6, shown(6, 5, 5)));
        // The next run takes the new value.
        ComputationOptions next = options;
        // Switched off, so the next run reads the written value without replacing it again.
        next.aluminiumEnabled = false;
        ASSERT_TRUE(runOn(sheet, tables, next).has_value());
        // 3 meq per mmol of Al.
        EXPECT_TRUE(test::near(sheet.number(1, "Al", 1), 3 * al / 26.9815L,
                               shown(3 * al / 26.9815L, 5, 5)));
    }
}

// =============================================================================================
// HCO3: missing, and the options of "calcul de HCO3=,,,".

class Carbonates : public ::testing::TestWithParam<char> {};
INSTANTIATE_TEST_SUITE_P(Separators, Carbonates, ::testing::ValuesIn(kSeparators), separatorName);

// The carbonate-system cells, which need HCO3.
constexpr const char* kCarbonateCells[] = {
    "pCO2 éq.[atm]", "H2CO3 éq.[mmol/L]", "CO3calc", "CMTD", "_TAC", "_H2CO3", "_HCO3", "_CO3",
    "_pCO2"};

TEST_P(Carbonates, MissingBicarbonateEmptiesEveryCarbonateCell)
{
    const char sep = GetParam();
    // Empty, zero, negative and non-numeric texts all count as missing HCO3.
    for (const char* hco3 : {"", "0", "-5", "abc"}) {
        SCOPED_TRACE(std::string("HCO3 [") + hco3 + "]");
        Sheet sheet(sep);
        fillWorked(sheet, 1);
        sheet.setText(1, "HCO3", hco3);
        // Emptied besides the carbonate cells: calcite, aragonite, dolomite and the
        // Ryznar/Langelier cell.
        const char* emptied[] = {"IsCalcite",
                                 "pHs calcite",
                                 "IsAragonite",
                                 "pHs aragonite",
                                 "IsDolomite",
                                 "pHs dolomite",
                                 "Ryznar\tR-tendance\tLangelier\tL-tendance"};
        for (const char* name : kCarbonateCells)
            sheet.setText(1, name, "old");
        for (const char* name : emptied)
            sheet.setText(1, name, "old");
        sheet.setText(1, "IsGypse", "old gypsum");
        sheet.setText(1, "IsAnhydrite", "old anhydrite");
        Tables tables(sep);
        ASSERT_TRUE(runOn(sheet, tables, ComputationOptions{}).has_value());
        for (const char* name : kCarbonateCells)
            EXPECT_EQ(sheet.text(1, name), "") << name;
        for (const char* name : emptied)
            EXPECT_EQ(sheet.text(1, name), "") << name;
        // Without Ca or HCO3 the sulphate minerals keep what they had.
        EXPECT_EQ(sheet.text(1, "IsGypse"), "old gypsum");
        EXPECT_EQ(sheet.text(1, "IsAnhydrite"), "old anhydrite");
    }
}

TEST_P(Carbonates, MissingSulphateEmptiesGypsumAndAnhydrite)
{
    const char sep = GetParam();
    Sheet sheet(sep);
    fillWorked(sheet, 1);
    sheet.setText(1, "SO4", "");
    sheet.setText(1, "IsGypse", "old");
    sheet.setText(1, "IsAnhydrite", "old");
    Tables tables(sep);
    ASSERT_TRUE(runOn(sheet, tables, ComputationOptions{}).has_value());
    EXPECT_EQ(sheet.text(1, "IsGypse"), "");
    EXPECT_EQ(sheet.text(1, "IsAnhydrite"), "");
    EXPECT_FALSE(sheet.text(1, "IsCalcite").empty());
}

TEST_P(Carbonates, AlkalinityFromTheTacCell)
{
    const char sep = GetParam();
    Sheet sheet(sep);
    fillWorked(sheet, 1);
    // TAC 2.5 replaces the HCO3 meq (2) as the alkalinity.
    sheet.setNumber(1, "TAC", "2.5");
    Tables tables(sep);
    ASSERT_TRUE(runOn(sheet, tables, withoutHydrogen()).has_value());
    EXPECT_TRUE(test::near(sheet.number(1, "_TAC", 0), 2.5L, 1e-8L));
    EXPECT_TRUE(test::near(sheet.number(1, "_TAC", 1), 2, 1e-8L));
    // CT = alkalinity / (2 α2 + α1), α the fractions in the "_HCO3" and "_CO3" cells.
    const long double a1 = sheet.number(1, "_HCO3", 0) / sheet.number(1, "CMTD", 0);
    const long double a2 = sheet.number(1, "_CO3", 0) / sheet.number(1, "CMTD", 0);
    // Alkalinity = CT (2 α2 + α1) must give back 2.5.
    EXPECT_TRUE(test::near(sheet.number(1, "CMTD", 0) * (2 * a2 + a1), 2.5L, 1e-4L));
}

TEST_P(Carbonates, BicarbonateOptions)
{
    const char sep = GetParam();
    // H3O+ (mg/L) of the cell after the run: the source of the first two options.
    struct Case {
        Hco3Option option;
        bool withHydrogen;
        const char* expect; // "zero", "hydrogen", "co2", "unchanged"
    };
    const Case cases[] = {
        {Hco3Option::Zero, true, "zero"},       {Hco3Option::FromHydrogen, true, "hydrogen"},
        {Hco3Option::FromCo2, true, "co2"},     {Hco3Option::Unchanged, true, "unchanged"},
        {Hco3Option::Zero, false, "unchanged"}, // the items act in the "avec H+" passes only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expect);
        Sheet sheet(sep);
        fillWorked(sheet, 1);
        // 88 mg/L at M 44 is 2 mmol/L.
        sheet.setValue(1, "CO2", 2 * 44.0L); // 2 mmol/L
        Tables tables(sep);
        ComputationOptions options;
        options.withHydrogen = c.withHydrogen;
        options.hco3 = c.option;
        ASSERT_TRUE(runOn(sheet, tables, options).has_value());
        // H3O+ in mg/L as the run wrote it, the source for the hydrogen and CO2 options.
        const long double hydrogenMg = sheet.number(1, "H3O+");
        const long double hco3 = sheet.number(1, "HCO3");
        const std::string expect = c.expect;
        if (expect == "zero") {
            // "Zero" writes HCO3 as "0", which empties the carbonate cells just as a missing HCO3
            // does.
            EXPECT_EQ(sheet.fields(1, "HCO3")[0], "0");
            for (const char* name : kCarbonateCells)
                EXPECT_EQ(sheet.text(1, name), "") << name;
            // Cl 1 and SO4 1 meq/L, and the OH- of pH 7.5.
            EXPECT_TRUE(test::near(sheet.number(1, "Anions[meq]"), 2, 0.001L));
        } else if (expect == "hydrogen") {
            // HCO3 mmol equal to the H3O+ mmol.
            EXPECT_TRUE(
                test::nearRelative(hco3, hydrogenMg / kH3o.molarMass * kHco3.molarMass, 1e-12L));
        } else if (expect == "co2") {
            // M(HCO3) x CO2 mmol x 1000 / H3O+ mg x M(H3O+) x 10^(log K1 at 25 degrees C).
            const long double expected = kHco3.molarMass * 2 * 1000 / hydrogenMg * kH3o.molarMass *
                                         std::pow(10.0L, logK1(kKelvin25));
            EXPECT_TRUE(test::nearRelative(hco3, expected, 1e-10L));
        } else {
            // Left untouched: the typed value in the general format.
            EXPECT_EQ(sheet.fields(1, "HCO3")[0], formatGeneral(2 * 61.0171L, 15, sep));
        }
    }
}

TEST_P(Carbonates, BicarbonateThatClosesTheBalance)
{
    const char sep = GetParam();
    Sheet sheet(sep);
    fillWorked(sheet, 1);
    Tables tables(sep);
    ComputationOptions options = withoutHydrogen();
    options.hco3 = Hco3Option::ClosingBalance;
    ASSERT_TRUE(runOn(sheet, tables, options).has_value());
    // (meq HCO3 + cations - anions) x M(HCO3) = (2 + 5 - 4) x 61.0171 = 183.05 mg/L.
    EXPECT_EQ(sheet.text(1, "HCO3"), sheet.format(3 * kHco3.molarMass, 5, 0));
    EXPECT_EQ(sheet.text(1, "Balance"), "+11%"); // this run's balance is the old one
    // The second run starts from the closing value: balance within the rounding to 1 mg/L.
    ASSERT_TRUE(runOn(sheet, tables, options).has_value());
    EXPECT_EQ(sheet.text(1, "Balance"), "+0%");
    EXPECT_TRUE(
        test::near(sheet.number(1, "Cations[meq]"), sheet.number(1, "Anions[meq]"), 0.001L));
}

// =============================================================================================
// Ratios.

TEST_P(Carbonates, RatiosNeedBothValuesPositive)
{
    const char sep = GetParam();
    const char* ratioCells[] = {"IEB",   "Cl/Cl+HCO3", "Na+K/Na+K+Ca", "Mg/Ca", "Sr/Ca",
                                "Ca/Mg", "Na/K",       "Cl/Na",        "Br/Cl"};
    struct Case {
        const char* ion; // set to the text below
        const char* text;
        std::vector<const char*> empty; // the cells emptied
    };
    const Case cases[] = {
        {"", "", {}},
        {"Mg", "", {"Mg/Ca", "Ca/Mg"}},
        {"Mg", "-3", {"Mg/Ca", "Ca/Mg"}}, // a negative value reads as 0
        {"Ca", "0", {"Na+K/Na+K+Ca", "Mg/Ca", "Sr/Ca", "Ca/Mg"}},
        {"Na", "", {"Na/K", "Cl/Na"}},
        {"K", "", {"Na/K"}},
        {"Cl", "", {"IEB", "Cl/Cl+HCO3", "Cl/Na", "Br/Cl"}},
        {"Sr", "", {"Sr/Ca"}},
        {"Br", "", {"Br/Cl"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ion) + " [" + c.text + "]");
        Sheet sheet(sep);
        fillWorked(sheet, 1);
        // K 0.5, Sr 0.01 and Br 0.001 mmol/L, so every ratio has both of its values.
        sheet.setValue(1, "K", kK.molarMass / 2); // 0.5 mmol/L
        sheet.setValue(1, "Sr", 87.62L / 100);    // 0.01 mmol/L
        sheet.setValue(1, "Br", 79.904L / 1000);  // 0.001 mmol/L
        for (const char* name : ratioCells)
            sheet.setText(1, name, "old");
        if (*c.ion)
            sheet.setText(1, c.ion, c.text);
        Tables tables(sep);
        ASSERT_TRUE(runOn(sheet, tables, withoutHydrogen()).has_value());
        for (const char* name : ratioCells) {
            // A cell counts as emptied when its name is in the case's list.
            const bool emptied = std::find_if(c.empty.begin(), c.empty.end(), [&](const char* e) {
                                     return std::string_view(e) == name;
                                 }) != c.empty.end();
            if (emptied) {
                EXPECT_EQ(sheet.text(1, name), "") << name;
            } else {
                // Every other ratio must be rewritten: neither empty nor the old text.
                EXPECT_FALSE(sheet.text(1, name).empty() || sheet.text(1, name) == "old") << name;
            }
        }
        if (!*c.ion) {
            // Molar ratios, and the mass ratio of Br/Cl.
            EXPECT_TRUE(test::near(sheet.number(1, "Na/K"), 2, shown(2, 4, 3)));
            // 0.01 mmol/L of Sr against 1 of Ca shows as 10.
            EXPECT_TRUE(test::near(sheet.number(1, "Sr/Ca"), 10, shown(10, 4, 2)));
            // Br/Cl is a mass ratio: 0.079904 / 35.453 mg/L.
            const long double brCl = 79.904L / 1000 / 35.453L;
            EXPECT_TRUE(test::near(sheet.number(1, "Br/Cl"), brCl, shown(brCl, 4, 5)));
            // IEB = 1 - (meq Na + meq K) / meq Cl = 1 - 1.5.
            EXPECT_TRUE(test::near(sheet.number(1, "IEB"), -0.5L, shown(0.5L, 4, 3)));
        }
    }
}

// =============================================================================================
// Silica and redox.

class SilicaAndRedox : public ::testing::TestWithParam<char> {};
INSTANTIATE_TEST_SUITE_P(Separators, SilicaAndRedox, ::testing::ValuesIn(kSeparators),
                         separatorName);

// The constants of the shipped PHREEQC database, read as the program reads it.
ConstantsTable databaseConstants(char sep)
{
    // Opened in binary, so a CR at a line's end reaches the lines and is stripped below; CRLF
    // files then read like LF ones.
    std::ifstream in(std::string(VSQ_SHARED_DATA_DIR) + "/phreeqc/wateq4f.dat", std::ios::binary);
    // A missing file records a failure and leaves no lines to read.
    EXPECT_TRUE(in) << "wateq4f.dat";
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    ConstantsTable constants(sep);
    // readPhreeqcDatabase fills the constants from the lines.
    io::readPhreeqcDatabase(lines, constants);
    return constants;
}

bool anyCellHolds(const Sheet& sheet, std::string_view part)
{
    // Scans every cell, headers included.
    for (const auto& row : sheet.snapshot())
        for (const std::string& cell : row)
            if (cell.find(part) != std::string::npos)
                return true;
    return false;
}

TEST_P(SilicaAndRedox, SilicaSpeciesWithTheDatabaseConstants)
{
    const char sep = GetParam();
    Tables tables(sep);
    // The database constants replace the built-in ones.
    tables.constants = databaseConstants(sep);
    // Rows for both silica dissociations must exist.
    ASSERT_GT(tables.constants.findRow("Ki13"), 0);
    ASSERT_GT(tables.constants.findRow("Ki14"), 0);

    Sheet sheet(sep);
    fillWorked(sheet, 1);
    sheet.setNumber(1, "pH", "10.5");
    sheet.setNumber(1, "SiO2", "12.5");
    ASSERT_TRUE(runOn(sheet, tables, ComputationOptions{}).has_value());

    // H4SiO4 = H3SiO4- + H+ (13) and H4SiO4 = H2SiO4-2 + 2 H+ (14), analytical in wateq4f.dat.
    const long double tk = 15 + kKelvin;
    const long double log13 =
        analytical(-302.3724L, -0.050698L, 15669.69L, 108.18466L, -1119669, tk);
    const long double log14 =
        analytical(-294.0184L, -0.07265L, 11204.49L, 108.18466L, -1119669, tk);
    const long double k1 = std::pow(10.0L, log13);
    // The stepwise constant of H3SiO4- = H2SiO4-2 + H+ is the difference of the two overall logs.
    const long double k2 = std::pow(10.0L, log14 - log13);
    const long double h = std::pow(10.0L, -10.5L);
    // Fractions of H4SiO4, H3SiO4- and H2SiO4-2 at pH 10.5.
    const long double a0 = 1 / (1 + k1 / h + k1 * k2 / (h * h));
    const long double a1 = 1 / (h / k1 + 1 + k2 / h);
    const long double a2 = 1 / (h * h / (k1 * k2) + h / k2 + 1);
    // 12.5 mg/L of SiO2 divided by its molar mass.
    const long double s = 12.5L / 60.0843L; // mmol/L

    // SiO2 cell fields: the typed value, mmol/L, log K13, and the stepwise log K.
    const std::vector<std::string> f = sheet.fields(1, "SiO2");
    ASSERT_EQ(f.size(), 4u) << sheet.text(1, "SiO2");
    EXPECT_EQ(f[0], std::string("12") + sep + "5");
    EXPECT_TRUE(test::near(parseNumber(f[1], sep), s, shown(s, 5, 4)));
    EXPECT_TRUE(test::near(parseNumber(f[2], sep), log13, shown(log13, 5, 3)));
    EXPECT_TRUE(test::near(parseNumber(f[3], sep), log14 - log13, shown(log14 - log13, 5, 3)));
    // Each species in mg/L: fraction x mmol x its molar mass.
    const long double h4 = a0 * s * 96.0843L, h3 = a1 * s * 95.0843L, h2 = a2 * s * 94.0843L;
    EXPECT_TRUE(test::near(sheet.number(1, "H4SiO4"), h4, shown(h4, 5, 5)));
    EXPECT_TRUE(test::near(sheet.number(1, "H3SiO4"), h3, shown(h3, 5, 5)));
    // Ten decimals for the small H2SiO4 value.
    EXPECT_TRUE(test::near(sheet.number(1, "H2SiO4"), h2, shown(h2, 5, 10)));
    EXPECT_GT(h3, h4); // at pH 10.5 most is H3SiO4-
    EXPECT_GT(h2, 0.01L);

    // A second run reads the first field back: the same text.
    const std::string before = sheet.text(1, "SiO2");
    ASSERT_TRUE(runOn(sheet, tables, ComputationOptions{}).has_value());
    EXPECT_EQ(sheet.text(1, "SiO2"), before);
    // No extraction marker is left in any cell.
    EXPECT_FALSE(anyCellHolds(sheet, "_extrait"));
}

TEST_P(SilicaAndRedox, WithoutTheDatabaseTheSilicaConstantsAreZero)
{
    const char sep = GetParam();
    Tables tables(sep);
    Sheet sheet(sep);
    fillWorked(sheet, 1);
    sheet.setNumber(1, "SiO2", "12.5");
    ASSERT_TRUE(runOn(sheet, tables, ComputationOptions{}).has_value());
    const std::vector<std::string> f = sheet.fields(1, "SiO2");
    ASSERT_EQ(f.size(), 4u);
    // Without database rows, both log K fields read 0.
    EXPECT_EQ(parseNumber(f[2], sep), 0);
    EXPECT_EQ(parseNumber(f[3], sep), 0);
}

TEST_P(SilicaAndRedox, EmptySilicaOrRedoxSkipsTheStep)
{
    const char sep = GetParam();
    // Empty, blank and bar-only texts.
    for (const char* text : {"", " ", "  |  ", "|||"}) {
        SCOPED_TRACE(std::string("[") + text + "]");
        Tables tables(sep);
        tables.constants = databaseConstants(sep);
        Sheet sheet(sep);
        fillWorked(sheet, 1);
        sheet.setText(1, "SiO2", text);
        sheet.setText(1, "eH", text);
        sheet.setText(1, "H4SiO4", "old4");
        sheet.setText(1, "H3SiO4", "old3");
        sheet.setText(1, "H2SiO4", "old2");
        ASSERT_TRUE(runOn(sheet, tables, ComputationOptions{}).has_value());
        // Both cells keep their text exactly.
        EXPECT_EQ(sheet.text(1, "SiO2"), text);
        EXPECT_EQ(sheet.text(1, "eH"), text);
        // Not written by the silica step: the activity step keeps their text as value part.
        EXPECT_EQ(sheet.fields(1, "H4SiO4")[0], "old4");
        EXPECT_EQ(sheet.fields(1, "H3SiO4")[0], "old3");
        EXPECT_EQ(sheet.fields(1, "H2SiO4")[0], "old2");
        EXPECT_FALSE(anyCellHolds(sheet, "_extrait"));
    }
}

TEST_P(SilicaAndRedox, RedoxPotentialGetsItsPe)
{
    const char sep = GetParam();
    const std::pair<const char*, long double> cases[] = {
        {"200", 200}, {"-150.5", -150.5L}, {"0", 0}, {"200 | 9.99", 200}};
    for (const auto& [text, eh] : cases) {
        SCOPED_TRACE(text);
        Sheet sheet(sep);
        fillWorked(sheet, 1);
        sheet.setNumber(1, "eH", text);
        Tables tables(sep);
        ASSERT_TRUE(runOn(sheet, tables, ComputationOptions{}).has_value());
        // pe = eH / 1000 x F / (ln 10 x R x Tk), Tk = 288.15 K.
        const long double pe =
            eh / 1000 * 96485.30929L / (std::numbers::ln10_v<long double> * 8.3145107L * 288.15L);
        // The first field as typed, with the separator.
        std::string first = fieldsOf(text)[0];
        std::replace(first.begin(), first.end(), '.', sep);
        EXPECT_EQ(sheet.text(1, "eH"), first + " | " + sheet.format(pe, 5, 5));
        // Run again: the same text.
        const std::string once = sheet.text(1, "eH");
        // A second run reads the first field and writes the same pe.
        ASSERT_TRUE(runOn(sheet, tables, ComputationOptions{}).has_value());
        EXPECT_EQ(sheet.text(1, "eH"), once);
    }
}

// =============================================================================================
// The run: summary, stop flag, negative ionic strength.

class RunCases : public ::testing::TestWithParam<char> {};
INSTANTIATE_TEST_SUITE_P(Separators, RunCases, ::testing::ValuesIn(kSeparators), separatorName);

TEST_P(RunCases, SummaryMeansAndRanges)
{
    const char sep = GetParam();
    // Balances +10, -20 and none (no ions); deviations from the hand conductivity.
    Sheet sheet(sep, 3);
    fillSodiumChloride(sheet, 1, 10);
    fillSodiumChloride(sheet, 2, -20);
    sheet.setNumber(3, "pH", "7");
    const long double c1 = handSodiumChloride(10).conductivity;
    const long double c2 = handSodiumChloride(-20).conductivity;
    sheet.setValue(1, "c25°C", c1 * 0.8L); // cC = 0.2 / 1.8 x 100 = 11.11
    sheet.setValue(2, "c25°C", c2 * 1.6L); // cC = -0.6 / 2.6 x 100 = -23.08
    Tables tables(sep);
    auto summary = runOn(sheet, tables, withoutHydrogen());
    ASSERT_TRUE(summary.has_value());
    EXPECT_EQ(summary->analyses, 3);
    EXPECT_FALSE(summary->stopped);
    // Means over N = 3, the analysis without a value included.
    const long double cC1 = 20 / 1.8L, cC2 = -60 / 2.6L;
    // Means over all three analyses, the third counting 0: (10 - 20 + 0) / 3 = -3.33, shown "-3".
    // The range is 10 - (-20) = 30.
    EXPECT_TRUE(test::near(summary->balanceMean, -10.0L / 3, 1e-9L));
    EXPECT_TRUE(test::near(summary->balanceRange, 30, 1e-9L));
    // Deviation: mean (11.11 - 23.08) / 3 = -3.99, shown "-4"; range 34.19, shown "34".
    EXPECT_TRUE(test::near(summary->deviationMean, (cC1 + cC2) / 3, 1e-9L));
    EXPECT_TRUE(test::near(summary->deviationRange, cC1 - cC2, 1e-9L));
    EXPECT_EQ(summary->balanceText, " Bal% = -3 % ");
    EXPECT_EQ(summary->deviationText, "  cC% = -4 % ");
    EXPECT_EQ(summary->balanceRangeText, " étendue = 30 % ");
    EXPECT_EQ(summary->deviationRangeText, " étendue = 34 % ");
}

TEST_P(RunCases, HalvesRoundToEvenInTheSummary)
{
    const char sep = GetParam();
    // Balances +5 and 0: mean 2.5 -> "2"; range 5.
    Sheet sheet(sep, 2);
    fillSodiumChloride(sheet, 1, 5);
    fillSodiumChloride(sheet, 2, 0);
    Tables tables(sep);
    auto summary = runOn(sheet, tables, withoutHydrogen());
    ASSERT_TRUE(summary.has_value());
    // The mean 2.5 rounds to the even 2.
    EXPECT_EQ(summary->balanceText, " Bal% = 2 % ");
    EXPECT_EQ(summary->balanceRangeText, " étendue = 5 % ");
    // No measured conductivity anywhere: mean 0, range 0.
    EXPECT_EQ(summary->deviationText, "  cC% = 0 % ");
    EXPECT_EQ(summary->deviationRangeText, " étendue = 0 % ");
}

TEST_P(RunCases, TheStopFlagEndsTheRunBetweenAnalyses)
{
    const char sep = GetParam();
    Sheet sheet(sep, 4);
    for (int r = 1; r <= 4; ++r) {
        fillSodiumChloride(sheet, r, 10);
        sheet.setText(r, "Balance", "old");
    }
    Tables tables(sep);
    RecordingFeedback feedback;
    feedback.stopAfter = 2; // asked after each analysis: true after the second
    auto summary = runOn(sheet, tables, withoutHydrogen(), &feedback);
    ASSERT_TRUE(summary.has_value());
    EXPECT_TRUE(summary->stopped);
    EXPECT_EQ(summary->analyses, 2);
    EXPECT_EQ(sheet.text(1, "Balance"), "+10%");
    EXPECT_EQ(sheet.text(2, "Balance"), "+10%");
    // Rows 3 and 4 are never computed, so their old texts stay.
    EXPECT_EQ(sheet.text(3, "Balance"), "old");
    EXPECT_EQ(sheet.text(4, "Balance"), "old");
}

TEST_P(RunCases, NegativeIonicStrengthStopsTheRunNamingTheAnalysis)
{
    const char sep = GetParam();
    Sheet sheet(sep, 3);
    for (int r = 1; r <= 3; ++r) {
        fillSodiumChloride(sheet, r, 0);
        sheet.setText(r, "Balance", "old");
    }
    sheet.setText(2, "Nom", "Puits 7");
    // Ca 40 mg/L (about 1 mmol/L) times the factor -1 adds about -0.002 mol/L. That outweighs the
    // +0.001 of the row's 1 mmol/L of NaCl, so I < 0.
    sheet.setValue(2, "Ca", 40); // a negative factor makes its ionic term negative
    // Rows 1 and 3 have no Ca, so the factor does not touch them.
    sheet.setText(1, "Ca", "");
    sheet.setText(3, "Ca", "");
    Tables tables(sep);
    ComputationOptions options = withoutHydrogen();
    options.correctionFactorsOn = true;
    options.correctionFactors = {-1};
    auto summary = runOn(sheet, tables, options);
    ASSERT_FALSE(summary.has_value());
    EXPECT_EQ(summary.error().cause, ErrorCause::NegativeIonicStrength);
    // The message names the analysis by its number and its name.
    EXPECT_NE(summary.error().message.find("n° 2"), std::string::npos) << summary.error().message;
    EXPECT_NE(summary.error().message.find("Puits 7"), std::string::npos);
    EXPECT_EQ(summary.error().row, 2); // the analysis, not a line of any file
    EXPECT_EQ(summary.error().line, 0);
    EXPECT_EQ(sheet.text(1, "Balance"), "+0%"); // computed before the stop
    EXPECT_EQ(sheet.text(3, "Balance"), "old"); // never reached
}

TEST_P(RunCases, AnEmptyTableRuns)
{
    const char sep = GetParam();
    // Zero analyses: the table holds only the header row.
    Sheet sheet(sep, 0);
    Tables tables(sep);
    auto summary = runOn(sheet, tables, ComputationOptions{});
    ASSERT_TRUE(summary.has_value());
    EXPECT_EQ(summary->analyses, 0);
    EXPECT_EQ(summary->balanceText, " Bal% = 0 % ");
    EXPECT_EQ(summary->balanceRangeText, " étendue = 0 % ");
}

// =============================================================================================
// Results that are not finite numbers: never written, the analyses named once at the end.
//
// A pH of 15 drives OH- and the ionic strength up from pass to pass until the WATEQ term b I
// overflows the activity coefficients, as 1E300 mg/L does at once; a temperature at absolute
// zero divides A, B and pe by zero, and below it takes square roots of negative numbers.

class NonFiniteResults : public ::testing::TestWithParam<char> {};
INSTANTIATE_TEST_SUITE_P(Separators, NonFiniteResults, ::testing::ValuesIn(kSeparators),
                         separatorName);

// "inf" or "nan" in any case, anywhere in the text.
bool holdsNonFiniteText(std::string_view cell)
{
    // Converted to unsigned char, because tolower only takes unsigned char values or EOF, and the
    // bytes of "é" may be negative as char.
    std::string lower(cell);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("inf") != std::string::npos || lower.find("nan") != std::string::npos;
}

// One analysis out of range, on the imported analysis ("." stands for the separator).
struct ExtremeCase {
    const char* name; // its "Nom"
    std::vector<std::pair<const char*, const char*>> cells;
    bool incomplete; // a result left out with the default options
    // The "|"-fields left empty with the default options: column and field index, or
    // kWholeCell for a cell left empty.
    std::vector<std::pair<const char*, size_t>> emptied;
};
// npos marks the whole cell rather than one field.
constexpr size_t kWholeCell = std::string::npos;

// Rows follow this order, so the incomplete ones are rows 2, 6, 7 and 8. The valid "témoin" is row
// 1, which lets the test require that row 1 is never reported.
const std::vector<ExtremeCase> kExtremeCases = {
    {"témoin", {}, false, {}},
    {"pH 15",
     {{"pH", "15"}},
     true,
     {{"Ca", 2},
      {"Ca", 3},
      {"Cl", 2},
      {"FI", 1},
      {"cCALC", kWholeCell},
      {"cC±%", kWholeCell},
      {"IsCalcite", kWholeCell},
      {"Ryznar", kWholeCell}}},
    {"pH 14.5", {{"pH", "14.5"}}, false, {}},
    {"pH -2", {{"pH", "-2"}}, false, {}},
    {"pH 0", {{"pH", "0"}}, false, {}},
    {"zéro absolu",
     {{"T°C", "-273.15"}},
     true,
     {{"Ca", 2}, {"Ca", 3}, {"HCO3", 3}, {"CO2", 2}, {"eH", 1}}},
    {"sous le zéro absolu",
     {{"T°C", "-300"}},
     true,
     {{"Ca", 2}, {"Ca", 3}, {"HCO3", 3}, {"CO2", 2}}},
    {"1E300 mg/L",
     {{"Ca", "1E300"},
      {"Mg", "1E300"},
      {"Na", "1E300"},
      {"HCO3", "1E300"},
      {"Cl", "1E300"},
      {"SO4", "1E300"},
      {"SiO2", "1E300"}},
     true,
     {{"Ca", 2}, {"Ca", 3}, {"Na", 2}, {"FI", 1}, {"cCALC", kWholeCell}, {"cC±%", kWholeCell}}},
    {"négatives",
     {{"Ca", "-5"}, {"Mg", "-3.5"}, {"HCO3", "-100"}, {"Cl", "-1"}, {"SO4", "-2"}},
     false,
     {}},
};

// The ions whose cell begins with the user's value whatever the options but the HCO3 ones.
constexpr const char* kInputIons[] = {"Ca",  "Mg",  "Na", "K",  "HCO3", "Cl",
                                      "SO4", "NO3", "Sr", "Br", "F"};

// The sheet of every extreme case, one analysis each, in the order of kExtremeCases.
void fillExtremes(Sheet& sheet)
{
    // One analysis per case.
    sheet.resize(static_cast<int>(kExtremeCases.size()));
    for (size_t i = 0; i < kExtremeCases.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        // Each row starts as the imported analysis; the case then overrides its own cells.
        fillImported(sheet, row);
        sheet.setText(row, "Nom", kExtremeCases[i].name);
        for (const auto& [name, text] : kExtremeCases[i].cells)
            sheet.setNumber(row, name, text);
    }
}

const char* const kIncompletePrefix = "Résultats non calculables (cellules laissées vides) pour ";

// Keeps only the notices about results that could not be computed; the pH notices are left out.
std::vector<std::string> incompleteNotices(const RecordingFeedback& feedback)
{
    std::vector<std::string> notices;
    for (const std::string& notice : feedback.notices)
        if (notice.starts_with(kIncompletePrefix))
            notices.push_back(notice);
    return notices;
}

TEST_P(NonFiniteResults, NoCellHoldsANonFiniteTextWhateverTheOptions)
{
    const char sep = GetParam();
    const int n = static_cast<int>(kExtremeCases.size());
    for (const ActivityModel model : kModels) {
        for (const bool withHydrogen : {true, false}) {
            // Set 0 keeps the defaults. Set 1 adds the concentration factor, BCA and aluminium.
            // Set 2 adds the closing HCO3, TDS without SiO2 and Tc 20.
            for (int set = 0; set < 3; ++set) {
                SCOPED_TRACE(std::string(modelName(model)) +
                             (withHydrogen ? ", avec H+" : ", sans H+") + ", options " +
                             std::to_string(set));
                ComputationOptions options;
                options.model = model;
                options.withHydrogen = withHydrogen;
                options.seed = 5;
                if (set == 1) {
                    options.concentrationFactor = true;
                    options.bca.enabled = true;
                    options.aluminiumEnabled = true;
                    options.aluminium = AluminiumOption::FromFourHydrogen;
                } else if (set == 2) {
                    options.hco3 = Hco3Option::ClosingBalance;
                    options.tdsWithoutSiO2 = true;
                    options.referenceTemperature = 20;
                }
                Sheet sheet(sep);
                fillExtremes(sheet);
                const auto inputs = sheet.snapshot();
                // Unless HCO3 is left unchanged, its first field may be rewritten, so HCO3 is
                // skipped in the check below.
                const bool hco3Kept = options.hco3 == Hco3Option::Unchanged;
                // The concentration factor adds a fifth field.
                const size_t ionFields = options.concentrationFactor ? 5 : 4;
                // Twice: the second run reads what the first one wrote.
                for (int pass = 0; pass < 2; ++pass) {
                    SCOPED_TRACE("run " + std::to_string(pass + 1));
                    Tables tables(sep);
                    RecordingFeedback feedback;
                    auto summary = runOn(sheet, tables, options, &feedback);
                    ASSERT_TRUE(summary.has_value()) << summary.error().message;

                    const auto rows = sheet.snapshot();
                    // Rows from 1 on; row 0 holds the headers.
                    for (int r = 1; r <= n; ++r)
                        for (size_t c = 0; c < rows[static_cast<size_t>(r)].size(); ++c)
                            EXPECT_FALSE(holdsNonFiniteText(rows[static_cast<size_t>(r)][c]))
                                << kExtremeCases[static_cast<size_t>(r - 1)].name << ", "
                                << rows[0][c] << ": [" << rows[static_cast<size_t>(r)][c] << "]";
                    // The user's value stays the first field, the computed ones keep their
                    // places even when left empty.
                    for (int r = 1; r <= n; ++r) {
                        for (const char* ion : kInputIons) {
                            if (!hco3Kept && std::string_view(ion) == "HCO3")
                                continue;
                            const auto fields = sheet.fields(r, ion);
                            // The imported texts are padded, so the typed value is compared
                            // trimmed.
                            const std::string input(trimmed(inputs[static_cast<size_t>(
                                r)][static_cast<size_t>(sheet.column(ion))]));
                            ASSERT_EQ(fields.size(), ionFields)
                                << ion << ": " << sheet.text(r, ion);
                            EXPECT_EQ(fields[0], input) << ion << ": " << sheet.text(r, ion);
                        }
                    }
                    // The notice names the analyses of the summary, and only those.
                    const std::vector<int>& incomplete = summary->incompleteRows;
                    EXPECT_TRUE(std::is_sorted(incomplete.begin(), incomplete.end()));
                    // Row 1 is the valid analysis.
                    EXPECT_EQ(std::count(incomplete.begin(), incomplete.end(), 1), 0)
                        << "the valid analysis is never reported";
                    const auto notices = incompleteNotices(feedback);
                    // One notice when any row is incomplete, none otherwise.
                    ASSERT_EQ(notices.size(), incomplete.empty() ? 0u : 1u);
                    // Each row must be named in the notice exactly when the summary lists it.
                    for (int r = 1; r <= n && !notices.empty(); ++r) {
                        const std::string named = "n° " + std::to_string(r) + " (" +
                                                  kExtremeCases[static_cast<size_t>(r - 1)].name +
                                                  ")";
                        const bool listed =
                            std::find(incomplete.begin(), incomplete.end(), r) != incomplete.end();
                        EXPECT_EQ(notices[0].find(named) != std::string::npos, listed)
                            << notices[0];
                    }
                }
            }
        }
    }
}

TEST_P(NonFiniteResults, EmptyFieldsAndOneNoticeWithTheDefaultOptions)
{
    const char sep = GetParam();
    Sheet sheet(sep);
    fillExtremes(sheet);
    Tables tables(sep);
    RecordingFeedback feedback;
    auto summary = runOn(sheet, tables, ComputationOptions{}, &feedback);
    ASSERT_TRUE(summary.has_value());

    // Rows 2, 6, 7 and 8 here.
    std::vector<int> expected;
    for (size_t i = 0; i < kExtremeCases.size(); ++i)
        if (kExtremeCases[i].incomplete)
            expected.push_back(static_cast<int>(i) + 1);
    EXPECT_EQ(summary->incompleteRows, expected);
    EXPECT_EQ(incompleteNotices(feedback),
              std::vector<std::string>{std::string(kIncompletePrefix) +
                                       "4 analyses : n° 2 (pH 15), n° 6 (zéro absolu), "
                                       "n° 7 (sous le zéro absolu), n° 8 (1E300 mg/L)"});

    // The empty fields, against the same analysis computed whole: the field count is kept, or
    // the whole cell is empty.
    Sheet whole(sep);
    fillImported(whole, 1);
    ASSERT_TRUE(runOn(whole, tables, ComputationOptions{}).has_value());
    for (size_t i = 0; i < kExtremeCases.size(); ++i) {
        const ExtremeCase& c = kExtremeCases[i];
        const int row = static_cast<int>(i) + 1;
        for (const auto& [column, field] : c.emptied) {
            SCOPED_TRACE(std::string(c.name) + ", " + column);
            // The case table writes "Ryznar" for the header that contains tabs.
            const std::string name = std::string_view(column) == "Ryznar"
                                         ? "Ryznar\tR-tendance\tLangelier\tL-tendance"
                                         : column;
            if (field == kWholeCell) {
                EXPECT_EQ(sheet.text(row, name), "");
                EXPECT_NE(whole.text(1, name), "");
                continue;
            }
            const auto fields = sheet.fields(row, name);
            const auto reference = whole.fields(1, name);
            ASSERT_EQ(fields.size(), reference.size()) << sheet.text(row, name);
            // The field is empty here and filled in the whole analysis.
            EXPECT_EQ(fields[field], "") << sheet.text(row, name);
            EXPECT_NE(reference[field], "") << whole.text(1, name);
        }
    }
}

TEST_P(NonFiniteResults, TheNoticeNamesTenAnalysesAtMost)
{
    const char sep = GetParam();
    // Every analysis at pH 15, named "A1", "A2"..., "A2" without a name.
    auto names = [](int first, int last) {
        std::string text;
        for (int r = first; r <= last; ++r) {
            text += (r > first ? ", n° " : "n° ") + std::to_string(r);
            if (r != 2)
                text += " (A" + std::to_string(r) + ")";
        }
        return text;
    };
    // Up to ten analyses are named; beyond that comes "... et k autre", with an "s" from two on.
    const std::pair<int, std::string> cases[] = {
        {1, "l'analyse n° 1 (A1)"},
        {2, "2 analyses : n° 1 (A1), n° 2"},
        {10, "10 analyses : " + names(1, 10)},
        {11, "11 analyses : " + names(1, 10) + " ... et 1 autre"},
        {13, "13 analyses : " + names(1, 10) + " ... et 3 autres"},
    };
    for (const auto& [count, expected] : cases) {
        SCOPED_TRACE(std::to_string(count) + " analyses");
        Sheet sheet(sep, count);
        for (int r = 1; r <= count; ++r) {
            fillWorked(sheet, r);
            sheet.setNumber(r, "pH", "15");
            // Two spaces count as no name.
            sheet.setText(r, "Nom", r == 2 ? "  " : "A" + std::to_string(r));
        }
        Tables tables(sep);
        RecordingFeedback feedback;
        auto summary = runOn(sheet, tables, ComputationOptions{}, &feedback);
        ASSERT_TRUE(summary.has_value());
        EXPECT_EQ(summary->incompleteRows.size(), static_cast<size_t>(count));
        EXPECT_EQ(incompleteNotices(feedback),
                  std::vector<std::string>{kIncompletePrefix + expected});
    }
}

TEST_P(NonFiniteResults, AnOverflowingAnalysisLeavesTheMeansOfTheOthers)
{
    const char sep = GetParam();
    // A correction factor of 1E300 on Ca takes 1E4700 mg/L beyond the extended range: its
    // cations, balance and deviation are no numbers; the first analysis alone makes the means.
    // (The simple Debye-Hückel law, without the b I term, keeps the first one in range.)
    ComputationOptions options = withoutHydrogen(ActivityModel::DebyeHuckelSimple);
    options.correctionFactorsOn = true;
    // Only Ca, the first column of the factors, takes a factor.
    options.correctionFactors = {1e300L};
    Tables tables(sep);
    Sheet alone(sep, 1);
    fillWorked(alone, 1);
    // The worked analysis alone stays finite with this factor.
    auto one = runOn(alone, tables, options);
    ASSERT_TRUE(one.has_value());
    ASSERT_TRUE(one->incompleteRows.empty());

    Sheet sheet(sep, 2);
    fillWorked(sheet, 1);
    fillWorked(sheet, 2);
    sheet.setNumber(2, "Ca", "1E4700");
    for (const char* column : {"Balance", "cC±%", "refaire"})
        sheet.setText(2, column, "ancien"); // an earlier run's text must not stay
    auto both = runOn(sheet, tables, options);
    ASSERT_TRUE(both.has_value());
    // Only row 2 is incomplete.
    EXPECT_EQ(both->incompleteRows, std::vector<int>{2});
    for (const char* column : {"Balance", "cC±%", "refaire"})
        EXPECT_EQ(sheet.text(2, column), "") << column;
    // The typed value stays as the first field.
    EXPECT_EQ(sheet.fields(2, "Ca")[0], "1E4700");
    // The sums over N = 2 hold the first analysis only.
    EXPECT_NE(one->balanceMean, 0);
    EXPECT_NE(one->deviationMean, 0);
    // N = 2 counts row 2 as 0, so the means halve; the ranges are 0 because only row 1
    // contributes.
    EXPECT_EQ(both->balanceMean, one->balanceMean / 2);
    EXPECT_EQ(both->deviationMean, one->deviationMean / 2);
    EXPECT_EQ(both->balanceRange, 0);
    EXPECT_EQ(both->deviationRange, 0);
}

TEST_P(NonFiniteResults, ARunStoppedByAnErrorStillNamesTheAnalysesBeforeIt)
{
    const char sep = GetParam();
    // Analysis 1 at pH 15, analysis 2 with only Ca and a negative factor: a negative ionic
    // strength that ends the run.
    Sheet sheet(sep, 2);
    fillWorked(sheet, 1);
    sheet.setNumber(1, "pH", "15");
    // Row 1 has no Ca, so the factor -1 does not touch it; pH 15 makes it incomplete.
    sheet.setText(1, "Ca", "");
    sheet.setText(2, "Nom", "Puits 7");
    sheet.setNumber(2, "pH", "7");
    // Ca 400 mg/L times -1, with no other ion, gives a negative I.
    sheet.setNumber(2, "Ca", "400");
    ComputationOptions options;
    options.correctionFactorsOn = true;
    options.correctionFactors = {-1};
    Tables tables(sep);
    RecordingFeedback feedback;
    auto summary = runOn(sheet, tables, options, &feedback);
    ASSERT_FALSE(summary.has_value());
    EXPECT_EQ(summary.error().cause, ErrorCause::NegativeIonicStrength);
    // The notice for row 1 still goes out, even though the run ends in an error.
    EXPECT_EQ(incompleteNotices(feedback),
              std::vector<std::string>{std::string(kIncompletePrefix) +
                                       "l'analyse n° 1 (main à la main)"});
}

// =============================================================================================
// Hostile cell texts: no crash, no extraction marker, a result.

class HostileCells : public ::testing::TestWithParam<char> {};
INSTANTIATE_TEST_SUITE_P(Separators, HostileCells, ::testing::ValuesIn(kSeparators), separatorName);

class CountingFeedback : public Feedback {
public:
    // Counts notices without keeping their texts; the many hostile rows give many notices.
    void notify(const Message&) override { ++notices; }
    long long notices = 0;
};

TEST_P(HostileCells, NoTextInAnyCellBreaksTheRun)
{
    const char sep = GetParam();
    // 37 texts: overflows and underflows, NaN and infinity words, very long texts, bars, lone
    // signs and marks, a lone UTF-8 lead byte, and line breaks.
    const std::vector<std::string> texts = {"",        "-",       "1e999",
                                            "1E999",   "<<",      "nan",
                                            "NaN",     "inf",     std::string(5000, '9'),
                                            "1,2,3",   "--5",     "|||",
                                            "  |  ",   "\t",      "é",
                                            "1E4000",  "-1E4000", "1E-4000",
                                            "+",       "E",       ".",
                                            ",",       "<",       "-273.15",
                                            "-0",      "1/2",     "12 | 34 | x",
                                            "0",       "1E18",    "-1E18",
                                            "4E-4950", "99.9.9",  std::string(3000, '|'),
                                            "\xC3",    "\n\r",    "1.5E+3",
                                            "1,5E-3"};

    Sheet sheet(sep);
    AnalysisTable& table = sheet.table();
    const int columns = table.columnCount();
    // One row per text with every cell that text; then, for every column, rows of a valid
    // analysis with that one cell hostile (three texts per column, taken in turn, so that every
    // text meets many columns).
    std::vector<std::vector<std::string>> rows;
    {
        Sheet base(sep);
        fillImported(base, 1);
        base.setNumber(1, "CO2", "4");
        base.setNumber(1, "Al", "0.5");
        base.setNumber(1, "3H", "5");
        base.setNumber(1, "13C", "-12");
        base.setNumber(1, "a_C14", "60");
        base.setNumber(1, "c25Lab", "600");
        base.setText(1, "Groupe", "G1");
        // The valid analysis, with several extra columns also filled.
        const auto good = base.snapshot()[1];
        for (const std::string& t : texts) {
            std::vector<std::string> row(static_cast<size_t>(columns), t);
            // Column 0 stays empty even in the all-hostile rows.
            row[0] = "";
            rows.push_back(row);
        }
        for (int c = 1; c < columns; ++c) {
            for (size_t k = 0; k < 3; ++k) {
                std::vector<std::string> row = good;
                // Worked: with 37 texts, column 1 takes texts 3, 4 and 5, and column 12 takes 36,
                // 0 and 1, so the texts cycle through the columns.
                const size_t text = (static_cast<size_t>(c) * 3 + k) % texts.size();
                row[static_cast<size_t>(c)] = texts[text];
                rows.push_back(row);
            }
        }
    }
    // 37 + 3 x (columns - 1) rows.
    const int n = static_cast<int>(rows.size());
    sheet.resize(n);
    for (int r = 1; r <= n; ++r)
        table.setRow(r, rows[static_cast<size_t>(r - 1)]);

    // Each model index also picks one option set, so all five sets are tried in both hydrogen
    // modes.
    for (size_t m = 0; m < std::size(kModels); ++m) {
        for (const bool withHydrogen : {true, false}) {
            SCOPED_TRACE(std::string(modelName(kModels[m])) +
                         (withHydrogen ? ", avec H+" : ", sans H+"));
            // Each model also switches on a different set of options.
            ComputationOptions options;
            options.model = kModels[m];
            options.withHydrogen = withHydrogen;
            options.seed = 11;
            switch (m) {
            case 0:
                options.hco3 = Hco3Option::ClosingBalance;
                options.concentrationFactor = true;
                break;
            case 1:
                options.hco3 = Hco3Option::FromCo2;
                options.aluminiumEnabled = true;
                options.aluminium = AluminiumOption::FromFourHydrogen;
                break;
            case 2:
                options.hco3 = Hco3Option::FromHydrogen;
                options.correctionFactorsOn = true;
                // The factors include a zero and one of 1e300.
                options.correctionFactors = {1.5L, 0, 2, 1e300L};
                options.tdsWithoutSiO2 = true;
                break;
            case 3:
                options.bca.enabled = true;
                options.referenceTemperature = 20;
                break;
            case 4:
                options.bca.enabled = true;
                options.bca.reassignGroups = true;
                options.hco3 = Hco3Option::Zero;
                // Tc 0, which reads as 25.
                options.referenceTemperature = 0;
                break;
            }
            // Twice: the second run reads what the first one wrote.
            for (int pass = 0; pass < 2; ++pass) {
                Tables tables(sep);
                // The legend is declared before the computation that holds a pointer to it, so it
                // outlives the run.
                TextGrid legend;
                CountingFeedback feedback;
                Computation computation(table, tables.species, tables.constants, options,
                                        &feedback);
                computation.setLegend(&legend);
                auto summary = computation.run();
                ASSERT_TRUE(summary.has_value()) << summary.error().message;
                // Every row counts as an analysis, however hostile its texts.
                EXPECT_EQ(summary->analyses, n);
                EXPECT_FALSE(anyCellHolds(sheet, "_extrait"));
            }
        }
    }
}

} // namespace
} // namespace vsq::engine
