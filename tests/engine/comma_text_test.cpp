// Comma text: lenient reading, canonical writing, and the two held against each other.
#include "engine/comma_text.h"

#include <gtest/gtest.h>

namespace vsq::engine {
namespace {

// One line and the items it must give. The name becomes the test suffix through the lambda of the
// instantiation.
struct SplitCase {
    const char* name;
    std::string line;
    std::vector<std::string> items;
};

class CommaTextSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CommaTextSplit, GivesTheItems)
{
    EXPECT_EQ(splitCommaText(GetParam().line), GetParam().items);
}

// Split into a vector that holds the items of a longer line before: the same items, nothing
// of the earlier line left over.
TEST_P(CommaTextSplit, GivesTheItemsInAUsedVector)
{
    std::vector<std::string> items;
    splitCommaText("\"a long first item, quoted\",second,\"third \"\"one\"\"\",,fifth,", items);
    // Six items: the comma inside the first quotes does not split, the doubled quotes become one
    // quote each, and the trailing comma adds an empty last item.
    ASSERT_EQ(items.size(), 6u);
    // This call must replace the six earlier items, not append to them or keep their tail.
    splitCommaText(GetParam().line, items);
    EXPECT_EQ(items, GetParam().items);
}

// The rules these lines hold: a run of blanks or tabs separates without an empty item, but two
// commas with blanks between them give one; a trailing comma gives an empty item unless blanks
// follow it; text after a closing quote starts a new item. The NUL line is built with an explicit
// length of 6, because the const char* constructor would stop at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommaTextSplit,
    ::testing::Values(
        SplitCase{"Plain", "n,Nom,Libellé", {"n", "Nom", "Libellé"}},
        SplitCase{"DoubledCommaGivesEmptyItem", "a,,b", {"a", "", "b"}},
        SplitCase{"BlankRunSeparatesWithoutEmptyItem", "a   b\tc", {"a", "b", "c"}},
        SplitCase{"BlanksAroundCommasSkipped", " a , b ,c ", {"a", "b", "c"}},
        SplitCase{"CommaThenBlanksThenComma", "a, ,b", {"a", "", "b"}},
        SplitCase{"LeadingComma", ",a", {"", "a"}},
        SplitCase{"TrailingComma", "a,", {"a", ""}},
        SplitCase{"TrailingCommaAndBlank", "a, ", {"a"}},
        SplitCase{"QuotedSpacesAndCommas", "\"Foot Print, Home\",x", {"Foot Print, Home", "x"}},
        SplitCase{"QuotedDoubledQuote", "\"say \"\"hi\"\"\"", {"say \"hi\""}},
        SplitCase{"QuotedEmpty", "\"\"", {""}},
        SplitCase{"QuotedTab", "\"Ryznar\tR-tendance\"", {"Ryznar\tR-tendance"}},
        SplitCase{"TextAfterClosingQuoteIsAnotherItem", "\"ab\"cd,e", {"ab", "cd", "e"}},
        SplitCase{"UnclosedQuoteRunsToTheEnd", "\"abc", {"abc"}},
        SplitCase{"EmptyLine", "", {}},
        SplitCase{"OnlyBlanks", "   ", {}},
        SplitCase{"NulEndsTheLine", std::string("a,b\0,c", 6), {"a", "b"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Only items with blanks, commas or quotes are quoted, and so is a lone empty item, which would
// otherwise write an empty line. Two empty items need only the comma between them.
TEST(CommaText, WriterQuotesOnlyWhatNeedsIt)
{
    struct Case {
        std::vector<std::string> items;
        std::string line;
    };
    const Case cases[] = {
        {{"n", "Nom", "Libellé"}, "n,Nom,Libellé"},
        {{"a", "", "b"}, "a,,b"},
        {{"Foot Print"}, "\"Foot Print\""},
        {{"1,5"}, "\"1,5\""},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"\"\""}, "\"\"\"\"\"\""},         // two quotes alone: each doubled, then framed
        {{"a\"b c\""}, "\"a\"\"b c\"\"\""}, // a quote inside and one at the end
        {{"  12.5 | 0.62"}, "\"  12.5 | 0.62\""},
        {{""}, "\"\""},
        {{"", ""}, ","},
        {{"T°C", "cC±%"}, "T°C,cC±%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(joinCommaText(c.items), c.line);
}

// Each row holds what the reader would lose without quotes: leading and trailing blanks, a tab, a
// comma, a quote. Reading back unchanged shows that the writer quotes exactly those.
TEST(CommaText, WrittenRowsReadBackUnchanged)
{
    const std::vector<std::vector<std::string>> rows = {
        {"   1", "KWAWASCO", "", "2016-06-18", "1", "CLA"},
        {"x", "a,b", "\"q\"", " lead", "trail ", "tab\there", "|", "é"},
        {"", "", ""},
        {"only"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(splitCommaText(joinCommaText(row)), row);
}

} // namespace
} // namespace vsq::engine
