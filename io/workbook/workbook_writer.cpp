/*
 * Writes sheets of cell texts to an xlsx file with libxlsxwriter, choosing for each cell between a
 * formula, a number and a string, with each sheet's first row bold. Any failure after the workbook
 * is created closes it and removes the partial file from the path.
 */
#include "workbook_writer.h"

#include "engine/error.h"

#include <xlsxwriter.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace vsq::io {

bool plainNumber(std::string_view text, double& value)
{
    // Leading spaces and tabs and trailing spaces, tabs, CR and LF are dropped, so a line read
    // with its end still reads as a number.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n'))
        text.remove_suffix(1);
    // from_chars accepts a leading minus but not a plus, so one plus is dropped here; a second one
    // ("++1") is refused.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+')
        return false;
    // from_chars, unlike strtod, reads "." whatever the C locale and no hexadecimal.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed and finite: " +12.5\r\n" gives 12.5, while "12 mg" stops
    // early, "1e400" is out of range and "inf" is not finite.
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

engine::Result<void> writeWorkbook(const std::filesystem::path& path,
                                   const std::vector<WorkbookSheet>& sheets)
{
    const std::string file = path.string();
    if (sheets.empty())
        return engine::Error::fileUnwritable(file, "un classeur sans feuille ne s'écrit pas");
    // Said here rather than by the library, which would print its own message on stderr.
    std::error_code error;
    // A bare file name is written in the current directory, so "." is the one checked.
    const std::filesystem::path directory = path.parent_path().empty() ? "." : path.parent_path();
    if (!std::filesystem::is_directory(directory, error))
        return engine::Error::fileUnwritable(file, "le dossier " + directory.string() +
                                                       " n'existe pas");
    lxw_workbook* workbook = workbook_new(file.c_str());
    if (!workbook)
        return engine::Error::fileUnwritable(file, "le classeur ne peut pas être créé");
    // Every later error goes through here so the workbook is freed and no partial file stays at
    // the path.
    const auto fail = [&](const std::string& reason) -> engine::Result<void> {
        workbook_close(workbook); // frees it; the partial file is then removed
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return engine::Error::fileUnwritable(file, reason);
    };
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);

    for (const WorkbookSheet& sheet : sheets) {
        if (const lxw_error valid = workbook_validate_sheet_name(workbook, sheet.name.c_str());
            valid != LXW_NO_ERROR)
            return fail("nom de feuille « " + sheet.name + " » refusé : " + lxw_strerror(valid));
        lxw_worksheet* worksheet = workbook_add_worksheet(workbook, sheet.name.c_str());
        if (!worksheet)
            return fail("la feuille « " + sheet.name + " » ne peut pas être ajoutée");
        // Rows and columns are checked against the xlsx limits before writing, so the error names
        // the sheet rather than a cell.
        if (sheet.rows.size() > LXW_ROW_MAX)
            return fail("la feuille « " + sheet.name + " » a plus de 1 048 576 lignes");
        std::vector<bool> textColumn;
        for (size_t r = 0; r < sheet.rows.size(); ++r) {
            const auto& row = sheet.rows[r];
            if (row.size() > LXW_COL_MAX)
                return fail("la feuille « " + sheet.name + " » a plus de 16 384 colonnes");
            lxw_format* format = r == 0 ? bold : nullptr;
            // Rebuilt for each row at that row's width; textColumns indexes beyond it are ignored.
            textColumn.assign(row.size(), false);
            for (size_t c : sheet.textColumns)
                if (c < textColumn.size())
                    textColumn[c] = true;
            for (size_t c = 0; c < row.size(); ++c) {
                const std::string& text = row[c];
                // Empty texts leave the cell blank rather than writing an empty string.
                if (text.empty())
                    continue;
                double value = 0;
                const auto at = static_cast<lxw_row_t>(r);
                const auto column = static_cast<lxw_col_t>(c);
                // Formulas only where the sheet asks for them: a sample name beginning with "="
                // in exported data stays a text, never something a spreadsheet runs.
                const lxw_error written =
                    sheet.formulas && text.front() == '='
                        ? worksheet_write_formula(worksheet, at, column, text.c_str(), format)
                    : !textColumn[c] && plainNumber(text, value)
                        ? worksheet_write_number(worksheet, at, column, value, format)
                        : worksheet_write_string(worksheet, at, column, text.c_str(), format);
                if (written != LXW_NO_ERROR)
                    return fail("cellule " + std::to_string(r + 1) + ", " + std::to_string(c + 1) +
                                " de « " + sheet.name + " » : " + lxw_strerror(written));
            }
        }
    }
    // Closing is when the file is actually written; if that fails, whatever was written is
    // removed.
    if (const lxw_error closed = workbook_close(workbook); closed != LXW_NO_ERROR) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return engine::Error::fileUnwritable(file, lxw_strerror(closed));
    }
    return {};
}

} // namespace vsq::io
