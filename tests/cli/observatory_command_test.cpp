// The observatory delivery on the command line: the three files from a table, the settings and
// a formatting workbook (one made by a real LibreOffice), the questions that --yes answers, the
// dry run, and the inputs that must leave nothing written.
#include "cli_run.h"

#include "io/codepage/code_page.h"
#include "io/export/formatting_workbook.h"
#include "io/extra_columns.h"
#include "io/import_options.h"
#include "io/workbook/libreoffice.h"
#include "io/workbook/workbook_writer.h"

#include "engine/text_util.h"

#include "tests/support/observatory_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace vsq::cli {
namespace {

namespace fs = std::filesystem;
using test_support::CliRun;
using test_support::fileBytes;
using test_support::runCli;

// The names of the delivered files under the prefix "BDH_20152016" that Delivery's settings give;
// lines() and the existence checks look for them in the output directory.
const std::string kChemical = "BDH_20152016_chemical_analysis(13col).CSV";
const std::string kSampling = "BDH_20152016_sampling(15col).CSV";
const std::string kFlow = "BDH_20152016_debits(6col).CSV";
const std::string kDuplicates = "BDH_20152016_ERREURS_index_Libellé.txt";

// The analyses as a laboratory's tab-separated table: an ISO date with its time, a day-first
// date with an hour alone, labels S1 and s1, an analysis without flow.
const std::string kAnalyses = "#unit=mg/L\n"
                              "Nom\tLibellé\tDate\tHeure\tMinute\tDébit\tCa\tMg\n"
                              "Source A\tS1\t2015-03-02T10:30:00\t\t\t12,5\t40,1\t5,2\n"
                              "Forage B\ts1\t02/03/2015\t9\t\t\t38\t\n"
                              "Puits C\tP3\t03/03/2015\t14\t5\t3\t10\t2\n";

// Picks how the formatting workbook is made: LibreOffice converts a tab-separated text, or
// io::writeWorkbook writes the grid directly; the example test runs once with each.
enum class Maker { LibreOffice, Writer };

// The program directory of a test: the extra columns "Heure" and "Minute", the settings, the
// formatting workbook; and the analyses beside them.
struct Delivery {
    // Passed to runCli with every run, and holds the settings, the extra-columns file, the
    // workbook and the analyses.
    test::TempDir dir;
    // The input given to the command; the SemicolonInAName case rewrites the file and resets this
    // path.
    fs::path analyses;
    // The output directory named in the settings; the constructor does not create it, so a test
    // can check that a stopped command left it absent.
    fs::path out;

    // out is set before writeSettings because the settings embed out.string(); written the other
    // way round, the "repertoire de sortie" key would hold an empty path.
    explicit Delivery(std::string analysesText = kAnalyses)
    {
        // Declares "Heure" and "Minute" as extra columns, the ones kAnalyses uses for the hour and
        // minute of the day-first dates.
        dir.write(io::kExtraColumnsFile, "Heure\r\nMinute\r\n");
        analyses = dir.write("analyses_2015-2016.txt", analysesText);
        out = dir / "livraison";
        writeSettings("BDH_20152016");
    }

    // The prefix becomes the output file name stem; with complete false the two mail keys and
    // "site NAME" are left out, which the SettingsWithoutSomeKeys case expects the command to
    // name.
    void writeSettings(const std::string& prefix, bool complete = true)
    {
        // The workbook named here must match the target path that writeFormatting writes to.
        std::string ini = "fichier de description = formatage_2015-2016.xlsx\r\n"
                          "nom du fichier de sortie CSV = " +
                          prefix + "\r\nrepertoire de sortie = " + out.string() + "\r\n";
        if (complete)
            ini += "mail contributeur(s) = a@x.fr\r\n"
                   "mail validateur(s) = v@x.fr\r\n"
                   "site NAME = Lez\r\n";
        // The settings are stored as Windows-1252 bytes with CRLF line ends.
        dir.write("zozUzodi.ini", io::toWindows1252(ini));
    }

    // Returns false when LibreOffice is missing.
    bool writeFormatting(Maker maker, engine::TextGrid rows = test::observatoryFormattingRows())
    {
        // The same name that the settings give as "fichier de description".
        const fs::path target = dir / "formatage_2015-2016.xlsx";
        // This path writes one sheet named "Formatage" and always returns true; a write failure is
        // only recorded as a failed expectation.
        if (maker == Maker::Writer) {
            io::WorkbookSheet sheet{"Formatage", rows};
            EXPECT_TRUE(io::writeWorkbook(target, {sheet}).has_value());
            return true;
        }
        // An empty path from findSoffice means no LibreOffice was found, and the caller then skips
        // the test.
        const fs::path soffice = io::findSoffice({});
        if (soffice.empty())
            return false;
        std::string text;
        // Each row is joined with tabs and ended with a newline, so {"a", "b"} becomes "a\tb\n".
        for (const engine::TextRow& row : rows) {
            for (size_t c = 0; c < row.size(); ++c)
                text += (c ? "\t" : "") + row[c];
            text += "\n";
        }
        const fs::path csv = dir.write("formatage_2015-2016.csv", text);
        // The conversion goes into a "lo" subfolder with a 180-second limit; the result is then
        // renamed onto the target, and the subfolder is removed.
        auto converted = io::convertWithLibreOffice(csv, soffice, dir / "lo", "xlsx",
                                                    std::chrono::seconds(180), "CSV:9,34,76");
        EXPECT_TRUE(converted.has_value()) << converted.error().message;
        fs::rename(*converted, target);
        fs::remove_all(dir / "lo");
        return true;
    }

    // Every run passes the analyses and --quiet first, then any extra options such as --yes,
    // --dry-run or -o.
    CliRun run(std::vector<std::string> extra = {}) const
    {
        std::vector<std::string> args = {"observatory", analyses.string(), "--quiet"};
        args.insert(args.end(), extra.begin(), extra.end());
        return runCli(args, dir);
    }

    // Decodes a delivered file from Windows-1252 and splits it on CRLF. Text after the last CRLF
    // is dropped, and an empty file gives an empty vector.
    std::vector<std::string> lines(const std::string& name) const
    {
        const std::string text = io::fromWindows1252(fileBytes(out / name));
        std::vector<std::string> result;
        size_t from = 0;
        // from moves past the two-byte separator, so "a\r\nb\r\n" gives {"a", "b"}.
        for (size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
            result.push_back(text.substr(from, end - from));
        return result;
    }
};

// The count of semicolons is the field count minus one: 12 for the 13-column chemical file, 14 for
// the 15-column sampling file and 5 for the 6-column flow file.
long semicolons(const std::string& line)
{
    return std::count(line.begin(), line.end(), ';');
}

// Matches a whole line exactly, not a part of one.
bool contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class CliObservatoryExample : public ::testing::TestWithParam<Maker> {};

TEST_P(CliObservatoryExample, WritesTheThreeFiles)
{
    Delivery delivery;
    // Only the LibreOffice maker can return false.
    if (!delivery.writeFormatting(GetParam()))
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    // --yes answers the questions about the missing output directory and the duplicate, so the
    // delivery goes ahead.
    const CliRun run = delivery.run({"--yes"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_NE(run.out.find("3 fichiers générés dans " + delivery.out.string()), std::string::npos)
        << run.out;

    const std::vector<std::string> chemical = delivery.lines(kChemical);
    const std::vector<std::string> sampling = delivery.lines(kSampling);
    const std::vector<std::string> flow = delivery.lines(kFlow);
    // Five head lines and one line per value: Ca and Mg of analyses 1 and 3, Ca of analysis 2.
    EXPECT_EQ(chemical.size(), 5u + 5u);
    // Five head lines plus one sampling line for each of the three analyses.
    EXPECT_EQ(sampling.size(), 5u + 3u);
    // Three head lines, with the header at index 2, plus a line for each analysis with a flow:
    // Source A (12,5) and Puits C (3). Forage B has none.
    EXPECT_EQ(flow.size(), 3u + 2u);
    for (const std::string& line : chemical)
        EXPECT_EQ(semicolons(line), 12) << line;
    for (const std::string& line : sampling)
        EXPECT_EQ(semicolons(line), 14) << line;
    for (const std::string& line : flow)
        EXPECT_EQ(semicolons(line), 5) << line;
    // The header is the fifth line (index 4) of the chemical and sampling files and the third
    // (index 2) of the flow file.
    EXPECT_EQ(chemical[4], test::kChemicalHeader);
    EXPECT_EQ(sampling[4], test::kSamplingHeader);
    EXPECT_EQ(flow[2], test::kFlowHeader);

    // The last field of a chemical line and of a sampling line names the analyses file.
    const std::string source = "analyses_2015-2016.txt";
    // The decimal comma of "40,1" comes out as "40.1", and the unit comes from the "#unit=mg/L"
    // line.
    EXPECT_TRUE(
        contains(chemical, "Lez;Source A;S1;calcium;40.1;mg/L;1;;ICP;LHE;filtrée;" + source + ";"));
    // The ISO cell "2015-03-02T10:30:00" is split into the date 2015-03-02 and the time 10:30:00.
    EXPECT_TRUE(contains(sampling, "Lez;Source A;65;ground gallery;0;0;S1;water;2015-03-02;"
                                   "10:30:00;manual;;;;" +
                                       source));
    // No flow: still a sampling line, with the time of "Heure" 9 and an empty "Minute".
    EXPECT_TRUE(contains(sampling, "Lez;Forage B;120;ground gallery;0;0;s1;water;02/03/2015;"
                                   "09:00:00;manual;;;;" +
                                       source));
    // Flow "12,5" becomes 12.5, with the date and time taken from the same ISO cell.
    EXPECT_TRUE(contains(flow, "Lez;Source A;2015-03-02;10:30:00;jaugeage au seau;12.5"));
    // Forage B has an empty "Débit" cell, so it gets no flow line.
    for (const std::string& line : flow)
        EXPECT_EQ(line.find("Forage B"), std::string::npos) << line;
    // "Turbidité" names no column of the table: nothing for it.
    for (const std::string& line : chemical)
        EXPECT_EQ(line.find("turbidity"), std::string::npos) << line;

    // S1 and s1 are one sample for the database: the duplicate is reported and filed.
    EXPECT_NE(run.err.find("2\ts1\t existe déjà en ligne \t1"), std::string::npos) << run.err;
    // The duplicate question is printed along with its answer, which is N here even under --yes.
    EXPECT_NE(run.err.find("-> réponse : N"), std::string::npos) << run.err;
    EXPECT_EQ(delivery.lines(kDuplicates),
              (std::vector<std::string>{
                  "Test d'index unique : doublon(s) suivant(s).... ", "3 analyses  => 1 doublon(s)",
                  "", "Ligne\tLibellé\tobs\tdoublon", "2\ts1\t existe déjà en ligne \t1"}));
}

// The name generator turns each Maker into a readable test name.
INSTANTIATE_TEST_SUITE_P(Workbooks, CliObservatoryExample,
                         ::testing::Values(Maker::LibreOffice, Maker::Writer),
                         [](const ::testing::TestParamInfo<Maker>& info) {
                             return info.param == Maker::LibreOffice ? "MadeByLibreOffice"
                                                                     : "MadeByTheWriter";
                         });

TEST(CliObservatory, QuestionsWithoutYesLeaveNothingWritten)
{
    Delivery delivery;
    delivery.writeFormatting(Maker::Writer);
    // Without --yes no question gets an answer.
    const CliRun run = delivery.run();
    EXPECT_EQ(run.status, kExitInput);
    // The missing directory and the duplicate are asked; the confirmation is the command.
    EXPECT_NE(run.err.find("n'exite pas"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("doublon(s)  parmi les 3 analysess"), std::string::npos);
    EXPECT_EQ(run.err.find("Voulez-vous générer"), std::string::npos);
    // Two questions are left without an answer: the missing directory and the duplicate.
    EXPECT_NE(run.err.find("2 question(s) sans réponse"), std::string::npos);
    // The command stops before it creates the output directory.
    EXPECT_FALSE(fs::exists(delivery.out));
}

TEST(CliObservatory, DryRunChecksEverythingAndWritesNothing)
{
    Delivery delivery;
    delivery.writeFormatting(Maker::Writer);
    // --dry-run runs every check and counts the lines, but writes no file.
    const CliRun run = delivery.run({"--yes", "--dry-run"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_NE(run.out.find(kChemical + " : 10 lignes (5 de données)"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find(kSampling + " : 8 lignes (3 de données)"), std::string::npos);
    EXPECT_NE(run.out.find(kFlow + " : 5 lignes (2 de données)"), std::string::npos);
    // 23 = 10 + 8 + 5, the line counts of the three files; the data lines (5, 3 and 2) are the
    // lines after the heads.
    EXPECT_NE(run.out.find("23 lignes au total ; rien n'est écrit (--dry-run)"), std::string::npos);
    EXPECT_FALSE(fs::exists(delivery.out));
}

TEST(CliObservatory, OutputOptionReplacesTheSettingsDirectory)
{
    Delivery delivery;
    delivery.writeFormatting(Maker::Writer);
    const fs::path elsewhere = delivery.dir / "ailleurs";
    // -o replaces the "repertoire de sortie" of the settings.
    const CliRun run = delivery.run({"--yes", "-o", elsewhere.string()});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_TRUE(fs::is_regular_file(elsewhere / kSampling));
    // The directory from the settings is never created.
    EXPECT_FALSE(fs::exists(delivery.out));
}

TEST(CliObservatory, PeriodOfThePrefixShownAsYears)
{
    Delivery delivery;
    delivery.writeFormatting(Maker::Writer);
    // The settings now give the period 2016-2017, while the analyses file name holds 2015-2016, so
    // the mismatch becomes a question.
    delivery.writeSettings("BDH_20162017");
    // Created beforehand so that the missing-directory question does not come up and is_empty can
    // show that nothing was written into it.
    fs::create_directory(delivery.out);
    const CliRun run = delivery.run();
    EXPECT_EQ(run.status, kExitInput);
    EXPECT_NE(run.err.find("préfixe : BDH_20162017    ( contenant la période =>  2016-2017 )"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("fichier : analyses_2015-2016.txt    ( contenant les années =>  "
                           "2015-2016 )"),
              std::string::npos);
    // With the question unanswered, the existing directory stays empty.
    EXPECT_TRUE(fs::is_empty(delivery.out));
}

TEST(CliObservatory, ExistingFilesAreNotOverwrittenWithoutYes)
{
    // Replacing the label s1 with S2 removes the duplicate, so the second run files no duplicates
    // report.
    Delivery delivery(engine::replaceAll(kAnalyses, "\ts1\t", "\tS2\t"));
    delivery.writeFormatting(Maker::Writer);
    fs::create_directory(delivery.out);
    test::TempDir& dir = delivery.dir;
    // An earlier delivery's sampling file, which this run would replace.
    const fs::path old = dir.write("livraison/" + kSampling, "livraison précédente");
    CliRun run = delivery.run();
    EXPECT_EQ(run.status, kExitInput);
    EXPECT_NE(run.err.find("existent déjà"), std::string::npos) << run.err;
    // Without --yes the old file keeps its bytes, and no other file is written.
    EXPECT_EQ(fileBytes(old), "livraison précédente");
    EXPECT_FALSE(fs::exists(delivery.out / kChemical));

    // With --yes the old file is overwritten: 8 lines, five head lines plus three analyses.
    run = delivery.run({"--yes"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(delivery.lines(kSampling).size(), 8u);
    EXPECT_FALSE(fs::exists(delivery.out / kDuplicates)); // no duplicate this time
}

// Inputs that stop the delivery: a clear message, exit status 2, and nothing written even with
// --yes.
struct BadInput {
    // The test name that the instantiation's name generator returns.
    const char* name;
    // Breaks one input of a Delivery whose workbook has already been written.
    std::function<void(Delivery&)> spoil;
    // A substring the command's error output must contain.
    const char* message;
};

class CliObservatoryBadInput : public ::testing::TestWithParam<BadInput> {};

TEST_P(CliObservatoryBadInput, StopsWithAMessage)
{
    const BadInput& c = GetParam();
    Delivery delivery;
    delivery.writeFormatting(Maker::Writer);
    // Runs after writeFormatting so that a case can remove or rewrite the workbook.
    c.spoil(delivery);
    const CliRun run = delivery.run({"--yes"});
    EXPECT_EQ(run.status, kExitInput) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // Even with --yes, the output directory is never created.
    EXPECT_FALSE(fs::exists(delivery.out));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliObservatoryBadInput,
    ::testing::Values(
        BadInput{"SettingsWithoutSomeKeys",
                 [](Delivery& s) { s.writeSettings("BDH_20152016", false); },
                 "n'a pas les clés \"mail contributeur(s)\", \"mail validateur(s)\", \"site "
                 "NAME\""},
        BadInput{"NoSettingsFile", [](Delivery& s) { fs::remove(s.dir / "zozUzodi.ini"); },
                 "fichier zozUzodi.ini  impossible à trouver"},
        BadInput{"WorkbookWithoutTableau",
                 [](Delivery& s) {
                     // The cell at row 2, column 0 of the grid is overwritten, so the workbook is
                     // read without the <#TABLEAU> marker that the message names.
                     engine::TextGrid rows = test::observatoryFormattingRows();
                     rows[2][0] = "TABLEAU";
                     s.writeFormatting(Maker::Writer, rows);
                 },
                 "le repère <#TABLEAU> n'a pas éte trouvé dans le fichier"},
        BadInput{"MissingWorkbook",
                 [](Delivery& s) { fs::remove(s.dir / "formatage_2015-2016.xlsx"); },
                 "formatage_2015-2016.xlsx> n'existe pas"},
        BadInput{"SemicolonInAName",
                 [](Delivery& s) {
                     // A ';' inside a value would add a field to the ';'-separated output; the
                     // message names analysis 3 and the column "Nom".
                     s.analyses = s.dir.write("analyses_2015-2016.txt",
                                              engine::replaceAll(kAnalyses, "Puits C", "Puits;C"));
                 },
                 "tableau, analyse 3, colonne « Nom » : <Puits;C>"},
        BadInput{"SemicolonInAWorkbookText",
                 [](Delivery& s) {
                     // The grid's indices [4][5] are reported as "ligne 5, colonne 6": the message
                     // counts from 1.
                     engine::TextGrid rows = test::observatoryFormattingRows();
                     rows[4][5] = "LHE;Montpellier";
                     s.writeFormatting(Maker::Writer, rows);
                 },
                 "classeur de formatage, ligne 5, colonne 6 : <LHE;Montpellier>"}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

// Names are only names: blanks, quotes, ";" and shell syntax end up in file names, and no
// command runs. (The settings file reads a ";" as a space, so the prefix has none.)
TEST(CliObservatory, OutputNamesAreInert)
{
    Delivery delivery;
    delivery.writeFormatting(Maker::Writer);
    // Quotes, $() and backticks: if a shell ran any of them, a file x or y would appear.
    const std::string prefix = "BDH 2015-2016 'a' \"b\" $(touch x) `touch y`";
    delivery.writeSettings(prefix);
    // The output folder name holds a ';' and a $(touch z) as well.
    const fs::path out = delivery.dir / "sortie ; $(touch z)";
    const CliRun run = delivery.run({"--yes", "-o", out.string()});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    // Each output name is the prefix exactly as written, followed by the fixed suffix.
    EXPECT_TRUE(fs::is_regular_file(out / (prefix + "_chemical_analysis(13col).CSV")));
    EXPECT_TRUE(fs::is_regular_file(out / (prefix + "_sampling(15col).CSV")));
    EXPECT_TRUE(fs::is_regular_file(out / (prefix + "_debits(6col).CSV")));
    // z, y or x are looked for in the test directory, in the output folder and in the test
    // process's current directory.
    for (const char* stray : {"x", "y", "z"}) {
        EXPECT_FALSE(fs::exists(delivery.dir / stray)) << stray;
        EXPECT_FALSE(fs::exists(out / stray)) << stray;
        EXPECT_FALSE(fs::exists(fs::current_path() / stray)) << stray;
    }
}

TEST(CliObservatory, TemplateIsAFormattingWorkbook)
{
    test::TempDir dir;
    // observatory-template writes a new formatting workbook into the folder given with -o.
    const CliRun run = runCli({"observatory-template", "-o", dir.path().string()}, dir);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    const fs::path path = dir / "zozUzodi_NEW_à_renommer.xlsx";
    EXPECT_NE(run.out.find(path.string()), std::string::npos);
    // The template is read back with the same reader the deliveries use: 8 parameters and the
    // three header markers must be found.
    auto formatting = io::readFormattingWorkbook(path, io::WorkbookChoice{});
    ASSERT_TRUE(formatting.has_value()) << formatting.error().message;
    EXPECT_EQ(formatting->parameters.size(), 8u);
    EXPECT_TRUE(formatting->chemicalHeader.found());
    EXPECT_TRUE(formatting->samplingHeader.found());
    EXPECT_TRUE(formatting->flowHeader.found());
}

} // namespace
} // namespace vsq::cli
