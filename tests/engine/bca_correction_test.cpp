// The bicarbonate/calcium precipitation correction: the ten cases, the balance closure, the
// case labels, and the Gaussian source, with "." and "," as separator.
#include "engine/computation/bca_correction.h"

#include "engine/analysis_table.h"
#include "engine/computation/random_source.h"
#include "engine/feedback.h"
#include "engine/message.h"
#include "engine/number_format.h"
#include "engine/species_table.h"

#include "tests/support/numbers.h"

#include "tests/support/separators.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vsq::engine {
namespace {

using test::kSeparators;
using test::separatorName;
using test::withSeparator;
// These masses turn the fixture's mmol into the mg/L the expected cells hold, for example 2 ×
// 40.08 = 80.16 mg/L of Ca.
constexpr long double kCalciumMass = 40.08L;       // g/mol, species table
constexpr long double kBicarbonateMass = 61.0171L; // g/mol, species table



// Hands out a fixed sequence of draws and records the standard deviations asked for.
class FakeRandom : public RandomSource {
public:
    // Each call records sigma and returns the next scripted draw; once the script runs out it
    // records a failure and returns 0, so an extra draw fails the test instead of reading past the
    // vector.
    long double normal(long double sigma) override
    {
        sigmas.push_back(sigma);
        if (next >= draws.size()) {
            ADD_FAILURE() << "draw " << next + 1 << " was not expected";
            return 0;
        }
        return draws[next++];
    }
    std::vector<long double> draws;
    std::vector<long double> sigmas;
    size_t next = 0;
};

class RecordingFeedback : public Feedback {
public:
    // Notices are kept as message numbers; every question is rendered, kept, and answered Yes.
    void notify(const Message& message) override { notices.push_back(message.languageNumbers()); }
    Answer ask(const Message&, const Message& message, std::string_view, Answer) override
    {
        questions.push_back(message.render());
        return Answer::Yes;
    }
    std::vector<std::vector<int>> notices;
    std::vector<std::string> questions;
};

// One analysis of a table with the canonical columns: a calcium bicarbonate water of TDS
// 500 mg/L and conductivity 600 uS/cm, balanced within 2 %.
struct BcaFixture {
    // '#' in the cell texts is replaced by the separator under test. The state mirrors the cells:
    // Ca 2 mmol, HCO3 4 mmol, cations 6 and anions 5.8 meq, balance 0.2 / 11.8 × 100 ≈ 1.69 %,
    // inside the 5 % tolerance. The BCa_ result cells start as "old", so an untouched row can be
    // detected.
    explicit BcaFixture(char separator, int analyses = 1)
    {
        table.setRowCount(analyses + 1);
        table.setAnalysisCount(analyses);
        table.setDecimalSeparator(separator);
        options.enabled = true;
        options.coefficient = 0.85L;
        options.tdsTolerance = 30;
        options.tdsUncertainty = 20;
        options.balanceTolerance = 5;
        options.balanceUncertainty = 5;
        options.reassignGroups = true;
        for (int row = 1; row <= analyses; ++row) {
            set(row, "Ca", withSeparator("80#16 | 4#00000  | 0#55  | 1#1", separator));
            set(row, "HCO3", withSeparator("244#07 | 4#00000  | 0#9  | 3#6", separator));
            set(row, "TDS", "  500      |  376");
            set(row, "c25°C", "600");
            set(row, "Groupe", "G7");
            for (const char* name : {"BCa_ca", "BCa_bic", "BCa_tds"})
                set(row, name, "old");
        }
        state.row = 1;
        state.tds = 500;
        state.hasMeasuredConductivity = true;
        state.measuredConductivity = 600;
        state.cations = 6;
        state.anions = 5.8L;
        state.hasBalance = true;
        state.balance = (6 - 5.8L) / (6 + 5.8L) * 100;
        work(key.ca) = {.mmol = 2, .meq = 4};
        work(key.mg) = {.mmol = 0.5L, .meq = 1};
        work(key.na) = {.mmol = 1, .meq = 1};
        work(key.hco3) = {.mmol = 4, .meq = 4};
        work(key.cl) = {.mmol = 1.8L, .meq = 1.8L};
    }
    // Returns the state's working entry for one key species, by index, so a case can change its
    // mmol and meq.
    SpeciesWork& work(int index) { return state.of(index); }
    void set(int row, std::string_view name, std::string text)
    {
        table.setCell(row, table.findColumn(name), std::move(text));
    }
    void set(std::string_view name, std::string text) { set(1, name, std::move(text)); }
    std::string cell(std::string_view name, int row = 1) const
    {
        return std::string(table.cell(row, table.findColumn(name)));
    }
    std::array<std::string, 3> results(int row = 1) const
    {
        return {cell("BCa_ca", row), cell("BCa_bic", row), cell("BCa_tds", row)};
    }
    // Each call builds a new correction over the fixture's current members, so legend and feedback
    // must be set before this is called.
    BcaCorrection correction()
    {
        return BcaCorrection(table, species, key, options, random, legend, feedback);
    }
    void apply()
    {
        // A fresh correction per apply, so nothing remembered from an earlier run carries over;
        // MinorIonNoticeOncePerRun reuses one correction on purpose.
        BcaCorrection bca = correction();
        bca.apply(state);
    }

    AnalysisTable table;
    SpeciesTable species;
    KeySpecies key{species};
    BcaOptions options;
    AnalysisState state;
    FakeRandom random;
    TextGrid* legend = nullptr;
    Feedback* feedback = nullptr;
};

std::string minorIonText()
{
    // Cases 7 and 8 expect this text in BCa_tds: " | " followed by the rendered text of message
    // 970.
    return " | " + Message().text(970).render();
}

using Results = std::array<std::string, 3>;

Results untouched(char)
{
    // Untouched rows keep "old" in all three result cells whatever the separator.
    return {"old", "old", "old"};
}

// The cells of a modelled precipitation: the excess over the target TDS leaves as Ca(HCO3)2.
Results precipitation(long double caMmol, long double hco3Mmol, long double tds,
                      long double target, char separator)
{
    // The excess in mg/L is treated as Ca(HCO3)2 with 40.08 + 2 × 61.0171 = 162.1142 g/mol. Ca
    // loses excess × 40.08 / 162.1142 and HCO3 loses excess × 2 × 61.0171 / 162.1142; a negative
    // excess adds them back.
    const long double excess = tds - target; // mg/L
    return {formatCell(caMmol * kCalciumMass - excess / 162.1142L * 40.08L, 4, 2, separator),
            formatCell(hco3Mmol * kBicarbonateMass - excess / 162.1142L * 2 * 61.0171L, 4, 2,
                       separator),
            formatCell(target, 4, 2, separator)};
}

// Draws are handed out in order and must all be used; group is the expected text of the Groupe
// cell.
struct BcaCase {
    const char* name;
    void (*prepare)(BcaFixture&);
    std::vector<long double> draws;
    const char* group; // the "Groupe" cell afterwards
    Results (*expected)(char separator);
};

// g = TDS − 0.85 × 600 = TDS − 510. For 500, g = −10, inside ±30, so case 1. For 400, g = −110, so
// case 2 with target 510 + draw. For 600, g = 90, so case 3. A TDS of 0.5 skips the conductivity
// cases and lands in case 5.
const BcaCase kCases[] = {
    {"Case1CopiesTheValueParts",
     [](BcaFixture&) {}, // TDS 500, cm 600, coef 0.85, L 30: g = -10
     {0.7L},
     "1",
     [](char sep) -> Results { return {withSeparator("80#16", sep), withSeparator("244#07", sep),
                                       "500"}; }},
    {"Case2TdsBelowTheConductivity",
     [](BcaFixture& f) { f.state.tds = 400; }, // g = -110
     {1.5L},
     "2",
     [](char sep) { return precipitation(2, 4, 400, 511.5L, sep); }},
    {"Case3LeftWithGroupTwoOnly",
     [](BcaFixture& f) { f.state.tds = 600; }, // g = 90
     {1.5L},
     "3",
     untouched},
    {"Case3WithGroupsTwoAndThree",
     [](BcaFixture& f) {
         f.state.tds = 600;
         // With groups two and three both enabled, case 3 also precipitates: target 510 − 2.25 =
         // 507.75.
         f.options.groupsTwoAndThree = true;
     },
     {-2.25L},
     "3",
     [](char sep) { return precipitation(2, 4, 600, 507.75L, sep); }},
    {"Case4LaboratoryConductivityOnly",
     [](BcaFixture& f) {
         // Conductivity only in the laboratory column: group 4, result cells untouched.
         f.set("c25°C", "");
         f.set("c25Lab", "600");
         f.state.hasMeasuredConductivity = false;
         f.state.measuredConductivity = 0;
     },
     {0.7L},
     "4",
     untouched},
    {"Case5NoConductivityButAllIons",
     [](BcaFixture& f) {
         // A blank conductivity cell counts as missing; with every ion present the row is case 5.
         f.set("c25°C", "  ");
         f.state.hasMeasuredConductivity = false;
     },
     {0.7L},
     "5",
     untouched},
    {"Case6NoConductivityNoSodium",
     [](BcaFixture& f) {
         // A lone separator character reads as no number; without conductivity and without sodium
         // the row is case 6. The next case does the same with the laboratory column and
         // magnesium.
         f.set("c25°C", ",");
         f.state.hasMeasuredConductivity = false;
         f.work(f.key.na) = {};
     },
     {0.7L},
     "6",
     untouched},
    {"Case6NoConductivityNoMagnesium",
     [](BcaFixture& f) {
         f.set("c25°C", "");
         f.set("c25Lab", ".");
         f.state.hasMeasuredConductivity = false;
         f.work(f.key.mg) = {};
     },
     {0.7L},
     "6",
     untouched},
    {"TdsBelowOneGoesToTheConductivityFreeCases",
     [](BcaFixture& f) { f.state.tds = 0.5L; },
     {0.7L},
     "5",
     untouched},
    {"Case7BicarbonateMissing",
     [](BcaFixture& f) {
         // Only chloride is left among the anions, and the balance of 3 stays within the 5 %
         // tolerance, so the one draw goes to the TDS and none to a balance closure.
         f.work(f.key.hco3) = {};
         f.state.anions = 1.8L;
         f.state.balance = 3; // kept inside the tolerance: no closure
     },
     {0.7L},
     "7",
     [](char sep) -> Results {
         // HCO3 takes the excess |g| = 10 mg/L: 10 / 60.01 mmol/L.
         return {formatCell(2 * kCalciumMass, 4, 2, sep),
                 formatCell(10 / 60.01L * kBicarbonateMass, 4, 2, sep), minorIonText()};
     }},
    {"Case8CalciumMissing",
     [](BcaFixture& f) {
         f.work(f.key.ca) = {};
         // With calcium gone, the cations are Mg 1 plus Na 1 meq.
         f.state.cations = 2;
         f.state.balance = -3;
     },
     {0.7L},
     "8",
     [](char sep) -> Results {
         // Ca takes the excess |g| = 10 mg/L: 10 / 40.08 mmol/L, 10 mg/L.
         return {formatCell(10, 4, 2, sep), formatCell(4 * kBicarbonateMass, 4, 2, sep),
                 minorIonText()};
     }},
    {"Case8NotWithAllAnionsButCase9",
     [](BcaFixture& f) {
         f.work(f.key.ca) = {};
         f.state.balance = -100; // no cations at all: calcium is not made up
     },
     {}, // calcium stays 0: nothing drawn
     "9",
     untouched},
    {"Case9CalciumAndBicarbonateMissing",
     [](BcaFixture& f) {
         f.work(f.key.ca) = {};
         // With both ions empty, case 9 is reached without any draw, as the empty draw list
         // checks.
         f.work(f.key.hco3) = {};
     },
     {}, // no calcium: nothing drawn
     "9",
     untouched},
    {"Case9OneSidedBalance",
     [](BcaFixture& f) { f.state.balance = 99.95L; },
     {0, 0.7L},
     "9",
     untouched},
};

class BcaCases : public ::testing::TestWithParam<char> {};

TEST_P(BcaCases, EachCaseItsGroupAndCells)
{
    const char sep = GetParam();
    // Each case gets a fresh fixture, and SCOPED_TRACE names the failing case; random.next equal
    // to the draw count means every scripted draw was used and none more.
    for (const BcaCase& c : kCases) {
        SCOPED_TRACE(c.name);
        BcaFixture f(sep);
        c.prepare(f);
        f.random.draws = c.draws;
        f.apply();
        EXPECT_EQ(f.cell("Groupe"), c.group);
        EXPECT_EQ(f.results(), c.expected(sep));
        EXPECT_EQ(f.random.next, c.draws.size()) << "draws used";
    }
}

TEST_P(BcaCases, Case2ExactTextsAndTheUncertaintyAsked)
{
    const char sep = GetParam();
    BcaFixture f(sep);
    f.state.tds = 400;
    f.random.draws = {1.5L};
    f.apply();
    // Target 600 x 0.85 + 1.5 = 511.5 mg/L; excess -111.5 mg/L of Ca(HCO3)2 given back:
    // Ca 80.160 + 27.566 = 107.726, HCO3 244.068 + 83.934 = 328.002 mg/L.
    EXPECT_EQ(f.results(), (Results{formatCell(107.726L, 4, 2, sep),
                                    formatCell(328.002L, 4, 2, sep),
                                    formatCell(511.5L, 4, 2, sep)}));
    // One draw is asked, with sigma 20 / 3, the TDS uncertainty of 20 divided by 3.
    ASSERT_EQ(f.random.sigmas.size(), 1u);
    EXPECT_TRUE(test::near(f.random.sigmas[0], 20 / 3.0L, 1e-15L));
}

TEST_P(BcaCases, Case2VariesWithTheTdsUncertainty)
{
    const char sep = GetParam();
    BcaFixture first(sep), second(sep);
    first.state.tds = second.state.tds = 400;
    first.random.draws = {1.5L};
    // A draw of −4 gives a target of 510 − 4 = 506 mg/L, so the two runs write different TDS
    // cells.
    second.random.draws = {-4};
    first.apply();
    second.apply();
    EXPECT_NE(first.cell("BCa_tds"), second.cell("BCa_tds"));
    EXPECT_EQ(second.results(), precipitation(2, 4, 400, 506, sep));
}

TEST_P(BcaCases, ExcessOfCationsClosesTheBalanceOnBicarbonate)
{
    const char sep = GetParam();
    BcaFixture f(sep);
    f.state.tds = 400;
    // The balance closure draws first, with sigma 5 / 100 = 0.05 from the balance uncertainty, and
    // the TDS draw comes second; the TDS passed on swaps the 4 mmol of HCO3 for the closed amount.
    f.state.balance = 10; // above the 5 % tolerance
    f.random.draws = {0.02L, 1.5L};
    f.apply();
    // f = 1.02; HCO3 = (4 + 6 - 5.8) x 1.02 = 4.284 meq/L replaces 4 meq/L in the TDS.
    const long double bicarbonate = 4.2L * 1.02L; // mmol/L
    const long double tds = 400 - 4 * kBicarbonateMass + bicarbonate * kBicarbonateMass;
    EXPECT_TRUE(test::near(f.work(f.key.hco3).mmol, 4.284L, 1e-15L));
    EXPECT_TRUE(test::near(f.work(f.key.ca).mmol, 2, 0));
    EXPECT_EQ(f.results(), precipitation(2, bicarbonate, tds, 511.5L, sep));
    ASSERT_EQ(f.random.sigmas.size(), 2u);
    EXPECT_TRUE(test::near(f.random.sigmas[0], 0.05L, 1e-18L));
    EXPECT_TRUE(test::near(f.random.sigmas[1], 20 / 3.0L, 1e-15L));
}

TEST_P(BcaCases, ExcessOfAnionsClosesTheBalanceOnCalcium)
{
    const char sep = GetParam();
    BcaFixture f(sep);
    f.state.tds = 400;
    f.state.cations = 5.8L;
    f.state.anions = 6;
    f.state.balance = -10;
    f.random.draws = {-0.02L, 1.5L};
    f.apply();
    // f = 0.98; Ca = (4 + 6 - 5.8) x 0.98 = 4.116 meq/L, 2.058 mmol/L.
    const long double calcium = 4.2L * 0.98L / 2; // mmol/L
    const long double tds = 400 - 2 * kCalciumMass + calcium * kCalciumMass;
    EXPECT_TRUE(test::near(f.work(f.key.ca).mmol, 2.058L, 1e-15L));
    EXPECT_TRUE(test::near(f.work(f.key.hco3).mmol, 4, 0));
    EXPECT_EQ(f.results(), precipitation(calcium, 4, tds, 511.5L, sep));
}

TEST_P(BcaCases, ReassignOffKeepsTheGroup)
{
    const char sep = GetParam();
    for (long double tds : {400.0L, 500.0L, 600.0L}) {
        BcaFixture f(sep);
        f.options.reassignGroups = false;
        f.state.tds = tds;
        // A zero draw is enough whichever of cases 1 to 3 the TDS picks; the group must stay G7 in
        // all three.
        f.random.draws = {0};
        f.apply();
        EXPECT_EQ(f.cell("Groupe"), "G7") << "TDS " << static_cast<double>(tds);
    }
}

TEST_P(BcaCases, Case1WithEmptyIonCellsCopiesEmptyTexts)
{
    const char sep = GetParam();
    BcaFixture f(sep);
    f.set("Ca", "");
    // A blank HCO3 cell is copied as empty too, not as its spaces.
    f.set("HCO3", "   ");
    f.set("TDS", "");
    f.random.draws = {0};
    f.apply();
    EXPECT_EQ(f.results(), (Results{"", "", ""}));
}

TEST_P(BcaCases, DisabledCorrectionTouchesNothing)
{
    const char sep = GetParam();
    BcaFixture f(sep);
    // Disabled, the correction asks for no draw and writes nothing, even with a TDS that would
    // give case 2.
    f.options.enabled = false;
    f.state.tds = 400;
    f.apply();
    EXPECT_EQ(f.results(), untouched(sep));
    EXPECT_EQ(f.cell("Groupe"), "G7");
    EXPECT_TRUE(f.random.sigmas.empty());
}

TEST_P(BcaCases, MissingResultColumnWithoutAutoCreateTouchesNothing)
{
    const char sep = GetParam();
    BcaFixture f(sep);
    // Renaming the BCa_ca header makes that result column missing. With auto-create off, the user
    // is asked once, naming the column, no draw is made, and no cell changes; the renamed column
    // still holds "old".
    f.table.setCell(0, f.table.findColumn("BCa_ca"), "ancien");
    f.table.setAutoCreate(false);
    RecordingFeedback feedback;
    f.feedback = &feedback;
    const int columns = f.table.columnCount();
    f.state.tds = 400;
    f.apply();
    EXPECT_EQ(f.table.columnCount(), columns);
    ASSERT_EQ(feedback.questions.size(), 1u); // the user learns of the missing column
    EXPECT_NE(feedback.questions[0].find("BCa_ca"), std::string::npos);
    EXPECT_EQ(f.cell("Groupe"), "G7");
    EXPECT_EQ(f.cell("ancien"), "old");
    EXPECT_TRUE(f.random.sigmas.empty());
}

TEST_P(BcaCases, CreatedResultColumnHasNoNeighboursToWrite)
{
    const char sep = GetParam();
    BcaFixture f(sep);
    // With auto-create left as the fixture has it, BCa_ca exists again after apply and holds the
    // case 2 calcium result.
    f.table.setCell(0, f.table.findColumn("BCa_ca"), "ancien");
    f.state.tds = 400;
    f.random.draws = {1.5L};
    f.apply();
    ASSERT_GE(f.table.findColumn("BCa_ca"), 0);
    EXPECT_EQ(f.cell("BCa_ca"), precipitation(2, 4, 400, 511.5L, sep)[0]);
}

TEST_P(BcaCases, MinorIonNoticeOncePerRun)
{
    const char sep = GetParam();
    // One correction serves two analyses in a row: both rows get the minor-ion text, but notice
    // 967 is sent only once.
    BcaFixture f(sep, 2);
    RecordingFeedback feedback;
    f.feedback = &feedback;
    f.work(f.key.hco3) = {};
    f.state.anions = 1.8L;
    f.state.balance = 3;
    f.random.draws = {0, 0};
    BcaCorrection bca = f.correction();
    bca.apply(f.state);
    f.state.row = 2;
    // The shared state is reused for row 2, so bicarbonate is set empty again and the second apply
    // also meets case 7.
    f.work(f.key.hco3) = {};
    bca.apply(f.state);
    EXPECT_EQ(f.cell("BCa_tds", 1), minorIonText());
    EXPECT_EQ(f.cell("BCa_tds", 2), minorIonText());
    ASSERT_EQ(feedback.notices.size(), 1u);
    EXPECT_EQ(feedback.notices[0], std::vector<int>{967});
}

TEST_P(BcaCases, HostileValuesNeverWriteNanOrInfinity)
{
    const char sep = GetParam();
    struct Hostile {
        const char* name;
        void (*spoil)(BcaFixture&);
    };
    // Each case pushes values near the top of the long double range, NaN, negatives or an all-zero
    // state, and the huge draws below feed whichever path asks; no cell of row 1 may then contain
    // the uppercase text NAN or INF.
    const Hostile cases[] = {
        {"HugeConductivity", [](BcaFixture& f) { f.state.measuredConductivity = 1e4930L; }},
        {"HugeCoefficient", [](BcaFixture& f) { f.options.coefficient = 1e4932L; }},
        {"HugeClosure",
         [](BcaFixture& f) {
             f.state.cations = 1e4932L;
             f.state.balance = 50;
             f.options.balanceUncertainty = 1e4932L;
         }},
        {"NotANumberTds", [](BcaFixture& f) { f.state.tds = std::nanl(""); }},
        {"NegativeEverything",
         [](BcaFixture& f) {
             f.state.tds = -400;
             f.state.measuredConductivity = -600;
             f.options.coefficient = -1;
             f.options.tdsTolerance = -30;
             f.state.balance = -40;
         }},
        {"ZeroEverything",
         [](BcaFixture& f) {
             f.state = AnalysisState{};
             f.state.row = 1;
         }},
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.name);
        BcaFixture f(sep);
        c.spoil(f);
        f.random.draws = {1e4932L, 1e4932L};
        f.apply();
        for (int column = 0; column < f.table.columnCount(); ++column) {
            const std::string_view text = f.table.cell(1, column);
            EXPECT_EQ(text.find("NAN"), std::string_view::npos) << f.table.cell(0, column);
            EXPECT_EQ(text.find("INF"), std::string_view::npos) << f.table.cell(0, column);
        }
    }
}

// Every BcaCases test runs once for each separator in kSeparators and is named by separatorName.
INSTANTIATE_TEST_SUITE_P(Separators, BcaCases, ::testing::ValuesIn(kSeparators), separatorName);

// ---------------------------------------------------------------- case labels

const char* const kLabels[] = {
    "1-ca bic cter : TDS = .8 x cter => g1=OK",
    "2-ca bic cter : TDS < de 30  BCa_..",
    "3-ca bic cter : TDS > de 30 BCa_..",
    "4-copier c25Lab sur c25°C (clab sur cter)...",
    "5-cter? clab? mais tous les ions => cter=cCalc",
    "6-cter? clab? ou TDS = 0",
    "7-Bic vide parmis les anions, Ca<>0 ",
    "8-Ca vide parmis les cations, bic<>0 => BCa_ca",
    "9-Bic et Ca vides",
};

TEST(BcaLabels, WrittenIntoAnEmptyLegendAtTheFirstAnalysisOnly)
{
    BcaFixture f('.', 2);
    // Two analyses share one correction: the nine labels fill column 1, rows 1 to 9, at the first
    // analysis, while row 10 and column 0 stay empty.
    TextGrid legend = makeGrid(31, 4);
    f.legend = &legend;
    f.random.draws = {0, 0};
    BcaCorrection bca = f.correction();
    bca.apply(f.state);
    for (int row = 1; row <= 9; ++row)
        EXPECT_EQ(legend[static_cast<size_t>(row)][1], kLabels[row - 1]) << "row " << row;
    EXPECT_EQ(legend[10][1], "");
    EXPECT_EQ(legend[1][0], ""); // only the "Légende" column
    // Emptied again, the legend stays empty for the rest of the run.
    for (TextRow& row : legend)
        row[1].clear();
    // The legend was cleared after the first analysis; the second analysis writes no labels back.
    f.state.row = 2;
    bca.apply(f.state);
    for (const TextRow& row : legend)
        EXPECT_EQ(row[1], "");
}

TEST(BcaLabels, ToleranceAsTypedWithTheSeparator)
{
    BcaFixture f(',');
    // The tolerance 12.5 shows in labels 2 and 3 written with the table's ',' separator.
    f.options.tdsTolerance = 12.5L;
    TextGrid legend = makeGrid(31, 4);
    f.legend = &legend;
    f.random.draws = {0};
    f.apply();
    EXPECT_EQ(legend[2][1], "2-ca bic cter : TDS < de 12,5  BCa_..");
    EXPECT_EQ(legend[3][1], "3-ca bic cter : TDS > de 12,5 BCa_..");
}

TEST(BcaLabels, KeptWhenTheLegendIsInUseOrGroupsAreNotReassigned)
{
    struct Case {
        const char* name;
        const char* firstLegend;
        bool reassign;
    };
    const Case cases[] = {
        {"LegendInUse", "Forages du plateau", true},
        {"ReassignOff", "", false},
        {"ReassignOffAndLegendInUse", "Sources", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BcaFixture f('.');
        f.options.reassignGroups = c.reassign;
        TextGrid legend = makeGrid(31, 4);
        // A text already in row 1 of the legend, or reassignment turned off, stops all labels from
        // being written.
        legend[1][1] = c.firstLegend;
        f.legend = &legend;
        f.random.draws = {0};
        f.apply();
        EXPECT_EQ(legend[1][1], c.firstLegend);
        for (size_t row = 2; row < legend.size(); ++row)
            EXPECT_EQ(legend[row][1], "") << "row " << row;
    }
}

TEST(BcaLabels, ASmallLegendIsFilledAsFarAsItGoes)
{
    BcaFixture f('.');
    // A 4 × 2 grid takes labels 1 to 3 in rows 1 to 3 and keeps its size; a 1 × 1 grid has no row
    // 1, so it stays as made.
    TextGrid legend = makeGrid(4, 2);
    f.legend = &legend;
    f.random.draws = {0};
    f.apply();
    ASSERT_EQ(legend.size(), 4u);
    EXPECT_EQ(legend[3][1], kLabels[2]);
    TextGrid tiny = makeGrid(1, 1);
    BcaFixture g('.');
    g.legend = &tiny;
    g.random.draws = {0};
    g.apply();
    EXPECT_EQ(tiny, makeGrid(1, 1));
}

// ---------------------------------------------------------------- Gaussian source

TEST(PolarNormalSource, SameSeedSameSequence)
{
    // Seeds 2024 and 2024 must match draw for draw; seed 2025 must differ at least once in 101
    // draws.
    PolarNormalSource a(2024), b(2024), c(2025);
    bool differs = false;
    for (int i = 0; i < 101; ++i) {
        const long double x = a.normal(2);
        EXPECT_EQ(x, b.normal(2)) << "draw " << i;
        differs = differs || x != c.normal(2);
    }
    EXPECT_TRUE(differs);
}

TEST(PolarNormalSource, MeanZeroAndTheGivenStandardDeviation)
{
    // 10,000 draws: the mean's standard error is sigma / 100 and the standard deviation's
    // about sigma / 141; the tolerances are five of those.
    constexpr int kDraws = 10000;
    constexpr long double kSigma = 6.0L;
    PolarNormalSource source(42);
    long double sum = 0, squares = 0;
    for (int i = 0; i < kDraws; ++i) {
        const long double x = source.normal(kSigma);
        sum += x;
        squares += x * x;
    }
    const long double mean = sum / kDraws;
    // Population standard deviation computed as the square root of the mean of x² minus the
    // squared mean.
    const long double deviation = std::sqrt(squares / kDraws - mean * mean);
    // 0.05σ is five times σ / 100, and 0.035σ is about five times σ / 141.
    EXPECT_TRUE(test::near(mean, 0, 0.05L * kSigma));
    EXPECT_TRUE(test::near(deviation, kSigma, 0.035L * kSigma));
}

} // namespace
} // namespace vsq::engine
