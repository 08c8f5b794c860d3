// Carbon-isotope sampling quantities, expected carbon-13 contents and the tritium age.
#include "isotopes.h"

#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"
#include "engine/cell_edit.h"
#include "engine/number_format.h"

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>

namespace vsq::engine {

namespace {

constexpr long double kCarbonMass = 12;                // g/mol
constexpr long double kRadiocarbonSampleCarbon = 3000; // mg of carbon a radiocarbon count needs
constexpr long double kBariumChlorideMass = 208.3;     // g/mol, BaCl2 for the sulphate
constexpr long double kSoilGasDelta13 = -21;           // per mil, soil CO2
constexpr long double kRockCarbonateDelta13 = 0;       // per mil, marine carbonate of the rock

bool allFinite(std::initializer_list<long double> values)
{
    for (long double x : values)
        if (!std::isfinite(x))
            return false;
    return true;
}

// The values joined by " | ", each format(x, width, decimals); an empty cell when one of them
// is not a number (a zero temperature, a degenerate carbonate system).
void writeJoined(std::string& cell, std::initializer_list<long double> values, int width,
                 int decimals, char separator)
{
    cell.clear();
    if (!allFinite(values))
        return;
    bool first = true;
    for (long double x : values) {
        if (!first)
            cell += " | ";
        first = false;
        appendCell(cell, x, width, decimals, separator);
    }
}

// a / b, or 0 when b is 0 (the sampling volumes of a water without that carbon).
long double ratioOrZero(long double a, long double b)
{
    return b == 0 ? 0 : a / b;
}

} // namespace

Fractionation Fractionation::at(long double tk)
{
    const long double e3 = 9037 / tk - 22.73L;
    return {
        .e1 = -373 / tk + 0.19L,
        .e2 = -9552 / tk + 24.1L,
        .e3 = e3,
        .e4 = e3 - 2988000 / (tk * tk) + 7666.3L / tk - 2.4612L,
        .e5 = -4232 / tk + 15.1L,
    };
}

IsotopeStep::IsotopeStep(AnalysisTable& table, const KeySpecies& key,
                         const ComputationOptions& options)
    : m_table(table), m_key(key), m_tritiumInitial(options.tritiumInitial),
      m_tritiumHalfLife(options.tritiumHalfLife),
      m_c14(table.findColumn(header::carbon14Calculated)),
      m_c13(table.findColumn(header::carbon13Calculated)),
      m_age(table.findColumn(header::tritiumAge)), m_tritium(table.findColumn(header::tritium)),
      m_delta13(table.findColumn(header::carbon13)), m_open(table.findColumn(header::carbon13Open)),
      m_closed(table.findColumn(header::carbon13Closed)),
      m_gasOpen(table.findColumn(header::carbon13GasOpen)),
      m_gasClosed(table.findColumn(header::carbon13GasClosed))
{
}

void IsotopeStep::apply(const AnalysisState& state)
{
    const int row = state.row;
    if (row < 1 || row >= m_table.rowCount())
        return;
    const char separator = m_table.decimalSeparator();
    const auto meq = [&state](int index) { return index > 0 ? state.of(index).meq : 0.0L; };

    // Sampling volumes for radiocarbon and carbon-13.
    if (state.hasCarbonate && (m_c14 >= 0 || m_c13 >= 0)) {
        const long double hco3Meq = meq(m_key.hco3); // meq/L
        const long double carbon = state.h2co3Molar * kCarbonMass * 1000 + hco3Meq * kCarbonMass +
                                   state.co3MgPerL * kCarbonMass / 60; // mg C/L
        const long double bicarbonateCarbon = hco3Meq * kCarbonMass;   // mg C/L
        if (m_c14 >= 0) {
            const long double volume = ratioOrZero(kRadiocarbonSampleCarbon, carbon); // L
            const long double bicarbonateVolume =
                ratioOrZero(kRadiocarbonSampleCarbon, bicarbonateCarbon); // L
            const long double bariumChloride =
                meq(m_key.so4) * bicarbonateVolume / 1000 * kBariumChlorideMass; // g
            CellEdit edit(m_table, row, m_c14);
            std::string& cell = edit.text();
            cell.clear();
            if (allFinite({volume, bicarbonateVolume, bariumChloride})) {
                appendCell(cell, volume, 5, 1, separator);
                cell += " L d eau pour 3g de C ( HCO3 seul => ";
                appendCell(cell, bicarbonateVolume, 5, 1, separator);
                cell += " L ) BaSO4 <= ";
                appendCell(cell, bariumChloride, 5, 1, separator);
                cell += "g BaCl2";
            }
        }
        if (m_c13 >= 0) {
            // Water holding one millimole (12 mg) of carbon.
            const long double volume = ratioOrZero(kCarbonMass, carbon) * 1000; // mL
            const long double bicarbonateVolume =
                ratioOrZero(kCarbonMass, bicarbonateCarbon) * 1000; // mL
            CellEdit edit(m_table, row, m_c13);
            std::string& cell = edit.text();
            cell.clear();
            if (allFinite({volume, bicarbonateVolume})) {
                appendCell(cell, volume, 4, 0, separator);
                cell += " mL d eau pour 1 mmole de C ( HCO3 seul => ";
                appendCell(cell, bicarbonateVolume, 4, 0, separator);
                cell += " mL )";
            }
        }
    }

    // Tritium age from the decay of the initial content; an empty or zero "3H" leaves it.
    if (m_age >= 0 && m_tritium >= 0) {
        const long double tritium = m_table.value(row, m_tritium); // unit of C0
        if (tritium != 0) {
            const long double meanLife = m_tritiumHalfLife / std::numbers::ln2_v<long double>;
            const long double ratio = m_tritiumInitial / tritium;
            const long double age = meanLife * std::log(ratio);                        // years
            const long double second = meanLife * (m_tritiumInitial - tritium) / tritium; // years
            CellEdit edit(m_table, row, m_age);
            std::string& cell = edit.text();
            cell.clear();
            // A content above zero is needed for the logarithm (a negative reading has no age).
            if (ratio > 0 && allFinite({age, second})) {
                appendCell(cell, age, 5, 1, separator);
                cell += " \t ";
                appendCell(cell, second, 5, 1, separator);
            }
        }
    }

    // Carbon-13 of the dissolved inorganic carbon in open and closed systems.
    if (state.hasCarbonate && state.totalCarbon > 0 && m_open >= 0) {
        const Fractionation e = Fractionation::at(state.tk);
        const long double delta = m_delta13 >= 0 ? m_table.value(row, m_delta13) : 0; // per mil
        const long double a0 = state.alpha0, a1 = state.alpha1, a2 = state.alpha2;
        const long double total = state.totalCarbon; // mmol/L
        const long double h2co3 = total * a0;         // mmol/L
        const long double hco3 = total * a1;          // mmol/L
        const long double co3 = total * a2;           // mmol/L

        const long double open = (e.e1 + kSoilGasDelta13) * a0 +
                                 (-e.e2 + kSoilGasDelta13) * a1 +
                                 (e.e4 + kSoilGasDelta13) * a2; // per mil
        const long double gasOpen = delta - (e.e1 * a0 - e.e2 * a1 + e.e3 * a2); // per mil
        // Closed system: the soil CO2 gives the H2CO3 and half of HCO3 and CO3, the rock
        // carbonate the other half.
        const long double closed = (a0 + a1 / 2 + a2 / 2) * (kSoilGasDelta13 + e.e1) +
                                   (a1 / 2 + a2 / 2) * (kRockCarbonateDelta13 + e.e4);
        const long double gasClosed =
            (delta * total - (hco3 / 2 + co3 / 2) * (kRockCarbonateDelta13 + e.e4)) /
                (hco3 / 2 + h2co3 + co3 / 2) -
            e.e1; // per mil

        writeJoined(CellEdit(m_table, row, m_open).text(),
                    {open, gasOpen, e.e1, e.e2, e.e3, e.e4, e.e5}, 4, 3, separator);
        if (m_closed >= 0)
            writeJoined(CellEdit(m_table, row, m_closed).text(),
                        {closed, gasClosed, h2co3, hco3, co3, total}, 4, 3, separator);
        if (m_gasOpen >= 0)
            writeJoined(CellEdit(m_table, row, m_gasOpen).text(), {gasOpen}, 4, 3, separator);
        if (m_gasClosed >= 0)
            writeJoined(CellEdit(m_table, row, m_gasClosed).text(), {gasClosed}, 4, 3, separator);
    }
}

} // namespace vsq::engine
