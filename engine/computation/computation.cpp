// The computation of every analysis of the table.
#include "computation.h"

#include "analysis_state.h"
#include "bca_correction.h"
#include "isotopes.h"
#include "random_source.h"

#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"
#include "engine/constants_table.h"
#include "engine/feedback.h"
#include "engine/message.h"
#include "engine/number_format.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

namespace vsq::engine {

namespace {

constexpr long double kLn10 = 2.302585092994045684017991454684364208L;
constexpr long double kReferenceKelvin = 298.15L; // 25 degrees C

// 10^x.
long double pow10(long double x)
{
    return std::exp(x * kLn10);
}

// An activity coefficient from its logarithm, in double precision: its 16 digits are far beyond
// the five the cells show and the two of the indices, and an extended-precision exponential
// costs fifteen times as much (two dozen species per analysis and temperature). The H3O+ and
// OH- coefficients that the fifteen-digit cells depend on keep pow10.
long double coefficientFromLog(long double logGamma)
{
    return std::exp(static_cast<double>(logGamma) * 2.302585092994046);
}

// A column of the ion range with its species.
struct IonColumn {
    int column = -1;
    int species = 0; // index in the species table
    const Species* record = nullptr;
    long double factor = 1; // correction factor
    long double value = 0;  // the cell's value for the current analysis, mg/L
    // The terms of the sums for `termsOf`: the passes over H3O+ and OH- change a few values
    // only, and the others keep their terms (the same operations, so the same bits).
    long double termsOf = NAN;
    long double mg = 0, mmol = 0, meq = 0, ionicTerm = 0;
};

// log10 of the activity coefficient by the chosen model; I in mol/L.
long double logGamma(ActivityModel model, long double a, long double b, const Species& s,
                     long double ionicStrength, long double sqrtI)
{
    const long double z2 = static_cast<long double>(s.charge) * s.charge;
    switch (model) {
    case ActivityModel::Wateq:
        return -a * z2 * sqrtI / (1 + b * s.ionSize * sqrtI) + s.coefficientB * ionicStrength;
    case ActivityModel::DebyeHuckelSimple:
        return -a * z2 * sqrtI;
    case ActivityModel::DebyeHuckel:
        return -a * z2 * sqrtI / (1 + b * s.ionSize * sqrtI);
    case ActivityModel::Guntelberg:
        return -a * z2 * sqrtI / (1 + sqrtI);
    case ActivityModel::Davies:
        return -a * z2 * (sqrtI / (1 + sqrtI) - 0.3L * ionicStrength);
    }
    return 0;
}

// The activity coefficients of one step: species that share their charge, size and b share
// their coefficient, so each distinct set is worked out once.
class GammaCache {
public:
    GammaCache(ActivityModel model, long double a, long double b, long double ionicStrength,
               long double sqrtI)
        : m_model(model), m_a(a), m_b(b), m_i(ionicStrength), m_sqrtI(sqrtI)
    {
    }
    // log10 gamma and gamma of a species.
    std::pair<long double, long double> of(const Species& s)
    {
        for (int i = 0; i < m_count; ++i) {
            const Entry& e = m_entries[i];
            if (e.charge == s.charge && e.size == s.ionSize && e.b == s.coefficientB)
                return {e.logGamma, e.gamma};
        }
        const long double lg = logGamma(m_model, m_a, m_b, s, m_i, m_sqrtI);
        const long double g = coefficientFromLog(lg);
        if (m_count < kEntries)
            m_entries[m_count++] = Entry{s.charge, s.ionSize, s.coefficientB, lg, g};
        return {lg, g};
    }

private:
    struct Entry {
        int charge;
        long double size, b, logGamma, gamma;
    };
    static constexpr int kEntries = 32;
    ActivityModel m_model;
    long double m_a, m_b, m_i, m_sqrtI;
    Entry m_entries[kEntries];
    int m_count = 0;
};

// Debye-Hückel constants A and B at Tk (kelvin), with the dielectric constant 80.3.
long double debyeA(long double tk)
{
    const long double x = 80.3L * tk;
    return 1820000.0L / (x * std::sqrt(x)); // 1820000 x^-1.5
}
long double debyeB(long double tk)
{
    return 50.3L / std::sqrt(80.3L * tk); // 50.3 x^-0.5
}

// "+0%" of |x| when x > -0.5, else `negativePrefix` + "0%" of x.
std::string percentText(long double x, std::string_view negativePrefix, char separator)
{
    if (x > -0.5L)
        return "+" + formatDecimals(std::fabs(x), 0, separator) + "%";
    return std::string(negativePrefix) + formatDecimals(x, 0, separator) + "%";
}

// The notice of the analyses with results left empty: one message for the whole run (a window
// would otherwise open a box per analysis), naming the first few by row number and name.
Message incompleteNotice(const AnalysisTable& table, const std::vector<int>& rows)
{
    constexpr size_t kNamed = 10;
    const int nameColumn = table.findColumn(header::name);
    Message message("Résultats non calculables (cellules laissées vides) pour ");
    if (rows.size() == 1)
        message << "l'analyse ";
    else
        message << static_cast<long long>(rows.size()) << " analyses : ";
    const size_t named = std::min(rows.size(), kNamed);
    for (size_t i = 0; i < named; ++i) {
        if (i > 0)
            message << ", ";
        message << "n° " << rows[i];
        const std::string_view name =
            nameColumn >= 0 ? trimmed(table.cell(rows[i], nameColumn)) : std::string_view();
        if (!name.empty())
            message << " (" << name << ")";
    }
    if (const size_t others = rows.size() - named; others > 0)
        message << " ... et " << static_cast<long long>(others)
                << (others == 1 ? " autre" : " autres");
    return message;
}

// One run over the table.
class Run {
public:
    Run(AnalysisTable& table, const SpeciesTable& species, ConstantsTable& constants,
        const ComputationOptions& options, Feedback* feedback, RandomSource& random,
        TextGrid* legend)
        : m_table(table), m_species(species), m_constants(constants), m_options(options),
          m_feedback(feedback), m_separator(table.decimalSeparator()), m_key(species),
          m_isotopes(table, m_key, options),
          m_bca(table, species, m_key, options.bca, random, legend, feedback)
    {
        findColumns();
        findConstants();
    }

    Result<RunSummary> run();

private:
    int column(std::string_view name) { return m_table.column(name, m_feedback); }
    void findColumns();
    void findConstants();
    long double molarMass(int species) const
    {
        return species > 0 ? m_species.record(species).molarMass : 0;
    }

    // Cell writing. A cell is edited in a scratch text, written back into the table by the
    // next edit or read (commit), so that building a composite text costs no allocation and
    // the table stores each text once. A column the table lacks edits a text nobody reads.
    //
    // A result that is not a finite number (a pH of 15 drives the ionic strength and the
    // activity coefficients beyond any range, a temperature at absolute zero divides by zero)
    // is never written: its field stays empty, so that the n-th "|"-field keeps its meaning,
    // and the analysis is reported at the end of the run. A cell whose numbers were all left
    // out is written empty rather than as bare separators, unless it begins with the user's
    // own value.
    void commit()
    {
        if (m_pendingColumn >= 0) {
            if (m_cellGaps > 0 && m_cellNumbers == 0 && !m_cellKeepsInput)
                m_scratch.clear();
            m_table.setCell(m_pendingRow, m_pendingColumn, m_scratch);
        }
        m_pendingColumn = -1;
    }
    void startCell(int row, int column, bool keepsInput)
    {
        m_pendingRow = row;
        m_pendingColumn = column;
        m_cellNumbers = 0;
        m_cellGaps = 0;
        m_cellKeepsInput = keepsInput;
    }
    // The text of a cell to edit in place (it keeps what it holds).
    std::string& storage(int row, int column)
    {
        commit();
        m_scratch.assign(m_table.cell(row, column));
        startCell(row, column, true);
        return m_scratch;
    }
    // A cell about to receive a new text.
    std::string& composite(int row, int column)
    {
        commit();
        m_scratch.clear();
        startCell(row, column, false);
        return m_scratch;
    }
    // A cell about to receive a new text that begins with the user's value.
    std::string& inputComposite(int row, int column)
    {
        std::string& cell = composite(row, column);
        m_cellKeepsInput = true;
        return cell;
    }
    // The cell being edited lacks a result that is not finite.
    void notFinite()
    {
        ++m_cellGaps;
        if (m_pendingColumn >= 0 &&
            (m_incompleteRows.empty() || m_incompleteRows.back() != m_pendingRow))
            m_incompleteRows.push_back(m_pendingRow);
    }
    // An empty cell in place of a result that is not finite.
    void leaveOut(int row, int column)
    {
        if (column >= 0) {
            composite(row, column);
            notFinite();
        }
    }
    // Reading a cell sees the edits made so far.
    std::string_view text(int row, int column)
    {
        commit();
        return m_table.cell(row, column);
    }
    void clear(int row, int column)
    {
        if (column >= 0)
            composite(row, column);
    }
    void put(int row, int column, std::string_view value)
    {
        if (column >= 0)
            composite(row, column).assign(value);
    }
    // A number, or an empty cell when it is not finite.
    void putNumber(int row, int column, long double x, int width, int decimals)
    {
        if (column >= 0)
            append(composite(row, column), x, width, decimals);
    }
    // A number in the general format, as the next run reads it back.
    void putGeneral(int row, int column, long double x)
    {
        if (!std::isfinite(x))
            leaveOut(row, column);
        else if (column >= 0)
            composite(row, column) += formatGeneral(x, 15, m_separator);
    }
    // "+3%" and the like (see percentText).
    void putPercent(int row, int column, long double x, std::string_view negativePrefix)
    {
        if (!std::isfinite(x))
            leaveOut(row, column);
        else if (column >= 0)
            composite(row, column) += percentText(x, negativePrefix, m_separator);
    }
    // A number into the cell being edited; nothing, an empty field, when it is not finite.
    void append(std::string& s, long double x, int width, int decimals)
    {
        if (std::isfinite(x)) {
            appendCell(s, x, width, decimals, m_separator);
            ++m_cellNumbers;
        } else {
            notFinite();
        }
    }
    // "log IS | IS" of a saturation index; an empty cell when log IS is not finite (a
    // logarithm of nothing, or of an activity beyond range).
    void putSaturation(int row, int column, long double logIs)
    {
        if (column < 0)
            return;
        std::string& s = composite(row, column);
        append(s, logIs, 5, 2);
        s += "    |  ";
        append(s, pow10(logIs), 5, 2);
    }

    bool computeAnalysis(int row, AnalysisState& state);
    void readIons(int row);
    bool sums(AnalysisState& state);
    void conductivityAt25(AnalysisState& state, bool hydrogenOnly);
    void activities(int row, AnalysisState& state);
    void hydrogenPasses(int row, AnalysisState& state, long double& hydrogenMg);
    void silica(int row, const AnalysisState& state);
    void balanceStep(int row, AnalysisState& state);
    void conductivityStep(int row, AnalysisState& state);
    void verdict(int row, const AnalysisState& state);
    void saturation(int row, AnalysisState& state);
    void carbonateSystem(int row, AnalysisState& state);
    void ratios(int row, const AnalysisState& state);
    void closingValues(int row, const AnalysisState& state);
    void redox(int row, const AnalysisState& state);
    void concentrationFactors();
    std::vector<int> reportIncomplete();
    long double logActivity(const AnalysisState& state, int species) const
    {
        // A species the table lacks counts as 1 mmol/L.
        const long double activity = species > 0 ? state.of(species).activity : 1;
        return activity > 0 ? std::log10(activity / 1000) : -INFINITY;
    }
    bool positive(const AnalysisState& state, int species) const
    {
        return species <= 0 || state.of(species).activity > 0;
    }

    AnalysisTable& m_table;
    const SpeciesTable& m_species;
    ConstantsTable& m_constants;
    const ComputationOptions& m_options;
    Feedback* m_feedback;
    const char m_separator;
    KeySpecies m_key;
    IsotopeStep m_isotopes;
    BcaCorrection m_bca;

    std::vector<IonColumn> m_sumColumns;      // "Ca" to "SiO2": the sums
    std::vector<IonColumn> m_activityColumns; // "Ca" to "H4SiO4" but "SiO2": the activities
    int m_hydrogenSum = -1, m_hydroxideSum = -1, m_hco3Sum = -1;    // indices in m_sumColumns
    std::vector<std::pair<int, const Species*>> m_hydrogenActivity; // H3O+ and OH- only
    // The partial sums of the ions before m_prefixEnd, the first that the passes change.
    struct PartialSums {
        long double cations, anions, tds, ionicStrength;
    } m_prefix{};
    size_t m_prefixEnd = 0;
    bool m_prefixKept = false;
    long double m_conductivitySum = 0;
    std::string m_scratch;  // the cell being edited
    size_t m_rowGrowth = 0; // the most a row's text has grown in this run, bytes
    int m_pendingRow = 0;
    int m_pendingColumn = -1;
    int m_cellNumbers = 0;             // numbers written into the cell being edited
    int m_cellGaps = 0;                // results left out of it, not finite
    bool m_cellKeepsInput = false;     // it begins with the user's value
    std::vector<int> m_incompleteRows; // analyses with a result left out, as met

    struct Columns {
        int temperature, pH, conductivity, labConductivity, tds, cations, anions, balance;
        int calculated, deviation, verdict, hydrogen, hydroxide, hco3, al, sio2;
        int h4sio4, h3sio4, h2sio4, eH, ionicStrength;
        int isCalcite, phsCalcite, isAragonite, phsAragonite, isDolomite, phsDolomite;
        int isGypsum, isAnhydrite, ryznar, pco2, h2co3, co3calc, cmtd, tac, tacOut;
        int h2co3Out, hco3Out, co3Out, pco2Out, hardness, ieb, clHco3, naKCa, mgCa, srCa;
        int caMg, naK, clNa, sumCaMg, sumNaK, cationDifference, anionDifference, durovX;
        int durovY, brCl, residualCa, residualCaMg, closeHco3, closeCa;
    } m_col{};

    // The equations of the constants, read once a run (the grid does not change during it).
    struct Constants {
        LogKEquation ki13, ki14, k0, k1, k2, kc, kr, kd, kg, ka;
    } m_k{};

    // Run summary accumulators.
    long double m_balanceSum = 0, m_balanceMin = 300000, m_balanceMax = -300000;
    long double m_deviationSum = 0, m_deviationMin = 300000, m_deviationMax = -300000;
};

void Run::findColumns()
{
    Columns& c = m_col;
    c.temperature = column(header::temperature);
    c.pH = column(header::ph);
    c.conductivity = column(header::conductivity);
    c.labConductivity = column(header::labConductivity);
    c.tds = column(header::tds);
    c.cations = column(header::cations);
    c.anions = column(header::anions);
    c.balance = column(header::balance);
    c.calculated = column(header::calculatedConductivity);
    c.deviation = column(header::conductivityDeviation);
    c.verdict = column(header::verdict);
    c.hydrogen = column(header::hydronium);
    c.hydroxide = column(header::hydroxide);
    c.hco3 = column(header::bicarbonate);
    c.al = column(header::aluminium);
    c.sio2 = column(header::silica);
    c.h4sio4 = column(header::h4sio4);
    c.h3sio4 = column(header::h3sio4);
    c.h2sio4 = column(header::h2sio4);
    c.eH = m_table.findColumn(header::redoxPotential);
    c.ionicStrength = column(header::ionicStrength);
    c.isCalcite = column(header::calciteIndex);
    c.phsCalcite = column(header::calcitePhs);
    c.isAragonite = column(header::aragoniteIndex);
    c.phsAragonite = column(header::aragonitePhs);
    c.isDolomite = column(header::dolomiteIndex);
    c.phsDolomite = column(header::dolomitePhs);
    c.isGypsum = column(header::gypsumIndex);
    c.isAnhydrite = column(header::anhydriteIndex);
    c.ryznar = column(header::ryznarLangelier);
    c.pco2 = column(header::co2PressureAtEquilibrium);
    c.h2co3 = column(header::carbonicAcidAtEquilibrium);
    c.co3calc = column(header::calculatedCarbonate);
    c.cmtd = column(header::cmtd);
    c.tac = column(header::alkalinity);
    c.tacOut = column(header::alkalinityOut);
    c.h2co3Out = column(header::carbonicAcidOut);
    c.hco3Out = column(header::bicarbonateOut);
    c.co3Out = column(header::carbonateOut);
    c.pco2Out = column(header::co2PressureOut);
    c.hardness = column(header::hardness);
    c.ieb = column(header::baseExchangeIndex);
    c.clHco3 = column(header::chlorideShare);
    c.naKCa = column(header::alkaliShare);
    c.mgCa = column(header::magnesiumToCalcium);
    c.srCa = column(header::strontiumToCalcium);
    c.caMg = column(header::calciumToMagnesium);
    c.naK = column(header::sodiumToPotassium);
    c.clNa = column(header::chlorideToSodium);
    c.sumCaMg = column(header::calciumPlusMagnesium);
    c.sumNaK = column(header::sodiumPlusPotassium);
    c.cationDifference = column(header::cationDifference);
    c.anionDifference = column(header::anionDifference);
    c.durovX = column(header::durovX);
    c.durovY = column(header::durovY);
    c.brCl = column(header::bromideToChloride);
    c.residualCa = column(header::residualCalcium);
    c.residualCaMg = column(header::residualCalciumMagnesium);
    c.closeHco3 = column(header::bicarbonateForBalance);
    c.closeCa = column(header::calciumForBalance);

    // The ion ranges, by position in the table.
    const int ca = m_table.findColumn(header::calcium);
    const int sio2 = m_table.findColumn(header::silica);
    const int h4sio4 = m_table.findColumn(header::h4sio4);
    auto ionColumn = [&](int col) {
        IonColumn ion;
        ion.column = col;
        ion.species = m_species.index(trimmed(m_table.cell(0, col)));
        ion.record = ion.species > 0 ? &m_species.record(ion.species) : nullptr;
        const size_t offset = static_cast<size_t>(col - ca);
        if (m_options.correctionFactorsOn && offset < m_options.correctionFactors.size())
            ion.factor = m_options.correctionFactors[offset];
        return ion;
    };
    if (ca >= 0 && sio2 >= 0) {
        const int last = m_options.tdsWithoutSiO2 ? sio2 - 1 : sio2;
        for (int col = ca; col <= last; ++col) {
            IonColumn ion = ionColumn(col);
            if (!ion.record || ion.species == m_key.h2sio4 || ion.species == m_key.h3sio4)
                continue;
            if (ion.species == m_key.h3o)
                m_hydrogenSum = static_cast<int>(m_sumColumns.size());
            else if (ion.species == m_key.oh)
                m_hydroxideSum = static_cast<int>(m_sumColumns.size());
            else if (ion.species == m_key.hco3)
                m_hco3Sum = static_cast<int>(m_sumColumns.size());
            m_sumColumns.push_back(ion);
        }
        m_prefixEnd = m_sumColumns.size();
        for (const int changing : {m_hydrogenSum, m_hydroxideSum, m_hco3Sum})
            if (changing >= 0)
                m_prefixEnd = std::min(m_prefixEnd, static_cast<size_t>(changing));
    }
    if (ca >= 0 && h4sio4 >= 0) {
        for (int col = ca; col <= h4sio4; ++col) {
            IonColumn ion = ionColumn(col);
            if (!ion.record || ion.species == m_key.sio2)
                continue;
            m_activityColumns.push_back(ion);
            if (ion.species == m_key.h3o || ion.species == m_key.oh)
                m_hydrogenActivity.emplace_back(ion.species, ion.record);
        }
    }
}

void Run::findConstants()
{
    m_k.ki13 = m_constants.equation(m_constants.findRow("Ki13"));
    m_k.ki14 = m_constants.equation(m_constants.findRow("Ki14"));
    m_k.k0 = m_constants.equation(m_constants.findRow("K0"));
    m_k.k1 = m_constants.equation(m_constants.findRow("K1"));
    m_k.k2 = m_constants.equation(m_constants.findRow("K2"));
    m_k.kc = m_constants.equation(m_constants.findRow("Kc"));
    m_k.kr = m_constants.equation(m_constants.findRow("Kr"));
    m_k.kd = m_constants.equation(m_constants.findRow("Kd"));
    m_k.kg = m_constants.equation(m_constants.findRow("Kg"));
    m_k.ka = m_constants.equation(m_constants.findRow("Ka"));
}

// The values of the ion cells of one analysis, read once (their leading number).
void Run::readIons(int row)
{
    for (IonColumn& ion : m_sumColumns) {
        ion.value = parseNumber(text(row, ion.column), m_separator, m_feedback);
        ion.termsOf = NAN; // a new analysis: every term made anew
    }
    m_prefixKept = false;
}

// Step 6: the sums, restarted at every call. False when the ionic strength is negative.
bool Run::sums(AnalysisState& state)
{
    // The ions before the first one that the passes over H3O+, OH- and HCO3 change add up to
    // the same partial sums at every call of an analysis: those are kept from its first call
    // and the sums go on from them (the same operations in the same order, so the same bits).
    size_t from = 0;
    if (m_prefixKept) {
        state.cations = m_prefix.cations;
        state.anions = m_prefix.anions;
        state.tds = m_prefix.tds;
        state.ionicStrength = m_prefix.ionicStrength;
        from = m_prefixEnd;
    } else {
        state.cations = state.anions = state.tds = state.ionicStrength = 0;
    }
    for (size_t i = from; i < m_sumColumns.size(); ++i) {
        if (i == m_prefixEnd && !m_prefixKept) {
            m_prefix = {state.cations, state.anions, state.tds, state.ionicStrength};
            m_prefixKept = true;
        }
        IonColumn& ion = m_sumColumns[i];
        SpeciesWork& w = state.of(ion.species);
        const Species& s = *ion.record;
        if (!(ion.termsOf == ion.value)) {
            // A new value: its terms, and the work record that the later steps read (kept
            // from one call to the next of the same analysis).
            ion.mg = (ion.value < 0 ? 0 : ion.value) * ion.factor;
            ion.mmol = s.molarMass != 0 ? ion.mg / s.molarMass : 0;
            ion.meq = std::abs(s.charge) * ion.mmol;
            ion.ionicTerm = ion.mmol / 1000 * s.charge * s.charge;
            ion.termsOf = ion.value;
            w.mg = ion.mg;
            w.mmol = ion.mmol;
            w.meq = ion.meq;
            w.ionicTerm = ion.ionicTerm;
        }
        state.tds += ion.mg;
        state.ionicStrength += ion.ionicTerm / 2;
        if (s.charge > 0)
            state.cations += ion.meq;
        else if (s.charge < 0)
            state.anions += ion.meq;
    }
    if (state.ionicStrength < 0)
        return false;
    state.sqrtIonicStrength = std::sqrt(state.ionicStrength);
    return true;
}

// Step 7: activities at 25 degrees C and the conductivity sum. With `hydrogenOnly` only the
// coefficients of H3O+ and OH- are made (all that an intermediate pass passes on).
void Run::conductivityAt25(AnalysisState& state, bool hydrogenOnly)
{
    const long double a = debyeA(kReferenceKelvin);
    const long double b = debyeB(kReferenceKelvin);
    if (hydrogenOnly) {
        for (const auto& [species, record] : m_hydrogenActivity) {
            SpeciesWork& w = state.of(species);
            w.logGamma = logGamma(m_options.model, a, b, *record, state.ionicStrength,
                                  state.sqrtIonicStrength);
            w.gamma = pow10(w.logGamma);
            w.activity = w.gamma * w.mmol;
        }
        return;
    }
    m_conductivitySum = 0;
    GammaCache gammas(m_options.model, a, b, state.ionicStrength, state.sqrtIonicStrength);
    for (const IonColumn& ion : m_activityColumns) {
        SpeciesWork& w = state.of(ion.species);
        const Species& s = *ion.record;
        std::tie(w.logGamma, w.gamma) = gammas.of(s);
        w.activity = w.gamma * w.mmol;
        m_conductivitySum += std::abs(s.charge) * w.activity * s.conductivity * 1.109L;
    }
}

// Step 8: activities at the sample's temperature, written into the composite ion cells.
void Run::activities(int row, AnalysisState& state)
{
    GammaCache gammas(m_options.model, debyeA(state.tk), debyeB(state.tk), state.ionicStrength,
                      state.sqrtIonicStrength);
    for (const IonColumn& ion : m_activityColumns) {
        SpeciesWork& w = state.of(ion.species);
        const Species& s = *ion.record;
        std::tie(w.logGamma, w.gamma) = gammas.of(s);
        w.activity = w.gamma * w.mmol;

        // The value part: a composite's first field, decimal-aligned, or the text as it is;
        // then two spaces per character short of 10. Built in the scratch text from the cell
        // as it stands (the table does not change until the scratch is written back).
        std::string& cell = inputComposite(row, ion.column);
        const std::string_view old = m_table.cell(row, ion.column);
        if (const size_t bar = old.find('|'); bar != std::string_view::npos) {
            const std::string_view first = trimmed(old.substr(0, bar)); // the first field
            const size_t point = first.find(m_separator);
            // Decimal alignment to width 4: two spaces per digit the integer part lacks.
            const size_t length = point == std::string_view::npos ? first.size() : point + 1;
            // An empty field stays empty, as the cell it came from was: the value part is
            // then the twenty spaces of an empty cell at every run, not twelve from the second.
            const size_t pad = first.empty() ? 0
                               : point == std::string_view::npos
                                   ? (length < 4 ? 2 * (4 - length) : 0)
                                   : (length <= 4 ? 2 * (4 - length + 1) : 0);
            cell.append(pad, ' ');
            cell.append(first);
        } else {
            cell.assign(old);
        }
        // Characters, not bytes: the grid counts what it shows.
        size_t characters = 0;
        for (char ch : cell)
            characters += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
        if (characters < 10)
            cell.append(2 * (10 - characters), ' ');
        cell += " | ";
        append(cell, s.charge == 0 ? w.mmol : w.meq, 5, 5);
        cell += "  | ";
        append(cell, w.gamma, 5, 5);
        cell += "  | ";
        append(cell, w.activity, 5, 5);
    }
}

// Step 5 with its calls of steps 6 and 7: H3O+ and OH- from the pH, the HCO3 and Al options.
void Run::hydrogenPasses(int row, AnalysisState& state, long double& hydrogenMg)
{
    const Species* h3o = m_key.h3o > 0 ? &m_species.record(m_key.h3o) : nullptr;
    const Species* oh = m_key.oh > 0 ? &m_species.record(m_key.oh) : nullptr;
    auto setValue = [&](int sumIndex, long double value) {
        if (sumIndex >= 0)
            m_sumColumns[static_cast<size_t>(sumIndex)].value = value;
    };
    // Written in the general format and read back as every later reader reads the cell; a
    // value that is not finite leaves the cell empty, read as 0.
    auto write = [&](int col, int sumIndex, long double value) {
        long double read = 0;
        if (std::isfinite(value)) {
            const std::string text = formatGeneral(value, 15, m_separator);
            put(row, col, text);
            read = parseNumber(text, m_separator);
        } else {
            leaveOut(row, col);
        }
        setValue(sumIndex, read);
        return read;
    };

    hydrogenMg = 0;
    if (!m_options.withHydrogen) {
        put(row, m_col.hydrogen, "0");
        put(row, m_col.hydroxide, "0");
        setValue(m_hydrogenSum, 0);
        setValue(m_hydroxideSum, 0);
        sums(state);
        conductivityAt25(state, false);
        return;
    }
    const long double mH = h3o ? h3o->molarMass : 0;
    const long double mOH = oh ? oh->molarMass : 0;
    // 10^-(14 - pH), mol/L: the same at every pass.
    const long double hydroxideMolar = state.pH > 0 ? pow10(-(14 - state.pH)) : 1e-7L;
    for (int pass = 0; pass < 3; ++pass) {
        const long double gH = m_key.h3o > 0 ? state.of(m_key.h3o).gamma : 1;
        const long double gOH = m_key.oh > 0 ? state.of(m_key.oh).gamma : 1;
        long double molH, molOH; // mol/L
        if (state.pH <= 0 || gH <= 0 || gOH <= 0) {
            molH = molOH = 1e-7L;
        } else {
            molH = state.hydrogenMolar / gH;
            molOH = hydroxideMolar / gOH;
        }
        hydrogenMg = write(m_col.hydrogen, m_hydrogenSum, molH * mH * 1000);
        write(m_col.hydroxide, m_hydroxideSum, molOH * mOH * 1000);
        if (!sums(state))
            return;
        conductivityAt25(state, true);
    }

    // HCO3 by the chosen item.
    const long double mHco3 = molarMass(m_key.hco3);
    switch (m_options.hco3) {
    case Hco3Option::FromHydrogen:
        if (mH != 0)
            write(m_col.hco3, m_hco3Sum, hydrogenMg / mH * mHco3);
        break;
    case Hco3Option::FromCo2: {
        const long double co2 = m_key.co2 > 0 ? state.of(m_key.co2).mmol : 0;
        if (co2 > 0 && hydrogenMg != 0)
            write(m_col.hco3, m_hco3Sum,
                  mHco3 * co2 * 1000 / hydrogenMg * mH * pow10(m_k.k1.at(kReferenceKelvin)));
        break;
    }
    case Hco3Option::Zero:
        put(row, m_col.hco3, "0");
        setValue(m_hco3Sum, 0);
        break;
    case Hco3Option::Unchanged:
    case Hco3Option::ClosingBalance:
        break;
    }
    // With HCO3 as it was, the sums are the last pass's: the same values give the same bits.
    const bool hco3Written =
        m_options.hco3 != Hco3Option::Unchanged && m_options.hco3 != Hco3Option::ClosingBalance;
    if (hco3Written && !sums(state))
        return;
    conductivityAt25(state, false);
}

// Step 4: silica species from SiO2 and the pH.
void Run::silica(int row, const AnalysisState& state)
{
    if (m_col.sio2 < 0)
        return;
    const std::string first(firstField(text(row, m_col.sio2)));
    if (first.empty())
        return; // no silica: the step is skipped
    const long double log13 = m_k.ki13.at(state.tk, state.log10Tk);
    const long double log14 = m_k.ki14.at(state.tk, state.log10Tk);
    const long double k1 = pow10(log13);
    const long double k2 = pow10(log14 - log13);
    const long double h = state.hydrogenMolar;
    const long double a0 = 1 / (1 + k1 / h + k1 * k2 / (h * h));
    const long double a1 = 1 / (h / k1 + 1 + k2 / h);
    const long double a2 = 1 / (h * h / (k1 * k2) + h / k2 + 1);
    const long double mSio2 = molarMass(m_key.sio2);
    const long double s = mSio2 != 0 ? parseNumber(first, m_separator) / mSio2 : 0; // mmol/L
    putNumber(row, m_col.h4sio4, a0 * s * molarMass(m_key.h4sio4), 5, 5);
    putNumber(row, m_col.h3sio4, a1 * s * molarMass(m_key.h3sio4), 5, 5);
    putNumber(row, m_col.h2sio4, a2 * s * molarMass(m_key.h2sio4), 5, 10);
    std::string& cell = inputComposite(row, m_col.sio2);
    cell.assign(first);
    cell += " | ";
    append(cell, s, 5, 4);
    cell += " | ";
    append(cell, log13, 5, 3);
    cell += " | ";
    append(cell, log14 - log13, 5, 3);
}

// Step 9: balance, TDS and the sums of cations and anions.
void Run::balanceStep(int row, AnalysisState& state)
{
    const long double total = state.cations + state.anions;
    state.hasBalance = total != 0;
    if (state.hasBalance) {
        state.balance = (state.cations - state.anions) / total * 100;
        putPercent(row, m_col.balance, state.balance, " ");
        if (std::isfinite(state.balance)) { // one such analysis must not void the run's mean
            m_balanceSum += state.balance;
            m_balanceMin = std::min(m_balanceMin, state.balance);
            m_balanceMax = std::max(m_balanceMax, state.balance);
        }
    } else {
        state.balance = 0;
        clear(row, m_col.balance); // no ion: no balance, rather than a division by zero
    }
    if (m_col.tds >= 0) {
        std::string& s = composite(row, m_col.tds);
        append(s, state.tds, 5, 0);
        s += "      | ";
        const long double hco3Meq = m_key.hco3 > 0 ? state.of(m_key.hco3).meq : 0;
        append(s, state.tds - 31 * hco3Meq, 4, 0); // dry residue: 31 mg lost per meq HCO3
    }
    putNumber(row, m_col.cations, state.cations, 5, 5);
    putNumber(row, m_col.anions, state.anions, 5, 5);
}

// Step 10: calculated conductivity and its deviation from the measured one.
void Run::conductivityStep(int row, AnalysisState& state)
{
    long double tc = m_options.referenceTemperature;
    if (tc == 0)
        tc = 25;
    long double c = m_conductivitySum / ((25 - tc) * 0.023L + 1);
    if (c > 40000)
        c = (c - 40000) / 1.5L + 40000;
    state.calculatedConductivity = c;
    const int decimals = c >= 10 ? 0 : (c >= 1 ? 1 : 3);
    const std::string_view measured = text(row, m_col.conductivity);
    state.hasMeasuredConductivity = m_col.conductivity >= 0 && holdsValue(measured);
    if (state.hasMeasuredConductivity) {
        const long double m = parseNumber(measured, m_separator, m_feedback);
        state.measuredConductivity = m;
        const long double cc = c + m == 0 ? 100 : (c - m) * 100 / (c + m);
        state.conductivityDeviation = cc;
        putNumber(row, m_col.calculated, c, 5, decimals);
        putPercent(row, m_col.deviation, cc, "");
        if (std::isfinite(cc)) {
            m_deviationSum += cc;
            m_deviationMin = std::min(m_deviationMin, cc);
            m_deviationMax = std::max(m_deviationMax, cc);
        }
    } else {
        state.measuredConductivity = 0;
        if (c > 0 || std::isnan(c))
            putNumber(row, m_col.calculated, c, 5, decimals);
        else
            clear(row, m_col.calculated);
    }
}

// Step 11: what to re-analyse.
void Run::verdict(int row, const AnalysisState& state)
{
    if (!state.hasMeasuredConductivity)
        return;
    const long double bal = state.balance;
    const long double cc = state.conductivityDeviation;
    if (!std::isfinite(bal) || !std::isfinite(cc)) {
        leaveOut(row, m_col.verdict); // no verdict on a balance or deviation that is no number
        return;
    }
    std::string text;
    if (std::fabs(bal) > 7)
        text = bal * cc > 0 ? "+ cations" : "- anions";
    else if (std::fabs(cc) >= 10)
        text = "tout +et-";
    else
        text = bal * cc > 0 ? "+" : "-";
    auto meq = [&](int species) { return species > 0 ? state.of(species).meq : 0; };
    const long double mNo3 = molarMass(m_key.no3);
    const std::pair<bool, const char*> tests[] = {
        {meq(m_key.cl) < meq(m_key.no2), "? NO2 <=> Cl "},
        {meq(m_key.so4) < meq(m_key.po4), "? PO4 <=> SO4 "},
        {meq(m_key.no3) < meq(m_key.br), "? Br <=> NO3"},
        {meq(m_key.no3) * mNo3 > 50, "? (H)NO3 >50"},
        {meq(m_key.na) < meq(m_key.k), "? Na <=> K "},
        {meq(m_key.ca) < meq(m_key.f), "? F et Ca  "},
    };
    for (const auto& [applies, suspicion] : tests)
        if (applies)
            text.insert(0, suspicion);
    put(row, m_col.verdict, text);
}

// Steps 12 to 14: carbonate ion, saturation indices and pH, Ryznar and Langelier.
void Run::saturation(int row, AnalysisState& state)
{
    const long double tk = state.tk;
    const bool hco3 = m_key.hco3 > 0 && state.of(m_key.hco3).activity > 0;
    state.logCo3Activity =
        hco3 ? m_k.k2.at(tk, state.log10Tk) + logActivity(state, m_key.hco3) + state.pH : 0;
    const long double logCa = logActivity(state, m_key.ca);
    const long double logCo3 = state.logCo3Activity;

    if (positive(state, m_key.mg) && hco3 && positive(state, m_key.ca)) {
        const long double logIs =
            logCa + logActivity(state, m_key.mg) + 2 * logCo3 - m_k.kd.at(tk, state.log10Tk);
        putSaturation(row, m_col.isDolomite, logIs);
        putNumber(row, m_col.phsDolomite, state.pH - 0.5L * logIs, 5, 2);
    } else {
        clear(row, m_col.isDolomite);
        clear(row, m_col.phsDolomite);
    }

    if (!(positive(state, m_key.ca) && hco3)) {
        // Without Ca or HCO3 nothing is said of the carbonates; gypsum keeps what it had.
        for (int c : {m_col.isCalcite, m_col.phsCalcite, m_col.isAragonite, m_col.phsAragonite,
                      m_col.ryznar})
            clear(row, c);
        return;
    }
    const long double logCalcite = logCa + logCo3 - m_k.kc.at(tk, state.log10Tk);
    const long double phsCalcite = state.pH - logCalcite;
    putSaturation(row, m_col.isCalcite, logCalcite);
    putNumber(row, m_col.phsCalcite, phsCalcite, 5, 2);
    if (m_col.ryznar >= 0) {
        const long double ri = 2 * phsCalcite - state.pH; // Ryznar index
        const long double lsi = state.pH - phsCalcite;    // Langelier index
        if (std::isfinite(ri) && std::isfinite(lsi)) {
            const char* kind = ri < 4      ? "hors cadre"
                               : ri < 5    ? "Très incrustante"
                               : ri < 6    ? "Faiblement incrustante"
                               : ri < 7    ? "Equilibre"
                               : ri < 7.5L ? "Légèrement corrosive"
                               : ri < 9    ? "Fortement corrosive"
                                           : "Très fortement corrosive";
            std::string& s = composite(row, m_col.ryznar);
            append(s, ri, 5, 2);
            s += "  \t";
            s += kind;
            s += "  \t";
            append(s, lsi, 5, 2);
            s += "  \t";
            s += lsi >= 0 ? "eau incrustante" : "eau agressive";
        } else {
            leaveOut(row, m_col.ryznar); // no class for an index that is no number
        }
    }
    const long double logAragonite = logCa + logCo3 - m_k.kr.at(tk, state.log10Tk);
    putSaturation(row, m_col.isAragonite, logAragonite);
    putNumber(row, m_col.phsAragonite, state.pH - logAragonite, 5, 2);

    if (m_key.so4 > 0 && state.of(m_key.so4).activity > 0) {
        const long double logSo4 = logActivity(state, m_key.so4);
        putSaturation(row, m_col.isGypsum, logCa + logSo4 - m_k.kg.at(tk, state.log10Tk));
        putSaturation(row, m_col.isAnhydrite, logCa + logSo4 - m_k.ka.at(tk, state.log10Tk));
    } else {
        clear(row, m_col.isGypsum);
        clear(row, m_col.isAnhydrite);
    }
}

// Step 15: the carbonate system at equilibrium and from the alkalinity.
void Run::carbonateSystem(int row, AnalysisState& state)
{
    const int cells[] = {m_col.h2co3,    m_col.pco2,    m_col.co3calc, m_col.cmtd,   m_col.tacOut,
                         m_col.h2co3Out, m_col.hco3Out, m_col.co3Out,  m_col.pco2Out};
    state.hasCarbonate = m_key.hco3 > 0 && state.of(m_key.hco3).activity > 0;
    if (!state.hasCarbonate) {
        for (int c : cells)
            clear(row, c); // no earlier run's text stays behind
        return;
    }
    const long double tk = state.tk;
    const long double logK0 = m_k.k0.at(tk, state.log10Tk);
    const long double logK1 = m_k.k1.at(tk, state.log10Tk);
    const long double logK2 = m_k.k2.at(tk, state.log10Tk);

    state.logH2co3 = logActivity(state, m_key.hco3) - state.pH - logK1;
    state.h2co3Molar = pow10(state.logH2co3);
    const long double h2co3 = state.h2co3Molar * 1000; // mmol/L
    {
        std::string& s = composite(row, m_col.h2co3);
        append(s, h2co3, 5, 3);
        s += "    | ";
        append(s, h2co3 * molarMass(m_key.h2co3), 5, 2); // mg/L
    }
    const long double logPco2 = state.logH2co3 - logK0;
    {
        std::string& s = composite(row, m_col.pco2);
        append(s, pow10(logPco2), 6, 5);
        s += " | ";
        append(s, logPco2, 5, 2);
    }
    const long double co3 = pow10(state.logCo3Activity); // mol/L
    state.co3MgPerL = co3 * molarMass(m_key.co3) * 1000;
    {
        std::string& s = composite(row, m_col.co3calc);
        append(s, co3 * 1000, 6, 5);
        s += "    | ";
        append(s, state.co3MgPerL, 5, 3);
    }

    const long double k0 = pow10(logK0), k1 = pow10(logK1), k2 = pow10(logK2);
    const long double h = state.hydrogenMolar;
    state.alpha0 = 1 / (k1 / h + 1 + k1 * k2 / (h * h));
    state.alpha1 = 1 / (h / k1 + 1 + k2 / h);
    state.alpha2 = 1 / (h * h / (k1 * k2) + h / k2 + 1);

    const long double hco3Mmol = state.of(m_key.hco3).mmol;
    long double alkalinity = parseNumber(text(row, m_col.tac), m_separator, m_feedback); // mmol/L
    if (alkalinity == 0)
        alkalinity = hco3Mmol;
    {
        std::string& s = composite(row, m_col.tacOut);
        append(s, alkalinity, 9, 8);
        s += " | ";
        append(s, hco3Mmol, 9, 8);
    }
    const long double ct = alkalinity / (2 * state.alpha2 + state.alpha1);
    state.totalCarbon = ct;
    {
        auto mmol = [&](int species) { return species > 0 ? state.of(species).mmol : 0; };
        std::string& s = composite(row, m_col.cmtd);
        append(s, ct, 9, 8);
        s += " | ";
        append(s, mmol(m_key.hco3) + mmol(m_key.co3) + mmol(m_key.co2), 9, 8);
        s += " | k0=";
        append(s, logK0, 5, 3);
        s += "  k1=";
        append(s, logK1, 5, 3);
        s += "  k2=";
        append(s, logK2, 5, 3);
        s += " T=";
        append(s, state.temperature, 5, 2);
    }
    auto fraction = [&](int col, long double alpha) {
        if (col < 0)
            return;
        std::string& s = composite(row, col);
        append(s, alpha * ct, 6, 5);
        s += " | ";
        append(s, alpha, 5, 3);
    };
    fraction(m_col.h2co3Out, state.alpha0);
    fraction(m_col.hco3Out, state.alpha1);
    fraction(m_col.co3Out, state.alpha2);
    const long double pco2 = state.alpha0 * ct / k0 / 1000; // atm
    if (m_col.pco2Out >= 0) {
        std::string& s = composite(row, m_col.pco2Out);
        if (pco2 > 0 && std::isfinite(pco2)) {
            append(s, pco2, 6, 5);
            s += " | ";
            append(s, std::log10(pco2), 5, 2);
        }
    }
}

// Steps 16 to 18: hardness, exchange index, ratios, sums, Durov coordinates.
void Run::ratios(int row, const AnalysisState& state)
{
    auto mmol = [&](int species) { return species > 0 ? state.of(species).mmol : 0; };
    auto meq = [&](int species) { return species > 0 ? state.of(species).meq : 0; };
    auto putIf = [&](int col, bool condition, long double x, int width, int decimals) {
        if (condition)
            putNumber(row, col, x, width, decimals);
        else
            clear(row, col);
    };
    const long double ca = mmol(m_key.ca), mg = mmol(m_key.mg), na = mmol(m_key.na);
    const long double k = mmol(m_key.k), cl = mmol(m_key.cl), sr = mmol(m_key.sr);
    const long double br = mmol(m_key.br);
    const long double hardness = (ca + mg) * 10; // French degrees
    putIf(m_col.hardness, hardness > 0, hardness, 3, 0);

    const long double meqNaK = meq(m_key.na) + meq(m_key.k);
    putIf(m_col.ieb, cl > 0, 1 - meqNaK / meq(m_key.cl), 4, 3);
    putIf(m_col.clHco3, cl > 0, meq(m_key.cl) / (meq(m_key.hco3) + meq(m_key.cl)), 5, 4);
    putIf(m_col.naKCa, ca > 0, meqNaK / (meq(m_key.ca) + meqNaK), 5, 4);
    putIf(m_col.mgCa, mg > 0 && ca > 0, mg / ca, 4, 3);
    putIf(m_col.srCa, sr > 0 && ca > 0, sr / ca * 1000, 4, 2);
    putIf(m_col.caMg, ca > 0 && mg > 0, ca / mg, 4, 3);
    putIf(m_col.naK, na > 0 && k > 0, na / k, 4, 3);
    putIf(m_col.clNa, cl > 0 && na > 0, cl / na, 4, 3);

    const long double meqCaMg = meq(m_key.ca) + meq(m_key.mg);
    putIf(m_col.sumNaK, meqNaK > 0, meqNaK, 4, 3);
    putIf(m_col.sumCaMg, meqCaMg > 0, meqCaMg, 4, 3);
    const long double sc = meqCaMg + meqNaK;
    if (sc > 0) {
        const long double d = meqCaMg - meqNaK;
        if (m_col.cationDifference >= 0) {
            std::string& s = composite(row, m_col.cationDifference);
            append(s, d / sc * 100, 4, 3);
            s += " | ";
            append(s, d, 4, 3);
        }
        putNumber(row, m_col.durovY, (1 - (0.5L * meq(m_key.mg) + meqNaK) / sc) * 100, 4, 3);
    } else {
        clear(row, m_col.cationDifference);
        clear(row, m_col.durovY);
    }
    const long double carbonates = meq(m_key.co3) + meq(m_key.hco3);
    const long double sa = carbonates + meq(m_key.cl) + meq(m_key.so4);
    if (sa > 0) {
        const long double d = carbonates - meq(m_key.cl) - meq(m_key.so4);
        if (m_col.anionDifference >= 0) {
            std::string& s = composite(row, m_col.anionDifference);
            append(s, d / sa * 100, 4, 3);
            s += " | ";
            append(s, d, 4, 3);
        }
        putNumber(row, m_col.durovX, (1 - (0.5L * meq(m_key.cl) + meq(m_key.so4)) / sa) * 100, 4,
                  3);
    } else {
        clear(row, m_col.anionDifference);
        clear(row, m_col.durovX);
    }
    putIf(m_col.brCl, cl > 0 && br > 0, (br * molarMass(m_key.br)) / (cl * molarMass(m_key.cl)), 4,
          5);
    putNumber(row, m_col.residualCa, carbonates - meq(m_key.ca), 4, 5);
    putNumber(row, m_col.residualCaMg, carbonates - meq(m_key.ca) - meq(m_key.mg), 4, 5);
}

// Step 19: the HCO3 and the Ca that would close the balance.
void Run::closingValues(int row, const AnalysisState& state)
{
    const long double meqHco3 = m_key.hco3 > 0 ? state.of(m_key.hco3).meq : 0;
    const long double meqCa = m_key.ca > 0 ? state.of(m_key.ca).meq : 0;
    const long double mHco3 = molarMass(m_key.hco3);
    const long double h = (meqHco3 + state.cations - state.anions) * mHco3; // mg/L
    if (m_col.closeHco3 >= 0) {
        std::string& s = composite(row, m_col.closeHco3);
        append(s, h, 5, 0);
        s += " |";
        append(s, meqHco3 * mHco3, 4, 1);
    }
    const long double g = (meqCa + state.anions - state.cations) * molarMass(m_key.ca) / 2;
    const long double f1 = meqCa != 0 ? (meqCa - state.cations + state.anions) / meqCa : 0;
    const long double gammaCa = m_key.ca > 0 ? state.of(m_key.ca).gamma : 1;
    const long double f2 = meqCa != 0
                               ? (state.measuredConductivity - state.calculatedConductivity) *
                                         20.04L / 56 / (meqCa * 20.04L) / gammaCa +
                                     1
                               : 0;
    if (m_col.closeCa >= 0) {
        std::string& s = composite(row, m_col.closeCa);
        s = "   ";
        if (f1 < 0.1L || f1 > 10 || !std::isfinite(f1)) {
            s += "-";
        } else {
            append(s, f1, 2, 1);
            const char one[] = {'1', m_separator, '0'};
            if (std::string_view(s).substr(3) == std::string_view(one, 3))
                s.resize(4); // "1.0" is written "1"
        }
        s += "  |  ";
        if (f2 < 0.1L || f2 > 10 || !std::isfinite(f2)) {
            s += "-  | ";
        } else {
            append(s, f2, 2, 1);
            s += "  |  ";
        }
        append(s, g, 5, 2);
    }
    if (m_options.hco3 == Hco3Option::ClosingBalance)
        putNumber(row, m_col.hco3, h, 5, 0);
}

// Step 20: pe from the redox potential.
void Run::redox(int row, const AnalysisState& state)
{
    if (m_col.eH < 0)
        return;
    const std::string first(firstField(text(row, m_col.eH)));
    if (first.empty())
        return;
    const long double eh = parseNumber(first, m_separator, m_feedback); // mV
    const long double pe = eh / 1000 * 96485.30929L / (kLn10 * 8.3145107L * state.tk);
    std::string& s = inputComposite(row, m_col.eH);
    s.assign(first);
    s += " | ";
    append(s, pe, 5, 5);
}

bool Run::computeAnalysis(int row, AnalysisState& state)
{
    // A fresh state, made in place (an assignment from a temporary would build its 4 kB and
    // copy them).
    std::destroy_at(&state);
    std::construct_at(&state);
    state.row = row;

    // 2. Temperature; 3. pH.
    const std::string_view t = trimmed(text(row, m_col.temperature));
    state.temperature =
        t.empty() ? m_options.referenceTemperature : parseNumber(t, m_separator, m_feedback);
    state.tk = state.temperature + 273.15L;
    state.log10Tk = std::log10(state.tk); // once for the dozen constants evaluated at tk
    const std::string_view ph = trimmed(text(row, m_col.pH));
    state.pH = holdsValue(ph) ? parseNumber(ph, m_separator, m_feedback) : 7;
    state.hydrogenMolar = pow10(-state.pH);
    if ((state.pH < 0 || state.pH > 14) && m_feedback)
        m_feedback->notify(Message("la ligne n° ")
                           << row << " contient un pH erroné de " << std::string(ph));

    // 4. Silica species.
    silica(row, state);
    // 5 to 7. H3O+ and OH-, sums, conductivity.
    readIons(row);
    long double hydrogenMg = 0;
    hydrogenPasses(row, state, hydrogenMg);
    if (state.ionicStrength < 0)
        return false;
    if (m_options.aluminiumEnabled && m_col.al >= 0) {
        const long double mH = molarMass(m_key.h3o);
        const long double mAl = molarMass(m_key.al);
        const long double hydrogenMmol = mH != 0 ? hydrogenMg / mH : 0;
        switch (m_options.aluminium) {
        case AluminiumOption::FromHydrogen:
            putGeneral(row, m_col.al, hydrogenMmol * mAl);
            break;
        case AluminiumOption::FromFourHydrogen:
            putGeneral(row, m_col.al, 4 * hydrogenMmol * mAl);
            break;
        case AluminiumOption::Zero:
            put(row, m_col.al, "0");
            break;
        case AluminiumOption::Unchanged:
            break;
        }
    }
    // 8. Activities at the sample's temperature.
    activities(row, state);
    // 9 to 11.
    balanceStep(row, state);
    conductivityStep(row, state);
    verdict(row, state);
    // 12 to 15.
    saturation(row, state);
    carbonateSystem(row, state);
    // 16 to 20.
    ratios(row, state);
    closingValues(row, state);
    redox(row, state);
    // 21. Isotopes (they read and write the table themselves).
    commit();
    m_isotopes.apply(state);
    // 22. Ionic strength, and its estimate from the conductivity.
    if (m_col.ionicStrength >= 0) {
        std::string& s = composite(row, m_col.ionicStrength);
        append(s, state.ionicStrength * 1000, 5, 5);
        s += "  |  ";
        append(s, state.calculatedConductivity * 0.016230838593327322L, 5, 5);
    }
    // 23. The BCa correction.
    commit();
    if (m_options.bca.enabled)
        m_bca.apply(state);
    return true;
}

// After the run: each ion against its smallest positive value over all analyses.
void Run::concentrationFactors()
{
    const int n = m_table.analysisCount();
    const long double total = static_cast<long double>(m_activityColumns.size()) * n * 2;
    long double done = 0;
    for (const IonColumn& ion : m_activityColumns) {
        const long double mass = ion.record->molarMass;
        auto mmolOf = [&](int row) {
            const long double mg = parseNumber(text(row, ion.column), m_separator);
            return mass != 0 ? mg / mass : 0;
        };
        long double smallest = 1000000;
        bool found = false;
        for (int row = 1; row <= n; ++row) {
            const long double mmol = mmolOf(row);
            if (mmol > 0 && mmol < smallest) {
                smallest = mmol;
                found = true;
            }
        }
        for (int row = 1; row <= n; ++row) {
            const long double factor = found ? mmolOf(row) / smallest : 0; // read before the edit
            std::string& s = storage(row, ion.column);
            if (found) {
                s += " | ";
                append(s, factor, 4, 2);
            } else {
                s += " | FC=0";
            }
            done += 2;
            if (m_feedback && static_cast<long long>(done) % 20 == 0)
                m_feedback->progress(Message().text(969).render() +
                                         formatDecimals(done / total * 100, 0, '.') + " %   ",
                                     static_cast<long long>(done), static_cast<long long>(total));
        }
    }
}

// The analyses with a result left out, once for the run: their rows, and one notice.
std::vector<int> Run::reportIncomplete()
{
    std::vector<int> rows = std::move(m_incompleteRows);
    m_incompleteRows.clear();
    std::sort(rows.begin(), rows.end()); // the concentration factors come column by column
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (!rows.empty() && m_feedback)
        m_feedback->notify(incompleteNotice(m_table, rows));
    return rows;
}

Result<RunSummary> Run::run()
{
    const int n = m_table.analysisCount();
    RunSummary summary;
    AnalysisState state;
    for (int row = 1; row <= n; ++row) {
        // 1. Progress.
        if (m_feedback && (row == 1 || row == n || row % 20 == 0 || row % 10 == 0)) {
            std::string label;
            if (row == 1 || row == n || row % 20 == 0)
                label = Message().text(1027).render() + " " +
                        formatDecimals(static_cast<long double>(row) / n * 100, 0, '.') + " %   ";
            else
                label = std::to_string(row);
            m_feedback->progress(label, row, n);
        }
        // The row grows by about as much as the rows before it did (a first run writes some
        // 2.5 kB of cells): room made once instead of the row doubling three or four times. A
        // later run rewrites texts of the same length in place and finds its room in the texts
        // it replaced.
        m_table.reserveRowText(row, m_rowGrowth);
        const size_t before = m_table.rowTextSize(row);
        const bool computed = computeAnalysis(row, state);
        commit();
        if (const size_t after = m_table.rowTextSize(row); after > before)
            m_rowGrowth = std::max(m_rowGrowth, after - before);
        if (!computed) {
            reportIncomplete(); // the rows before it keep their results, gaps included
            return Error::negativeIonicStrength(row, trimmed(m_table.cell(row, 1)));
        }
        ++summary.analyses;
        // 24. The stop flag ends the run between two analyses.
        if (m_feedback && m_feedback->stopRequested()) {
            summary.stopped = true;
            break;
        }
    }
    if (m_options.concentrationFactor && !summary.stopped) {
        concentrationFactors();
        commit();
    }
    summary.incompleteRows = reportIncomplete();

    const long double count = n > 0 ? n : 1;
    summary.balanceMean = m_balanceSum / count;
    summary.deviationMean = m_deviationSum / count;
    summary.balanceRange = m_balanceMax >= m_balanceMin ? m_balanceMax - m_balanceMin : 0;
    summary.deviationRange = m_deviationMax >= m_deviationMin ? m_deviationMax - m_deviationMin : 0;
    // Rounded to the nearest integer, halves to even.
    auto rounded = [](long double x) {
        if (!std::isfinite(x))
            return std::string("?");
        const long double r = std::nearbyint(x);
        if (std::fabs(r) < 9e18L) // within long long
            return std::to_string(static_cast<long long>(r));
        return formatGeneral(r, 15, '.');
    };
    summary.balanceText = " Bal% = " + rounded(summary.balanceMean) + " % ";
    summary.deviationText = "  cC% = " + rounded(summary.deviationMean) + " % ";
    summary.balanceRangeText = " étendue = " + rounded(summary.balanceRange) + " % ";
    summary.deviationRangeText = " étendue = " + rounded(summary.deviationRange) + " % ";
    return summary;
}

} // namespace

Computation::Computation(AnalysisTable& table, const SpeciesTable& species,
                         ConstantsTable& constants, ComputationOptions options, Feedback* feedback)
    : m_table(table), m_species(species), m_constants(constants), m_options(std::move(options)),
      m_feedback(feedback)
{
}

Computation::~Computation() = default;

Result<RunSummary> Computation::run()
{
    // The constants shown for the reference temperature, as the window copies it there.
    m_constants.refreshKT(m_options.referenceTemperature);
    std::unique_ptr<RandomSource> ownRandom;
    RandomSource* random = m_random;
    if (!random) {
        const std::uint64_t seed =
            m_options.seed ? *m_options.seed
                           : static_cast<std::uint64_t>(
                                 std::chrono::steady_clock::now().time_since_epoch().count()) ^
                                 std::random_device()();
        ownRandom = std::make_unique<PolarNormalSource>(seed);
        random = ownRandom.get();
    }
    Run run(m_table, m_species, m_constants, m_options, m_feedback, *random, m_legend);
    return run.run();
}

} // namespace vsq::engine
