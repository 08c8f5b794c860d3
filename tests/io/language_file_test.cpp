// Language files: the four shipped files and the loading of a language.
#include "io/language/language_file.h"

#include "engine/language_table.h"
#include "engine/message.h"
#include "engine/text_util.h"
#include "io/codepage/code_page.h"
#include "io/text_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace vsq::io {
namespace {

using engine::ErrorCause;
using engine::LanguageTable;

constexpr int kTextCount = 1244; // the texts 1 to 1078, then those added since
const std::filesystem::path kDataDir = VSQ_DATA_DIR;
constexpr const char* kNoBreakSpace = "\u00A0";

// The text numbers the program uses (messages, captions, hints, help lines, the water-type
// examples of the Piper diagram), as ranges of consecutive numbers.
constexpr std::pair<int, int> kUsedNumbers[] = {
    {1, 2},       {8, 15},      {17, 17},     {19, 23},     {26, 29},     {31, 34},
    {48, 48},     {97, 109},    {116, 178},   {180, 238},   {286, 287},   {290, 303},
    {348, 348},   {350, 357},   {392, 392},   {514, 515},   {524, 527},   {532, 539},
    {549, 549},   {576, 576},   {638, 643},   {647, 647},   {655, 673},   {682, 682},
    {684, 685},   {688, 689},   {700, 701},   {717, 717},   {721, 721},   {728, 729},
    {735, 735},   {745, 747},   {752, 752},   {775, 775},   {777, 778},   {813, 813},
    {816, 816},   {819, 819},   {825, 825},   {835, 838},   {840, 844},   {846, 847},
    {852, 855},   {858, 860},   {864, 867},   {871, 871},   {891, 893},   {897, 937},
    {947, 950},   {966, 967},   {969, 970},   {974, 983},   {1026, 1027}, {1036, 1037},
    {1067, 1070}, {1074, 1074}, {1079, 1244},
};

std::set<int> usedNumbers()
{
    std::set<int> numbers;
    for (auto [first, last] : kUsedNumbers)
        for (int n = first; n <= last; ++n)
            numbers.insert(n);
    return numbers;
}

// Texts that the program joins to a following piece (a number, a path, a letter) with no
// space of its own: in a file they end with a no-break space, the one space a trimmed line
// can keep at its end.
constexpr int kJoinedBefore[] = {109, 167, 296, 297, 392, 514, 536, 891, 969, 974, 976, 1067};
// Texts joined after a piece (a count, a column name) with no space of their own.
constexpr int kJoinedAfter[] = {48, 97, 162, 164, 180, 181, 392, 729, 846, 892, 983};

struct ShippedFile {
    const char* name;
    const char* neutral; // the text of a number the program does not use, before the number
};

constexpr ShippedFile kShippedFiles[] = {
    {"Vasquel_lng.fr.txt", "Texte "},
    {"Vasquel_lng.en.txt", "Text "},
    {"Vasquel_lng.de.txt", "Text "},
    {"Vasquel_lng.es.txt", "Texto "},
};

class ShippedLanguageFile : public ::testing::TestWithParam<ShippedFile> {
protected:
    std::filesystem::path path() const { return kDataDir / GetParam().name; }

    LanguageTable load() const
    {
        LanguageTable table;
        const engine::Result<void> loaded = loadLanguageFile(kDataDir, GetParam().name, table,
                                                             false);
        EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error().message);
        return table;
    }
};

// Reads the raw bytes of one shipped file, not the loaded table, so it checks the file's form: its
// encoding, that every line ends in CR LF, and that line k starts with the number k.
TEST_P(ShippedLanguageFile, HoldsEveryNumberInOrderWithCrLf)
{
    const engine::Result<std::string> bytes = readFileBytes(path());
    ASSERT_TRUE(bytes) << bytes.error().message;
    // Windows-1252, not mistaken for UTF-8 by the reader's detection.
    EXPECT_EQ(detectEncoding(*bytes), Encoding::Windows1252);
    // Every byte is a character of the code page.
    EXPECT_EQ(fromWindows1252(*bytes).find("\uFFFD"), std::string::npos);

    // Needed before the substr below: with fewer than 2 bytes, size() - 2 would wrap around to a
    // huge start position.
    ASSERT_GE(bytes->size(), 2u);
    EXPECT_EQ(bytes->substr(bytes->size() - 2), "\r\n");
    size_t crlf = 0;
    // Each LF must have a CR just before it, and LFs are counted. With the trailing CR LF checked
    // above, a count equal to kTextCount means exactly one terminated line per text and no extra
    // blank line.
    for (size_t i = 0; i < bytes->size(); ++i) {
        if ((*bytes)[i] == '\n') {
            // The i > 0 test keeps an LF at byte 0 from reading before the buffer.
            EXPECT_TRUE(i > 0 && (*bytes)[i - 1] == '\r') << "bare LF at byte " << i;
            ++crlf;
        }
    }
    EXPECT_EQ(crlf, static_cast<size_t>(kTextCount));

    // This relies on splitLines giving no empty piece after the final CR LF; otherwise the count
    // would be kTextCount + 1.
    const std::vector<std::string_view> lines = splitLines(*bytes);
    ASSERT_EQ(lines.size(), static_cast<size_t>(kTextCount));
    for (int k = 1; k <= kTextCount; ++k) {
        // The space after the number makes the check exact. For k = 7 the prefix is "7 ", so a
        // line starting "70 " fails because its first two bytes are "70".
        const std::string prefix = std::to_string(k) + " ";
        EXPECT_EQ(lines[static_cast<size_t>(k - 1)].substr(0, prefix.size()), prefix)
            << "line " << k;
    }
}

// The table size is kTextCount + 1 because the table also holds entry 0. A used number must have a
// non-blank text of its own. Any other number must read exactly neutral plus the number: 5 lies in
// no range, so the French file must give "Texte 5" there.
TEST_P(ShippedLanguageFile, UsedNumbersHaveRealTextsOthersTheNeutralOne)
{
    const LanguageTable table = load();
    ASSERT_EQ(table.size(), kTextCount + 1);
    const std::set<int> used = usedNumbers();
    const std::string neutral = GetParam().neutral;
    for (int n = 1; n <= kTextCount; ++n) {
        const std::string text = table.text(n);
        const std::string neutralText = neutral + std::to_string(n);
        if (used.count(n)) {
            EXPECT_FALSE(engine::trimmed(text).empty()) << "text " << n;
            EXPECT_NE(text, neutralText) << "text " << n;
        } else {
            EXPECT_EQ(text, neutralText) << "text " << n;
        }
    }
}

// Number 392 is in both lists, so its text must start with a plain space and also end with a
// no-break space.
TEST_P(ShippedLanguageFile, JoinedTextsCarryTheirSpaces)
{
    const LanguageTable table = load();
    for (int n : kJoinedBefore) {
        const std::string text = table.text(n);
        EXPECT_TRUE(text.ends_with(kNoBreakSpace)) << "text " << n << " <" << text << ">";
    }
    for (int n : kJoinedAfter) {
        const std::string text = table.text(n);
        EXPECT_TRUE(text.starts_with(" ")) << "text " << n << " <" << text << ">";
    }
}

// Characters 12 and 13 of each name are the language code, since "Vasquel_lng." is 12 characters
// long. The instances are therefore named fr, en, de and es.
INSTANTIATE_TEST_SUITE_P(Standard, ShippedLanguageFile, ::testing::ValuesIn(kShippedFiles),
                         [](const auto& info) {
                             return std::string(info.param.name).substr(12, 2);
                         });

// The French file says what the engine says on its own without a language file. The file
// ends a text with no-break spaces where the built-in text ends with spaces.
TEST(ShippedLanguageFiles, FrenchAgreesWithTheBuiltInTexts)
{
    // Loads only the French file, with no number prefixes, so table.text(n) can be compared with
    // the engine's built-in text for each n.
    LanguageTable table;
    ASSERT_TRUE(loadLanguageFile(kDataDir, kFrenchLanguageFile, table, false));
    int compared = 0;
    for (int n = 1; n <= kTextCount; ++n) {
        std::string builtin = engine::builtinLanguageText(n);
        // Skips the numbers the engine has no built-in text for, which it reports in the same form
        // as a missing text.
        if (builtin == engine::missingLanguageText(n))
            continue;
        // Counts the trailing ASCII spaces and swaps each one for a no-break space. A built-in
        // text ending in two spaces must match the file's text followed by two no-break spaces.
        size_t spaces = 0;
        while (spaces < builtin.size() && builtin[builtin.size() - 1 - spaces] == ' ')
            ++spaces;
        builtin.resize(builtin.size() - spaces);
        for (size_t i = 0; i < spaces; ++i)
            builtin += kNoBreakSpace;
        EXPECT_EQ(table.text(n), builtin) << "text " << n;
        ++compared;
    }
    // Keeps the test from passing when almost every number was skipped above.
    EXPECT_GT(compared, 15);
    // These two are checked against fixed strings, whatever the built-in texts hold.
    EXPECT_EQ(table.text(286), "Oui");
    EXPECT_EQ(table.text(287), "Non");
}

// Small language files in a scratch directory: "<code> n" texts, CR LF line ends.
class LoadLanguage : public ::testing::Test {
protected:
    // Writes count lines of the form "n code n". For example, write(name, "fr", 2) gives "1 fr
    // 1\r\n2 fr 2\r\n", and the loaded texts are "fr 1" and "fr 2" once the leading numbers are
    // dropped.
    void write(std::string_view name, const std::string& code, int count)
    {
        std::string bytes;
        for (int n = 1; n <= count; ++n)
            bytes += std::to_string(n) + " " + code + " " + std::to_string(n) + "\r\n";
        m_dir.write(std::string(name), bytes);
    }
    // Gives the full path that the error checks below expect in error().file.
    std::filesystem::path path(std::string_view name) const { return m_dir / std::string(name); }

    test::TempDir m_dir;
};

// The English file is present with 6 texts, yet the table size is 5 (4 texts plus entry 0). So
// loading French takes nothing from English.
TEST_F(LoadLanguage, FrenchIsLoadedAlone)
{
    write(kFrenchLanguageFile, "fr", 4);
    write(kEnglishLanguageFile, "en", 6);
    LanguageTable table;
    ASSERT_TRUE(loadLanguage(m_dir.path(), kFrenchLanguageFile, table, false));
    EXPECT_EQ(table.size(), 5);
    EXPECT_EQ(table.text(4), "fr 4");
}

// The size is 7, not 9: text 7 from the 8-text French table is gone and reads as the placeholder
// for an absent number. So the English load rebuilds the table instead of merging into it.
TEST_F(LoadLanguage, EnglishReplacesThePreviousTable)
{
    write(kFrenchLanguageFile, "fr", 8);
    write(kEnglishLanguageFile, "en", 6);
    LanguageTable table;
    ASSERT_TRUE(loadLanguage(m_dir.path(), kFrenchLanguageFile, table, false));
    ASSERT_TRUE(loadLanguage(m_dir.path(), kEnglishLanguageFile, table, false));
    EXPECT_EQ(table.size(), 7);
    EXPECT_EQ(table.text(6), "en 6");
    EXPECT_EQ(table.text(7), "ww(7)=?");
}

// German holds 3 texts, so number 5 is absent even though English has 6. Spanish then rebuilds the
// table with its own 4.
TEST_F(LoadLanguage, GermanAndSpanishReplaceTheEnglishTable)
{
    write(kEnglishLanguageFile, "en", 6);
    write(kGermanLanguageFile, "de", 3);
    write(kSpanishLanguageFile, "es", 4);
    LanguageTable table;
    ASSERT_TRUE(loadLanguage(m_dir.path(), kGermanLanguageFile, table, false));
    EXPECT_EQ(table.size(), 4);
    EXPECT_EQ(table.text(3), "de 3");
    EXPECT_EQ(table.text(5), "ww(5)=?");
    ASSERT_TRUE(loadLanguage(m_dir.path(), kSpanishLanguageFile, table, false));
    EXPECT_EQ(table.size(), 5);
    EXPECT_EQ(table.text(4), "es 4");
}

// French was loaded last, yet every text other than 12 is English. So the extra file is laid over
// English, matched by number. Number 40 lies beyond English's 20 texts and adds nothing, since the
// size stays 21.
TEST_F(LoadLanguage, AdditionalFileOverlaysEnglishByNumber)
{
    write(kFrenchLanguageFile, "fr", 20);
    write(kEnglishLanguageFile, "en", 20);
    // The lines end in bare LF. The first line starts with an apostrophe and sets no text.
    m_dir.write("Vasquel_lng.xx.txt", "' Piper en xx\n12 Piper!\n40 beyond\n");
    LanguageTable table;
    ASSERT_TRUE(loadLanguage(m_dir.path(), kFrenchLanguageFile, table, false));
    ASSERT_TRUE(loadLanguage(m_dir.path(), "Vasquel_lng.xx.txt", table, false));
    EXPECT_EQ(table.size(), 21);
    for (int n = 1; n <= 20; ++n)
        EXPECT_EQ(table.text(n), n == 12 ? "Piper!" : "en " + std::to_string(n)) << n;
}

// An overlay line whose first field reads 0 (the bare "0", a text that lost its number and
// begins "Bal=0%") names no text: entry 0 stays the single space, the other texts stay English.
TEST_F(LoadLanguage, AnOverlayLineNumberedZeroLeavesEntryZero)
{
    // loadLanguageFile is used on a copy of this English table, so the overlay file is applied
    // directly, without rebuilding from English.
    write(kEnglishLanguageFile, "en", 20);
    LanguageTable table;
    ASSERT_TRUE(loadLanguage(m_dir.path(), kEnglishLanguageFile, table, false));
    for (const bool withNumbers : {false, true}) {
        SCOPED_TRACE(withNumbers ? "with numbers" : "texts only");
        // Each pass starts from an unchanged English table, so the first pass cannot affect the
        // second.
        LanguageTable overlaid = table;
        ASSERT_TRUE(loadLanguageFile(VSQ_TEST_DATA_DIR, "overlay_line_numbered_zero.txt", overlaid,
                                     withNumbers));
        ASSERT_EQ(overlaid.size(), 21);
        EXPECT_EQ(overlaid.text(0), " ");
        EXPECT_EQ(overlaid.text(12), withNumbers ? "12 Piper!" : "Piper!");
        for (int n = 1; n <= 20; ++n) {
            if (n == 12)
                continue;
            EXPECT_EQ(overlaid.text(n), "en " + std::to_string(n)) << n;
        }
    }
}

// With the flag set, the texts from English also get their number in front ("3 en 3"), not only
// the overlaid text 12.
TEST_F(LoadLanguage, WithNumbersEveryTextShowsItsNumber)
{
    write(kEnglishLanguageFile, "en", 20);
    m_dir.write("Vasquel_lng.xx.txt", "12 Piper\r\n");
    LanguageTable table;
    ASSERT_TRUE(loadLanguage(m_dir.path(), "Vasquel_lng.xx.txt", table, true));
    EXPECT_EQ(table.text(12), "12 Piper");
    EXPECT_EQ(table.text(3), "3 en 3");
}

// A failed load must leave the earlier English table whole: 5 texts plus entry 0. It must also
// report the cause, the full path, and a French message that languageFileMissingTitle produces on
// its own.
TEST_F(LoadLanguage, MissingFileIsReportedAndTheTableStays)
{
    write(kEnglishLanguageFile, "en", 5);
    LanguageTable table;
    ASSERT_TRUE(loadLanguage(m_dir.path(), kEnglishLanguageFile, table, false));

    const engine::Result<void> loaded = loadLanguage(m_dir.path(), kFrenchLanguageFile, table,
                                                     false);
    ASSERT_FALSE(loaded);
    const std::string missing = path(kFrenchLanguageFile).string();
    EXPECT_EQ(loaded.error().cause, ErrorCause::FileMissing);
    EXPECT_EQ(loaded.error().file, missing);
    EXPECT_EQ(loaded.error().message, "fichier langage <" + missing + "> introuvable");
    EXPECT_EQ(languageFileMissingTitle(path(kFrenchLanguageFile)), loaded.error().message);
    EXPECT_EQ(table.size(), 6);
    EXPECT_EQ(table.text(5), "en 5");
}

// Text 2 is English rather than French. So English was loaded before the missing overlay file was
// found, and the error names that overlay file.
TEST_F(LoadLanguage, MissingAdditionalFileLeavesEnglish)
{
    write(kFrenchLanguageFile, "fr", 5);
    write(kEnglishLanguageFile, "en", 5);
    LanguageTable table;
    ASSERT_TRUE(loadLanguage(m_dir.path(), kFrenchLanguageFile, table, false));
    const engine::Result<void> loaded = loadLanguage(m_dir.path(), "Vasquel_lng.pt.txt", table,
                                                     false);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().file, path("Vasquel_lng.pt.txt").string());
    EXPECT_EQ(table.text(2), "en 2");
}

// English is absent, so the error names the English file. The German texts are still loaded
// despite the error.
TEST_F(LoadLanguage, MissingEnglishStillLoadsGerman)
{
    write(kGermanLanguageFile, "de", 3);
    LanguageTable table;
    const engine::Result<void> loaded = loadLanguage(m_dir.path(), kGermanLanguageFile, table,
                                                     false);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().file, path(kEnglishLanguageFile).string());
    EXPECT_EQ(table.text(3), "de 3");
}

// A directory stands where the French file should be. The path exists, so the cause is
// FileUnreadable rather than FileMissing.
TEST_F(LoadLanguage, UnreadableFileLeavesTheTable)
{
    write(kEnglishLanguageFile, "en", 5);
    std::filesystem::create_directory(path(kFrenchLanguageFile));
    LanguageTable table;
    ASSERT_TRUE(loadLanguage(m_dir.path(), kEnglishLanguageFile, table, false));
    const engine::Result<void> loaded = loadLanguage(m_dir.path(), kFrenchLanguageFile, table,
                                                     false);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().cause, ErrorCause::FileUnreadable);
    EXPECT_EQ(table.text(5), "en 5");
}

// A standard file that lost a line: every later text moves up one number, unnoticed.
TEST_F(LoadLanguage, ShortStandardFileShiftsTheLaterTexts)
{
    m_dir.write(std::string(kFrenchLanguageFile), "1 un\r\n3 trois\r\n4 quatre\r\n");
    LanguageTable table;
    ASSERT_TRUE(loadLanguage(m_dir.path(), kFrenchLanguageFile, table, false));
    EXPECT_EQ(table.text(2), "trois");
    EXPECT_EQ(table.text(3), "quatre");
    EXPECT_EQ(table.text(4), "ww(4)=?");
}

struct EncodingCase {
    const char* name;
    const char* bytes;
};

class LanguageFileEncoding : public ::testing::TestWithParam<EncodingCase> {};

// Three byte forms of the same two texts must give the same UTF-8 strings. The size is 3: two
// texts plus entry 0.
TEST_P(LanguageFileEncoding, AccentsReadBack)
{
    test::TempDir dir;
    dir.write(std::string(kFrenchLanguageFile), GetParam().bytes);
    LanguageTable table;
    ASSERT_TRUE(loadLanguageFile(dir.path(), kFrenchLanguageFile, table, false));
    EXPECT_EQ(table.size(), 3);
    EXPECT_EQ(table.text(1), "Réglé à 25 °C");
    EXPECT_EQ(table.text(2), "Ajouter");
}

// "\xB0" and "C" are split into two literals because C is a hex digit and would otherwise be read
// as part of the escape. The LF case has no final terminator, so its last line must still be read.
INSTANTIATE_TEST_SUITE_P(
    Files, LanguageFileEncoding,
    ::testing::Values(
        EncodingCase{"Windows1252CrLf", "1 R\xE9gl\xE9 \xE0 25 \xB0" "C\r\n2 Ajouter\r\n"},
        EncodingCase{"Windows1252Lf", "1 R\xE9gl\xE9 \xE0 25 \xB0" "C\n2 Ajouter"},
        EncodingCase{"Utf8", "1 Réglé à 25 °C\n2 Ajouter\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The match is exact: a different language code, a lower-case first letter, an extra suffix or an
// empty name is not standard.
TEST(LanguageFileNames, OnlyTheFourStandardNamesAreStandard)
{
    EXPECT_TRUE(isStandardLanguageFile("Vasquel_lng.fr.txt"));
    EXPECT_TRUE(isStandardLanguageFile("Vasquel_lng.en.txt"));
    EXPECT_TRUE(isStandardLanguageFile("Vasquel_lng.de.txt"));
    EXPECT_TRUE(isStandardLanguageFile("Vasquel_lng.es.txt"));
    EXPECT_FALSE(isStandardLanguageFile("Vasquel_lng.pt.txt"));
    EXPECT_FALSE(isStandardLanguageFile("vasquel_lng.fr.txt"));
    EXPECT_FALSE(isStandardLanguageFile("Vasquel_lng.fr.txt.bak"));
    EXPECT_FALSE(isStandardLanguageFile(""));
}

} // namespace
} // namespace vsq::io
