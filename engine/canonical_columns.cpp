// The canonical column list.
#include "canonical_columns.h"

#include <array>

namespace vsq::engine {

namespace {

using K = ColumnKind;

// Each entry's position is its column index in a freshly initialised table, and
// kFirstConvertedIon, kLastConvertedIon and kInitialColumnCount rely on these positions. Inserting
// an entry before "SiO2" shifts those indices. The count 113 must equal the number of entries:
// more is a compile error, and fewer leaves trailing entries value-initialised, with an empty
// header and kind Identification.
constexpr std::array<CanonicalColumn, 113> kColumns = {{
    {header::number, K::Identification},
    {header::name, K::Identification},
    {header::label, K::Text},
    {header::date, K::Text},
    {header::group, K::Text},
    {header::piper, K::Selection},
    {header::schoeller, K::Selection},
    {header::stiff, K::Selection},
    {header::xy, K::Selection},
    {header::korjinski, K::Selection},
    {header::phreeq, K::Selection},
    {header::stat, K::Selection},
    {header::tds, K::Calculated},
    {header::temperature, K::Input},
    {header::ph, K::Measured},
    {header::conductivity, K::Measured},
    {header::labConductivity, K::Measured},
    {header::calculatedConductivity, K::Calculated},
    {header::conductivityDeviation, K::Calculated},
    {header::bcaCalcium, K::Calculated},
    {header::bcaBicarbonate, K::Calculated},
    {header::bcaTds, K::Calculated},
    {header::bicarbonateForBalance, K::Calculated},
    {header::calciumForBalance, K::Calculated},
    {header::balance, K::Calculated},
    {header::verdict, K::Calculated},
    {header::cations, K::Calculated},
    {header::anions, K::Calculated},
    {header::calcium, K::Input},
    {header::magnesium, K::Input},
    {header::sodium, K::Input},
    {header::potassium, K::Input},
    {header::iron, K::Input},
    {header::ironII, K::Input},
    {header::ironIII, K::Input},
    {header::manganese, K::Input},
    {header::strontium, K::Input},
    {header::lithium, K::Input},
    {header::aluminium, K::Input},
    {header::ammonium, K::Input},
    {header::hydronium, K::Calculated},
    {header::bicarbonate, K::Input},
    {header::carbonate, K::Input},
    {header::chloride, K::Input},
    {header::sulphate, K::Input},
    {header::phosphate, K::Input},
    {header::nitrate, K::Input},
    {header::nitrite, K::Input},
    {header::hydrogenSulphide, K::Input},
    {header::sulphide, K::Input},
    {header::hydroxide, K::Calculated},
    {header::h2sio4, K::Calculated},
    {header::h3sio4, K::Calculated},
    {header::fluoride, K::Input},
    {header::bromide, K::Input},
    {header::carbonDioxide, K::Input},
    {header::silica, K::Input},
    {header::h4sio4, K::Input},
    {header::toc, K::Input},
    {header::oxygen18, K::Input},
    {header::carbon13, K::Input},
    {header::carbon14Activity, K::Input},
    {header::deuterium, K::Input},
    {header::tritium, K::Input},
    {header::tritiumAge, K::Calculated},
    {header::redoxPotential, K::Input},
    {header::density, K::Input},
    {header::oxygen, K::Input},
    {header::flow, K::Input},
    {header::alkalinity, K::Input},
    {header::hardness, K::Calculated},
    {header::baseExchangeIndex, K::Calculated},
    {header::ryznarLangelier, K::Calculated},
    {header::alkaliShare, K::Calculated},
    {header::chlorideShare, K::Calculated},
    {header::magnesiumToCalcium, K::Calculated},
    {header::strontiumToCalcium, K::Calculated},
    {header::calciumToMagnesium, K::Calculated},
    {header::sodiumToPotassium, K::Calculated},
    {header::calciumPlusMagnesium, K::Calculated},
    {header::sodiumPlusPotassium, K::Calculated},
    {header::chlorideToSodium, K::Calculated},
    {header::bromideToChloride, K::Calculated},
    {header::residualCalcium, K::Calculated},
    {header::residualCalciumMagnesium, K::Calculated},
    {header::cationDifference, K::Calculated},
    {header::anionDifference, K::Calculated},
    {header::durovX, K::Calculated},
    {header::durovY, K::Calculated},
    {header::calciteIndex, K::Calculated},
    {header::calcitePhs, K::Calculated},
    {header::aragoniteIndex, K::Calculated},
    {header::aragonitePhs, K::Calculated},
    {header::dolomiteIndex, K::Calculated},
    {header::dolomitePhs, K::Calculated},
    {header::gypsumIndex, K::Calculated},
    {header::anhydriteIndex, K::Calculated},
    {header::co2PressureAtEquilibrium, K::Calculated},
    {header::carbonicAcidAtEquilibrium, K::Calculated},
    {header::calculatedCarbonate, K::Calculated},
    {header::cmtd, K::Calculated},
    {header::alkalinityOut, K::Calculated},
    {header::carbonicAcidOut, K::Calculated},
    {header::bicarbonateOut, K::Calculated},
    {header::carbonateOut, K::Calculated},
    {header::co2PressureOut, K::Calculated},
    {header::carbon14Calculated, K::Calculated},
    {header::carbon13Calculated, K::Calculated},
    {header::carbon13Open, K::Calculated},
    {header::carbon13Closed, K::Calculated},
    {header::carbon13GasOpen, K::Calculated},
    {header::carbon13GasClosed, K::Calculated},
    {header::ionicStrength, K::Calculated},
}};

// Positions of "Ca" and "SiO2": the ions converted at import lie between them.
constexpr int kFirstConvertedIon = 28;
// Both bounds are inclusive: positions 28 to 56 cover 29 entries. They follow the array by
// position rather than by kind, so calculated entries inside the range, such as "H3O+", "OH-",
// "H2SiO4" and "H3SiO4", count as converted too.
constexpr int kLastConvertedIon = 56;

} // namespace

// The span views the static array directly, so it stays valid for the whole run and needs no copy.
std::span<const CanonicalColumn> canonicalColumns() { return kColumns; }

// The result comes from a linear scan of all 113 entries. Header text must match exactly, case and
// surrounding spaces included, so " Ca" is not found; callers trim beforehand if needed.
ColumnKind columnKind(std::string_view header)
{
    // The first matching entry decides. For example, "Balance" at position 24 gives Calculated and
    // "pH" gives Measured.
    for (const CanonicalColumn& column : kColumns)
        if (column.header == header)
            return column.kind;
    // Any name absent from the list lands here, the empty string included. Extra columns and
    // misspelt headers are therefore treated as user inputs, never as calculated ones.
    return ColumnKind::Input;
}

// Only the 29 entries from "Ca" to "SiO2" are compared, using the same exact, untrimmed match as
// columnKind.
bool isConvertedIon(std::string_view header)
{
    // Because the bound uses <=, "SiO2" at position 56 still qualifies, while "H4SiO4" at 57 does
    // not.
    for (int i = kFirstConvertedIon; i <= kLastConvertedIon; ++i)
        if (kColumns[static_cast<size_t>(i)].header == header)
            return true;
    // This is also reached for headers outside the range, such as "pH", "TDS" or any extra column,
    // as well as for names that differ only by spacing or case.
    return false;
}

} // namespace vsq::engine
