// The tab-separated text writer: field counts on every line, the Ryznar/Langelier fields,
// escapes, the plain form's values and units, the legend column, the written files.
#include "io/text_table/text_table_writer.h"

#include "io/codepage/code_page.h"
#include "io/constants/constants_files.h"
#include "io/data_file/data_file_reader.h"

#include "engine/canonical_columns.h"
#include "engine/computation/computation.h"
#include "engine/document.h"
#include "engine/number_format.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include "tests/support/numbers.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vsq::io {
namespace {

using engine::Document;

// The awkward texts that the example rows receive. Other control characters (a NUL byte, 0x01)
// are written as spaces.
const std::string kLabelWithBreaks = std::string("Grès\tfissuré\nsous-sol\0\x01" "fin", 28);
const std::string kNameWithBackslashes = "C:\\sources\\t1\\";
const std::string kDateWithCarriageReturn = "18/06/2016\r";

// The bundled example, computed, with three analyses added behind its own ones.
struct Example {
    // The document is kept on the heap, so returning an Example moves only the pointer and
    // references into the document stay valid.
    std::unique_ptr<Document> document = std::make_unique<Document>();
    int withoutHco3 = 0; // HCO3 empty: its Ryznar/Langelier cell is empty
    int awkward = 0;     // label with a tab and a line break, name with backslashes, "<" in NO3,
                         // group 12 with a legend of its own
    int noGroup = 0;     // group 31: no legend; a carriage return in its date
};

// Reads the bundled example, copies its first three analyses behind the last one with new numbers,
// spoils the copies in the ways the tests need, then runs the computation so the computed columns
// (Ryznar/Langelier among them) are filled. It uses EXPECT rather than ASSERT because it returns a
// value, so a failed read or run is reported and the calling test still goes on.
Example computedExample()
{
    Example example;
    Document& document = *example.document;
    engine::AnalysisTable& table = document.table;
    // The empty braces pass default read options.
    const auto read = DataFileReader().read(VSQ_DATA_DIR "/examples/exemple.vsq", document, {});
    EXPECT_TRUE(read.has_value()) << read.error().message;
    const int n = table.analysisCount();
    // Rows 1 to 3 are copied below, so the example must hold at least three analyses.
    EXPECT_GE(n, 3);
    // Row 0 holds the headers and analyses run from 1 to n, so the added rows are n+1 to n+3; with
    // n = 20 they are rows 21, 22 and 23.
    example.withoutHco3 = n + 1;
    example.awkward = n + 2;
    example.noGroup = n + 3;
    // The row count includes the header row, hence n + 4 rows for n + 3 analyses.
    table.setRowCount(n + 4);
    table.setAnalysisCount(n + 3);
    for (int added = 1; added <= 3; ++added) {
        // Each copy takes the whole row of analysis 1, 2 or 3, then gets its own number in the
        // number column, formatted with the arguments 4 and 0 and a point.
        table.setRow(n + added, table.rowTexts(added));
        table.setCell(n + added, table.findColumn(engine::header::number),
                      engine::formatCell(n + added, 4, 0, '.'));
    }
    table.setCell(example.withoutHco3, table.findColumn("HCO3"), "");
    table.setCell(example.awkward, table.findColumn(engine::header::label), kLabelWithBreaks);
    table.setCell(example.awkward, table.findColumn(engine::header::name), kNameWithBackslashes);
    table.setCell(example.awkward, table.findColumn("NO3"), "<0.5");
    table.setCell(example.awkward, table.findColumn(engine::header::group), "12");
    // The legend of group 12 has spaces on both sides so that the legend test can see that the
    // writer trims it.
    document.legend[12][1] = "  Alluvions anciennes  ";
    table.setCell(example.noGroup, table.findColumn(engine::header::group), "31");
    table.setCell(example.noGroup, table.findColumn(engine::header::date), kDateWithCarriageReturn);
    // The cells above were set directly, so the cached columns are refreshed before the
    // computation reads the table.
    table.refreshCachedColumns();

    // The constants are parsed with the table's own decimal separator.
    engine::ConstantsTable constants = loadConstants(VSQ_DATA_DIR, table.decimalSeparator());
    const engine::SpeciesTable species;
    engine::Computation computation(table, species, constants, {});
    const auto run = computation.run();
    EXPECT_TRUE(run.has_value()) << run.error().message;
    return example;
}

// Splits a written line on every tab and keeps empty fields, so k tabs always give k + 1 fields:
// "a\t\tb" gives "a", "" and "b", and an empty line gives one empty field.
std::vector<std::string_view> fields(std::string_view line)
{
    std::vector<std::string_view> result;
    size_t start = 0;
    for (size_t tab = line.find('\t'); tab != std::string_view::npos;
         tab = line.find('\t', start)) {
        result.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    result.push_back(line.substr(start));
    return result;
}

// The lines of a written file, each of which must end with `lineEnd`.
std::vector<std::string> fileLines(const std::string& text, const std::string& lineEnd)
{
    // Splits the file text on `lineEnd`; any text after the last line end is reported below, so
    // the file must end with a line end (an empty file gives no lines and passes).
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find(lineEnd); end != std::string::npos;
         end = text.find(lineEnd, start)) {
        lines.push_back(text.substr(start, end - start));
        // Skipping the whole line end keeps "\r\n" from leaving a stray "\r" at the start of the
        // next line.
        start = end + lineEnd.size();
    }
    EXPECT_EQ(start, text.size()) << "text after the last line end";
    return lines;
}

// The field of each column of the table: the Ryznar/Langelier column stands for four fields.
std::vector<int> fieldOfColumn(const engine::AnalysisTable& table)
{
    // Each column's first field index is read from the header row: with columns A,
    // Ryznar/Langelier and B, the positions are 0, 1 and 5.
    std::vector<int> positions;
    int field = 0;
    for (int c = 0; c < table.columnCount(); ++c) {
        positions.push_back(field);
        field += table.cell(0, c) == engine::header::ryznarLangelier ? 4 : 1;
    }
    return positions;
}

// ---------------------------------------------------------------------------------------------
// Every output: every line has the header's field count.

struct OutputCase {
    const char* name;
    bool plain;
    SourceUnit unit;
    // Also selects the line end the test expects: "\r\n" for Windows-1252, "\n" for UTF-8.
    bool windows1252;
    // Decimal separator set on the table before writing; it matters for the converted plain
    // values.
    char separator;
};

class EveryOutput : public ::testing::TestWithParam<OutputCase> {};

TEST_P(EveryOutput, EveryLineOfTheWrittenFileHasTheHeadersFieldCount)
{
    const OutputCase& c = GetParam();
    // Each case builds and computes its own example, so the cases do not share changes to the
    // table.
    Example example = computedExample();
    Document& document = *example.document;
    // The separator is changed after the computation, so only the writer sees it.
    document.table.setDecimalSeparator(c.separator);
    // Precondition: the analysis without HCO3 really has an empty Ryznar/Langelier cell, so the
    // case of four empty fields is covered on every output.
    ASSERT_TRUE(engine::trimmed(
                    document.table.cell(example.withoutHco3,
                                        document.table.findColumn(engine::header::ryznarLangelier)))
                    .empty())
        << "the analysis without HCO3 should have no Ryznar/Langelier text";

    TabTextOptions options;
    options.plain = c.plain;
    options.outputUnit = c.unit;
    options.windows1252 = c.windows1252;
    test::TempDir dir;
    const auto path = dir / (c.windows1252 ? "table.txt" : "table.tsv");
    const auto written = writeTabText(document, path, options);
    ASSERT_TRUE(written.has_value()) << written.error().message;

    const std::string bytes = test::readBytes(path);
    if (c.windows1252) {
        // In Windows-1252 the é of "Légende" is the single byte 0xE9, and the header line must end
        // with "\r\n", so this one search checks both the encoding and the line end.
        EXPECT_NE(bytes.find("\tL\xE9gende\r\n"), std::string::npos)
            << "header not in Windows-1252";
    } else {
        // A UTF-8 file uses "\n" only, so any carriage return would be an unescaped one from a
        // cell.
        EXPECT_EQ(bytes.find('\r'), std::string::npos) << "a carriage return in a UTF-8 file";
        EXPECT_NE(bytes.find("\tLégende\n"), std::string::npos);
    }
    // The bytes are decoded to UTF-8 first, so the lines can be compared with tabTextLines, which
    // the test treats as UTF-8.
    const std::vector<std::string> lines =
        fileLines(c.windows1252 ? fromWindows1252(bytes) : bytes, c.windows1252 ? "\r\n" : "\n");
    // One header line plus one line per analysis; rows past the analysis count are not written.
    ASSERT_EQ(lines.size(), static_cast<size_t>(document.table.analysisCount() + 1));
    // The file must be exactly the lines tabTextLines returns, joined by the line end.
    EXPECT_EQ(lines, tabTextLines(document, options)) << "the file differs from the lines";

    // One field per column, three more because the Ryznar/Langelier column takes four fields, and
    // one for the legend: 40 columns give 44 fields.
    const size_t expected = static_cast<size_t>(document.table.columnCount()) + 3 + 1;
    for (size_t i = 0; i < lines.size(); ++i) {
        // No raw line break may remain inside a line, or the file would have extra lines.
        EXPECT_EQ(lines[i].find_first_of("\r\n"), std::string::npos) << "line " << i;
        EXPECT_EQ(fields(lines[i]).size(), expected) << "line " << i << ": " << lines[i];
    }
    // The legend is always the last field of the header.
    EXPECT_EQ(fields(lines.front()).back(), kLegendHeader);
}

// Only the plain meq/L case writes with a comma; the lambda names each instantiated test after its
// case.
INSTANTIATE_TEST_SUITE_P(
    TabTextWriter, EveryOutput,
    ::testing::Values(OutputCase{"CompositeUtf8", false, SourceUnit::MgPerL, false, '.'},
                      OutputCase{"CompositeWindows1252", false, SourceUnit::MgPerL, true, '.'},
                      OutputCase{"PlainMgUtf8", true, SourceUnit::MgPerL, false, '.'},
                      OutputCase{"PlainMeqWindows1252Comma", true, SourceUnit::MeqPerL, true, ','},
                      OutputCase{"PlainMmolUtf8", true, SourceUnit::MmolPerL, false, '.'}),
    [](const ::testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.name); });

// A table of some megabytes goes out in several pieces; the file is still exactly the lines.
TEST(TabTextWriter, ATableLargerThanOnePieceIsWrittenWhole)
{
    Example example = computedExample();
    engine::AnalysisTable& table = example.document->table;
    const int n = table.analysisCount();
    // Forty copies of the example take more than 3 MiB, enough for the writer to write it in
    // several pieces.
    const int copies = 40;
    // n times 40 analyses plus the header row.
    table.setRowCount(n * copies + 1);
    for (int row = n + 1; row <= n * copies; ++row)
        table.setRow(row, table.rowTexts((row - 1) % n + 1));
    table.setAnalysisCount(n * copies);

    for (bool windows1252 : {false, true}) {
        SCOPED_TRACE(windows1252 ? "Windows-1252" : "UTF-8");
        TabTextOptions options;
        options.windows1252 = windows1252;
        test::TempDir dir;
        const auto path = dir / "large.tsv";
        ASSERT_TRUE(writeTabText(*example.document, path, options).has_value());
        const std::string bytes = test::readBytes(path);
        // 3 << 20 is 3145728 bytes, which proves the file is large enough for the check to mean
        // anything.
        ASSERT_GT(bytes.size(), size_t{3} << 20) << "the table should take several pieces";
        const std::vector<std::string> lines =
            fileLines(windows1252 ? fromWindows1252(bytes) : bytes, windows1252 ? "\r\n" : "\n");
        EXPECT_EQ(lines, tabTextLines(*example.document, options));
    }
}

TEST(TabTextWriter, AnUnwritablePathIsAnErrorAndLeavesNoFile)
{
    Example example = computedExample();
    test::TempDir dir;
    // The parent directory does not exist, so the file cannot be opened for writing.
    const auto path = dir.path() / "no such directory" / "table.tsv";
    const auto written = writeTabText(*example.document, path, {});
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error().cause, engine::ErrorCause::FileUnwritable);
    // A failed write must leave nothing at the target path.
    EXPECT_FALSE(std::filesystem::exists(path));
}

// ---------------------------------------------------------------------------------------------
// Composite form: the cells as the table holds them, escaped, each in its column's field.

TEST(TabTextWriter, CompositeFieldsHoldEveryCellInItsOwnColumn)
{
    Example example = computedExample();
    const engine::AnalysisTable& table = example.document->table;
    // Default options give the composite form.
    const std::vector<std::string> lines = tabTextLines(*example.document, {});
    const std::vector<int> positions = fieldOfColumn(table);
    const int ryznar = table.findColumn(engine::header::ryznarLangelier);
    ASSERT_GE(ryznar, 0);

    const auto header = fields(lines[0]);
    // The Ryznar/Langelier column starts at this field; its three other fields follow it in order.
    const int first = positions[static_cast<size_t>(ryznar)];
    EXPECT_EQ(header[static_cast<size_t>(first)], "Ryznar");
    EXPECT_EQ(header[static_cast<size_t>(first) + 1], "R-tendance");
    EXPECT_EQ(header[static_cast<size_t>(first) + 2], "Langelier");
    EXPECT_EQ(header[static_cast<size_t>(first) + 3], "L-tendance");

    for (int row = 1; row <= table.analysisCount(); ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        const auto line = fields(lines[static_cast<size_t>(row)]);
        for (int c = 0; c < table.columnCount(); ++c) {
            const size_t at = static_cast<size_t>(positions[static_cast<size_t>(c)]);
            if (c != ryznar) {
                // Every column other than Ryznar/Langelier is its cell as the table holds it, only
                // escaped.
                EXPECT_EQ(line[at], escapeTabField(table.cell(row, c))) << "column " << c;
                continue;
            }
            // The four fields joined by tabs give the cell back.
            const std::string joined = std::string(line[at]) + "\t" + std::string(line[at + 1]) +
                                       "\t" + std::string(line[at + 2]) + "\t" +
                                       std::string(line[at + 3]);
            const std::string_view cell = table.cell(row, c);
            // An empty cell still gives four empty fields, which join to three tabs.
            EXPECT_EQ(joined, cell.empty() ? std::string("\t\t\t") : std::string(cell));
        }
    }
    // The analysis without HCO3: four empty fields, and the ratio column right after them.
    const auto line = fields(lines[static_cast<size_t>(example.withoutHco3)]);
    for (size_t field = 0; field < 4; ++field)
        EXPECT_EQ(line[static_cast<size_t>(first) + field], "");
    // The ratio column comes right after Ryznar/Langelier, so finding its value here shows that
    // the empty cell did not shift the following fields.
    EXPECT_EQ(line[static_cast<size_t>(first) + 4],
              table.cell(example.withoutHco3, table.findColumn("Na+K/Na+K+Ca")));
    // Checked non-empty so the comparison above cannot pass on two empty strings.
    EXPECT_FALSE(line[static_cast<size_t>(first) + 4].empty());
}

// A Ryznar/Langelier cell as the user may leave it: always four fields.
struct RyznarCase {
    const char* name;
    std::string cell;
    // The expected composite fields keep the spaces of the cell.
    std::vector<std::string> composite;
    // The expected plain fields are trimmed.
    std::vector<std::string> plain;
};

TEST(TabTextWriter, RyznarLangelierCellGivesExactlyFourFields)
{
    // A cell with fewer than three tabs is padded with empty fields; with more, the extra parts
    // stay in the fourth field with their tabs escaped ("4\\t5"). In the last case the composite
    // form escapes the line break as "2\\n", while the plain form trims it away; both double the
    // backslash.
    const std::vector<RyznarCase> cases = {
        {"Empty", "", {"", "", "", ""}, {"", "", "", ""}},
        {"Computed",
         "12.61  \tTrès fortement corrosive  \t  -3.50  \teau agressive",
         {"12.61  ", "Très fortement corrosive  ", "  -3.50  ", "eau agressive"},
         {"12.61", "Très fortement corrosive", "-3.50", "eau agressive"}},
        {"NoTab", " 7.2", {" 7.2", "", "", ""}, {"7.2", "", "", ""}},
        {"OneTab", "7.2\tEquilibre", {"7.2", "Equilibre", "", ""}, {"7.2", "Equilibre", "", ""}},
        {"FourTabs", "1\t2\t3\t4\t5", {"1", "2", "3", "4\\t5"}, {"1", "2", "3", "4\\t5"}},
        {"LineBreakAndBackslash",
         "1\t2\n\t3\\\t4",
         {"1", "2\\n", "3\\\\", "4"},
         {"1", "2", "3\\\\", "4"}},
    };
    for (const RyznarCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh document with one analysis: row 0 for the headers, row 1 for the cell under
        // test.
        Document document;
        engine::AnalysisTable& table = document.table;
        table.setRowCount(2);
        table.setAnalysisCount(1);
        const int ryznar = table.findColumn(engine::header::ryznarLangelier);
        ASSERT_GE(ryznar, 0);
        table.setCell(1, ryznar, c.cell);
        const size_t first = static_cast<size_t>(fieldOfColumn(table)[static_cast<size_t>(ryznar)]);
        for (bool plain : {false, true}) {
            TabTextOptions options;
            options.plain = plain;
            const std::vector<std::string> lines = tabTextLines(document, options);
            ASSERT_EQ(lines.size(), 2u);
            const auto header = fields(lines[0]);
            const auto line = fields(lines[1]);
            // The same field count as the header proves that the cell gave exactly four fields.
            ASSERT_EQ(line.size(), header.size()) << (plain ? "plain" : "composite");
            const std::vector<std::string>& expected = plain ? c.plain : c.composite;
            for (size_t field = 0; field < 4; ++field)
                EXPECT_EQ(line[first + field], expected[field])
                    << (plain ? "plain" : "composite") << ", field " << field;
        }
    }
}

TEST(TabTextWriter, AwkwardTextsComeOutEscapedOnOneLineAndUnescapeToThemselves)
{
    Example example = computedExample();
    const engine::AnalysisTable& table = example.document->table;
    const std::vector<int> positions = fieldOfColumn(table);
    auto at = [&](std::string_view header) {
        return static_cast<size_t>(positions[static_cast<size_t>(table.findColumn(header))]);
    };
    for (bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain" : "composite");
        TabTextOptions options;
        options.plain = plain;
        const std::vector<std::string> lines = tabTextLines(*example.document, options);
        const auto awkward = fields(lines[static_cast<size_t>(example.awkward)]);
        // The NUL byte and 0x01 come out as two spaces; the tab and the line feed are escaped, in
        // both forms.
        EXPECT_EQ(awkward[at(engine::header::label)], "Grès\\tfissuré\\nsous-sol  fin");
        EXPECT_EQ(unescapeTabField(awkward[at(engine::header::label)]),
                  "Grès\tfissuré\nsous-sol  fin");
        // Every backslash is doubled, so the "\t1" of the name cannot be read back as a tab.
        EXPECT_EQ(awkward[at(engine::header::name)], "C:\\\\sources\\\\t1\\\\");
        EXPECT_EQ(unescapeTabField(awkward[at(engine::header::name)]), kNameWithBackslashes);
        // The plain form trims the value, its carriage return with it.
        const auto noGroup = fields(lines[static_cast<size_t>(example.noGroup)]);
        // The composite form keeps the carriage return, escaped.
        EXPECT_EQ(noGroup[at(engine::header::date)], plain ? "18/06/2016" : "18/06/2016\\r");
    }
}

// ---------------------------------------------------------------------------------------------
// Escapes.

TEST(TabTextWriter, EscapeAndUnescapeRoundTrip)
{
    struct Case {
        const char* name;
        std::string text;
        std::string escaped;
    };
    // "BackslashThenTab" is a backslash then a tab, which escape to a doubled backslash followed
    // by "\\t"; three backslashes become six; "\\n" written as text has its backslash doubled so
    // it does not read back as a line break.
    const std::vector<Case> cases = {
        {"Empty", "", ""},
        {"Ordinary", "Source de l'Hôpital | 2", "Source de l'Hôpital | 2"},
        {"Tab", "a\tb", "a\\tb"},
        {"LineFeed", "a\nb", "a\\nb"},
        {"CarriageReturnLineFeed", "a\r\nb", "a\\r\\nb"},
        {"BackslashBeforeT", "C:\\temp", "C:\\\\temp"},
        {"BackslashThenTab", "\\\t", "\\\\\\t"},
        {"TrailingBackslash", "end\\", "end\\\\"},
        {"OnlyBackslashes", "\\\\\\", "\\\\\\\\\\\\"},
        {"EscapeLookalike", "\\n is not a line break", "\\\\n is not a line break"},
        {"OnlyControls", "\t\n\r", "\\t\\n\\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string escaped = escapeTabField(c.text);
        EXPECT_EQ(escaped, c.escaped);
        // After escaping, no raw tab, carriage return or line feed remains in the field.
        EXPECT_EQ(escaped.find_first_of("\t\r\n"), std::string::npos);
        // Unescaping must give back exactly the original text.
        EXPECT_EQ(unescapeTabField(escaped), c.text);
    }
}

TEST(TabTextWriter, UnescapeKeepsABackslashThatEscapesNothing)
{
    struct Case {
        const char* name;
        std::string field;
        std::string text;
    };
    // A backslash before a letter that is not an escape, or at the very end, is kept as it stands;
    // an escape after an unknown one is still read, so "\\q\\t" gives a backslash, q and a tab.
    const std::vector<Case> cases = {
        {"UnknownLetter", "a\\xb", "a\\xb"},
        {"LoneTrailingBackslash", "end\\", "end\\"},
        {"UnknownThenEscape", "\\q\\t", "\\q\t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unescapeTabField(c.field), c.text);
    }
}

// ---------------------------------------------------------------------------------------------
// Plain form.

TEST(TabTextWriter, PlainFieldsHoldValuesOnly)
{
    Example example = computedExample();
    const engine::AnalysisTable& table = example.document->table;
    TabTextOptions plain;
    plain.plain = true;
    const std::vector<std::string> lines = tabTextLines(*example.document, plain);
    const std::vector<std::string> composite = tabTextLines(*example.document, {});
    // The composite cells hold several values split by '|'; the plain form must hold no '|' at
    // all.
    ASSERT_NE(composite[1].find('|'), std::string::npos) << "the example has composite cells";
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].find('|'), std::string::npos) << "line " << i << ": " << lines[i];

    const std::vector<int> positions = fieldOfColumn(table);
    auto at = [&](std::string_view header) {
        return static_cast<size_t>(positions[static_cast<size_t>(table.findColumn(header))]);
    };
    const auto header = fields(lines[0]);
    const auto row1 = fields(lines[1]);
    // The plain form gives the number without its padding, while the composite form keeps it.
    EXPECT_EQ(row1[at(engine::header::number)], "1");
    EXPECT_NE(fields(composite[1])[at(engine::header::number)], "1") << "padding is kept there";
    // mg/L as the table holds it, not reformatted; no unit added to the header.
    EXPECT_EQ(header[at("Ca")], "Ca");
    // In mg/L, the plain value is the part of the cell before its first '|', as the table holds
    // it.
    for (int row = 1; row <= table.analysisCount(); ++row)
        EXPECT_EQ(fields(lines[static_cast<size_t>(row)])[at("Ca")],
                  engine::firstField(table.cell(row, table.findColumn("Ca"))))
            << "row " << row;
    // Row 1 of the bundled example holds 2.46 mg/L of Ca.
    EXPECT_EQ(row1[at("Ca")], "2.46");
    // A detection limit keeps its "<" in mg/L.
    EXPECT_EQ(fields(lines[static_cast<size_t>(example.awkward)])[at("NO3")], "<0.5");
}

TEST(TabTextWriter, LegendFieldHoldsTheLegendOfTheRowsGroup)
{
    Example example = computedExample();
    const Document& document = *example.document;
    const engine::AnalysisTable& table = document.table;
    const int groupColumn = table.findColumn(engine::header::group);
    for (bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain" : "composite");
        TabTextOptions options;
        options.plain = plain;
        const std::vector<std::string> lines = tabTextLines(document, options);
        int withLegend = 0;
        for (int row = 1; row <= table.analysisCount(); ++row) {
            const std::string_view legend = fields(lines[static_cast<size_t>(row)]).back();
            const std::string group(engine::trimmed(table.cell(row, groupColumn)));
            // An empty group cell counts as group 0, which has no legend.
            const int g = group.empty() ? 0 : std::stoi(group);
            // A group from 1 to kGroups gets column 1 of its legend row, trimmed; any other group
            // gets an empty field.
            if (g >= 1 && g <= Document::kGroups) {
                EXPECT_EQ(legend, engine::trimmed(document.legend[static_cast<size_t>(g)][1]))
                    << "row " << row;
                // Counts rows with a non-empty legend, so the test cannot pass with every legend
                // empty.
                withLegend += legend.empty() ? 0 : 1;
            } else {
                EXPECT_EQ(legend, "") << "row " << row;
            }
        }
        EXPECT_GT(withLegend, 3);
        EXPECT_EQ(fields(lines[1]).back(), "Grès (Sandstones)");
        // The spaces set around this legend in computedExample are trimmed.
        EXPECT_EQ(fields(lines[static_cast<size_t>(example.awkward)]).back(),
                  "Alluvions anciennes");
        EXPECT_EQ(fields(lines[static_cast<size_t>(example.noGroup)]).back(), "");
    }
}

// Ion columns in meq/L or mmol/L: the table's own conversion, to 6 significant digits.
struct UnitCase {
    const char* name;
    SourceUnit unit;
    char separator;
    bool ownSpecies; // a species table of the caller's, with the molar mass of Ca doubled
};

class PlainIonUnit : public ::testing::TestWithParam<UnitCase> {};

TEST_P(PlainIonUnit, IonsAreConvertedAndTheirHeaderNamesTheUnit)
{
    const UnitCase& c = GetParam();
    Example example = computedExample();
    engine::AnalysisTable& table = example.document->table;
    table.setDecimalSeparator(c.separator);
    engine::SpeciesTable species;
    if (c.ownSpecies) {
        const size_t ca = static_cast<size_t>(species.index("Ca"));
        // The index of Ca must be positive for the edit below to change a species row.
        ASSERT_GT(ca, 0u);
        // Doubles the usual 40.078 g/mol, so a value that used the default table would show up as
        // twice too large.
        species.grid()[ca][1] = "80.156";
        // The records are refreshed after the grid edit so the new molar mass is used.
        species.refreshRecords();
    }
    TabTextOptions options;
    options.plain = true;
    options.outputUnit = c.unit;
    // With a null pointer the writer uses its own species table; the expected values below use
    // `species`, which is then the default one.
    options.species = c.ownSpecies ? &species : nullptr;
    const std::vector<std::string> lines = tabTextLines(*example.document, options);
    const auto header = fields(lines[0]);
    const std::string suffix = c.unit == SourceUnit::MeqPerL ? " [meq/L]" : " [mmol/L]";

    const std::vector<int> positions = fieldOfColumn(table);
    int ions = 0;
    int checked = 0;
    for (int column = 0; column < table.columnCount(); ++column) {
        const std::string name(table.cell(0, column));
        // Only converted ions get the unit suffix and a converted value; the other columns are
        // left out of this check.
        if (!engine::isConvertedIon(name))
            continue;
        ++ions;
        const size_t at = static_cast<size_t>(positions[static_cast<size_t>(column)]);
        EXPECT_EQ(header[at], name + suffix);
        for (int row = 1; row <= table.analysisCount(); ++row) {
            SCOPED_TRACE(name + ", row " + std::to_string(row));
            const std::string_view field = fields(lines[static_cast<size_t>(row)])[at];
            const std::string_view value = engine::firstField(table.cell(row, column));
            // An empty value stays an empty field.
            if (value.empty()) {
                EXPECT_EQ(field, "");
                continue;
            }
            // The expected value is the table's own conversion with the same species table the
            // writer was given.
            const long double expected = c.unit == SourceUnit::MeqPerL
                                             ? table.valueMeq(row, column, species)
                                             : table.valueMmol(row, column, species);
            // A detection limit keeps its "<", and only the number after it is converted.
            const bool limit = value.front() == '<';
            ASSERT_FALSE(field.empty());
            EXPECT_EQ(field.front() == '<', limit);
            const std::string_view number = limit ? field.substr(1) : field;
            // The number must match the general format with 6 significant digits exactly, and also
            // parse back within 5e-6 of the expected value.
            EXPECT_EQ(number, engine::formatGeneral(expected, 6, c.separator));
            EXPECT_TRUE(
                test::nearRelative(engine::parseNumber(number, c.separator), expected, 5e-6L));
            // With a comma separator no point may appear in the number.
            if (c.separator == ',') {
                EXPECT_EQ(number.find('.'), std::string_view::npos);
            }
            ++checked;
        }
    }
    // The table has 29 converted ion columns, and more than 100 values must have been checked.
    EXPECT_EQ(ions, 29);
    EXPECT_GT(checked, 100);

    // Against the computation's own meq/L, the second field of the composite cell.
    const int caColumn = table.findColumn("Ca");
    const size_t caField = static_cast<size_t>(positions[static_cast<size_t>(caColumn)]);
    const long double row1 = engine::parseNumber(fields(lines[1])[caField], c.separator);
    const long double molarMass = c.ownSpecies ? 80.156L : 40.078L;
    // With 40.078 g/mol, 2.46 / 40.078 ≈ 0.06138 mmol/L, and Ca counts twice in meq/L: ≈ 0.1228;
    // with the doubled mass both halve.
    const long double mmol = 2.46L / molarMass; // row 1 holds 2.46 mg/L of Ca
    EXPECT_TRUE(test::nearRelative(row1, c.unit == SourceUnit::MeqPerL ? 2 * mmol : mmol, 1e-3L));
    // The computation's meq/L used the default species table, so the comparison holds only without
    // the test's own table.
    if (c.unit == SourceUnit::MeqPerL && !c.ownSpecies) {
        const std::string cell(table.cell(1, caColumn));
        const long double computed =
            engine::parseNumber(cell.substr(cell.find('|') + 1), c.separator); // meq/L
        // An absolute tolerance of 1e-5 meq/L against the value after the first '|' of the cell.
        EXPECT_TRUE(test::near(row1, computed, 1e-5L));
    }
    // The detection limit keeps its "<" in front of the converted limit.
    const size_t no3Field =
        static_cast<size_t>(positions[static_cast<size_t>(table.findColumn("NO3"))]);
    const std::string_view limit = fields(lines[static_cast<size_t>(example.awkward)])[no3Field];
    ASSERT_FALSE(limit.empty());
    EXPECT_EQ(limit.front(), '<');
    EXPECT_TRUE(
        test::nearRelative(engine::parseNumber(limit, c.separator), 0.5L / 62.0049L, 1e-3L));
}

// The own-species case runs in meq/L only, with a point.
INSTANTIATE_TEST_SUITE_P(
    TabTextWriter, PlainIonUnit,
    ::testing::Values(UnitCase{"MeqPerLPoint", SourceUnit::MeqPerL, '.', false},
                      UnitCase{"MeqPerLComma", SourceUnit::MeqPerL, ',', false},
                      UnitCase{"MmolPerLPoint", SourceUnit::MmolPerL, '.', false},
                      UnitCase{"MmolPerLComma", SourceUnit::MmolPerL, ',', false},
                      UnitCase{"MeqPerLOwnSpeciesTable", SourceUnit::MeqPerL, '.', true}),
    [](const ::testing::TestParamInfo<UnitCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vsq::io
