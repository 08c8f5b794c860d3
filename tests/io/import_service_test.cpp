// Loading as both front ends do it: published tables as delivered, the program's own text read
// back, the groups of incomplete analyses, the closing HCO3.
#include "io/import/import_service.h"

#include "io/constants/constants_files.h"
#include "io/data_file/data_file_reader.h"
#include "io/data_file/data_file_writer.h"
#include "io/text_file.h"
#include "io/text_table/text_table_writer.h"

#include "engine/canonical_columns.h"
#include "engine/constants_table.h"
#include "engine/document.h"
#include "engine/feedback.h"
#include "engine/number_format.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include "tests/support/numbers.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace vsq::io {
namespace {

// Published data sets come from the shared data folder; the example data file comes from the
// program's data folder.
const std::string kReal = std::string(VSQ_SHARED_DATA_DIR) + "/real";
const std::string kKwale = kReal + "/kwale_2016_groundwater.tsv";
const std::string kHindon = kReal + "/hindon_2023_groundwater_surfacewater.tsv";
const std::string kExample = std::string(VSQ_DATA_DIR) + "/examples/exemple.vsq";

// A published table read the plain way: header names to the texts of each row.
class SourceTable {
public:
    // The first line is the header. Blank lines are skipped, so rows count analyses from 1 as the
    // document does. A failed read is reported and leaves the table empty.
    explicit SourceTable(const std::string& path)
    {
        auto lines = readTextLines(path);
        EXPECT_TRUE(lines.has_value());
        if (!lines)
            return;
        m_header = split((*lines)[0]);
        for (size_t i = 1; i < lines->size(); ++i)
            if (!engine::trimmed((*lines)[i]).empty())
                m_rows.push_back(split((*lines)[i]));
    }
    size_t rows() const { return m_rows.size(); }
    std::string text(size_t row, std::string_view column) const // row from 1
    {
        // The column is found by its exact name; a row shorter than the header gives an empty text
        // for the fields it lacks.
        for (size_t c = 0; c < m_header.size(); ++c)
            if (m_header[c] == column)
                return c < m_rows[row - 1].size() ? m_rows[row - 1][c] : std::string();
        // An unknown column fails the test and gives an empty text.
        ADD_FAILURE() << "no column " << column;
        return {};
    }
    // std::stod throws on an empty or non-numeric text, so value serves only columns that every
    // row fills; the Hindon test reads the others through its own lambda.
    double value(size_t row, std::string_view column) const { return std::stod(text(row, column)); }

private:
    static std::vector<std::string> split(const std::string& line)
    {
        // Every tab splits and empty fields are kept, so "a\t\tb" gives "a", "", "b" and indices
        // stay aligned with the header.
        std::vector<std::string> fields;
        size_t from = 0;
        for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
            fields.push_back(line.substr(from, tab - from));
        fields.push_back(line.substr(from));
        return fields;
    }
    std::vector<std::string> m_header;
    std::vector<std::vector<std::string>> m_rows;
};

// The milliequivalents of an ion by hand: mg/L / (g/mol) x |charge|; nothing for a negative
// value (a published artefact the computation counts as 0).
double meq(double mg, double molarMass, int charge)
{
    // For 40.08 mg/L of Ca at 40.08 g/mol and charge 2: 40.08 / 40.08 x 2 = 2 meq. Zero also gives
    // 0.
    return mg > 0 ? mg / molarMass * std::abs(charge) : 0;
}

class ImportServiceTest : public ::testing::Test {
protected:
    // Members are initialized in declaration order. m_service is built from m_species and
    // m_constants, so those two must stay declared before it.
    ImportServiceTest()
        : m_constants(loadConstants(VSQ_DATA_DIR, '.')), m_service(m_species, m_constants)
    {
    }

    engine::Result<LoadOutcome> load(const std::string& path, engine::Document& document,
                                     ImportOptions options = {},
                                     engine::ComputationOptions computation = {})
    {
        // The options are moved into the service; the computation options are passed as given.
        return m_service.load(path, document, std::move(options), computation);
    }

    static long double value(const engine::Document& d, int row, std::string_view column)
    {
        // findColumn is called on each document, so no column position is assumed to be shared
        // between documents.
        return d.table.value(row, d.table.findColumn(column));
    }
    static std::string cell(const engine::Document& d, int row, std::string_view column)
    {
        return engine::trim(d.table.cell(row, d.table.findColumn(column)));
    }
    static std::string reportText(const LoadOutcome& outcome)
    {
        // The report's lines are joined with newlines; an outcome without a report gives an empty
        // text.
        std::string text;
        if (outcome.report)
            for (const std::string& line : outcome.report->lines())
                text += line + "\n";
        return text;
    }

    const engine::SpeciesTable m_species;
    engine::ConstantsTable m_constants;
    ImportService m_service;
};

// ---- Published tables as delivered ---------------------------------------------------------

TEST_F(ImportServiceTest, KwaleAsDelivered)
{
    // No units in the headers: mg/L by default, the trace elements in µg/L and the alkalinity
    // as mg/L of HCO3, as the data set's dictionary says.
    ImportOptions options;
    options.unitGiven = true;
    options.unit = SourceUnit::MgPerL;
    // Each override names a source header, an optional column to fill and a unit. The alkalinity
    // goes to HCO3 with no unit given; the trace elements get only their unit.
    options.overrides = {{"alkalinity", std::string("HCO3"), ""},
                         {"Li", std::nullopt, "µg/L"},
                         {"Mn", std::nullopt, "µg/L"},
                         {"Sr", std::nullopt, "µg/L"}};
    engine::Document document;
    auto outcome = load(kKwale, document, options);
    ASSERT_TRUE(outcome.has_value()) << outcome.error().message;
    // Both the import and the computation must succeed, or the balance checks below would test
    // nothing.
    ASSERT_FALSE(outcome->computeError.has_value());
    const SourceTable source(kKwale);
    // The source has 157 non-blank rows, one analysis each.
    ASSERT_EQ(source.rows(), 157u);
    EXPECT_EQ(document.table.analysisCount(), 157);

    // The first, a middle and the last analysis.
    for (size_t row : {size_t{1}, size_t{60}, size_t{157}}) {
        SCOPED_TRACE("analysis " + std::to_string(row));
        const int r = static_cast<int>(row);
        EXPECT_EQ(cell(document, r, "Nom"), source.text(row, "localization"));
        for (const char* ion : {"Ca", "Mg", "Na", "K", "Cl", "SO4", "NO3"})
            EXPECT_TRUE(test::near(value(document, r, ion), source.value(row, ion), 1e-9L)) << ion;
        EXPECT_TRUE(test::near(value(document, r, "HCO3"), source.value(row, "alkalinity"), 1e-9L));
        EXPECT_TRUE(
            test::near(value(document, r, "c25°C"), source.value(row, "conductivity"), 1e-9L));
        EXPECT_TRUE(test::near(value(document, r, "T°C"), source.value(row, "T_avg"), 1e-9L));
        EXPECT_TRUE(test::near(value(document, r, "pH"), source.value(row, "pH"), 1e-9L));
        // Converted by hand: µg/L to mg/L, Si to SiO2.
        EXPECT_TRUE(
            test::nearRelative(value(document, r, "Sr"), source.value(row, "Sr") / 1000, 1e-12L));
        // Si times 60.0843 / 28.0855, about 2.139, gives SiO2: 10 mg/L of Si is about 21.39 mg/L
        // of SiO2. Sr above is divided by 1000, from µg/L to mg/L.
        EXPECT_TRUE(test::nearRelative(value(document, r, "SiO2"),
                                       source.value(row, "Si") * 60.0843 / 28.0855, 1e-4L));
        EXPECT_TRUE(test::near(value(document, r, "18O"), source.value(row, "delta_O_18"), 1e-9L));

        // The ionic balance from the same values by hand (H3O+ and OH- from the pH).
        const double cations =
            meq(source.value(row, "Ca"), 40.08, 2) + meq(source.value(row, "Mg"), 24.305, 2) +
            meq(source.value(row, "Na"), 22.98977, 1) + meq(source.value(row, "K"), 39.0983, 1) +
            meq(source.value(row, "Fe"), 55.847, 3) + meq(source.value(row, "Al"), 26.9815, 3) +
            meq(source.value(row, "NH4"), 18.0383, 1) +
            meq(source.value(row, "Mn") / 1000, 54.9, 4) +
            meq(source.value(row, "Sr") / 1000, 87.62, 2) +
            meq(source.value(row, "Li") / 1000, 6.941, 1) +
            std::pow(10.0, -source.value(row, "pH")) * 1000;
        // H3O+ above is 10^-pH x 1000 (pH 7 gives 1e-4 meq); OH- here is 10^(pH - 14) x 1000 (pH 8
        // gives 1e-3 meq).
        const double anions =
            meq(source.value(row, "alkalinity"), 61.0171, 1) +
            meq(source.value(row, "Cl"), 35.453, 1) + meq(source.value(row, "SO4"), 96.0576, 2) +
            meq(source.value(row, "NO3"), 62.0049, 1) + meq(source.value(row, "PO4"), 94.97136, 3) +
            meq(source.value(row, "F"), 18.998403, 1) + meq(source.value(row, "Br"), 79.904, 1) +
            std::pow(10.0, source.value(row, "pH") - 14) * 1000;
        // In percent of the total: 5 meq of cations and 4.8 of anions give 0.2 / 9.8 x 100, about
        // 2.04.
        const double balance = (cations - anions) / (cations + anions) * 100;
        EXPECT_TRUE(test::nearRelative(value(document, r, "Cations[meq]"), cations, 5e-3L));
        EXPECT_TRUE(test::nearRelative(value(document, r, "Anions[meq]"), anions, 5e-3L));
        // The balance is checked within 0.6 points; the cations and anions are checked within half
        // a percent.
        EXPECT_TRUE(test::near(value(document, r, "Balance"), balance, 0.6L))
            << cell(document, r, "Balance") << " by hand " << balance;
    }
    // The report says what was left out, and why.
    const std::string report = reportText(*outcome);
    // Each header left out or converted is named between « » in the report, with the column it
    // went to when there is one.
    for (const char* expected :
         {"« geology »", "« ORP »", "« utm_x »", "« S »", "« Si » -> SiO2", "« Sr » -> Sr"})
        EXPECT_NE(report.find(expected), std::string::npos) << expected << "\n" << report;
    // The analyses published without chemistry stay, out of the diagrams.
    EXPECT_EQ(cell(document, 35, "Groupe"), "");
    // Analysis 1 holds group "1", while analysis 35 above is left without a group.
    EXPECT_EQ(cell(document, 1, "Groupe"), "1");
}

TEST_F(ImportServiceTest, HindonAsDelivered)
{
    // Units come from the headers; the alkalinity is not said to be HCO3 or CaCO3.
    engine::Document guessed;
    // Without options the import still succeeds, but leaves the HCO3 cell empty.
    auto ambiguous = load(kHindon, guessed);
    ASSERT_TRUE(ambiguous.has_value()) << ambiguous.error().message;
    EXPECT_EQ(engine::trimmed(
                  engine::firstField(guessed.table.cell(1, guessed.table.findColumn("HCO3")))),
              "");
    // The report names the alkalinity header and calls it ambiguous.
    EXPECT_NE(reportText(*ambiguous).find("« Alk [mg/L] » : ambiguë"), std::string::npos)
        << reportText(*ambiguous);

    ImportOptions options;
    // Here the alkalinity goes to HCO3, read as mg/L of CaCO3.
    options.overrides = {{"Alk [mg/L]", std::string("HCO3"), "mg/L CaCO3"}};
    engine::Document document;
    auto outcome = load(kHindon, document, options);
    ASSERT_TRUE(outcome.has_value()) << outcome.error().message;
    const SourceTable source(kHindon);
    ASSERT_EQ(source.rows(), 53u);
    EXPECT_EQ(document.table.analysisCount(), 53);
    // mg/L of HCO3 per mg/L of CaCO3: 61.0171 / (100.0869 / 2), about 1.2193, so 100 mg/L of CaCO3
    // gives about 121.93 mg/L of HCO3.
    const double hco3PerCaCO3 = 61.0171 / (100.0869 / 2);

    for (size_t row : {size_t{1}, size_t{27}, size_t{53}}) {
        SCOPED_TRACE("analysis " + std::to_string(row));
        const int r = static_cast<int>(row);
        EXPECT_EQ(cell(document, r, "Nom"), source.text(row, "Sample ID"));
        for (const char* ion : {"Ca", "Mg", "Na", "K", "Cl", "SO4", "NO3"})
            EXPECT_TRUE(test::near(value(document, r, ion),
                                   source.value(row, std::string(ion) + " [mg/L]"), 1e-9L))
                << ion;
        // A relative tolerance is used here, since this value is converted rather than copied.
        EXPECT_TRUE(test::nearRelative(value(document, r, "HCO3"),
                                       source.value(row, "Alk [mg/L]") * hco3PerCaCO3, 1e-4L));
        EXPECT_TRUE(test::nearRelative(value(document, r, "Sr"),
                                       source.value(row, "Sr [µg/L]") / 1000, 1e-12L));
        EXPECT_TRUE(
            test::near(value(document, r, "c25°C"), source.value(row, "EC [µS/cm]"), 1e-9L));
        EXPECT_TRUE(test::near(value(document, r, "T°C"), source.value(row, "Temperature"), 1e-9L));
        EXPECT_TRUE(test::near(value(document, r, "pH"), source.value(row, "field pH"), 1e-9L));

        // A text that is empty or does not begin with a digit or "." counts as 0, as meq counts a
        // negative value, so columns that some rows leave without a number can still be summed.
        auto optional = [&](const char* column) {
            const std::string t = source.text(row, column);
            return t.empty() || !(std::isdigit(static_cast<unsigned char>(t[0])) || t[0] == '.')
                       ? 0.0
                       : std::stod(t);
        };
        // The same sums as for Kwale, with the µg/L columns divided by 1000 and the alkalinity
        // converted first.
        const double cations = meq(source.value(row, "Ca [mg/L]"), 40.08, 2) +
                               meq(source.value(row, "Mg [mg/L]"), 24.305, 2) +
                               meq(source.value(row, "Na [mg/L]"), 22.98977, 1) +
                               meq(source.value(row, "K [mg/L]"), 39.0983, 1) +
                               meq(optional("NH4 [mg/L]"), 18.0383, 1) +
                               meq(optional("Li [mg/L]"), 6.941, 1) +
                               meq(source.value(row, "Fe [µg/L]") / 1000, 55.847, 3) +
                               meq(source.value(row, "Mn [µg/L]") / 1000, 54.9, 4) +
                               meq(source.value(row, "Al [µg/L]") / 1000, 26.9815, 3) +
                               meq(source.value(row, "Sr [µg/L]") / 1000, 87.62, 2) +
                               std::pow(10.0, -source.value(row, "field pH")) * 1000;
        const double anions = meq(source.value(row, "Alk [mg/L]") * hco3PerCaCO3, 61.0171, 1) +
                              meq(source.value(row, "Cl [mg/L]"), 35.453, 1) +
                              meq(source.value(row, "SO4 [mg/L]"), 96.0576, 2) +
                              meq(source.value(row, "NO3 [mg/L]"), 62.0049, 1) +
                              meq(optional("NO2 [mg/L]"), 46.0055, 1) +
                              meq(optional("PO4 [mg/L]"), 94.97136, 3) +
                              meq(source.value(row, "F [mg/L]"), 18.998403, 1) +
                              std::pow(10.0, source.value(row, "field pH") - 14) * 1000;
        const double balance = (cations - anions) / (cations + anions) * 100;
        EXPECT_TRUE(test::near(value(document, r, "Balance"), balance, 0.6L))
            << cell(document, r, "Balance") << " by hand " << balance;
    }
    // The groups are texts: numbered, with their legends.
    EXPECT_EQ(document.legend[1][1], source.text(1, "group"));
    const std::string report = reportText(*outcome);
    // The report names the renamed headers, the header read as pH, the headers left out, and the
    // columns the program computes itself.
    for (const char* expected : {"« field pH » -> pH", "« pH » : « pH » est lue dans la colonne",
                                 "« EC value [microS/cm] »", "« COD [mg/L] »",
                                 "calculées par le programme : « TDS [mg/L] »"})
        EXPECT_NE(report.find(expected), std::string::npos) << expected << "\n" << report;
}

// ---- The program's own text reads back ----------------------------------------------------

// Two documents hold the same analyses: names, labels, dates, groups, every input value in
// mg/L, and the legends of their groups.
void expectSameAnalyses(const engine::Document& a, const engine::Document& b)
{
    // A fatal assertion here returns only from this helper; the calling test goes on.
    ASSERT_EQ(a.table.analysisCount(), b.table.analysisCount());
    std::vector<std::string_view> texts = {"Nom", "Libellé", "Date", "Groupe"};
    std::vector<std::string_view> numbers;
    // Only the Input and Measured columns are compared; computed columns are left out.
    for (const engine::CanonicalColumn& c : engine::canonicalColumns())
        if (c.kind == engine::ColumnKind::Input || c.kind == engine::ColumnKind::Measured)
            numbers.push_back(c.header);
    for (int row = 1; row <= a.table.analysisCount(); ++row) {
        for (std::string_view column : texts)
            EXPECT_EQ(engine::trimmed(a.table.cell(row, a.table.findColumn(column))),
                      engine::trimmed(b.table.cell(row, b.table.findColumn(column))))
                << "row " << row << " " << column;
        for (std::string_view column : numbers) {
            const int ca = a.table.findColumn(column);
            const int cb = b.table.findColumn(column);
            // A column absent from a is skipped.
            if (ca < 0)
                continue;
            // Values are compared exactly as doubles, so the text forms must keep every digit the
            // round trip needs.
            EXPECT_EQ(static_cast<double>(a.table.value(row, ca)),
                      static_cast<double>(b.table.value(row, cb)))
                << "row " << row << " " << column << ": <" << a.table.cell(row, ca) << "> <"
                << b.table.cell(row, cb) << ">";
        }
    }
    // The legends of the groups that hold analyses (the text carries them row by row).
    const int groupColumn = a.table.findColumn("Groupe");
    for (int row = 1; row <= a.table.analysisCount(); ++row) {
        const std::string group(engine::trimmed(a.table.cell(row, groupColumn)));
        if (group.empty())
            continue;
        // std::stoi parses the group number, so a non-empty group cell must hold a number.
        const auto g = static_cast<size_t>(std::stoi(group));
        EXPECT_EQ(engine::trimmed(a.legend[g][1]), engine::trimmed(b.legend[g][1]))
            << "legend " << g;
    }
}

// The bool becomes TabTextOptions::plain.
class OwnTextRoundTrip : public ImportServiceTest,
                         public ::testing::WithParamInterface<bool> {}; // plain or composite

TEST_P(OwnTextRoundTrip, DataFileToTabTextAndBack)
{
    // There are two sources: the example data file, and the Kwale set loaded and then written as a
    // data file.
    test::TempDir dir;
    // The example, and the Kwale set saved as a data file.
    engine::Document kwale;
    ImportOptions kwaleOptions;
    kwaleOptions.unitGiven = true;
    // The alkalinity is read as HCO3, so the Kwale file carries HCO3 values into the round trip.
    kwaleOptions.overrides = {{"alkalinity", std::string("HCO3"), ""}};
    ASSERT_TRUE(load(kKwale, kwale, kwaleOptions).has_value());
    ASSERT_TRUE(writeDataFile(kwale, dir / "kwale.vsq").has_value());

    for (const std::string& vsq : {kExample, (dir / "kwale.vsq").string()}) {
        SCOPED_TRACE(vsq);
        engine::Document original;
        // Each source is loaded, written as tab text and read back, then written as a data file
        // and read again; both reads must match the first load.
        auto first = load(vsq, original);
        ASSERT_TRUE(first.has_value()) << first.error().message;
        TabTextOptions text;
        text.plain = GetParam();
        ASSERT_TRUE(writeTabText(original, dir / "x.tsv", text).has_value());

        engine::Document back;
        auto read = load((dir / "x.tsv").string(), back); // no unit given: its own is mg/L
        ASSERT_TRUE(read.has_value()) << read.error().message;
        ASSERT_TRUE(read->report.has_value());
        // The text the program wrote must be recognized as its own format.
        EXPECT_TRUE(read->report->plan.ownFormat);
        expectSameAnalyses(original, back);

        // And on to a data file again.
        ASSERT_TRUE(writeDataFile(back, dir / "y.vsq").has_value());
        engine::Document again;
        ASSERT_TRUE(load((dir / "y.vsq").string(), again).has_value());
        expectSameAnalyses(original, again);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, OwnTextRoundTrip, ::testing::Values(false, true),
                         [](const auto& info) {
                             return std::string(info.param ? "Plain" : "Composite");
                         });

// Each combination of plain or composite, Windows-1252 or not, and output unit is written and
// checked in turn.
TEST_F(ImportServiceTest, EveryTextOutputOfARealTableHasTheHeadersFieldCount)
{
    test::TempDir dir;
    engine::Document document; // Kwale without its alkalinity: empty Ryznar/Langelier cells
    ImportOptions options;
    options.unitGiven = true;
    ASSERT_TRUE(load(kKwale, document, options).has_value());
    for (bool plain : {false, true})
        for (bool windows1252 : {false, true})
            for (SourceUnit unit : {SourceUnit::MgPerL, SourceUnit::MeqPerL}) {
                TabTextOptions text;
                text.plain = plain;
                text.windows1252 = windows1252;
                text.outputUnit = unit;
                const auto path = dir / "out.txt";
                ASSERT_TRUE(writeTabText(document, path, text).has_value());
                auto lines = readTextLines(path);
                ASSERT_TRUE(lines.has_value());
                // 158 lines: the header and one line for each of the 157 analyses.
                ASSERT_EQ(lines->size(), 158u);
                auto fields = [](const std::string& line) {
                    // Fields are counted as tabs plus one, so an empty trailing cell still counts
                    // as long as its tab is written.
                    return std::count(line.begin(), line.end(), '\t') + 1;
                };
                const auto header = fields(lines->front());
                // Every line must have as many fields as the header, empty cells included.
                for (size_t i = 1; i < lines->size(); ++i)
                    ASSERT_EQ(fields((*lines)[i]), header)
                        << "line " << i + 1 << " plain " << plain << " 1252 " << windows1252;
            }
}

// ---- Groups of incomplete analyses ---------------------------------------------------------

class Answering : public engine::Feedback {
public:
    // Every question gets the same fixed answer; each title and message is kept as rendered, so
    // the test can check how many questions were asked and what they said.
    explicit Answering(engine::Answer answer) : m_answer(answer) {}
    engine::Answer ask(const engine::Message& title, const engine::Message& message,
                       std::string_view buttons, engine::Answer) override
    {
        m_titles.push_back(title.render());
        m_messages.push_back(message.render());
        // Every question here is expected to offer the buttons "ON".
        EXPECT_EQ(buttons, "ON");
        return m_answer;
    }
    engine::Answer m_answer;
    std::vector<std::string> m_titles;
    std::vector<std::string> m_messages;
};

TEST_F(ImportServiceTest, IncompleteAnalysesOfManyLoseTheirGroupUnlessTheUserKeepsIt)
{
    test::TempDir dir;
    std::string table = "#unit=mg/L\nNom\tGroupe\tCa\tMg\tNa\tK\tHCO3\tCl\tSO4\n";
    // P7, the seventh analysis, gets an empty HCO3 field; every other analysis is complete, and
    // all 60 are in group 2.
    for (int i = 1; i <= 60; ++i)
        table +=
            "P" + std::to_string(i) + "\t2\t40\t10\t20\t2\t" + (i == 7 ? "" : "200") + "\t30\t40\n";
    const auto path = dir.write("grand.txt", table);

    // Yes drops the group of the incomplete analysis; No keeps it.
    for (auto answer : {engine::Answer::Yes, engine::Answer::No}) {
        Answering feedback(answer);
        ImportOptions options;
        options.feedback = &feedback;
        engine::Document document;
        auto outcome = load(path.string(), document, options);
        ASSERT_TRUE(outcome.has_value()) << outcome.error().message;
        // One question is asked for the whole file, titled with the count read.
        ASSERT_EQ(feedback.m_titles.size(), 1u);
        EXPECT_EQ(feedback.m_titles[0], "Analyses lues : 60");
        EXPECT_NE(feedback.m_messages[0].find("perdent leur groupe"), std::string::npos);
        const bool kept = answer == engine::Answer::No;
        EXPECT_EQ(outcome->keepGroupsChosen, kept);
        EXPECT_EQ(cell(document, 7, "Groupe"), kept ? "2" : "");
        // A complete analysis keeps its group whatever the answer.
        EXPECT_EQ(cell(document, 8, "Groupe"), "2");
        if (!kept) {
            // When the group is dropped, the report names the analysis by number and name, and the
            // column it lacks.
            EXPECT_NE(reportText(*outcome).find("n° 7 « P7 » (HCO3)"), std::string::npos)
                << reportText(*outcome);
        }
    }

    // The option keeps them without a question; so does the program's own text.
    Answering never(engine::Answer::Yes);
    ImportOptions keep;
    keep.feedback = &never;
    // keepGroupsOfIncomplete keeps the groups without asking, so the feedback is never called.
    keep.keepGroupsOfIncomplete = true;
    engine::Document document;
    ASSERT_TRUE(load(path.string(), document, keep).has_value());
    EXPECT_TRUE(never.m_titles.empty());
    EXPECT_EQ(cell(document, 7, "Groupe"), "2");
}

TEST_F(ImportServiceTest, TheClosingHco3RunsTwice)
{
    test::TempDir dir;
    // With the molar masses used in meq above, the cations come to about 7.02 meq and the anions
    // to about 4.84. Closing the balance therefore needs about 2.18 meq more HCO3, some 133 mg/L
    // above the 150 given.
    const auto path = dir.write("b.txt", "#unit=mg/L\nNom\tpH\tCa\tMg\tNa\tK\tHCO3\tCl\tSO4\n"
                                         "P\t7.2\t80\t20\t30\t3\t150\t40\t60\n");
    engine::ComputationOptions closing;
    closing.hco3 = engine::Hco3Option::ClosingBalance;
    engine::Document document;
    // The computation options are the fourth argument; the import options stay at their defaults.
    auto outcome = load(path.string(), document, {}, closing);
    ASSERT_TRUE(outcome.has_value()) << outcome.error().message;
    // The second run computed from the HCO3 the first wrote: the balance is closed.
    EXPECT_EQ(cell(document, 1, "Balance"), "+0%");
    // HCO3 must rise above the 150 given, because the cations exceed the anions.
    EXPECT_GT(value(document, 1, "HCO3"), 150);
}

} // namespace
} // namespace vsq::io
