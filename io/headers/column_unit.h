// Units of source columns as headers, "#unit=" lines and users write them ("mg/L", "[µg/L]",
// "ppb", "mg/L CaCO3", "mS/cm", "°C" ...), and the conversion of a column's values into the
// unit the analysis table keeps for it.
#pragma once

#include "io/import_options.h"

#include <optional>
#include <string>
#include <string_view>

namespace vsq::engine {
class SpeciesTable;
}

namespace vsq::io {

enum class UnitKind {
    None,              // no unit written
    MilligramPerLitre, // mg/L, ppm
    MicrogramPerLitre, // µg/L, ppb
    NanogramPerLitre,  // ng/L
    GramPerLitre,      // g/L
    MilliequivalentPerLitre,
    MillimolePerLitre,
    MicromolePerLitre,
    MolePerLitre,
    MicrosiemensPerCm, // µS/cm, µmho/cm
    MillisiemensPerCm, // mS/cm, dS/m
    MillisiemensPerM,  // mS/m
    SiemensPerM,       // S/m
    DegreeCelsius,
    DegreeFahrenheit,
    Millivolt,
    Volt,
    PerMil,              // ‰ (isotope deltas)
    TritiumUnit,         // TU
    PercentModernCarbon, // pmc
    GramPerCm3,          // g/cm3, g/mL, kg/L (density)
    KilogramPerM3,
    FrenchDegree,  // °f: 10 mg/L CaCO3
    GermanDegree,  // °dH: 10 mg/L CaO
    Dimensionless, // "-", "pH units", "SU"
    Percent,
    Unknown, // written as a unit but none of these ("mg/kg", "NTU")
};

// What a concentration is expressed as: the ion itself, or another substance or element.
enum class Basis { Self, CaCO3, Bicarbonate, Nitrogen, Phosphorus, Sulphur, Silicon };

struct ColumnUnit {
    UnitKind kind = UnitKind::None;
    Basis basis = Basis::Self;
    bool basisWritten = false; // the text named the basis ("as HCO3", "CaCO3", "N")
    std::string text;          // as written, trimmed

    bool given() const { return kind != UnitKind::None || basisWritten; }
};

// The unit that a text names, or nothing when the text is not a unit at all (a plain word).
// A text written like a unit that is none of the known ones gives UnitKind::Unknown.
std::optional<ColumnUnit> parseColumnUnit(std::string_view text);

// True when a text reads like a unit (holds "/", "%", "‰", or begins with a unit's letters),
// whether or not it is a known one: a bracketed remark such as "(field)" or "(ICP)" does not.
bool looksLikeUnit(std::string_view text);

// The unit of a source-unit choice (mg/L, meq/L, mmol/L).
ColumnUnit unitOf(SourceUnit unit);

// A short name of a unit for reports and lists: "mg/L", "µg/L", "mg/L CaCO3", "°C".
std::string unitLabel(const ColumnUnit& unit);

// A source value x becomes x * scale + offset in the table's unit.
struct Conversion {
    long double scale = 1;
    long double offset = 0;

    bool identity() const { return scale == 1 && offset == 0; }
    // True when the scale is a power of ten (µg/L to mg/L): the digits can stay as written.
    bool decimalShift() const;
    // "× 1000", "÷ 1000", "× 2,1393", "(x - 32) × 5/9" for reports.
    std::string describe() const;
};

// How a column's unit converts, or why it cannot.
struct ConversionResult {
    enum class Status { Ok, Ambiguous, Unconvertible, NoUnit } status = Status::Ok;
    Conversion conversion;
    std::string note; // what the conversion does or why it fails, for the report
};

// What the values of a table column are, for the unit check.
enum class Quantity {
    Text,            // names, labels, dates, groups, selection marks
    Concentration,   // an ion or species of the species table: mg/L
    Mass,            // a concentration without a species record (TOC, O2): mg/L
    Alkalinity,      // an alkalinity feeding "HCO3": converted by its unit and basis
    TotalAlkalinity, // "TAC": mmol/L
    Conductivity,    // µS/cm
    Temperature,     // °C
    Acidity,         // pH
    Potential,       // mV
    IsotopeDelta,    // ‰
    Tritium,         // TU
    Carbon14,        // pmc
    Density,         // g/cm3
    Free,            // a flow or an extra column: kept as written whatever its unit
};

// The quantity of a table column by its header; an alkalinity read into "HCO3" is asked for
// with `alkalinity` true.
Quantity quantityOf(std::string_view column, const engine::SpeciesTable& species,
                    bool alkalinity = false);

// The conversion of values in `unit` into the table's unit of `column`. A column without a
// unit takes `defaultUnit` for concentrations (NoUnit when none is known).
ConversionResult conversionInto(std::string_view column, const ColumnUnit& unit, Quantity quantity,
                                std::optional<SourceUnit> defaultUnit,
                                const engine::SpeciesTable& species);

} // namespace vsq::io
