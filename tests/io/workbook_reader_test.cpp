// The built-in workbook reader on the laboratories' real workbooks, on small workbooks made here
// to show one feature each, on workbooks written by writeWorkbook, and on files made to hurt.
#include "io/workbook/built_in_workbook.h"
#include "io/workbook/cell_text.h"
#include "io/workbook/workbook_writer.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>


namespace vsq::io {
namespace {

using engine::ErrorCause;

// Checks the built-in workbook reader from the bottom up. It starts with the free functions that
// turn numbers, serial dates, ISO dates and format codes into cell texts. It then opens
// BuiltInWorkbook on shared real files, on xlsx and ods archives assembled in a temporary
// directory, on files produced by writeWorkbook, and on damaged or oversized files. Reader tests
// share one order of calls: open a path, optionally with a 1-based sheet number, check the result,
// then query sheetNames, sheet, lastRow, lastColumn and cell(row, column), where rows and columns
// start at 1 and a cell outside the data reads as empty text. Refusals are checked by their cause
// and by fragments of their French message, so those fragments must change together with the
// reader's wording. kWorkbooks points into the directory named by the VSQ_SHARED_DATA_DIR macro.
const std::string kWorkbooks = std::string(VSQ_SHARED_DATA_DIR) + "/workbooks";

// True when part occurs anywhere in text; used to match fragments of error messages and written
// XML rather than whole texts.
bool contains(const std::string& text, std::string_view part)
{
    return text.find(part) != std::string::npos;
}

// ---- Numbers, dates and formats as texts ---------------------------------------------------

struct NumberCase {
    // The double handed to workbookNumberText; some are computed, such as 0.1 + 0.2, to get values
    // that differ from their decimal text.
    double value;
    // Expected text: at most 15 significant digits, trailing zeros dropped, either as a plain
    // decimal or with an exponent, as the cases below fix.
    const char* text;
};

class WorkbookNumberText : public ::testing::TestWithParam<NumberCase> {};

// Each case traces the rounding: 0.1 + 0.2 is 0.30000000000000004, which at 15 significant digits
// is 0.3; 1.0 / 3 keeps exactly fifteen 3s; 123456789012345678 rounds its fifteenth digit up to
// 1.23456789012346e+17; -0.0 prints as 0 with no sign.
TEST_P(WorkbookNumberText, IsTheShortestTextUpTo15Digits)
{
    EXPECT_EQ(workbookNumberText(GetParam().value), GetParam().text);
}

// The cases mark where the form switches: 1e-5 and 1e-7 stay plain decimals while 1.5e-8 takes an
// exponent, and 1e15 prints all sixteen digits while 1e20 becomes 1e+20.
INSTANTIATE_TEST_SUITE_P(
    WorkbookValues, WorkbookNumberText,
    ::testing::Values(NumberCase{27.9, "27.9"}, NumberCase{10240, "10240"},
                      NumberCase{0.231, "0.231"}, NumberCase{-2.46, "-2.46"},
                      NumberCase{1e-5, "0.00001"}, NumberCase{1e-7, "0.0000001"},
                      NumberCase{1.5e-8, "1.5e-08"}, NumberCase{0.1 + 0.2, "0.3"},
                      NumberCase{1.0 / 3, "0.333333333333333"}, NumberCase{1e15, "1000000000000000"},
                      NumberCase{1e20, "1e+20"}, NumberCase{123456789012345678.0, "1.23456789012346e+17"},
                      NumberCase{0.0, "0"}, NumberCase{-0.0, "0"}, NumberCase{1854.8, "1854.8"},
                      NumberCase{42430, "42430"}, NumberCase{2.5e-300, "2.5e-300"}));

struct DateCase {
    // Day count, with an optional fraction of a day for the time.
    double serial;
    // Selects the 1904 day base; the same day then has a serial 1462 smaller, as 42430 (1900) and
    // 40968 (1904) both giving 01/03/2016 show.
    bool base1904;
    // Expected day as dd/mm/yyyy, or empty when the serial is refused.
    const char* text;
};

class WorkbookSerialDate : public ::testing::TestWithParam<DateCase> {};

// The 1900 cases follow the spreadsheet's calendar rather than the real one: 59 is 28/02/1900, 60
// is the 29/02/1900 the spreadsheet shows, and 61 is 01/03/1900, so real dates line up from 61 on;
// 0.5 falls on day zero and reads 00/01/1900.
TEST_P(WorkbookSerialDate, IsTheDayTheSpreadsheetShows)
{
    EXPECT_EQ(serialDateText(GetParam().serial, GetParam().base1904), GetParam().text);
}

// The time part is dropped, so 42430.75 stays 01/03/2016, but a fraction within a hair of midnight
// rounds up: 42430.9999999999 gives the next day. 2958465 is the last accepted serial, 31/12/9999;
// one more, or a negative serial, gives empty text. In the 1904 base, 59 is a real leap day.
INSTANTIATE_TEST_SUITE_P(
    WorkbookSerials, WorkbookSerialDate,
    ::testing::Values(DateCase{42430, false, "01/03/2016"}, DateCase{42430.75, false, "01/03/2016"},
                      DateCase{42430.9999999999, false, "02/03/2016"},
                      DateCase{1, false, "01/01/1900"}, DateCase{59, false, "28/02/1900"},
                      DateCase{60, false, "29/02/1900"}, DateCase{61, false, "01/03/1900"},
                      DateCase{0.5, false, "00/01/1900"}, DateCase{2958465, false, "31/12/9999"},
                      DateCase{2958466, false, ""}, DateCase{-1, false, ""},
                      DateCase{0, true, "01/01/1904"}, DateCase{40968, true, "01/03/2016"},
                      DateCase{59, true, "29/02/1904"}));

// Only a four-digit year with a valid month and day is accepted, optionally followed by a time
// after T or a space; a month of 13, a two-digit year or trailing characters give empty text.
TEST(WorkbookCellText, IsoDatesBecomeDayMonthYear)
{
    EXPECT_EQ(isoDateText("2016-06-06"), "06/06/2016");
    EXPECT_EQ(isoDateText("2016-03-10T14:30:00"), "10/03/2016");
    EXPECT_EQ(isoDateText("2016-03-10 14:30:00"), "10/03/2016");
    EXPECT_EQ(isoDateText("2016-13-10"), "");
    EXPECT_EQ(isoDateText("16-03-10"), "");
    EXPECT_EQ(isoDateText("2016-03-10x"), "");
}

// A code counts as a date when a day, month or year letter appears outside quoted text and
// escapes: the quoted le is skipped and dd makes a date, while in #,##0 "mg/day" and 0.0\d the
// letters are only quoted or escaped, [Red] is a colour section, and E in 0.00E+00 is an exponent.
TEST(WorkbookCellText, DateFormatsAreToldFromNumberFormats)
{
    for (const char* date : {"DD/MM/YYYY", "yyyy-mm-dd h:mm:ss", "[$-409]d-mmm-yy;@", "mmm yy",
                             "\"le \"dd"})
        EXPECT_TRUE(isDateFormatCode(date)) << date;
    for (const char* number : {"General", "0.00", "[Red]0.00", "#,##0 \"mg/day\"", "0.0\\d",
                               "0.00E+00", "_-* #,##0_-"})
        EXPECT_FALSE(isDateFormatCode(number)) << number;
    // Built-in format ids are judged by number alone, with no format code: 14, 22 and 47 are
    // dates, 2 and 49 are not.
    EXPECT_TRUE(isBuiltInDateFormat(14));
    EXPECT_TRUE(isBuiltInDateFormat(22));
    EXPECT_TRUE(isBuiltInDateFormat(47));
    EXPECT_FALSE(isBuiltInDateFormat(2));
    EXPECT_FALSE(isBuiltInDateFormat(49));
}

// cutUtf8 trims to at most the given byte count without splitting a character: ten é make 20
// bytes; a limit of 7 would end inside the fourth é, so three (6 bytes) remain, while a limit of 8
// keeps four whole ones.
TEST(WorkbookCellText, CutKeepsWholeUtf8Characters)
{
    std::string accents;
    for (int i = 0; i < 10; ++i)
        accents += "é"; // two bytes each
    std::string cut = accents;
    cutUtf8(cut, 7);
    EXPECT_EQ(cut, "ééé");
    cut = accents;
    cutUtf8(cut, 8);
    EXPECT_EQ(cut, "éééé");
}

// plainNumber decides what writeWorkbook stores as a number cell: surrounding spaces are trimmed
// and a single sign and an exponent are allowed, while a decimal comma, units, hexadecimal, inf,
// nan, the overflowing 1e999, a double sign or two points make it return false.
TEST(WorkbookWriter, PlainNumbersAreToldFromTexts)
{
    double value = 0;
    EXPECT_TRUE(plainNumber(" 343.6 ", value));
    EXPECT_EQ(value, 343.6);
    EXPECT_TRUE(plainNumber("-1e-05", value));
    EXPECT_EQ(value, -1e-5);
    EXPECT_TRUE(plainNumber("+7", value));
    EXPECT_EQ(value, 7);
    for (const char* text : {"", " ", "<0,5", "12,5", "12 mg", "0x1A", "inf", "nan", "1e999", "G1",
                             "++1", "1.2.3"})
        EXPECT_FALSE(plainNumber(text, value)) << text;
}

// ---- The real workbooks ----------------------------------------------------------------------

struct CellCase {
    // 1-based row, as cell() takes it.
    int row;
    // 1-based column, so column A is 1.
    int column;
    // Expected text; empty for a cell that holds nothing or lies past the sheet's data.
    const char* text;
};

struct RealWorkbookCase {
    // File name under kWorkbooks.
    const char* file;
    // 1-based sheet passed to open.
    int sheet;
    // Every sheet name in workbook order, whichever sheet is opened.
    std::vector<std::string> sheets;
    // Expected extent of the opened sheet: the last row and, below, the last column holding data.
    int lastRow;
    int lastColumn;
    // Cells sampled across the sheet, including some just past the extent that must read as empty.
    std::vector<CellCase> cells;
};

// Lets gtest print a failing case as its file and sheet instead of the raw bytes of the struct.
void PrintTo(const RealWorkbookCase& c, std::ostream* os)
{
    *os << c.file << " sheet " << c.sheet;
}

class WorkbookRealFiles : public ::testing::TestWithParam<RealWorkbookCase> {};

// Opens at the given sheet and checks the names, the sheet kept, the extent and every sampled
// cell; the streamed row and column pinpoint a single wrong cell.
TEST_P(WorkbookRealFiles, HoldTheCellsTheLaboratoryWrote)
{
    const auto& c = GetParam();
    BuiltInWorkbook workbook;
    auto opened = workbook.open(kWorkbooks + "/" + c.file, c.sheet);
    // The text after << is evaluated only when the assertion fails, so error() is read only when
    // open really returned an error.
    ASSERT_TRUE(opened.has_value()) << opened.error().message;
    EXPECT_EQ(workbook.sheetNames(), c.sheets);
    EXPECT_EQ(workbook.sheet(), c.sheet);
    EXPECT_EQ(workbook.lastRow(), c.lastRow);
    EXPECT_EQ(workbook.lastColumn(), c.lastColumn);
    for (const CellCase& cell : c.cells)
        EXPECT_EQ(workbook.cell(cell.row, cell.column), cell.text)
            << "row " << cell.row << ", column " << cell.column;
}

// Three formats are covered: lab_fr.xlsx with accented headers and a text like <0,5 kept as
// written, lab_en.ods opened once on each of its two sheets, and lab_legacy.xls whose decimal
// commas come back as written. Cells such as {34, 1} and {33, 16} lie one past the expected extent
// and must read as empty.
INSTANTIATE_TEST_SUITE_P(
    WorkbookLaboratories, WorkbookRealFiles,
    ::testing::Values(
        RealWorkbookCase{"lab_fr.xlsx", 1, {"Analyses"}, 33, 15,
                         {{1, 1, "Résultats d'analyses d'eaux souterraines - campagne de mars 2016"},
                          {2, 1, "Lieu : Kwale County (Kenya) - concentrations en mg/L"},
                          {2, 2, ""},
                          {3, 1, "NOM"},
                          {3, 2, "Libellé"},
                          {3, 4, "T° eau (°C)"},
                          {3, 6, "Conductivité à 25°C"},
                          {3, 11, "Hydrogénocarbonates"},
                          {3, 15, "Groupe"},
                          {4, 1, "Foot Print Childeren Home/School"},
                          {4, 2, "Sandstones"},
                          {4, 3, "01/03/2016"},
                          {4, 4, "27.9"},
                          {4, 5, "5.61"},
                          {4, 6, "343.6"},
                          {4, 7, "2.46"},
                          {4, 8, "6.86"},
                          {4, 14, "1.07"},
                          {4, 15, "G1"},
                          {14, 1, "Ukunda Scheme Kwa Boga"}, // analysis 11
                          {14, 14, "<0,5"},
                          {19, 1, "Kilole Primary School"}, // analysis 16
                          {19, 10, ""},
                          {19, 11, "61.02"},
                          {33, 1, "Hotspring on the Tributary fo Ramisi River"},
                          {33, 3, "10/03/2016"},
                          {33, 4, "59.3"},
                          {33, 6, "10240"},
                          {33, 9, "1854.8"},
                          {33, 13, "0.231"},
                          {33, 14, "0.721"},
                          {33, 15, "G7"},
                          {34, 1, ""},
                          {33, 16, ""}}},
        RealWorkbookCase{"lab_en.ods", 2, {"Notes", "Results"}, 32, 14,
                         {{1, 1, "Kwale County groundwater survey - June 2016 campaign - laboratory "
                                 "results"},
                          {2, 1, "SAMPLE"},
                          {2, 3, "Sampling date"},
                          {2, 4, "T°C (field)"},
                          {2, 6, "Conductivity (µS/cm)"},
                          {2, 14, "NO3 (mg/L)"},
                          {3, 1, "Foot Print Childeren Home/School"},
                          {3, 3, "2016-06-06"},
                          {3, 4, "27.5"},
                          {3, 5, "5.78"},
                          {3, 6, "311.7"},
                          {3, 7, "2.96"},
                          {3, 8, "6.8"},
                          {3, 14, "0.335"},
                          {32, 1, "Mwachande Bridge"},
                          {32, 3, "2016-06-09"},
                          {32, 6, "3211"},
                          {32, 9, "555.3"},
                          {32, 14, "0.25"},
                          {33, 1, ""},
                          {3, 15, ""}}},
        RealWorkbookCase{"lab_en.ods", 1, {"Notes", "Results"}, 5, 1,
                         {{1, 1, "Laboratory notes"},
                          {4, 1, "Survey: Kwale County (Kenya), June 2016 campaign."},
                          {5, 1, "Results: see the sheet Results."},
                          {6, 1, ""}}},
        RealWorkbookCase{"lab_legacy.xls", 1, {"Feuil1"}, 21, 12,
                         {{1, 1, "Nom"},
                          {1, 2, "Date prélèvement"},
                          {1, 4, "COND mS/cm"},
                          {1, 12, "NO3"},
                          {2, 1, "Eshu Bridge - Ramisi river"},
                          {2, 2, "10/03/2016"},
                          {2, 3, "8,92"},
                          {2, 4, "7,849"},
                          {2, 5, "21,49"},
                          {2, 7, "1471,6"},
                          {2, 12, "1,38"},
                          {21, 1, "Vingujini opp Msambweni Police"},
                          {21, 2, "05/03/2016"},
                          {21, 4, "1,156"},
                          {21, 9, "299"},
                          {21, 12, "0,226"},
                          {22, 1, ""}}}));

// open without a sheet number starts on sheet 1. setCell changes only the loaded copy and
// stretches the extent to the new cell, here to 40 rows and 20 columns. A failed selectSheet keeps
// the current sheet and its edits, a successful one reloads that sheet from the file and drops
// them, and close empties everything.
TEST(WorkbookRealFile, SheetsAreSwitchedAndTheFileIsNeverWritten)
{
    const std::string path = kWorkbooks + "/lab_en.ods";
    const std::string before = test::readBytes(path);
    BuiltInWorkbook workbook;
    ASSERT_TRUE(workbook.open(path).has_value());
    EXPECT_EQ(workbook.cell(1, 1), "Laboratory notes");
    ASSERT_TRUE(workbook.selectSheet(2).has_value());
    EXPECT_EQ(workbook.cell(2, 1), "SAMPLE");
    workbook.setCell(2, 1, "NOM");
    workbook.setCell(40, 20, "added");
    EXPECT_EQ(workbook.cell(2, 1), "NOM");
    EXPECT_EQ(workbook.cell(40, 20), "added");
    EXPECT_EQ(workbook.lastRow(), 40);
    EXPECT_EQ(workbook.lastColumn(), 20);

    // A sheet that does not exist leaves the current one as it was.
    auto missing = workbook.selectSheet(3);
    ASSERT_FALSE(missing.has_value());
    // The fragment names the refused sheet number, so a message about some other sheet would not
    // match.
    EXPECT_TRUE(contains(missing.error().message, "feuille 3")) << missing.error().message;
    EXPECT_EQ(workbook.sheet(), 2);
    EXPECT_EQ(workbook.cell(2, 1), "NOM");

    // Selecting the sheet again reads it from the file, without the edits.
    ASSERT_TRUE(workbook.selectSheet(2).has_value());
    EXPECT_EQ(workbook.cell(2, 1), "SAMPLE");
    workbook.close();
    // After close the object reports sheet 0, the same as before any open.
    EXPECT_EQ(workbook.sheet(), 0);
    EXPECT_TRUE(workbook.sheetNames().empty());
    // Reading a cell after close gives empty text rather than an error.
    EXPECT_EQ(workbook.cell(2, 1), "");
    // The file is compared byte for byte with the copy read before opening, showing that none of
    // the edits reached it.
    EXPECT_EQ(test::readBytes(path), before);
}

// Each open replaces the previous workbook entirely: after the xls, the xlsx shows only its own
// single sheet, and reopening the xls brings its cells back.
TEST(WorkbookRealFile, OneObjectOpensOneWorkbookAfterAnother)
{
    BuiltInWorkbook workbook;
    ASSERT_TRUE(workbook.open(kWorkbooks + "/lab_legacy.xls").has_value());
    ASSERT_TRUE(workbook.open(kWorkbooks + "/lab_fr.xlsx").has_value());
    EXPECT_EQ(workbook.sheetNames(), std::vector<std::string>{"Analyses"});
    EXPECT_EQ(workbook.cell(3, 1), "NOM");
    ASSERT_TRUE(workbook.open(kWorkbooks + "/lab_legacy.xls").has_value());
    EXPECT_EQ(workbook.cell(1, 1), "Nom");
}

// Sheets are numbered from 1, so for this one-sheet file 0, 2 and -1 are all refused by open
// itself. The message must name both the number and the file, and the object must stay with no
// sheet selected.
TEST(WorkbookRealFile, ASheetOutOfRangeIsRefusedAtOpen)
{
    for (int sheet : {0, 2, -1}) {
        BuiltInWorkbook workbook;
        auto opened = workbook.open(kWorkbooks + "/lab_fr.xlsx", sheet);
        ASSERT_FALSE(opened.has_value()) << sheet;
        EXPECT_TRUE(contains(opened.error().message, "pas de feuille " + std::to_string(sheet)))
            << opened.error().message;
        EXPECT_TRUE(contains(opened.error().message, "lab_fr.xlsx"));
        EXPECT_EQ(workbook.sheet(), 0);
    }
}

// Each real file is copied under a misleading name, one with no extension at all, and must still
// open with its own content, so the reader must tell the format from the bytes.
TEST(WorkbookRealFile, TheFormatComesFromTheBytesNotTheName)
{
    test::TempDir dir;
    const auto xlsx = dir.write("analyses.ods", test::readBytes(kWorkbooks + "/lab_fr.xlsx"));
    const auto ods = dir.write("analyses.xls", test::readBytes(kWorkbooks + "/lab_en.ods"));
    const auto xls = dir.write("analyses", test::readBytes(kWorkbooks + "/lab_legacy.xls"));
    BuiltInWorkbook workbook;
    ASSERT_TRUE(workbook.open(xlsx).has_value());
    EXPECT_EQ(workbook.cell(4, 6), "343.6");
    ASSERT_TRUE(workbook.open(ods, 2).has_value());
    EXPECT_EQ(workbook.cell(32, 6), "3211");
    ASSERT_TRUE(workbook.open(xls).has_value());
    EXPECT_EQ(workbook.cell(2, 4), "7,849");
}

// ---- Workbooks made here ------------------------------------------------------------------

using Parts = std::vector<std::pair<std::string, std::string>>;

// Writes a zip of name and content pairs with libzip. The buffers are added without copying and
// libzip reads them at zip_close, so parts must outlive that call, which holds because the caller
// owns them.
void writeZip(const std::filesystem::path& path, const Parts& parts)
{
    int error = 0;
    // ZIP_TRUNCATE empties any archive already at the path, so a second call on the same path
    // replaces it instead of adding to it.
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, bytes] : parts) {
        zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        ASSERT_NE(source, nullptr);
        ASSERT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0);
    }
    ASSERT_EQ(zip_close(zip), 0);
}

// Relationships for the feature workbook: rId1 targets a path relative to xl/ and rId2 an absolute
// path from the archive root, so both ways of resolving a target are exercised; rId3 and rId4 lead
// to the shared strings and styles.
const char* const kWorkbookRels =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/other.xml"/>)"
    R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
    R"(<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(</Relationships>)";

// Builds xl/workbook.xml around a caller-given workbookPr element, which is how the tests switch
// the date base. The sheetIds (7, then 1) are out of list order too, and the names are expected in
// list order, Données first.
std::string workbookXml(const std::string& workbookPr)
{
    // The sheets listed in an order other than their parts' names, the second with a prefix.
    return R"(<x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
           R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)" +
           workbookPr +
           R"(<x:sheets><x:sheet name="Données" sheetId="7" r:id="rId1"/>)"
           R"(<x:sheet name="Autre" sheetId="1" r:id="rId2"/></x:sheets></x:workbook>)";
}

// cellXfs maps the style index s to format ids 0, 14, 164, 165, 166 and 2. 164 and 166 are date
// codes, one with a time and one with a month name; 165 has its m and g only in quoted text; 2 is
// a built-in number format. So s=1, 2 and 4 give dates, and s=3 and 5 give numbers.
const char* const kStyles =
    R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<numFmts count="3"><numFmt numFmtId="164" formatCode="dd/mm/yyyy\ hh:mm"/>)"
    R"(<numFmt numFmtId="165" formatCode="0.00&quot; mg/L&quot;"/>)"
    R"(<numFmt numFmtId="166" formatCode="[$-40C]d\ mmmm\ yyyy;@"/></numFmts>)"
    R"(<cellXfs count="6"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/>)"
    R"(<xf numFmtId="165"/><xf numFmtId="166"/><xf numFmtId="2"/></cellXfs></styleSheet>)";

// Three shared strings: a plain one; one split into three formatted runs whose texts, including a
// preserved inner space, must be joined; and one carrying a phonetic guide whose text must be left
// out.
const char* const kSharedStrings =
    R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="3" uniqueCount="3">)"
    R"(<si><t>Nom</t></si>)"
    R"(<si><r><rPr><b/></rPr><t>Conduc</t></r><r><t xml:space="preserve">tivité </t></r><r><t>à 25°C</t></r></si>)"
    R"(<si><t>Puits</t><rPh sb="0" eb="1"><t>PHONETIC</t></rPh></si>)"
    R"(</sst>)";

// Wraps row XML in a minimal worksheet in the main spreadsheet namespace.
std::string sheetXml(const std::string& rows)
{
    return R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
           R"(<sheetData>)" +
           rows + R"(</sheetData></worksheet>)";
}

// Row 1 holds shared strings, including index 99, past the three defined. Row 3 holds inline
// strings, a formula's cached text, booleans, an error, numbers and styled serials. The next row
// has cells without r, which follow the previous cell; then a row whose r is not a number; then
// row 12 with a negative number and a t="d" ISO date.
const std::string kFeatureRows =
    R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c>)"
    R"(<c r="D1" t="s"><v>99</v></c></row>)"
    R"(<row r="3"><c r="A3" t="inlineStr"><is><t>Forage été</t></is></c>)"
    R"(<c r="B3" t="inlineStr"><is><r><t>Ri</t></r><r><t>che</t></r></is></c>)"
    R"(<c r="C3" t="str"><f>A3&amp;"x"</f><v>Forage étéx</v></c>)"
    R"(<c r="D3" t="b"><v>1</v></c><c r="E3" t="b"><v>0</v></c>)"
    R"(<c r="F3" t="e"><f>1/0</f><v>#DIV/0!</v></c>)"
    R"(<c r="G3" t="n"><v>27.899999999999999</v></c><c r="H3"><v>1E-05</v></c>)"
    R"(<c r="I3" s="1"><v>42430</v></c><c r="J3" s="2"><v>42430.625</v></c>)"
    R"(<c r="K3" s="3"><v>2.4649999999999999</v></c><c r="L3" s="4"><v>42804</v></c>)"
    R"(<c r="M3" s="5"><v>60</v></c><c r="N3" s="1"><v>60</v></c><c r="O3" s="9"><v>5</v></c></row>)"
    R"(<row><c><v>1</v></c><c><v>2</v></c><c r="E4"><v>5</v></c><c><v>6</v></c></row>)"
    R"(<row r="AA"><c t="inlineStr"><is><t>row after</t></is></c></row>)"
    R"(<row r="12"><c r="B12"><v>-0.5</v></c><c r="C12" t="d"><v>2016-03-01T00:00:00</v></c></row>)";

// Parts of a two-sheet xlsx. [Content_Types].xml holds no entries, and kMinimalXlsx below has none
// at all, yet both open, so the reader does not rely on content types.
Parts featureWorkbook(const std::string& workbookPr)
{
    return {{"[Content_Types].xml", "<Types/>"},
            {"xl/workbook.xml", workbookXml(workbookPr)},
            {"xl/_rels/workbook.xml.rels", kWorkbookRels},
            {"xl/sharedStrings.xml", kSharedStrings},
            {"xl/styles.xml", kStyles},
            {"xl/worksheets/sheet1.xml", sheetXml(kFeatureRows)},
            {"xl/worksheets/other.xml",
             sheetXml(R"(<row r="2"><c r="C2" t="inlineStr"><is><t>ailleurs</t></is></c></row>)")}};
}

class WorkbookXlsx : public ::testing::TestWithParam<bool> {};

// Runs once per date base; only the serial-date cells differ between the two runs.
TEST_P(WorkbookXlsx, ReadsEveryKindOfCell)
{
    const bool base1904 = GetParam();
    test::TempDir dir;
    const auto path = dir / "features.xlsx";
    // The 1900 run still passes a workbookPr, with an unrelated attribute, so only date1904 can be
    // what switches the base.
    writeZip(path, featureWorkbook(base1904 ? R"(<x:workbookPr date1904="true"/>)"
                                            : R"(<x:workbookPr defaultThemeVersion="1"/>)"));
    BuiltInWorkbook workbook;
    auto opened = workbook.open(path);
    ASSERT_TRUE(opened.has_value()) << opened.error().message;
    EXPECT_EQ(workbook.sheetNames(), (std::vector<std::string>{"Données", "Autre"}));

    // With the 1904 base every serial lands 1462 days later: 42430 gives 02/03/2020 instead of
    // 01/03/2016. 60 gives 01/03/1904, since 1904 had a real 29 February, instead of the
    // spreadsheet's 29/02/1900. G3's 27.899999999999999 reads 27.9 by the 15-digit rule, and M3
    // with s=5 is format 2, so it stays 60.
    const std::vector<CellCase> cells = {
        {1, 1, "Nom"},
        {1, 2, "Conductivité à 25°C"}, // rich text runs joined
        {1, 3, "Puits"},               // the phonetic guide left out
        {1, 4, ""},                    // a shared string that does not exist
        {3, 1, "Forage été"},
        {3, 2, "Riche"},
        {3, 3, "Forage étéx"},
        {3, 4, "TRUE"},
        {3, 5, "FALSE"},
        {3, 6, "#DIV/0!"},
        {3, 7, "27.9"},
        {3, 8, "0.00001"},
        {3, 9, base1904 ? "02/03/2020" : "01/03/2016"},  // built-in format 14
        {3, 10, base1904 ? "02/03/2020" : "01/03/2016"}, // custom format with a time
        {3, 11, "2.465"},                                // "0.00 mg/L" is no date
        {3, 12, base1904 ? "11/03/2021" : "10/03/2017"}, // "[$-40C]d mmmm yyyy"
        {3, 13, "60"},
        {3, 14, base1904 ? "01/03/1904" : "29/02/1900"},
        {3, 15, "5"}, // a style index past the list
        {4, 1, "1"},  // cells and rows without a reference follow the previous one
        {4, 2, "2"},
        {4, 5, "5"},
        {4, 6, "6"},
        {5, 1, "row after"},
        {12, 2, "-0.5"},
        {12, 3, "01/03/2016"},
    };
    for (const CellCase& cell : cells)
        EXPECT_EQ(workbook.cell(cell.row, cell.column), cell.text)
            << "row " << cell.row << ", column " << cell.column;
    // The extent is set by row 12 and column O, the fifteenth, the furthest filled row and column.
    EXPECT_EQ(workbook.lastRow(), 12);
    EXPECT_EQ(workbook.lastColumn(), 15);

    // The second sheet is reached through the absolute target /xl/worksheets/other.xml, and its
    // extent is computed anew for that sheet alone.
    ASSERT_TRUE(workbook.selectSheet(2).has_value());
    EXPECT_EQ(workbook.cell(2, 3), "ailleurs");
    EXPECT_EQ(workbook.lastRow(), 2);
    EXPECT_EQ(workbook.lastColumn(), 3);
}

// The name generator turns the bool into 1900 or 1904 so the two runs are told apart in the
// output.
INSTANTIATE_TEST_SUITE_P(WorkbookDateBases, WorkbookXlsx, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "1904" : "1900"; });

// ---- OpenDocument made here ---------------------------------------------------------------

std::string odsContent(const std::string& tables)
{
    // content.xml with the office, table and text namespaces around the given tables; it starts
    // with an XML declaration, which the entity test later replaces.
    return R"(<?xml version="1.0" encoding="UTF-8"?>)"
           R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
           R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" )"
           R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0">)"
           R"(<office:body><office:spreadsheet>)" +
           tables + R"(</office:spreadsheet></office:body></office:document-content>)";
}

// Writes made.ods in dir with a mimetype entry, content.xml and a stub manifest; the mimetype can
// be overridden. Every call uses the same name, so a second call within one test overwrites the
// first.
std::filesystem::path writeOds(const test::TempDir& dir, const std::string& tables,
                               const std::string& mimetype =
                                   "application/vnd.oasis.opendocument.spreadsheet")
{
    const auto path = dir / "made.ods";
    writeZip(path, {{"mimetype", mimetype},
                    {"content.xml", odsContent(tables)},
                    {"META-INF/manifest.xml", "<manifest/>"}});
    return path;
}

// The header rows and the row group are read as plain rows 1 and 2. In row 1, text:s adds one
// space or c spaces, text:tab adds a tab, separate paragraphs and a line break become newlines, a
// span keeps its text, office:string-value wins over the shown text, and an annotation's paragraph
// is dropped.
TEST(WorkbookOds, ReadsEveryKindOfCell)
{
    test::TempDir dir;
    const auto path = writeOds(
        dir,
        R"(<table:table table:name="Première">)"
        R"(<table:table-header-rows><table:table-row>)"
        R"(<table:table-cell office:value-type="string"><text:p>Nom</text:p></table:table-cell>)"
        R"(<table:table-cell office:value-type="string"><text:p>a<text:s/>b<text:s text:c="3"/>c<text:tab/>d</text:p></table:table-cell>)"
        R"(<table:table-cell office:value-type="string"><text:p>ligne 1</text:p><text:p>ligne <text:span>2</text:span><text:line-break/>fin</text:p></table:table-cell>)"
        R"(<table:table-cell office:value-type="string" office:string-value="valeur"><text:p>affiché</text:p></table:table-cell>)"
        R"(<table:table-cell><text:p>sans type<office:annotation><text:p>commentaire</text:p></office:annotation></text:p></table:table-cell>)"
        R"(</table:table-row></table:table-header-rows>)"
        R"(<table:table-row-group><table:table-row>)"
        R"(<table:table-cell office:value-type="float" office:value="27.899999999999999"><text:p>27,9</text:p></table:table-cell>)"
        R"(<table:table-cell office:value-type="percentage" office:value="0.125"><text:p>12,5 %</text:p></table:table-cell>)"
        R"(<table:table-cell office:value-type="currency" office:value="-3"><text:p>-3,00 €</text:p></table:table-cell>)"
        R"(<table:table-cell office:value-type="date" office:date-value="2016-03-01T10:30:00"><text:p>01/03/16</text:p></table:table-cell>)"
        R"(<table:table-cell office:value-type="boolean" office:boolean-value="true"><text:p>VRAI</text:p></table:table-cell>)"
        R"(<table:table-cell office:value-type="boolean" office:boolean-value="false"><text:p>FAUX</text:p></table:table-cell>)"
        R"(<table:table-cell table:number-columns-spanned="2" office:value-type="string"><text:p>fusion</text:p></table:table-cell>)"
        R"(<table:covered-table-cell/>)"
        R"(<table:table-cell table:number-columns-repeated="2" office:value-type="float" office:value="1e-05"/>)"
        R"(</table:table-row></table:table-row-group>)"
        R"(<table:table-row table:number-rows-repeated="2"><table:table-cell table:number-columns-repeated="3"/>)"
        R"(<table:table-cell office:value-type="string"><text:p>x</text:p></table:table-cell></table:table-row>)"
        R"(</table:table>)"
        R"(<table:table table:name="Vide"><table:table-row><table:table-cell/></table:table-row></table:table>)");
    BuiltInWorkbook workbook;
    auto opened = workbook.open(path);
    ASSERT_TRUE(opened.has_value()) << opened.error().message;
    EXPECT_EQ(workbook.sheetNames(), (std::vector<std::string>{"Première", "Vide"}));
    // Typed cells use their stored value, not the shown text: 27,9 reads 27.9, 12,5 % reads 0.125,
    // and a date-time keeps only the day. The spanned cell fills column 7 and its covered cell is
    // column 8, empty; the repeated float fills columns 9 and 10; the row repeated twice puts x in
    // column 4 of rows 3 and 4.
    const std::vector<CellCase> cells = {
        {1, 1, "Nom"},
        {1, 2, "a b   c\td"},
        {1, 3, "ligne 1\nligne 2\nfin"},
        {1, 4, "valeur"},
        {1, 5, "sans type"},
        {2, 1, "27.9"},
        {2, 2, "0.125"},
        {2, 3, "-3"},
        {2, 4, "01/03/2016"},
        {2, 5, "TRUE"},
        {2, 6, "FALSE"},
        {2, 7, "fusion"},
        {2, 8, ""},
        {2, 9, "0.00001"},
        {2, 10, "0.00001"},
        {3, 4, "x"},
        {4, 4, "x"},
        {3, 1, ""},
        {5, 4, ""},
    };
    for (const CellCase& cell : cells)
        EXPECT_EQ(workbook.cell(cell.row, cell.column), cell.text)
            << "row " << cell.row << ", column " << cell.column;
    // Row 4 and column 10 are the last with content; row 5 lies past the data and reads as empty.
    EXPECT_EQ(workbook.lastRow(), 4);
    EXPECT_EQ(workbook.lastColumn(), 10);

    // A table whose only cell is empty has an extent of 0 by 0.
    ASSERT_TRUE(workbook.selectSheet(2).has_value());
    EXPECT_EQ(workbook.lastRow(), 0);
    EXPECT_EQ(workbook.lastColumn(), 0);
}

// Rows 1 + 1 048 574 + 1 make exactly 1 048 576, and every row spans 16 384 columns, the full
// sheet. The empty repeats must only advance the position, so the 7 lands in the very last cell
// and sets the extent to its maximum.
TEST(WorkbookOds, RepeatedEmptyRowsAndColumnsAreOnlyCounted)
{
    test::TempDir dir;
    const auto path = writeOds(
        dir, R"(<table:table table:name="Feuille1">)"
             R"(<table:table-column table:number-columns-repeated="16384"/>)"
             R"(<table:table-row><table:table-cell office:value-type="string"><text:p>SAMPLE</text:p></table:table-cell>)"
             R"(<table:table-cell table:number-columns-repeated="16383"/></table:table-row>)"
             R"(<table:table-row table:number-rows-repeated="1048574"><table:table-cell table:number-columns-repeated="16384"/></table:table-row>)"
             R"(<table:table-row><table:table-cell table:number-columns-repeated="16383"/>)"
             R"(<table:table-cell office:value-type="float" office:value="7"/></table:table-row>)"
             R"(</table:table>)");
    BuiltInWorkbook workbook;
    auto opened = workbook.open(path);
    ASSERT_TRUE(opened.has_value()) << opened.error().message;
    EXPECT_EQ(workbook.cell(1, 1), "SAMPLE");
    EXPECT_EQ(workbook.cell(1048576, 16384), "7");
    EXPECT_EQ(workbook.lastRow(), 1048576);
    EXPECT_EQ(workbook.lastColumn(), 16384);
}

struct OdsLimitCase {
    // Suffix of the test name, also printed by PrintTo.
    const char* name;
    // Rows placed inside a single table named T.
    const char* table;
    // Fragment the refusal message must contain, naming the limit that was passed.
    const char* says;
};

void PrintTo(const OdsLimitCase& c, std::ostream* os)
{
    *os << c.name;
}

class WorkbookOdsLimits : public ::testing::TestWithParam<OdsLimitCase> {};

// Each table would pass a limit once its repeats were applied; open must fail with TableTooLarge
// and a message naming both the limit and made.ods.
TEST_P(WorkbookOdsLimits, FilledRepeatsPastTheLimitsAreRefusedBeforeExpanding)
{
    test::TempDir dir;
    const auto path = writeOds(dir, std::string(R"(<table:table table:name="T">)") +
                                        GetParam().table + "</table:table>");
    BuiltInWorkbook workbook;
    auto opened = workbook.open(path);
    ASSERT_FALSE(opened.has_value());
    EXPECT_EQ(opened.error().cause, ErrorCause::TableTooLarge);
    EXPECT_TRUE(contains(opened.error().message, GetParam().says)) << opened.error().message;
    EXPECT_TRUE(contains(opened.error().message, "made.ods"));
}

// every_cell_filled stays within the sheet's rows and columns but asks for 1 048 576 × 16 384,
// about 17.2 billion filled cells, far past 10 000 000. The next two cases repeat 2 000 000 rows
// and 1 000 000 000 columns. huge_counts uses 99999999999999999999 for both, more than a 64-bit
// integer holds, and must still be refused, naming the column limit.
INSTANTIATE_TEST_SUITE_P(
    WorkbookRepeats, WorkbookOdsLimits,
    ::testing::Values(
        OdsLimitCase{"every_cell_filled",
                     R"(<table:table-row table:number-rows-repeated="1048576">)"
                     R"(<table:table-cell table:number-columns-repeated="16384" office:value-type="float" office:value="1"/>)"
                     R"(</table:table-row>)",
                     "10 000 000 cellules"},
        OdsLimitCase{"rows_past_the_sheet",
                     R"(<table:table-row table:number-rows-repeated="2000000">)"
                     R"(<table:table-cell office:value-type="float" office:value="1"/></table:table-row>)",
                     "1 048 576 lignes"},
        OdsLimitCase{"columns_past_the_sheet",
                     R"(<table:table-row><table:table-cell table:number-columns-repeated="1000000000" )"
                     R"(office:value-type="string"><text:p>x</text:p></table:table-cell></table:table-row>)",
                     "16 384 colonnes"},
        OdsLimitCase{"huge_counts",
                     R"(<table:table-row table:number-rows-repeated="99999999999999999999">)"
                     R"(<table:table-cell table:number-columns-repeated="99999999999999999999" )"
                     R"(office:value-type="string"><text:p>x</text:p></table:table-cell></table:table-row>)",
                     "16 384 colonnes"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Written by writeWorkbook, read back --------------------------------------------------

std::vector<WorkbookSheet> twoSheets()
{
    // Rows of texts for writeWorkbook; the first row becomes bold. Row 4 is one value shorter than
    // the header. Some texts are numbers only once trimmed, like " 343.6 ", and others are not
    // numbers at all, like "12 mg" and "<0,5".
    return {{"Analyses",
             {{"Nom", "pH", "Conductivité (µS/cm)", "Ca", "NO3", "Date"},
              {"Forage Kinondo é", "7.2", " 343.6 ", "1e-05", "<0,5", "01/03/2016"},
              {"Source chaude", "8.57", "10240", "-0.231", "", "2016-06-09"},
              {"", "", "12 mg", "007", "1.5e20"}}},
            {"Notes", {{"Remarque : eau très minéralisée"}, {}, {"fin"}}}};
}

// Checks the read-back of twoSheets by any route: texts plainNumber accepts come back as number
// texts (1e-05 as 0.00001, 007 as 7, 1.5e20 as 1.5e+20), while dates given as text stay exactly as
// written. Analyses spans 4 by 6, set by its longest row, and Notes has 3 rows, the middle one
// empty.
void expectTwoSheets(BuiltInWorkbook& workbook)
{
    EXPECT_EQ(workbook.sheetNames(), (std::vector<std::string>{"Analyses", "Notes"}));
    const std::vector<CellCase> cells = {
        {1, 1, "Nom"}, {1, 3, "Conductivité (µS/cm)"},
        {2, 1, "Forage Kinondo é"},
        {2, 2, "7.2"}, {2, 3, "343.6"}, // a number once trimmed: written as a number
        {2, 4, "0.00001"}, {2, 5, "<0,5"}, {2, 6, "01/03/2016"},
        {3, 2, "8.57"}, {3, 3, "10240"}, {3, 4, "-0.231"}, {3, 5, ""}, {3, 6, "2016-06-09"},
        {4, 1, ""}, {4, 3, "12 mg"}, {4, 4, "7"}, {4, 5, "1.5e+20"},
    };
    for (const CellCase& cell : cells)
        EXPECT_EQ(workbook.cell(cell.row, cell.column), cell.text)
            << "row " << cell.row << ", column " << cell.column;
    EXPECT_EQ(workbook.lastRow(), 4);
    EXPECT_EQ(workbook.lastColumn(), 6);
    ASSERT_TRUE(workbook.selectSheet(2).has_value());
    EXPECT_EQ(workbook.cell(1, 1), "Remarque : eau très minéralisée");
    EXPECT_EQ(workbook.cell(3, 1), "fin");
    EXPECT_EQ(workbook.lastRow(), 3);
}

// The part of a zip as text, to look at what was written.
std::string zipPart(const std::filesystem::path& path, const char* name)
{
    // Returns empty text when the archive or the part cannot be opened, so the later contains
    // checks fail instead of the test crashing.
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!zip)
        return {};
    std::string out;
    if (zip_file_t* part = zip_fopen(zip, name, 0)) {
        char chunk[4096];
        zip_int64_t n = 0;
        // Reads 4 KiB at a time until zip_fread returns 0 at the end or a negative value on error.
        while ((n = zip_fread(part, chunk, sizeof chunk)) > 0)
            out.append(chunk, static_cast<size_t>(n));
        zip_fclose(part);
    }
    // zip_discard closes the read-only archive without writing anything back.
    zip_discard(zip);
    return out;
}

// Writes, reopens and compares through expectTwoSheets, then looks inside the written sheet XML at
// how each value was stored.
TEST(WorkbookWriter, WrittenWorkbookReadsBack)
{
    test::TempDir dir;
    const auto path = dir / "written.xlsx";
    auto written = writeWorkbook(path, twoSheets());
    ASSERT_TRUE(written.has_value()) << written.error().message;
    BuiltInWorkbook workbook;
    auto opened = workbook.open(path);
    ASSERT_TRUE(opened.has_value()) << opened.error().message;
    expectTwoSheets(workbook);

    // Numbers are number cells, texts are strings, and only the first row is bold.
    const std::string sheet = zipPart(path, "xl/worksheets/sheet1.xml");
    // A number cell has no t attribute, a text such as 12 mg is a shared string (t="s"), and only
    // header cells carry style 1, whose font in styles.xml is bold.
    EXPECT_TRUE(contains(sheet, R"(<c r="C2"><v>343.6</v></c>)")) << sheet;
    EXPECT_TRUE(contains(sheet, R"(<c r="D4"><v>7</v></c>)")) << sheet;
    EXPECT_TRUE(contains(sheet, R"(<c r="C4" t="s">)")) << sheet;
    EXPECT_TRUE(contains(sheet, R"(<c r="A1" s="1" t="s">)")) << sheet;
    EXPECT_TRUE(contains(sheet, R"(<c r="B1" s="1" t="s">)")) << sheet;
    EXPECT_FALSE(contains(sheet, R"(<c r="A2" s=)")) << sheet;
    EXPECT_TRUE(contains(zipPart(path, "xl/styles.xml"), "<b/>"));
}

// writeWorkbook refuses an empty sheet list, a sheet name containing a slash, two sheets with one
// name, and a path in a directory that does not exist; the slash case must also leave no file
// behind.
TEST(WorkbookWriter, RefusalsAreErrors)
{
    test::TempDir dir;
    auto noSheet = writeWorkbook(dir / "none.xlsx", {});
    ASSERT_FALSE(noSheet.has_value());
    EXPECT_EQ(noSheet.error().cause, ErrorCause::FileUnwritable);

    auto badName = writeWorkbook(dir / "bad.xlsx", {{"a/b", {{"x"}}}});
    ASSERT_FALSE(badName.has_value());
    EXPECT_TRUE(contains(badName.error().message, "a/b")) << badName.error().message;
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.xlsx"));

    auto twice = writeWorkbook(dir / "twice.xlsx", {{"Feuille", {{"x"}}}, {"Feuille", {{"y"}}}});
    ASSERT_FALSE(twice.has_value());

    auto nowhere = writeWorkbook(dir / "missing" / "dir.xlsx", {{"Feuille", {{"x"}}}});
    ASSERT_FALSE(nowhere.has_value());
    EXPECT_EQ(nowhere.error().cause, ErrorCause::FileUnwritable);
    EXPECT_TRUE(contains(nowhere.error().message, "dir.xlsx"));
}

// command -v exits with 0 only when soffice is found on PATH; its output is discarded.
bool sofficeOnPath()
{
    return std::system("command -v soffice >/dev/null 2>&1") == 0;
}

// Converts the written xlsx to ods with LibreOffice and reads that back, so the ods path of the
// reader meets a file it did not make itself; skipped when soffice is absent.
TEST(WorkbookWriter, LibreOfficeConversionToOdsReadsBack)
{
    if (!sofficeOnPath())
        GTEST_SKIP() << "soffice is not on PATH: the conversion to .ods cannot be made";
    test::TempDir dir;
    const auto xlsx = dir / "written.xlsx";
    ASSERT_TRUE(writeWorkbook(xlsx, twoSheets()).has_value());
    // A fresh user profile inside the temporary directory keeps the conversion away from the
    // user's own LibreOffice profile, and timeout 180 bounds a conversion that hangs.
    const std::string profile = (dir / "profile").string();
    const std::string command = "timeout 180 soffice --headless -env:UserInstallation=file://" +
                                profile + " --convert-to ods --outdir '" + dir.path().string() +
                                "' '" + xlsx.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // LibreOffice names its output after the input with the new extension, inside the --outdir
    // directory.
    const auto ods = dir / "written.ods";
    ASSERT_TRUE(std::filesystem::exists(ods));
    BuiltInWorkbook workbook;
    auto opened = workbook.open(ods);
    ASSERT_TRUE(opened.has_value()) << opened.error().message;
    expectTwoSheets(workbook);
}

// ---- Files made to hurt --------------------------------------------------------------------

const Parts kMinimalXlsx = {
    {"xl/workbook.xml",
     R"(<workbook xmlns:r="r"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
    {"xl/_rels/workbook.xml.rels",
     R"(<Relationships><Relationship Id="rId1" Type="t/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)"},
};

// kMinimalXlsx holds only workbook.xml and its relationships, with no content types, styles,
// shared strings or sheet part; this adds the one sheet part with hand-written content.
Parts xlsxWithSheet(const std::string& sheet)
{
    Parts parts = kMinimalXlsx;
    parts.emplace_back("xl/worksheets/sheet1.xml", sheet);
    return parts;
}

// A zip written byte by byte, so that an entry can carry any compressed stream and declare any
// size.
struct RawEntry {
    // Path of the entry inside the archive.
    std::string name;
    uint16_t method; // 0 stored, 8 deflated
    // CRC-32 of the uncompressed bytes, written into both headers.
    uint32_t crc;
    // Bytes as stored, already compressed when the method is 8.
    std::string data;
    // Uncompressed size written into the headers; it may differ from what data really inflates to.
    uint32_t declaredSize;
};

// Appends v as two bytes, low byte first, the order the zip headers use.
void put16(std::string& out, uint16_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

// Appends v as four bytes, low half first, through two put16 calls.
void put32(std::string& out, uint32_t v)
{
    put16(out, static_cast<uint16_t>(v & 0xFFFF));
    put16(out, static_cast<uint16_t>(v >> 16));
}

// Lays out each entry as a local record, its name and its data, while building a matching
// directory record in a second buffer that points back to the entry's offset. The directory
// follows all the entries, and a closing record gives the entry count twice, the directory's size
// and its offset.
std::string rawZip(const std::vector<RawEntry>& entries)
{
    std::string out, directory;
    for (const RawEntry& e : entries) {
        const auto offset = static_cast<uint32_t>(out.size());
        // Fields shared by the local and directory records: method, CRC, compressed size taken
        // from data.size(), declared uncompressed size and name length.
        const auto common = [&](std::string& to) {
            put16(to, 20); // version needed
            put16(to, 0);  // flags
            put16(to, e.method);
            put16(to, 0);    // time
            put16(to, 0x21); // 01/01/1980
            put32(to, e.crc);
            put32(to, static_cast<uint32_t>(e.data.size()));
            put32(to, e.declaredSize);
            put16(to, static_cast<uint16_t>(e.name.size()));
            put16(to, 0); // extra field
        };
        // Local record: signature, common fields, then the name and the data.
        put32(out, 0x04034b50);
        common(out);
        out += e.name;
        out += e.data;
        // Directory record: signature, version made by, common fields, then comment length, disk,
        // attributes and the local record's offset.
        put32(directory, 0x02014b50);
        put16(directory, 20); // made by
        common(directory);
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, offset);
        directory += e.name;
    }
    // The directory starts right after the last entry's data.
    const auto directoryOffset = static_cast<uint32_t>(out.size());
    out += directory;
    // Closing record: signature, two disk numbers of 0, entry counts, directory size and offset,
    // and an empty comment.
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<uint16_t>(entries.size()));
    put16(out, static_cast<uint16_t>(entries.size()));
    put32(out, static_cast<uint32_t>(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

// A stored, uncompressed entry whose CRC and declared size match its bytes exactly.
RawEntry storedEntry(const std::string& name, const std::string& bytes)
{
    const auto crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
    return {name, 0, crc, bytes, static_cast<uint32_t>(bytes.size())};
}

// A sheet of `megabytes` MiB of spaces (or of empty elements) between its first row and its end, deflated in a few
// hundred KiB: one MiB of spaces is compressed once, ending on a full flush, and its bytes are
// repeated (each copy then inflates alone to the same MiB).
RawEntry spaceBomb(const std::string& name, uint32_t megabytes, char filler = ' ')
{
    // The head holds one real cell, A1 = 1, so the sheet is well formed apart from its size.
    const std::string head = R"(<worksheet><sheetData><row r="1"><c r="A1"><v>1</v></c></row>)";
    const std::string tail = "</sheetData></worksheet>";
    // One MiB of filler; for '<' it is overwritten four bytes at a time, which fits because 2^20
    // is a multiple of 4, giving 262 144 <a/> elements per MiB.
    std::string spaces(size_t{1} << 20, filler);
    if (filler == '<') // elements "<a/>" instead of spaces
        for (size_t i = 0; i < spaces.size(); i += 4)
            spaces.replace(i, 4, "<a/>");
    z_stream z{};
    // Raw deflate with window bits -15, so there is no zlib header or trailer, which is the form
    // zip entries hold.
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // Compresses in one call into a buffer 1024 bytes larger than the input. Z_FINISH ends the
    // stream, while Z_FULL_FLUSH stops on a byte boundary with the history cleared.
    const auto compress = [&](const std::string& in, int flush) {
        std::string out(in.size() + 1024, '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z.avail_in = static_cast<uInt>(in.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        EXPECT_NE(deflate(&z, flush), Z_STREAM_ERROR);
        // All input consumed in one call shows the output buffer was large enough.
        EXPECT_EQ(z.avail_in, 0u);
        out.resize(out.size() - z.avail_out);
        return out;
    };
    // The head ends on a full flush so that the block after it never refers back into it.
    std::string data = compress(head, Z_FULL_FLUSH);
    // Since the block starts and ends with a cleared history, its bytes appended again and again
    // still form a valid stream, and each copy inflates to the same MiB.
    const std::string block = compress(spaces, Z_FULL_FLUSH);
    const auto crcOf = [](const std::string& bytes) {
        return crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    };
    // The CRC of the whole inflated text is built without inflating it: crc32_combine joins each
    // appended MiB's CRC to the running one, given that MiB's length.
    uLong crc = crcOf(head);
    const uLong blockCrc = crcOf(spaces);
    for (uint32_t i = 0; i < megabytes; ++i) {
        data += block;
        crc = crc32_combine(crc, blockCrc, static_cast<z_off_t>(spaces.size()));
    }
    data += compress(tail, Z_FINISH);
    deflateEnd(&z);
    crc = crc32_combine(crc, crcOf(tail), static_cast<z_off_t>(tail.size()));
    // True inflated size, summed in 64 bits: 100 MiB of elements, for example, is 104 857 600
    // bytes plus the head and tail.
    const uint64_t size = head.size() + uint64_t{megabytes} * spaces.size() + tail.size();
    return {name, 8, static_cast<uint32_t>(crc), data, static_cast<uint32_t>(size)};
}

// The bomb declares one MiB more than kMaxPartBytes, yet the archive must stay under 1 MiB. open
// must refuse it as TableTooLarge, naming the part and the 256 Mio limit.
TEST(WorkbookHostile, ZipBombIsRefusedByItsDeclaredSizeAndByTheBytesInflated)
{
    test::TempDir dir;
    std::vector<RawEntry> entries;
    for (const auto& [name, bytes] : kMinimalXlsx)
        entries.push_back(storedEntry(name, bytes));
    entries.push_back(spaceBomb("xl/worksheets/sheet1.xml",
                                static_cast<uint32_t>(BuiltInWorkbook::kMaxPartBytes >> 20) + 1));
    const std::string bomb = rawZip(entries);
    // The archive on disk is tiny while its sheet inflates past the limit, so only the declared or
    // inflated size can stop it.
    ASSERT_LT(bomb.size(), size_t{1} << 20);
    const auto path = dir.write("bomb.xlsx", bomb);
    BuiltInWorkbook workbook;
    auto opened = workbook.open(path);
    ASSERT_FALSE(opened.has_value());
    EXPECT_EQ(opened.error().cause, ErrorCause::TableTooLarge) << opened.error().message;
    EXPECT_TRUE(contains(opened.error().message, "xl/worksheets/sheet1.xml"))
        << opened.error().message;
    EXPECT_TRUE(contains(opened.error().message, "256 Mio")) << opened.error().message;

    // The same bomb declaring a few bytes: libzip inflates what the stream holds, so the
    // reader's own count of the bytes stops it.
    entries.back().declaredSize = 100;
    const auto lying = dir.write("lying.xlsx", rawZip(entries));
    opened = workbook.open(lying);
    ASSERT_FALSE(opened.has_value());
    EXPECT_EQ(opened.error().cause, ErrorCause::TableTooLarge) << opened.error().message;
    EXPECT_TRUE(contains(opened.error().message, "xl/worksheets/sheet1.xml"))
        << opened.error().message;

    // A small sheet in the same hand-made archive is read: the refusals are the bombs'.
    entries.back() = storedEntry("xl/worksheets/sheet1.xml",
                                 sheetXml(R"(<row r="1"><c r="A1"><v>1</v></c></row>)"));
    // The same object, after two refused opens, now opens the hand-made archive, so a failed open
    // leaves it ready for the next.
    const auto small = dir.write("small.xlsx", rawZip(entries));
    opened = workbook.open(small);
    ASSERT_TRUE(opened.has_value()) << opened.error().message;
    EXPECT_EQ(workbook.cell(1, 1), "1");
}

TEST(WorkbookHostile, TinyElementsAreRefusedBeforeTheirTreeIsBuilt)
{
    // 100 MiB of "<a/>": 26 million elements, some 1.7 GB once parsed into a tree.
    test::TempDir dir;
    std::vector<RawEntry> entries;
    for (const auto& [name, bytes] : kMinimalXlsx)
        entries.push_back(storedEntry(name, bytes));
    // At 262 144 elements per MiB, 100 MiB holds 26 214 400 elements, above the 24 000 000 the
    // message names; the expected refusal counts elements, not bytes.
    entries.push_back(spaceBomb("xl/worksheets/sheet1.xml", 100, '<'));
    const auto path = dir.write("elements.xlsx", rawZip(entries));
    BuiltInWorkbook workbook;
    auto opened = workbook.open(path);
    ASSERT_FALSE(opened.has_value());
    EXPECT_EQ(opened.error().cause, ErrorCause::TableTooLarge) << opened.error().message;
    EXPECT_TRUE(contains(opened.error().message, "xl/worksheets/sheet1.xml compte plus de 24 000 000 éléments"))
        << opened.error().message;
}

// The nested entities would expand &lol9; into 10^9 copies of lol, about 3 GB. The reader must
// open the sheet without expanding them, leaving either the reference as text or the cell empty,
// and must still read B1.
TEST(WorkbookHostile, EntityExpansionStaysInert)
{
    const std::string laughs =
        R"(<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol">)"
        R"(<!ENTITY lol1 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;">)"
        R"(<!ENTITY lol2 "&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;">)"
        R"(<!ENTITY lol3 "&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;">)"
        R"(<!ENTITY lol4 "&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;">)"
        R"(<!ENTITY lol5 "&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;">)"
        R"(<!ENTITY lol6 "&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;">)"
        R"(<!ENTITY lol7 "&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;">)"
        R"(<!ENTITY lol8 "&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;">)"
        R"(<!ENTITY lol9 "&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;">]>)";
    test::TempDir dir;
    const auto xlsx = dir / "laughs.xlsx";
    writeZip(xlsx, xlsxWithSheet(laughs + sheetXml(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&lol9;</t></is></c>)"
                                                   R"(<c r="B1"><v>42</v></c></row>)")));
    BuiltInWorkbook workbook;
    auto opened = workbook.open(xlsx);
    ASSERT_TRUE(opened.has_value()) << opened.error().message;
    const std::string_view a1 = workbook.cell(1, 1);
    // Only the first 100 characters are printed on failure, in case an expansion did take place.
    EXPECT_TRUE(a1 == "&lol9;" || a1.empty()) << a1.substr(0, 100);
    EXPECT_EQ(workbook.cell(1, 2), "42");

    // writeOds only fixes the path here. writeZip below replaces that archive with one that has no
    // manifest and whose content.xml starts with the entity declarations.
    const auto ods = writeOds(dir, "");
    std::string content = odsContent(R"(<table:table table:name="T"><table:table-row>)"
                                     R"(<table:table-cell office:value-type="string"><text:p>&lol9;</text:p></table:table-cell>)"
                                     R"(</table:table-row></table:table>)");
    // Everything up to and including the end of the XML declaration is replaced by the DOCTYPE
    // text, which brings its own declaration.
    content.replace(0, content.find("?>") + 2, laughs);
    writeZip(ods, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                   {"content.xml", content}});
    opened = workbook.open(ods);
    ASSERT_TRUE(opened.has_value()) << opened.error().message;
    EXPECT_TRUE(workbook.cell(1, 1) == "&lol9;" || workbook.cell(1, 1).empty());
}

// The xlsx holds two inline strings longer than kMaxCellBytes: 1 MiB of x, and 500 000 é making 1
// 000 000 bytes. The x cell is cut to exactly the limit. The é cell comes back one byte short, so
// the limit falls inside an é and its first byte is dropped. C1 after them is untouched.
TEST(WorkbookHostile, LongCellIsCutToTheSpreadsheetLimit)
{
    test::TempDir dir;
    const auto path = dir / "long.xlsx";
    std::string accents;
    for (int i = 0; i < 500000; ++i)
        accents += "é";
    writeZip(path, xlsxWithSheet(sheetXml(
                       "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + std::string(1 << 20, 'x') +
                       "</t></is></c><c r=\"B1\" t=\"inlineStr\"><is><t>" + accents +
                       "</t></is></c><c r=\"C1\"><v>3</v></c></row>")));
    BuiltInWorkbook workbook;
    auto opened = workbook.open(path);
    ASSERT_TRUE(opened.has_value()) << opened.error().message;
    EXPECT_EQ(workbook.cell(1, 1), std::string(BuiltInWorkbook::kMaxCellBytes, 'x'));
    const std::string_view cut = workbook.cell(1, 2);
    EXPECT_EQ(cut.size(), BuiltInWorkbook::kMaxCellBytes - 1); // no half "é" at the end
    EXPECT_EQ(cut.substr(cut.size() - 2), "é");
    EXPECT_EQ(workbook.cell(1, 3), "3");

    // A single text:s asking for 2 000 000 000 spaces must be capped while it is produced: the
    // cell reads a followed by spaces up to the limit, and the b after them is lost.
    const auto ods = writeOds(
        dir, R"(<table:table table:name="T"><table:table-row><table:table-cell office:value-type="string">)"
             R"(<text:p>a<text:s text:c="2000000000"/>b</text:p></table:table-cell></table:table-row></table:table>)");
    ASSERT_TRUE(workbook.open(ods).has_value());
    EXPECT_EQ(workbook.cell(1, 1), "a" + std::string(BuiltInWorkbook::kMaxCellBytes - 1, ' '));
}

struct RefusedCase {
    // Suffix of the test name.
    const char* name;
    // Builds the file in the test's temporary directory and returns its path; the path need not
    // exist.
    std::function<std::filesystem::path(const test::TempDir&)> make;
    // Expected error cause.
    ErrorCause cause;
    // Fragment the French message must contain besides the full path.
    const char* says;
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class WorkbookHostileFiles : public ::testing::TestWithParam<RefusedCase> {};

// Every refused open must leave the object as if it had never been opened: no sheet selected and
// no sheet names.
TEST_P(WorkbookHostileFiles, AreRefusedWithAMessageNamingTheFile)
{
    test::TempDir dir;
    const auto path = GetParam().make(dir);
    BuiltInWorkbook workbook;
    auto opened = workbook.open(path);
    ASSERT_FALSE(opened.has_value());
    EXPECT_EQ(opened.error().cause, GetParam().cause) << opened.error().message;
    EXPECT_TRUE(contains(opened.error().message, path.string())) << opened.error().message;
    EXPECT_TRUE(contains(opened.error().message, GetParam().says)) << opened.error().message;
    EXPECT_EQ(workbook.sheet(), 0);
    EXPECT_TRUE(workbook.sheetNames().empty());
}

// Deterministic noise: a fixed seed and a linear congruential step, with the state's top byte
// taken for each output byte, so every run writes the same 4096 bytes.
std::string randomBytes(size_t size)
{
    std::string bytes(size, '\0');
    uint32_t state = 12345;
    for (char& c : bytes) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

// An OLE compound file, as far as its first bytes and the name of one stream go.
std::string fakeOle(std::string_view stream)
{
    // The eight leading bytes, zeros up to 1024, the stream name as two-byte little-endian
    // characters (each byte followed by a zero), then zeros up to 2048. The two cases differ only
    // in that name and expect different messages.
    std::string bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    bytes.resize(1024, '\0');
    for (char c : stream) {
        bytes += c;
        bytes += '\0';
    }
    bytes.resize(2048, '\0');
    return bytes;
}

// Files that are no workbook at all (random bytes, empty, tab-separated text) share one message
// listing the three formats. A zip that is no spreadsheet gets a message listing only xlsx and
// ods. OLE files are told apart by the stream named, EncryptedPackage leading to the password
// message.
INSTANTIATE_TEST_SUITE_P(
    WorkbookFiles, WorkbookHostileFiles,
    ::testing::Values(
        RefusedCase{"random_bytes",
                    [](const test::TempDir& d) { return d.write("random.xlsx", randomBytes(4096)); },
                    ErrorCause::FileUnreadable, "n'est pas un classeur .xlsx, .ods ou .xls"},
        RefusedCase{"empty_file", [](const test::TempDir& d) { return d.write("empty.xlsx", ""); },
                    ErrorCause::FileUnreadable, "n'est pas un classeur .xlsx, .ods ou .xls"},
        RefusedCase{"text_file",
                    [](const test::TempDir& d) { return d.write("table.ods", "NOM\tpH\r\nA\t7\r\n"); },
                    ErrorCause::FileUnreadable, "n'est pas un classeur .xlsx, .ods ou .xls"},
        RefusedCase{"zip_without_workbook",
                    [](const test::TempDir& d) {
                        // A valid zip with no workbook parts, so the reader knows it is an archive
                        // and leaves .xls out of its message.
                        writeZip(d / "photos.xlsx", {{"readme.txt", "bonjour"}});
                        return d / "photos.xlsx";
                    },
                    ErrorCause::FileUnreadable, "n'est pas un classeur .xlsx ou .ods"},
        RefusedCase{"opendocument_text",
                    [](const test::TempDir& d) {
                        // A well-formed OpenDocument archive whose mimetype names a text document
                        // rather than a spreadsheet.
                        writeZip(d / "lettre.ods",
                                 {{"mimetype", "application/vnd.oasis.opendocument.text"},
                                  {"content.xml", "<office:document-content/>"}});
                        return d / "lettre.ods";
                    },
                    ErrorCause::FileUnreadable, "n'est pas un classeur"},
        RefusedCase{"truncated_real_workbook",
                    [](const test::TempDir& d) {
                        // Cutting the real xlsx in half loses its end, where the zip directory
                        // sits, so it is reported as damaged.
                        const std::string whole = test::readBytes(kWorkbooks + "/lab_fr.xlsx");
                        return d.write("half.xlsx", whole.substr(0, whole.size() / 2));
                    },
                    ErrorCause::FileUnreadable, "endommagé"},
        RefusedCase{"encrypted_xlsx",
                    [](const test::TempDir& d) { return d.write("secret.xlsx", fakeOle("EncryptedPackage")); },
                    ErrorCause::FileUnreadable, "mot de passe"},
        RefusedCase{"ole_that_is_no_workbook",
                    [](const test::TempDir& d) { return d.write("doc.xls", fakeOle("WordDocument")); },
                    ErrorCause::FileUnreadable, ".xls"},
        RefusedCase{"xml_that_does_not_parse",
                    [](const test::TempDir& d) {
                        // Unclosed elements make the sheet part fail to parse, and the message
                        // names that part.
                        writeZip(d / "broken.xlsx", xlsxWithSheet("<worksheet><sheetData><row>"));
                        return d / "broken.xlsx";
                    },
                    ErrorCause::FileUnreadable, "xl/worksheets/sheet1.xml n'est pas un XML lisible"},
        RefusedCase{"workbook_xml_that_does_not_parse",
                    [](const test::TempDir& d) {
                        // workbook.xml itself fails to parse, before any sheet is looked for.
                        writeZip(d / "broken.xlsx", {{"xl/workbook.xml", "<workbook><sheets>"}});
                        return d / "broken.xlsx";
                    },
                    ErrorCause::FileUnreadable, "xl/workbook.xml n'est pas un XML lisible"},
        RefusedCase{"sheet_part_missing",
                    [](const test::TempDir& d) {
                        // The relationships point to worksheets/sheet1.xml, which is absent, so
                        // the message names the sheet S that it belongs to.
                        writeZip(d / "nosheet.xlsx", kMinimalXlsx);
                        return d / "nosheet.xlsx";
                    },
                    ErrorCause::FileUnreadable, "« S »"},
        RefusedCase{"workbook_without_sheets",
                    [](const test::TempDir& d) {
                        // workbook.xml parses but lists no sheet.
                        writeZip(d / "nosheets.xlsx", {{"xl/workbook.xml", "<workbook><sheets/></workbook>"}});
                        return d / "nosheets.xlsx";
                    },
                    ErrorCause::FileUnreadable, "aucune feuille"},
        RefusedCase{"cell_past_the_last_row",
                    [](const test::TempDir& d) {
                        // Row 1 048 577 is one past the last row, 1 048 576.
                        writeZip(d / "far.xlsx", xlsxWithSheet(sheetXml(
                                                     R"(<row r="1"><c r="A1048577"><v>1</v></c></row>)")));
                        return d / "far.xlsx";
                    },
                    ErrorCause::TableTooLarge, "1 048 576 lignes"},
        RefusedCase{"cell_past_the_last_column",
                    [](const test::TempDir& d) {
                        // XFE is column 24·676 + 6·26 + 5 = 16 385, one past XFD, the last of 16
                        // 384.
                        writeZip(d / "wide.xlsx", xlsxWithSheet(sheetXml(
                                                      R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)")));
                        return d / "wide.xlsx";
                    },
                    ErrorCause::TableTooLarge, "16 384 colonnes"},
        RefusedCase{"missing_file",
                    [](const test::TempDir& d) { return d / "absent.xlsx"; },
                    ErrorCause::FileMissing, "absent.xlsx"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vsq::io
