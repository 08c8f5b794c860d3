// Values typed into the grid: arithmetic, decimal marks, mmol/L and texts that stay texts.
#include "engine/grid/cell_formula.h"

#include "engine/analysis_table.h"
#include "engine/feedback.h"
#include "engine/number_format.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include "tests/support/numbers.h"
#include "tests/support/separators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace vsq::engine {
namespace {

using test::withSeparator;

// Keeps every notice, rendered with the built-in texts.
class RecordingFeedback : public Feedback {
public:
    // Stores each notice as its rendered text, so a case can compare the wording and count how
    // many notices came.
    void notify(const Message& message) override { notices.push_back(message.render()); }
    std::vector<std::string> notices;
};

// One typed entry and what the grid must store for it. The column matters: in these cases only Ca
// and Mg turn an "m" suffix into mg/L, and pH, Lieu and Date do not.
struct FormulaCase {
    const char* name;
    const char* column; // header of the edited column
    const char* typed;
    const char* expected;    // "#" stands for the decimal separator under test
    // An empty string means no notice at all; the test branches on its first character.
    const char* notice = ""; // the one notice expected, if any
};

// Worked readings: "8-2+1" gives 5 because additions bind first, 8 - (2 + 1). "8/2*2" gives 8 / (2
// x 2) = 2. "-2+3" gives -5 because the minus takes the whole sum. "*3" is 0 x 3. The "m" cases
// multiply millimoles by the molar mass: 0.5 x 40.08 = 20.04 for Ca, 2 x 24.305 = 48.61 for Mg, 6
// x 40.08 = 240.48 for "2*3m". A leading "<" is dropped. In "1E5E3+1" the bad operand counts as 0,
// so the result is 1, with a notice naming that operand.
const FormulaCase kFormulaCases[] = {
    {"MultiplicationBeforeAddition", "Cl", "2+3*4", "14"},
    {"SubtractionsFromTheLeft", "Cl", "8-2-1", "5"},
    {"AdditionsBeforeSubtractions", "Cl", "8-2+1", "5"},
    {"DivisionsBeforeAdditions", "Cl", "1+6/3", "3"},
    {"MultiplicationsBeforeDivisions", "Cl", "8/2*2", "2"},
    {"LeadingMinusStaysNegative", "Cl", "-2*3", "-6"},
    {"LeadingMinusTakesTheWholeSum", "Cl", "-2+3", "-5"},
    {"NegativeIntermediateResult", "Cl", "1-5-1", "-5"},
    {"SignAfterAnOperator", "Cl", "2*-3", "-6"},
    {"CommaDecimal", "Cl", "12,5", "12#5"},
    {"DotDecimal", "Cl", "12.5", "12#5"},
    {"MixedDecimalMarksInOneFormula", "Cl", "1,5+2.5", "4"},
    {"DecimalOperandsInAFormula", "Cl", "0.1+0.2", "0#3"},
    {"FifteenSignificantDigits", "Cl", "1/3", "0#333333333333333"},
    {"SpacesAroundTrimmed", "Cl", "  7  ", "7"},
    {"LeadingZerosDropped", "Cl", "007", "7"},
    {"ExponentIsOneNumber", "Cl", "1E-3", "0#001"},
    {"ExponentInsideAFormula", "Cl", "1E-3*2", "0#002"},
    {"SmallResultInExponentForm", "Cl", "0.00001*1", "1E-5"},
    {"DivisionByZero", "Cl", "3/0", "INF"},
    {"NegativeDivisionByZero", "Cl", "-3/0", "-INF"},
    {"ZeroByZero", "Cl", "0/0", "NAN"},
    {"LeadingOperatorWorksOnZero", "Cl", "*3", "0"},
    {"MillimolesOfCalcium", "Ca", "0.5m", "20#04"},
    {"MillimolesCapitalMAndComma", "Ca", "0,5M", "20#04"},
    {"MillimolesWithSpace", "Mg", "2 m", "48#61"},
    {"MillimolesOfAFormula", "Ca", "2*3m", "240#48"},
    {"MillimolesBelowDetectionLimit", "Ca", "<0.5m", "20#04"},
    {"MillimolesInAColumnWithoutSpecies", "pH", "7m", "7"},
    {"TextStays", "Cl", "abc", "abc"},
    {"EmptyStays", "Cl", "", ""},
    {"SpaceInsideANumberStays", "Cl", "1 234", "1 234"},
    {"LowerCaseExponentStays", "Cl", "1e-3", "1e-3"},
    {"TwoSlashesStay", "Date", "12/03/2001", "12/03/2001"},
    {"PlaceNameWithAnMStays", "Lieu", "Mont Blanc", "Mont Blanc"},
    {"UnitAfterTheNumberStays", "Cl", "5 mg", "5 mg"},
    {"TrailingOperatorIsNotValid", "Cl", "5+", "5+", "Nombre non valide"},
    {"DoubledOperatorIsNotValid", "Cl", "2**3", "2**3", "Nombre non valide"},
    {"PlusAloneIsNotValid", "Cl", "+", "+", "Nombre non valide"},
    {"TwoExponentsAreNotValid", "Cl", "1E5E3", "1E5E3", "Nombre non valide"},
    {"MillimolesNotValid", "Ca", "5+m", "5+m", "Nombre non valide"},
    {"BadOperandCountsZero", "Cl", "1E5E3+1", "1", "Nombre <1E5E3> non valide"},
};

// Runs once per separator of test::kSeparators. The table is built with "Lieu", so the place-name
// case finds a column, and the default species table supplies the molar masses of the "m" cases.
class CellFormula : public ::testing::TestWithParam<char> {
protected:
    CellFormula() : table({"Lieu"}) {}
    AnalysisTable table;
    SpeciesTable species;
};

TEST_P(CellFormula, GivesTheTextToStore)
{
    const char separator = GetParam();
    for (const FormulaCase& c : kFormulaCases) {
        RecordingFeedback feedback;
        // findColumn gives a negative index for an unknown header; the fatal assertion stops the
        // test before that index reaches the evaluation.
        const int column = table.findColumn(c.column);
        ASSERT_GE(column, 0) << c.name;
        // Row 1 is the first analysis; row 0 holds the headers.
        const std::string result =
            evaluateCellFormula(table, species, 1, column, c.typed, separator, &feedback);
        EXPECT_EQ(result, withSeparator(c.expected, separator)) << c.name;
        // A case that expects a notice must get exactly one, with that wording.
        if (*c.notice) {
            ASSERT_EQ(feedback.notices.size(), 1u) << c.name;
            EXPECT_EQ(feedback.notices[0], c.notice) << c.name;
        } else {
            // The text after << is only built when the check fails, that is when notices has an
            // element, so reading its first element stays in range.
            EXPECT_TRUE(feedback.notices.empty()) << c.name << ": " << feedback.notices[0];
        }
    }
}

// A decimal mark other than the separator under test still reads as a decimal mark. With "." under
// test the entry is "2,5*2,5", with "," it is "2.5*2.5"; either way 2.5 x 2.5 = 6.25.
TEST_P(CellFormula, TypedWithTheOtherSeparatorReadsTheSame)
{
    const char separator = GetParam();
    const char other = separator == '.' ? ',' : '.';
    const int column = table.findColumn("Cl");
    const std::string typed = std::string("2") + other + "5*2" + other + "5";
    EXPECT_EQ(evaluateCellFormula(table, species, 1, column, typed, separator),
              withSeparator("6#25", separator));
}

// Random texts over the characters the formula reader reacts to. Each result must be one of three
// things: the trimmed input, an infinity or NaN text, or a canonical number.
TEST_P(CellFormula, HostileTextsGiveTheTypedTextOrANumber)
{
    const char separator = GetParam();
    const int column = table.findColumn("Ca");
    // The fixed seed gives the same 20000 texts at every run, so a failure can be repeated from
    // the printed text.
    std::mt19937 random(7);
    const std::string alphabet = "0123456789+-*/E.,mM <|x";
    for (int i = 0; i < 20000; ++i) {
        // Lengths from 0 to 23 characters, each drawn from the 23-character alphabet.
        std::string typed(random() % 24, ' ');
        for (char& c : typed)
            c = alphabet[random() % alphabet.size()];
        RecordingFeedback feedback;
        const std::string result =
            evaluateCellFormula(table, species, 1, column, typed, separator, &feedback);
        // A result equal to the trimmed input means the entry was kept as text, which is always
        // allowed.
        if (result == trimmed(typed))
            continue;
        // Anything else is a number in the general format that reads back as itself.
        if (result == "INF" || result == "-INF" || result == "NAN")
            continue;
        // A number must survive a round trip: parsed with the separator and written again in the
        // general format with 15 significant digits, it gives the same text.
        const long double value = parseNumber(result, separator);
        EXPECT_EQ(formatGeneral(value, 15, separator), result) << "typed '" << typed << "'";
        // A changed result means the entry was accepted, so the bare invalid-number notice must
        // not come with it. Notices that name one bad operand are allowed.
        for (const std::string& notice : feedback.notices)
            EXPECT_NE(notice, "Nombre non valide") << "typed '" << typed << "'";
    }
}

// test::separatorName turns each separator into the suffix of the test names.
INSTANTIATE_TEST_SUITE_P(Separators, CellFormula, ::testing::ValuesIn(test::kSeparators),
                         test::separatorName);

// A tolerance of 1e-19 is finer than double precision can reach near 1/3, so these results must
// come from long double arithmetic.
TEST(Arithmetic, ValuesKeepExtendedPrecision)
{
    const auto third = evaluateArithmetic("1/3");
    ASSERT_TRUE(third);
    EXPECT_TRUE(test::near(*third, 1.0L / 3.0L, 1e-19L));
    const auto product = evaluateArithmetic("1/3*3");
    ASSERT_TRUE(product); // "*" first: 1 / (3 * 3)
    EXPECT_TRUE(test::near(*product, 1.0L / 9.0L, 1e-19L));
}

// Each of these texts gives an empty result: an operator lacks an operand, or a number carries two
// exponents.
TEST(Arithmetic, NothingWhenNoSingleNumberIsLeft)
{
    const char* const texts[] = {"", "5+", "2**3", "E", "/", "1E5E3", "--"};
    for (const char* text : texts)
        EXPECT_FALSE(evaluateArithmetic(text)) << "'" << text << "'";
    // Division by zero is not a failure; it yields an infinite value.
    EXPECT_TRUE(std::isinf(*evaluateArithmetic("3/0")));
    EXPECT_EQ(*evaluateArithmetic("--3"), 3); // 0 minus minus three
}

} // namespace
} // namespace vsq::engine
