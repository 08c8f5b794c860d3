// Writing the data file: the table, then the settings sections, in Windows-1252 with CR LF.
#include "data_file_writer.h"

#include "data_file_format.h"

#include "io/codepage/code_page.h"
#include "io/text_file.h"

#include "engine/canonical_columns.h"
#include "engine/comma_text.h"
#include "engine/document.h"
#include "engine/message.h"
#include "engine/text_util.h"

#include <charconv>

namespace vsq::io {

using engine::Document;
using engine::TextGrid;
using engine::TextRow;

namespace {

// Receives the text of the file piece by piece, each piece ending with a whole line.
class Sink {
public:
    virtual ~Sink() = default;
    virtual void take(std::string& text) = 0;
};

// Accumulates lines, each ended by CR LF, and hands them to the sink in pieces of about
// 256 KiB, so that writing a large table needs no copy of the whole file in memory.
class LineWriter {
public:
    static constexpr size_t kPiece = 256 * 1024;

    explicit LineWriter(Sink& sink) : m_sink(sink) { m_out.reserve(kPiece + 4096); }
    ~LineWriter() { flush(); }

    void flush()
    {
        if (!m_out.empty())
            m_sink.take(m_out);
        m_out.clear();
    }
    void line(std::string_view text)
    {
        m_out.append(text);
        endLine();
    }
    void integer(long long value)
    {
        char buffer[24];
        auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        line(std::string_view(buffer, static_cast<size_t>(end - buffer)));
    }
    // A row of `count` cells as comma text, cell i given by `cell(i)`. A cell holding one
    // space is written as an empty item: the reader stores every empty item as one space, so
    // both read back the same and a file read and written again keeps its bytes.
    template <typename Cell> void cells(size_t count, Cell cell)
    {
        appendCells(m_out, count, cell);
        endLine();
    }
    template <typename Cell> static void appendCells(std::string& out, size_t count, Cell cell)
    {
        if (count == 1 && (cell(0).empty() || cell(0) == " ")) {
            out.append("\"\"");
            return;
        }
        for (size_t i = 0; i < count; ++i) {
            if (i > 0)
                out.push_back(',');
            const std::string_view text = cell(i);
            if (text != " ")
                engine::appendCommaItem(out, text);
        }
    }
    // The header row. The reader knows a data file by "n,Nom,Libellé" in its first line; a
    // table whose first headers would not write those words (a header read as `Libellé"`, say)
    // has the fixed names of its first three columns written instead, so that what is written
    // always reads back.
    void header(const engine::AnalysisTable& table)
    {
        static constexpr std::string_view kFixed[] = {engine::header::number, engine::header::name,
                                                      engine::header::label};
        const size_t count = static_cast<size_t>(table.columnCount());
        std::string text;
        appendCells(text, count, [&table](size_t c) { return table.cell(0, static_cast<int>(c)); });
        if (!engine::contains(text, datafile::kFirstLineMark)) {
            text.clear();
            appendCells(text, count, [&table](size_t c) {
                return c < 3 ? kFixed[c] : table.cell(0, static_cast<int>(c));
            });
        }
        line(text);
    }
    void row(const TextRow& row)
    {
        cells(row.size(), [&row](size_t i) { return std::string_view(row[i]); });
    }
    // A row of the analysis table.
    void row(const engine::AnalysisTable& table, int r)
    {
        cells(static_cast<size_t>(table.columnCount()),
              [&table, r](size_t c) { return table.cell(r, static_cast<int>(c)); });
    }
    void grid(const TextGrid& rows)
    {
        for (const TextRow& r : rows)
            row(r);
    }
    void end() { line(datafile::kSectionEnd); }

private:
    void endLine()
    {
        m_out.append("\r\n");
        if (m_out.size() >= kPiece)
            flush();
    }

    Sink& m_sink;
    std::string m_out;
};

// Keeps the whole text.
class TextSink final : public Sink {
public:
    void take(std::string& text) override { all.append(text); }
    std::string all;
};

// Converts each piece to Windows-1252 and writes it to the file.
class FileSink final : public Sink {
public:
    explicit FileSink(AtomicFileWriter& file) : m_file(file) {}
    void take(std::string& text) override { m_file.write(toWindows1252(text)); }

private:
    AtomicFileWriter& m_file;
};

void writeSelections(LineWriter& w, const auto& selections, long long count)
{
    for (const engine::Selection& s : selections) {
        w.line(s.text);
        w.integer(s.row);
    }
    w.integer(count);
}

void writeLabels(LineWriter& w, std::string_view marker,
                 const std::vector<engine::LabelPosition>& labels, bool withLetter)
{
    w.line(marker);
    for (const engine::LabelPosition& l : labels) {
        w.integer(l.row);
        w.integer(l.pointX);
        w.integer(l.pointY);
        w.integer(l.labelX);
        w.integer(l.labelY);
        if (withLetter)
            w.line(l.letter);
    }
    w.end();
}

void writeSections(const Document& document, Sink& sink)
{
    const engine::AnalysisTable& table = document.table;
    LineWriter w(sink);

    // 1. The analysis table, header row first.
    const int rows = std::min(table.rowCount(), table.analysisCount() + 1);
    if (rows > 0)
        w.header(table);
    for (int r = 1; r < rows; ++r)
        w.row(table, r);
    w.end();

    // 2. The legend table.
    w.grid(document.legend);
    w.end();

    // 3. Piper: titles and captions, then the style table.
    w.line(document.piper.title);
    w.line(document.piper.secondTitle);
    w.line(document.piper.cationCaption);
    w.line(document.piper.anionCaption);
    w.grid(document.piper.styles);
    w.end();

    // 4. Group colours 1 to 30: fill, then border.
    for (int g = 1; g <= datafile::kColourPairs; ++g) {
        w.integer(document.colours[static_cast<size_t>(g)].fill);
        w.integer(document.colours[static_cast<size_t>(g)].border);
    }
    w.end();

    // 5. Schoeller.
    w.line(document.schoeller.placeTitle);
    w.grid(document.schoeller.lineStyles);
    writeSelections(w, document.schoeller.selections, document.schoeller.selectionCount);
    w.end();

    // 6. Stiff.
    w.line(document.stiff.placeTitle);
    for (engine::Colour c : document.stiff.colours)
        w.integer(c);
    writeSelections(w, document.stiff.selections, document.stiff.selectionCount);
    w.end();

    // 7. XY: styles; axis titles and column choices, axis table; line table.
    w.grid(document.xy.styles);
    w.end();
    w.line(document.xy.xTitle);
    w.line(document.xy.yTitle);
    w.integer(document.xy.xChoice);
    w.integer(document.xy.yChoice);
    w.grid(document.xy.axes);
    w.end();
    w.grid(document.xy.lines);
    w.end();

    // 8. Label positions that the user moved.
    writeLabels(w, datafile::kPiperAnionLabels, document.labels.anion, true);
    writeLabels(w, datafile::kPiperDiamondLabels, document.labels.diamond, true);
    writeLabels(w, datafile::kPiperCationLabels, document.labels.cation, true);
    writeLabels(w, datafile::kXyLabels, document.labels.xy, false);
}

} // namespace

std::vector<std::string> dataFileLines(const Document& document)
{
    TextSink sink;
    writeSections(document, sink);
    std::vector<std::string> lines;
    for (std::string_view line : splitLines(sink.all))
        lines.emplace_back(line);
    return lines;
}

engine::Result<void> writeDataFile(const Document& document, const std::filesystem::path& path,
                                   AtomicWriteOptions options)
{
    AtomicFileWriter file(path, options);
    FileSink sink(file);
    writeSections(document, sink);
    return file.commit();
}

std::filesystem::path saveAsName(const std::filesystem::path& chosen)
{
    // The name itself, not its folders: "projet.vsq.d/essai" is saved as "essai.vsq" there.
    if (engine::contains(engine::toUpper(chosen.filename().string()), ".VSQ"))
        return chosen;
    return std::filesystem::path(chosen.string() + ".vsq");
}

engine::Result<std::filesystem::path>
saveDataFile(Document& document, const std::filesystem::path& chosen, AtomicWriteOptions options)
{
    const std::filesystem::path path = saveAsName(chosen);
    if (document.table.analysisCount() <= 0)
        return engine::Error::nothingToSave(path.string());
    if (auto written = writeDataFile(document, path, options); !written)
        return written.error();
    document.fileName = path.string();
    document.modified = false;
    return path;
}

} // namespace vsq::io
