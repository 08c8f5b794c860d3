// Header recognition of the text import: accent repair, canonical names, correspondence file.
#include "io/headers/correspondence_file.h"
#include "io/headers/header_recognition.h"
#include "io/text_file.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vsq::io {
namespace {

// Fixture folder given by the build as VSQ_TEST_DATA_DIR; each fixture path is this folder, a "/"
// and the file's name.
const std::string kTestData = VSQ_TEST_DATA_DIR;

// One case of the repair: name titles the case in test names and failure output, text is the
// input, and expected is the exact result, compared byte for byte.
struct RepairCase {
    const char* name;
    std::string text;
    std::string expected;
};

// gtest finds this overload by argument-dependent lookup, so a failure shows the case name instead
// of the raw bytes of the struct.
void PrintTo(const RepairCase& c, std::ostream* os) { *os << c.name; }

// The fixture adds nothing; it only gives TEST_P the parameter type.
class RepairAccentsTest : public ::testing::TestWithParam<RepairCase> {};

TEST_P(RepairAccentsTest, GivesTheLetterTheBytesStoodFor)
{
    // Every case goes through this one call, so only the case name tells the failures apart.
    EXPECT_EQ(repairAccents(GetParam().text), GetParam().expected);
}

// The broken forms are written as their bytes: "Ã©" is U+00C3 U+00A9, the two Windows-1252
// characters of the bytes C3 A9 of "é".
INSTANTIATE_TEST_SUITE_P(
    Sequences, RepairAccentsTest,
    ::testing::Values(
        RepairCase{"EAcute", "Temp\xC3\x83\xC2\xA9rature", "Température"},
        RepairCase{"Degree",
                   "T\xC3\x82\xC2\xB0"
                   "C",
                   "T°C"},
        RepairCase{"OCircumflex", "C\xC3\x83\xC2\xB4te", "Côte"},
        RepairCase{"EGrave", "Mati\xC3\x83\xC2\xA8re", "Matière"},
        RepairCase{"CCedilla",
                   "Fran\xC3\x83\xC2\xA7"
                   "ais",
                   "Français"},
        RepairCase{"AGraveFromNoBreakSpace", "Conductivit\xC3\x83\xC2\xA9 \xC3\x83\xC2\xA0 25",
                   "Conductivité à 25"},
        RepairCase{"ACircumflex", "p\xC3\x83\xC2\xA2te", "pâte"},
        RepairCase{"ECircumflex", "for\xC3\x83\xC2\xAAt", "forêt"},
        RepairCase{"ICircumflex", "\xC3\x83\xC2\xAEle", "île"},
        RepairCase{"UCircumflex", "s\xC3\x83\xC2\xBBr", "sûr"},
        // A repaired degree sign after an "Â" forms "Â°" again, which is repaired in turn.
        RepairCase{"DegreeRepairedTwice", "\xC3\x82\xC3\x82\xC2\xB0", "°"},
        // Every occurrence is repaired, not only the first of each sequence.
        RepairCase{"EveryOccurrenceIsRepaired",
                   "\xC3\x83\xC2\xA9t\xC3\x83\xC2\xA9 \xC3\x83\xC2\xA9t\xC3\x83\xC2\xA9 "
                   "\xC3\x82\xC2\xB0\xC3\x82\xC2\xB0",
                   "été été °°"},
        // "É" broken ("Ã‰") is not a known sequence: it stays, and the repair ends.
        RepairCase{"UnknownSequenceStays", "\xC3\x83\xE2\x80\xB0t\xC3\x83\xC2\xA9",
                   "\xC3\x83\xE2\x80\xB0té"},
        RepairCase{"LoneCapitalATildeAtTheEnd", "x\xC3\x83", "x\xC3\x83"},
        RepairCase{"PlainTextUnchanged", "HCO3 (mg/L)", "HCO3 (mg/L)"},
        RepairCase{"CorrectAccentsUnchanged", "Hydrogénocarbonates", "Hydrogénocarbonates"},
        RepairCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A header field of thousands of broken letters (the fixture: "Nom", a tab, then "°" and 4000
// times "é" written in UTF-8 and read as Windows-1252) is repaired whole. The repair searched
// the field from its start again for every letter, and the import of this 8 KB file ran for
// many seconds; it is now one pass.
TEST(RepairAccents, ALongRunOfBrokenLettersIsRepairedWhole)
{
    // The fixture is read as lines; if the read fails, the reader's message is printed and the
    // test stops.
    auto lines = readTextLines(kTestData + "/header_long_run_of_broken_accents.txt");
    ASSERT_TRUE(lines.has_value()) << lines.error().message;
    // Exactly one line is expected, so the whole fixture is the one header line checked below.
    ASSERT_EQ(lines->size(), 1u);
    const std::string& line = lines->front();
    // Only the field after the first tab is repaired and compared; "Nom" before it is left aside.
    const size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos);
    // The expected text is built as the fixture is described: one degree sign, then 4000 copies of
    // "é".
    std::string expected = "°";
    for (int i = 0; i < 4000; ++i)
        expected += "é";
    // The whole field must come back repaired, so a repair that stopped partway would leave broken
    // letters at the tail and fail here.
    EXPECT_EQ(repairAccents(line.substr(tab + 1)), expected);
}

struct CanonicalCase {
    const char* name;
    std::string field; // trimmed and upper-cased, as the importer passes it
    std::string expected;
};

void PrintTo(const CanonicalCase& c, std::ostream* os) { *os << c.name; }

// The correspondence is built from lines in memory, each a column name followed by its aliases, so
// no file is read; every case below sees the same four lines.
class TextImportCanonicalNameTest : public ::testing::TestWithParam<CanonicalCase> {
protected:
    // 'Cl,SODIUM' shows that the built-in aliases come first.
    CorrespondenceFile m_correspondence{std::vector<std::string>{
        "HCO3,ALCALINITE BICARBONATEE", "T°C,Température", "c25°C,COND", "Cl,SODIUM"}};
};

TEST_P(TextImportCanonicalNameTest, MapsTheFieldToItsColumn)
{
    // The field is passed already upper-cased; the result is a column name, or the field itself,
    // cut of its unit, when nothing names it.
    EXPECT_EQ(textImportCanonicalName(GetParam().field, &m_correspondence), GetParam().expected);
}

// Cases pin the exact spelling returned, so "CALCIUM" gives "CA" while "ALUMINIUM" gives "Al".
// Accents count: "MAGNÉSIUM" and the unaccented "HYDROGENOCARBONATES" find no built-in alias and
// come back unchanged. A unit is cut at whichever of "(" and "[" comes first, so "NA (MG/L) [X]"
// gives "NA". The cut comes before the correspondence lookup, so "COND (µS/CM)" reaches "c25°C".
INSTANTIATE_TEST_SUITE_P(
    Fields, TextImportCanonicalNameTest,
    ::testing::Values(
        CanonicalCase{"CalciumGivesUpperCa", "CALCIUM", "CA"},
        CanonicalCase{"ChloruresGivesUpperCl", "CHLORURES", "CL"},
        CanonicalCase{"Aluminium", "ALUMINIUM", "Al"},
        CanonicalCase{"Fer", "FER", "Fer"},
        CanonicalCase{"Fluor", "FLUOR", "F"},
        CanonicalCase{"Magnesium", "MAGNESIUM", "Mg"},
        CanonicalCase{"MagnesiumWithAccentNotBuiltIn", "MAGNÉSIUM", "MAGNÉSIUM"},
        CanonicalCase{"Manganese", "MANGANESE", "Mn"},
        CanonicalCase{"Nitrates", "NITRATES", "NO3"},
        CanonicalCase{"Nitrites", "NITRITES", "NO2"},
        CanonicalCase{"Potassium", "POTASSIUM", "K"},
        CanonicalCase{"PotentielRedoxWithUnit", "POTENTIEL REDOX (MV)", "eH"},
        CanonicalCase{"SiliceWithBracketUnit", "SILICE [MG/L]", "SiO2"},
        CanonicalCase{"Sodium", "SODIUM", "Na"},
        CanonicalCase{"Sulfates", "SULFATES", "SO4"},
        CanonicalCase{"Hydrogenocarbonates", "HYDROGÉNOCARBONATES", "HCO3"},
        CanonicalCase{"HydrogenocarbonatesWithoutAccentUnknown", "HYDROGENOCARBONATES",
                      "HYDROGENOCARBONATES"},
        CanonicalCase{"Orthophosphates", "ORTHOPHOSPHATES", "PO4"},
        // The unit is cut and the space before it trimmed, so these still find "Ca", "HCO3".
        CanonicalCase{"UnitInParenthesesCut", "CA (MG/L)", "CA"},
        CanonicalCase{"SymbolWithUnit", "HCO3 (MG/L)", "HCO3"},
        CanonicalCase{"BracketCut", "CATIONS[MEQ]", "CATIONS"},
        CanonicalCase{"ParenthesisBeforeBracket", "NA (MG/L) [X]", "NA"},
        CanonicalCase{"NoBuiltInForConductivite", "CONDUCTIVITÉ À 25°C", "CONDUCTIVITÉ À 25°C"},
        CanonicalCase{"NoBuiltInForDebit", "DÉBIT", "DÉBIT"},
        CanonicalCase{"CorrespondenceAlias", "ALCALINITE BICARBONATEE", "HCO3"},
        CanonicalCase{"CorrespondenceAliasWithAccent", "TEMPÉRATURE", "T°C"},
        CanonicalCase{"CorrespondenceAliasAfterCut", "COND (µS/CM)", "c25°C"},
        CanonicalCase{"CorrespondenceFirstFieldMatchesToo", "C25°C", "c25°C"},
        CanonicalCase{"BuiltInBeforeCorrespondence", "SODIUM", "Na"},
        CanonicalCase{"UnknownFieldUnchanged", "PH", "PH"}),
    [](const auto& info) { return std::string(info.param.name); });

// With a null correspondence, only the built-in table is consulted: "TEMPÉRATURE", known only
// through a correspondence line, comes back as it was given.
TEST(TextImportCanonicalName, WithoutCorrespondenceOnlyBuiltInAliasesApply)
{
    EXPECT_EQ(textImportCanonicalName("SULFATES", nullptr), "SO4");
    EXPECT_EQ(textImportCanonicalName("TEMPÉRATURE", nullptr), "TEMPÉRATURE");
}

// A question to isAlias: whether header is among the aliases listed for the column canonical, and
// the answer expected.
struct AliasCase {
    const char* name;
    std::string canonical;
    std::string header;
    bool expected;
};

void PrintTo(const AliasCase& c, std::ostream* os) { *os << c.name; }

class IsAliasTest : public ::testing::TestWithParam<AliasCase> {
protected:
    // The lines exercise the parsing. A line starting with "'" is a comment and an empty line
    // holds nothing. Fields are trimmed, and empty fields between doubled commas or after a last
    // comma are skipped. Two lines may list aliases for the same column.
    CorrespondenceFile m_correspondence{std::vector<std::string>{
        "' comment line: Ca,CALCIUM",
        "",
        "HCO3,ALCALINITE BICARBONATEE",
        "  T°C ,, Temp ,  Température  ,",
        "c25°C,COND",
        "c25°C,EC",
    }};
};

TEST_P(IsAliasTest, ComparesTheHeaderInUpperCase)
{
    // isAlias takes the column name first and the header as read from a table second.
    EXPECT_EQ(m_correspondence.isAlias(GetParam().canonical, GetParam().header),
              GetParam().expected);
}

// Header and alias are compared trimmed and in upper case, accented letters included, so
// "température" matches "Température". An accent is never dropped, so "Alcalinité" does not match
// the unaccented alias. The column name must match exactly and is not counted among its own
// aliases.
INSTANTIATE_TEST_SUITE_P(
    Lines, IsAliasTest,
    ::testing::Values(
        AliasCase{"LowerCase", "HCO3", "alcalinite bicarbonatee", true},
        AliasCase{"MixedCaseWithSpaces", "HCO3", "  Alcalinite Bicarbonatee ", true},
        AliasCase{"AccentedHeaderDoesNotMatch", "HCO3", "Alcalinité", false},
        AliasCase{"AccentedFullHeaderDoesNotMatch", "HCO3", "ALCALINITÉ BICARBONATÉE", false},
        AliasCase{"CanonicalComparedExactly", "hco3", "alcalinite bicarbonatee", false},
        AliasCase{"CanonicalIsNotItsOwnAlias", "HCO3", "HCO3", false},
        AliasCase{"WrongCanonical", "Ca", "alcalinite bicarbonatee", false},
        AliasCase{"DoubledCommasCountOnce", "T°C", "temp", true},
        AliasCase{"AccentedAliasInUpperCase", "T°C", "température", true},
        AliasCase{"SecondLineOfSameCanonical", "c25°C", "ec", true},
        AliasCase{"CommentLineIgnored", "Ca", "calcium", false}),
    [](const auto& info) { return std::string(info.param.name); });

// canonicalFor scans the lines in order and returns the column of the first that names the header.
// The comment line "'Mg,CALCIUM" is skipped, so "Ca" wins over the later "Mg".
TEST(CorrespondenceFile, CanonicalForTakesTheFirstMatchingLine)
{
    const CorrespondenceFile file(
        std::vector<std::string>{"'Mg,CALCIUM", "Ca,CALCIUM", "Mg,CALCIUM", "Na"});
    EXPECT_EQ(file.canonicalFor("CALCIUM"), "Ca");
    EXPECT_EQ(file.canonicalFor("NA"), "Na"); // a line of one field still names its column
    // An unknown header gives an empty string rather than an error.
    EXPECT_EQ(file.canonicalFor("K"), "");
    EXPECT_FALSE(file.empty());
    // The three lines are empty, a comment and only separators, so no line is kept and the
    // correspondence counts as empty.
    EXPECT_TRUE(CorrespondenceFile(std::vector<std::string>{"", "' nothing", " ,, "}).empty());
}

// The lookups below use UTF-8 text and must still find the lines of this single-byte fixture.
TEST(CorrespondenceFile, LoadsAWindows1252File)
{
    // The fixture holds "TEMPÉRATURE" with the single byte C9 for "É".
    auto file = CorrespondenceFile::load(kTestData + "/correspondence_temperature_1252.txt");
    ASSERT_TRUE(file.has_value()) << file.error().message;
    EXPECT_EQ(file->canonicalFor("TEMPÉRATURE"), "T°C");
    // A mixed-case, accented header must match an alias of c25°C listed in the fixture.
    EXPECT_TRUE(file->isAlias("c25°C", "Conductivité"));
    EXPECT_EQ(file->canonicalFor("ALCALINITE"), ""); // its line is a comment
}

TEST(CorrespondenceFile, MissingFileIsAnEmptyCorrespondence)
{
    // A file that does not exist loads as a value, not an error, so its absence is not treated as
    // a failure.
    auto file = CorrespondenceFile::load(kTestData + "/no_such_correspondence.txt");
    ASSERT_TRUE(file.has_value());
    EXPECT_TRUE(file->empty());
}

// ---- Aliases taught from the import preview ------------------------------------------------

struct AppendCase {
    const char* name;
    std::optional<std::string> before; // the file's bytes; nothing: no file
    // Each pair is a column name, then a header to list as its alias.
    std::vector<CorrespondenceFile::Alias> pairs;
    std::optional<std::string> after; // nothing: still no file
};

// Failure output shows only the case name, as for the cases above.
void PrintTo(const AppendCase& c, std::ostream* os)
{
    *os << c.name;
}

class AppendAliasesTest : public ::testing::TestWithParam<AppendCase> {};

TEST_P(AppendAliasesTest, AddsOneLinePerNewPair)
{
    // Each case gets a fresh temporary directory, so no file from another case is seen.
    const AppendCase& c = GetParam();
    const test::TempDir directory;
    // The path is formed even when no file is written, since appendAliases takes a path, not a
    // loaded correspondence.
    const auto path = directory / CorrespondenceFile::kFileName;
    // Only cases with starting bytes get a file; the others test creation from nothing.
    if (c.before)
        directory.write(CorrespondenceFile::kFileName, *c.before);
    // Success is expected in every case, including the one where nothing at all is written.
    const auto appended = CorrespondenceFile::appendAliases(path, c.pairs);
    ASSERT_TRUE(appended.has_value()) << appended.error().message;
    // The file exists afterwards exactly when after is given: with nothing worth writing and no
    // file before, none is created.
    ASSERT_EQ(std::filesystem::exists(path), c.after.has_value());
    if (c.after) {
        // The raw bytes are compared, so line ends and encoding are checked along with the text.
        EXPECT_EQ(test::readBytes(path), *c.after);
    }
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()),
                            std::filesystem::directory_iterator()),
              c.after ? 1 : 0);
}

// A header is trimmed, so " Temp eau " is written as "Temp eau". The file's own lines stay byte
// for byte, even a bare LF and a trailing empty line. An unended last line gets a CRLF only when
// something is appended. A header already named, in any case and under any column, is skipped, as
// is a repeat within the call. A comma in the header, no column, a blank header or a character the
// encoding lacks leaves the pair out. A UTF-8 file is extended in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Files, AppendAliasesTest,
    ::testing::Values(AppendCase{"CreatesTheFileInWindows1252",
                                 std::nullopt,
                                 {{"HCO3", "Alcalinité"}, {"T°C", " Temp eau "}},
                                 "HCO3,Alcalinit\xE9\r\nT\xB0\x43,Temp eau\r\n"},
                      AppendCase{"KeepsTheOtherLinesByteForByte",
                                 "' aliases\nCa,CALCIUM\r\nT\xB0\x43,TEMP\xC9RATURE\r\n\r\n",
                                 {{"Mg", "Magnésium"}},
                                 "' aliases\nCa,CALCIUM\r\nT\xB0\x43,TEMP\xC9RATURE\r\n\r\n"
                                 "Mg,Magn\xE9sium\r\n"},
                      AppendCase{"EndsAnUnendedLastLine",
                                 "Ca,CALCIUM",
                                 {{"Na", "Sod"}},
                                 "Ca,CALCIUM\r\nNa,Sod\r\n"},
                      AppendCase{"SkipsHeadersTheFileAlreadyNames",
                                 "Ca,CALCIUM",
                                 {{"Ca", "calcium"}, {"Mg", "Calcium"}, {"Ca", "ca"}},
                                 "Ca,CALCIUM"},
                      AppendCase{"WritesARepeatedPairOnce",
                                 std::nullopt,
                                 {{"K", "Pot"}, {"K", "POT"}, {"Cl", "pot"}},
                                 "K,Pot\r\n"},
                      AppendCase{"LeavesOutWhatTheFileCannotHold",
                                 std::nullopt,
                                 {{"Cl", "Cl, dissous"}, {"", "X"}, {"SO4", "  "}, {"NO3", "NO₃"}},
                                 std::nullopt},
                      AppendCase{"WritesAUtf8FileInUtf8",
                                 "T°C,TEMPÉRATURE\r\n",
                                 {{"HCO3", "Alcalinité"}},
                                 "T°C,TEMPÉRATURE\r\nHCO3,Alcalinité\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CorrespondenceFile, AppendedAliasesAreReadBack)
{
    const test::TempDir directory;
    // write returns the file's path, which the append and the load below then share.
    const auto path = directory.write(CorrespondenceFile::kFileName, "' mine\r\nCa,CALCIUM\r\n");
    // "EC (field)" is stored as written, parentheses included; isAlias below matches it with no
    // unit cut.
    ASSERT_TRUE(
        CorrespondenceFile::appendAliases(path, {{"HCO3", "Alcalinité"}, {"c25°C", "EC (field)"}})
            .has_value());
    const auto file = CorrespondenceFile::load(path);
    ASSERT_TRUE(file.has_value()) << file.error().message;
    // The line present before the append is still read.
    EXPECT_TRUE(file->isAlias("Ca", "Calcium"));
    // The accented alias, written in the file's encoding, reads back and matches an upper-case
    // header.
    EXPECT_TRUE(file->isAlias("HCO3", "ALCALINITÉ"));
    EXPECT_TRUE(file->isAlias("c25°C", "ec (field)"));
}

// appendAliases does not create the absent folder: it fails with FileUnwritable and leaves no file
// behind.
TEST(CorrespondenceFile, AppendingIntoAMissingFolderFails)
{
    const test::TempDir directory;
    const auto path = directory / "missing" / CorrespondenceFile::kFileName;
    const auto appended = CorrespondenceFile::appendAliases(path, {{"Ca", "Calcium"}});
    ASSERT_FALSE(appended.has_value());
    EXPECT_EQ(appended.error().cause, engine::ErrorCause::FileUnwritable);
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
} // namespace vsq::io
