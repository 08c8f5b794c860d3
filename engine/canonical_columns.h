// The canonical columns of the analysis table, in their order, with their exact header texts.
#pragma once

#include <span>
#include <string_view>

namespace vsq::engine {

// Who fills a column's cells.
enum class ColumnKind {
    Identification, // "n", "Nom"
    Selection,      // per-row marks for the diagrams and tools
    Text,           // copied text
    Measured,       // measured field value
    Input,          // analysed quantity (ions in mg/L, isotopes ...)
    Calculated,     // written by the computation
};

struct CanonicalColumn {
    std::string_view header;
    ColumnKind kind;
};

// The 113 canonical columns, positions 0 to 112 of a freshly initialised table.
std::span<const CanonicalColumn> canonicalColumns();

// The kind of a canonical header; Input for any other name (extra columns are inputs).
ColumnKind columnKind(std::string_view header);

// The ion columns that the unit conversion at import applies to: "Ca" to "SiO2".
bool isConvertedIon(std::string_view header);

// The header text of every canonical column, by name: code asks for columns through these,
// never through a bare literal.
namespace header {
// Identification and copied text.
inline constexpr std::string_view number = "n";
inline constexpr std::string_view name = "Nom";
inline constexpr std::string_view label = "Libellé";
inline constexpr std::string_view date = "Date";
inline constexpr std::string_view group = "Groupe";

// Selection marks for the diagrams and tools.
inline constexpr std::string_view piper = "Piper";
inline constexpr std::string_view schoeller = "Schoeller";
inline constexpr std::string_view stiff = "Stiff";
inline constexpr std::string_view xy = "XY";
inline constexpr std::string_view korjinski = "Korjinski";
inline constexpr std::string_view phreeq = "Phreeq";
inline constexpr std::string_view stat = "Stat";

// Totals, field measurements, conductivity and the balance.
inline constexpr std::string_view tds = "TDS";
inline constexpr std::string_view temperature = "T°C";
inline constexpr std::string_view ph = "pH";
inline constexpr std::string_view conductivity = "c25°C";
inline constexpr std::string_view labConductivity = "c25Lab";
inline constexpr std::string_view calculatedConductivity = "cCALC";
inline constexpr std::string_view conductivityDeviation = "cC±%";
inline constexpr std::string_view bcaCalcium = "BCa_ca";
inline constexpr std::string_view bcaBicarbonate = "BCa_bic";
inline constexpr std::string_view bcaTds = "BCa_tds";
inline constexpr std::string_view bicarbonateForBalance = "Bal=0% si HCO3=";
inline constexpr std::string_view calciumForBalance = "Bal=0% si Ca=";
inline constexpr std::string_view balance = "Balance";
inline constexpr std::string_view verdict = "refaire";
inline constexpr std::string_view cations = "Cations[meq]";
inline constexpr std::string_view anions = "Anions[meq]";

// Ions and dissolved species.
inline constexpr std::string_view calcium = "Ca";
inline constexpr std::string_view magnesium = "Mg";
inline constexpr std::string_view sodium = "Na";
inline constexpr std::string_view potassium = "K";
inline constexpr std::string_view iron = "Fer";
inline constexpr std::string_view ironII = "Fe(II)";
inline constexpr std::string_view ironIII = "Fe(III)";
inline constexpr std::string_view manganese = "Mn";
inline constexpr std::string_view strontium = "Sr";
inline constexpr std::string_view lithium = "Li+";
inline constexpr std::string_view aluminium = "Al";
inline constexpr std::string_view ammonium = "NH4";
inline constexpr std::string_view hydronium = "H3O+";
inline constexpr std::string_view bicarbonate = "HCO3";
inline constexpr std::string_view carbonate = "CO3";
inline constexpr std::string_view chloride = "Cl";
inline constexpr std::string_view sulphate = "SO4";
inline constexpr std::string_view phosphate = "PO4";
inline constexpr std::string_view nitrate = "NO3";
inline constexpr std::string_view nitrite = "NO2";
inline constexpr std::string_view hydrogenSulphide = "HS-";
inline constexpr std::string_view sulphide = "S2-";
inline constexpr std::string_view hydroxide = "OH-";
inline constexpr std::string_view h2sio4 = "H2SiO4";
inline constexpr std::string_view h3sio4 = "H3SiO4";
inline constexpr std::string_view fluoride = "F";
inline constexpr std::string_view bromide = "Br";
inline constexpr std::string_view carbonDioxide = "CO2";
inline constexpr std::string_view silica = "SiO2";
inline constexpr std::string_view h4sio4 = "H4SiO4";

// Organic carbon and isotopes.
inline constexpr std::string_view toc = "TOC";
inline constexpr std::string_view oxygen18 = "18O";
inline constexpr std::string_view carbon13 = "13C";
inline constexpr std::string_view carbon14Activity = "a_C14";
inline constexpr std::string_view deuterium = "2H";
inline constexpr std::string_view tritium = "3H";
inline constexpr std::string_view tritiumAge = "age3H";

// Other measured quantities.
inline constexpr std::string_view redoxPotential = "eH";
inline constexpr std::string_view density = "densité";
inline constexpr std::string_view oxygen = "O2";
inline constexpr std::string_view flow = "Débit";
inline constexpr std::string_view alkalinity = "TAC";

// Calculated indices, ratios and saturation.
inline constexpr std::string_view hardness = "dureté[°THf]";
inline constexpr std::string_view baseExchangeIndex = "IEB";
inline constexpr std::string_view ryznarLangelier = "Ryznar\tR-tendance\tLangelier\tL-tendance";
inline constexpr std::string_view alkaliShare = "Na+K/Na+K+Ca";
inline constexpr std::string_view chlorideShare = "Cl/Cl+HCO3";
inline constexpr std::string_view magnesiumToCalcium = "Mg/Ca";
inline constexpr std::string_view strontiumToCalcium = "Sr/Ca";
inline constexpr std::string_view calciumToMagnesium = "Ca/Mg";
inline constexpr std::string_view sodiumToPotassium = "Na/K";
inline constexpr std::string_view calciumPlusMagnesium = "Ca+Mg";
inline constexpr std::string_view sodiumPlusPotassium = "Na+K";
inline constexpr std::string_view chlorideToSodium = "Cl/Na";
inline constexpr std::string_view bromideToChloride = "Br/Cl";
inline constexpr std::string_view residualCalcium = "Act.Rés.Ca";
inline constexpr std::string_view residualCalciumMagnesium = "Act.Rés.Ca+Mg";
inline constexpr std::string_view cationDifference = "Ca+Mg-Na-K";
inline constexpr std::string_view anionDifference = "HCO3+CO3-Cl-SO4";
inline constexpr std::string_view durovX = "Durov_X_SO4_HCO3";
inline constexpr std::string_view durovY = "Durov_Y_NaK_Ca";
inline constexpr std::string_view calciteIndex = "IsCalcite";
inline constexpr std::string_view calcitePhs = "pHs calcite";
inline constexpr std::string_view aragoniteIndex = "IsAragonite";
inline constexpr std::string_view aragonitePhs = "pHs aragonite";
inline constexpr std::string_view dolomiteIndex = "IsDolomite";
inline constexpr std::string_view dolomitePhs = "pHs dolomite";
inline constexpr std::string_view gypsumIndex = "IsGypse";
inline constexpr std::string_view anhydriteIndex = "IsAnhydrite";
inline constexpr std::string_view co2PressureAtEquilibrium = "pCO2 éq.[atm]";
inline constexpr std::string_view carbonicAcidAtEquilibrium = "H2CO3 éq.[mmol/L]";
inline constexpr std::string_view calculatedCarbonate = "CO3calc";
inline constexpr std::string_view cmtd = "CMTD";
inline constexpr std::string_view alkalinityOut = "_TAC";
inline constexpr std::string_view carbonicAcidOut = "_H2CO3";

// Isotope corrections and the ionic strength.
inline constexpr std::string_view bicarbonateOut = "_HCO3";
inline constexpr std::string_view carbonateOut = "_CO3";
inline constexpr std::string_view co2PressureOut = "_pCO2";
inline constexpr std::string_view carbon14Calculated = "C14calc";
inline constexpr std::string_view carbon13Calculated = "C13calc";
inline constexpr std::string_view carbon13Open = "C13Ouvert";
inline constexpr std::string_view carbon13Closed = "C13Fermé";
inline constexpr std::string_view carbon13GasOpen = "C13gazOuvert";
inline constexpr std::string_view carbon13GasClosed = "C13gazFermé";
inline constexpr std::string_view ionicStrength = "FI";
} // namespace header

// Column count of the table right after the first step of initialisation (columns 0 to 12).
inline constexpr int kInitialColumnCount = 13;

} // namespace vsq::engine
