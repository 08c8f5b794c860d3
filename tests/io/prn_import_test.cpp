// The laboratory PRN import: both layouts, the dilution and precision choices, standards,
// replicates, blocks that disagree, the encodings, and input that is refused.
#include "io/import/prn_import.h"

#include "io/text_file.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/error.h"
#include "engine/text_util.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vsq::io {
namespace {

namespace fs = std::filesystem;

// Directory of the PRN fixture files read by fixture().
const fs::path kPrnData = fs::path(VSQ_TEST_DATA_DIR) / "prn";

// A missing fixture records a failure and returns empty bytes, which the import then refuses.
std::string fixture(const std::string& name)
{
    auto bytes = readFileBytes(kPrnData / name);
    EXPECT_TRUE(bytes) << name;
    return bytes ? *bytes : std::string();
}

// One expected cell: the analysis's name, a column header, the text.
struct Cell {
    // May end in "#k" to pick the k-th analysis of that name; without '#' the first one is used.
    std::string name;
    std::string column;
    std::string text;
};

// The row of the analysis named `name` (its `occurrence`-th one), or -1.
int rowOf(const engine::AnalysisTable& table, const std::string& name, int occurrence = 1)
{
    // Scans the Nom column over rows 1..analysisCount. Each match decrements occurrence, so the
    // match that brings it to 0 is returned.
    const int nameColumn = table.findColumn(engine::header::name);
    for (int r = 1; r <= table.analysisCount(); ++r)
        if (table.cell(r, nameColumn) == name && --occurrence == 0)
            return r;
    return -1;
}

void expectCells(const engine::AnalysisTable& table, const std::vector<Cell>& cells,
                 const std::string& label)
{
    for (const Cell& c : cells) {
        // "EAU1#2": the second analysis named EAU1.
        std::string name = c.name;
        int occurrence = 1;
        if (const size_t hash = name.find('#'); hash != std::string::npos) {
            occurrence = std::stoi(name.substr(hash + 1));
            name.resize(hash);
        }
        const int row = rowOf(table, name, occurrence);
        // ASSERT only leaves this helper, so the calling test goes on to its next checks.
        ASSERT_GT(row, 0) << label << ": no analysis " << c.name;
        const int column = table.findColumn(c.column);
        ASSERT_GE(column, 0) << c.column;
        EXPECT_EQ(table.cell(row, column), c.text) << label << ": " << c.name << " / " << c.column;
    }
}

bool anyNotice(const PrnImport& import, const std::string& part)
{
    for (const std::string& n : import.notices)
        if (n.find(part) != std::string::npos)
            return true;
    return false;
}

std::string allNotices(const PrnImport& import)
{
    // Joins every notice, one per line, for failure messages.
    std::string text;
    for (const std::string& n : import.notices)
        text += n + "\n";
    return text;
}

TEST(PrnImport, EachMetalAndItsCompanionColumn)
{
    struct Case {
        std::string symbol, column, companion;
    };
    // " K" with a leading blank maps to column K, and the Fe symbol maps to Fe(II).
    const Case cases[] = {
        {"Ca", "Ca", "H3O+"}, {"Mg", "Mg", "HCO3"}, {"Na", "Na", "CO3"}, {" K", "K", "Cl"},
        {"Fe", "Fe(II)", "PO4"}, {"Mn", "Mn", "NO2"}, {"Sr", "Sr", "HS-"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(prnMetalColumn(c.symbol), c.column);
        // One Ca-style block: the header line names the metal in its third field, and the sample
        // "S1 x3" reads 1.5.
        const std::string prn = "\"\",\"\",\"" + c.symbol +
                                "\"\n\"1\",\"\",\"S1 x3\",\"1.5\",\"mg/L\",\"\",\"\",\"\",\"\"\n";
        auto import = readPrn(prn, {}, "metal.prn");
        ASSERT_TRUE(import) << import.error().message;
        const engine::AnalysisTable& table = import->table;
        const int metal = table.findColumn(c.column);
        // The companion column sits 12 columns after its metal in the header row 0.
        EXPECT_EQ(table.cell(0, metal + 12), c.companion);
        // 1.5 × 3 gives "4.500", written with three decimals; " x3" leaves the name, and the
        // factor 3 goes to the companion.
        expectCells(table, {{"S1", c.column, "4.500"}, {"S1", c.companion, "3"}}, c.symbol);
        EXPECT_EQ(import->lastMetal, c.column);
        EXPECT_EQ(import->exportColumns, (std::vector<std::string>{"Nom", c.column}));
    }
    // Only the symbols above match: a column name such as "Fe(II)", an unknown symbol, lower case
    // and empty all give "".
    for (const char* other : {"Fe(II)", "Li", "ca", ""})
        EXPECT_EQ(prnMetalColumn(other), "") << other;
}

TEST(PrnImport, CommaLayoutByCalculationChoice)
{
    struct Case {
        std::string label;
        PrnOptions options;
        int analyses;
        std::vector<Cell> cells;
    };
    PrnOptions standards;
    standards.withStandards = true;
    PrnOptions global;
    // Multiplies every factor: EAU3 becomes 1.25 × 10 × 2 = 25.000, with 20 in H3O+, and EAU1
    // becomes 2.5 × 2 = 5.000.
    global.globalFactor = 2;
    PrnOptions atEnd;
    // Factors come from the list after the "dilutions" line instead of the names: EAU3 becomes
    // 1.25 × 4 = 5.000, and the EAU1 replicate becomes 2.6 × 3 = 7.800.
    atEnd.dilutionsAtEnd = true;
    PrnOptions precision;
    // Keeps each reading as written in the file, and leaves the name with its " x10".
    precision.calculation = PrnCalculation::Precision;
    PrnOptions mechanical;
    // The reading is not multiplied (EAU3 stays 1.25), but the name is stripped and the factor
    // goes to the companion column.
    mechanical.calculation = PrnCalculation::MechanicalDilution;
    PrnOptions absorbance;
    // Reads another field of the line: EAU5, empty elsewhere because it is out of range, has a
    // value here.
    absorbance.absorbance = true;
    const Case cases[] = {
        {"avec dilution", {}, 6,
         {{"EAU1", "Ca", "2.500"}, {"EAU1", "H3O+", "1"}, {"EAU1", "Date", "1"},
          {"EAU3", "Ca", "12.500"}, {"EAU3", "H3O+", "10"}, {"EAU3", "K", "2.000"},
          {"EAU3", "Cl", "10"},
          // The quoted name keeps its comma; the factor is a decimal.
          {"PUITS NORD, AVAL", "Ca", "1.000"}, {"PUITS NORD, AVAL", "H3O+", "2.5"},
          {"PUITS NORD, AVAL", "K", "0.250"},
          // Beyond the calibration: empty, not 0.
          {"EAU5", "Ca", ""}, {"EAU5", "H3O+", "1"},
          {"EAU6", "Ca", "0"},
          // The replicate keeps its own row, in both blocks.
          {"EAU1#2", "Ca", "2.600"}, {"EAU1#2", "K", "0.550"}, {"EAU1", "K", "0.500"}}},
        {"échantillons + étalons", standards, 7,
         {{"STANDARD 1", "Ca", "1.000"}, {"STANDARD 1", "Date", "2"},
          {"STANDARD 1", "K", "1.000"}, {"EAU1", "Date", ""}, {"EAU3", "Ca", "12.500"},
          {"EAU6", "Ca", "-0.020"}}},
        {"facteur global 2", global, 6,
         {{"EAU3", "Ca", "25.000"}, {"EAU3", "H3O+", "20"}, {"EAU1", "Ca", "5.000"},
          {"PUITS NORD, AVAL", "H3O+", "5"}}},
        {"dilutions en fin de fichier", atEnd, 6,
         {{"EAU1", "Ca", "5.000"}, {"EAU1", "H3O+", "2"}, {"EAU3", "Ca", "5.000"},
          {"EAU3", "H3O+", "4"}, {"PUITS NORD, AVAL", "Ca", "2.000"}, {"EAU1#2", "Ca", "7.800"},
          {"EAU1#2", "K", "1.650"}}},
        {"précision", precision, 6,
         {{"EAU3 x10", "Ca", "1.25"}, {"EAU3 x10", "H3O+", "0.8"}, {"EAU3 x10", "Cl", "0.9"},
          {"EAU5", "Ca", ""}, {"EAU6", "Ca", "0"}, {"EAU6", "H3O+", "3.1"}}},
        {"dilution mécanique", mechanical, 6,
         {{"EAU3", "Ca", "1.25"}, {"EAU3", "H3O+", "10"},
          {"PUITS NORD, AVAL", "H3O+", "2.5"}, {"EAU6", "Ca", "0"}}},
        {"absorbance", absorbance, 6,
         {{"EAU3", "Ca", "0.125"}, {"EAU1", "Ca", "0.250"}, {"EAU6", "Ca", "-0.002"},
          {"EAU5", "Ca", "1.900"}}},
    };
    const std::string bytes = fixture("comma_layout.prn");
    for (const Case& c : cases) {
        auto import = readPrn(bytes, c.options, "comma_layout.prn");
        ASSERT_TRUE(import) << c.label << ": " << import.error().message;
        EXPECT_EQ(import->table.analysisCount(), c.analyses) << c.label;
        expectCells(import->table, c.cells, c.label);
        // The last block read is K, and the export columns are the name plus each metal in block
        // order.
        EXPECT_EQ(import->lastMetal, "K");
        EXPECT_EQ(import->exportColumns, (std::vector<std::string>{"Nom", "Ca", "K"}));
    }
}

TEST(PrnImport, NumbersRowsAndReportsReplicatesAndOver)
{
    auto import = readPrn(fixture("comma_layout.prn"), {}, "comma_layout.prn");
    ASSERT_TRUE(import) << import.error().message;
    const engine::AnalysisTable& table = import->table;
    for (int r = 1; r <= table.analysisCount(); ++r)
        EXPECT_EQ(table.cell(r, table.findColumn("n")), std::to_string(r));
    EXPECT_EQ(table.cell(1, table.findColumn("Nom")), "EAU1");
    // A replicate is reported with its block and the line where the name was first read.
    EXPECT_TRUE(anyNotice(*import, "<EAU1> déjà lu dans le bloc Ca (ligne 4)"))
        << allNotices(*import);
    EXPECT_TRUE(anyNotice(*import, "<EAU1> déjà lu dans le bloc K (ligne 12)"))
        << allNotices(*import);
    EXPECT_TRUE(anyNotice(*import, "Ca de <EAU5> hors gamme (OVER)")) << allNotices(*import);
    // Without the option the list after "dilutions" is not read as readings.
    EXPECT_FALSE(anyNotice(*import, "dilutions de récupérées"));
}

TEST(PrnImport, DilutionListCountsAndMissingList)
{
    PrnOptions atEnd;
    atEnd.dilutionsAtEnd = true;
    auto listed = readPrn(fixture("comma_layout.prn"), atEnd, "comma_layout.prn");
    ASSERT_TRUE(listed) << listed.error().message;
    // 6 is the number of factors read from the list.
    EXPECT_TRUE(anyNotice(*listed, "6 dilutions de récupérées ")) << allNotices(*listed);

    // No "dilutions" line: told, and every factor is 1 (the name's factor is not used).
    auto missing = readPrn(fixture("tab_layout.prn"), atEnd, "tab_layout.prn");
    ASSERT_TRUE(missing) << missing.error().message;
    EXPECT_TRUE(anyNotice(*missing, "pas trouvé la ligne intitulée \"dilutions\" \nsuivi des "
                                    "facteurs de dilution"));
    // The name keeps " x10", and the companion holds 1.
    expectCells(missing->table, {{"EAU3 x10", "Ca", "1.250"}, {"EAU3 x10", "H3O+", "1"}},
                "sans liste");

    // A list shorter than the samples: the others are taken at 1, and the user is told.
    const std::string shortList = "\"\",\"\",\"Ca\"\n"
                                  "\"1\",\"\",\"A\",\"1.0\",\"\",\"\",\"\",\"\",\"\"\n"
                                  "\"2\",\"\",\"STANDARD 2\",\"1.0\",\"\",\"\",\"\",\"\",\"\"\n"
                                  "\"3\",\"\",\"B\",\"1.0\",\"\",\"\",\"\",\"\",\"\"\n"
                                  "dilutions\n3\n";
    PrnOptions both = atEnd;
    both.withStandards = true;
    auto partial = readPrn(shortList, both, "short.prn");
    ASSERT_TRUE(partial) << partial.error().message;
    // The standard takes no entry of the list: A gets 3, the standard and B get 1.
    expectCells(partial->table,
                {{"A", "Ca", "3.000"}, {"STANDARD 2", "Ca", "1.000"}, {"B", "Ca", "1.000"}},
                "liste courte");
    // The standard takes no entry, so 1 factor is set against 2 samples.
    EXPECT_TRUE(anyNotice(*partial, "1 dilutions pour 2 échantillons")) << allNotices(*partial);
}

TEST(PrnImport, TabLayoutMatchesRowsByPosition)
{
    // In this layout rows are matched by position, not by name.
    auto import = readPrn(fixture("tab_layout.prn"), {}, "tab_layout.prn");
    ASSERT_TRUE(import) << import.error().message;
    const engine::AnalysisTable& table = import->table;
    // STANDARD 1 and ET are standards: four samples.
    EXPECT_EQ(table.analysisCount(), 4);
    EXPECT_EQ(rowOf(table, "ET"), -1);
    expectCells(table,
                {{"EAU1", "Ca", "2.500"}, {"EAU1", "Mg", "0.750"}, {"EAU3 x10", "Ca", "12.500"},
                 {"EAU3 x10", "H3O+", "10"}, {"EAU3 x10", "Mg", "3.000"},
                 {"EAU3 x10", "HCO3", "10"}, {"EAU4", "Ca", ""}, {"EAU4", "Mg", ""},
                 {"EAU5", "Ca", "0"}, {"EAU5", "Mg", "0.100"}},
                "tabulations");
    // The notice reports that fields were split on tabs.
    EXPECT_TRUE(anyNotice(*import, "le séparateur est tabulation et non #9"));
    // EAU9 stands where EAU4 stood: its reading is not written, and the user is told.
    EXPECT_TRUE(anyNotice(*import, "Mg de <EAU9> non repris : la ligne 3 du tableau est <EAU4>"))
        << allNotices(*import);
    EXPECT_EQ(import->exportColumns, (std::vector<std::string>{"Nom", "Ca", "Mg"}));
    EXPECT_EQ(import->lastMetal, "Mg");

    PrnOptions precision;
    precision.calculation = PrnCalculation::Precision;
    auto precise = readPrn(fixture("tab_layout.prn"), precision, "tab_layout.prn");
    ASSERT_TRUE(precise) << precise.error().message;
    // Runs of tabs count as one: the empty fifth field vanishes, no sixth is left.
    expectCells(precise->table, {{"EAU1", "Ca", "2.50"}, {"EAU1", "H3O+", ""}}, "précision");
}

TEST(PrnImport, OneStandardRuleForBothLayouts)
{
    struct Case {
        std::string name;
        bool standard;
    };
    // Standards are told apart from samples with case and surrounding blanks ignored: "ET" as a
    // whole word, DIST, RESLOPE, STANDARD and ETALON or ÉTALON with or without a number, and "CAL
    // ZERO" only with nothing after it. Names that merely begin the same way, such as ETANG,
    // DISQUE and TALON, are samples.
    const Case cases[] = {
        {"ET", true},          {" et ", true},         {"ETANG", false},
        {"DIST 1", true},      {"DISQUE", false},      {"RESLOPE 2", true},
        {"STANDARD 3", true},  {"standard", true},     {"ETALON 4", true},
        {"ÉTALON 1", true},    {"TALON", false},       {"CAL ZERO", true},
        {"CAL ZERO 2", false}, {"EAU3 x10", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isPrnStandard(c.name), c.standard) << c.name;

    auto samples = readPrn(fixture("standards.prn"), {}, "standards.prn");
    ASSERT_TRUE(samples) << samples.error().message;
    // Without the option only the two samples are kept; with it all eight lines are kept, CAL ZERO
    // at 0.000 among them.
    EXPECT_EQ(samples->table.analysisCount(), 2);
    expectCells(samples->table, {{"ETANG", "Mn", "0.120"}, {"DISQUE", "Mn", "0.130"}}, "seuls");

    PrnOptions standards;
    standards.withStandards = true;
    auto all = readPrn(fixture("standards.prn"), standards, "standards.prn");
    ASSERT_TRUE(all) << all.error().message;
    EXPECT_EQ(all->table.analysisCount(), 8);
    expectCells(all->table,
                {{"ET", "Mn", "0.001"}, {"STANDARD 3", "Mn", "0.500"}, {"CAL ZERO", "Mn", "0.000"}},
                "avec étalons");
}

TEST(PrnImport, CommaBlocksMatchRowsByName)
{
    auto import = readPrn(fixture("two_blocks.prn"), {}, "two_blocks.prn");
    ASSERT_TRUE(import) << import.error().message;
    // Rows are the union of names across both blocks; a name missing from one block leaves that
    // metal empty (B2 Sr, D4 Na).
    EXPECT_EQ(import->table.analysisCount(), 4);
    expectCells(import->table,
                {{"A1", "Na", "1.000"}, {"A1", "Sr", "0.010"}, {"B2", "Sr", ""},
                 {"C3", "Na", "3.000"}, {"C3", "Sr", "0.030"}, {"D4", "Na", ""},
                 {"D4", "Sr", "0.040"}},
                "deux blocs");
}

TEST(PrnImport, EncodingsAndLineEnds)
{
    auto cp1252 = readPrn(fixture("crlf_cp1252.prn"), {}, "crlf_cp1252.prn");
    ASSERT_TRUE(cp1252) << cp1252.error().message;
    // CP1252 bytes with CR LF reach the table as UTF-8 names.
    expectCells(cp1252->table,
                {{"Ménilmontant", "Fe(II)", "1.000"}, {"Ménilmontant", "PO4", "5"},
                 {"Noël", "Fe(II)", "0.300"}},
                "CP1252");

    auto utf8 = readPrn(fixture("utf8.prn"), {}, "utf8.prn");
    ASSERT_TRUE(utf8) << utf8.error().message;
    EXPECT_EQ(utf8->table.analysisCount(), 2); // ÉTALON 1 is a standard
    expectCells(utf8->table,
                {{"Source Thérèse", "Sr", "0.250"}, {"Fontaine Gaïa x2", "Sr", "0.200"}}, "UTF-8");

    // The same file with CR LF reads the same.
    const std::string lf = fixture("comma_layout.prn");
    const std::string crlf = engine::replaceAll(lf, "\n", "\r\n");
    auto a = readPrn(lf, {}, "lf.prn");
    auto b = readPrn(crlf, {}, "crlf.prn");
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->table.analysisCount(), b->table.analysisCount());
    // Row 0 is compared as well, so the headers must match too.
    for (int r = 0; r <= a->table.analysisCount(); ++r)
        EXPECT_EQ(a->table.rowTexts(r), b->table.rowTexts(r)) << r;
}

TEST(PrnImport, MarkerOptionAndUnreadableFactor)
{
    PrnOptions options;
    // With a marker, the factor follows "/d" and the marker part leaves the name; " x10" is then
    // not read, so F2 keeps 0.5 and its name.
    options.marker = "/d";
    const std::string prn = "\"\",\"\",\"Mg\"\n"
                            "\"1\",\"\",\"F1/d4\",\"0.5\",\"\",\"\",\"\",\"\",\"\"\n"
                            "\"2\",\"\",\"F2 x10\",\"0.5\",\"\",\"\",\"\",\"\",\"\"\n"
                            "\"3\",\"\",\"F3/dA\",\"0.5\",\"\",\"\",\"\",\"\",\"\"\n"
                            "\"4\",\"\",\"F4/d10\",\"9E4931\",\"\",\"\",\"\",\"\",\"\"\n";
    auto import = readPrn(prn, options, "marker.prn");
    ASSERT_TRUE(import) << import.error().message;
    // An unreadable factor "A" counts as 1, and the companion of Mg, HCO3, shows it.
    expectCells(import->table,
                {{"F1", "Mg", "2.000"}, {"F2 x10", "Mg", "0.500"}, {"F3", "Mg", "0.500"},
                 {"F3", "HCO3", "1"}, {"F4", "Mg", ""}, {"F4", "HCO3", "10"}},
                "marqueur");
    EXPECT_TRUE(anyNotice(*import, "facteur de dilution illisible dans <F3/dA>"))
        << allNotices(*import);
    // A reading that overflows once diluted is left empty, never "inf".
    EXPECT_TRUE(anyNotice(*import, "Mg de <F4/d10> : lecture <9E4931> hors des nombres"))
        << allNotices(*import);
}

TEST(PrnImport, BadInputIsRefusedWithAReason)
{
    std::string binary;
    // (i * 37) % 32 gives only bytes 0 to 31, control characters, so no line is text.
    for (int i = 0; i < 2000; ++i)
        binary += static_cast<char>((i * 37) % 32);
    struct Case {
        std::string label;
        std::string bytes;
        engine::ErrorCause cause;
        std::string message;
    };
    // Blank lines made of CR LF, a space or a tab count as empty. A block whose only line is a
    // standard yields no analysis.
    const Case cases[] = {
        {"vide", "", engine::ErrorCause::NotATable, "le fichier est vide"},
        {"lignes vides", "\r\n \n\t\n", engine::ErrorCause::NotATable, "le fichier est vide"},
        {"sans bloc", "\"a\",\"b\",\"c\",\"d\",\"e\"\n1,2,3,4,5\n", engine::ErrorCause::NotATable,
         "aucun bloc de métal"},
        {"bloc sans analyse", "\"\",\"\",\"Ca\"\n\"1\",\"\",\"STANDARD 1\",\"1\",\"\",\"\"\n",
         engine::ErrorCause::NotATable, "aucune analyse récupérable"},
        {"binaire", binary, engine::ErrorCause::NotATable, "pas un fichier texte"},
        {"trop grand", std::string(kMaxPrnBytes + 1, 'a'), engine::ErrorCause::TableTooLarge,
         "16777217 octets"},
    };
    for (const Case& c : cases) {
        auto import = readPrn(c.bytes, {}, "bad.prn");
        ASSERT_FALSE(import) << c.label;
        EXPECT_EQ(import.error().cause, c.cause) << c.label;
        EXPECT_NE(import.error().message.find(c.message), std::string::npos)
            << c.label << ": " << import.error().message;
        // Every refusal names the file.
        EXPECT_NE(import.error().message.find("bad.prn"), std::string::npos) << c.label;
    }
}

TEST(PrnImport, FileLargerThanTheCapIsNotRead)
{
    const vsq::test::TempDir dir;
    const fs::path big = dir / "big.PRN";
    { std::ofstream(big, std::ios::binary) << "x"; }
    // resize_file pads the file with zeros to 50 × 1024 × 1024 = 52428800 bytes, the size the
    // message must report; readPrnFile refuses it by its size.
    fs::resize_file(big, 50u * 1024u * 1024u); // sparse: 50 MB
    auto import = readPrnFile(big, {});
    ASSERT_FALSE(import);
    EXPECT_EQ(import.error().cause, engine::ErrorCause::TableTooLarge);
    EXPECT_NE(import.error().message.find("52428800 octets (50 Mo)"), std::string::npos)
        << import.error().message;

    auto missing = readPrnFile(dir / "none.PRN", {});
    ASSERT_FALSE(missing);
    // A file that does not exist is FileMissing, not a read error.
    EXPECT_EQ(missing.error().cause, engine::ErrorCause::FileMissing);

    auto read = readPrnFile(kPrnData / "two_blocks.prn", {});
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(read->table.analysisCount(), 4);
}

TEST(PrnImport, AppliedImportFlagsTheCompanionCells)
{
    engine::Document document;
    document.fileName = "old.vsq";
    // An existing analysis, so the test can show the import replaces the table rather than
    // appending to it.
    document.table.setCell(1, document.table.findColumn("Nom"), "ancienne");
    document.table.setAnalysisCount(1);
    PrnOptions options;
    // The cells use the option's decimal separator: 12,500 and 2,5.
    options.decimalSeparator = ',';
    auto import = readPrn(fixture("comma_layout.prn"), options, "comma_layout.prn");
    ASSERT_TRUE(import) << import.error().message;
    applyPrnImport(std::move(*import), document);
    // Applying the import sets the companion flag, marks the document modified and clears its file
    // name, so a save must ask for a new one.
    EXPECT_TRUE(document.prnCompanions);
    EXPECT_TRUE(document.modified);
    EXPECT_EQ(document.fileName, "");
    EXPECT_EQ(document.table.analysisCount(), 6);
    EXPECT_EQ(rowOf(document.table, "ancienne"), -1);
    // The cells follow the table's decimal separator.
    expectCells(document.table, {{"EAU3", "Ca", "12,500"}, {"PUITS NORD, AVAL", "H3O+", "2,5"}},
                "virgule");
    // The companion warning mentions HCO3, one of the companion columns.
    EXPECT_NE(prnCompanionWarning().find("HCO3"), std::string::npos);
}

} // namespace
} // namespace vsq::io
