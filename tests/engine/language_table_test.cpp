// LanguageTable: reading language-file lines into numbered texts.
#include "engine/language_table.h"

#include "engine/message.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace vsq::engine {
namespace {

using Lines = std::vector<std::string>;

// Every entry from 1 to size() - 1, for comparing whole tables.
std::vector<std::string> entries(const LanguageTable& table)
{
    std::vector<std::string> out;
    for (int n = 1; n < table.size(); ++n)
        out.push_back(table.text(n));
    return out;
}

// A table of `count` texts "<language> n" read from a standard file.
LanguageTable standardTable(const std::string& language, int count)
{
    Lines lines;
    for (int n = 1; n <= count; ++n)
        lines.push_back(std::to_string(n) + " " + language + " " + std::to_string(n));
    LanguageTable table;
    table.loadStandard(lines, false);
    return table;
}

TEST(LanguageTable, FreshTableHoldsOnlyTheSpaceOfEntryZero)
{
    LanguageTable table;
    EXPECT_EQ(table.size(), 1);
    EXPECT_EQ(table.text(0), " ");
    EXPECT_EQ(table.text(1), "ww(1)=?");
    EXPECT_EQ(table.text(-3), "ww(-3)=?");
}

TEST(LanguageTable, NumberBeyondTheTableReadsWw)
{
    LanguageTable table;
    table.loadStandard(Lines{"1 Nombre d'analyses", "2 Fichier"}, false);
    ASSERT_EQ(table.size(), 3); // entry 0 and two texts
    EXPECT_EQ(table.text(2), "Fichier");
    EXPECT_EQ(table.text(3), "ww(3)=?");
    EXPECT_EQ(table.text(5), "ww(5)=?");
}

struct StandardCase {
    const char* name;
    Lines lines;
    bool withNumbers;
    std::vector<std::string> texts; // entries 1, 2, ...
};

class StandardLoad : public ::testing::TestWithParam<StandardCase> {};

TEST_P(StandardLoad, GivesTheTextsInFileOrder)
{
    const StandardCase& c = GetParam();
    LanguageTable table;
    table.loadStandard(c.lines, c.withNumbers);
    EXPECT_EQ(table.text(0), " ");
    EXPECT_EQ(entries(table), c.texts);

    // The same lines as views give the same table.
    const std::vector<std::string_view> views(c.lines.begin(), c.lines.end());
    LanguageTable fromViews;
    fromViews.loadStandard(views, c.withNumbers);
    EXPECT_EQ(entries(fromViews), c.texts);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StandardLoad,
    ::testing::Values(
        // "12 Piper" in the 5th non-comment position becomes text 5.
        StandardCase{"PositionGivesTheNumber",
                     {"1 un", "2 deux", "7 trois", "3 quatre", "12 Piper"},
                     false,
                     {"un", "deux", "trois", "quatre", "Piper"}},
        // A "'" line is a comment even when it carries a number and a text.
        StandardCase{"QuoteLinesAndEmptyLinesAreSkipped",
                     {"' fichier français", "1 un", "", "'2 deux", "   ", "  ' 3 trois",
                      "2 Piper"},
                     false,
                     {"un", "Piper"}},
        StandardCase{"LineWithoutSpaceHasEmptyText", {"1", "  2  ", "3 trois"}, false,
                     {"", "", "trois"}},
        // Only the first space separates; leading and inner spaces of the text stay.
        StandardCase{"TextIsEverythingAfterTheFirstSpace",
                     {"1  : ramené à 4000", "2 a  b", "  3 trois  \t"},
                     false,
                     {" : ramené à 4000", "a  b", "trois"}},
        // A no-break space is no space for the trim, so a text can end in one.
        StandardCase{"TrailingNoBreakSpaceSurvivesTheTrim", {"1 à la ligne\u00A0 \r"}, false,
                     {"à la ligne\u00A0"}},
        StandardCase{"WithNumbersTheWholeTrimmedLineIsKept",
                     {"  12 Piper  ", "' 3 commentaire", "13"},
                     true,
                     {"12 Piper", "13"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LanguageTable, StandardLoadReplacesTheWholeTable)
{
    LanguageTable table = standardTable("English", 20);
    table.loadStandard(Lines{"1 Deutsch 1", "2 Deutsch 2"}, false);
    EXPECT_EQ(table.size(), 3);
    EXPECT_EQ(table.text(2), "Deutsch 2");
    EXPECT_EQ(table.text(3), "ww(3)=?");
}

TEST(LanguageTable, OverlayChangesOnlyTheNumberedText)
{
    const LanguageTable english = standardTable("English", 40);
    LanguageTable table = english;
    table.overlay(Lines{"12 Piper!"}, false);

    ASSERT_EQ(table.size(), english.size());
    for (int n = 0; n < table.size(); ++n) {
        if (n == 12)
            EXPECT_EQ(table.text(n), "Piper!");
        else
            EXPECT_EQ(table.text(n), english.text(n)) << "text " << n;
    }
}

TEST(LanguageTable, OverlayGoesByNumberAndIgnoresWhatItCannotPlace)
{
    const LanguageTable english = standardTable("English", 10);
    LanguageTable table = english;
    table.overlay(Lines{"' 3 commentaire",      // comment
                        "",                     // empty
                        "7 sept",               // by number, not by position
                        "10 beyond",            // equal to the size: ignored
                        "250 far",              // beyond: ignored
                        "99999999999999999 x",  // too long for any table: ignored
                        "sans numéro",          // no digits: ignored
                        "2a deux",              // the digits of the first field
                        "4"},                   // no space: empty text
                  false);
    EXPECT_EQ(table.size(), english.size());
    EXPECT_EQ(table.text(7), "sept");
    EXPECT_EQ(table.text(2), "deux");
    EXPECT_EQ(table.text(4), "");
    EXPECT_EQ(table.text(3), "English 3");
    EXPECT_EQ(table.text(9), "English 9");
    EXPECT_EQ(table.text(1), "English 1");
}

TEST(LanguageTable, OverlayWithNumbersStoresTheWholeLine)
{
    LanguageTable table = standardTable("English", 20);
    table.overlay(Lines{" 12 Piper "}, true);
    EXPECT_EQ(table.text(12), "12 Piper");
    EXPECT_EQ(table.text(11), "English 11");
}

TEST(LanguageTable, ClearKeepsEntryZeroOnly)
{
    LanguageTable table = standardTable("English", 5);
    table.clear();
    EXPECT_EQ(table.size(), 1);
    EXPECT_EQ(table.text(0), " ");
    EXPECT_EQ(table.text(3), "ww(3)=?");
}

TEST(LanguageTable, LookupRendersMessages)
{
    LanguageTable table;
    Lines lines(515);
    for (int n = 1; n <= 515; ++n)
        lines[static_cast<size_t>(n - 1)] = std::to_string(n) + " Text " + std::to_string(n);
    lines[513] = "514 Log(K) hors limites à la ligne\u00A0";
    lines[514] = "515  : ramené à 4000";
    table.loadStandard(lines, false);

    Message message;
    message.text(514) << 12;
    message.text(515);
    EXPECT_EQ(message.render(table.lookup()),
              "Log(K) hors limites à la ligne\u00A012 : ramené à 4000");

    // A text beyond the table shows its number, as the built-in rendering does.
    Message beyond;
    beyond.text(700);
    EXPECT_EQ(beyond.render(table.lookup()), "ww(700)=?");
}

} // namespace
} // namespace vsq::engine
