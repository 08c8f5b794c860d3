// The canonical column list.
#include "canonical_columns.h"

#include <array>

namespace vsq::engine {

namespace {

using K = ColumnKind;

constexpr std::array<CanonicalColumn, 113> kColumns = {{
    {"n", K::Identification},
    {"Nom", K::Identification},
    {"Libellé", K::Text},
    {"Date", K::Text},
    {"Groupe", K::Text},
    {"Piper", K::Selection},
    {"Schoeller", K::Selection},
    {"Stiff", K::Selection},
    {"XY", K::Selection},
    {"Korjinski", K::Selection},
    {"Phreeq", K::Selection},
    {"Stat", K::Selection},
    {"TDS", K::Calculated},
    {"T°C", K::Input},
    {"pH", K::Measured},
    {"c25°C", K::Measured},
    {"c25Lab", K::Measured},
    {"cCALC", K::Calculated},
    {"cC±%", K::Calculated},
    {"BCa_ca", K::Calculated},
    {"BCa_bic", K::Calculated},
    {"BCa_tds", K::Calculated},
    {"Bal=0% si HCO3=", K::Calculated},
    {"Bal=0% si Ca=", K::Calculated},
    {"Balance", K::Calculated},
    {"refaire", K::Calculated},
    {"Cations[meq]", K::Calculated},
    {"Anions[meq]", K::Calculated},
    {"Ca", K::Input},
    {"Mg", K::Input},
    {"Na", K::Input},
    {"K", K::Input},
    {"Fer", K::Input},
    {"Fe(II)", K::Input},
    {"Fe(III)", K::Input},
    {"Mn", K::Input},
    {"Sr", K::Input},
    {"Li+", K::Input},
    {"Al", K::Input},
    {"NH4", K::Input},
    {"H3O+", K::Calculated},
    {"HCO3", K::Input},
    {"CO3", K::Input},
    {"Cl", K::Input},
    {"SO4", K::Input},
    {"PO4", K::Input},
    {"NO3", K::Input},
    {"NO2", K::Input},
    {"HS-", K::Input},
    {"S2-", K::Input},
    {"OH-", K::Calculated},
    {"H2SiO4", K::Calculated},
    {"H3SiO4", K::Calculated},
    {"F", K::Input},
    {"Br", K::Input},
    {"CO2", K::Input},
    {"SiO2", K::Input},
    {"H4SiO4", K::Input},
    {"TOC", K::Input},
    {"18O", K::Input},
    {"13C", K::Input},
    {"a_C14", K::Input},
    {"2H", K::Input},
    {"3H", K::Input},
    {"age3H", K::Calculated},
    {"eH", K::Input},
    {"densité", K::Input},
    {"O2", K::Input},
    {"Débit", K::Input},
    {"TAC", K::Input},
    {"dureté[°THf]", K::Calculated},
    {"IEB", K::Calculated},
    {"Ryznar\tR-tendance\tLangelier\tL-tendance", K::Calculated},
    {"Na+K/Na+K+Ca", K::Calculated},
    {"Cl/Cl+HCO3", K::Calculated},
    {"Mg/Ca", K::Calculated},
    {"Sr/Ca", K::Calculated},
    {"Ca/Mg", K::Calculated},
    {"Na/K", K::Calculated},
    {"Ca+Mg", K::Calculated},
    {"Na+K", K::Calculated},
    {"Cl/Na", K::Calculated},
    {"Br/Cl", K::Calculated},
    {"Act.Rés.Ca", K::Calculated},
    {"Act.Rés.Ca+Mg", K::Calculated},
    {"Ca+Mg-Na-K", K::Calculated},
    {"HCO3+CO3-Cl-SO4", K::Calculated},
    {"Durov_X_SO4_HCO3", K::Calculated},
    {"Durov_Y_NaK_Ca", K::Calculated},
    {"IsCalcite", K::Calculated},
    {"pHs calcite", K::Calculated},
    {"IsAragonite", K::Calculated},
    {"pHs aragonite", K::Calculated},
    {"IsDolomite", K::Calculated},
    {"pHs dolomite", K::Calculated},
    {"IsGypse", K::Calculated},
    {"IsAnhydrite", K::Calculated},
    {"pCO2 éq.[atm]", K::Calculated},
    {"H2CO3 éq.[mmol/L]", K::Calculated},
    {"CO3calc", K::Calculated},
    {"CMTD", K::Calculated},
    {"_TAC", K::Calculated},
    {"_H2CO3", K::Calculated},
    {"_HCO3", K::Calculated},
    {"_CO3", K::Calculated},
    {"_pCO2", K::Calculated},
    {"C14calc", K::Calculated},
    {"C13calc", K::Calculated},
    {"C13Ouvert", K::Calculated},
    {"C13Fermé", K::Calculated},
    {"C13gazOuvert", K::Calculated},
    {"C13gazFermé", K::Calculated},
    {"FI", K::Calculated},
}};

// Positions of "Ca" and "SiO2": the ions converted at import lie between them.
constexpr int kFirstConvertedIon = 28;
constexpr int kLastConvertedIon = 56;

} // namespace

std::span<const CanonicalColumn> canonicalColumns() { return kColumns; }

ColumnKind columnKind(std::string_view header)
{
    for (const CanonicalColumn& column : kColumns)
        if (column.header == header)
            return column.kind;
    return ColumnKind::Input;
}

bool isConvertedIon(std::string_view header)
{
    for (int i = kFirstConvertedIon; i <= kLastConvertedIon; ++i)
        if (kColumns[static_cast<size_t>(i)].header == header)
            return true;
    return false;
}

} // namespace vsq::engine
