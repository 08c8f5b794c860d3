// The tab-text export for spreadsheets and R, the lists of marked columns and the clusters
// brought back as groups.
#include "io/export/cluster_assignment.h"
#include "io/export/column_list_file.h"
#include "io/export/table_export.h"
#include "io/export/value_choice.h"

#include "engine/document.h"
#include "engine/species_table.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vsq::io {
namespace {

using Cells = std::vector<std::pair<std::string, std::string>>;

engine::Document documentOf(const std::vector<Cells>& rows)
{
    engine::Document document;
    engine::AnalysisTable& table = document.table;
    table.setRowCount(static_cast<int>(rows.size()) + 1);
    table.setAnalysisCount(static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
        // Column 0 gets the analysis number 1, 2, … as text, which the n index and the selection
        // export read back.
        table.setCell(static_cast<int>(r) + 1, 0, std::to_string(r + 1));
        for (const auto& [column, text] : rows[r]) {
            const int c = table.findColumn(column);
            EXPECT_GE(c, 0) << column;
            table.setCell(static_cast<int>(r) + 1, c, text);
        }
    }
    // The cells were written one by one, so the table's cached column data is recomputed once all
    // of them are in place.
    table.refreshCachedColumns();
    return document;
}

std::vector<std::vector<std::string>> linesOf(const std::string& text)
{
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text);
    // Each line is cut at every tab; the text after the last tab is the final cell, so a line
    // without tabs is one cell and a trailing tab adds an empty one.
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string>& cells = lines.emplace_back();
        size_t from = 0;
        for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
            cells.push_back(line.substr(from, tab - from));
        cells.push_back(line.substr(from));
    }
    return lines;
}

std::vector<int> columns(const engine::AnalysisTable& table, std::vector<std::string> names)
{
    std::vector<std::string> unknown;
    // columnsNamed returns the columns it finds and puts every name it cannot match into unknown.
    auto found = columnsNamed(table, names, unknown);
    EXPECT_TRUE(unknown.empty());
    return found;
}

TableExport exported(const engine::Document& document, const TableExportRequest& request,
                     const engine::SpeciesTable& species = engine::SpeciesTable())
{
    auto result = exportTable(document, species, request);
    // On failure the error message is printed and an empty export comes back, so the later checks
    // fail instead of reading a missing value.
    EXPECT_TRUE(result.has_value()) << (result ? "" : result.error().message);
    return result ? *result : TableExport{};
}

// The computation writes mg/L | meq/L | activity coefficient | activity | correction factor.
const char* kCalcium = "40.08 | 2.0 | 0.9 | 0.81 | 1.1";

TEST(TableExport, EachValueChoiceReadsItsFieldUnderItsUnit)
{
    struct Case {
        ValueChoice choice;
        std::string header;
        std::string value;
    };
    const std::vector<Case> cases = {
        {ValueChoice::MgOrFirst, "Ca[mg/L]", "40.08"},
        {ValueChoice::MeqOrSecond, "Ca[meq/L]", "2.0"},
        {ValueChoice::ActivityCoefficient, "Ca[coef activité]", "0.9"},
        {ValueChoice::ActivityMmol, "Ca[activité (mmol/L)]", "0.81"},
        {ValueChoice::CorrectionFactor, "Ca[F.C.]", "1.1"},
        {ValueChoice::Mmol, "Ca[mmol/L]", "1.00000"},
    };
    const engine::Document document = documentOf({{{"Nom", "S1"}, {"Ca", kCalcium}}});
    for (const Case& c : cases) {
        TableExportRequest request;
        request.content = ExportContent::MarkedColumns;
        request.markedColumns = columns(document.table, {"Nom", "Ca"});
        request.value = c.choice;
        const auto lines = linesOf(exported(document, request).text);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], (std::vector<std::string>{"Nom", c.header}));
        EXPECT_EQ(lines[1], (std::vector<std::string>{"S1", c.value}));
    }
}

TEST(TableExport, MgAndMeqAddsAMeqColumnAndSilicaMeqIsMmol)
{
    const engine::Document document =
        documentOf({{{"Ca", kCalcium}, {"SiO2", "12 | 0.2"}}});
    TableExportRequest request;
    request.content = ExportContent::MarkedColumns;
    request.markedColumns = columns(document.table, {"Ca", "SiO2"});
    // MgAndMeq writes two columns per ion, mg/L then meq/L, taken from the first two fields.
    request.value = ValueChoice::MgAndMeq;
    auto lines = linesOf(exported(document, request).text);
    EXPECT_EQ(lines[0], (std::vector<std::string>{"Ca[mg/L]", "Ca[meq/L]", "SiO2[mg/L]",
                                                  "SiO2[meq/L]"}));
    EXPECT_EQ(lines[1], (std::vector<std::string>{"40.08", "2.0", "12", "0.2"}));
    // With meq alone, silica's second field is titled mmol/L rather than meq/L.
    request.value = ValueChoice::MeqOrSecond;
    lines = linesOf(exported(document, request).text);
    EXPECT_EQ(lines[0][1], "SiO2[mmol/L]");
}

TEST(TableExport, MmolWithoutMolarMassIsEmptyNotADivisionByZero)
{
    engine::SpeciesTable species;
    // Row 0 of the species grid is its header, so the search starts at row 1; blanking column 1 of
    // the Ca row leaves Ca without a molar mass.
    for (size_t r = 1; r < species.grid().size(); ++r)
        if (species.grid()[r][0] == "Ca")
            species.grid()[r][1] = "";
    // Editing the grid directly leaves the parsed records stale until they are rebuilt here.
    species.refreshRecords();
    const engine::Document document = documentOf({{{"Nom", "S1"}, {"Ca", "40"}}});
    TableExportRequest request;
    request.content = ExportContent::MarkedColumns;
    request.markedColumns = columns(document.table, {"Nom", "Ca"});
    request.value = ValueChoice::Mmol;
    // Without a molar mass there is nothing to divide by, so the spreadsheet cell is empty and the
    // R cell says NA.
    EXPECT_EQ(linesOf(exported(document, request, species).text)[1][1], "");
    request.target = ExportTarget::R;
    EXPECT_EQ(linesOf(exported(document, request, species).text)[1][1], "NA");
}

TEST(TableExport, RFormatCleansNumbersAndWritesMissingValues)
{
    const engine::Document document = documentOf({
        {{"Nom", "Source 'Nord', haute"}, {"Ca", "<0,5"}, {"pH", "7,2"}, {"Cl", "n.a."}},
        {{"Nom", "S2"}, {"Ca", "12.5"}, {"pH", ""}, {"Cl", "na"}},
    });
    TableExportRequest request;
    request.target = ExportTarget::R;
    request.content = ExportContent::WholeTable;
    request.value = ValueChoice::MgOrFirst;
    const auto lines = linesOf(exported(document, request).text);
    ASSERT_EQ(lines.size(), 3u);
    const auto at = [&](int line, const std::string& header) {
        for (size_t c = 0; c < lines[0].size(); ++c)
            if (lines[0][c] == header)
                return lines[static_cast<size_t>(line)][c];
        ADD_FAILURE() << header;
        return std::string();
    };
    // "<0,5" loses its '<', and its comma becomes a point, giving 0.5.
    EXPECT_EQ(at(1, "Ca[mg/L]"), "0.5");
    EXPECT_EQ(at(1, "pH"), "7.2");
    // A text cell keeps its comma; its quotes become blanks, trimmed.
    EXPECT_EQ(at(1, "Nom"), "Source  Nord , haute");
    EXPECT_EQ(at(2, "pH"), "NA");
    EXPECT_EQ(at(2, "Cl[mg/L]"), "NA"); // "na" is the missing-value text in upper case
    EXPECT_EQ(at(1, "Cl[mg/L]"), "n.a.");
    // R reads blanks in a title badly: the ion titles take "_".
    request.value = ValueChoice::ActivityMmol;
    // The blank in "activité (mmol/L)" becomes '_', while the other characters of the title are
    // kept.
    EXPECT_EQ(linesOf(exported(document, request).text)[0][28], "Ca[activité_(mmol/L)]");
}

TEST(TableExport, SpreadsheetSeparatorTouchesOnlyNumbers)
{
    const engine::Document document = documentOf(
        {{{"Nom", "Puits 2.1, bas"}, {"Date", "02.03.2015"}, {"Ca", "12.5"}, {"pH", "7.2"}}});
    TableExportRequest request;
    request.content = ExportContent::MarkedColumns;
    request.markedColumns = columns(document.table, {"Nom", "Date", "Ca", "pH"});
    // Only number cells take the ',' separator; the name "Puits 2.1, bas" and the date keep their
    // points.
    request.decimalSeparator = ',';
    const auto lines = linesOf(exported(document, request).text);
    // Columns in table order: pH comes before the ions.
    EXPECT_EQ(lines[1], (std::vector<std::string>{"Puits 2.1, bas", "02.03.2015", "7,2", "12,5"}));
}

TEST(TableExport, FormatAIndexesTheFirstColumnAndCountsDuplicates)
{
    const engine::Document document = documentOf({
        {{"Nom", "P1"}, {"Date", "2015"}, {"Libellé", "L1"}, {"Ca", "1"}},
        {{"Nom", "P1"}, {"Date", "2016"}, {"Libellé", "L2"}, {"Ca", "2"}},
        {{"Nom", "P2"}, {"Date", "2015"}, {"Libellé", "L3"}, {"Ca", "3"}},
    });
    struct Case {
        std::string key;
        std::vector<std::string> index;
        int duplicates;
    };
    const std::vector<Case> cases = {
        {"nom", {"P1", "P1", "P2"}, 1},
        {"nom+date", {"P1_2015", "P1_2016", "P2_2015"}, 0},
        {"nom+libelle", {"P1_L1", "P1_L2", "P2_L3"}, 0},
        {"nom+n", {"P1_1", "P1_2", "P2_3"}, 0},
        {"n+nom", {"1_P1", "2_P1", "3_P2"}, 0},
        {"n", {"1", "2", "3"}, 0},
        {"libelle", {"L1", "L2", "L3"}, 0},
    };
    for (const Case& c : cases) {
        TableExportRequest request;
        request.target = ExportTarget::R;
        request.rFormat = RFormat::A;
        request.content = ExportContent::MarkedColumns;
        // The index key is looked up among kUniqueIndexes; every key in the cases is expected to
        // exist there.
        request.index.index = *engine::optionByKey(kUniqueIndexes, c.key);
        // "n" and "Date" marked: set back to "Nom" alone, as the PCA wants.
        request.markedColumns = columns(document.table, {"n", "Nom", "Date", "Ca"});
        const TableExport result = exported(document, request);
        // n and Date were marked, so the export reports that it changed the marks.
        EXPECT_TRUE(result.marksCorrected);
        const auto lines = linesOf(result.text);
        ASSERT_EQ(lines.size(), 4u) << c.key;
        // The index column has an empty title, and Ca is the only data column left.
        EXPECT_EQ(lines[0], (std::vector<std::string>{"", "Ca[mg/L]"}));
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(lines[i + 1][0], c.index[i]) << c.key;
        // Only the "nom" key repeats a value (P1 twice), giving one duplicate; every other key
        // gives three distinct indexes. The last notice names the duplicates exactly when there
        // are some.
        EXPECT_EQ(result.duplicates, c.duplicates) << c.key;
        EXPECT_EQ(result.notices.back() == duplicateIndexMessage(1), c.duplicates == 1);
    }
}

TEST(TableExport, LegendReplacesTheGroupNumberAndHeaderCanBeLeftOut)
{
    engine::Document document = documentOf({{{"Nom", "S1"}, {"Groupe", "2"}},
                                            {{"Nom", "S2"}, {"Groupe", "7"}}});
    // The legend's row 2 names group 2, and column 1 holds the name.
    document.legend[2][1] = "Karst";
    TableExportRequest request;
    request.target = ExportTarget::R;
    request.rFormat = RFormat::C;
    request.content = ExportContent::MarkedColumns;
    request.markedColumns = columns(document.table, {"Nom", "Groupe"});
    request.legendForGroup = true;
    request.withoutHeader = true;
    const auto lines = linesOf(exported(document, request).text);
    // withoutHeader drops the title line, so the two analyses are the only lines.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (std::vector<std::string>{"S1", "Karst"}));
    // A group without a legend keeps its number.
    EXPECT_EQ(lines[1], (std::vector<std::string>{"S2", "7"}));
}

TEST(TableExport, SelectionWithNameAndBalanceTemplate)
{
    const engine::Document document = documentOf({{{"Nom", "S1"}, {"Ca", "10 | 0.5"}},
                                                  {{"Nom", "S2"}, {"Ca", "20 | 1.0"}}});
    const int ca = document.table.findColumn("Ca");
    TableExportRequest request;
    request.content = ExportContent::SelectedWithName;
    // The selection covers only the Ca cell of analysis 2.
    request.selection = {2, ca, 2, ca};
    request.value = ValueChoice::MeqOrSecond;
    auto lines = linesOf(exported(document, request).text);
    // SelectedWithName prefixes the selected cells with the row's n and Nom, each under its title.
    EXPECT_EQ(lines, (std::vector<std::vector<std::string>>{{"n", "Nom", "Ca[meq/L]"},
                                                            {"2", "S2", "1.0"}}));
    request.content = ExportContent::SelectedCells;
    // SelectedCells sends the bare values, without titles.
    EXPECT_EQ(linesOf(exported(document, request).text),
              (std::vector<std::vector<std::string>>{{"1.0"}}));

    // The selection is still set, yet the template lists both analyses in fixed ion columns named
    // with their charges (Ca++), in a layout of its own.
    request.content = ExportContent::BalanceTemplate;
    request.value = ValueChoice::MgOrFirst;
    lines = linesOf(exported(document, request).text);
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_EQ(lines[0].size(), 15u);
    EXPECT_EQ(lines[0][0], "HCO3-[mg/L]");
    EXPECT_EQ(lines[0][12], "Ca++[mg/L]");
    EXPECT_EQ(lines[2][12], "20");
    request.content = ExportContent::BalanceTemplateValues;
    // For the same two analyses, the values variant gives one line fewer than the template.
    EXPECT_EQ(linesOf(exported(document, request).text).size(), 2u);
}

TEST(TableExport, BalanceTemplateNamesAMissingColumn)
{
    engine::Document document = documentOf({{{"Nom", "S1"}}});
    // Renaming the TOC header to "COT" means the template can no longer find that column.
    document.table.setCell(0, document.table.findColumn("TOC"), "COT");
    TableExportRequest request;
    request.content = ExportContent::BalanceTemplateValues;
    const auto lines = linesOf(exported(document, request).text);
    // The template cell names the column it could not find, in angle brackets.
    EXPECT_EQ(lines[0][13], "problème <TOC>");
}

TEST(TableExport, StandardColumnsAndUnknownNames)
{
    const engine::Document document = documentOf({{{"Nom", "S1"}}});
    const engine::AnalysisTable& t = document.table;
    // Only the columns listed first belong to the standard export; Date, Groupe, Piper, IEB and
    // IsAnhydrite must stay out of it.
    const std::vector<int> standard = standardExportColumns(t);
    for (const char* name : {"n", "Nom", "Libellé", "Ca", "SiO2", "TDS", "Débit", "IsCalcite",
                             "IsGypse", "pCO2 éq.[atm]"})
        EXPECT_NE(std::find(standard.begin(), standard.end(), t.findColumn(name)), standard.end())
            << name;
    for (const char* name : {"Date", "Groupe", "Piper", "IEB", "IsAnhydrite"})
        EXPECT_EQ(std::find(standard.begin(), standard.end(), t.findColumn(name)), standard.end())
            << name;
    std::vector<std::string> unknown;
    columnsNamed(t, {"Ca", "Calcium", "pH", "Xx"}, unknown);
    // The unknown names come back in the order they were asked for; the known ones are left out of
    // the list.
    EXPECT_EQ(unknown, (std::vector<std::string>{"Calcium", "Xx"}));
}

TEST(TableExport, NothingSelectedIsAnError)
{
    const engine::Document document = documentOf({{{"Nom", "S1"}}});
    TableExportRequest request;
    request.content = ExportContent::SelectedCells;
    // This selection holds no cell of the single analysis, so the export fails with NothingToSend
    // instead of writing an empty text.
    request.selection = {3, 2, 1, 1};
    auto result = exportTable(document, engine::SpeciesTable(), request);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().cause, engine::ErrorCause::NothingToSend);
}

TEST(ColumnList, RoundTripKeepsMarksAndValueChoice)
{
    const test::TempDir dir;
    ColumnList list;
    list.value = ValueChoice::ActivityMmol;
    // The headers include a tab, a comma and a double quote, all of which must survive the file
    // format.
    list.headers = {"n", "Nom", "Ca", "pCO2 éq.[atm]", "Ryznar\tR-tendance", "a,b", "q\"uote"};
    // A mark counts once trimmed, so "  x" is marked while "" is not.
    list.marks = {"", "x", "  x", "x", "", "x", "x"};
    const auto path = withListExtension(dir.path() / "liste");
    EXPECT_EQ(path.filename(), "liste.dls");
    // The .dls extension is added only when the path has none, and an upper-case ".DLS" is kept as
    // it is.
    EXPECT_EQ(withListExtension(dir.path() / "a.DLS").filename(), "a.DLS");
    ASSERT_TRUE(writeColumnList(path, list));
    auto read = readColumnList(path);
    ASSERT_TRUE(read.has_value()) << read.error().message;
    EXPECT_EQ(read->value, ValueChoice::ActivityMmol);
    EXPECT_EQ(read->headers, list.headers);
    EXPECT_EQ(read->markedHeaders(),
              (std::vector<std::string>{"Nom", "Ca", "pCO2 éq.[atm]", "a,b", "q\"uote"}));
}

TEST(ColumnList, BadFilesAreRefused)
{
    const test::TempDir dir;
    // Each text breaks the expected layout in a different way, and each is refused outright rather
    // than read in part.
    for (const char* text : {"", "9\n2\n2\nn,Nom\n,x\n", "x\n2\n2\n", "1\n"}) {
        const auto path = dir.write("bad.dls", text);
        EXPECT_FALSE(readColumnList(path).has_value()) << text;
    }
    // A missing file is refused like a malformed one.
    EXPECT_FALSE(readColumnList(dir.path() / "absent.dls").has_value());
}

std::vector<ClusterLine> clusterLines(const std::string& text)
{
    // The file name passed here is used only in the error messages of the reader.
    auto lines = readClusterLines(text, "acp_res_clusters.txt");
    EXPECT_TRUE(lines.has_value()) << (lines ? "" : lines.error().message);
    return lines ? *lines : std::vector<ClusterLine>{};
}

TEST(Clusters, LinesAppliedByPositionWhenTheIndexesAreUnknown)
{
    engine::Document document = documentOf({{{"Nom", "S1"}, {"Groupe", "5"}, {"Libellé", "id1"}},
                                            {{"Nom", "S2"}, {"Groupe", "6"}, {"Libellé", "id2"}}});
    document.legend[4][1] = "ancienne légende";
    // Neither "a" nor "b" names an analysis, so both lines are applied in file order, and both are
    // reported as unmatched.
    auto done = assignClusters(document, clusterLines("x\ty\na\t2\nb\t3\n"), {}, true);
    ASSERT_TRUE(done.has_value());
    EXPECT_TRUE(done->byPosition);
    EXPECT_EQ(done->unmatched.size(), 2u);
    const engine::AnalysisTable& t = document.table;
    EXPECT_EQ(t.cell(1, t.findColumn("Groupe")), "2");
    EXPECT_EQ(t.cell(2, t.findColumn("Groupe")), "3");
    // The former groups go to a column of their own; the sample IDs stay.
    const int kept = t.findColumn(kGroupBeforeClusters);
    ASSERT_GE(kept, 0);
    EXPECT_EQ(t.cell(1, kept), "5");
    EXPECT_EQ(t.cell(2, kept), "6");
    EXPECT_EQ(t.cell(1, t.findColumn("Libellé")), "id1");
    // The legend is rewritten as "cluster g" from group 1 up to the highest cluster (3), and the
    // name past it is cleared, even though group 1 itself gets no analysis.
    for (int g = 1; g <= 3; ++g)
        EXPECT_EQ(document.legend[static_cast<size_t>(g)][1], "cluster " + std::to_string(g));
    EXPECT_EQ(document.legend[4][1], "");
    EXPECT_EQ(done->message, "2 ré-affectations effectuées dans 3 Groupes = clusters...");
}

TEST(Clusters, LinesMatchedOnTheIndexWhateverTheirOrder)
{
    engine::Document document = documentOf({{{"Nom", "P1"}, {"Groupe", "1"}},
                                            {{"Nom", "P2"}, {"Groupe", "1"}},
                                            {{"Nom", "P3"}, {"Groupe", "1"}}});
    auto done = assignClusters(document,
                               clusterLines("index\tcluster\n'comment\n\nP3\t1\nP1\t2\nP2\t3\n"),
                               {}, false);
    ASSERT_TRUE(done.has_value());
    EXPECT_FALSE(done->byPosition);
    const engine::AnalysisTable& t = document.table;
    const int g = t.findColumn("Groupe");
    EXPECT_EQ(t.cell(1, g), "2");
    EXPECT_EQ(t.cell(2, g), "3");
    EXPECT_EQ(t.cell(3, g), "1");
    // With the last argument false, no column of former groups is created.
    EXPECT_LT(t.findColumn(kGroupBeforeClusters), 0);
}

TEST(Clusters, BadFilesChangeNothing)
{
    // A word, a group outside 1 to 30, a decimal, and a blank in place of the tab all make the
    // whole file unreadable.
    for (const char* text : {"h\nP1\tdeux\n", "h\nP1\t31\n", "h\nP1\t0\n", "h\nP1 2\n",
                             "h\nP1\t2.5\n"})
        EXPECT_FALSE(readClusterLines(text, "acp_res_clusters.txt").has_value()) << text;

    engine::Document document = documentOf({{{"Nom", "P1"}, {"Groupe", "4"}},
                                            {{"Nom", "P2"}, {"Groupe", "4"}}});
    document.legend[1][1] = "gardée";
    // One line for two analyses cannot be applied by position, so the whole assignment fails.
    auto done = assignClusters(document, clusterLines("h\nP1\t2\n"), {}, true);
    ASSERT_FALSE(done.has_value());
    EXPECT_NE(done.error().message.find("1 ligne(s) de clusters pour 2 analyses"),
              std::string::npos);
    // A refused assignment leaves the groups, the legend and the column set just as they were.
    EXPECT_EQ(document.table.cell(1, document.table.findColumn("Groupe")), "4");
    EXPECT_EQ(document.legend[1][1], "gardée");
    EXPECT_LT(document.table.findColumn(kGroupBeforeClusters), 0);
}

} // namespace
} // namespace vsq::io
