// The parameter file: lookup, appending, replacing, failures; the settings read from it.
#include "io/settings/parameter_file.h"

#include "engine/error.h"
#include "io/codepage/code_page.h"
#include "io/settings/app_settings.h"
#include "io/text_file.h"
#include "tests/support/numbers.h"
#include "tests/support/separators.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace vsq::io {
namespace {

using namespace std::string_literals;
using engine::ErrorCause;
using test::readBytes;
using test::TempDir;

// The comment line as the program writes it, in Windows-1252.
const std::string kComment = toWindows1252(kParameterFileComment);

// Lines each ended by CR LF.
std::string crlf(std::initializer_list<std::string_view> lines)
{
    std::string text;
    for (std::string_view line : lines)
        text.append(line).append("\r\n");
    return text;
}

// Fixture giving each test a TempDir of its own; write() puts raw bytes under kParameterFileName
// there, and path() and bytes() name and read back that same file, so each test can compare the
// whole file byte for byte.
class ParameterFileTest : public ::testing::Test {
protected:
    std::filesystem::path write(const std::string& bytes) const
    {
        return m_dir.write(std::string(kParameterFileName), bytes);
    }
    std::filesystem::path path() const { return m_dir / std::string(kParameterFileName); }
    std::string bytes() const { return readBytes(path()); }

    TempDir m_dir;
};

// A directory made read-only for one test, writable again at its end so that it can be removed.
class ReadOnlyDirectory {
public:
    explicit ReadOnlyDirectory(std::filesystem::path path) : m_path(std::move(path))
    {
        using std::filesystem::perms;
        // Leaves read and search permission for everyone but no write permission, so no entry can
        // be created, renamed or removed inside the directory, while files already in it stay
        // readable.
        std::filesystem::permissions(m_path, perms::owner_read | perms::owner_exec |
                                                 perms::group_read | perms::group_exec |
                                                 perms::others_read | perms::others_exec);
    }
    ~ReadOnlyDirectory()
    {
        // The error_code overload keeps a failure from throwing out of a destructor, which is
        // noexcept, so a throw here would end the program.
        std::error_code ec;
        // perm_options::add merges owner read, write and search into the present bits instead of
        // replacing them.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    // Copying is deleted so that only one object restores the directory's permissions.
    ReadOnlyDirectory(const ReadOnlyDirectory&) = delete;
    ReadOnlyDirectory& operator=(const ReadOnlyDirectory&) = delete;

private:
    std::filesystem::path m_path;
};

// Root writes into read-only directories: the failure cannot be produced then.
bool writesEverywhere()
{
    // An effective user id of 0 is root, whose writes the permission bits set by ReadOnlyDirectory
    // do not stop.
    return ::geteuid() == 0;
}

// One lookup: the file's exact bytes, the key asked for and the value expected back.
struct LookupCase {
    const char* name;
    std::string file;
    const char* key;
    const char* value; // trimmed, as get() gives it
};

TEST_F(ParameterFileTest, GetFindsTheFirstLineOfTheKeyAndLeavesTheFileAlone)
{
    // The cases show get() trimming blanks, tabs and a trailing semicolon, stopping the value at
    // the next equal sign after a run of them, skipping lines that start (after blanks) with an
    // apostrophe, and taking the first line whose key begins with the asked key: "COxx = 1" then
    // "CO = 8.1" gives "1" for "CO".
    const LookupCase cases[] = {
        {"semicolon after the value", crlf({"coef_085_TDS_EC=0.9;"}), "coef_085_TDS_EC", "0.9"},
        {"earlier longer key takes the prefix", crlf({"COxx = 1", "CO = 8.1"}), "CO", "1"},
        {"first of two lines", crlf({"CO = 1", "CO = 2"}), "CO", "1"},
        {"run of equal signs", crlf({"f_mul == 900 = 3"}), "f_mul", "900"},
        {"tabs around key and value", crlf({"\tlangage\t=\tVasquel_lng.en.txt\t"}), "langage",
         "Vasquel_lng.en.txt"},
        {"semicolons inside the line", crlf({";T1/2;=;12.5"}), "T1/2", "12.5"},
        {"comment line skipped", crlf({"'CO = 3", "CO = 4"}), "CO", "4"},
        {"indented comment skipped", crlf({"  \t' CO = 3", "CO = 4"}), "CO", "4"},
        {"line without equal sign holds no value", crlf({"CO", "CO = 5"}), "CO", "5"},
        {"empty value", crlf({"CO =", "CO = 5"}), "CO", ""},
        {"key letter case matters", crlf({"co = 1", "CO = 2"}), "CO", "2"},
        {"spaces inside the value kept", crlf({"d3H = 1/12/1960  12:00"}), "d3H",
         "1/12/1960  12:00"},
        {"LF line ends", "a = 1\nCO = 7\n", "CO", "7"},
        {"lone CR line ends", "a = 1\rCO = 7", "CO", "7"},
        {"Windows-1252 value", toWindows1252(crlf({"langage = français.txt"})), "langage",
         "français.txt"},
        {"UTF-8 value", crlf({"langage = français.txt"}), "langage", "français.txt"},
        {"garbage bytes before", "\x81\x00\xFF\x9D = x\r\nCO = 3"s, "CO", "3"},
    };
    // Every case writes over the one file and opens a new ParameterFile on it.
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.file);
        ParameterFile file(path());
        // The default "DEF" never comes back here, since each file holds a line for the key; even
        // "CO =" gives the empty value rather than the default.
        EXPECT_EQ(file.get(c.key, "DEF"), c.value);
        EXPECT_FALSE(file.lastError().has_value());
        // get() must not rewrite a file that already holds the key: bytes, line ends and encoding
        // all stay as written.
        EXPECT_EQ(bytes(), c.file);
    }
}

TEST_F(ParameterFileTest, ReadGivesTheUntrimmedValueAndNeverWrites)
{
    // read() trims less than get(): the blank after the equal sign stays, so "CO = 8.1" gives "
    // 8.1", while the end of the line loses its semicolon and blanks; an absent key gives an empty
    // string, not an error.
    const LookupCase cases[] = {
        {"space after the equal sign kept", crlf({"CO = 8.1"}), "CO", " 8.1"},
        {"line end trimmed", crlf({"CO=8.1;  "}), "CO", "8.1"},
        {"spaces before the next equal sign kept", crlf({"CO = 8.1  = 9"}), "CO", " 8.1  "},
        {"absent key", crlf({"x = 1"}), "CO", ""},
        {"prefix", crlf({"COxx =1", "CO = 8.1"}), "CO", "1"},
        {"a comment is no setting, even for a key written like it", crlf({" 'CO = 3"}), "'CO", ""},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.file);
        const engine::Result<std::string> value = ParameterFile(path()).read(c.key);
        // A present file makes read() succeed even when the key is absent.
        ASSERT_TRUE(value);
        EXPECT_EQ(*value, c.value);
        // read() never writes, even for an absent key, where get() would append one.
        EXPECT_EQ(bytes(), c.file);
    }
}

TEST_F(ParameterFileTest, ReadOfAMissingFileNamesTheFileTheTemporaryDirectoryAndTheKey)
{
    // With no file, read() fails with FileMissing instead of creating one as get() does.
    const engine::Result<std::string> value = ParameterFile(path()).read("CO");
    ASSERT_FALSE(value);
    EXPECT_EQ(value.error().cause, ErrorCause::FileMissing);
    // The expected message joins the file name, std::filesystem::temp_directory_path() and the key
    // in parentheses, separated by blank lines.
    EXPECT_EQ(value.error().message, "~vasquels.~prm introuvable (L371)\n\ndans " +
                                         std::filesystem::temp_directory_path().string() +
                                         "\n\n (CO)");
    EXPECT_FALSE(std::filesystem::exists(path()));
}

TEST_F(ParameterFileTest, GetCreatesAMissingFileWithTheCommentAndTheDefault)
{
    ParameterFile file(path());
    EXPECT_EQ(file.get("langage", "Vasquel_lng.fr.txt"), "Vasquel_lng.fr.txt");
    EXPECT_FALSE(file.lastError().has_value());
    // A created file starts with the comment line, then key, blank, equal sign, blank and default,
    // each line ended by CR LF.
    const std::string created = kComment + "\r\nlangage = Vasquel_lng.fr.txt\r\n";
    EXPECT_EQ(bytes(), created);
    // kComment holds an accented letter, so finding its Windows-1252 form in the bytes shows the
    // new file is written in that code page rather than in UTF-8.
    EXPECT_NE(created.find(toWindows1252("commençant")), std::string::npos)
        << "Windows-1252 on disk";
    // Later reads take the file's value, whatever default they bring.
    EXPECT_EQ(file.get("langage", "autre.txt"), "Vasquel_lng.fr.txt");
    // The second get() found the key, so nothing was appended.
    EXPECT_EQ(bytes(), created);
}

// One write: the file before, the key and value given, and the exact bytes expected after.
struct WriteCase {
    const char* name;
    std::string before;
    const char* key;
    const char* value; // the default of get(), or the value of set()
    std::string after;
};

TEST_F(ParameterFileTest, GetAppendsAnAbsentKeyWithItsDefault)
{
    // Appending keeps every existing byte, adds CR LF first when the last line lacks one, and ends
    // the new line with CR LF even in an LF file. The file stays Windows-1252 or UTF-8 as it was,
    // unless the new value holds a character Windows-1252 lacks; then the whole expected file is
    // UTF-8.
    const WriteCase cases[] = {
        {"last line without its end", "a = 1", "CO", "8.1", crlf({"a = 1", "CO = 8.1"})},
        {"CR LF file", crlf({"a = 1"}), "CO", "8.1", crlf({"a = 1", "CO = 8.1"})},
        {"LF file and empty lines kept", "a = 1\n\n", "CO", "8.1", "a = 1\n\nCO = 8.1\r\n"},
        {"empty file", "", "CO", "8.1", crlf({"CO = 8.1"})},
        {"only a comment holds the key", crlf({"'CO = 3"}), "CO", "8.1",
         crlf({"'CO = 3", "CO = 8.1"})},
        {"garbage bytes kept as they are", "x\x81\xFF = 2\r\n", "CO", "8.1",
         "x\x81\xFF = 2\r\nCO = 8.1\r\n"},
        {"Windows-1252 file stays so", toWindows1252(crlf({"langage = français"})), "rep", "é",
         toWindows1252(crlf({"langage = français", "rep = é"}))},
        {"UTF-8 file stays so", crlf({"langage = français"}), "rep", "é",
         crlf({"langage = français", "rep = é"})},
        {"a character the code page lacks makes the file UTF-8",
         toWindows1252(crlf({"langage = français"})), "rep", "/données/水",
         crlf({"langage = français", "rep = /données/水"})},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.before);
        ParameterFile file(path());
        // get() returns the default it has just written.
        EXPECT_EQ(file.get(c.key, c.value), c.value);
        EXPECT_FALSE(file.lastError().has_value());
        EXPECT_EQ(bytes(), c.after);
        // Asked again with another default, get() now finds the appended line.
        EXPECT_EQ(file.get(c.key, "DEF"), c.value) << "the appended line reads back";
    }
}

TEST_F(ParameterFileTest, SetReplacesEveryLineOfTheKeyOrAppendsOne)
{
    // set() rewrites every line whose key begins with the asked key, keeping that line's own key
    // text and writing it as key = value; once a line is replaced the empty lines are dropped, but
    // when the key is only appended they stay. CR and LF in the value each become a blank, so
    // "9\r\n10" is written "9  10".
    const WriteCase cases[] = {
        {"empty lines dropped after a replacement",
         crlf({"'c", "", "langage = a", "", "CO = 8.1", "x = 2"}), "CO", "9",
         crlf({"'c", "langage = a", "CO = 9", "x = 2"})},
        {"every line of the key keeps its own key text", crlf({"COxx = 1", "CO = 8.1", "CO=3;"}),
         "CO", "9", crlf({"COxx = 9", "CO = 9", "CO = 9"})},
        {"tab-indented line", crlf({"\tcoef_085_TDS_EC\t=0.9;"}), "coef_085_TDS_EC", "0.85",
         crlf({"coef_085_TDS_EC = 0.85"})},
        {"line without an equal sign gets one", crlf({"CO", "x = 1"}), "CO", "9",
         crlf({"CO = 9", "x = 1"})},
        {"comment naming the key untouched", crlf({"'CO = old", "CO = 1"}), "CO", "9",
         crlf({"'CO = old", "CO = 9"})},
        {"absent key appended, empty lines kept", "a = 1\r\n\r\nb = 2", "CO", "9",
         crlf({"a = 1", "", "b = 2", "CO = 9"})},
        {"line break inside the value", crlf({"CO = 1"}), "CO", "9\r\n10", crlf({"CO = 9  10"})},
        {"Windows-1252 kept when the value fits",
         toWindows1252(crlf({"langage = français", "rep = x"})), "rep", "/données",
         toWindows1252(crlf({"langage = français", "rep = /données"}))},
        {"UTF-8 when the value does not fit",
         toWindows1252(crlf({"langage = français", "rep = x"})), "rep", "/données/水",
         crlf({"langage = français", "rep = /données/水"})},
        {"byte-order mark kept", "\xEF\xBB\xBF" + crlf({"rep = x"}), "rep", "é",
         "\xEF\xBB\xBF" + crlf({"rep = \xC3\xA9"})},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.before);
        ParameterFile file(path());
        const engine::Result<void> written = file.set(c.key, c.value);
        // Prints set()'s error message when it fails, to name the cause.
        ASSERT_TRUE(written) << written.error().message;
        EXPECT_EQ(bytes(), c.after);
    }
}

TEST_F(ParameterFileTest, SetCreatesAMissingFileWithTheComment)
{
    ParameterFile file(path());
    ASSERT_TRUE(file.set("CO", "9"));
    // set() on a missing file creates it as get() does: comment line first, then the key.
    EXPECT_EQ(bytes(), kComment + "\r\nCO = 9\r\n");
    // The written value, not the default given to get(), is read back.
    EXPECT_EQ(file.get("CO", "8.1"), "9");
}

TEST_F(ParameterFileTest, BadLinesNeverStopTheFileFromWorking)
{
    // 1 << 20 is 1,048,576, so each long case is a single line of about a megabyte.
    const std::string longLine(1 << 20, 'x');
    // No file holds a line for "CO", so the first get() must append one whatever else the file
    // holds.
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"no equal sign anywhere", crlf({"langage", "options"})},
        {"garbage bytes and NUL", "\x00\x01\x81\xFE\xFF=\x00\r\n\x90\x9D\r\n"s},
        {"one megabyte line", crlf({longLine})},
        {"one megabyte of equal signs", crlf({std::string(1 << 20, '=')})},
        {"one megabyte of semicolons and tabs",
         crlf({std::string(1 << 19, ';') + std::string(1 << 19, '\t')})},
        {"invalid UTF-8 after valid UTF-8", "a = \xC3\xA9\r\nb = \xC3\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.file);
        ParameterFile file(path());
        EXPECT_EQ(file.get("CO", "8.1"), "8.1");
        EXPECT_FALSE(file.lastError().has_value());
        const std::string appended = bytes();
        // Appending keeps the existing bytes, so the file can only grow.
        ASSERT_GE(appended.size(), c.file.size());
        // "CO = 8.1\r\n" is ten bytes, so the last ten bytes must be exactly the appended line.
        EXPECT_EQ(appended.substr(appended.size() - 10), "CO = 8.1\r\n");
        // set() then replaces that line; get() and read() both read the new value back, read()
        // keeping the blank after the equal sign.
        ASSERT_TRUE(file.set("CO", "9"));
        EXPECT_EQ(file.get("CO", "8.1"), "9");
        const engine::Result<std::string> raw = file.read("CO");
        ASSERT_TRUE(raw);
        EXPECT_EQ(*raw, " 9");
    }
}

TEST_F(ParameterFileTest, AMegabyteValueReadsWhole)
{
    // A value of 1,048,576 bytes must come back whole, with nothing cut.
    const std::string longValue(1 << 20, 'v');
    write(crlf({"CO = " + longValue}));
    EXPECT_EQ(ParameterFile(path()).get("CO", "8.1"), longValue);
}

TEST_F(ParameterFileTest, AnUnwritableDirectoryGivesErrorsAndTheDefaults)
{
    // Under root the permission bits do not stop the writes this test needs to fail.
    if (writesEverywhere())
        GTEST_SKIP() << "root ignores directory permissions";
    // Declared after the fixture's TempDir was built, so it is destroyed first and gives write
    // permission back before the fixture ends.
    ReadOnlyDirectory readOnly(m_dir.path());
    ParameterFile file(path());
    // get() still returns the default when it cannot create the file, and records the failure in
    // lastError() instead.
    EXPECT_EQ(file.get("CO", "8.1"), "8.1");
    ASSERT_TRUE(file.lastError().has_value());
    EXPECT_EQ(file.lastError()->cause, ErrorCause::FileUnwritable);
    const engine::Result<void> written = file.set("CO", "9");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().cause, ErrorCause::FileUnwritable);
    // Neither call left a file behind.
    EXPECT_FALSE(std::filesystem::exists(path()));

    // loadSettings gives all defaults except the clipboard directory, which takes the directory
    // passed as its third argument; saveSettings reports the failed write as false.
    const AppSettings loaded = loadSettings(file, '.', m_dir.path());
    AppSettings defaults;
    defaults.clipboardDirectory = m_dir.path().string();
    EXPECT_EQ(loaded, defaults);
    EXPECT_FALSE(saveSettings(file, loaded));
}

TEST_F(ParameterFileTest, AFailedWriteLeavesTheFileAsItWas)
{
    if (writesEverywhere())
        GTEST_SKIP() << "root ignores directory permissions";
    // Holds an empty line, which a successful set() of an existing key would drop, so unchanged
    // bytes show that nothing was rewritten.
    const std::string before = crlf({"CO = 8.1", "", "x = 1"});
    write(before);
    ReadOnlyDirectory readOnly(m_dir.path());
    ParameterFile file(path());
    // A replacement and an append both fail in a directory where nothing can be created.
    EXPECT_FALSE(file.set("CO", "9"));
    EXPECT_FALSE(file.set("absent", "1"));
    // An absent key makes get() try to append, which fails and is recorded in lastError().
    EXPECT_EQ(file.get("absent", "d"), "d");
    EXPECT_TRUE(file.lastError().has_value());
    // A key already in the file needs no write, so get() returns its value and clears the earlier
    // error.
    EXPECT_EQ(file.get("CO", "d"), "8.1");
    EXPECT_FALSE(file.lastError().has_value()) << "a read that needs no write reports nothing";
    EXPECT_EQ(bytes(), before);
    int entries = 0;
    // Counts every entry of the directory; the parameter file must be the only one.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1) << "no temporary file left behind";
}

// Settings, with "." and "," as the locale's decimal separator.
class AppSettingsTest : public ::testing::TestWithParam<char> {
protected:
    std::filesystem::path path() const { return m_dir / std::string(kParameterFileName); }
    std::filesystem::path write(const std::string& bytes) const
    {
        return m_dir.write(std::string(kParameterFileName), bytes);
    }
    // Opens a fresh ParameterFile and reads the settings with this run's decimal separator,
    // passing the fixture's directory as the third argument.
    AppSettings load()
    {
        ParameterFile file(path());
        return loadSettings(file, GetParam(), m_dir.path());
    }
    // The defaults carry the fixture's directory as clipboard directory, which loadSettings gives
    // when the file holds no usable one.
    AppSettings defaults() const
    {
        AppSettings settings;
        settings.clipboardDirectory = m_dir.path().string();
        return settings;
    }
    // A file that holds every key read at start, so that a case line put in front of it is the
    // one read and nothing needs appending.
    std::string everyKey()
    {
        // Removing first makes load() start from nothing and write every key with its default;
        // since get() takes the first line of a key, a line put before these bytes wins over the
        // default below it.
        std::filesystem::remove(path());
        load();
        return readBytes(path());
    }

    TempDir m_dir;
};

TEST_P(AppSettingsTest, LoadingFromNothingWritesEveryKeyWithItsDefault)
{
    // Loading with no file gives the defaults and creates the file with the comment and each key
    // in the order loadSettings asks for them.
    EXPECT_EQ(load(), defaults());
    const std::vector<std::string> expected = {
        std::string(kParameterFileComment),
        "langage = Vasquel_lng.fr.txt",
        "options_minimum = false",
        "tableur = Excel",
        "coef_085_TDS_EC = 0.85",
        "limite_correction_TDS = 20",
        "balance_limite_correction = 5",
        "floutage_gaussien = 20",
        "floutage_balance = 5",
        "CO = 8.1",
        "d3H = 1/12/1960",
        "T1/2 = 12.32",
        "n_col_lointaine = 40",
        "Feuille1-Only = false",
        "quit_direct = false",
        "aide_flottante = false",
        "ne_pas_vider_groupe = false",
        "calcul_facteur_concentration = false",
        "TDS_sans_SiO2 = false",
        "repertoire_presse_papier = " + m_dir.path().string(),
        "f_mul = 1",
        "f_div = 1",
    };
    const auto lines = readTextLines(path());
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, expected);
    // A second start finds every key and writes nothing.
    const std::string first = readBytes(path());
    // Every key is present now, so a second load appends nothing and the bytes stay the same.
    EXPECT_EQ(load(), defaults());
    EXPECT_EQ(readBytes(path()), first);
}

TEST_P(AppSettingsTest, NumbersReadWithEitherSeparator)
{
    // Both separators are read whatever this run's one: "0,9" and "25.5" give 0.9 and 25.5 under
    // "." and "," alike. Text after a number is ignored ("12.3 ans", "7;"), a leading "<" is
    // skipped, and text holding no number reads 0.
    write(
        crlf({"coef_085_TDS_EC = 0,9", "limite_correction_TDS = 25.5",
              "balance_limite_correction=7;", "floutage_gaussien = <12,5", "floutage_balance = abc",
              "CO=7,25;", "T1/2 = 12.3 ans", "f_mul = 900", "f_div = 1463.5"}));
    const AppSettings s = load();
    EXPECT_TRUE(test::near(s.tdsPerConductivity, 0.9L, 1e-15L));
    EXPECT_TRUE(test::near(s.tdsCorrectionLimit, 25.5L, 1e-15L));
    EXPECT_TRUE(test::near(s.balanceCorrectionLimit, 7.0L, 1e-15L));
    EXPECT_TRUE(test::near(s.tdsUncertainty, 12.5L, 1e-15L));
    EXPECT_TRUE(test::near(s.balanceUncertainty, 0.0L, 1e-15L)) << "no number reads 0";
    EXPECT_TRUE(test::near(s.initialTritium, 7.25L, 1e-15L));
    EXPECT_TRUE(test::near(s.tritiumHalfLife, 12.3L, 1e-15L));
    EXPECT_TRUE(test::near(s.stiffMultiplier, 900.0L, 1e-15L));
    EXPECT_TRUE(test::near(s.stiffDivisor, 1463.5L, 1e-12L));
}

TEST_P(AppSettingsTest, TextsBecomeTypedValues)
{
    // Each case is one line put before a full file and a check on the field it sets.
    const struct {
        const char* name;
        const char* line;
        void (*check)(const AppSettings&);
    } cases[] = {
        {"Excel", "tableur = Excel",
         [](const AppSettings& s) { EXPECT_EQ(s.spreadsheet, SpreadsheetMode::Excel); }},
        {"OpenLibreOffice", "tableur = OpenLibreOffice",
         [](const AppSettings& s) { EXPECT_EQ(s.spreadsheet, SpreadsheetMode::OpenLibreOffice); }},
        {"Texte", "tableur = Texte",
         [](const AppSettings& s) { EXPECT_EQ(s.spreadsheet, SpreadsheetMode::TextFiles); }},
        {"other letter case is text files", "tableur = excel",
         [](const AppSettings& s) { EXPECT_EQ(s.spreadsheet, SpreadsheetMode::TextFiles); }},
        {"empty spreadsheet mode is text files", "tableur =",
         [](const AppSettings& s) { EXPECT_EQ(s.spreadsheet, SpreadsheetMode::TextFiles); }},
        {"true", "options_minimum = true",
         [](const AppSettings& s) { EXPECT_TRUE(s.minimumMode); }},
        {"true with a semicolon", "quit_direct=true;",
         [](const AppSettings& s) { EXPECT_TRUE(s.quitWithoutConfirmation); }},
        {"True is false", "options_minimum = True",
         [](const AppSettings& s) { EXPECT_FALSE(s.minimumMode); }},
        {"1 is false", "aide_flottante = 1",
         [](const AppSettings& s) { EXPECT_FALSE(s.floatingHelp); }},
        {"vrai is false", "TDS_sans_SiO2 = vrai",
         [](const AppSettings& s) { EXPECT_FALSE(s.tdsWithoutSilica); }},
        {"column limit rounded up", "n_col_lointaine = 40#6",
         [](const AppSettings& s) { EXPECT_EQ(s.farColumnLimit, 41); }},
        {"column limit rounded down", "n_col_lointaine = 12#4",
         [](const AppSettings& s) { EXPECT_EQ(s.farColumnLimit, 12); }},
        {"column limit too large", "n_col_lointaine = 1E30",
         [](const AppSettings& s) { EXPECT_EQ(s.farColumnLimit, INT_MAX); }},
        {"column limit not a number", "n_col_lointaine = beaucoup",
         [](const AppSettings& s) { EXPECT_EQ(s.farColumnLimit, 0); }},
        {"date kept as text", "d3H = 01/12/1960 00:00",
         [](const AppSettings& s) { EXPECT_EQ(s.tritiumReferenceDate, "01/12/1960 00:00"); }},
        {"language", "langage = Vasquel_lng.de.txt",
         [](const AppSettings& s) { EXPECT_EQ(s.language, "Vasquel_lng.de.txt"); }},
        {"remembered directory", "rep_vsq = /home/hydro/eaux",
         [](const AppSettings& s) { EXPECT_EQ(s.lastDataDirectory, "/home/hydro/eaux"); }},
    };
    // The cases show the spreadsheet mode matching only the exact texts "Excel", "OpenLibreOffice"
    // and "Texte", any other text giving text files; a flag true only for the exact text "true";
    // and the column limit rounded to a whole number, INT_MAX when too large and 0 when not a
    // number.
    const std::string rest = everyKey();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case line is adapted to this run's separator by test::withSeparator and put first,
        // so it is the line each load() reads for that key.
        write(crlf({test::withSeparator(c.line, GetParam())}) + rest);
        c.check(load());
    }
}

TEST_P(AppSettingsTest, AClipboardDirectoryThatIsNotThereFallsBackToTheProgramDirectory)
{
    // A real directory, to show that an existing one is kept as written.
    const std::filesystem::path exports = m_dir / "exports";
    std::filesystem::create_directory(exports);
    const struct {
        const char* name;
        std::string value;
        std::string expected;
    } cases[] = {
        {"existing directory", exports.string(), exports.string()},
        {"unknown directory", (m_dir / "absent").string(), m_dir.path().string()},
        {"a file, not a directory", path().string(), m_dir.path().string()},
        {"empty", "", m_dir.path().string()},
    };
    const std::string rest = everyKey();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Anything but an existing directory, a regular file or an empty value included, gives the
        // fixture's directory, the fallback passed to loadSettings.
        write(crlf({"repertoire_presse_papier = " + c.value}) + rest);
        EXPECT_EQ(load().clipboardDirectory, c.expected);
    }
}

TEST_P(AppSettingsTest, RememberedDirectoriesAreNotWrittenAtStart)
{
    // Loading from nothing writes the default of every key read at start.
    load();
    const auto lines = readTextLines(path());
    ASSERT_TRUE(lines);
    // rfind from position 0 can only match at the start, so no line may begin with "rep_";
    // "repertoire_presse_papier" passes since its fourth character is 'e'.
    for (const std::string& line : *lines)
        EXPECT_NE(line.rfind("rep_", 0), 0u) << line;
}

TEST_P(AppSettingsTest, SavedSettingsLoadBackUnchanged)
{
    // Starts from the defaults so that the fields the save leaves out hold the same values a later
    // load appends for them.
    AppSettings saved = defaults();
    saved.language = "Vasquel_lng.de.txt";
    saved.minimumMode = true;
    saved.spreadsheet = SpreadsheetMode::OpenLibreOffice;
    saved.tdsPerConductivity = 0.72L;
    saved.tdsCorrectionLimit = 25.0L;
    saved.balanceCorrectionLimit = 7.5L;
    saved.tdsUncertainty = 30.0L;
    saved.balanceUncertainty = 2.5L;
    saved.nameInFirstSheetOnly = true;
    saved.quitWithoutConfirmation = true;
    saved.floatingHelp = true;
    saved.keepGroupOfIncomplete = true;
    saved.tdsWithoutSilica = true;
    saved.stiffMultiplier = 900.0L;
    saved.stiffDivisor = 1463.0L;
    // Written elsewhere than at exit: a save leaves them out.
    AppSettings notSaved = saved;
    // notSaved changes three fields that saveSettings does not write; the load below gives back
    // saved, so they never reached the file.
    notSaved.initialTritium = 9.0L;
    notSaved.concentrationFactor = true;
    notSaved.farColumnLimit = 80;

    ParameterFile file(path());
    // Saving into a missing file creates it with the comment first, then the keys in the save's
    // own order, which differs from the load's.
    ASSERT_TRUE(saveSettings(file, notSaved));
    const std::vector<std::string> exitOrder = {
        std::string(kParameterFileComment),
        "langage = Vasquel_lng.de.txt",
        "options_minimum = true",
        "aide_flottante = true",
        "ne_pas_vider_groupe = true",
        "tableur = OpenLibreOffice",
        "Feuille1-Only = true",
        "quit_direct = true",
        "TDS_sans_SiO2 = true",
        "f_mul = 900",
        "f_div = 1463",
        "coef_085_TDS_EC = 0.72",
        "limite_correction_TDS = 25",
        "floutage_gaussien = 30",
        "balance_limite_correction = 7.5",
        "floutage_balance = 2.5",
    };
    const auto lines = readTextLines(path());
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, exitOrder);

    // The load appends the missing keys with their defaults, which equal saved's since saved began
    // from defaults().
    const AppSettings loaded = load();
    EXPECT_EQ(loaded, saved);
    // Saving over a full file replaces the lines in place.
    const size_t lineCount = readTextLines(path())->size();
    saved.spreadsheet = SpreadsheetMode::TextFiles;
    ASSERT_TRUE(saveSettings(file, saved));
    EXPECT_EQ(readTextLines(path())->size(), lineCount);
    // TextFiles is written as "Texte", the text the load maps back to it.
    EXPECT_EQ(file.get("tableur", "Excel"), "Texte");
    EXPECT_EQ(load(), saved);
}

TEST_P(AppSettingsTest, ALoadedFileGivesItsDirectoryToBothRememberedDirectories)
{
    // Loads first so the file exists with every start key.
    AppSettings settings = load();
    ParameterFile file(path());
    const std::filesystem::path loaded = m_dir / "analyses" / "sources.vsq";
    // The loaded file's parent becomes both remembered directories, in the settings and in the
    // file under rep_vsq and rep_xls; the data file itself need not exist.
    ASSERT_TRUE(storeLoadDirectory(file, settings, loaded));
    const std::string directory = (m_dir / "analyses").string();
    EXPECT_EQ(settings.lastDataDirectory, directory);
    EXPECT_EQ(settings.lastSpreadsheetDirectory, directory);
    EXPECT_EQ(file.get("rep_vsq", ""), directory);
    EXPECT_EQ(file.get("rep_xls", ""), directory);
    // A later load reads both keys back, so file and settings agree.
    EXPECT_EQ(load(), settings);
}

// Runs each AppSettingsTest once per separator of test::kSeparators, named by test::separatorName.
INSTANTIATE_TEST_SUITE_P(Separators, AppSettingsTest, ::testing::ValuesIn(test::kSeparators),
                         test::separatorName);

} // namespace
} // namespace vsq::io
