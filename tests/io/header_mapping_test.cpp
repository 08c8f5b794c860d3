// Header mapping: which column a source header feeds, in which unit, and what is left out.
#include "io/headers/header_mapping.h"

#include "io/headers/column_unit.h"
#include "io/headers/correspondence_file.h"
#include "io/import/import_plan.h"
#include "io/text_table/text_table_reader.h"

#include "engine/document.h"
#include "engine/species_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vsq::io {
namespace {

// One species table serves every test. The meq conversions checked below draw on it, for example
// 40.08/2 for Ca.
const engine::SpeciesTable kSpecies;

// The default unit applies to ion columns whose header has no unit. Passing nullopt leaves it
// unset, so those columns report needsDefaultUnit instead.
MappingContext context(std::optional<SourceUnit> defaultUnit = SourceUnit::MgPerL)
{
    MappingContext c;
    c.species = &kSpecies;
    c.defaultUnit = defaultUnit;
    return c;
}

// ---- Units ---------------------------------------------------------------------------------

struct UnitCase {
    const char* text;
    std::optional<UnitKind> kind; // nothing: not a unit at all
    // Self is the default basis. basisWritten must be true exactly when a case names another
    // basis.
    Basis basis = Basis::Self;
};

// With this overload, gtest names a failing case by its text instead of dumping the struct's
// bytes.
void PrintTo(const UnitCase& c, std::ostream* os)
{
    *os << c.text;
}

class UnitParsing : public ::testing::TestWithParam<UnitCase> {};

TEST_P(UnitParsing, ReadsTheUnitAndItsBasis)
{
    const UnitCase& c = GetParam();
    const auto unit = parseColumnUnit(c.text);
    // A case with no kind expects parseColumnUnit to refuse the text. Once it is refused there is
    // nothing more to compare, hence the return below.
    ASSERT_EQ(unit.has_value(), c.kind.has_value()) << c.text;
    if (!unit)
        return;
    EXPECT_EQ(unit->kind, *c.kind) << c.text;
    EXPECT_EQ(unit->basis, c.basis) << c.text;
    EXPECT_EQ(unit->basisWritten, c.basis != Basis::Self) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, UnitParsing,
    ::testing::Values(
        UnitCase{"mg/L", UnitKind::MilligramPerLitre},
        UnitCase{"mg/l", UnitKind::MilligramPerLitre},
        UnitCase{"(mg/L)", UnitKind::MilligramPerLitre},
        UnitCase{"mg L-1", UnitKind::MilligramPerLitre},
        UnitCase{"mg.L-1", UnitKind::MilligramPerLitre},
        UnitCase{"mg / l", UnitKind::MilligramPerLitre},
        UnitCase{"ppm", UnitKind::MilligramPerLitre}, UnitCase{"µg/L", UnitKind::MicrogramPerLitre},
        UnitCase{"\xCE\xBCg/L", UnitKind::MicrogramPerLitre}, // Greek mu
        UnitCase{"ug/l", UnitKind::MicrogramPerLitre}, UnitCase{"ppb", UnitKind::MicrogramPerLitre},
        UnitCase{"meq/L", UnitKind::MilliequivalentPerLitre},
        UnitCase{"mval/l", UnitKind::MilliequivalentPerLitre},
        UnitCase{"mmol/L", UnitKind::MillimolePerLitre},
        UnitCase{"µmol/L", UnitKind::MicromolePerLitre},
        UnitCase{"µS/cm", UnitKind::MicrosiemensPerCm},
        UnitCase{"uS/cm", UnitKind::MicrosiemensPerCm},
        UnitCase{"µmhos/cm", UnitKind::MicrosiemensPerCm},
        UnitCase{"microS/cm", UnitKind::MicrosiemensPerCm},
        UnitCase{"µS/cm at 25 °C", UnitKind::MicrosiemensPerCm},
        UnitCase{"µS/cm @25°C", UnitKind::MicrosiemensPerCm},
        UnitCase{"mS/cm", UnitKind::MillisiemensPerCm},
        UnitCase{"dS/m", UnitKind::MillisiemensPerCm}, UnitCase{"mS/m", UnitKind::MillisiemensPerM},
        UnitCase{"°C", UnitKind::DegreeCelsius}, UnitCase{"deg C", UnitKind::DegreeCelsius},
        UnitCase{"°F", UnitKind::DegreeFahrenheit}, UnitCase{"°f", UnitKind::FrenchDegree},
        UnitCase{"°dH", UnitKind::GermanDegree}, UnitCase{"mV", UnitKind::Millivolt},
        UnitCase{"‰", UnitKind::PerMil}, UnitCase{"‰ VSMOW", UnitKind::PerMil},
        UnitCase{"permil", UnitKind::PerMil}, UnitCase{"TU", UnitKind::TritiumUnit},
        UnitCase{"pmc", UnitKind::PercentModernCarbon}, UnitCase{"-", UnitKind::Dimensionless},
        UnitCase{"%", UnitKind::Percent},
        UnitCase{"mg/L CaCO3", UnitKind::MilligramPerLitre, Basis::CaCO3},
        UnitCase{"mg/L as CaCO3", UnitKind::MilligramPerLitre, Basis::CaCO3},
        UnitCase{"as CaCO3", UnitKind::None, Basis::CaCO3},
        UnitCase{"mg/L HCO3", UnitKind::MilligramPerLitre, Basis::Bicarbonate},
        UnitCase{"mg N/L", UnitKind::MilligramPerLitre, Basis::Nitrogen},
        UnitCase{"mg-N/L", UnitKind::MilligramPerLitre, Basis::Nitrogen},
        UnitCase{"mg/L N", UnitKind::MilligramPerLitre, Basis::Nitrogen},
        UnitCase{"mg/L as N", UnitKind::MilligramPerLitre, Basis::Nitrogen},
        UnitCase{"mg/kg", UnitKind::Unknown}, UnitCase{"mg/m3", UnitKind::Unknown},
        UnitCase{"field", std::nullopt}, UnitCase{"ICP", std::nullopt},
        UnitCase{"feet", std::nullopt}, UnitCase{"", std::nullopt}));

// ---- Headers -------------------------------------------------------------------------------

struct HeaderCase {
    const char* header;
    ColumnStatus status;
    const char* target; // "" when the column feeds nothing
    double scale = 1;   // of the conversion into the table's unit
    double offset = 0;
};

void PrintTo(const HeaderCase& c, std::ostream* os)
{
    *os << c.header;
}

class HeaderRecognition : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderRecognition, FeedsTheRightColumnInTheRightUnit)
{
    const HeaderCase& c = GetParam();
    // Every header is read as field 0 with a default unit of mg/L, so unit-less ion headers such
    // as "Ca2+" need no scale.
    const ColumnChoice choice = recogniseColumn(0, c.header, context());
    EXPECT_EQ(choice.status, c.status) << c.header << ": " << choice.note;
    // Unknown and Sum columns are not read, so their target and conversion are not checked.
    if (c.status == ColumnStatus::Unknown || c.status == ColumnStatus::Sum) {
        EXPECT_FALSE(isRead(choice.status));
        return;
    }
    EXPECT_EQ(choice.target, c.target) << c.header;
    // Only Taken columns carry a conversion worth checking. The scale is compared to a relative
    // tolerance of 1e-4.
    if (c.status == ColumnStatus::Taken) {
        EXPECT_NEAR(static_cast<double>(choice.conversion.scale), c.scale, 1e-4 * c.scale)
            << c.header;
        EXPECT_NEAR(static_cast<double>(choice.conversion.offset), c.offset, 1e-9) << c.header;
    }
}

// Short aliases keep each case of the tables below on one line.
constexpr ColumnStatus kTaken = ColumnStatus::Taken;
constexpr ColumnStatus kUnknown = ColumnStatus::Unknown;
constexpr ColumnStatus kSum = ColumnStatus::Sum;
constexpr ColumnStatus kAmbiguous = ColumnStatus::Ambiguous;
constexpr ColumnStatus kRecomputed = ColumnStatus::Recomputed;
constexpr ColumnStatus kBadUnit = ColumnStatus::Unconvertible;

// mg per mg of what the column is expressed as.
constexpr double kHco3PerCaCO3 = 61.0171 / (100.0869 / 2);
// Worked numbers: 1 mg of CaCO3 gives 61.0171 / 50.04345 ≈ 1.219 mg of HCO3, 1 mg of N gives ≈
// 4.427 mg of NO3, and below, 1 mg of Si gives ≈ 2.139 mg of SiO2.
constexpr double kNo3PerN = 62.0049 / 14.0067;
constexpr double kSiO2PerSi = 60.0843 / 28.0855;

// A laboratory sheet's headers, as the faults were found on them: a name inside another name
// ("ALK" holds "K"), sums of ions, units in headers.
INSTANTIATE_TEST_SUITE_P(
    LaboratorySheet, HeaderRecognition,
    ::testing::Values(HeaderCase{"Alk [mg/L CaCO3]", kTaken, "HCO3", kHco3PerCaCO3},
                      HeaderCase{"K [mg/L]", kTaken, "K"}, HeaderCase{"KNa", kSum, ""},
                      HeaderCase{"Na+K", kRecomputed, "Na+K"}, HeaderCase{"K+Na", kSum, ""},
                      HeaderCase{"Ca + Mg", kSum, ""}, HeaderCase{"NO3-N", kTaken, "NO3", kNo3PerN},
                      HeaderCase{"Sr [µg/L]", kTaken, "Sr", 1e-3},
                      HeaderCase{"EC [mS/cm]", kTaken, "c25°C", 1000},
                      HeaderCase{"Hardness Ca", kUnknown, ""},
                      HeaderCase{"ALK", kAmbiguous, "HCO3"}));

// A °F header converts with scale 5/9 and offset -17.78, so 212 °F gives 212 × 0.5556 - 17.78 =
// 100. Alkalinity in meq/L scales by 61.0171, and TAC in °f by 10 / 50.04345 ≈ 0.1998.
INSTANTIATE_TEST_SUITE_P(
    Names, HeaderRecognition,
    ::testing::Values(
        // Exact column names come first, signs and brackets kept.
        HeaderCase{"Fe(II)", kTaken, "Fe(II)"}, HeaderCase{"Li+", kTaken, "Li+"},
        HeaderCase{"HS-", kTaken, "HS-"}, HeaderCase{"S2-", kTaken, "S2-"},
        HeaderCase{"Cations[meq]", kRecomputed, "Cations[meq]"},
        // Letter case, accents, charges and units set apart.
        HeaderCase{"ca", kTaken, "Ca"}, HeaderCase{"Ca (mg/L)", kTaken, "Ca"},
        HeaderCase{"Ca2+", kTaken, "Ca"}, HeaderCase{"SO4 2-", kTaken, "SO4"},
        HeaderCase{"HCO3-", kTaken, "HCO3"}, HeaderCase{"Fe2+", kTaken, "Fe(II)"},
        HeaderCase{"CALCIUM", kTaken, "Ca"}, HeaderCase{"Magnésium", kTaken, "Mg"},
        HeaderCase{"Hydrogénocarbonates", kTaken, "HCO3"}, HeaderCase{"CO3H", kTaken, "HCO3"},
        HeaderCase{"S04", kTaken, "SO4"}, HeaderCase{"Bicarbonate (mg/L)", kTaken, "HCO3"},
        HeaderCase{"Chloride", kTaken, "Cl"}, HeaderCase{"Sulphate", kTaken, "SO4"},
        HeaderCase{"Total Iron", kTaken, "Fer"}, HeaderCase{"Natrium", kTaken, "Na"},
        // Field measurements in four languages.
        HeaderCase{"conductivity", kTaken, "c25°C"}, HeaderCase{"EC [µS/cm]", kTaken, "c25°C"},
        HeaderCase{"SpC (uS/cm)", kTaken, "c25°C"},
        HeaderCase{"Leitfähigkeit [µS/cm]", kTaken, "c25°C"},
        HeaderCase{"Conductivité à 25°C", kTaken, "c25°C"},
        HeaderCase{"COND mS/cm", kTaken, "c25°C", 1000}, HeaderCase{"Lab EC", kTaken, "c25Lab"},
        HeaderCase{"CE", kTaken, "c25°C"}, HeaderCase{"T_avg", kTaken, "T°C"},
        HeaderCase{"Temperature", kTaken, "T°C"},
        HeaderCase{"Wassertemperatur [°C]", kTaken, "T°C"},
        HeaderCase{"T° eau (°C)", kTaken, "T°C"},
        HeaderCase{"Temp\xC3\x83\xC2\xA9rature", kTaken, "T°C"}, // "é" broken by a code page
        HeaderCase{"Temperature (°F)", kTaken, "T°C", 5.0 / 9, -32 * 5.0 / 9},
        HeaderCase{"field pH", kTaken, "pH"}, HeaderCase{"pH-Wert", kTaken, "pH"},
        HeaderCase{"Eh (V)", kTaken, "eH", 1000}, HeaderCase{"DO", kTaken, "O2"},
        // Alkalinity: by its unit, or not guessed.
        HeaderCase{"alkalinity", kAmbiguous, "HCO3"}, HeaderCase{"Alk [mg/L]", kAmbiguous, "HCO3"},
        HeaderCase{"Alkalinity (meq/L)", kTaken, "HCO3", 61.0171},
        HeaderCase{"Alkalinity (mg/L as CaCO3)", kTaken, "HCO3", kHco3PerCaCO3},
        HeaderCase{"Alcalinité (mg/L HCO3)", kTaken, "HCO3"}, HeaderCase{"TAC", kTaken, "TAC"},
        HeaderCase{"TAC (°f)", kTaken, "TAC", 10 / (100.0869 / 2)},
        // Elements converted into their ion.
        HeaderCase{"Silica", kTaken, "SiO2"}, HeaderCase{"Si", kTaken, "SiO2", kSiO2PerSi},
        HeaderCase{"Si [µg/L]", kTaken, "SiO2", kSiO2PerSi * 1e-3},
        HeaderCase{"NO3 (mg N/L)", kTaken, "NO3", kNo3PerN},
        HeaderCase{"NH4-N (mg/L)", kTaken, "NH4", 18.0383 / 14.0067},
        HeaderCase{"PO4-P", kTaken, "PO4", 94.97136 / 30.973762},
        // Isotopes and other inputs.
        HeaderCase{"delta_O_18", kTaken, "18O"}, HeaderCase{"δ18O (‰ VSMOW)", kTaken, "18O"},
        HeaderCase{"d2H", kTaken, "2H"}, HeaderCase{"dD", kTaken, "2H"},
        HeaderCase{"delta_H_2", kTaken, "2H"}, HeaderCase{"Tritium (TU)", kTaken, "3H"},
        HeaderCase{"Li", kTaken, "Li+"}, HeaderCase{"Sr (ppb)", kTaken, "Sr", 1e-3},
        HeaderCase{"Mn ug/l", kTaken, "Mn", 1e-3}, HeaderCase{"Date prélèvement", kTaken, "Date"},
        HeaderCase{"CreationDate", kTaken, "Date"}, HeaderCase{"Débit (L/s)", kTaken, "Débit"},
        HeaderCase{"group", kTaken, "Groupe"},
        // What the program computes itself, and what it has no column for.
        HeaderCase{"TDS [mg/L]", kRecomputed, "TDS"},
        HeaderCase{"Hard [mg/L]", kRecomputed, "dureté[°THf]"},
        HeaderCase{"Cations", kRecomputed, "Cations[meq]"},
        HeaderCase{"Ce", kUnknown, ""}, // cerium, not "CE"
        HeaderCase{"Th", kUnknown, ""}, // thorium, not "TH"
        HeaderCase{"ORP (mV)", kUnknown, ""}, HeaderCase{"S", kUnknown, ""},
        HeaderCase{"geology", kUnknown, ""},
        // Units that cannot be converted into the column's.
        HeaderCase{"Ca [mg/kg]", kBadUnit, "Ca"}, HeaderCase{"DO (%)", kBadUnit, "O2"},
        HeaderCase{"Ca (µS/cm)", kBadUnit, "Ca"}, HeaderCase{"pH (mg/L)", kBadUnit, "pH"}));

// Given a file default of meq/L, a bare "Ca" scales by 40.08/2 = 20.04. With no default, it is
// still Taken but flagged needsDefaultUnit.
TEST(HeaderRecognition, IonsWithoutAUnitTakeTheFilesOrAskForOne)
{
    const ColumnChoice meq = recogniseColumn(0, "Ca", context(SourceUnit::MeqPerL));
    EXPECT_EQ(meq.status, ColumnStatus::Taken);
    EXPECT_NEAR(static_cast<double>(meq.conversion.scale), 40.08 / 2, 1e-9);
    EXPECT_FALSE(meq.needsDefaultUnit);

    const ColumnChoice unknown = recogniseColumn(0, "Ca", context(std::nullopt));
    EXPECT_EQ(unknown.status, ColumnStatus::Taken);
    EXPECT_TRUE(unknown.needsDefaultUnit);
    // A unit in the header needs no other; columns outside the ions need none either.
    EXPECT_FALSE(recogniseColumn(0, "Ca (mg/L)", context(std::nullopt)).needsDefaultUnit);
    EXPECT_FALSE(recogniseColumn(0, "pH", context(std::nullopt)).needsDefaultUnit);
    EXPECT_FALSE(recogniseColumn(0, "TOC", context(std::nullopt)).needsDefaultUnit);
}

TEST(HeaderRecognition, TheCorrespondenceFileNamesColumnsTheProgramDoesNotKnow)
{
    // Each correspondence line gives the target column first and then a source header. The matches
    // below ignore letter case and a unit in brackets.
    const CorrespondenceFile correspondence(
        std::vector<std::string>{"HCO3,ALCALINITE BICARBONATEE", "Débit,Q (L/S)"});
    MappingContext c = context();
    c.correspondence = &correspondence;
    EXPECT_EQ(recogniseColumn(0, "alcalinite bicarbonatee", c).target, "HCO3");
    EXPECT_EQ(recogniseColumn(0, "Alcalinite Bicarbonatee (mg/L)", c).target, "HCO3");
    EXPECT_EQ(recogniseColumn(0, "Q (l/s)", c).target, "Débit");
    // Without the file the name means nothing.
    EXPECT_EQ(recogniseColumn(0, "alcalinite bicarbonatee", context()).status,
              ColumnStatus::Unknown);
}

TEST(HeaderRecognition, NameColumnsByHowSurelyTheyNameTheSamples)
{
    // A lower rank names the samples more surely: an exact "NOM" or "Sample" (spaces trimmed) is
    // 0, and a bare "ID" is 3. A word that merely begins with a name, such as "Nomade", gets no
    // rank.
    EXPECT_EQ(nameHeaderRank("NOM"), 0);
    EXPECT_EQ(nameHeaderRank(" Sample "), 0);
    EXPECT_EQ(nameHeaderRank("Sample ID"), 1);
    EXPECT_EQ(nameHeaderRank("localization"), 2);
    EXPECT_EQ(nameHeaderRank("Station"), 2);
    EXPECT_EQ(nameHeaderRank("ID"), 3);
    EXPECT_LT(*nameHeaderRank("Sample ID"), *nameHeaderRank("Location"));
    EXPECT_FALSE(nameHeaderRank("Nomade").has_value());
    EXPECT_FALSE(nameHeaderRank("Ca").has_value());
}

TEST(HeaderRecognition, UserChoicesNameAColumnAndAUnit)
{
    // The arguments are the field index, the header, the chosen target and the chosen unit. The
    // field index is kept in the choice, and userChoice marks it as the user's.
    const ColumnChoice alkalinity = chooseColumn(3, "alkalinity", "HCO3", "", context());
    EXPECT_EQ(alkalinity.status, ColumnStatus::Taken) << alkalinity.note;
    EXPECT_EQ(alkalinity.target, "HCO3");
    EXPECT_TRUE(alkalinity.userChoice);
    EXPECT_EQ(alkalinity.field, 3);

    // chooseUnit keeps the target found from the header and replaces the unit. "mg/L CaCO3"
    // therefore resolves the ambiguous Alk with a scale of about 1.219.
    const ColumnChoice caco3 = chooseUnit(0, "Alk [mg/L]", "mg/L CaCO3", context());
    EXPECT_EQ(caco3.status, ColumnStatus::Taken) << caco3.note;
    EXPECT_NEAR(static_cast<double>(caco3.conversion.scale), kHco3PerCaCO3, 1e-6);

    const ColumnChoice micrograms = chooseUnit(0, "Sr", "µg/L", context());
    EXPECT_NEAR(static_cast<double>(micrograms.conversion.scale), 1e-3, 1e-12);

    // An empty or "-" target skips the column. An unknown target gives Unknown, an unreadable unit
    // Unconvertible, a computed column Recomputed, and "nom" marks the name column.
    EXPECT_EQ(chooseColumn(0, "Ca", "", "", context()).status, ColumnStatus::Skipped);
    EXPECT_EQ(chooseColumn(0, "Ca", "-", "", context()).status, ColumnStatus::Skipped);
    EXPECT_EQ(chooseColumn(0, "x", "calcium carbonate", "", context()).status,
              ColumnStatus::Unknown);
    EXPECT_EQ(chooseColumn(0, "x", "Ca", "furlongs", context()).status,
              ColumnStatus::Unconvertible);
    EXPECT_EQ(chooseColumn(0, "x", "balance", "", context()).status, ColumnStatus::Recomputed);
    EXPECT_EQ(chooseColumn(0, "x", "nom", "", context()).status, ColumnStatus::Name);
}

TEST(ImportPlanOptions, MapAndColumnUnitTexts)
{
    // The map option's form is "source=target:unit".
    const auto map = parseMapOption("Alk [mg/L]=HCO3:mg/L CaCO3");
    ASSERT_TRUE(map.has_value());
    EXPECT_EQ(map->source, "Alk [mg/L]");
    EXPECT_EQ(map->target, "HCO3");
    EXPECT_EQ(map->unit, "mg/L CaCO3");

    // The last "=" ends the source, which may hold one; an empty column leaves it out.
    const auto out = parseMapOption("Bal=0% si HCO3==");
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->source, "Bal=0% si HCO3=");
    EXPECT_EQ(out->target, "");

    // A text with no '=' or with an empty source is refused.
    EXPECT_FALSE(parseMapOption("Ca").has_value());
    EXPECT_FALSE(parseMapOption("=Ca").has_value());

    // The column-unit option is trimmed around both parts and leaves the target unset. An empty
    // unit is refused.
    const auto unit = parseColumnUnitOption(" Sr = µg/L ");
    ASSERT_TRUE(unit.has_value());
    EXPECT_EQ(unit->source, "Sr");
    EXPECT_FALSE(unit->target.has_value());
    EXPECT_EQ(unit->unit, "µg/L");
    EXPECT_FALSE(parseColumnUnitOption("Sr=").has_value());
}

// ---- Plans: duplicates and choices ---------------------------------------------------------

ImportPlan planOf(const std::vector<std::string>& lines, const ImportOptions& options = {})
{
    // Lines are planned as a tab table in memory against an empty document. On failure, a test
    // failure is recorded and an empty plan is returned, so the caller's checks still run.
    const engine::Document document;
    std::vector<std::string_view> views(lines.begin(), lines.end());
    auto plan = TextTableReader::planViews(views, "t.txt", document, options, kSpecies);
    EXPECT_TRUE(plan.has_value()) << (plan ? "" : plan.error().message);
    return plan ? *plan : ImportPlan{};
}

const ColumnChoice& columnOf(const ImportPlan& plan, std::string_view header)
{
    for (const ColumnChoice& c : plan.columns)
        if (c.header == header)
            return c;
    // A static fallback keeps the returned reference valid when the header is absent. ADD_FAILURE
    // marks the test as failed without aborting it.
    static const ColumnChoice none;
    ADD_FAILURE() << "no column " << header;
    return none;
}

TEST(ImportPlan, TwoColumnsForOneTargetFeedItOnceAndSayWhy)
{
    // The "#unit=mg/L" line gives the file's default unit, so no ion column needs one.
    const ImportPlan plan = planOf(
        {"#unit=mg/L", "Nom\tpH\tCa\tEC\tfield pH\tCa (mg/L)\tEC (lab)", "P\t7\t1\t2\t8\t3\t4"});
    // A field measurement is preferred to another of the same quantity.
    EXPECT_EQ(columnOf(plan, "field pH").status, ColumnStatus::Taken);
    EXPECT_EQ(columnOf(plan, "pH").status, ColumnStatus::Duplicate);
    EXPECT_NE(columnOf(plan, "pH").note.find("field pH"), std::string::npos);
    // Otherwise the first one; the other says which was taken.
    EXPECT_EQ(columnOf(plan, "Ca").status, ColumnStatus::Taken);
    EXPECT_EQ(columnOf(plan, "Ca (mg/L)").status, ColumnStatus::Duplicate);
    // Notes number columns from 1, so "colonne 3" is the first "Ca", which follows "Nom" and "pH".
    EXPECT_NE(columnOf(plan, "Ca (mg/L)").note.find("colonne 3"), std::string::npos);
    // A laboratory conductivity has its own column.
    EXPECT_EQ(columnOf(plan, "EC").target, "c25°C");
    EXPECT_EQ(columnOf(plan, "EC (lab)").target, "c25Lab");
    EXPECT_EQ(columnOf(plan, "EC (lab)").status, ColumnStatus::Taken);
}

TEST(ImportPlan, ChoicesApplyByHeaderAndSettleTheDuplicatesAgain)
{
    ImportOptions options;
    // Each choice holds a header, a target and a unit. A nullopt target keeps the recognised
    // column and sets only the unit. A header that is absent from the file is listed in
    // unmatchedChoices.
    options.overrides = {{"ca", std::string("-"), ""}, // letter case ignored
                         {"Alk", std::string("HCO3"), "mg/L CaCO3"},
                         {"Sr", std::nullopt, "ppb"},
                         {"absent", std::string("Mg"), ""}};
    const ImportPlan plan =
        planOf({"#unit=mg/L", "Nom\tCa\tCa (mg/L)\tAlk\tSr", "P\t1\t2\t200\t300"}, options);
    // Duplicates are settled after the choices are applied, so skipping "Ca" leaves "Ca (mg/L)" as
    // the only source.
    EXPECT_EQ(columnOf(plan, "Ca").status, ColumnStatus::Skipped);
    // The other Ca column is no longer a duplicate.
    EXPECT_EQ(columnOf(plan, "Ca (mg/L)").status, ColumnStatus::Taken);
    EXPECT_EQ(columnOf(plan, "Alk").status, ColumnStatus::Taken);
    EXPECT_NEAR(static_cast<double>(columnOf(plan, "Alk").conversion.scale), kHco3PerCaCO3, 1e-6);
    EXPECT_NEAR(static_cast<double>(columnOf(plan, "Sr").conversion.scale), 1e-3, 1e-12);
    EXPECT_EQ(plan.unmatchedChoices, std::vector<std::string>{"absent"});
}

TEST(ImportPlan, ReportListsWhatWasReadAndWhatWasLeftOutWithWhy)
{
    ImportReport report;
    // Each header brings out one report line: Sr's ÷ 1000 conversion, KNa as a sum, Alk as
    // ambiguous, TDS as computed, utm_x as having no column, and "Nom" as name column 1.
    report.plan =
        planOf({"#unit=mg/L", "Nom\tCa\tKNa\tAlk\tutm_x\tTDS\tSr [µg/L]", "P\t1\t2\t3\t4\t5\t6"});
    std::string text;
    for (const std::string& line : report.lines())
        text += line + "\n";
    for (const char* expected :
         {"« Ca » -> Ca", "« Sr [µg/L] » -> Sr", "÷ 1000", "« KNa » : somme d'ions",
          "« Alk » : ambiguë", "calculées par le programme : « TDS »",
          "aucune colonne de Vasquels : « utm_x »", "noms : colonne 1 « Nom »"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

} // namespace
} // namespace vsq::io
