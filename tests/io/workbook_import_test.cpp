// Laboratory workbooks as delivered, loaded as both front ends load them: the built-in reader
// and LibreOffice's conversion, the values each workbook's notes state, the templates read back.
#include "io/import/import_service.h"

#include "io/constants/constants_files.h"
#include "io/text_file.h"
#include "io/workbook/built_in_workbook.h"
#include "io/workbook/libreoffice.h"
#include "io/workbook/sheet_import.h"
#include "io/workbook/templates.h"
#include "io/workbook/workbook_reader.h"

#include "engine/canonical_columns.h"
#include "engine/constants_table.h"
#include "engine/document.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include "tests/support/numbers.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace vsq::io {
namespace {

// Loads laboratory workbooks from the shared data directory through ImportService and checks the
// analyses against values written out by hand, both with the built-in reader and, when soffice is
// found, after LibreOffice conversion. The fixture builds a species table and a constants table,
// wraps them in an ImportService, and gives every test the load, text and checkCase helpers.
// workbookCases feeds the two full-read tests, which differ only in the viaLibreOffice flag. The
// other tests cover the French workbook's group column and missing cell, choosing a sheet by index
// or by name, unit conversion, templates read back, and damaged files leaving a loaded document
// untouched.
const std::string kWorkbooks = std::string(VSQ_SHARED_DATA_DIR) + "/workbooks";

// One analysis as a workbook's notes give it: texts exact, numbers to their digits.
struct Expected {
    // 1-based analysis index, passed as is to table.cell and table.value; the cases check analysis
    // 1 and the last one.
    int row;
    // Compared exactly after text() trims the cell's first field.
    std::map<std::string, std::string> texts;
    // Compared with a relative tolerance of 5e-4 in checkCase; a column listed here must exist in
    // the imported table.
    std::map<std::string, double> numbers;
};

// sheet goes straight into options.workbook.sheet, analyses is the exact count expected, and rows
// holds only the first and last analyses, not every one.
struct WorkbookCase {
    std::string file;
    int sheet;
    int analyses;
    std::vector<Expected> rows;
};

// Built once on first call as a function-local static, so both full-read tests share one vector.
// The legacy cases list no T°C, so temperature goes unchecked for that file.
const std::vector<WorkbookCase>& workbookCases()
{
    static const std::vector<WorkbookCase> cases = {
        {"lab_fr.xlsx",
         1,
         30,
         {{1,
           {{"Nom", "Foot Print Childeren Home/School"},
            {"Date", "01/03/2016"},
            {"Groupe", "1"},
            {"Libellé", "Sandstones"}},
           {{"T°C", 27.9},
            {"pH", 5.61},
            {"c25°C", 343.6},
            {"Ca", 2.460},
            {"Mg", 6.860},
            {"Na", 44.32},
            {"K", 3.970},
            {"HCO3", 67.12},
            {"Cl", 43.07},
            {"SO4", 31.91},
            {"NO3", 1.070}}},
          {30,
           {{"Nom", "Hotspring on the Tributary fo Ramisi River"},
            {"Date", "10/03/2016"},
            {"Groupe", "7"},
            {"Libellé", "Spring"}},
           {{"T°C", 59.3},
            {"pH", 7.27},
            {"c25°C", 10240},
            {"Ca", 32.86},
            {"Mg", 8.080},
            {"Na", 1855},
            {"K", 60.71},
            {"HCO3", 744.4},
            {"Cl", 2640},
            {"SO4", 0.2310},
            {"NO3", 0.7210}}}}},
        {"lab_en.ods",
         2,
         30,
         {{1,
           {{"Nom", "Foot Print Childeren Home/School"}, {"Date", "2016-06-06"}, {"Groupe", "1"}},
           {{"T°C", 27.5},
            {"pH", 5.78},
            {"c25°C", 311.7},
            {"Ca", 2.960},
            {"Mg", 6.800},
            {"Na", 43.23},
            {"K", 4.350},
            {"HCO3", 54.92},
            {"Cl", 43.27},
            {"SO4", 33.19},
            {"NO3", 0.3350}}},
          {30,
           {{"Nom", "Mwachande Bridge"}, {"Date", "2016-06-09"}, {"Groupe", "1"}},
           {{"T°C", 30.6},
            {"pH", 8.57},
            {"c25°C", 3211},
            {"Ca", 25.26},
            {"Mg", 20.99},
            {"Na", 555.3},
            {"K", 15.39},
            {"HCO3", 158.7},
            {"Cl", 858.9},
            {"SO4", 11.94},
            {"NO3", 0.2500}}}}},
        {"lab_legacy.xls",
         1,
         20,
         {{1,
           {{"Nom", "Eshu Bridge - Ramisi river"}, {"Date", "10/03/2016"}, {"Groupe", "1"}},
           {{"pH", 8.92},
            {"c25°C", 7849},
            {"Ca", 21.49},
            {"Mg", 15.11},
            {"Na", 1472},
            {"K", 47.33},
            {"HCO3", 701.7},
            {"Cl", 1396},
            {"SO4", 4.610},
            {"NO3", 1.380}}},
          {20,
           {{"Nom", "Vingujini opp Msambweni Police"}, {"Date", "05/03/2016"}, {"Groupe", "1"}},
           {{"pH", 6.79},
            {"c25°C", 1156},
            {"Ca", 113.3},
            {"Mg", 16.35},
            {"Na", 74.48},
            {"K", 6.470},
            {"HCO3", 299.0},
            {"Cl", 61.14},
            {"SO4", 10.50},
            {"NO3", 0.2260}}}}},
    };
    return cases;
}

class WorkbookImportTest : public ::testing::Test {
protected:
    // m_service is given m_species and m_constants, so their declaration order above it matters:
    // both must be built before the service that receives them.
    WorkbookImportTest()
        : m_constants(loadConstants(VSQ_DATA_DIR, '.')), m_service(m_species, m_constants)
    {
    }

    // Takes the options by value and always forces askBeforeEmptyingGroups off, whatever the
    // caller set; the caller's own copy is unchanged, and the last argument to m_service.load is
    // always empty.
    engine::Result<LoadOutcome> load(const std::string& path, engine::Document& document,
                                     ImportOptions options = {})
    {
        options.askBeforeEmptyingGroups = false;
        return m_service.load(path, document, std::move(options), {});
    }

    // A missing column yields the text "(no column)" instead of a cell read at index -1, so an
    // EXPECT_EQ against it fails with a readable value.
    static std::string text(const engine::Document& d, int row, std::string_view column)
    {
        const int c = d.table.findColumn(column);
        return c < 0 ? "(no column)" : engine::trim(engine::firstField(d.table.cell(row, c)));
    }

    // Every value the notes state, with the place and the columns that must stay empty.
    void checkCase(const WorkbookCase& c, const engine::Document& document)
    {
        // An ASSERT in this void helper returns only from checkCase; the calling test goes on to
        // its next case.
        ASSERT_EQ(document.table.analysisCount(), c.analyses);
        for (const Expected& e : c.rows) {
            SCOPED_TRACE(c.file + " analysis " + std::to_string(e.row));
            for (const auto& [column, expected] : e.texts)
                EXPECT_EQ(text(document, e.row, column), expected) << column;
            for (const auto& [column, expected] : e.numbers) {
                const int col = document.table.findColumn(column);
                // Stops before value(e.row, -1) would be read for a column the import did not
                // create.
                ASSERT_GE(col, 0) << column;
                // Four significant digits for the ions; pH, T and EC as written.
                EXPECT_TRUE(test::nearRelative(document.table.value(e.row, col), expected, 5e-4L))
                    << column << " = " << document.table.cell(e.row, col);
            }
        }
    }

    const engine::SpeciesTable m_species;
    engine::ConstantsTable m_constants;
    ImportService m_service;
};

// Each case gets a fresh Document and its own sheet index; only this built-in path also requires
// the outcome to carry a report.
TEST_F(WorkbookImportTest, RealWorkbooksThroughTheBuiltInReader)
{
    for (const WorkbookCase& c : workbookCases()) {
        SCOPED_TRACE(c.file);
        engine::Document document;
        ImportOptions options;
        options.workbook.sheet = c.sheet;
        auto outcome = load(kWorkbooks + "/" + c.file, document, options);
        ASSERT_TRUE(outcome) << outcome.error().message;
        ASSERT_TRUE(outcome->report.has_value());
        checkCase(c, document);
    }
}

TEST_F(WorkbookImportTest, FrenchWorkbookSpecialCells)
{
    engine::Document document;
    auto outcome = load(kWorkbooks + "/lab_fr.xlsx", document);
    ASSERT_TRUE(outcome) << outcome.error().message;
    // The leading space is part of the expected title.
    EXPECT_EQ(document.placeTitle, " Kwale County (Kenya) - concentrations en mg/L");
    // The groups are the digits of G1 ... G7; analysis 16 lost its group to its empty K.
    const std::string groups = "1 2 2 3 3 3 3 3 4 4 4 4 2 2 3 2 5 2 2 2 2 6 3 3 3 3 3 3 3 7";
    // The string has 30 digits separated by spaces, 59 characters, so stepping by two from 0 to 58
    // gives 30 one-character groups; expected[15] is analysis 16.
    std::vector<std::string> expected;
    for (size_t at = 0; at < groups.size(); at += 2)
        expected.push_back(groups.substr(at, 1));
    expected[15] = "";
    for (int r = 1; r <= 30; ++r)
        EXPECT_EQ(text(document, r, "Groupe"), expected[static_cast<size_t>(r) - 1]) << r;
    // Exactly one gap is reported, and it is the one that cost analysis 16 its group.
    ASSERT_EQ(outcome->incomplete.missing.size(), 1u);
    EXPECT_EQ(outcome->incomplete.missing[0].row, 16);
    EXPECT_EQ(outcome->incomplete.missing[0].column, "K");
    // "<0,5" is a detection limit, no group is lost for a nitrate.
    EXPECT_EQ(text(document, 11, "Groupe"), "4");
    // No header of the workbook feeds these.
    for (const char* column : {"Fer", "CO3", "NO2", "TAC", "Débit"}) {
        // These columns may not exist at all; they are checked only when the table has them.
        if (document.table.findColumn(column) >= 0) {
            EXPECT_EQ(text(document, 1, column), "") << column;
        }
    }
}

TEST_F(WorkbookImportTest, SheetWithoutHeaderAndTheFirstSheetThatHasOne)
{
    engine::Document document;
    ImportOptions options;
    options.workbook.sheet = 1;
    auto notes = load(kWorkbooks + "/lab_en.ods", document, options);
    // The same document is reused across the loads below, and sheet 1 alone has no header line.
    ASSERT_FALSE(notes);
    EXPECT_EQ(notes.error().cause, engine::ErrorCause::NoHeaderLine);

    // With sheet 0 the import still finds 30 analyses.
    options.workbook.sheet = 0;
    auto found = load(kWorkbooks + "/lab_en.ods", document, options);
    ASSERT_TRUE(found) << found.error().message;
    EXPECT_EQ(document.table.analysisCount(), 30);

    options.workbook.sheet = 1;
    // The name wins over index 1, which failed above, and "results" matches although the sheet
    // list in the error below reads "Results".
    options.workbook.sheetName = "results";
    ASSERT_TRUE(load(kWorkbooks + "/lab_en.ods", document, options));
    EXPECT_EQ(document.table.analysisCount(), 30);
    options.workbook.sheetName = "Résultats";
    auto missing = load(kWorkbooks + "/lab_en.ods", document, options);
    ASSERT_FALSE(missing);
    // When no sheet has the given name, the error message lists the sheets the workbook does have.
    EXPECT_NE(missing.error().message.find("Notes, Results"), std::string::npos);
}

TEST_F(WorkbookImportTest, UnitChoiceConvertsTheIons)
{
    // The same sheet read as if in mmol/L: Ca times its molar mass.
    engine::Document mg, mmol;
    ASSERT_TRUE(load(kWorkbooks + "/lab_legacy.xls", mg));
    ImportOptions options;
    options.unitGiven = true;
    options.unit = SourceUnit::MmolPerL;
    ASSERT_TRUE(load(kWorkbooks + "/lab_legacy.xls", mmol, options));
    // The Ca column is looked up in each document on its own, and only analysis 1 is compared,
    // with a 1e-4 relative tolerance.
    const int ca = mg.table.findColumn("Ca");
    EXPECT_TRUE(test::nearRelative(mmol.table.value(1, mmol.table.findColumn("Ca")),
                                   mg.table.value(1, ca) * m_species.find("Ca")->molarMass,
                                   1e-4L));
    // Conductivity and pH are no ions: unchanged.
    EXPECT_EQ(text(mmol, 1, "pH"), text(mg, 1, "pH"));
}

TEST_F(WorkbookImportTest, RealWorkbooksThroughLibreOffice)
{
    // Called with an empty argument; an empty returned path means soffice was not found and the
    // test is skipped rather than failed.
    const std::filesystem::path soffice = findSoffice({});
    if (soffice.empty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the LibreOffice mode is not "
                        "tested here";
    for (const WorkbookCase& c : workbookCases()) {
        SCOPED_TRACE(c.file);
        engine::Document document;
        ImportOptions options;
        options.workbook.sheet = c.sheet;
        // Same cases and checks as the built-in test, except that no report is required here.
        options.workbook.viaLibreOffice = true;
        auto outcome = load(kWorkbooks + "/" + c.file, document, options);
        ASSERT_TRUE(outcome) << outcome.error().message;
        checkCase(c, document);
    }
}

TEST_F(WorkbookImportTest, TemplatesReadBack)
{
    const test::TempDir dir;
    auto standard = writeTemplate(WorkbookTemplate::Standard, dir.path(), m_species);
    ASSERT_TRUE(standard) << standard.error().message;
    BuiltInWorkbook book;
    // Opens the written template at sheet 1; its name header is expected on row 3, column 1.
    ASSERT_TRUE(book.open(*standard, 1));
    const CellPosition name = findNameCell(book);
    EXPECT_EQ(name.row, 3);
    EXPECT_EQ(name.column, 1);
    // Every header of the normalised workbook names its own column.
    engine::Document document;
    // Row 4, just below the header, gets one analysis: "P1" in column 1, a date in column 3 and
    // "1" in every other column, so each header has a value to import.
    book.setCell(4, 1, "P1");
    for (int c = 2; c <= book.lastColumn(); ++c)
        book.setCell(4, c, c == 3 ? "12/05/2024" : "1");
    SheetLayout layout;
    ImportOptions options;
    ASSERT_TRUE(importSheet(book, standard->string(), document, options, &layout));
    // The layout holds one column fewer than the sheet's last column index, and each maps to the
    // column its header names.
    EXPECT_EQ(static_cast<int>(layout.columns.size()), book.lastColumn() - 1);
    for (const SheetColumn& c : layout.columns)
        EXPECT_EQ(c.target, c.header) << c.header;

    // The models: their formulas are written as formulas.
    for (WorkbookTemplate which : {WorkbookTemplate::Balance, WorkbookTemplate::DriftCorrection,
                                   WorkbookTemplate::Carbon14}) {
        // The models are only opened and required to have more than two rows; their cell contents
        // are not checked.
        auto written = writeTemplate(which, dir.path(), m_species);
        ASSERT_TRUE(written) << written.error().message;
        BuiltInWorkbook model;
        ASSERT_TRUE(model.open(*written, 1)) << templateName(which);
        EXPECT_GT(model.lastRow(), 2) << templateName(which);
    }
}

TEST_F(WorkbookImportTest, StandardTemplateThroughLibreOffice)
{
    const std::filesystem::path soffice = findSoffice({});
    if (soffice.empty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    const test::TempDir dir;
    auto balance = writeTemplate(WorkbookTemplate::Balance, dir.path(), m_species);
    ASSERT_TRUE(balance);
    // LibreOffice reads the program's workbook and computes its formulas.
    auto converted = convertWithLibreOffice(*balance, soffice, dir / "ods", "ods");
    ASSERT_TRUE(converted) << converted.error().message;
    BuiltInWorkbook book;
    ASSERT_TRUE(book.open(*converted, 1));
    EXPECT_EQ(book.cell(3, 1), "Nom");
    // Column 13 of row 3 holds the balance header after the conversion.
    EXPECT_EQ(book.cell(3, 13), "Balance %");
}

TEST_F(WorkbookImportTest, BadWorkbooksLeaveTheOpenTableAlone)
{
    const test::TempDir dir;
    engine::Document document;
    // The legacy workbook is loaded first so its 20 analyses serve as the table that every failed
    // load must leave in place.
    ASSERT_TRUE(load(kWorkbooks + "/lab_legacy.xls", document));
    const auto fr = readFileBytes(kWorkbooks + "/lab_fr.xlsx");
    ASSERT_TRUE(fr);
    // A truncated copy of the French workbook and two files made of a few fixed leading bytes
    // followed by filler.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"half.xlsx", fr->substr(0, fr->size() / 2)},
        {"notaworkbook.xlsx", std::string("PK\x03\x04", 4) + std::string(200, 'x')},
        {"random.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\x7f')},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        auto outcome = load(dir.write(name, bytes).string(), document);
        ASSERT_FALSE(outcome);
        EXPECT_FALSE(outcome.error().message.empty());
        // After each failure the document still holds the legacy workbook's 20 analyses and its
        // first name.
        EXPECT_EQ(document.table.analysisCount(), 20);
        EXPECT_EQ(text(document, 1, "Nom"), "Eshu Bridge - Ramisi river");
    }
}

} // namespace
} // namespace vsq::io
