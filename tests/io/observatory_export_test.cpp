// The observatory delivery: the three files line by line, the checks and their questions, the
// values that cannot be written, and the writing that leaves nothing half-done.
#include "io/export/observatory_export.h"

#include "io/codepage/code_page.h"
#include "tests/support/observatory_fixture.h"
#include "tests/support/temp_dir.h"

#include "engine/feedback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace vsq::io {
namespace {

using engine::ErrorCause;
using test::ObservatoryAnalysis;
using test::readBytes;
using test::TempDir;
using Kind = ObservatoryQuestionKind;

// The planner is given this name under a directory, yet every expected data line and the period
// check use the bare name, so only the file name part of the path reaches the delivery.
const std::string kSource = "analyses_2015-2016.vsq";

// The prefix gives the three file names and the period 2015-2016, which matches kSource.
// Contributors and validators come out as the first and third lines of the chemical and sampling
// files.
ObservatorySettings settingsIn(const std::filesystem::path& directory)
{
    ObservatorySettings s;
    s.formattingWorkbook = "formatage.xlsx";
    s.outputPrefix = "BDH_20152016";
    s.outputDirectory = directory.string();
    s.contributors = "a@x.fr";
    s.validators = "v@x.fr w@x.fr";
    s.site = "Lez";
    return s;
}

// Parses the fixture workbook rows under the same name that settingsIn gives as the formatting
// workbook.
ObservatoryFormatting formatting()
{
    auto f = parseFormatting(test::observatoryFormattingRows(), "formatage.xlsx");
    EXPECT_TRUE(f.has_value());
    return *f;
}

// The default argument is evaluated on each call, so every plan gets a freshly parsed formatting
// that earlier tests cannot have altered.
engine::Result<ObservatoryPlan> plan(const engine::AnalysisTable& table,
                                     const ObservatorySettings& settings,
                                     const ObservatoryFormatting& f = formatting())
{
    return planObservatoryExport(table, settings, f, "/home/user/" + kSource);
}

// Splits on CR LF and requires the text to end with one. For "a\r\nb\r\n" it yields {"a","b"} with
// from equal to 6, the size. For "a\r\nb" the trailing "b" is never pushed and from stops at 3, so
// the expectation fails.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
        lines.push_back(text.substr(from, end - from));
    EXPECT_EQ(from, text.size()) << "every line ends with CR LF";
    return lines;
}

std::vector<Kind> kindsOf(const std::vector<ObservatoryQuestion>& questions)
{
    std::vector<Kind> kinds;
    for (const ObservatoryQuestion& q : questions)
        kinds.push_back(q.kind);
    return kinds;
}

// The number of separators, which is one less than the number of fields on the line.
long semicolons(const std::string& line)
{
    return std::count(line.begin(), line.end(), ';');
}

TEST(ObservatoryExport, ChemicalFileLineByLine)
{
    TempDir dir;
    // The fixture table has three analyses, Source A, Forage B and Puits C, with a Ca and a Mg
    // column.
    auto p = plan(test::observatoryTable(), settingsIn(dir.path()));
    ASSERT_TRUE(p.has_value()) << p.error().message;
    const DeliveryFile& chemical = p->files[0];
    EXPECT_EQ(chemical.path, dir / "BDH_20152016_chemical_analysis(13col).CSV");
    // After the laboratory fields come the source file name as field 12 and an empty field 13,
    // giving 12 semicolons in all.
    const std::string tail = ";" + kSource + ";";
    // Four preamble lines (contributors, blank, validators, blank) are padded to the 13 fields,
    // then the header, then one line per non-empty parameter value of each analysis.
    const std::vector<std::string> expected = {
        "a@x.fr;;;;;;;;;;;;",
        ";;;;;;;;;;;;",
        "v@x.fr w@x.fr;;;;;;;;;;;;",
        ";;;;;;;;;;;;",
        test::kChemicalHeader,
        "Lez;Source A;S1;calcium;40.1;mg/L;1;;ICP;LHE;filtrée" + tail,
        "Lez;Source A;S1;magnesium;5.2;mg/L;1;;ICP;LHE;filtrée" + tail,
        // The value part of a composite cell; an empty Mg writes no line.
        "Lez;Forage B;s1;calcium;38.0;mg/L;1;;ICP;LHE;filtrée" + tail,
        "Lez;Puits C;P3;calcium;10;mg/L;1;;ICP;LHE;filtrée" + tail,
        "Lez;Puits C;P3;magnesium;2;mg/L;1;;ICP;LHE;filtrée" + tail,
    };
    EXPECT_EQ(linesOf(chemical.text), expected);
    // Here lines counts everything: 4 preamble lines, 1 header and 5 data lines make 10. dataLines
    // counts only the 5 values.
    EXPECT_EQ(chemical.lines, 10);
    EXPECT_EQ(chemical.dataLines, 5);
}

TEST(ObservatoryExport, SamplingFileLineByLine)
{
    TempDir dir;
    auto p = plan(test::observatoryTable(), settingsIn(dir.path()));
    ASSERT_TRUE(p.has_value()) << p.error().message;
    // Files come in a fixed order: chemical at 0, sampling at 1, flow at 2.
    const DeliveryFile& sampling = p->files[1];
    EXPECT_EQ(sampling.path, dir / "BDH_20152016_sampling(15col).CSV");
    // The sampling layout has 15 fields. The station name is field 2, altitude field 3, label
    // field 7, date and time fields 9 and 10, and the source file name is the last field.
    const std::vector<std::string> expected = {
        "a@x.fr;;;;;;;;;;;;;;",
        ";;;;;;;;;;;;;;",
        "v@x.fr w@x.fr;;;;;;;;;;;;;;",
        ";;;;;;;;;;;;;;",
        test::kSamplingHeader,
        // The ISO date gives its own time; the altitude is found by the station's name.
        "Lez;Source A;65;ground gallery;0;0;S1;water;2015-03-02;10:30:00;manual;;;;" + kSource,
        // Letter case ignored for the station; an hour alone gives "09:00:00". No flow, still a
        // sampling line.
        "Lez;Forage B;120;ground gallery;0;0;s1;water;02/03/2015;09:00:00;manual;;;;" + kSource,
        // A station the workbook does not list: no altitude.
        "Lez;Puits C;;ground gallery;0;0;P3;water;03/03/2015;14:05:00;manual;;;;" + kSource,
    };
    EXPECT_EQ(linesOf(sampling.text), expected);
    // There is one sampling line per analysis whatever its flow: 4 preamble + 1 header + 3 = 8.
    EXPECT_EQ(sampling.lines, 8);
}

TEST(ObservatoryExport, FlowFileLineByLine)
{
    TempDir dir;
    auto p = plan(test::observatoryTable(), settingsIn(dir.path()));
    ASSERT_TRUE(p.has_value()) << p.error().message;
    const DeliveryFile& flow = p->files[2];
    EXPECT_EQ(flow.path, dir / "BDH_20152016_debits(6col).CSV");
    // The flow file has only two preamble lines (contributors and a blank) and 6 fields per line.
    const std::vector<std::string> expected = {
        "a@x.fr;;;;;",
        ";;;;;",
        test::kFlowHeader,
        "Lez;Source A;2015-03-02;10:30:00;jaugeage au seau;12.5",
        "Lez;Puits C;03/03/2015;14:05:00;jaugeage au seau;3",
    };
    EXPECT_EQ(linesOf(flow.text), expected);
    EXPECT_EQ(flow.dataLines, 2);
    // totalLines sums the three files' lines: 10 + 8 + 5 = 23.
    EXPECT_EQ(p->totalLines(), 10 + 8 + 5);
}

// The database reads a line by its field count: each file keeps it on every line.
TEST(ObservatoryExport, EveryLineHasItsFilesFieldCount)
{
    TempDir dir;
    auto p = plan(test::observatoryTable(), settingsIn(dir.path()));
    ASSERT_TRUE(p.has_value()) << p.error().message;
    // These are the field counts 13, 15 and 6, each minus one. They also apply to the padded
    // preamble and header lines.
    const std::array<long, 3> expected = {12, 14, 5};
    for (size_t k = 0; k < 3; ++k)
        for (const std::string& line : linesOf(p->files[k].text))
            EXPECT_EQ(semicolons(line), expected[k]) << p->files[k].path << ": " << line;
}

TEST(ObservatoryExport, ParameterWithoutColumnWritesNothing)
{
    TempDir dir;
    auto p = plan(test::observatoryTable(), settingsIn(dir.path()));
    ASSERT_TRUE(p.has_value());
    // Turbidity is the third parameter of the workbook, but the table has no column for it, so no
    // chemical line carries it.
    EXPECT_EQ(p->files[0].text.find("turbidity"), std::string::npos);
    EXPECT_EQ(p->parameters, 3); // still counted in the announced line count
    // The notice names the parameter in angle brackets and the workbook row it was read from.
    const bool noticed = std::any_of(p->notices.begin(), p->notices.end(), [](const auto& n) {
        return n.find("<Turbidité>") != std::string::npos && n.find("ligne 7") != std::string::npos;
    });
    EXPECT_TRUE(noticed);
}

TEST(ObservatoryExport, MixedDateShapesArePointedOutNotConverted)
{
    TempDir dir;
    auto p = plan(test::observatoryTable(), settingsIn(dir.path()));
    ASSERT_TRUE(p.has_value());
    // Notices describe a date shape with each digit shown as 9, together with the first analysis
    // that uses it. Analysis 1 is ISO and analysis 2 uses slashes. The dates themselves are left
    // as written in the output lines.
    const bool noticed = std::any_of(p->notices.begin(), p->notices.end(), [](const auto& n) {
        return n.find("9999-99-99 (analyse 1)") != std::string::npos &&
               n.find("99/99/9999 (analyse 2)") != std::string::npos;
    });
    EXPECT_TRUE(noticed);
    // One shape only: nothing to say.
    std::vector<ObservatoryAnalysis> sameShape = test::kObservatoryAnalyses;
    // With analysis 1 written with slashes, all three dates share one shape, so no notice about
    // several shapes may appear.
    sameShape[0].date = "01/03/2015";
    auto q = plan(test::observatoryTable(sameShape), settingsIn(dir.path()));
    ASSERT_TRUE(q.has_value());
    for (const std::string& notice : q->notices)
        EXPECT_EQ(notice.find("plusieurs formes"), std::string::npos) << notice;
}

TEST(ObservatoryExport, DuplicateLabelsIgnoringCase)
{
    TempDir dir;
    auto p = plan(test::observatoryTable(), settingsIn(dir.path()));
    ASSERT_TRUE(p.has_value());
    // "S1" on analysis 1 and "s1" on analysis 2 match once case is ignored. Only the later one is
    // reported, with its own spelling and the row of the first.
    ASSERT_EQ(p->duplicates.size(), 1u);
    EXPECT_EQ(p->duplicates[0].row, 2);
    EXPECT_EQ(p->duplicates[0].label, "s1");
    EXPECT_EQ(p->duplicates[0].firstRow, 1);
    // The report is kept as separate lines. writeDuplicatesFile later joins them with CR LF.
    const std::vector<std::string> report = {
        "Test d'index unique : doublon(s) suivant(s).... ", "3 analyses  => 1 doublon(s)", "",
        "Ligne\tLibellé\tobs\tdoublon", "2\ts1\t existe déjà en ligne \t1"};
    EXPECT_EQ(p->duplicatesReport, report);
    // The error file sits in the output directory and is named from the prefix.
    EXPECT_EQ(p->duplicatesFile, dir / "BDH_20152016_ERREURS_index_Libellé.txt");
    // Duplicates is asked before the final Generate confirmation.
    EXPECT_EQ(kindsOf(p->checks), (std::vector<Kind>{Kind::Duplicates, Kind::Generate}));
    const ObservatoryQuestion& duplicates = p->checks[0];
    EXPECT_EQ(duplicates.proceed, engine::Answer::No); // "Oui" stops to correct them
    EXPECT_EQ(duplicates.text,
              "   1 doublon(s)  parmi les 3 analysess\n\n"
              " Ouverture du fichier d'erreurs d'unicité et copie vers le presse-papier\n\n"
              " (Oui) => il faut corriger ces duplicités\n\n"
              " (Non) => continuer malgrés tout");
    // The Generate question repeats the duplicate count as a warning and announces the analysis
    // count with an approximate number of lines.
    EXPECT_EQ(p->checks[1].text, "\n!!! 1 doublon(s) présent(s) !!!\n\n"
                                 "\nVoulez-vous générer les trois fichiers pour BDH+ \n\n"
                                 " à partir des 3 analyses => environ 20 lignes ?\n");
    // The last check is the confirmation that decides whether the files are generated.
    EXPECT_TRUE(p->checks[1].confirmation());
}

TEST(ObservatoryExport, UniqueLabelsPassTheTest)
{
    TempDir dir;
    std::vector<ObservatoryAnalysis> analyses = test::kObservatoryAnalyses;
    // Making the second label "S2" leaves all three labels distinct.
    analyses[1].label = "S2";
    auto p = plan(test::observatoryTable(analyses), settingsIn(dir.path()));
    ASSERT_TRUE(p.has_value());
    EXPECT_TRUE(p->duplicates.empty());
    EXPECT_TRUE(p->duplicatesReport.empty());
    ASSERT_EQ(kindsOf(p->checks), std::vector<Kind>{Kind::Generate});
    // rfind with position 0 is a starts-with test: the Generate text opens with the success banner
    // in place of the duplicate warning.
    EXPECT_EQ(p->checks[0].text.rfind("\n===  Test d'index réussi ===\n\n", 0), 0u);
}

TEST(ObservatoryExport, PeriodOfThePrefixAgainstTheDataFile)
{
    TempDir dir;
    ObservatorySettings s = settingsIn(dir.path());
    // Read as the period 2016-2017, this prefix no longer matches the 2015-2016 taken from the
    // data file name. The mismatch question is then placed first among the checks.
    s.outputPrefix = "BDH_20162017";
    auto p = plan(test::observatoryTable(), s);
    ASSERT_TRUE(p.has_value());
    ASSERT_FALSE(p->checks.empty());
    EXPECT_EQ(p->checks[0].kind, Kind::PeriodMismatch);
    EXPECT_EQ(p->checks[0].text,
              "\n Il semble que les années du préfixe ne reflètent pas celles du nom du fichier "
              "de données\n\n préfixe : BDH_20162017    ( contenant la période =>  2016-2017 )"
              "\n\n fichier : analyses_2015-2016.vsq    ( contenant les années =>  2015-2016 )"
              "\n\n Continuer ?\n");
    // The same period written otherwise is the same period.
    s.outputPrefix = "BDH 2015-2016";
    auto q = plan(test::observatoryTable(), s);
    ASSERT_TRUE(q.has_value());
    EXPECT_NE(q->checks[0].kind, Kind::PeriodMismatch);
}

// One case of the column checks. labels and flows are indexed for every fixture analysis, so each
// must have as many entries as the fixture has analyses. timeColumns says whether the table is
// built with hour and minute columns.
struct ColumnCase {
    const char* name;
    std::vector<std::string> labels; // one per analysis
    std::vector<std::string> flows;
    bool timeColumns;
    std::vector<Kind> expected; // the checks before the duplicates and the confirmation
    const char* body;           // the middle of the first question
};

class ObservatoryColumnChecks : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(ObservatoryColumnChecks, AskBeforeGoingOn)
{
    const ColumnCase& c = GetParam();
    TempDir dir;
    std::vector<ObservatoryAnalysis> analyses = test::kObservatoryAnalyses;
    // The fixture's labels and flows are replaced one analysis at a time. The other fields keep
    // their fixture values.
    for (size_t i = 0; i < analyses.size(); ++i) {
        analyses[i].label = c.labels[i];
        analyses[i].flow = c.flows[i];
    }
    auto p = plan(test::observatoryTable(analyses, c.timeColumns), settingsIn(dir.path()));
    ASSERT_TRUE(p.has_value()) << p.error().message;
    std::vector<Kind> expected = c.expected;
    expected.push_back(Kind::Generate);
    EXPECT_EQ(kindsOf(p->checks), expected);
    // With nothing missing, Generate is the only check, so there is no first question body to
    // compare.
    if (c.expected.empty())
        return;
    const ObservatoryQuestion& q = p->checks[0];
    // These column checks let the export continue on Yes, the opposite of the duplicates question.
    EXPECT_EQ(q.proceed, engine::Answer::Yes);
    // Every column question is framed by " dans <source>" and " Continuer ?". Only the first one's
    // body is compared, so in the all-missing case the label text is checked.
    EXPECT_EQ(q.text, " dans " + kSource + "\n\n" + c.body + " Continuer ?\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ObservatoryColumnChecks,
    ::testing::Values(
        ColumnCase{"NoLabelAtAll",
                   {"", " ", ""},
                   {"1", "2", "3"},
                   true,
                   {Kind::NoLabels},
                   " la colonne Libellé est vide\n\n or elle doit générer un index unique "
                   "(sample_ID)\n\n"},
        ColumnCase{"FewerLabelsThanAnalyses",
                   {"A1", "", "A3"},
                   {"1", "2", "3"},
                   true,
                   {Kind::FewerLabels},
                   " le nombre d'index ( Libellé ) est différent du nombre d'analyse\n\n2  index "
                   "= sample_ID ( Libellé)\n\n3  analyses\n\n"},
        ColumnCase{"NoFlowAtAll",
                   {"A1", "A2", "A3"},
                   {"", "", " "},
                   true,
                   {Kind::NoFlows},
                   " la colonne Débit est vide\n\n"},
        ColumnCase{"NoHourAndMinuteColumns",
                   {"A1", "A2", "A3"},
                   {"1", "2", "3"},
                   false,
                   {Kind::NoTimeColumns},
                   " la colonne Heure ou Minute n'existe pas\n\n"},
        ColumnCase{"EverythingMissingInTheirOrder",
                   {"", "", ""},
                   {"", "", ""},
                   false,
                   {Kind::NoLabels, Kind::NoFlows, Kind::NoTimeColumns},
                   " la colonne Libellé est vide\n\n or elle doit générer un index unique "
                   "(sample_ID)\n\n"},
        ColumnCase{"NothingMissing", {"A1", "A2", "A3"}, {"1", "", "3"}, true, {}, ""}),
    [](const ::testing::TestParamInfo<ColumnCase>& info) { return std::string(info.param.name); });

TEST(ObservatoryExport, NoFlowLineIsNoticed)
{
    TempDir dir;
    std::vector<ObservatoryAnalysis> analyses = test::kObservatoryAnalyses;
    for (ObservatoryAnalysis& a : analyses)
        a.flow.clear();
    auto p = plan(test::observatoryTable(analyses), settingsIn(dir.path()));
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->files[2].dataLines, 0);
    EXPECT_EQ(p->files[2].lines, 3);
    // The notice names the flow file, the columns to check and the data file.
    const std::string notice = " Fichier BDH_20152016_debits(6col).CSV\n\n il n'y a aucun débit "
                               "de récupéré,\n vérifier les intitulés de colonnes NOM, Débit...\n"
                               " dans " +
                               kSource;
    EXPECT_NE(std::find(p->notices.begin(), p->notices.end(), notice), p->notices.end());
}

struct UnsafeCase {
    const char* name;
    // The analysis number counts from 1. Zero is used only with inSite or inWorkbook, where no
    // analysis is touched.
    int analysis; // 0: none changed
    // Pointer to the analysis member that receives the value.
    std::string ObservatoryAnalysis::*field;
    const char* value;
    bool inSite;       // the value goes into the site instead
    bool inWorkbook;   // the value goes into field 5 of the Ca parameter instead
    const char* where; // expected description
};

class ObservatoryUnsafeValues : public ::testing::TestWithParam<UnsafeCase> {};

TEST_P(ObservatoryUnsafeValues, RefuseTheDeliveryAndNameTheCell)
{
    const UnsafeCase& c = GetParam();
    TempDir dir;
    std::vector<ObservatoryAnalysis> analyses = test::kObservatoryAnalyses;
    ObservatorySettings s = settingsIn(dir.path());
    ObservatoryFormatting f = formatting();
    // The site takes precedence over the workbook, which takes precedence over an analysis field.
    if (c.inSite)
        s.site = c.value;
    else if (c.inWorkbook)
        f.parameters[0].fields[4] = c.value;
    else
        analyses[static_cast<size_t>(c.analysis) - 1].*c.field = c.value;
    // Planning still succeeds with an unsafe value. It is recorded along with where it came from.
    auto p = plan(test::observatoryTable(analyses), s, f);
    ASSERT_TRUE(p.has_value()) << p.error().message;
    ASSERT_EQ(p->unsafeValues.size(), 1u); // once, however many lines repeat it
    EXPECT_EQ(p->unsafeValues[0].where, c.where);
    EXPECT_EQ(p->unsafeValues[0].value, c.value);

    // The write is refused with the cell's description in its message before any file or directory
    // entry is created.
    auto refused = writeDeliveryFiles(*p);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().cause, ErrorCause::UnsafeValue);
    EXPECT_NE(refused.error().message.find(c.where), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "nothing written";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ObservatoryUnsafeValues,
    ::testing::Values(UnsafeCase{"SemicolonInName", 3, &ObservatoryAnalysis::name, "Puits;C", false,
                                 false, "tableau, analyse 3, colonne « Nom »"},
                      UnsafeCase{"LineBreakInLabel", 1, &ObservatoryAnalysis::label, "S\n1", false,
                                 false, "tableau, analyse 1, colonne « Libellé »"},
                      UnsafeCase{"SemicolonInValue", 2, &ObservatoryAnalysis::calcium, "38;5",
                                 false, false, "tableau, analyse 2, colonne « Ca »"},
                      UnsafeCase{"SemicolonInFlow", 1, &ObservatoryAnalysis::flow, "12;5", false,
                                 false, "tableau, analyse 1, colonne « Débit »"},
                      UnsafeCase{"SemicolonInDate", 2, &ObservatoryAnalysis::date, "02;03;2015",
                                 false, false, "tableau, analyse 2, colonne « Date »"},
                      UnsafeCase{"SemicolonInSite", 0, nullptr, "Lez;amont", true, false,
                                 "zozUzodi.ini, « site NAME »"},
                      UnsafeCase{"SemicolonInWorkbookText", 0, nullptr, "ICP;MS", false, true,
                                 "classeur de formatage, ligne 5, colonne 5"}),
    [](const ::testing::TestParamInfo<UnsafeCase>& info) { return std::string(info.param.name); });

TEST(ObservatoryExport, SemicolonInAnUnwrittenCellIsHarmless)
{
    TempDir dir;
    engine::AnalysisTable table = test::observatoryTable();
    // The semicolon sits in a column that no chemical line reads, so nothing unsafe is recorded.
    table.setCell(1, table.findColumn("Cl"), "1;2"); // no parameter takes Cl
    auto p = plan(table, settingsIn(dir.path()));
    ASSERT_TRUE(p.has_value());
    EXPECT_TRUE(p->unsafeValues.empty());
}

TEST(ObservatoryExport, NoAnalysisIsRefused)
{
    TempDir dir;
    // An empty analysis list stops planning itself with NothingToSave.
    auto p = plan(test::observatoryTable({}), settingsIn(dir.path()));
    ASSERT_FALSE(p.has_value());
    EXPECT_EQ(p.error().cause, ErrorCause::NothingToSave);
    EXPECT_EQ(p.error().message, "    il n'y a pas d'analyses à traiter  \n\n    il faut "
                                 "charger des données          \n");
}

TEST(ObservatoryExport, MissingHeaderLineIsRefused)
{
    TempDir dir;
    ObservatoryFormatting f = formatting();
    // Without the sampling header line, planning fails and names the marker that introduces it in
    // the workbook.
    f.samplingHeader = {};
    auto p = plan(test::observatoryTable(), settingsIn(dir.path()), f);
    ASSERT_FALSE(p.has_value());
    EXPECT_EQ(p.error().cause, ErrorCause::MarkerMissing);
    EXPECT_NE(p.error().message.find("#ECHANTILLONS"), std::string::npos);
}

TEST(ObservatoryExport, PrefixMustBeAFileName)
{
    TempDir dir;
    // An empty name, a parent reference or a path separator is refused, so the files stay inside
    // the output directory.
    for (const char* prefix : {"", "../elsewhere", "sub/name", ".."}) {
        ObservatorySettings s = settingsIn(dir.path());
        s.outputPrefix = prefix;
        auto p = plan(test::observatoryTable(), s);
        EXPECT_FALSE(p.has_value()) << prefix;
    }
}

TEST(ObservatoryExport, HeaderOfAnotherWidthIsNoticed)
{
    TempDir dir;
    ObservatoryFormatting f = formatting();
    // A 5-field flow header against 6-field data lines only raises a notice. Planning still
    // succeeds.
    f.flowHeader.text = "site;station;date;time;flow";
    auto p = plan(test::observatoryTable(), settingsIn(dir.path()), f);
    ASSERT_TRUE(p.has_value());
    const bool noticed = std::any_of(p->notices.begin(), p->notices.end(), [](const auto& n) {
        // The notice gives the file, the workbook row of the header and both field counts.
        return n.find("debits(6col).CSV : la ligne d'intitulés (classeur, ligne 22) a 5 champs, "
                      "les lignes de données en ont 6") != std::string::npos;
    });
    EXPECT_TRUE(noticed);
}

TEST(ObservatoryExport, ProgressReachesAHundredPerCent)
{
    // Keeps only the label of each progress call; the counters are ignored.
    struct Recorder : engine::Feedback {
        std::vector<std::string> labels;
        void progress(std::string_view label, long long, long long) override
        {
            labels.emplace_back(label);
        }
    } recorder;
    TempDir dir;
    // The bare file name is passed here in place of a full path.
    auto p = planObservatoryExport(test::observatoryTable(), settingsIn(dir.path()), formatting(),
                                   kSource, &recorder);
    ASSERT_TRUE(p.has_value());
    ASSERT_FALSE(recorder.labels.empty());
    // Labels are a truncated percentage followed by three spaces: 100 × 1 / 9 = 11.1 gives "11%
    // ".
    EXPECT_EQ(recorder.labels.front(), "11%   "); // 1 of 9 steps
    EXPECT_EQ(recorder.labels.back(), "100%   ");
}

// ---- Writing -------------------------------------------------------------------------------

TEST(ObservatoryExport, QuestionsAboutTheDiskComeFirstAndLast)
{
    TempDir dir;
    // This directory does not exist yet, so a question about creating it is expected.
    const auto out = dir / "livraison";
    auto p = plan(test::observatoryTable(), settingsIn(out));
    ASSERT_TRUE(p.has_value());
    // The disk questions are worked out at call time: creating the directory comes before the
    // plan's checks, and overwriting comes after them.
    std::vector<ObservatoryQuestion> questions = observatoryQuestions(*p);
    ASSERT_EQ(kindsOf(questions),
              (std::vector<Kind>{Kind::CreateDirectory, Kind::Duplicates, Kind::Generate}));
    EXPECT_EQ(questions[0].text, "        le répertoire                  \n\n" + out.string() +
                                     "\n\n        n'exite pas                    \n\n"
                                     "        le créer ?                  \n");

    // Writing creates the missing directory. Asking again then drops CreateDirectory and adds
    // Overwrite, because the three files now exist.
    ASSERT_TRUE(writeDeliveryFiles(*p).has_value());
    EXPECT_TRUE(std::filesystem::is_directory(out));
    questions = observatoryQuestions(*p);
    ASSERT_EQ(kindsOf(questions),
              (std::vector<Kind>{Kind::Duplicates, Kind::Generate, Kind::Overwrite}));
    EXPECT_EQ(questions.back().text,
              "\nLes fichiers de préfixe   BDH_20152016   existent déjà \n\n"
              "BDH_20152016_chemical_analysis(13col).CSV\nBDH_20152016_sampling(15col).CSV\n"
              "BDH_20152016_debits(6col).CSV\n\n" +
                  out.string() + "\n\n écraser ?\n");
}

TEST(ObservatoryExport, AnyExistingFileOfThePrefixIsAskedAbout)
{
    TempDir dir;
    auto p = plan(test::observatoryTable(), settingsIn(dir.path()));
    ASSERT_TRUE(p.has_value());
    // The file appears after planning yet is still asked about, because the question reads the
    // disk when it is asked for.
    dir.write("BDH_20152016_debits(6col).CSV", "old");
    const std::vector<ObservatoryQuestion> questions = observatoryQuestions(*p);
    ASSERT_EQ(questions.back().kind, Kind::Overwrite);
    // One existing file of the prefix is enough to raise Overwrite. The question lists that file.
    EXPECT_NE(questions.back().text.find("\n\nBDH_20152016_debits(6col).CSV\n\n"),
              std::string::npos);
}

TEST(ObservatoryExport, FilesWrittenInWindows1252WithCrLf)
{
    TempDir dir;
    auto p = plan(test::observatoryTable(), settingsIn(dir.path()));
    ASSERT_TRUE(p.has_value());
    ASSERT_TRUE(writeDeliveryFiles(*p).has_value());
    for (const DeliveryFile& file : p->files)
        EXPECT_EQ(readBytes(file.path), toWindows1252(file.text)) << file.path;
    // The literal is split because "\xE9e" would be read as one hex escape. "é" must appear as the
    // single byte E9.
    EXPECT_NE(readBytes(p->files[0].path)
                  .find("filtr\xE9"
                        "e"),
              std::string::npos);
    // Only the three files: no temporary file left beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              3);
}

TEST(ObservatoryExport, CharacterOutsideTheCodePageKeepsTheFileInUtf8)
{
    TempDir dir;
    std::vector<ObservatoryAnalysis> analyses = test::kObservatoryAnalyses;
    // "?" would replace each Greek letter, so the station's name would be lost.
    analyses[0].name = "Πηγή"; // no place in Windows-1252: "?" would lose the name
    auto p = plan(test::observatoryTable(analyses), settingsIn(dir.path()));
    ASSERT_TRUE(p.has_value());
    ASSERT_TRUE(writeDeliveryFiles(*p).has_value());
    // The sampling file, which carries the station name, is written byte for byte as its UTF-8
    // text, and a notice names it.
    EXPECT_EQ(readBytes(p->files[1].path), p->files[1].text);
    const bool noticed = std::any_of(p->notices.begin(), p->notices.end(), [](const auto& n) {
        return n.find("sampling(15col).CSV : écrit en UTF-8") != std::string::npos;
    });
    EXPECT_TRUE(noticed);
}

TEST(ObservatoryExport, DuplicatesFileAsTheReport)
{
    TempDir dir;
    // The directory "new" does not exist. writeDuplicatesFile creates it before writing.
    auto p = plan(test::observatoryTable(), settingsIn(dir / "new"));
    ASSERT_TRUE(p.has_value());
    ASSERT_TRUE(writeDuplicatesFile(*p).has_value());
    // Each report line ends with CR LF, including the blank third line, and the whole file is
    // Windows-1252.
    EXPECT_EQ(readBytes(dir / "new" / "BDH_20152016_ERREURS_index_Libellé.txt"),
              toWindows1252("Test d'index unique : doublon(s) suivant(s).... \r\n"
                            "3 analyses  => 1 doublon(s)\r\n\r\n"
                            "Ligne\tLibellé\tobs\tdoublon\r\n"
                            "2\ts1\t existe déjà en ligne \t1\r\n"));
}

// One of the three targets cannot be replaced: the other two keep the previous delivery.
TEST(ObservatoryExport, FailureLeavesEveryPreviousFileAsItWas)
{
    TempDir dir;
    auto p = plan(test::observatoryTable(), settingsIn(dir.path()));
    ASSERT_TRUE(p.has_value());
    // Two older files are in place and must survive a failed write unchanged.
    dir.write("BDH_20152016_chemical_analysis(13col).CSV", "previous chemical");
    dir.write("BDH_20152016_sampling(15col).CSV", "previous sampling");
    // A directory with the flow file's name makes that target impossible to replace.
    std::filesystem::create_directory(dir / "BDH_20152016_debits(6col).CSV");
    auto written = writeDeliveryFiles(*p);
    ASSERT_FALSE(written.has_value());
    // The failure is FileUnwritable. Neither previous file is altered, and exactly the three names
    // remain, with no temporary file left over.
    EXPECT_EQ(written.error().cause, ErrorCause::FileUnwritable);
    EXPECT_EQ(readBytes(dir / "BDH_20152016_chemical_analysis(13col).CSV"), "previous chemical");
    EXPECT_EQ(readBytes(dir / "BDH_20152016_sampling(15col).CSV"), "previous sampling");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              3);
}

TEST(ObservatoryExport, DirectoryThatCannotBeMadeIsReported)
{
    TempDir dir;
    dir.write("plain file", "x");
    // "plain file" is a regular file, so no directory can be created beneath it.
    auto p = plan(test::observatoryTable(), settingsIn(dir / "plain file" / "out"));
    ASSERT_TRUE(p.has_value());
    auto written = writeDeliveryFiles(*p);
    ASSERT_FALSE(written.has_value());
    // The message gives the full path of the directory that could not be made.
    EXPECT_EQ(written.error().message,
              "=>  impossible de créer le répertoire \n\n" + (dir / "plain file" / "out").string());
}

// Names are names: no shell ever sees them.
TEST(ObservatoryExport, PrefixWithBlanksQuotesAndShellTextIsInert)
{
    TempDir dir;
    // A directory name with blanks, a semicolon and a command substitution is taken as a plain
    // name.
    ObservatorySettings s = settingsIn(dir / "out dir; $(touch y)");
    // Quotes, a semicolon and backticks are allowed in the prefix, since it has no path separator.
    s.outputPrefix = "BDH 2015'2016\" ; $(touch x) `touch z`";
    auto p = plan(test::observatoryTable(), s);
    ASSERT_TRUE(p.has_value()) << p.error().message;
    ASSERT_TRUE(writeDeliveryFiles(*p).has_value());
    for (const DeliveryFile& file : p->files)
        EXPECT_TRUE(std::filesystem::is_regular_file(file.path)) << file.path;
    // The file is created under exactly the given names, with every character kept.
    EXPECT_TRUE(
        std::filesystem::exists(dir / "out dir; $(touch y)" /
                                "BDH 2015'2016\" ; $(touch x) `touch z`_sampling(15col).CSV"));
    // The stray files would appear in the temporary or current directory if any of these texts had
    // been run by a shell.
    for (const char* stray : {"x", "y", "z"}) {
        EXPECT_FALSE(std::filesystem::exists(dir / stray));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / stray));
    }
}

} // namespace
} // namespace vsq::io
