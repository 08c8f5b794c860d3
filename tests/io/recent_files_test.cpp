// The recent-files list and the dedication file, both read at start.
#include "io/settings/recent_files.h"

#include "io/codepage/code_page.h"
#include "io/settings/dedication.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace vsq::io {
namespace {

using test::readBytes;
using test::TempDir;
using Entries = std::array<std::string, RecentFiles::kCount>;

// Each line gets its own CR LF, the last one too, so crlf({"/a", ""}) gives "/a\r\n\r\n" and an
// empty list gives an empty string; the expected rewritten lists are built this way.
std::string crlf(std::initializer_list<std::string_view> lines)
{
    std::string text;
    for (std::string_view line : lines)
        text.append(line).append("\r\n");
    return text;
}

class RecentFilesTest : public ::testing::Test {
protected:
    // The list file lives in the fixture's scratch directory, so each test starts with no list
    // file until writeList or add creates one.
    std::filesystem::path listPath() const { return m_dir / std::string(kRecentFilesName); }
    void writeList(const std::string& bytes) const
    {
        m_dir.write(std::string(kRecentFilesName), bytes);
    }
    // A data file that exists, named `name` in the scratch directory.
    std::string dataFile(const std::string& name) const
    {
        // The path must name an existing file: shortened gives an empty caption for a path whose
        // file is gone, and add leaves such paths out of the file it writes.
        return m_dir.write(name, "NOM\r\n").string();
    }
    // A failed load is recorded as a non-fatal failure with its message, and the list is still
    // returned so the test goes on to check what it holds.
    RecentFiles loaded() const
    {
        RecentFiles list(listPath());
        const engine::Result<void> read = list.load();
        EXPECT_TRUE(read) << (read ? "" : read.error().message);
        return list;
    }

    TempDir m_dir;
};

TEST_F(RecentFilesTest, LoadSkipsRepeatsFillsWithEmptyEntriesAndRewritesFive)
{
    // Each case gives the bytes of the list file, the entries expected after load, and the file's
    // bytes after load. Load rewrites the file with exactly five CR LF lines. Repeats are dropped
    // and later paths move up, empty lines keep their place, missing lines become empty entries,
    // LF ends come back as CR LF, and Windows-1252 bytes are read as UTF-8 but written back in
    // Windows-1252. A path with a character the code page lacks is written in UTF-8.
    const struct {
        const char* name;
        std::string file;
        Entries entries;
        std::string rewritten;
    } cases[] = {
        {"same path twice",
         crlf({"/a", "/b", "/a", "/c", "/d"}),
         {"/a", "/b", "/c", "/d", ""},
         crlf({"/a", "/b", "/c", "/d", ""})},
        {"more than five lines",
         crlf({"/a", "/b", "/c", "/d", "/e", "/f", "/g"}),
         {"/a", "/b", "/c", "/d", "/e"},
         crlf({"/a", "/b", "/c", "/d", "/e"})},
        {"empty line gives an empty entry",
         "/a\r\n\r\n/b",
         {"/a", "", "/b", "", ""},
         crlf({"/a", "", "/b", "", ""})},
        {"repeats only",
         crlf({"/a", "/a", "/a"}),
         {"/a", "", "", "", ""},
         crlf({"/a", "", "", "", ""})},
        {"empty file", "", {"", "", "", "", ""}, crlf({"", "", "", "", ""})},
        {"LF line ends", "/a\n/b\n", {"/a", "/b", "", "", ""}, crlf({"/a", "/b", "", "", ""})},
        {"Windows-1252 path",
         toWindows1252(crlf({"/données/a.vsq"})),
         {"/données/a.vsq", "", "", "", ""},
         toWindows1252(crlf({"/données/a.vsq", "", "", "", ""}))},
        {"path the code page lacks stays UTF-8",
         crlf({"/données/水.vsq"}),
         {"/données/水.vsq", "", "", "", ""},
         crlf({"/données/水.vsq", "", "", "", ""})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeList(c.file);
        const RecentFiles list = loaded();
        EXPECT_EQ(list.entries(), c.entries);
        // entry is 1-based: entry(k) must equal entries()[k - 1].
        for (int k = 1; k <= RecentFiles::kCount; ++k)
            EXPECT_EQ(list.entry(k), c.entries[static_cast<size_t>(k - 1)]) << k;
        EXPECT_EQ(readBytes(listPath()), c.rewritten);
    }
}

TEST_F(RecentFilesTest, AMissingListGivesEmptyEntriesAndIsNotCreated)
{
    // A missing list file is not a load error: loaded checks that read succeeds.
    const RecentFiles list = loaded();
    EXPECT_EQ(list.entries(), Entries{});
    // Positions outside 1..kCount give an empty string.
    EXPECT_EQ(list.entry(0), "");
    EXPECT_EQ(list.entry(6), "");
    EXPECT_FALSE(std::filesystem::exists(listPath()));
}

// With all five slots full, add puts the new path first, shifts the others down, drops the old
// fifth and rewrites the file.
TEST_F(RecentFilesTest, ANewPathComesFirstAndTheFifthDropsOut)
{
    const std::string f[] = {dataFile("1.vsq"), dataFile("2.vsq"), dataFile("3.vsq"),
                             dataFile("4.vsq"), dataFile("5.vsq"), dataFile("6.vsq")};
    writeList(crlf({f[0], f[1], f[2], f[3], f[4]}));
    RecentFiles list = loaded();
    ASSERT_TRUE(list.add(f[5]));
    EXPECT_EQ(list.entries(), (Entries{f[5], f[0], f[1], f[2], f[3]}));
    EXPECT_EQ(readBytes(listPath()), crlf({f[5], f[0], f[1], f[2], f[3]}));
}

TEST_F(RecentFilesTest, ReaddingAListedPathKeepsTheOrder)
{
    const std::string f[] = {dataFile("1.vsq"), dataFile("2.vsq"), dataFile("3.vsq")};
    writeList(crlf({f[0], f[1], f[2]}));
    RecentFiles list = loaded();
    const std::string before = readBytes(listPath());
    // Whatever slot the path already holds, adding it again changes neither the order nor a single
    // byte of the file.
    for (const std::string& path : {f[2], f[0], f[1]}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(list.add(path));
        EXPECT_EQ(list.entries(), (Entries{f[0], f[1], f[2], "", ""}));
        EXPECT_EQ(readBytes(listPath()), before);
    }
}

TEST_F(RecentFilesTest, AnEntryWhoseFileIsGoneShowsNothingAndLeavesTheFile)
{
    const std::string f[] = {dataFile("1.vsq"), dataFile("2.vsq"), dataFile("3.vsq"),
                             dataFile("4.vsq")};
    writeList(crlf({f[0], f[1], f[2]}));
    // The data file of the second entry is removed after the list is written, so load still reads
    // its path.
    std::filesystem::remove(f[1]);
    RecentFiles list = loaded();
    EXPECT_EQ(RecentFiles::shortened(list.entry(1), RecentFiles::kMenuLimit), f[0]);
    EXPECT_EQ(RecentFiles::shortened(list.entry(2), RecentFiles::kMenuLimit), "");
    // The in-memory entries keep the path whose file is gone, but the file that add writes leaves
    // it out. It is also not padded to five lines, so the file holds three lines while the entries
    // hold four.
    ASSERT_TRUE(list.add(f[3]));
    EXPECT_EQ(list.entries(), (Entries{f[3], f[0], f[1], f[2], ""}));
    EXPECT_EQ(readBytes(listPath()), crlf({f[3], f[0], f[2]}));
}

TEST_F(RecentFilesTest, AnEntryMissingFromTheFileMovesUpInsteadOfRepeating)
{
    const std::string f[] = {dataFile("1.vsq"), dataFile("2.vsq"), dataFile("3.vsq")};
    writeList(crlf({f[0], f[1], f[2]}));
    RecentFiles list = loaded();
    // The list file is removed after load. f[1] then moves to the front without being repeated,
    // unlike in ReaddingAListedPathKeepsTheOrder where the file still lists it and nothing moves,
    // and the file is created again.
    std::filesystem::remove(listPath());
    ASSERT_TRUE(list.add(f[1]));
    EXPECT_EQ(list.entries(), (Entries{f[1], f[0], f[2], "", ""}));
    EXPECT_EQ(readBytes(listPath()), crlf({f[1], f[0], f[2]}));
}

TEST_F(RecentFilesTest, AddingToAnEmptyListCreatesTheFile)
{
    const std::string path = dataFile("analyses.vsq");
    RecentFiles list = loaded();
    ASSERT_TRUE(list.add(path));
    EXPECT_EQ(list.entry(1), path);
    // add writes only the one filled entry, with no empty padding lines; a fresh load reads it
    // back as the first of five entries.
    EXPECT_EQ(readBytes(listPath()), crlf({path}));
    EXPECT_EQ(loaded().entries(), (Entries{path, "", "", "", ""}));
}

TEST_F(RecentFilesTest, LongPathsShowTheirStartAndFileName)
{
    std::filesystem::create_directories(m_dir / "campagne de mesures" / "sources");
    const std::string path = dataFile("campagne de mesures/sources/eaux.vsq");
    const std::string accented = dataFile("prélèvements été.vsq");
    // shortened counts the limit in characters, so for this all-ASCII path length is also the
    // number of characters.
    const int length = static_cast<int>(path.size());                 // ASCII: characters are bytes
    const int accentedLength = static_cast<int>(accented.size()) - 4; // é, è, é, é: two bytes each
    // In every shortened case here the caption keeps the path's first three characters, then "..."
    // and the separator and file name.
    const std::string start = path.substr(0, 3);
    const struct {
        const char* name;
        std::string path;
        int limit;
        std::string caption;
    } cases[] = {
        {"as long as the limit", path, length, path},
        {"one character over", path, length - 1, start + ".../eaux.vsq"},
        {"menu limit", path, 10, start + ".../eaux.vsq"},
        {"limit counts characters, not bytes", accented, accentedLength, accented},
        {"accented file name kept whole", accented, accentedLength - 1,
         accented.substr(0, 3) + ".../prélèvements été.vsq"},
        {"file that does not exist", (m_dir / "absent.vsq").string(), 100, ""},
        {"empty entry", "", 100, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RecentFiles::shortened(c.path, c.limit), c.caption);
    }
}

// The label is the first three lines joined with "\n" (a fourth line is dropped) when the first
// "di" of the first line starts at its third character, counted from one. Worked: "A dix ans" has
// 'A', ' ', then "di", so it is shown; "dix di" starts with "di" at the first character, so no
// label even though a later "di" would match. A one-byte Windows-1252 "À" and a two-byte UTF-8 "À"
// each count as one character, and the last line needs no CR LF.
TEST(Dedication, ShownWhenTheFirstDiOfTheFirstLineIsAtTheThirdCharacter)
{
    const struct {
        const char* name;
        std::string file;
        std::optional<std::string> label;
    } cases[] = {
        {"mark at the third character", crlf({"A dix ans", "ligne 2", "ligne 3", "ligne 4"}),
         "A dix ans\nligne 2\nligne 3"},
        {"inside a word", crlf({"Ordinateur"}), "Ordinateur"},
        {"two lines", "A di\r\nfin", "A di\nfin"},
        {"accented letter is one character", toWindows1252(crlf({"À di"})), "À di"},
        {"UTF-8 accented letter is one character", crlf({"À di"}), "À di"},
        {"an earlier di counts", crlf({"dix di", "b", "c"}), std::nullopt},
        {"di further on", crlf({"Pour di", "b", "c"}), std::nullopt},
        {"no di", crlf({"Bonjour", "b", "c"}), std::nullopt},
        {"empty file", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh directory so no dedication file carries over from the previous
        // case.
        TempDir dir;
        dir.write(std::string(kDedicationFileName), c.file);
        EXPECT_EQ(readDedication(dir.path()), c.label);
    }
}

TEST(Dedication, NoFileNoLabel)
{
    TempDir dir;
    EXPECT_EQ(readDedication(dir.path()), std::nullopt);
}

} // namespace
} // namespace vsq::io
