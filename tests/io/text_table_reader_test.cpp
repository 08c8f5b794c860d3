// The text-table import: unit, header line, names, columns, conversion to mg/L.
#include "io/text_table/text_table_reader.h"

#include "io/data_file/data_file_reader.h"
#include "io/headers/correspondence_file.h"
#include "io/import/import_plan.h"
#include "io/open_file.h"

#include "engine/document.h"
#include "engine/feedback.h"
#include "engine/number_format.h"
#include "engine/text_util.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vsq::io {
namespace {

// Both directories come from build-time macros; the workbook files sit in a subdirectory of the
// shared data.
const std::string kTestData = VSQ_TEST_DATA_DIR;
const std::string kWorkbooks = std::string(VSQ_SHARED_DATA_DIR) + "/workbooks";

std::string cellText(const engine::Document& document, int row, std::string_view column)
{
    // Columns are looked up by name; row 0 holds the headers and analyses start at row 1.
    return std::string(document.table.cell(row, document.table.findColumn(column)));
}

std::string trimmedCell(const engine::Document& document, int row, std::string_view column)
{
    return engine::trim(cellText(document, row, column));
}

long double cellValue(const engine::Document& document, int row, std::string_view column)
{
    // Parsing uses the table's own separator, so the same check works in both the point and comma
    // instantiations.
    return engine::parseNumber(cellText(document, row, column), document.table.decimalSeparator());
}

// True when `value` rounds to `expected` at 4 significant digits.
::testing::AssertionResult equalTo4Digits(long double value, double expected)
{
    // halfUnit is half a unit of the fourth significant digit of expected. For 55.10, floor(log10)
    // is 1, so 10^(1-3) = 0.01 and the accepted values lie within 0.005; for 0.3240 the bound is
    // 0.00005. The 1e-9 factor lets a value lying exactly on the bound pass despite binary
    // rounding.
    const double halfUnit = 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(expected))) - 3);
    if (std::fabs(static_cast<double>(value) - expected) <= halfUnit * (1 + 1e-9))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << static_cast<double>(value) << " is not " << expected << " to 4 digits";
}

std::string withSeparator(std::string text, char separator)
{
    // Used to build expected cell texts: every "." becomes the table's separator, so "6.58" reads
    // "6,58" in the comma instantiation.
    for (char& c : text)
        if (c == '.')
            c = separator;
    return text;
}

ImportOptions mgOptions()
{
    // Sets both the flag and the unit; the unit is used only when unitGiven is true.
    ImportOptions options;
    options.unitGiven = true;
    options.unit = SourceUnit::MgPerL;
    return options;
}

// Options that receive the import's report (in `report`), in mg/L unless the file says.
ImportOptions reporting(ImportReport& report, ImportOptions options = mgOptions())
{
    // Only a pointer is stored, so the report must outlive every import run with these options.
    options.report = &report;
    return options;
}

// The report as one text.
std::string reportText(const ImportReport& report)
{
    std::string text;
    for (const std::string& line : report.lines())
        text += line + "\n";
    return text;
}

struct Ions {
    const char* name;
    // The two values are for row 1 and for the last analysis row of the file.
    std::vector<double> values;
};

// ---- Real files, with "." and "," as decimal separator ------------------------------------

class RealFileImport : public ::testing::TestWithParam<char> {
protected:
    engine::Document m_document;
    // Runs before each test body, so every import writes its numbers with the parameter's
    // separator.
    void SetUp() override { m_document.table.setDecimalSeparator(GetParam()); }
};

TEST_P(RealFileImport, LabMeqCsvConvertsFromMeqPerLitre)
{
    const char separator = GetParam();
    // Empty options give no unit, so the unit must come from the file itself.
    auto summary = TextTableReader().read(kWorkbooks + "/lab_meq.csv", m_document, {});
    ASSERT_TRUE(summary.has_value()) << summary.error().message;
    EXPECT_EQ(summary->analyses, 25);
    EXPECT_EQ(m_document.table.analysisCount(), 25);
    // 26 rows: the header row plus the 25 analyses.
    EXPECT_EQ(m_document.table.rowCount(), 26);
    EXPECT_EQ(m_document.placeTitle, "Lieu : Kwale County (Kenya)");

    EXPECT_EQ(trimmedCell(m_document, 1, "Nom"), "KWAWASCO");
    EXPECT_EQ(trimmedCell(m_document, 25, "Nom"), "Kinondo");
    EXPECT_EQ(cellText(m_document, 1, "Date"), "2016-06-18");
    EXPECT_EQ(cellText(m_document, 25, "Date"), "2016-06-11");
    // pH is not converted; the decimal comma of the file becomes the table's separator.
    EXPECT_EQ(cellText(m_document, 1, "pH"), "      " + withSeparator("6.58", separator));
    EXPECT_EQ(trimmedCell(m_document, 25, "pH"), withSeparator("6.97", separator));

    // Compared to four significant digits because meq/L values pass through a conversion.
    const std::vector<Ions> expected = {
        {"Ca", {55.10, 127.6}},  {"Mg", {7.688, 44.58}},   {"Na", {33.08, 391.6}},
        {"K", {3.793, 11.74}},   {"HCO3", {195.3, 292.9}}, {"Cl", {54.53, 810.8}},
        {"SO4", {11.51, 110.6}}, {"NO3", {2.090, 5.748}},
    };
    for (const Ions& ion : expected) {
        SCOPED_TRACE(ion.name);
        EXPECT_TRUE(equalTo4Digits(cellValue(m_document, 1, ion.name), ion.values[0]));
        EXPECT_TRUE(equalTo4Digits(cellValue(m_document, 25, ion.name), ion.values[1]));
    }
    // "HCO3" is taken whole: nothing is left for "CO3" inside it.
    for (int row = 1; row <= 25; ++row)
        EXPECT_EQ(cellText(m_document, row, "CO3"), "") << row;
    // Sequence numbers run from 1 on the first analysis to 25 on the last.
    EXPECT_EQ(trimmedCell(m_document, 1, "n"), "1");
    EXPECT_EQ(trimmedCell(m_document, 25, "n"), "25");
    EXPECT_EQ(cellText(m_document, 25, "Groupe"), "1");
    EXPECT_EQ(cellText(m_document, 1, "T°C"), "");
}

TEST_P(RealFileImport, LabUtf8MangledMapsRepairedHeaders)
{
    auto summary = TextTableReader().read(kWorkbooks + "/lab_utf8_mangled.txt", m_document, {});
    ASSERT_TRUE(summary.has_value()) << summary.error().message;
    EXPECT_EQ(summary->analyses, 24);
    // The place line is kept even when it names no place.
    EXPECT_EQ(m_document.placeTitle, "Lieu :");
    EXPECT_EQ(trimmedCell(m_document, 1, "Nom"), "Madzi Kuko Centre");
    EXPECT_EQ(trimmedCell(m_document, 24, "Nom"), "Kibwaga Feeder School");
    EXPECT_EQ(cellText(m_document, 1, "Date"), "2016-03-02");
    EXPECT_EQ(cellText(m_document, 24, "Date"), "2016-03-16");
    // "Température" and "Conductivité" are known names once the accents are repaired.
    EXPECT_EQ(cellValue(m_document, 1, "T°C"), 31);
    EXPECT_TRUE(equalTo4Digits(cellValue(m_document, 24, "T°C"), 28.2));
    EXPECT_EQ(cellValue(m_document, 1, "c25°C"), 278);
    EXPECT_EQ(cellValue(m_document, 24, "c25°C"), 553);

    const std::vector<Ions> expected = {
        {"pH", {6.96, 6.45}},   {"Ca", {33.04, 21.43}},  {"Mg", {2.890, 15.59}},
        {"Na", {12.03, 59.44}}, {"K", {3.340, 3.100}},   {"HCO3", {158.7, 225.8}},
        {"Cl", {6.500, 34.83}}, {"SO4", {2.800, 26.38}}, {"NO3", {0.3240, 0.5400}},
    };
    for (const Ions& ion : expected) {
        SCOPED_TRACE(ion.name);
        EXPECT_TRUE(equalTo4Digits(cellValue(m_document, 1, ion.name), ion.values[0]));
        EXPECT_TRUE(equalTo4Digits(cellValue(m_document, 24, ion.name), ion.values[1]));
    }
    // mg/L values are copied, only aligned: no rounding through a conversion.
    EXPECT_EQ(trimmedCell(m_document, 1, "NO3"), withSeparator("0.324", GetParam()));
    // A name with dots keeps them whatever the separator.
    EXPECT_EQ(trimmedCell(m_document, 16, "Nom"), "Muhaka I.C.P.E. Coastal Field St");
}

TEST_P(RealFileImport, CorrespondenceLinesFeedTemperatureAndConductivity)
{
    // Each line pairs a table column with a header text, here the two headers that the plain
    // import recognizes only after repair.
    const CorrespondenceFile correspondence(
        std::vector<std::string>{"T°C,TEMPÉRATURE", "c25°C,Conductivité"});
    // No unit is given; the result must match the plain import of the same file.
    ImportOptions options;
    options.correspondence = &correspondence;
    auto summary =
        TextTableReader().read(kWorkbooks + "/lab_utf8_mangled.txt", m_document, options);
    ASSERT_TRUE(summary.has_value()) << summary.error().message;
    EXPECT_EQ(cellValue(m_document, 1, "T°C"), 31);
    EXPECT_TRUE(equalTo4Digits(cellValue(m_document, 24, "T°C"), 28.2));
    EXPECT_EQ(cellValue(m_document, 1, "c25°C"), 278);
    EXPECT_EQ(cellValue(m_document, 24, "c25°C"), 553);
}

TEST_P(RealFileImport, SemicolonsAndDecimalCommas)
{
    const char separator = GetParam();
    auto summary =
        TextTableReader().read(kTestData + "/semicolon_decimal_comma.csv", m_document, {});
    ASSERT_TRUE(summary.has_value()) << summary.error().message;
    ASSERT_EQ(summary->analyses, 2);
    EXPECT_EQ(m_document.placeTitle, "Lieu : Plaine du Roussillon");
    // 'Ca (mg/L)' and 'HCO3 (mg/L)' feed "Ca" and "HCO3"; a thousands group is removed.
    EXPECT_EQ(cellText(m_document, 1, "Ca"), "    " + withSeparator("55.1", separator));
    EXPECT_EQ(cellText(m_document, 1, "HCO3"), withSeparator("1234.5", separator));
    EXPECT_EQ(cellText(m_document, 1, "Cl"), "    " + withSeparator("12.5", separator));
    EXPECT_EQ(cellText(m_document, 2, "pH"), "      " + withSeparator("6.8", separator));
    // The empty "CO3" field and the text 'n.a' give a blank, never "0".
    EXPECT_EQ(cellText(m_document, 1, "CO3"), " ");
    EXPECT_EQ(cellText(m_document, 2, "CO3"), " ");
    // Texts are copied as they are: names, labels and dates keep their dots and commas.
    EXPECT_EQ(trimmedCell(m_document, 2, "Nom"), "Muhaka I.C.P.E.");
    EXPECT_EQ(cellText(m_document, 1, "Libellé"), "Grès, calcaire");
    // The date is a text and keeps its dots even when "," is the table's separator.
    EXPECT_EQ(cellText(m_document, 2, "Date"), "13.05.2016");
    EXPECT_EQ(cellText(m_document, 1, "Groupe"), "12");
    EXPECT_EQ(cellText(m_document, 2, "Groupe"), "2");
    // "TAC" is aligned to width 2.
    EXPECT_EQ(cellText(m_document, 1, "TAC"), "  " + withSeparator("3.5", separator));
    EXPECT_EQ(cellText(m_document, 2, "TAC"), "12");
}

TEST_P(RealFileImport, SpacedMeqUnitLineConverts)
{
    const char separator = GetParam();
    auto summary = TextTableReader().read(kTestData + "/unit_meq_spaced.txt", m_document, {});
    ASSERT_TRUE(summary.has_value()) << summary.error().message;
    ASSERT_EQ(summary->analyses, 1);
    // 2 meq/L of Ca2+ (40.08 g/mol): 40.08 mg/L; SiO2 has no charge: 1 mmol = 60.0843 mg.
    EXPECT_EQ(cellText(m_document, 1, "Ca"), "    " + withSeparator("40.08", separator));
    // Three decimals for SiO2: 60.0843 is written as 60.084.
    EXPECT_EQ(cellText(m_document, 1, "SiO2"), "    " + withSeparator("60.084", separator));
    // 3 meq/L of HCO3- at 61.0171 g/mol gives 183.05 mg/L when rounded.
    EXPECT_EQ(cellText(m_document, 1, "HCO3"), "  " + withSeparator("183.05", separator));
    // A detection limit stays one, converted: '<0,5' meq/L of Na+ (22.98977 g/mol).
    EXPECT_EQ(cellText(m_document, 1, "Na"), "    <" + withSeparator("11.495", separator));
    // The parsed value skips the "<" and gives 11.495, about 0.5 x 22.98977.
    EXPECT_TRUE(equalTo4Digits(cellValue(m_document, 1, "Na"), 11.495));
    EXPECT_EQ(trimmedCell(m_document, 1, "pH"), withSeparator("7.1", separator));
}

INSTANTIATE_TEST_SUITE_P(Separators, RealFileImport, ::testing::Values('.', ','),
                         [](const auto& info) {
                             // Names the instantiations by the separator character's name.
                             return std::string(info.param == '.' ? "Point" : "Comma");
                         });

// ---- Encodings and accents -----------------------------------------------------------------

TEST(TextTableReader, RepairsAHeaderOfUtf8ReadAsWindows1252)
{
    // The file is Windows-1252 (its "°" is one byte), yet its header holds the two bytes of
    // UTF-8 "é": it reads "TempÃ©rature", "HydrogÃ©nocarbonates" until repaired.
    const CorrespondenceFile correspondence(std::vector<std::string>{"T°C,TEMPÉRATURE"});
    // Only the temperature needs a correspondence line; "HCO3" and "c25°C" are still found once
    // their headers are repaired.
    ImportOptions options;
    options.correspondence = &correspondence;
    engine::Document document;
    auto summary =
        TextTableReader().read(kTestData + "/header_mojibake_1252.txt", document, options);
    ASSERT_TRUE(summary.has_value()) << summary.error().message;
    ASSERT_EQ(summary->analyses, 1);
    // The place line keeps its "°", which is a single byte in the file.
    EXPECT_EQ(document.placeTitle, "Lieu : Forage n° 3");
    EXPECT_EQ(trimmedCell(document, 1, "T°C"), "12.5");
    EXPECT_EQ(trimmedCell(document, 1, "HCO3"), "150.2");
    EXPECT_EQ(trimmedCell(document, 1, "CO3"), "3");
    EXPECT_EQ(trimmedCell(document, 1, "c25°C"), "400");
}

// ---- Unit ----------------------------------------------------------------------------------

TEST(TextTableReader, NoUnitLineNeedsTheOptionsUnit)
{
    engine::Document document;
    auto refused = TextTableReader().read(kTestData + "/no_unit_line.txt", document, {});
    ASSERT_FALSE(refused.has_value());
    // With neither a unit line nor a unit in the options, the import is refused before anything is
    // converted.
    EXPECT_EQ(refused.error().cause, engine::ErrorCause::UnknownUnit);
    // The message names meq/L among the units the user could give.
    EXPECT_NE(refused.error().message.find("meq/L"), std::string::npos);

    ImportOptions options;
    options.unitGiven = true;
    options.unit = SourceUnit::MmolPerL;
    auto summary = TextTableReader().read(kTestData + "/no_unit_line.txt", document, options);
    ASSERT_TRUE(summary.has_value()) << summary.error().message;
    EXPECT_EQ(trimmedCell(document, 1, "Ca"), "40.08"); // 1 mmol/L x 40.08 g/mol
    EXPECT_EQ(trimmedCell(document, 1, "Mg"), "48.61"); // 2 mmol/L x 24.305 g/mol
}

TEST(TextTableReader, FileUnitWinsOverTheOptions)
{
    ImportOptions options;
    options.unitGiven = true;
    options.unit = SourceUnit::MmolPerL;
    engine::Document document;
    // "MG/l" is accepted whatever its letter case. It overrides the mmol/L of the options, so 2
    // stays 2.
    auto summary = TextTableReader::importLines({"#unit=MG/l", "NOM\tCa", "P1\t2"}, "t.txt",
                                                document, options);
    ASSERT_TRUE(summary.has_value()) << summary.error().message;
    EXPECT_EQ(trimmedCell(document, 1, "Ca"), "2");

    // An unknown unit in the file falls back to the user's choice, or is refused.
    auto fallback =
        TextTableReader::importLines({"#unit=ppm", "NOM\tCa", "P1\t2"}, "t.txt", document, options);
    ASSERT_TRUE(fallback.has_value());
    // ppm is not understood, so the options' mmol/L applies: 2 x 40.08 = 80.16.
    EXPECT_EQ(trimmedCell(document, 1, "Ca"), "80.16");
    auto refused =
        TextTableReader::importLines({"#unit=ppm", "NOM\tCa", "P1\t2"}, "t.txt", document, {});
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().cause, engine::ErrorCause::UnknownUnit);
    EXPECT_NE(refused.error().message.find("ppm"), std::string::npos);
}

struct UnitLineCase {
    const char* name;
    std::vector<std::string> lines;
    // nullopt when no line counts as a unit line; an empty value is still a line found.
    std::optional<std::string> expected;
};

// Lets gtest print the case's name rather than the raw bytes of the struct.
void PrintTo(const UnitLineCase& c, std::ostream* os)
{
    *os << c.name;
}

class FindUnitLineTest : public ::testing::TestWithParam<UnitLineCase> {};

TEST_P(FindUnitLineTest, ReadsTheFirstUnitLine)
{
    EXPECT_EQ(TextTableReader::findUnitLine(GetParam().lines), GetParam().expected);
}

// Leading tabs and trailing semicolons around the line are ignored, but "#unit=" must begin the
// line, and only the first such line counts.
INSTANTIATE_TEST_SUITE_P(
    Lines, FindUnitLineTest,
    ::testing::Values(UnitLineCase{"Plain", {"#unit=meq/L", "NOM"}, "meq/L"},
                      UnitLineCase{"SpaceAfterEquals", {"#unit= meq/L"}, "meq/L"},
                      UnitLineCase{"TabsAndSemicolonsAround", {"\t#unit=mmol/L;;", "x"}, "mmol/L"},
                      UnitLineCase{"NotFirstLine", {"Lieu : x", "#unit=mg/L"}, "mg/L"},
                      UnitLineCase{"FirstOfTwo", {"#unit=mg/L", "#unit=meq/L"}, "mg/L"},
                      UnitLineCase{"EmptyValue", {"#unit="}, ""},
                      UnitLineCase{"NotAtTheStart", {"x #unit=mg/L"}, std::nullopt},
                      UnitLineCase{"None", {"NOM\tCa"}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Header line ---------------------------------------------------------------------------

TEST(TextTableReader, HeaderWithoutTabStopsTheImport)
{
    engine::Document document;
    auto result = TextTableReader().read(kTestData + "/header_without_tab.txt", document, {});
    ASSERT_FALSE(result.has_value());
    const engine::Error& error = result.error();
    EXPECT_EQ(error.cause, engine::ErrorCause::HeaderWithoutTab);
    // The second line of the file, counting from 1.
    EXPECT_EQ(error.line, 2);
    const std::string path = kTestData + "/header_without_tab.txt";
    // The message is compared whole: built-in language texts joined with the path, a carriage
    // return, and the header line shown between angle brackets.
    const std::string expected = engine::builtinLanguageText(982) + " " + path + "\r" +
                                 engine::builtinLanguageText(983) + "\n<NOM Ca Mg>  sur 2  " +
                                 engine::builtinLanguageText(392) +
                                 engine::builtinLanguageText(983);
    EXPECT_EQ(error.message, expected);
}

TEST(TextTableReader, NoHeaderLineIsAnError)
{
    engine::Document document;
    // "Ca\tMg" holds ion names but no field that names the samples, so no line qualifies as the
    // header.
    auto result =
        TextTableReader::importLines({"#unit=mg/L", "Ca\tMg", "1\t2"}, "t.txt", document, {});
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().cause, engine::ErrorCause::NoHeaderLine);
}

TEST(TextTableReader, DataLineWhoseNameHoldsNomKeepsItsSigns)
{
    engine::Document document;
    // A name holding "NOMADE" must not make its line a header; the line stays data and its
    // negative values keep their signs.
    auto summary = TextTableReader().read(kTestData + "/name_with_nom_negative.txt", document, {});
    ASSERT_TRUE(summary.has_value()) << summary.error().message;
    ASSERT_EQ(summary->analyses, 2);
    EXPECT_EQ(trimmedCell(document, 1, "Nom"), "Source du NOMADE");
    EXPECT_EQ(trimmedCell(document, 1, "eH"), "-120");
    EXPECT_EQ(trimmedCell(document, 1, "Ca"), "-1.5");
    EXPECT_EQ(trimmedCell(document, 2, "eH"), "35");
}

// ---- Which field feeds which column --------------------------------------------------------

struct MappingCase {
    const char* name;
    std::vector<std::string> lines;                         // after a "#unit=mg/L" line
    std::vector<std::pair<std::string, std::string>> cells; // column, trimmed text of row 1
};

void PrintTo(const MappingCase& c, std::ostream* os)
{
    *os << c.name;
}

class ColumnMappingTest : public ::testing::TestWithParam<MappingCase> {};

TEST_P(ColumnMappingTest, FillsTheRightColumns)
{
    // The unit line is added first, so values are copied in mg/L and the expected texts can be the
    // file's own digits.
    std::vector<std::string> lines = {"#unit=mg/L"};
    lines.insert(lines.end(), GetParam().lines.begin(), GetParam().lines.end());
    engine::Document document;
    auto summary = TextTableReader::importLines(lines, "t.txt", document, {});
    ASSERT_TRUE(summary.has_value()) << summary.error().message;
    for (const auto& [column, text] : GetParam().cells)
        EXPECT_EQ(trimmedCell(document, 1, column), text) << column;
}

INSTANTIATE_TEST_SUITE_P(
    Headers, ColumnMappingTest,
    ::testing::Values(
        MappingCase{"Hco3NotTakenForCo3", {"NOM\tHCO3", "P\t61"}, {{"HCO3", "61"}, {"CO3", ""}}},
        MappingCase{"Co3AfterHco3", {"NOM\tCO3\tHCO3", "P\t6\t61"}, {{"HCO3", "61"}, {"CO3", "6"}}},
        MappingCase{"SilicaAndCarbonDioxideBeforeOxygen",
                    {"NOM\tSiO2\tCO2\tO2", "P\t1\t2\t3"},
                    {{"SiO2", "1"}, {"CO2", "2"}, {"O2", "3"}}},
        MappingCase{"NoOxygenInsideSilica", {"NOM\tSiO2", "P\t1"}, {{"SiO2", "1"}, {"O2", ""}}},
        MappingCase{"LastFieldFound", {"NOM\tCa\tNO3", "P\t1\t4"}, {{"NO3", "4"}}},
        MappingCase{"QuotedHeaderFields",
                    {"\"NOM\"\t\"Ca\"\t\"NITRATES\"", "P\t1\t4"},
                    {{"Ca", "1"}, {"NO3", "4"}}},
        MappingCase{"LetterCaseIgnored",
                    {"nom\tph\tmg\tsio2", "P\t7\t3\t9"},
                    {{"pH", "7"}, {"Mg", "3"}, {"SiO2", "9"}}},
        MappingCase{"FieldEndingWithTheName", {"NOM\tTOTAL CA", "P\t5"}, {{"Ca", "5"}}},
        // Many words end with an N: the sequence number takes only a field "N" of its own.
        MappingCase{"SequenceNumberNotFromAWordEndingInN",
                    {"NOM\tSTATION\tCa", "P\tForage\t1"},
                    {{"n", "1"}, {"Ca", "1"}}},
        MappingCase{
            "SequenceNumberFromItsOwnField", {"N\tNOM\tCa", "7\tP\t1"}, {{"n", "7"}, {"Nom", "P"}}},
        MappingCase{"GroupDigitsOnly", {"NOM\tGroupe", "P\tG 3a"}, {{"Groupe", "3"}}},
        MappingCase{"MissingGroupIsOne", {"NOM\tCa", "P\t1"}, {{"Groupe", "1"}}},
        MappingCase{"NameAfterOtherFields",
                    {"Code\tLabo\tNOM\tCa", "x\ty\tP 1\t2"},
                    {{"Nom", "P 1"}, {"Ca", "2"}}},
        // "SAMPLE" is the last keyword of "NOM", "NAME", "SAMPLE" that the header holds;
        // no field ends with it, so the first field holding it names the samples.
        MappingCase{"SampleKeywordInsideAField",
                    {"Code\tSAMPLE NAME\tCa", "x\tP\t2"},
                    {{"Nom", "P"}, {"Ca", "2"}}},
        MappingCase{"FieldEndingWithTheKeyword",
                    {"Ca\tSAMPLESITENAME", "2\tP"},
                    {{"Nom", "P"}, {"Ca", "2"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextTableReader, LaboratorySumsAreLeftToTheComputation)
{
    engine::Document document;
    ImportReport report;
    // Passing {} gives empty options, so the unit can come only from the "#unit=mg/L" line.
    const ImportOptions options = reporting(report, {});
    auto summary = TextTableReader::importLines(
        {"#unit=mg/L", "NOM\tCations[meq]\tAnions (meq/L)\tCa", "P\t2.5\t2.4\t40"}, "t.txt",
        document, options);
    ASSERT_TRUE(summary.has_value()) << summary.error().message;
    // No column of their own, nothing written into the computed sums.
    EXPECT_EQ(document.table.findColumn("Cations"), -1);
    EXPECT_EQ(document.table.findColumn("Anions"), -1);
    EXPECT_EQ(cellText(document, 1, "Cations[meq]"), "");
    EXPECT_EQ(trimmedCell(document, 1, "Ca"), "40");
    // Plan columns follow the header's fields, so index 0 is "NOM" and indexes 1 and 2 are the two
    // sums.
    ASSERT_EQ(report.plan.columns.size(), 4u);
    EXPECT_EQ(report.plan.columns[1].status, ColumnStatus::Recomputed);
    EXPECT_EQ(report.plan.columns[2].status, ColumnStatus::Recomputed);
    // The table's auto-create mode, whatever the import does to it meanwhile, is true again
    // afterwards.
    EXPECT_TRUE(document.table.autoCreate()); // the table's mode is given back
}

TEST(TextTableReader, LinesWithoutANameAreSkippedInEveryColumn)
{
    engine::Document document;
    auto summary =
        TextTableReader::importLines({"#unit=mg/L", "Lieu : x", "NOM\tCa\tMg", "P1\t1\t10",
                                      "\t2\t20", "  \t3\t30", "", "P2\t4\t40"},
                                     "t.txt", document, {});
    ASSERT_TRUE(summary.has_value()) << summary.error().message;
    ASSERT_EQ(summary->analyses, 2);
    // lines counts every input line, the skipped ones included.
    EXPECT_EQ(summary->lines, 8);
    EXPECT_EQ(trimmedCell(document, 2, "Nom"), "P2");
    EXPECT_EQ(trimmedCell(document, 2, "Ca"), "4");
    EXPECT_EQ(trimmedCell(document, 2, "Mg"), "40");
    // Skipped lines take no sequence number, so P2 is number 2.
    EXPECT_EQ(trimmedCell(document, 2, "n"), "2");
}

TEST(TextTableReader, QuotedFieldsLoseTheirQuotes)
{
    engine::Document document;
    auto summary = TextTableReader::importLines(
        {"#unit=mg/L", "NOM;Libellé;Ca;Mg", "\"Puits \"\"Le Bas\"\"\";\"Grès calcaire\";\"12,5\";7",
         "\"\";x;1;2"},
        "t.csv", document, {});
    ASSERT_TRUE(summary.has_value()) << summary.error().message;
    EXPECT_EQ(trimmedCell(document, 1, "Nom"), "Puits \"Le Bas\"");
    EXPECT_EQ(cellValue(document, 1, "Ca"), 12.5L);
    EXPECT_EQ(cellValue(document, 1, "Mg"), 7.0L);
    EXPECT_EQ(cellText(document, 1, "Libellé"), "Grès calcaire");
    EXPECT_EQ(summary->analyses, 1) << "a name of two quotes is empty";
}

TEST(TextTableReader, ReplacesThePreviousAnalyses)
{
    engine::Document document;
    auto first = TextTableReader::importLines(
        {"#unit=mg/L", "NOM\tCa\tK", "A\t1\t9", "B\t2\t9", "C\t3\t9"}, "t.txt", document, {});
    ASSERT_TRUE(first.has_value());
    auto second =
        TextTableReader::importLines({"#unit=mg/L", "NOM\tCa", "D\t4"}, "t.txt", document, {});
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(document.table.analysisCount(), 1);
    EXPECT_EQ(document.table.rowCount(), 2);
    EXPECT_EQ(trimmedCell(document, 1, "Nom"), "D");
    // K is not in the second file, so its old values are gone rather than kept.
    EXPECT_EQ(cellText(document, 1, "K"), "");
    EXPECT_EQ(cellText(document, 0, "Ca"), "Ca"); // the header row stays
}

// ---- Numbers as laboratories write them ----------------------------------------------------

struct NumberCase {
    const char* written;
    const char* cell; // trimmed, with "." as separator
    // Each case is its own line in the Ca column; row i + 1 holds case i.
    double value;     // as every reader takes it
};

TEST(TextTableReader, NumbersAsLaboratoriesAndProgramsWriteThem)
{
    const NumberCase cases[] = {
        {"2.5e+01", "2.5E+01", 25},
        {"1e3", "1E3", 1000},
        {"1E3", "1E3", 1000},
        {"1.2e-03", "1.2E-03", 0.0012},
        {"12,5", "12.5", 12.5},
        {"<0.5", "<0.5", 0.5},
        {"< 0,02", "<0.02", 0.02},
        {"\xE2\x88\x92"
         "3.4",
         "-3.4", -3.4}, // a typographic minus sign
        {"n.d.", "", 0},
        {"ND", "", 0},
        {"BDL", "", 0},
        {"<LD", "", 0},
        {"-", "", 0},
        {"NA", "", 0},
        {"12 (est.)", "", 0},
        {"", "", 0},
    };
    std::vector<std::string> lines = {"#unit=mg/L", "NOM\tCa"};
    // One column fed with every case, so the report's counts below cover all sixteen fields.
    for (size_t i = 0; i < std::size(cases); ++i)
        lines.push_back("P" + std::to_string(i) + "\t" + cases[i].written);
    engine::Document document;
    ImportReport report;
    const ImportOptions options = reporting(report, {});
    auto summary = TextTableReader::importLines(lines, "t.txt", document, options);
    ASSERT_TRUE(summary.has_value()) << summary.error().message;
    ASSERT_EQ(summary->analyses, static_cast<int>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const int row = static_cast<int>(i) + 1;
        EXPECT_EQ(trimmedCell(document, row, "Ca"), cases[i].cell) << cases[i].written;
        // The tolerance is relative, about 1e-12 of the value plus 1e-12.
        EXPECT_NEAR(static_cast<double>(cellValue(document, row, "Ca")), cases[i].value,
                    1e-12 * (1 + std::fabs(cases[i].value)))
            << cases[i].written;
        // Never a "0" for what is no number.
        if (std::string(cases[i].cell).empty()) {
            // A field that is no number must leave a blank cell, a single space, so that no reader
            // takes it as 0.
            EXPECT_EQ(cellText(document, row, "Ca"), " ") << cases[i].written;
        }
    }
    // Counts are keyed by field index, and Ca is field 1.
    const ColumnCounts& ca = report.counts.at(1);
    // The two limits are "<0.5" and "< 0,02".
    EXPECT_EQ(ca.limits, 2);
    EXPECT_EQ(ca.missing, 6);
    EXPECT_EQ(ca.notNumbers, 1);
    EXPECT_EQ(ca.example, "12 (est.)");
    // The eight fields read as numbers, with the two limits among them.
    EXPECT_EQ(ca.values, 8);
}

TEST(TextTableReader, UnitsOfTheHeadersConvertEachColumn)
{
    engine::Document document;
    auto summary = TextTableReader::importLines(
        {"#unit=meq/L", "NOM\tCa\tSr [µg/L]\tEC (mS/cm)\tAlk (mg/L as CaCO3)\tNO3-N (mg/L)\tT (°F)",
         "P\t2\t350.4\t1.2\t100\t1\t50"},
        "t.txt", document, {});
    ASSERT_TRUE(summary.has_value()) << summary.error().message;
    // Ca has no unit in its header, so the file's meq/L applies: 2 x 40.08 / 2 = 40.08.
    EXPECT_EQ(trimmedCell(document, 1, "Ca"), "40.08");  // the file's meq/L
    // 350.4 µg/L divided by 1000 is 0.3504 mg/L.
    EXPECT_EQ(trimmedCell(document, 1, "Sr"), "0.3504"); // digits kept, point moved
    // 1.2 in mS/cm times 1000 gives 1200 in the conductivity column.
    EXPECT_EQ(trimmedCell(document, 1, "c25°C"), "1200");
    EXPECT_EQ(trimmedCell(document, 1, "HCO3"), "121.93"); // 100 x 61.0171 / 50.0435
    EXPECT_EQ(trimmedCell(document, 1, "NO3"), "4.4268");  // 62.0049 / 14.0067
    // (50 - 32) x 5 / 9 = 10 degrees in the T°C column.
    EXPECT_EQ(trimmedCell(document, 1, "T°C"), "10");
}

// ---- Separators, quotes, header lines ------------------------------------------------------

TEST(TextTableReader, CommaSeparatedTablesWithQuotedTexts)
{
    engine::Document document;
    // There is no unit line, so the mg/L of the options applies. "Sample" feeds the name and
    // "Label" feeds the label column.
    auto summary = TextTableReader::importLines(
        {"Sample,Ca,Mg,Label", "\"Well, north\",12.5,3,\"a \"\"b\"\"\"", "W2,1e1,4,plain"}, "t.csv",
        document, mgOptions());
    ASSERT_TRUE(summary.has_value()) << summary.error().message;
    ASSERT_EQ(summary->analyses, 2);
    EXPECT_EQ(trimmedCell(document, 1, "Nom"), "Well, north");
    EXPECT_EQ(trimmedCell(document, 1, "Ca"), "12.5");
    EXPECT_EQ(cellText(document, 1, "Libellé"), "a \"b\"");
    // "1e1" parses to 10.
    EXPECT_EQ(cellValue(document, 2, "Ca"), 10);
}

TEST(TextTableReader, ATabTableKeepsTheSemicolonsOfItsTexts)
{
    engine::Document document;
    // The header's tabs make tab the separator, so a semicolon inside a text stays part of it.
    auto summary = TextTableReader::importLines(
        {"#unit=mg/L", "NOM\tLibellé\tCa", "P\tGrès; calcaire\t12"}, "t.txt", document, {});
    ASSERT_TRUE(summary.has_value()) << summary.error().message;
    EXPECT_EQ(cellText(document, 1, "Libellé"), "Grès; calcaire");
    EXPECT_EQ(trimmedCell(document, 1, "Ca"), "12");
}

TEST(TextTableReader, AHeaderWithoutNomIsFoundByItsNameAndIonColumns)
{
    engine::Document document;
    ImportReport report;
    const ImportOptions options = reporting(report);
    auto summary = TextTableReader::importLines(
        {"Campagne de mars", "", "Station\tCa\tMg\tCl\tpH", "S1\t10\t2\t5\t7"}, "t.tsv", document,
        options);
    ASSERT_TRUE(summary.has_value()) << summary.error().message;
    // Header lines are counted from 0: the title, the empty line, then the header at 2.
    EXPECT_EQ(report.plan.headerLine, 2);
    EXPECT_EQ(trimmedCell(document, 1, "Nom"), "S1");
    EXPECT_EQ(trimmedCell(document, 1, "Cl"), "5");

    // A title holding NOM without a separator is not the header when another line is.
    auto titled = TextTableReader::importLines(
        {"#unit=mg/L", "Nom du projet : Kwale", "NOM\tCa", "P\t1"}, "t.txt", document, {});
    ASSERT_TRUE(titled.has_value()) << titled.error().message;
    EXPECT_EQ(trimmedCell(document, 1, "Ca"), "1");

    // Names without ions: no header.
    auto none = TextTableReader::importLines({"#unit=mg/L", "Station\tX\tY", "S1\t1\t2"}, "t.txt",
                                             document, {});
    ASSERT_FALSE(none.has_value());
    EXPECT_EQ(none.error().cause, engine::ErrorCause::NoHeaderLine);
}

// ---- Groups and legends --------------------------------------------------------------------

TEST(TextTableReader, GroupTextsNumberTheGroupsAndGiveTheirLegends)
{
    engine::Document document;
    ImportReport report;
    const ImportOptions options = reporting(report);
    auto summary = TextTableReader::importLines(
        {"NOM\tgroup\tCa", "A\tSW\t1", "B\tdeep well\t2", "C\tSW\t3", "D\t\t4"}, "t.txt", document,
        options);
    ASSERT_TRUE(summary.has_value()) << summary.error().message;
    EXPECT_EQ(cellText(document, 1, "Groupe"), "1");
    EXPECT_EQ(cellText(document, 2, "Groupe"), "2");
    EXPECT_EQ(cellText(document, 3, "Groupe"), "1");
    EXPECT_EQ(cellText(document, 4, "Groupe"), "");
    // The legend of group g is read from legend[g][1].
    EXPECT_EQ(document.legend[1][1], "SW");
    EXPECT_EQ(document.legend[2][1], "deep well");
    ASSERT_FALSE(report.notes.empty());
    // The report's note quotes the text it gave a number to, between « and ».
    EXPECT_NE(report.notes.front().find("« deep well »"), std::string::npos);
}

TEST(TextTableReader, ALegendColumnGivesTheLegendsOfTheGroups)
{
    engine::Document document;
    ImportReport report;
    const ImportOptions options = reporting(report);
    auto summary =
        TextTableReader::importLines({"NOM\tGroupe\tLégende\tCa", "A\t3\tKarst\t1",
                                      "B\t3\tKarst\t2", "C\t5\tAlluvions\t3", "D\t5\tAutre\t3"},
                                     "t.txt", document, options);
    ASSERT_TRUE(summary.has_value()) << summary.error().message;
    EXPECT_EQ(document.legend[3][1], "Karst");
    EXPECT_EQ(document.legend[5][1], "Alluvions"); // the first one of a group is kept
    // Group 4 has no analysis, so its legend stays empty.
    EXPECT_EQ(document.legend[4][1], "");
    ASSERT_FALSE(report.notes.empty());
    // The last note counts the one group whose later legend differed.
    EXPECT_NE(report.notes.back().find("1 légendes différentes"), std::string::npos);
}

// ---- Bad input -----------------------------------------------------------------------------

TEST(TextTableReader, AHeaderOfFiveThousandFields)
{
    std::string header = "NOM\tCa";
    std::string data = "P\t12";
    // 5000 unknown fields follow Ca, each with its own value.
    for (int i = 0; i < 5000; ++i) {
        header += "\tX" + std::to_string(i);
        data += "\t" + std::to_string(i);
    }
    engine::Document document;
    ImportReport report;
    const ImportOptions options = reporting(report);
    auto summary = TextTableReader::importLines({header, data}, "t.txt", document, options);
    ASSERT_TRUE(summary.has_value()) << summary.error().message;
    EXPECT_EQ(trimmedCell(document, 1, "Ca"), "12");
    const std::string text = reportText(report);
    // 5000 unknown fields minus the 4975 counted means 25 are named.
    EXPECT_NE(text.find("et 4975 autres"), std::string::npos) << text.substr(0, 2000);
    EXPECT_LT(text.size(), 5000u) << "the report names a few, counts the others";
}

TEST(TextTableReader, TablesWithoutAnalysesOrWithHalfTheirNamesMissing)
{
    engine::Document document;
    // A header with no data line is accepted, with zero analyses.
    auto empty = TextTableReader::importLines({"#unit=mg/L", "NOM\tCa\tMg"}, "t.txt", document, {});
    ASSERT_TRUE(empty.has_value()) << empty.error().message;
    EXPECT_EQ(empty->analyses, 0);
    EXPECT_EQ(document.table.analysisCount(), 0);

    ImportReport report;
    const ImportOptions options = reporting(report, {});
    auto half = TextTableReader::importLines(
        {"#unit=mg/L", "NOM\tCa", "A\t1", "\t2", "B\t3", " \t4"}, "t.txt", document, options);
    ASSERT_TRUE(half.has_value()) << half.error().message;
    EXPECT_EQ(half->analyses, 2);
    EXPECT_EQ(report.plan.unnamedLines, 2);
    const std::string text = reportText(report);
    EXPECT_NE(text.find("2 lignes sans nom ignorées"), std::string::npos) << text;

    // A unit that cannot be converted keeps the column out.
    auto kilograms = TextTableReader::importLines({"NOM\tCa [mg/kg]\tMg", "A\t1\t2"}, "t.txt",
                                                  document, mgOptions());
    ASSERT_TRUE(kilograms.has_value()) << kilograms.error().message;
    EXPECT_EQ(cellText(document, 1, "Ca"), "");
    EXPECT_EQ(trimmedCell(document, 1, "Mg"), "2");
}

TEST(TextTableReader, AColumnWithoutUnitIsNamedWhenTheUnitIsMissing)
{
    engine::Document document;
    // No unit line and no unit in the options: Mg has no unit of its own, so the import is refused
    // and Mg is named.
    auto refused = TextTableReader::importLines({"NOM\tCa (mg/L)\tMg\tpH", "A\t1\t2\t7"}, "t.txt",
                                                document, {});
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().cause, engine::ErrorCause::UnknownUnit);
    EXPECT_NE(refused.error().message.find("Mg"), std::string::npos) << refused.error().message;
    // pH needs no unit, so the message does not name it.
    EXPECT_EQ(refused.error().message.find("pH"), std::string::npos) << refused.error().message;

    // Every ion with its own unit: none needed from the file.
    auto read = TextTableReader::importLines({"NOM\tCa (mg/L)\tMg [meq/L]\tpH", "A\t1\t2\t7"},
                                             "t.txt", document, {});
    ASSERT_TRUE(read.has_value()) << read.error().message;
    // 2 meq/L of Mg2+ gives 2 x 24.305 / 2 = 24.305 mg/L.
    EXPECT_EQ(trimmedCell(document, 1, "Mg"), "24.305");
}

TEST(TextTableReader, ACancelledReviewLeavesTheDocumentAsItWas)
{
    engine::Document document;
    ASSERT_TRUE(
        TextTableReader::importLines({"#unit=mg/L", "NOM\tCa", "A\t1"}, "t.txt", document, {})
            .has_value());
    ImportOptions options;
    int reviews = 0;
    // The review sees the plan before any row is written: two analyses here. Returning false
    // cancels the import.
    options.review = [&](ImportPlan& plan) {
        ++reviews;
        EXPECT_EQ(plan.analyses, 2);
        return false;
    };
    auto cancelled = TextTableReader::importLines({"#unit=mg/L", "NOM\tCa", "B\t5", "C\t6"},
                                                  "t.txt", document, options);
    ASSERT_FALSE(cancelled.has_value());
    EXPECT_EQ(cancelled.error().cause, engine::ErrorCause::ImportCancelled);
    EXPECT_EQ(reviews, 1);
    // The cancelled import left the first import's single analysis in place.
    EXPECT_EQ(document.table.analysisCount(), 1);
    EXPECT_EQ(trimmedCell(document, 1, "Nom"), "A");

    // A review may change the plan before the rows are taken.
    options.review = [](ImportPlan& plan) {
        // Field 1, read from the Ca header, is sent to Mg instead, so its value lands in Mg and Ca
        // stays empty.
        plan.choose(1, std::string("Mg"), "");
        return true;
    };
    ASSERT_TRUE(
        TextTableReader::importLines({"#unit=mg/L", "NOM\tCa", "B\t5"}, "t.txt", document, options)
            .has_value());
    EXPECT_EQ(trimmedCell(document, 1, "Mg"), "5");
    EXPECT_EQ(cellText(document, 1, "Ca"), "");
}

// ---- Progress and stop ---------------------------------------------------------------------

class StopAfterColumns : public engine::Feedback {
public:
    explicit StopAfterColumns(int columns) : m_columns(columns) {}
    // Records each label and keeps only the last done and total.
    void progress(std::string_view label, long long done, long long total) override
    {
        m_labels.emplace_back(label);
        m_done = done;
        m_total = total;
    }
    // Asks to stop once the given number of progress calls has been seen; 1000 never stops these
    // imports.
    bool stopRequested() override { return static_cast<int>(m_labels.size()) >= m_columns; }

    int m_columns;
    std::vector<std::string> m_labels;
    long long m_done = 0;
    long long m_total = 0;
};

TEST(TextTableReader, ReportsEveryColumnAndStopsWhenAsked)
{
    const std::vector<std::string> lines = {"#unit=mg/L", "NOM\tCa\tpH", "P1\t1\t7", "P2\t2\t8"};
    StopAfterColumns all(1000);
    ImportOptions options = mgOptions();
    options.feedback = &all;
    engine::Document document;
    ASSERT_TRUE(TextTableReader::importLines(lines, "t.txt", document, options).has_value());
    // One progress call for each of the 48 table columns, from "n" to "TAC", even though the file
    // feeds only three.
    ASSERT_EQ(all.m_labels.size(), 48u);
    EXPECT_EQ(all.m_labels.front(), "1/48 n          ");
    EXPECT_EQ(all.m_labels.back(), "48/48 TAC          ");
    EXPECT_EQ(all.m_done, 48);
    EXPECT_EQ(all.m_total, 48);

    // Stopped after the first column: names and sequence numbers are there, nothing else.
    StopAfterColumns early(1);
    options.feedback = &early;
    engine::Document stopped;
    auto summary = TextTableReader::importLines(lines, "t.txt", stopped, options);
    ASSERT_TRUE(summary.has_value());
    EXPECT_EQ(summary->analyses, 2);
    EXPECT_EQ(early.m_labels.size(), 1u);
    EXPECT_EQ(trimmedCell(stopped, 2, "Nom"), "P2");
    EXPECT_EQ(trimmedCell(stopped, 2, "n"), "2");
    // Ca comes after "n" in the column order, so the stop leaves it unfilled, while the names and
    // sequence numbers are written.
    EXPECT_EQ(cellText(stopped, 2, "Ca"), "");
}

TEST(TextTableReader, ExtraColumnsAreFilledAfterTheCanonicalOnes)
{
    // The document is built with one extra column besides the canonical ones.
    engine::Document document(std::vector<std::string>{"Arsenic"});
    StopAfterColumns all(1000);
    ImportOptions options = mgOptions();
    options.feedback = &all;
    auto summary =
        TextTableReader::importLines({"NOM\tARSENIC (µg/L)", "P\t1,5"}, "t.txt", document, options);
    ASSERT_TRUE(summary.has_value()) << summary.error().message;
    EXPECT_EQ(trimmedCell(document, 1, "Arsenic"), "1.5");
    // The extra column is reported after all 48, so its label reads 49/48.
    EXPECT_EQ(all.m_labels.back(), "49/48 Arsenic          ");
}

// ---- Preview and file test -----------------------------------------------------------------

TEST(TextTableReader, PreviewSplitsTheFirstLinesIntoFields)
{
    // Asks for the first three lines of the file.
    auto grid = TextTableReader().preview(kTestData + "/semicolon_decimal_comma.csv", 3);
    ASSERT_TRUE(grid.has_value()) << grid.error().message;
    ASSERT_EQ(grid->size(), 3u);
    // The unit line has no separator, so it is a single field.
    EXPECT_EQ((*grid)[0], engine::TextRow{"#unit=mg/L"});
    ASSERT_EQ((*grid)[2].size(), 10u);
    // Field 3 of the header row keeps its unit as written.
    EXPECT_EQ((*grid)[2][3], "Ca (mg/L)"); // as written: the preview rewrites nothing
    EXPECT_EQ((*grid)[2][7], "Libellé");

    auto missing = TextTableReader().preview(kTestData + "/no_such_file.txt", 3);
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().cause, engine::ErrorCause::FileMissing);
}

TEST(TextTableReader, CanReadTextCsvAndTsvNames)
{
    const TextTableReader reader;
    // Decided by the name's extension, whatever its letter case.
    EXPECT_TRUE(reader.canRead("analyses.txt"));
    EXPECT_TRUE(reader.canRead("/data/LABO.CSV"));
    EXPECT_TRUE(reader.canRead("r_export.tsv"));
    EXPECT_TRUE(reader.canRead("x.TAB"));
    EXPECT_FALSE(reader.canRead("travail.vsq"));
    EXPECT_FALSE(reader.canRead("classeur.xlsx"));
}

TEST(OpenFile, TheContentSaysWhichReaderReadsAFile)
{
    test::TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        FileKind kind;
    };
    // The kind comes from the bytes, not the extension: "table.dat" holds a tab table, and
    // "faux.vsq" is not a table, so it stays a data file.
    const Case cases[] = {
        {"table.tsv", "Nom\tCa\nP\t1\n", FileKind::TextTable},
        {"table.dat", "Nom;Ca\r\nP;1\r\n", FileKind::TextTable},
        {"donnees.txt", "n,Nom,Libell\xE9,Date\r\n", FileKind::DataFile},
        {"donnees_utf8.csv", "n,Nom,Libellé,Date\n", FileKind::DataFile},
        {"classeur.xlsx", std::string("PK\x03\x04rest", 8), FileKind::Workbook},
        {"ancien.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8), FileKind::Workbook},
        {"utf16.txt", std::string("N\0o\0m\0\t\0C\0a\0", 12), FileKind::TextTable},
        {"image.bin", std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x0b\x0e\x0f", 11),
         FileKind::Binary},
        {"nul.txt", std::string("Nom\tCa\nP\0\t1\n", 11), FileKind::TextTable},
        {"faux.vsq", "bonjour\r\n", FileKind::DataFile},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fileKind(dir.write(c.name, c.bytes)), c.kind) << c.name;
    // A missing file has no bytes, so its extension decides the kind.
    EXPECT_EQ(fileKind(dir / "absent.vsq"), FileKind::DataFile);
    EXPECT_EQ(fileKind(dir / "absent.csv"), FileKind::TextTable);

    // A workbook goes to the workbook reader, which says why these bytes are none.
    engine::Document document;
    // readerFor chooses by the file's kind; the workbook reader then fails this short file as
    // unreadable and names it.
    auto workbook = readerFor(dir / "classeur.xlsx").read(dir / "classeur.xlsx", document, {});
    ASSERT_FALSE(workbook.has_value());
    EXPECT_EQ(workbook.error().cause, engine::ErrorCause::FileUnreadable);
    EXPECT_NE(workbook.error().message.find("classeur.xlsx"), std::string::npos);
}

TEST(OpenFile, EachReaderClaimsItsOwnFilesByContentThenName)
{
    test::TempDir dir;
    // A directory whose name ends in ".vsq.d", so a file inside it that has no extension of its
    // own is judged by its bytes.
    std::filesystem::create_directories(dir / "export.vsq.d");
    struct Case {
        const char* name;
        std::string bytes; // none: the file is not written
        bool dataFile;     // DataFileReader::canRead
        bool textTable;    // TextTableReader::canRead
    };
    const Case cases[] = {
        {"donnees.txt", "n,Nom,Libell\xE9,Date\r\n", true, false},
        {"table.vsq", "Nom\tCa\nP\t1\n", true, false}, // the data-file reader says why not
        {"table.dat", "Nom\tCa\nP\t1\n", false, true},
        {"export.vsq.d/labo", "Nom\tCa\nP\t1\n", false, true},
        {"utf16.csv", std::string("N\0o\0m\0\t\0C\0a\0", 12), false, true},
        {"classeur.vsq", std::string("PK\x03\x04rest", 8), false, false},
        {"classeur.txt", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8), false, false},
        {"image.txt", std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x0b\x0e\x0f", 11), false,
         false},
        {"vide.tsv", "", false, true},
        {"absent.csv", {}, false, true},
        {"absent.vsq", {}, true, false},
        {"absent.xlsx", {}, false, false},
    };
    const DataFileReader dataFile;
    const TextTableReader textTable;
    for (const Case& c : cases) {
        // Names starting with "absent" are never written, so canRead sees a missing file.
        const auto path =
            std::string(c.name).starts_with("absent") ? dir / c.name : dir.write(c.name, c.bytes);
        EXPECT_EQ(dataFile.canRead(path), c.dataFile) << c.name;
        // Each file is claimed by at most one reader, and the workbook-like and binary files by
        // neither.
        EXPECT_EQ(textTable.canRead(path), c.textTable) << c.name;
    }
    // A missing file that no reader claims goes to the text-table reader, which says it is
    // missing.
    engine::Document document;
    auto missing = readerFor(dir / "absent.xlsx").read(dir / "absent.xlsx", document, {});
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().cause, engine::ErrorCause::FileMissing);
}

} // namespace
} // namespace vsq::io
