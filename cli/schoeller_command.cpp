/*
 * Turns a loaded document into a Schoeller-Berkaloff picture and, when asked, a points text.
 * requestProblem rejects impossible options before the document is touched. drawSchoeller then
 * fills the "Schoeller" slots, either from the file or from a row list read by parseRowList, sets
 * the title, renders with a SchoellerDiagram and writes the files. The diagram's drawnSlots feed
 * the warning about analyses without ions, the points file and the count printed on `out`, so all
 * three describe the same drawing. The slot filling and the title both change the document in
 * place.
 */
#include "schoeller_command.h"

#include "commands.h"
#include "slot_rows.h"

#include "diagrams/schoeller/schoeller_diagram.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/species_table.h"

#include <QGuiApplication>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

namespace vsq::cli {

namespace {

// The points file: the header line, then one line per filled slot: its meq/L sums and the
// level of each point in thousandths of a drawing without print margin (empty: no point).
std::string pointsText(const engine::Document& document,
                       const std::vector<diagrams::SchoellerSlot>& drawn)
{
    // Two header blocks over the same non-scale columns: first their meq/L sums, then their levels
    // prefixed with "y ". They match the two loops written for each slot below.
    std::string text = "slot\trow\tNom";
    for (const auto& column : diagrams::schoellerColumns())
        if (!column.scale)
            text += "\t" + std::string(column.label);
    for (const auto& column : diagrams::schoellerColumns())
        if (!column.scale)
            text += "\ty " + std::string(column.label);
    text += '\n';
    const engine::AnalysisTable& table = document.table;
    for (const diagrams::SchoellerSlot& s : drawn) {
        text += slotFields(table, s.slot, s.row);
        for (double meq : s.sums.meq)
            text += '\t' + fixed6(meq);
        for (int i = 0; i < diagrams::kIonColumnCount; ++i) {
            text += '\t';
            // A column without a point gets only its tab, so the empty cell keeps the following
            // columns aligned.
            if (s.points.hasPoint(i))
                text += std::to_string(s.points.points[static_cast<size_t>(i)].y);
        }
        text += '\n';
    }
    return text;
}

// An integer that is the whole of `text`.
std::optional<int> wholeNumber(std::string_view text)
{
    int value = 0;
    // from_chars accepts no leading space or plus sign and fails on values beyond int. The end
    // test rejects trailing characters such as "3a", and empty text is refused outright.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::string_view stripped(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

std::optional<std::vector<int>> parseRowList(std::string_view text, int most, std::string& error)
{
    std::vector<int> rows;
    while (true) {
        const size_t comma = text.find(',');
        const std::string_view item = stripped(text.substr(0, comma));
        // The search starts after the first character, so a leading minus is not taken as a range
        // dash; "-3" then parses as -3 and fails the check below. For "3-7", dash is 1, first is 3
        // and last is 7; without a dash, last equals first.
        const size_t dash = item.find('-', 1);
        const auto first = wholeNumber(stripped(item.substr(0, dash)));
        const auto last =
            dash == std::string_view::npos ? first : wholeNumber(stripped(item.substr(dash + 1)));
        // Also catches empty items, as in "1,,2" or a trailing comma, and reversed ranges such as
        // "7-3".
        if (!first || !last || *first < 1 || *last < *first) {
            error = "liste de lignes illisible <" + std::string(item) +
                    "> : des numéros de ligne à partir de 1 et des plages comme 3-7, séparés "
                    "par des virgules";
            return std::nullopt;
        }
        // Counted before the rows are listed, so that "1-2000000000" costs nothing.
        if (*last - *first >= most || static_cast<int>(rows.size()) + (*last - *first) >= most) {
            error = "trop d'analyses dans la liste : " + std::to_string(most) + " au plus";
            return std::nullopt;
        }
        for (int row = *first; row <= *last; ++row) {
            // A linear search, bounded because the list never grows past most. Overlapping items
            // such as "1-5,4" fail here.
            if (std::find(rows.begin(), rows.end(), row) != rows.end()) {
                error = "la ligne " + std::to_string(row) + " est nommée deux fois";
                return std::nullopt;
            }
            rows.push_back(row);
        }
        if (comma == std::string_view::npos)
            break;
        // Drops the item and its comma, so the next round reads the rest.
        text.remove_prefix(comma + 1);
    }
    return rows;
}

std::optional<std::string> requestProblem(const SchoellerCommand& command)
{
    const diagrams::MeqLimits& limits = command.options.limits;
    if (!diagrams::validLimits(limits))
        return "limites meq/L impossibles : il faut 0 < --min < --max (reçu " +
               fixed6(limits.low) + " et " + fixed6(limits.high) + ")";
    // Written as a negated test so that NaN and infinities are refused as well as zero and
    // negatives.
    if (const auto& empty = command.options.emptyValue;
        empty && !(std::isfinite(*empty) && *empty > 0))
        return "--empty-cell doit être une valeur meq/L positive";
    if (static_cast<int>(command.rows.size()) > diagrams::kSchoellerSlotCount)
        return "--rows : " + std::to_string(diagrams::kSchoellerSlotCount) + " analyses au plus";
    return std::nullopt;
}

int drawSchoeller(engine::Document& document, const SchoellerCommand& command, std::FILE* out,
                  std::FILE* err)
{
    if (const auto problem = requestProblem(command)) {
        std::fprintf(err, "vasquels-cli: %s\n", problem->c_str());
        return kExitUsage;
    }
    const auto format = pictureFormatOf(command.output, err);
    if (!format)
        return kExitUsage;

    // Runs after the request checks, so an impossible request leaves the document untouched. It
    // may write slot numbers into the table, which the diagram below then reads.
    if (const int status = fillSlotsFromRows(document, engine::header::schoeller,
                                             diagrams::kSchoellerSlotCount, command.rows, "1-25",
                                             err);
        status != kExitOk)
        return status;

    if (command.title)
        document.schoeller.placeTitle = *command.title;

    // Held until the function returns, so the Qt application exists throughout rendering.
    const std::unique_ptr<QGuiApplication> application = guiApplication();
    const engine::SpeciesTable species;
    diagrams::SchoellerDiagram diagram(document, species);
    diagram.options() = command.options;

    const int side = pictureSide(command.sizePercent);
    // One side serves as both width and height, so the picture is square; mode 'F' draws without
    // print margin.
    const auto picture = renderOrSay(*format, side, command.output, [&](platform::Canvas& canvas) {
        diagram.traite_canvas(canvas, 'F', side, side);
    }, err);
    if (!picture)
        return kExitInput;

    // Slots without any point are reported but still count as drawn, and they do not change the
    // exit status.
    std::vector<int> withoutIons;
    for (const diagrams::SchoellerSlot& s : diagram.drawnSlots())
        if (!s.hasPoints())
            withoutIons.push_back(s.row);
    if (const size_t n = withoutIons.size(); n > 0)
        std::fprintf(err, "vasquels-cli: %s sans aucun ion, sans ligne (%s %s)\n",
                     counted(n, "analyse").c_str(), n == 1 ? "ligne" : "lignes",
                     rowList(withoutIons).c_str());

    // The picture is written first. If that write fails, no points file is written and nothing is
    // printed on out.
    if (!writeOrSay(command.output, *picture, err))
        return kExitInput;
    // The points at the scale of the file's drawing (mode 'F': no margin), thousandths.
    if (!command.pointsFile.empty() &&
        !writeOrSay(command.pointsFile, pointsText(document, diagram.drawnSlots()), err))
        return kExitInput;
    std::fprintf(out, "%s : %zu analyses -> %s (%d x %d)\n", document.fileName.c_str(),
                 diagram.drawnSlots().size(), command.output.c_str(), side, side);
    // Printed only when the diagram reports read values.
    if (const auto& read = diagram.readValues())
        std::fprintf(out, "valeurs lues : max %s meq/L, min %s meq/L\n",
                     fixed6(read->max).c_str(), fixed6(read->min).c_str());
    return kExitOk;
}

} // namespace vsq::cli
