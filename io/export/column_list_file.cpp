/*
 * Saves and loads .dls column lists as five text lines: the value choice index, the column count,
 * the row count, then the headers and the marks in comma text. writeColumnList pads or truncates
 * the marks to the header count. readColumnList checks the first three lines and reads the fourth
 * and fifth when present. It then pads the marks to the header count, so markedHeaders can pair
 * headers and marks position by position.
 */
#include "column_list_file.h"

#include "engine/comma_text.h"
#include "engine/text_util.h"
#include "io/text_file.h"

#include <charconv>

namespace vsq::io {

namespace {

// The error names the path and the 1-based line of the list file.
engine::Error listError(const std::filesystem::path& path, int line, const std::string& why)
{
    engine::Error error;
    error.cause = engine::ErrorCause::NotATable;
    error.file = path.string();
    error.line = line;
    error.message = "<" + path.string() + "> ligne " + std::to_string(line) + " : " + why;
    return error;
}

// Returns false unless the trimmed text is consumed whole, so "12x" and an empty text both fail.
bool readInt(std::string_view text, int& value)
{
    text = engine::trimmed(text);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

std::vector<std::string> ColumnList::markedHeaders() const
{
    std::vector<std::string> out;
    // The loop is bounded by both vectors, so a short marks row leaves the remaining headers
    // unmarked; "  x" counts because marks are trimmed.
    for (size_t i = 0; i < headers.size() && i < marks.size(); ++i)
        if (engine::trimmed(marks[i]) == "x")
            out.push_back(engine::trim(headers[i]));
    return out;
}

bool hasListExtension(const std::filesystem::path& path)
{
    // ".DLS" may appear anywhere in the upper-cased name, so "a.dls.bak" counts as having the
    // extension.
    return engine::contains(engine::toUpper(path.filename().string()), ".DLS");
}

std::filesystem::path withListExtension(const std::filesystem::path& path)
{
    if (hasListExtension(path))
        return path;
    std::filesystem::path out = path;
    out += ".dls";
    return out;
}

engine::Result<void> writeColumnList(const std::filesystem::path& path, const ColumnList& list)
{
    std::vector<std::string> lines;
    lines.push_back(std::to_string(valueChoiceIndex(list.value)));
    lines.push_back(std::to_string(list.headers.size()));
    // The row count is always 2: the header row and the mark row.
    lines.push_back("2");
    lines.push_back(engine::joinCommaText(list.headers));
    std::vector<std::string> marks = list.marks;
    // Marks are padded with empty strings or truncated to the header count, so both rows have the
    // same width.
    marks.resize(list.headers.size());
    lines.push_back(engine::joinCommaText(marks));
    return writeTextLines(path, lines);
}

engine::Result<ColumnList> readColumnList(const std::filesystem::path& path)
{
    auto lines = readTextLines(path);
    if (!lines)
        return lines.error();
    if (lines->size() < 3)
        return listError(path, static_cast<int>(lines->size()) + 1,
                         "il manque le choix de valeur et la taille de la liste");
    int choice = 0, columns = 0, rows = 0;
    if (!readInt((*lines)[0], choice) || !valueChoiceFromIndex(choice))
        return listError(path, 1, "le choix de valeur doit être un entier de 0 à 6");
    // The column count must be 0 to 100000, and the row count any non-negative integer.
    if (!readInt((*lines)[1], columns) || columns < 0 || columns > 100000)
        return listError(path, 2, "nombre de colonnes illisible");
    if (!readInt((*lines)[2], rows) || rows < 0)
        return listError(path, 3, "nombre de lignes illisible");
    ColumnList list;
    list.value = *valueChoiceFromIndex(choice);
    if (lines->size() > 3)
        list.headers = engine::splitCommaText((*lines)[3]);
    if (lines->size() > 4)
        list.marks = engine::splitCommaText((*lines)[4]);
    // A missing or short marks line is padded, so marks always match headers one for one.
    list.marks.resize(list.headers.size());
    return list;
}

} // namespace vsq::io
