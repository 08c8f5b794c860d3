// The bicarbonate/calcium precipitation correction: an analysis richer in dissolved solids than
// its conductivity explains has lost calcium carbonate; the case says why and how much.
#include "bca_correction.h"

#include "random_source.h"

#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"
#include "engine/cell_edit.h"
#include "engine/feedback.h"
#include "engine/message.h"
#include "engine/number_format.h"
#include "engine/text_util.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

namespace vsq::engine {

namespace {

constexpr long double kCalciumMass = 40.08;               // g/mol
constexpr long double kCarbonateMass = 60.01;             // g/mol, the missing HCO3 taken as CO3
constexpr long double kCalciumBicarbonateMass = 162.1142; // g/mol, Ca(HCO3)2
constexpr long double kBicarbonateMass = 61.0171;         // g/mol
constexpr int kMinorIonText = 970;      // "BCa_tds" when calcium or bicarbonate is a minor ion
constexpr int kMinorIonNotice = 967;    // observation line, once a run
constexpr size_t kLegendTextColumn = 1; // "Légende" of the legend table

} // namespace

BcaCorrection::BcaCorrection(AnalysisTable& table, const SpeciesTable& species,
                             const KeySpecies& key, const BcaOptions& options,
                             RandomSource& random, TextGrid* legend, Feedback* feedback)
    : m_table(table), m_species(species), m_key(key), m_options(options), m_random(random),
      m_legend(legend), m_feedback(feedback)
{
    if (!m_options.enabled)
        return; // nothing is looked up (or created) for a run without the correction
    m_minorIonText = " | " + Message().text(kMinorIonText).render();
    // Written columns are looked up as every computed column is: created in auto-create mode,
    // otherwise the user is told of the missing one.
    m_bcaColumn = table.column(header::bcaCalcium, feedback);
    if (m_bcaColumn >= 0) {
        // The two result columns follow "BCa_ca" by position, whatever their headers.
        if (m_bcaColumn + 1 < table.columnCount())
            m_bcaBicarbonateColumn = m_bcaColumn + 1;
        if (m_bcaColumn + 2 < table.columnCount())
            m_bcaTdsColumn = m_bcaColumn + 2;
    }
    m_conductivityColumn = table.findColumn(header::conductivity);
    m_labConductivityColumn = table.findColumn(header::labConductivity);
    m_caColumn = table.findColumn(header::calcium);
    m_hco3Column = table.findColumn(header::bicarbonate);
    m_tdsColumn = table.findColumn(header::tds);
    if (m_options.reassignGroups)
        m_groupColumn = table.column(header::group, feedback);
}

int BcaCorrection::caseWithoutConductivity(const AnalysisState& state) const
{
    const auto present = [&state](int index) { return index > 0 && state.of(index).meq != 0; };
    return present(m_key.ca) && present(m_key.mg) && present(m_key.na) && present(m_key.hco3)
               ? 5
               : 6;
}

void BcaCorrection::writeCaseLabels()
{
    TextGrid& legend = *m_legend;
    // Only an unused legend receives the labels: the user's own legend texts are kept.
    if (legend.size() < 2 || legend[1].size() <= kLegendTextColumn ||
        !trimmed(legend[1][kLegendTextColumn]).empty())
        return;
    const std::string tolerance =
        formatGeneral(m_options.tdsTolerance, 15, m_table.decimalSeparator());
    const std::array<std::string, 9> labels = {
        "1-ca bic cter : TDS = .8 x cter => g1=OK",
        "2-ca bic cter : TDS < de " + tolerance + "  BCa_..",
        "3-ca bic cter : TDS > de " + tolerance + " BCa_..",
        "4-copier c25Lab sur c25°C (clab sur cter)...",
        "5-cter? clab? mais tous les ions => cter=cCalc",
        "6-cter? clab? ou TDS = 0",
        "7-Bic vide parmis les anions, Ca<>0 ",
        "8-Ca vide parmis les cations, bic<>0 => BCa_ca",
        "9-Bic et Ca vides",
    };
    for (size_t i = 0; i < labels.size(); ++i) {
        const size_t row = i + 1;
        if (row < legend.size() && kLegendTextColumn < legend[row].size())
            legend[row][kLegendTextColumn] = labels[i];
    }
}

void BcaCorrection::writeAmount(int row, int column, long double value)
{
    if (column < 0)
        return;
    CellEdit edit(m_table, row, column);
    std::string& cell = edit.text();
    cell.clear();
    if (std::isfinite(value))
        appendCell(cell, value, 4, 2, m_table.decimalSeparator());
}

void BcaCorrection::apply(AnalysisState& state)
{
    const int row = state.row;
    if (!m_options.enabled || m_bcaColumn < 0 || row < 1 || row >= m_table.rowCount())
        return;
    if (m_first) {
        m_first = false;
        if (m_legend && m_options.reassignGroups)
            writeCaseLabels();
    }

    // A species missing from the species table reads 0 and takes no correction.
    SpeciesWork noCalcium, noBicarbonate;
    SpeciesWork& calcium = m_key.ca > 0 ? state.of(m_key.ca) : noCalcium;
    SpeciesWork& bicarbonate = m_key.hco3 > 0 ? state.of(m_key.hco3) : noBicarbonate;
    const long double calciumMass = m_key.ca > 0 ? m_species.record(m_key.ca).molarMass : 0;
    const long double bicarbonateMass =
        m_key.hco3 > 0 ? m_species.record(m_key.hco3).molarMass : 0; // g/mol

    long double tds = state.tds; // mg/L, changed by the balance closure
    const long double measured =
        state.hasMeasuredConductivity ? state.measuredConductivity : 0; // cm, uS/cm
    const long double balance = state.hasBalance ? state.balance : 0;  // %
    const long double coefficient = m_options.coefficient;             // mg/L per uS/cm
    const long double tolerance = m_options.tdsTolerance;              // L, mg/L

    // The case.
    int bcaCase = 10;
    const bool fieldConductivity = holdsValue(m_table.cell(row, m_conductivityColumn));
    const bool labConductivity = holdsValue(m_table.cell(row, m_labConductivityColumn));
    if ((!fieldConductivity && !labConductivity) || !(tds >= 1)) {
        bcaCase = caseWithoutConductivity(state);
    } else if (!fieldConductivity) {
        bcaCase = 4; // the laboratory conductivity should be copied to the field one
    } else {
        const long double excess = tds - measured * coefficient; // g, mg/L of solids
        if (std::fabs(excess) <= tolerance)
            bcaCase = 1;
        else if (excess < -tolerance)
            bcaCase = 2;
        else if (excess > tolerance)
            bcaCase = 3;
        // A missing calcium or bicarbonate is given the mass of the excess.
        if (calcium.meq == 0 && bicarbonate.meq != 0 && balance != -100) {
            bcaCase = 8;
            calcium.mmol = std::fabs(excess) / kCalciumMass;
        }
        if (bicarbonate.meq == 0 && calcium.meq != 0 && balance != 100) {
            bcaCase = 7;
            bicarbonate.mmol = std::fabs(excess) / kCarbonateMass;
        }
        if ((bicarbonate.meq == 0 && calcium.meq == 0) || std::fabs(balance) > 99.9L)
            bcaCase = 9;
    }

    if (m_options.reassignGroups && m_groupColumn >= 0)
        m_table.setCell(row, m_groupColumn, std::to_string(bcaCase));

    if (calcium.mmol == 0)
        return;

    // Balance closure on bicarbonate (excess of cations) or calcium (excess of anions), with
    // the modelled uncertainty of the closure.
    if (std::fabs(balance) > m_options.balanceTolerance) {
        const long double factor = 1 + m_random.normal(m_options.balanceUncertainty / 100);
        if (balance >= 0) {
            tds -= bicarbonate.meq * bicarbonateMass;
            const long double closing =
                (bicarbonate.meq + state.cations - state.anions) * factor; // meq/L
            bicarbonate.mmol = closing;
            tds += closing * bicarbonateMass;
        } else {
            tds -= calcium.mmol * calciumMass;
            const long double closing =
                (calcium.meq + state.anions - state.cations) * factor; // meq/L
            calcium.mmol = closing / 2;
            tds += closing * calciumMass / 2;
        }
    }
    const long double tdsUncertainty = m_random.normal(m_options.tdsUncertainty / 3); // mg/L

    if (bcaCase == 1) {
        // TDS and conductivity agree: the analysis stands as it is.
        m_table.setCell(row, m_bcaColumn, firstField(m_table.cell(row, m_caColumn)));
        if (m_bcaBicarbonateColumn >= 0)
            m_table.setCell(row, m_bcaBicarbonateColumn,
                            firstField(m_table.cell(row, m_hco3Column)));
        if (m_bcaTdsColumn >= 0)
            m_table.setCell(row, m_bcaTdsColumn, firstField(m_table.cell(row, m_tdsColumn)));
    } else if (bcaCase == 2 || (bcaCase == 3 && m_options.groupsTwoAndThree)) {
        // The excess over the TDS the conductivity explains precipitated as Ca(HCO3)2.
        const long double target = measured * coefficient + tdsUncertainty; // mg/L
        const long double excess = tds - target;                             // mg/L
        const long double calciumLeft =
            calcium.mmol * calciumMass - excess / kCalciumBicarbonateMass * kCalciumMass;
        const long double bicarbonateLeft =
            bicarbonate.mmol * bicarbonateMass -
            excess / kCalciumBicarbonateMass * 2 * kBicarbonateMass; // mg/L
        writeAmount(row, m_bcaColumn, calciumLeft);
        writeAmount(row, m_bcaBicarbonateColumn, bicarbonateLeft);
        writeAmount(row, m_bcaTdsColumn, target);
    }

    // Calcium or bicarbonate is a minor ion: the correction does not apply to such a water.
    if ((calcium.meq < state.cations / 2 || bicarbonate.meq < state.anions / 2) &&
        std::fabs(balance) != 100) {
        writeAmount(row, m_bcaColumn, calcium.mmol * calciumMass);
        writeAmount(row, m_bcaBicarbonateColumn, bicarbonate.mmol * bicarbonateMass);
        if (m_bcaTdsColumn >= 0)
            m_table.setCell(row, m_bcaTdsColumn, m_minorIonText);
        if (!m_noticeShown) {
            m_noticeShown = true;
            if (m_feedback)
                m_feedback->notify(Message().text(kMinorIonNotice));
        }
    }
}

} // namespace vsq::engine
