// The PHREEQC exchange: the input written for the six waters of the shared PHREEQC material is the
// shared input line for line; the indices read back from PHREEQC's real output; a real PHREEQC
// (built from source, named by $VASQUELS_PHREEQC) run on what we write; and programs that fail,
// babble or hang.
#include "io/constants/constants_files.h"
#include "io/export/phreeqc_input.h"
#include "io/export/phreeqc_output.h"
#include "io/export/phreeqc_run.h"
#include "io/import/import_service.h"
#include "io/text_file.h"

#include "engine/analysis_table.h"
#include "engine/constants_table.h"
#include "engine/document.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace vsq::io {
namespace {

namespace fs = std::filesystem;
using vsq::test::TempDir;

// Directory of the shared PHREEQC material: the reference input in.pqi, the outputs out.pqo and
// out_phreeqc_dat.pqo, and the wateq4f.dat and phreeqc.dat databases used by the runs below.
const fs::path kPhreeqcDir = fs::path(VSQ_SHARED_DATA_DIR) / "phreeqc";
const fs::path kSixWaters = fs::path(VSQ_TEST_DATA_DIR) / "phreeqc_six_waters.txt";

// Reads a whole file as bytes. A missing file records a failure but still returns empty text, so
// the caller's comparisons fail instead of dereferencing an empty result.
std::string fileText(const fs::path& path)
{
    auto bytes = readFileBytes(path);
    EXPECT_TRUE(bytes) << path;
    return bytes ? *bytes : std::string();
}

// The CR LF lines of a text, each without its line end.
std::vector<std::string> crlfLines(const std::string& text, bool* allCrlf)
{
    // Splits on '\n' and drops a '\r' just before it. allCrlf stays true only if every line ends
    // in CR LF and the text ends on a line end. Text after the last '\n' is dropped: "a\r\nb"
    // gives {"a"} with allCrlf false, since from is 3 and the size is 4.
    std::vector<std::string> lines;
    *allCrlf = true;
    size_t from = 0;
    for (size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
        // The end > from test keeps an empty line from reading the '\n' of the line before it, or
        // index -1 at the start of the text, as its CR.
        const bool cr = end > from && text[end - 1] == '\r';
        *allCrlf = *allCrlf && cr;
        lines.push_back(text.substr(from, end - from - (cr ? 1 : 0)));
    }
    *allCrlf = *allCrlf && from == text.size();
    return lines;
}

// The six waters as a user loads them: the text table read and computed.
engine::Document sixWaters()
{
    // Builds the document the way an interactive load would: constants from the application data
    // with '.' as separator, then the text table imported and computed. The document is returned
    // even if the load failed, so the caller's count assertion reports it.
    const engine::SpeciesTable species;
    engine::ConstantsTable constants = loadConstants(VSQ_DATA_DIR, '.');
    const ImportService service(species, constants);
    engine::Document document;
    auto loaded = service.load(kSixWaters, document, {}, {});
    EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error().message);
    return document;
}

// Row 0 is the header row, so analyses run from 1 to analysisCount inclusive.
std::vector<int> allRows(const engine::AnalysisTable& table)
{
    std::vector<int> rows;
    for (int row = 1; row <= table.analysisCount(); ++row)
        rows.push_back(row);
    return rows;
}

TEST(PhreeqcInput, SixWatersGiveTheSharedInputLineForLine)
{
    const engine::Document document = sixWaters();
    ASSERT_EQ(document.table.analysisCount(), 6);
    // Uses the default options and every row, in table order.
    const PhreeqcInput input = writePhreeqcInput(document.table, allRows(document.table));
    EXPECT_TRUE(input.notices.empty());
    bool oursCrlf = false, theirsCrlf = false;
    const auto ours = crlfLines(input.text, &oursCrlf);
    const auto theirs = crlfLines(fileText(kPhreeqcDir / "in.pqi"), &theirsCrlf);
    // Our text must be CR LF throughout. The reference is asserted, because a line-by-line
    // comparison against differently split text would mean nothing.
    EXPECT_TRUE(oursCrlf);
    ASSERT_TRUE(theirsCrlf);
    ASSERT_EQ(ours.size(), theirs.size());
    int peCompared = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        // GraniteSpring's pe comes from an eH (385.6 mV at 8.5 °C): compared as a number.
        if (engine::startsWith(theirs[i], "    pe        ") && theirs[i] != "    pe        4") {
            // The prefix is 14 characters (4 spaces, "pe", 8 spaces), so substr(14) is the number
            // alone; a tolerance of 0.001 allows for a different last digit.
            ASSERT_TRUE(engine::startsWith(ours[i], "    pe        ")) << ours[i];
            EXPECT_NEAR(std::stod(ours[i].substr(14)), std::stod(theirs[i].substr(14)), 0.001);
            ++peCompared;
            continue;
        }
        EXPECT_EQ(ours[i], theirs[i]) << "line " << i + 1;
    }
    // Exactly one pe line may differ from "4"; any other difference in pe lines fails the exact
    // comparison above.
    EXPECT_EQ(peCompared, 1);
    EXPECT_EQ(input.labels, (std::vector<std::string>{"KarstSpring", "GypsumSpring",
                                                      "GraniteSpring", "CoastalWell",
                                                      "DolomiteSpring", "ThermalWater"}));
}

// A table of our own: canonical columns plus `extra`, one analysis per entry of `cells`.
engine::AnalysisTable tableOf(const std::vector<std::vector<std::pair<std::string, std::string>>>& cells,
                              std::vector<std::string> extra = {})
{
    // Extra headers come after the canonical columns. The row count is analyses + 1 because row 0
    // holds the headers and analysis r sits in row r + 1 of `cells`' index.
    engine::AnalysisTable table(std::move(extra));
    table.setRowCount(static_cast<int>(cells.size()) + 1);
    table.setAnalysisCount(static_cast<int>(cells.size()));
    for (size_t r = 0; r < cells.size(); ++r)
        for (const auto& [column, text] : cells[r]) {
            const int c = table.findColumn(column);
            EXPECT_GE(c, 0) << column;
            table.setCell(static_cast<int>(r) + 1, c, text);
        }
    return table;
}

bool hasLine(const std::string& text, const std::string& line)
{
    // Requiring the CR LF after the text keeps "0.07" from matching a line that carries "0.075".
    return text.find(line + "\r\n") != std::string::npos;
}

TEST(PhreeqcInput, ValuesArePreparedAsPhreeqcReadsThem)
{
    const auto table = tableOf({{{"n", "12"},
                                 {"Nom", "Source Bélier n°3 | old name"},
                                 {"eH", "200"},
                                 {"NO3", "<0,5"},
                                 {"pH", "0"},
                                 {"SO4", "n.a."},
                                 {"Fe(II)", "0,2"},
                                 {"Ba", "0.07"},
                                 {"Abcdefghij", "3"}}},
                               {"Ba", "Abcdefghij", "As"});
    PhreeqcInputOptions options;
    options.defaultTemperature = "25";
    // Only extra elements that are also columns of the table are written: Ba and Abcdefghij, but
    // not Sn.
    options.extraElements = {"Ba", "Sn", "Abcdefghij"};
    const PhreeqcInput input = writePhreeqcInput(table, {1}, options);
    const std::string& t = input.text;
    // Accents are folded and spaces and other signs such as "°" are dropped, and nothing from the
    // '|' on is kept, giving "SourceBeliern3".
    EXPECT_TRUE(engine::startsWith(t, "SOLUTION      12  SourceBeliern3\r\n")) << t;
    EXPECT_TRUE(hasLine(t, "    temp      25"));
    // A pH of 0 is replaced by 7, and the notice checked at the end reports it.
    EXPECT_TRUE(hasLine(t, "    pH        7"));
    // eH 200 mV at the default 25 °C gives the same pe that peFromEh(200, 25) is checked against
    // below.
    EXPECT_TRUE(hasLine(t, "    pe        3.38068"));
    // Density 1 and an alkalinity of 0 are written although the table has no such cells.
    EXPECT_TRUE(hasLine(t, "    density   1"));
    EXPECT_TRUE(hasLine(t, "    Alkalinity 0 as HCO3"));
    // "<0,5" is read as 0.5: the '<' is dropped and the comma is taken as the decimal mark.
    EXPECT_TRUE(hasLine(t, "    N(5)      0.5 as NO3"));
    EXPECT_TRUE(hasLine(t, "    S(6)      0 as SO4"));
    EXPECT_TRUE(hasLine(t, "    As        0"));
    EXPECT_FALSE(hasLine(t, "    As(+3)    0")); // no such column
    // The Fe(II) column is written as Fe(+2) with Fe(+3) at 0, and no bare Fe line appears.
    EXPECT_TRUE(hasLine(t, "    Fe(+2) 0.2"));
    EXPECT_TRUE(hasLine(t, "    Fe(+3) 0"));
    EXPECT_EQ(t.find("    Fe     "), std::string::npos);
    EXPECT_TRUE(hasLine(t, "    Ba        0.07")); // padded to 14 characters
    EXPECT_TRUE(hasLine(t, "    Abcdefghij 3"));   // 10 letters: one space
    EXPECT_EQ(t.find("Sn"), std::string::npos);    // not a column of the table
    // Extra elements come last, directly before the water amount.
    EXPECT_TRUE(engine::contains(t, "    Abcdefghij 3\r\n    -water    1 # kg\r\n"));
    ASSERT_EQ(input.notices.size(), 1u);
    EXPECT_EQ(input.notices[0], "SourceBeliern3 pH = 0  impossible donc pH = 7 !");
}

TEST(PhreeqcInput, NumbersThatCannotNameSolutionsAreReplaced)
{
    struct Case {
        std::vector<std::string> numbers;
        std::vector<std::string> expected;
        bool notice;
    };
    // When any number is replaced, every solution is renumbered 1..n, and one notice covers the
    // whole table.
    const Case cases[] = {
        {{"3", "7", "007x"}, {"1", "2", "3"}, true}, // a number with a letter
        {{"3", "7", "3"}, {"1", "2", "3"}, true},    // PHREEQC would keep only the last 3
        {{"3", "03"}, {"1", "2"}, true},             // the same number written twice
        {{"0", "1"}, {"1", "2"}, true},              // not positive
        {{"", "1"}, {"1", "2"}, true},               // empty
        {{"30", "4", "012"}, {"30", "4", "12"}, false},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<std::pair<std::string, std::string>>> cells;
        for (const std::string& n : c.numbers)
            cells.push_back({{"n", n}, {"Nom", "W"}});
        const PhreeqcInput input =
            writePhreeqcInput(tableOf(cells), allRows(tableOf(cells)));
        std::vector<std::string> numbers;
        for (std::string_view line : splitLines(input.text))
            if (engine::startsWith(line, "SOLUTION"))
                numbers.push_back(std::string(line.substr(14, line.find("  W") - 14)));
        EXPECT_EQ(numbers, c.expected) << c.numbers[0];
        EXPECT_EQ(input.notices.size(), c.notice ? 1u : 0u) << c.numbers[0];
    }
}

TEST(PhreeqcInput, MarkedRowsAndPe)
{
    const auto table = tableOf({{{"Phreeq", "x"}}, {{"Phreeq", "  "}}, {{"Phreeq", "oui"}}});
    // Any non-blank text marks a row ("x", "oui"); a cell of blanks alone does not.
    EXPECT_EQ(rowsMarkedForPhreeqc(table), (std::vector<int>{1, 3}));
    // peFromEh takes eH in mV and temperature in °C: 200 mV at 25 °C gives 3.38068, and -100 mV at
    // 10 °C keeps its sign, giving -1.77989.
    EXPECT_NEAR(static_cast<double>(peFromEh(200, 25)), 3.38068, 5e-6);
    EXPECT_NEAR(static_cast<double>(peFromEh(-100, 10)), -1.77989, 1e-5);
}

TEST(PhreeqcInput, NameListsSkipCommentsAndBlanks)
{
    const TempDir dir;
    const fs::path list = dir.write("phreeqc_elements.txt", "Ba\r\n'Li commented\r\n\r\n  Cs  \r\n");
    // A line opening with a quote is a comment, blank lines are skipped and names are trimmed ("
    // Cs  " gives "Cs"). A missing file gives an empty list, not an error.
    EXPECT_EQ(readNameList(list), (std::vector<std::string>{"Ba", "Cs"}));
    EXPECT_TRUE(readNameList(dir / "missing.txt").empty());
}

// The indices PHREEQC printed, as the README of the material gives them (two decimals).
const std::vector<std::string> kCalcite = {"0.07", "0.30", "-3.91", "0.19", "0.13", "-0.42"};
// Listed in the order of the six waters. kCalcite is also compared with the real PHREEQC run
// below.
const std::vector<std::string> kGypsum = {"-2.23", "-0.05", "-3.99", "-1.29", "-2.56", "-2.81"};

TEST(PhreeqcOutput, TheRealOutputGivesTheIndicesOfEachSolution)
{
    const std::string output = fileText(kPhreeqcDir / "out.pqo");
    // The summary starts with a rule of 90 underscores and a blank line.
    const std::string summary = phreeqcSummary(output);
    EXPECT_TRUE(engine::startsWith(summary, std::string(90, '_') + "\n\n"));
    // An empty mineral list takes every mineral reported. The header is then "nom" alone, whereas
    // a chosen list adds the database name, as the comma case below shows.
    const SaturationTable table = readSaturationIndices(summary, {}, "wateq4f.dat");
    ASSERT_EQ(table.headers.size(), 17u);
    EXPECT_EQ(table.headers[0], "nom");
    EXPECT_EQ(table.headers[3], "Calcite");
    ASSERT_EQ(table.rows.size(), 6u);
    // A header that is absent gives c == size, so every value is "?"; a row shorter than c gives
    // "?" too.
    const auto column = [&](const std::string& name) {
        const size_t c = static_cast<size_t>(
            std::find(table.headers.begin(), table.headers.end(), name) - table.headers.begin());
        std::vector<std::string> values;
        for (const auto& row : table.rows)
            values.push_back(c < row.size() ? row[c] : "?");
        return values;
    };
    EXPECT_EQ(column("nom"), (std::vector<std::string>{"KarstSpring", "GypsumSpring",
                                                       "GraniteSpring", "CoastalWell",
                                                       "DolomiteSpring", "ThermalWater"}));
    EXPECT_EQ(column("Calcite"), kCalcite);
    EXPECT_EQ(column("Gypsum"), kGypsum);
    // Sepiolite and Sepiolite(d) are separate columns: a name that begins another is not merged
    // with it.
    EXPECT_EQ(column("Sepiolite")[0], "-6.39");
    EXPECT_EQ(column("Sepiolite(d)")[0], "-8.90");
    // The whole output read directly gives the same table as its summary.
    EXPECT_EQ(readSaturationIndices(output, {}, "wateq4f.dat").rows, table.rows);
    // Indices written with the table's decimal comma; a tab after every cell.
    const SaturationTable comma = readSaturationIndices(summary, {"Calcite"}, "wateq4f.dat", ',');
    EXPECT_EQ(comma.headers, (std::vector<std::string>{"nom[wateq4f.dat]", "Calcite"}));
    EXPECT_EQ(comma.rows[1], (std::vector<std::string>{"GypsumSpring", "0,30"}));
    // Each cell, the last included, is followed by a tab, and each row ends in '\n'.
    EXPECT_TRUE(engine::startsWith(saturationText(comma),
                                   "nom[wateq4f.dat]\tCalcite\t\nKarstSpring\t0,07\t\n"));
}

TEST(PhreeqcOutput, OnlyTheSaturationSectionsAreRead)
{
    // "Ca" and "Na" also begin lines of the solution's composition; only the index lines count,
    // and a mineral PHREEQC did not report stays empty.
    const std::string output =
        "Initial solution 1.\tA\n"
        "-----------------------------Solution composition------------------------------\n"
        "\tCa                2.545e-03   2.545e-03\n"
        "----------------------------Distribution of species----------------------------\n"
        "   Ca+2            2.3e-03\n"
        "------------------------------Saturation indices-------------------------------\n"
        "  Calcite    0.45   -8.03   -8.48  CaCO3\n"
        "  Sepiolite(d)  -8.90  9.76  18.66  Mg2Si3O7.5OH:3H2O\n"
        "Initial solution 2.\tB\n"
        "------------------------------Saturation indices-------------------------------\n"
        "  Calcite   -1.5   -9.9   -8.4  CaCO3\n"
        "Beginning of batch-reaction calculations.\n"
        "Initial solution 3.\tC\n";
    // The columns are nom, then Ca, Calcite, Sepiolite, Ghost. Ca only appears in the composition
    // and species sections, and only Sepiolite(d) is reported, not Sepiolite, so those cells stay
    // empty like Ghost.
    const SaturationTable table =
        readSaturationIndices(phreeqcSummary(output), {"Ca", "Calcite", "Sepiolite", "Ghost"}, "x.dat");
    // "Beginning of batch-reaction calculations." ends the reading; solution 3 comes after it.
    ASSERT_EQ(table.rows.size(), 2u); // the third follows the stop marker
    EXPECT_EQ(table.rows[0], (std::vector<std::string>{"A", "", "0.45", "", ""}));
    EXPECT_EQ(table.rows[1], (std::vector<std::string>{"B", "", "-1.5", "", ""}));
}

TEST(PhreeqcOutput, AnOutputWithoutSolutionsGivesRulesAndHeadersOnly)
{
    const std::string summary = phreeqcSummary("ERROR: nothing\n");
    // With no solution the summary is the rule alone.
    EXPECT_EQ(summary, std::string(90, '_') + "\n\n");
    const SaturationTable table = readSaturationIndices(summary, {}, "wateq4f.dat");
    EXPECT_TRUE(table.rows.empty());
    // Error lines are kept in order and trimmed of surrounding blanks; other lines are left out.
    EXPECT_EQ(phreeqcErrorLines("a\nERROR: one\nb\n  ERROR: two  \n"),
              (std::vector<std::string>{"ERROR: one", "ERROR: two"}));
}

TEST(PhreeqcOutput, FilesFoundIgnoringLetterCase)
{
    const TempDir dir;
    dir.write("Wateq4f.dat", "x");
    // The name returned is the one on disk, with its own case.
    EXPECT_EQ(findFileIgnoringCase(dir.path(), "wateq4f.dat").filename(), "Wateq4f.dat");
    EXPECT_TRUE(findFileIgnoringCase(dir.path(), "phreeqc.dat").empty());
}

// A shell script standing in for PHREEQC.
fs::path fakeProgram(const TempDir& dir, const std::string& name, const std::string& body)
{
    // Writes a shell script and makes it executable, so runPhreeqc can launch it like the real
    // program.
    const fs::path path = dir.write(name, "#!/bin/sh\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
    return path;
}

PhreeqcRun sixWaterRun(const fs::path& phreeqc, const fs::path& database, const fs::path& directory)
{
    const engine::Document document = sixWaters();
    PhreeqcRun run;
    run.phreeqc = phreeqc;
    run.database = database;
    run.directory = directory;
    run.input = writePhreeqcInput(document.table, allRows(document.table)).text;
    // runPhreeqc expects this many solutions in the output; the babbling case reports finding 1 of
    // 6.
    run.solutions = 6;
    return run;
}

TEST(PhreeqcRunFailures, FailingBabblingAndHangingProgramsWriteNoTable)
{
    const TempDir dir;
    const fs::path database = kPhreeqcDir / "wateq4f.dat";
    struct Case {
        const char* name;
        std::string body;
        std::string said; // part of the message
    };
    // Cases in order: non-zero exits with a message on stderr; one solution header written to the
    // file named by the second argument, then 100000 random bytes; an exit of 0 whose output
    // carries an ERROR line; and a sleep longer than the time limit.
    const Case cases[] = {
        {"exits1", "echo 'ERROR: Unknown input, boom' >&2; exit 1", "ERROR: Unknown input, boom"},
        {"exits3", "echo 'something broke' >&2; exit 3", "something broke"},
        {"babbles", "echo 'Initial solution 1.\tA' > \"$2\"; head -c 100000 /dev/urandom",
         "1 solution(s) sur 6"},
        {"errorsButExits0", "printf 'ERROR: Element Xx not in database\\n' > \"$2\"",
         "ERROR: Element Xx not in database"},
        {"hangs", "sleep 60", "arrêté"},
    };
    for (const Case& c : cases) {
        const fs::path out = dir / (std::string(c.name) + " out");
        PhreeqcRun run = sixWaterRun(fakeProgram(dir, c.name, c.body), database, out);
        // 300 ms keeps the hanging case short; its message must contain "arrêté".
        run.timeLimit = std::chrono::milliseconds(300);
        auto result = runPhreeqc(run);
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error().cause, engine::ErrorCause::ProgramFailed) << c.name;
        EXPECT_NE(result.error().message.find(c.said), std::string::npos)
            << c.name << ": " << result.error().message;
        // The input is written before the program runs, so in.pqi exists even on failure, but
        // neither indices.txt nor resume.pq is written.
        EXPECT_TRUE(fs::exists(out / "in.pqi")) << c.name;
        EXPECT_FALSE(fs::exists(out / "indices.txt")) << c.name;
        EXPECT_FALSE(fs::exists(out / "resume.pq")) << c.name;
    }
}

TEST(PhreeqcRunFailures, MissingProgramDatabaseOrAnalyses)
{
    const TempDir dir;
    const fs::path database = kPhreeqcDir / "wateq4f.dat";
    const fs::path program = fakeProgram(dir, "ok", "exit 0");
    PhreeqcRun run = sixWaterRun({}, database, dir / "out");
    // An empty program path is reported as not found ("introuvable"); a path to a file that does
    // not exist fails too.
    auto result = runPhreeqc(run);
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().message.find("introuvable"), std::string::npos);
    run.phreeqc = dir / "missing";
    EXPECT_FALSE(runPhreeqc(run));
    run.phreeqc = program;
    run.database = dir / "no such.dat";
    result = runPhreeqc(run);
    ASSERT_FALSE(result);
    // The message names the missing database file.
    EXPECT_NE(result.error().message.find("no such.dat"), std::string::npos);
    run.database = database;
    run.solutions = 0;
    result = runPhreeqc(run);
    ASSERT_FALSE(result);
    // With no solution to send, the run fails with NothingToSend before any input file is written.
    EXPECT_EQ(result.error().cause, engine::ErrorCause::NothingToSend);
    EXPECT_FALSE(fs::exists(dir / "out" / "in.pqi"));
}

// The real PHREEQC, built from the shared source by `make test` (scripts/build-phreeqc.sh).
fs::path realPhreeqc()
{
    // An unset or empty variable gives an empty path, which makes the RealPhreeqc tests skip.
    const char* path = std::getenv(kPhreeqcEnvironment);
    return path && *path ? fs::path(path) : fs::path();
}

TEST(RealPhreeqc, RunsOnOurInputAndGivesTheSharedIndices)
{
    const fs::path phreeqc = realPhreeqc();
    if (phreeqc.empty())
        GTEST_SKIP() << "no PHREEQC: set " << kPhreeqcEnvironment << " (make test builds one)";
    const TempDir dir;
    // Names a shell would take apart: they must reach PHREEQC whole and stay inert.
    const fs::path databases = dir / "base de données $(touch injected); 'q'";
    fs::create_directories(databases);
    for (const char* name : {"wateq4f.dat", "phreeqc.dat"})
        fs::copy_file(kPhreeqcDir / name, databases / name);
    struct Case {
        const char* database;
        const char* reference;
    };
    // Each database is compared with the output PHREEQC itself gave on that database.
    for (const Case c : {Case{"wateq4f.dat", "out.pqo"}, Case{"phreeqc.dat", "out_phreeqc_dat.pqo"}}) {
        const fs::path out = dir / (std::string("sortie ; \"") + c.database + "\"");
        auto result = runPhreeqc(sixWaterRun(phreeqc, databases / c.database, out));
        ASSERT_TRUE(result) << result.error().message;
        const SaturationTable expected =
            readSaturationIndices(fileText(kPhreeqcDir / c.reference), {}, c.database);
        EXPECT_EQ(result->table.headers, expected.headers);
        EXPECT_EQ(result->table.rows, expected.rows) << c.database;
        // indices.txt must hold exactly the text form of the reference table.
        EXPECT_EQ(fileText(out / "indices.txt"), saturationText(expected));
        EXPECT_TRUE(engine::contains(fileText(out / "resume.pq"), "Saturation indices"));
        EXPECT_TRUE(fs::exists(out / "out.pqo"));
        if (std::string(c.database) == "wateq4f.dat") {
            std::vector<std::string> calcite;
            for (const auto& row : result->table.rows)
                calcite.push_back(row[3]);
            EXPECT_EQ(calcite, kCalcite);
        }
    }
    EXPECT_FALSE(fs::exists(dir / "injected"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "injected"));
}

TEST(RealPhreeqc, AFileThatIsNotADatabaseIsPhreeqcsError)
{
    const fs::path phreeqc = realPhreeqc();
    if (phreeqc.empty())
        GTEST_SKIP() << "no PHREEQC: set " << kPhreeqcEnvironment;
    const TempDir dir;
    const fs::path notADatabase = dir.write("notes.dat", "these are my field notes\nnothing else\n");
    auto result = runPhreeqc(sixWaterRun(phreeqc, notADatabase, dir / "out"));
    ASSERT_FALSE(result);
    // PHREEQC's own ERROR line reaches the message, and no indices.txt is written.
    EXPECT_NE(result.error().message.find("ERROR"), std::string::npos) << result.error().message;
    EXPECT_FALSE(fs::exists(dir / "out" / "indices.txt"));
}

} // namespace
} // namespace vsq::io
