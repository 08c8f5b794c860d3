// The formatting workbook of the observatory delivery: its sections, a workbook made by a real
// LibreOffice from a tab-separated text, and the template written and read back.
#include "io/export/formatting_workbook.h"

#include "io/export/observatory_template.h"
#include "io/import_options.h"
#include "io/workbook/libreoffice.h"
#include "io/workbook/workbook_writer.h"
#include "tests/support/observatory_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace vsq::io {
namespace {

using engine::ErrorCause;
using test::TempDir;

// Counts the ';' characters of a header line, so the template test below can check the size of
// each header without spelling out its text.
long semicolons(const std::string& text)
{
    return std::count(text.begin(), text.end(), ';');
}

// What every reading of the example sheet must give, whoever made the workbook.
void expectExampleSections(const ObservatoryFormatting& f)
{
    // The size is asserted first so that indexing parameters[0] to parameters[2] cannot run past
    // the vector. An ASSERT inside this void helper returns from the helper only, so the caller's
    // later checks still run.
    ASSERT_EQ(f.parameters.size(), 3u);
    EXPECT_EQ(f.parameterHeader.at(0), "colonne");
    EXPECT_EQ(f.parameters[0].sheetRow, 5);
    // The seven fields of a parameter line follow the header order: column, parameter, unit,
    // remark, method, lab and fraction. The next test checks that header as lines[3].
    const std::array<std::string, 7> calcium = {"Ca",  "calcium", "mg/L",   "1",
                                                "ICP", "LHE",     "filtrée"};
    EXPECT_EQ(f.parameters[0].fields, calcium);
    EXPECT_EQ(f.parameters[1].column(), "Mg");
    EXPECT_EQ(f.parameters[2].column(), "Turbidité");
    EXPECT_EQ(f.parameters[2].fields[4], "néphélométrie");
    // sheetRow is 1-based. The parameter header is lines[3], so the first parameter, one line
    // below it, is row 5.
    EXPECT_EQ(f.chemicalHeader.text, test::kChemicalHeader);
    EXPECT_EQ(f.chemicalHeader.sheetRow, 10);
    EXPECT_EQ(f.samplingHeader.text, test::kSamplingHeader);
    EXPECT_EQ(f.samplingHeader.sheetRow, 17);
    EXPECT_EQ(f.flowHeader.text, test::kFlowHeader);
    EXPECT_EQ(f.flowMethod, "jaugeage au seau");
    EXPECT_EQ(f.flowMethodRow, 23);
    ASSERT_EQ(f.stations.size(), 2u);
    EXPECT_EQ(f.stations[0].name, "Source A");
    EXPECT_EQ(f.stations[0].altitude, "65");
    EXPECT_EQ(f.stations[1].name, "FORAGE b");
    EXPECT_EQ(f.stations[1].altitude, "120");
}

TEST(FormattingWorkbook, SectionsOfTheSheet)
{
    // parseFormatting works on rows already read into a grid. The file name it receives is the one
    // that appears in its error message, as the refused case below shows.
    auto f = parseFormatting(test::observatoryFormattingRows(), "formatage.xlsx");
    ASSERT_TRUE(f.has_value()) << f.error().message;
    expectExampleSections(*f);
    // lines keeps one tab-joined text for each sheet row, so there are as many lines as grid rows.
    EXPECT_EQ(f->lines.size(), test::observatoryFormattingRows().size());
    EXPECT_EQ(f->lines[3], "colonne\tparamètre\tunité\tremarque\tméthode\tlabo\tfraction");
    // parameterGrid keeps the raw cells of the header and the parameter lines. Its field 6 for
    // Turbidité is "brute", a value the helper's fixed field checks never look at.
    ASSERT_EQ(f->parameterGrid.size(), 4u); // the header and the three parameters
    EXPECT_EQ(f->parameterGrid[3][0], "Turbidité");
    EXPECT_EQ(f->parameterGrid[3][6], "brute");
}

// Changing the marker cell to "#TABLEAUX" shows that the marker must match the whole cell, not
// just a prefix. Without the marker, parsing fails with MarkerMissing, and the message quotes the
// full path.
TEST(FormattingWorkbook, WithoutTableauMarkerIsRefused)
{
    engine::TextGrid rows = test::observatoryFormattingRows();
    rows[2][0] = "#TABLEAUX";
    auto f = parseFormatting(rows, "/d/formatage.xlsx");
    ASSERT_FALSE(f.has_value());
    EXPECT_EQ(f.error().cause, ErrorCause::MarkerMissing);
    EXPECT_EQ(f.error().message, " le repère <#TABLEAU> n'a pas éte trouvé dans le fichier "
                                 "\n\n/d/formatage.xlsx\n\n  Veuillez corriger...");
}

// The section stops at the first line whose first cell is empty, so the "Mg" line after it is
// never read.
TEST(FormattingWorkbook, SectionEndsAtTheFirstLineWithEmptyFirstField)
{
    const engine::TextGrid rows = {
        {"#TABLEAU"}, {"colonne", "p"}, {"Ca", "calcium"}, {"", "ignored"}, {"Mg", "magnesium"}};
    auto f = parseFormatting(rows, "f.xlsx");
    ASSERT_TRUE(f.has_value());
    ASSERT_EQ(f->parameters.size(), 1u);
    EXPECT_EQ(f->parameters[0].column(), "Ca");
    // Fields the line lacks are empty.
    EXPECT_EQ(f->parameters[0].fields[6], "");
}

// The header is the third line after "#DEBITS" and is typed one name per cell, with two empty
// cells at the end. It must still give the same text as kFlowHeader.
TEST(FormattingWorkbook, HeaderTypedOneNamePerCellIsJoinedBySemicolons)
{
    const engine::TextGrid rows = {{"#TABLEAU"},
                                   {"colonne"},
                                   {},
                                   {"#DEBITS"},
                                   {"a"},
                                   {"b"},
                                   {"site", "station", "date", "time", "method", "flow", "", ""}};
    auto f = parseFormatting(rows, "f.xlsx");
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->flowHeader.text, test::kFlowHeader);
    // No fourth line: the method is the default one.
    EXPECT_EQ(f->flowMethod, "manual");
    // Real rows are 1-based, so 0 marks that no sheet row held the method.
    EXPECT_EQ(f->flowMethodRow, 0);
    // Sections that the sheet lacks are not found.
    EXPECT_FALSE(f->chemicalHeader.found());
    EXPECT_FALSE(f->samplingHeader.found());
    EXPECT_TRUE(f->parameters.empty());
}

// The header is the fifth line after the "#ECHANTILLONS" marker: grid index 8, which is sheet row
// 9.
TEST(FormattingWorkbook, SamplingHeaderIsTheFifthLineOfItsSection)
{
    const engine::TextGrid rows = {{"#TABLEAU"}, {"colonne"}, {},    {"#ECHANTILLONS"}, {"1"},
                                   {"2"},        {"3"},       {"4"}, {"h;e;a;d"}};
    auto f = parseFormatting(rows, "f.xlsx");
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->samplingHeader.text, "h;e;a;d");
    EXPECT_EQ(f->samplingHeader.sheetRow, 9);
}

// A missing workbook is reported as FileMissing, and the message names the file.
TEST(FormattingWorkbook, MissingWorkbookIsNamed)
{
    TempDir dir;
    auto f = readFormattingWorkbook(dir / "absent.xlsx", WorkbookChoice{});
    ASSERT_FALSE(f.has_value());
    EXPECT_EQ(f.error().cause, ErrorCause::FileMissing);
    EXPECT_NE(f.error().message.find("absent.xlsx"), std::string::npos);
}

// One stray cell far to the right or far down must not make millions of empty cells.
TEST(FormattingWorkbook, FarCellsAreBounded)
{
    // Row 0 is widened to 5000 cells. The reader clips each line to kMaxFormattingColumns cells,
    // so lines[0] holds exactly kMaxFormattingColumns - 1 tabs, and the sections read as before.
    TempDir dir;
    engine::TextGrid rows = test::observatoryFormattingRows();
    rows[0].resize(5000);
    rows[0][4999] = "note far to the right";
    const auto wide = dir / "wide.xlsx";
    ASSERT_TRUE(writeWorkbook(wide, {WorkbookSheet{"F", rows}}).has_value());
    auto f = readFormattingWorkbook(wide, WorkbookChoice{});
    ASSERT_TRUE(f.has_value()) << f.error().message;
    expectExampleSections(*f);
    EXPECT_EQ(std::count(f->lines[0].begin(), f->lines[0].end(), '\t'), kMaxFormattingColumns - 1);

    // One row beyond kMaxFormattingRows is not clipped like the wide row above. Instead, the whole
    // read is refused with a message about the row count.
    rows.resize(kMaxFormattingRows + 1);
    rows.back() = {"far down"};
    const auto tall = dir / "tall.xlsx";
    ASSERT_TRUE(writeWorkbook(tall, {WorkbookSheet{"F", rows}}).has_value());
    auto refused = readFormattingWorkbook(tall, WorkbookChoice{});
    ASSERT_FALSE(refused.has_value());
    EXPECT_NE(refused.error().message.find("65537 lignes"), std::string::npos)
        << refused.error().message;
}

// A user's workbook as LibreOffice saves it: the tab-separated text imported by LibreOffice's
// own text filter and saved as .xlsx, then read by the program's reader.
TEST(FormattingWorkbook, MadeByLibreOfficeFromATabText)
{
    // findSoffice returns an empty path when LibreOffice cannot be found. The test is then skipped
    // rather than failed.
    const std::filesystem::path soffice = findSoffice({});
    if (soffice.empty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    TempDir dir;
    const auto text = dir.write("formatage_2015-2016.csv", test::observatoryFormattingTabText());
    // The result goes into its own subdirectory and keeps the input's stem with the new extension,
    // as the next check shows. The conversion is given up to 180 seconds.
    auto converted = convertWithLibreOffice(text, soffice, dir / "converted", "xlsx",
                                            std::chrono::seconds(180), "CSV:9,34,76");
    ASSERT_TRUE(converted.has_value()) << converted.error().message;
    EXPECT_EQ(converted->filename(), "formatage_2015-2016.xlsx");
    auto f = readFormattingWorkbook(*converted, WorkbookChoice{});
    ASSERT_TRUE(f.has_value()) << f.error().message;
    expectExampleSections(*f);
}

TEST(ObservatoryTemplate, WrittenIntoADirectoryUnderItsName)
{
    TempDir dir;
    // Given a directory, the template is written inside it under a fixed default name.
    // templateNameWarning flags that name as one to change and returns "" for a name like
    // formatage_2015-2016.xlsx.
    auto written = writeObservatoryTemplate(dir.path());
    ASSERT_TRUE(written.has_value()) << written.error().message;
    EXPECT_EQ(*written, dir / "zozUzodi_NEW_à_renommer.xlsx");
    EXPECT_TRUE(std::filesystem::is_regular_file(*written));
    EXPECT_NE(templateNameWarning(*written).find("devrait être modifié"), std::string::npos);
    EXPECT_EQ(templateNameWarning(dir / "formatage_2015-2016.xlsx"), "");
}

TEST(ObservatoryTemplate, ReadsBackAsAFormattingWorkbook)
{
    TempDir dir;
    // Given a full file path instead of a directory, the template is written under that exact
    // name.
    auto written = writeObservatoryTemplate(dir / "formatage_2016-2017.xlsx");
    ASSERT_TRUE(written.has_value()) << written.error().message;
    auto f = readFormattingWorkbook(*written, WorkbookChoice{});
    ASSERT_TRUE(f.has_value()) << f.error().message;
    // The template's eight parameters must read back in this order, each with all seven fields
    // filled.
    std::vector<std::string> columns;
    for (const ObservatoryParameter& p : f->parameters)
        columns.push_back(p.column());
    EXPECT_EQ(columns,
              (std::vector<std::string>{"Ca", "Mg", "Na", "K", "HCO3", "Cl", "SO4", "NO3"}));
    for (const ObservatoryParameter& p : f->parameters)
        for (const std::string& field : p.fields)
            EXPECT_FALSE(field.empty()) << p.column();
    EXPECT_EQ(semicolons(f->chemicalHeader.text), 12);
    EXPECT_EQ(semicolons(f->samplingHeader.text), 14);
    EXPECT_EQ(semicolons(f->flowHeader.text), 5);
    EXPECT_EQ(f->flowMethod, "manual");
    // The method line sits right below the flow header. In the hand-made sheet above there was no
    // such line, and the row stayed 0.
    EXPECT_EQ(f->flowMethodRow, f->flowHeader.sheetRow + 1);
    EXPECT_EQ(f->stations.size(), 2u);
}

} // namespace
} // namespace vsq::io
