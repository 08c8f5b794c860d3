// Units of source columns and their conversion into the table's units.
#include "column_unit.h"

#include "header_text.h"

#include "engine/canonical_columns.h"
#include "engine/number_format.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include <array>
#include <cmath>
#include <vector>

namespace vsq::io {

namespace {

// Molar masses of what concentrations are expressed as, g/mol.
constexpr long double kNitrogen = 14.0067L;
constexpr long double kPhosphorus = 30.973762L;
constexpr long double kSulphur = 32.065L;
constexpr long double kSilicon = 28.0855L;
// CaCO3 carries two charges, so one equivalent is half its molar mass, about 50.04 g. A French
// degree then comes to 10 / 50.04 ≈ 0.2 meq/L.
constexpr long double kCalciumCarbonateEquivalent = 100.0869L / 2; // g per equivalent
constexpr long double kBicarbonate = 61.0171L;
// A German degree is 10 mg/L of CaO, 10 / 56.0774 mmol/L: 0.356654 meq/L.
constexpr long double kGermanDegreeMeq = 2 * 10 / 56.0774L;
// A French degree is 10 mg/L of CaCO3: 0.2 meq/L.
constexpr long double kFrenchDegreeMeq = 10 / kCalciumCarbonateEquivalent;

// One spelling of a unit, as it looks after folding, joining around slashes and normaliseCompact.
// It is compared whole against the compacted unit text.
struct UnitName {
    std::string_view compact; // folded, without spaces
    UnitKind kind;
};

// The lookup takes the first entry equal to the compacted text, so the order of entries does not
// matter. "DS/M" counts as mS/cm because 1 dS/m equals 1 mS/cm. looksLikeUnit also accepts a first
// word found here, but only when it is longer than one character.
constexpr std::array<UnitName, 62> kUnitNames = {{
    {"MG/L", UnitKind::MilligramPerLitre},
    {"PPM", UnitKind::MilligramPerLitre},
    {"MILLIGRAM/L", UnitKind::MilligramPerLitre},
    {"UG/L", UnitKind::MicrogramPerLitre},
    {"PPB", UnitKind::MicrogramPerLitre},
    {"MICROG/L", UnitKind::MicrogramPerLitre},
    {"MICROGRAM/L", UnitKind::MicrogramPerLitre},
    {"MCG/L", UnitKind::MicrogramPerLitre},
    {"NG/L", UnitKind::NanogramPerLitre},
    {"G/L", UnitKind::GramPerLitre},
    {"MEQ/L", UnitKind::MilliequivalentPerLitre},
    {"ME/L", UnitKind::MilliequivalentPerLitre},
    {"MEQ", UnitKind::MilliequivalentPerLitre},
    {"MVAL/L", UnitKind::MilliequivalentPerLitre},
    {"MMOLC/L", UnitKind::MilliequivalentPerLitre},
    {"MEQUIV/L", UnitKind::MilliequivalentPerLitre},
    {"MMOL/L", UnitKind::MillimolePerLitre},
    {"MMOL", UnitKind::MillimolePerLitre},
    {"MM", UnitKind::MillimolePerLitre},
    {"UMOL/L", UnitKind::MicromolePerLitre},
    {"UM", UnitKind::MicromolePerLitre},
    {"MOL/L", UnitKind::MolePerLitre},
    {"US/CM", UnitKind::MicrosiemensPerCm},
    {"US", UnitKind::MicrosiemensPerCm},
    {"UMHO/CM", UnitKind::MicrosiemensPerCm},
    {"UMHOS/CM", UnitKind::MicrosiemensPerCm},
    {"MICROS/CM", UnitKind::MicrosiemensPerCm},
    {"MICROSIEMENS/CM", UnitKind::MicrosiemensPerCm},
    {"MICROMHO/CM", UnitKind::MicrosiemensPerCm},
    {"MS/CM", UnitKind::MillisiemensPerCm},
    {"MMHO/CM", UnitKind::MillisiemensPerCm},
    {"MMHOS/CM", UnitKind::MillisiemensPerCm},
    {"DS/M", UnitKind::MillisiemensPerCm},
    {"MS/M", UnitKind::MillisiemensPerM},
    {"S/M", UnitKind::SiemensPerM},
    {"°C", UnitKind::DegreeCelsius},
    {"DEGC", UnitKind::DegreeCelsius},
    {"CELSIUS", UnitKind::DegreeCelsius},
    {"°CELSIUS", UnitKind::DegreeCelsius},
    {"°F", UnitKind::DegreeFahrenheit},
    {"DEGF", UnitKind::DegreeFahrenheit},
    {"FAHRENHEIT", UnitKind::DegreeFahrenheit},
    {"MV", UnitKind::Millivolt},
    {"V", UnitKind::Volt},
    {"PERMIL", UnitKind::PerMil},
    {"PERMILLE", UnitKind::PerMil},
    {"O/OO", UnitKind::PerMil},
    {"TU", UnitKind::TritiumUnit},
    {"UT", UnitKind::TritiumUnit},
    {"PMC", UnitKind::PercentModernCarbon},
    {"%MODERN", UnitKind::PercentModernCarbon},
    {"G/CM3", UnitKind::GramPerCm3},
    {"G/ML", UnitKind::GramPerCm3},
    {"KG/L", UnitKind::GramPerCm3},
    {"KG/M3", UnitKind::KilogramPerM3},
    {"-", UnitKind::Dimensionless},
    {"PHUNITS", UnitKind::Dimensionless},
    {"UNITS", UnitKind::Dimensionless},
    {"SU", UnitKind::Dimensionless},
    {"UNITLESS", UnitKind::Dimensionless},
    {"%", UnitKind::Percent},
    {"%SAT", UnitKind::Percent},
}};

struct BasisName {
    std::string_view word;
    Basis basis;
    bool written; // false: a word that says the ion itself ("as NO3")
};

// Written bases set ColumnUnit::basis. The ion's own formulas are only consumed, so "mg/L NO3"
// compacts to "MG/L" with no basis. A two-letter word such as "N", "SI" or "MG" counts as a basis
// only after a unit or link word (see parseColumnUnit).
constexpr std::array<BasisName, 15> kBasisNames = {{
    {"CACO3", Basis::CaCO3, true},
    {"HCO3", Basis::Bicarbonate, true},
    {"N", Basis::Nitrogen, true},
    {"P", Basis::Phosphorus, true},
    {"S", Basis::Sulphur, true},
    {"SI", Basis::Silicon, true},
    {"NO3", Basis::Self, false},
    {"NO2", Basis::Self, false},
    {"NH4", Basis::Self, false},
    {"PO4", Basis::Self, false},
    {"SO4", Basis::Self, false},
    {"SIO2", Basis::Self, false},
    {"CL", Basis::Self, false},
    {"CA", Basis::Self, false},
    {"MG", Basis::Self, false},
}};

// Words that link a unit to its basis or name an isotope scale; they carry no unit.
constexpr std::array<std::string_view, 15> kLinkWords = {
    "AS",     "EN",   "ALS",  "COMO",  "IN",  "DE",   "OF",  "VSMOW",
    "V-SMOW", "SMOW", "VPDB", "V-PDB", "PDB", "SLAP", "NBS",
};

// Strips nested matching pairs and trims after each layer: "[ (mg/L) ]" becomes "mg/L". A pair
// counts only when the first and last characters are the same kind of bracket.
std::string withoutBrackets(std::string_view text)
{
    std::string t = engine::trim(text);
    while (t.size() >= 2 &&
           ((t.front() == '(' && t.back() == ')') || (t.front() == '[' && t.back() == ']') ||
            (t.front() == '{' && t.back() == '}')))
        t = engine::trim(std::string_view(t).substr(1, t.size() - 2));
    return t;
}

// "MG.L-1", "MG L-1", "MG/LITRE", "MG/DM3" -> "MG/L".
std::string normaliseCompact(std::string u)
{
    // Captures u by reference, so each check sees the string as already shortened by earlier
    // rewrites.
    auto endsWith = [&u](std::string_view tail) {
        return u.size() >= tail.size() &&
               std::string_view(u).substr(u.size() - tail.size()) == tail;
    };
    // Each spelled-out litre is replaced by "/L", e.g. "MG/DM3" becomes "MG/L".
    for (std::string_view tail : {"/LITRE", "/LITER", "/LTR", "/DM3"}) {
        if (endsWith(tail)) {
            u.resize(u.size() - tail.size());
            u += "/L";
        }
    }
    // "MG.L-1" drops "L-1", then its trailing "." or "*", and becomes "MG/L". Spaces were already
    // removed, so "mg L-1" arrives as "MGL-1" and also becomes "MG/L". A "/" right before the
    // "L-1" leaves the text alone. u.size() > 3 keeps the index valid.
    if (endsWith("L-1") && u.size() > 3 && u[u.size() - 4] != '/') {
        u.resize(u.size() - 3);
        while (!u.empty() && (u.back() == '.' || u.back() == '*'))
            u.pop_back();
        u += "/L";
    }
    while (!u.empty() && u.back() == '.')
        u.pop_back();
    return u;
}

// "MG-N/L", "MGN/L", "MGCACO3/L": a basis written between the mass and the volume.
bool splitInnerBasis(std::string& u, ColumnUnit& unit)
{
    // Only a text ending exactly in "/L" can carry an inner basis. "mg N/L" is tokenised as "MG"
    // and "N/L", compacted to "MGN/L", and split here into "MG/L" with basis N. Only written bases
    // are taken, so "MGNO3/L" is left unchanged and later fails the table lookup.
    const size_t slash = u.find("/L");
    if (slash == std::string::npos || slash + 2 != u.size())
        return false;
    for (std::string_view mass : {"MG", "UG", "NG"}) {
        if (u.compare(0, mass.size(), mass) != 0)
            continue;
        std::string_view inner = std::string_view(u).substr(mass.size(), slash - mass.size());
        if (!inner.empty() && inner.front() == '-')
            inner.remove_prefix(1);
        for (const BasisName& b : kBasisNames) {
            if (inner == b.word && b.written) {
                unit.basis = b.basis;
                unit.basisWritten = true;
                u = std::string(mass) + "/L";
                return true;
            }
        }
    }
    return false;
}

bool isLinkWord(std::string_view token)
{
    for (std::string_view w : kLinkWords)
        if (token == w)
            return true;
    return false;
}

// A scale of 1 or more is shown as a product. Below 1, an integral inverse is shown as a division:
// 1e-3 gives "÷ 1000", while 0.3 (inverse 3.33…) stays "× 0.3". The integral test is relative to
// the size of the inverse.
std::string describeScale(long double scale)
{
    if (scale >= 1)
        return "× " + engine::formatGeneral(scale, 5, '.');
    const long double inverse = 1 / scale;
    if (std::fabs(inverse - std::round(inverse)) < 1e-9L * inverse)
        return "÷ " + engine::formatGeneral(inverse, 5, '.');
    return "× " + engine::formatGeneral(scale, 5, '.');
}

// A success carrying only the scale; the status and the offset keep their defaults.
ConversionResult ok(long double scale, std::string note = {})
{
    ConversionResult r;
    r.conversion.scale = scale;
    r.note = std::move(note);
    return r;
}

// A failure. The conversion keeps its default scale and only the status and note say what went
// wrong.
ConversionResult fail(ConversionResult::Status status, std::string note)
{
    ConversionResult r;
    r.status = status;
    r.note = std::move(note);
    return r;
}

// mg per litre of one unit of mass concentration; 0 for a unit that is none.
long double massScale(UnitKind kind)
{
    switch (kind) {
    case UnitKind::MilligramPerLitre:
        return 1;
    case UnitKind::MicrogramPerLitre:
        return 1e-3L;
    case UnitKind::NanogramPerLitre:
        return 1e-6L;
    case UnitKind::GramPerLitre:
        return 1e3L;
    default:
        return 0;
    }
}

// mmol per litre of one unit of molar concentration; 0 for a unit that is none.
long double molarScale(UnitKind kind)
{
    switch (kind) {
    case UnitKind::MillimolePerLitre:
        return 1;
    case UnitKind::MicromolePerLitre:
        return 1e-3L;
    case UnitKind::MolePerLitre:
        return 1e3L;
    default:
        return 0;
    }
}

// Used in notes and labels. Self gives an empty name because the ion is its own basis. The return
// after the switch covers values outside the enum.
const char* basisName(Basis basis)
{
    switch (basis) {
    case Basis::Self:
        return "";
    case Basis::CaCO3:
        return "CaCO3";
    case Basis::Bicarbonate:
        return "HCO3";
    case Basis::Nitrogen:
        return "N";
    case Basis::Phosphorus:
        return "P";
    case Basis::Sulphur:
        return "S";
    case Basis::Silicon:
        return "Si";
    }
    return "";
}

// mg of the species per mg of the basis, or 0 when the species cannot be expressed so.
long double basisFactor(std::string_view column, Basis basis, const engine::Species& s)
{
    // Nitrate with a molar mass near 62 g/mol gives 62 / 14.0067 ≈ 4.43, so 1 mg/L as N is 4.43
    // mg/L of NO3. For CaCO3, calcium (40.08 g/mol, charge 2) gives 20.04 / 50.04 ≈ 0.40. An
    // uncharged species, or a basis that does not fit the column, gives 0, which the caller turns
    // into a failure.
    const long double charge = std::fabs(static_cast<long double>(s.charge));
    switch (basis) {
    case Basis::Self:
        return 1;
    case Basis::Bicarbonate:
        return column == engine::header::bicarbonate ? 1 : 0;
    case Basis::CaCO3:
        return charge > 0 ? s.molarMass / charge / kCalciumCarbonateEquivalent : 0;
    case Basis::Nitrogen:
        return column == engine::header::nitrate || column == engine::header::nitrite ||
                       column == engine::header::ammonium
                   ? s.molarMass / kNitrogen
                   : 0;
    case Basis::Phosphorus:
        return column == engine::header::phosphate ? s.molarMass / kPhosphorus : 0;
    case Basis::Sulphur:
        return column == engine::header::sulphate || column == engine::header::hydrogenSulphide ||
                       column == engine::header::sulphide
                   ? s.molarMass / kSulphur
                   : 0;
    case Basis::Silicon:
        return column == engine::header::silica || column == engine::header::h4sio4
                   ? s.molarMass / kSilicon
                   : 0;
    }
    return 0;
}

// Scales a concentration column into mg/L of the species. Without a unit, columns that
// isConvertedIon rejects stay in mg/L, while converted ions take the file's default unit and fail
// with NoUnit when there is none. Mass units go through the basis factor. meq/L, or any molar unit
// given as CaCO3, goes through mg per equivalent. The other molar units use the molar mass and do
// not consult the basis.
ConversionResult concentration(std::string_view column, const ColumnUnit& unit,
                               std::optional<SourceUnit> defaultUnit, const engine::Species& s)
{
    const long double charge = std::fabs(static_cast<long double>(s.charge));
    UnitKind kind = unit.kind;
    if (kind == UnitKind::None) {
        if (!engine::isConvertedIon(column))
            kind = UnitKind::MilligramPerLitre; // kept in mg/L whatever the file's unit
        else if (!defaultUnit)
            return fail(ConversionResult::Status::NoUnit, "unité non indiquée");
        else
            kind = unitOf(*defaultUnit).kind;
    }
    // Only feeds the failure note, e.g. "NO3 ne s'exprime pas en P".
    const std::string as = unit.basisWritten ? std::string(" en ") + basisName(unit.basis) : "";
    if (const long double mass = massScale(kind); mass > 0) {
        const long double factor = basisFactor(column, unit.basis, s);
        if (factor == 0)
            return fail(ConversionResult::Status::Unconvertible,
                        std::string(column) + " ne s'exprime pas" + as);
        // "µg/L as N" on nitrate gives 1e-3 × 4.43.
        return ok(mass * factor);
    }
    // 1 mmol/L as CaCO3 of calcium gives 2 meq, then × 40.08 / 2, which is 40.08 mg/L. A CaCO3
    // basis on a unit that is neither molar nor meq gets molarScale 0 and fails as "unité
    // inconnue".
    const long double perMmol = unit.basis == Basis::CaCO3 ? 2 : 1; // 1 mmol CaCO3 = 2 meq
    if (kind == UnitKind::MilliequivalentPerLitre || unit.basis == Basis::CaCO3) {
        const long double mmol =
            kind == UnitKind::MilliequivalentPerLitre ? 1 : molarScale(kind) * perMmol;
        if (mmol == 0)
            return fail(ConversionResult::Status::Unconvertible, "unité inconnue");
        // mg per meq; a species without charge takes its mmol.
        return ok(mmol * (charge > 0 ? s.molarMass / charge : s.molarMass));
    }
    // 1 µmol/L of a species at 62 g/mol gives 1e-3 × 62 mg/L.
    if (const long double mmol = molarScale(kind); mmol > 0)
        return ok(mmol * s.molarMass);
    return fail(ConversionResult::Status::Unconvertible,
                "unité <" + unit.text + "> sans conversion en mg/L");
}

// Converts an alkalinity column into mg/L of HCO3. meq/L and mmol/L both give 61.0171, since HCO3
// carries one charge. 1 °f gives about 0.2 × 61.0171 ≈ 12.2 mg/L. A basis with no unit is read as
// mg/L of that basis. A mass unit without a basis is refused as ambiguous. Mass as CaCO3 gives ×
// 61.0171 / 50.04 ≈ 1.219.
ConversionResult alkalinity(const ColumnUnit& unit)
{
    const long double perCaCO3 = kBicarbonate / kCalciumCarbonateEquivalent;
    switch (unit.kind) {
    case UnitKind::MilliequivalentPerLitre:
    case UnitKind::MillimolePerLitre:
        return ok(kBicarbonate, "alcalinité en meq/L");
    case UnitKind::FrenchDegree:
        return ok(kFrenchDegreeMeq * kBicarbonate, "alcalinité en °f");
    case UnitKind::GermanDegree:
        return ok(kGermanDegreeMeq * kBicarbonate, "alcalinité en °dH");
    default:
        break;
    }
    const long double mass =
        unit.kind == UnitKind::None && unit.basisWritten ? 1 : massScale(unit.kind);
    // This check must come before the mass == 0 test. Otherwise a bare column would get the
    // generic "sans conversion" note instead of the question.
    if (unit.kind == UnitKind::None && !unit.basisWritten)
        return fail(ConversionResult::Status::Ambiguous,
                    "alcalinité sans unité : en mg/L de HCO3, de CaCO3 ou en meq/L ?");
    if (mass == 0)
        return fail(ConversionResult::Status::Unconvertible,
                    "unité <" + unit.text + "> sans conversion en HCO3");
    if (!unit.basisWritten)
        return fail(ConversionResult::Status::Ambiguous,
                    "alcalinité en " + unitLabel(unit) + " de HCO3 ou de CaCO3 ?");
    if (unit.basis == Basis::CaCO3)
        return ok(mass * perCaCO3, "alcalinité en CaCO3");
    if (unit.basis == Basis::Bicarbonate || unit.basis == Basis::Self)
        return ok(mass, "alcalinité en HCO3");
    return fail(ConversionResult::Status::Unconvertible,
                std::string("alcalinité en ") + basisName(unit.basis) + " ?");
}

// Converts TAC into meq/L. meq/L, mmol/L or no unit give 1, and degrees use their meq per degree.
// Mass units need a written basis: 100 mg/L as CaCO3 gives 100 / 50.04 ≈ 2.0, and 61.0171 mg/L as
// HCO3 gives 1.
ConversionResult totalAlkalinity(const ColumnUnit& unit)
{
    switch (unit.kind) {
    case UnitKind::None:
    case UnitKind::MilliequivalentPerLitre:
    case UnitKind::MillimolePerLitre:
        // A bare basis such as "(as CaCO3)" leaves the switch and is read below as mg/L of that
        // basis.
        if (unit.kind == UnitKind::None && unit.basisWritten)
            break;
        return ok(1);
    case UnitKind::FrenchDegree:
        return ok(kFrenchDegreeMeq);
    case UnitKind::GermanDegree:
        return ok(kGermanDegreeMeq);
    default:
        break;
    }
    const long double mass =
        unit.kind == UnitKind::None ? 1 : massScale(unit.kind); // mg/L of the basis
    if (mass == 0)
        return fail(ConversionResult::Status::Unconvertible,
                    "unité <" + unit.text + "> sans conversion en mmol/L");
    if (!unit.basisWritten)
        return fail(ConversionResult::Status::Ambiguous, "TAC en mg/L de HCO3 ou de CaCO3 ?");
    if (unit.basis == Basis::CaCO3)
        return ok(mass / kCalciumCarbonateEquivalent);
    if (unit.basis == Basis::Bicarbonate)
        return ok(mass / kBicarbonate);
    return fail(ConversionResult::Status::Unconvertible,
                std::string("TAC en ") + basisName(unit.basis) + " ?");
}

// A quantity with one unit of its own and maybe others by a factor.
ConversionResult oneOf(const ColumnUnit& unit, std::initializer_list<UnitKind> identical,
                       std::initializer_list<std::pair<UnitKind, long double>> scaled,
                       const char* tableUnit)
{
    if (unit.kind == UnitKind::None)
        return ok(1);
    for (UnitKind k : identical)
        if (unit.kind == k)
            return ok(1);
    for (const auto& [k, factor] : scaled)
        if (unit.kind == k)
            return ok(factor);
    return fail(ConversionResult::Status::Unconvertible,
                "unité <" + unit.text + "> sans conversion en " + tableUnit);
}

} // namespace

// unit.text keeps the source spelling for notes and Unknown labels. Hardness degrees are checked
// first, on the text with spaces removed and case kept, before folding. From then on the text is
// folded, split into words, and link and basis words are taken out. The rest is joined and looked
// up in kUnitNames.
std::optional<ColumnUnit> parseColumnUnit(std::string_view text)
{
    ColumnUnit unit;
    unit.text = engine::trim(text);
    const std::string inner = withoutBrackets(text);
    if (inner.empty())
        return std::nullopt;

    // French and German hardness degrees are told from Fahrenheit by their small letters.
    std::string compactRaw;
    for (char c : inner)
        if (c != ' ')
            compactRaw.push_back(c);
    for (std::string_view french : {"°f", "°fH", "°TH", "°THf"}) {
        if (compactRaw == french) {
            unit.kind = UnitKind::FrenchDegree;
            return unit;
        }
    }
    for (std::string_view german : {"°dH", "°dGH", "°dKH", "°d", "dH"}) {
        if (compactRaw == german) {
            unit.kind = UnitKind::GermanDegree;
            return unit;
        }
    }

    std::string folded = foldForMatching(inner);
    // ‰ becomes a word of its own, so it is split off and matched as "PERMIL".
    folded = engine::replaceAll(folded, "‰", " PERMIL ");
    folded = withoutReferenceTemperature(folded);
    // Commas, underscores and semicolons separate words just like spaces.
    for (char& c : folded)
        if (c == ',' || c == '_' || c == ';')
            c = ' ';
    // Spaces around a slash join its two sides: "mg / L" is "MG/L".
    std::string joined;
    // "mg / L" becomes "MG/L": a space is dropped when the next non-space is "/" or when the last
    // kept character is "/". A run of several spaces before a slash is dropped entirely.
    for (size_t i = 0; i < folded.size(); ++i) {
        if (folded[i] == ' ') {
            const size_t next = folded.find_first_not_of(' ', i);
            if ((next != std::string::npos && folded[next] == '/') ||
                (!joined.empty() && joined.back() == '/'))
                continue;
        }
        joined.push_back(folded[i]);
    }

    std::vector<std::string> unitTokens;
    bool recognisedWord = false;
    size_t from = 0;
    // "mg/L as CaCO3" yields the unit word "MG/L", the link word "AS" and the written basis
    // "CACO3", which compacts to "MG/L" with basis CaCO3. Unit words are concatenated without
    // spaces.
    while (from < joined.size()) {
        const size_t space = joined.find(' ', from);
        const std::string token =
            joined.substr(from, space == std::string::npos ? std::string::npos : space - from);
        from = space == std::string::npos ? joined.size() : space + 1;
        if (token.empty())
            continue;
        if (isLinkWord(token)) {
            recognisedWord = true;
            continue;
        }
        bool isBasis = false;
        // A basis word after a unit or a link word ("mg/L CaCO3", "as N"); a lone "N" or "S"
        // in front of anything else is no basis.
        for (const BasisName& b : kBasisNames) {
            // A leading "N" or "S" stays a unit word because it is neither after a unit nor longer
            // than two characters. Basis words without the written flag are still consumed and
            // mark a recognised word.
            if (token == b.word && (!unitTokens.empty() || recognisedWord || b.word.size() > 2)) {
                if (b.written) {
                    unit.basis = b.basis;
                    unit.basisWritten = true;
                }
                isBasis = true;
                recognisedWord = true;
                break;
            }
        }
        if (!isBasis)
            unitTokens.push_back(token);
    }

    std::string compact;
    for (const std::string& t : unitTokens)
        compact += t;
    // Only link or basis words: "(as NO3)" gives a unit with no kind. With no recognised word at
    // all the text carries no unit.
    if (compact.empty()) {
        if (!recognisedWord)
            return std::nullopt;
        return unit; // a basis alone: "(as CaCO3)"
    }
    compact = normaliseCompact(compact);
    splitInnerBasis(compact, unit);
    for (const UnitName& name : kUnitNames) {
        if (compact == name.compact) {
            unit.kind = name.kind;
            return unit;
        }
    }
    // An unmatched text counts as an Unknown unit only when looksLikeUnit accepts the bracket-free
    // source. Otherwise the text is taken for no unit, so a plain caption is not read as one.
    if (!looksLikeUnit(inner))
        return std::nullopt;
    unit.kind = UnitKind::Unknown;
    return unit;
}

// Any "/", "%", "‰" or "°" anywhere makes the text unit-like. Otherwise only the first word is
// tested, against a kUnitNames entry longer than one character or one of the prefixes. "mg" passes
// through the prefix "MG", while "Nitrate" fails.
bool looksLikeUnit(std::string_view text)
{
    const std::string folded = foldForMatching(withoutBrackets(text));
    if (folded.empty())
        return false;
    for (std::string_view mark : {"/", "%", "‰", "°"})
        if (engine::contains(folded, mark))
            return true;
    std::string_view first = folded;
    if (const size_t space = first.find(' '); space != std::string_view::npos)
        first = first.substr(0, space);
    for (const UnitName& name : kUnitNames)
        if (first == name.compact && name.compact.size() > 1)
            return true;
    for (std::string_view prefix : {"MG", "UG", "NG", "MEQ", "MMOL", "UMOL", "PPM", "PPB", "MICRO",
                                    "MILLI", "MMHO", "UMHO", "MV"})
        if (engine::startsWith(first, prefix))
            return true;
    return false;
}

// Turns the file-wide default unit into a ColumnUnit. A value outside the three cases leaves the
// kind at its default.
ColumnUnit unitOf(SourceUnit source)
{
    ColumnUnit unit;
    unit.text = unitName(source);
    switch (source) {
    case SourceUnit::MgPerL:
        unit.kind = UnitKind::MilligramPerLitre;
        break;
    case SourceUnit::MeqPerL:
        unit.kind = UnitKind::MilliequivalentPerLitre;
        break;
    case SourceUnit::MmolPerL:
        unit.kind = UnitKind::MillimolePerLitre;
        break;
    }
    return unit;
}

// The unit's display label with any written basis appended after a space, e.g. "mg/L CaCO3". A
// unit with no kind but a basis shows the basis alone, and Unknown echoes the source text.
std::string unitLabel(const ColumnUnit& unit)
{
    std::string label;
    switch (unit.kind) {
    case UnitKind::None:
        break;
    case UnitKind::MilligramPerLitre:
        label = "mg/L";
        break;
    case UnitKind::MicrogramPerLitre:
        label = "µg/L";
        break;
    case UnitKind::NanogramPerLitre:
        label = "ng/L";
        break;
    case UnitKind::GramPerLitre:
        label = "g/L";
        break;
    case UnitKind::MilliequivalentPerLitre:
        label = "meq/L";
        break;
    case UnitKind::MillimolePerLitre:
        label = "mmol/L";
        break;
    case UnitKind::MicromolePerLitre:
        label = "µmol/L";
        break;
    case UnitKind::MolePerLitre:
        label = "mol/L";
        break;
    case UnitKind::MicrosiemensPerCm:
        label = "µS/cm";
        break;
    case UnitKind::MillisiemensPerCm:
        label = "mS/cm";
        break;
    case UnitKind::MillisiemensPerM:
        label = "mS/m";
        break;
    case UnitKind::SiemensPerM:
        label = "S/m";
        break;
    case UnitKind::DegreeCelsius:
        label = "°C";
        break;
    case UnitKind::DegreeFahrenheit:
        label = "°F";
        break;
    case UnitKind::Millivolt:
        label = "mV";
        break;
    case UnitKind::Volt:
        label = "V";
        break;
    case UnitKind::PerMil:
        label = "‰";
        break;
    case UnitKind::TritiumUnit:
        label = "TU";
        break;
    case UnitKind::PercentModernCarbon:
        label = "pmc";
        break;
    case UnitKind::GramPerCm3:
        label = "g/cm3";
        break;
    case UnitKind::KilogramPerM3:
        label = "kg/m3";
        break;
    case UnitKind::FrenchDegree:
        label = "°f";
        break;
    case UnitKind::GermanDegree:
        label = "°dH";
        break;
    case UnitKind::Dimensionless:
        label = "-";
        break;
    case UnitKind::Percent:
        label = "%";
        break;
    case UnitKind::Unknown:
        label = unit.text;
        break;
    }
    if (unit.basisWritten) {
        if (!label.empty())
            label += ' ';
        label += basisName(unit.basis);
    }
    return label;
}

// True only for a pure power of ten with no offset: 1e-3 rounds log10 to -3 and matches 10^-3.
// 61.0171 does not match. The tolerance is relative to the scale.
bool Conversion::decimalShift() const
{
    if (offset != 0 || scale <= 0)
        return false;
    const long double exponent = std::round(std::log10(scale));
    return std::fabs(scale - std::pow(10.0L, exponent)) <= 1e-15L * scale;
}

// Only the Fahrenheit conversion sets an offset, so any non-zero offset is described as that
// formula.
std::string Conversion::describe() const
{
    if (offset != 0)
        return "(x - 32) × 5/9";
    return describeScale(scale);
}

// The order of tests decides. The alkalinity flag overrides the column, and text and selection
// columns come before any unit-bearing one. TOC and oxygen are tested before the species lookup,
// so they stay plain masses. A species is only a concentration when its molar mass is positive,
// and anything else is Free.
Quantity quantityOf(std::string_view column, const engine::SpeciesTable& species, bool alkalinity)
{
    namespace h = engine::header;
    if (alkalinity)
        return Quantity::Alkalinity;
    if (column == h::number || column == h::name || column == h::label || column == h::date ||
        column == h::group)
        return Quantity::Text;
    if (engine::columnKind(column) == engine::ColumnKind::Selection)
        return Quantity::Text;
    if (column == h::alkalinity)
        return Quantity::TotalAlkalinity;
    if (column == engine::header::conductivity || column == engine::header::labConductivity)
        return Quantity::Conductivity;
    if (column == h::temperature)
        return Quantity::Temperature;
    if (column == engine::header::ph)
        return Quantity::Acidity;
    if (column == engine::header::redoxPotential)
        return Quantity::Potential;
    if (column == engine::header::oxygen18 || column == engine::header::deuterium ||
        column == engine::header::carbon13)
        return Quantity::IsotopeDelta;
    if (column == engine::header::tritium)
        return Quantity::Tritium;
    if (column == engine::header::carbon14Activity)
        return Quantity::Carbon14;
    if (column == engine::header::density)
        return Quantity::Density;
    if (column == engine::header::toc || column == engine::header::oxygen)
        return Quantity::Mass;
    if (const engine::Species* s = species.find(column); s && s->molarMass > 0)
        return Quantity::Concentration;
    return Quantity::Free;
}

// An Unknown unit fails for every quantity except Free and Text, which keep their values as they
// are.
ConversionResult conversionInto(std::string_view column, const ColumnUnit& unit, Quantity quantity,
                                std::optional<SourceUnit> defaultUnit,
                                const engine::SpeciesTable& species)
{
    if (unit.kind == UnitKind::Unknown && quantity != Quantity::Free && quantity != Quantity::Text)
        return fail(ConversionResult::Status::Unconvertible, "unité <" + unit.text + "> inconnue");
    switch (quantity) {
    case Quantity::Text:
        return ok(1);
    case Quantity::Free:
        return ok(1, unit.given() ? "unité gardée telle quelle (" + unit.text + ")" : "");
    case Quantity::Concentration: {
        const engine::Species* s = species.find(column);
        if (!s || s->molarMass <= 0)
            return fail(ConversionResult::Status::Unconvertible, "espèce inconnue");
        return concentration(column, unit, defaultUnit, *s);
    }
    // A written basis is refused here, because a mass column has no species to weigh it against.
    case Quantity::Mass: {
        if (unit.kind == UnitKind::None && !unit.basisWritten)
            return ok(1);
        const long double mass = massScale(unit.kind);
        if (mass == 0 || unit.basisWritten)
            return fail(ConversionResult::Status::Unconvertible,
                        "unité <" + unit.text + "> sans conversion en mg/L");
        return ok(mass);
    }
    case Quantity::Alkalinity:
        return alkalinity(unit);
    case Quantity::TotalAlkalinity:
        return totalAlkalinity(unit);
    case Quantity::Conductivity:
        // Into µS/cm: 1 mS/cm is 1000, 1 mS/m is 10, and 1 S/m is 10000.
        return oneOf(unit, {UnitKind::MicrosiemensPerCm},
                     {{UnitKind::MillisiemensPerCm, 1000},
                      {UnitKind::MillisiemensPerM, 10},
                      {UnitKind::SiemensPerM, 10000}},
                     "µS/cm");
    case Quantity::Temperature:
        if (unit.kind == UnitKind::DegreeFahrenheit) {
            // scale × x + offset is (x − 32) × 5/9: 212 °F gives 117.78 − 17.78 = 100 °C.
            ConversionResult r = ok(5.0L / 9);
            r.conversion.offset = -32 * 5.0L / 9;
            return r;
        }
        return oneOf(unit, {UnitKind::DegreeCelsius}, {}, "°C");
    case Quantity::Acidity:
        return oneOf(unit, {UnitKind::Dimensionless}, {}, "unités pH");
    case Quantity::Potential:
        return oneOf(unit, {UnitKind::Millivolt}, {{UnitKind::Volt, 1000}}, "mV");
    case Quantity::IsotopeDelta:
        return oneOf(unit, {UnitKind::PerMil}, {}, "‰");
    case Quantity::Tritium:
        return oneOf(unit, {UnitKind::TritiumUnit}, {}, "TU");
    case Quantity::Carbon14:
        return oneOf(unit, {UnitKind::PercentModernCarbon, UnitKind::Percent}, {}, "pmc");
    case Quantity::Density:
        // Both kg/m3 and g/L equal 1e-3 g/cm3.
        return oneOf(unit, {UnitKind::GramPerCm3},
                     {{UnitKind::KilogramPerM3, 1e-3L}, {UnitKind::GramPerLitre, 1e-3L}}, "g/cm3");
    }
    // Reached only by a Quantity value outside the enum.
    return ok(1);
}

} // namespace vsq::io
