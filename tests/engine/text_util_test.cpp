// Trimming, letter case and field extraction.
#include "engine/text_util.h"

#include <gtest/gtest.h>

namespace vsq::engine {
namespace {

// Only the ends are trimmed: blanks and control characters such as CR and LF go, and an inner
// space stays. trimmed() on empty text gives empty text.
TEST(TextUtil, TrimRemovesBlanksAndControlCharacters)
{
    EXPECT_EQ(trim("  Ca \t"), "Ca");
    EXPECT_EQ(trim("\r\n"), "");
    EXPECT_EQ(trim("a b"), "a b");
    EXPECT_EQ(trimmed(""), "");
}

// toUpper works on UTF-8 text: accented lowercase letters gain their uppercase forms, and
// characters without one pass through unchanged.
TEST(TextUtil, UpperCaseKeepsAccents)
{
    struct Case {
        const char* text;
        const char* upper;
    };
    const Case cases[] = {
        {"Hydrogénocarbonates", "HYDROGÉNOCARBONATES"},
        {"Température à 25°C", "TEMPÉRATURE À 25°C"},
        {"ÿœšž", "ŸŒŠŽ"},
        {"÷µ", "÷µ"}, // neither is a letter with an upper case here
        {"cC±%", "CC±%"},
        {"Ã©", "Ã©"}, // mojibake stays as it is until repaired
    };
    for (const Case& c : cases)
        EXPECT_EQ(toUpper(c.text), c.upper) << c.text;
    EXPECT_TRUE(equalsIgnoringCase("mEq/l", "MEQ/L"));
    EXPECT_TRUE(equalsIgnoringCase("Libellé", "LIBELLÉ"));
    // Comparison folds case only; an unaccented "e" never equals "É".
    EXPECT_FALSE(equalsIgnoringCase("Libelle", "LIBELLÉ"));
    EXPECT_FALSE(equalsIgnoringCase("Ca", "Cat"));
}

// Fields are counted from 1 and come back trimmed, and a run of separators counts as one. A number
// past the last field, or 0, gives empty text.
TEST(TextUtil, ExtractFieldTakesTheNthFieldOfACompositeCell)
{
    struct Case {
        const char* text;
        int n;
        char separator;
        const char* field;
    };
    const Case cases[] = {
        {"  40.08 | 2 | 0.71 | 1.42", 1, '|', "40.08"},
        {"  40.08 | 2 | 0.71 | 1.42", 4, '|', "1.42"},
        {"  40.08 | 2 | 0.71 | 1.42", 5, '|', ""},
        {"a||b", 2, '|', "b"},   // a doubled separator counts once
        {"a  b", 2, ' ', "b"},
        {"log_k   -8.48", 2, ' ', "-8.48"},
        {"single", 1, '|', "single"},
        {"x", 0, '|', ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(extractField(c.text, c.n, c.separator), c.field) << c.text << " / " << c.n;
    // Empty text is the exception: it returns a marker beginning with "_extrait" instead of an
    // empty field.
    EXPECT_EQ(extractField("", 1, '|').rfind("_extrait", 0), 0u);
}

TEST(TextUtil, ReplaceAllAndSearches)
{
    EXPECT_EQ(replaceAll("a;b;c", ";", "\t"), "a\tb\tc");
    // An empty pattern would match at every position, so the text comes back unchanged.
    EXPECT_EQ(replaceAll("abc", "", "x"), "abc");
    EXPECT_TRUE(startsWith("#unit=mg/L", "#unit="));
    EXPECT_FALSE(startsWith("#u", "#unit="));
    EXPECT_TRUE(contains("n,Nom,Libellé,Date", "n,Nom,Libellé"));
}

} // namespace
} // namespace vsq::engine
