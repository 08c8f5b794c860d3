/*
 * Draws the Piper diagram of a loaded document from the command line and can write a points file
 * beside the picture. drawPiper checks the output format and sets up a display-less GUI
 * application. It then renders the diagram once into picture bytes, reports the analyses left out
 * or hidden, and writes the picture followed by the points file. The points file comes from a
 * second drawing on a canvas that paints nothing, 1000 pixels wide; it reads the diagram's point
 * lists and the shares computed under the classic cation and anion choices.
 */
#include "piper_command.h"

#include "commands.h"
#include "picture_output.h"

#include "diagrams/piper/piper_diagram.h"
#include "diagrams/piper/piper_texts.h"

#include "platform/canvas/null_canvas.h"
#include "platform/qt/picture_render.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include <QGuiApplication>

#include <array>
#include <map>
#include <memory>

namespace vsq::cli {

namespace {

// The points file: the header line, then one line per analysis drawn. Shares for the classic
// choices, points as drawn at a width of 1000 pixels (pixels are thousandths there), without
// the print margin.
std::string pointsText(const engine::Document& document, diagrams::PiperDiagram& diagram)
{
    constexpr int kThousand = 1000; // pixels = thousandths
    platform::NullCanvas canvas(kThousand, kThousand);
    // Drawing on a canvas that paints nothing fills the diagram's point lists at 1000 x 1000, so
    // every position read below is in thousandths of the side.
    diagram.traite_canvas(canvas, 'F', kThousand, kThousand);

    // The shares are always taken with the Ca-Mg and Cl-SO4 choices, whatever was asked: those
    // options are swapped in, the samples read, and the asked options put back, so the diagram's
    // options end as they began.
    diagrams::PiperOptions classic = diagram.options();
    classic.cations = diagrams::CationChoice::CaMg;
    classic.anions = diagrams::AnionChoice::ClSo4;
    const diagrams::PiperOptions asked = diagram.options();
    diagram.options() = classic;
    const std::vector<diagrams::PiperSample> samples = diagram.samples();
    diagram.options() = asked;

    // Cx, Cy, Ax, Ay, Lx, Ly of each analysis drawn, thousandths; empty for a figure not drawn.
    std::map<int, std::array<std::string, 6>> byRow;
    // Each figure fills its own pair of slots (cations 0-1, anions 2-3, diamond 4-5); a figure
    // without the row keeps empty strings there, so every line still has the header's 15 fields.
    const auto note = [&byRow](const std::vector<diagrams::PiperPoint>& points, size_t first) {
        for (const diagrams::PiperPoint& p : points) {
            byRow[p.row][first] = std::to_string(p.position.x);
            byRow[p.row][first + 1] = std::to_string(p.position.y);
        }
    };
    note(diagram.cationPoints(), 0);
    note(diagram.anionPoints(), 2);
    note(diagram.diamondPoints(), 4);

    const engine::AnalysisTable& table = document.table;
    const int name = table.findColumn(engine::header::name);
    const int group = table.findColumn(engine::header::group);
    std::string text = "row\tNom\tGroupe\tCa%\tMg%\tNaK%\tHCO3CO3%\tSO4%\tCl%\tCx\tCy\tAx\tAy\tLx\tLy\n";
    // The map orders the lines by row number, and only rows with a point in some figure appear.
    for (const auto& [row, points] : byRow) {
        // Rows count from 1 and samples from 0, so row 1 reads samples[0].
        const diagrams::PiperSample& s = samples[static_cast<size_t>(row - 1)];
        text += std::to_string(row) + '\t' + tsvField(table.cell(row, name)) + '\t' +
                std::string(engine::trimmed(table.cell(row, group))) + '\t' +
                fixed6(s.cations.ca) + '\t' + fixed6(s.cations.mg) + '\t' +
                fixed6(s.cations.naK) + '\t' + fixed6(s.anions.hco3Co3) + '\t' +
                fixed6(s.anions.so4) + '\t' + fixed6(s.anions.clNo3);
        for (const std::string& field : points)
            text += '\t' + field;
        text += '\n';
    }
    return text;
}

} // namespace

int drawPiper(const engine::Document& document, const PiperCommand& command, std::FILE* out,
              std::FILE* err)
{
    const auto format = pictureFormatOf(command.output, err);
    if (!format)
        return kExitUsage;
    const std::unique_ptr<QGuiApplication> application = guiApplication();

    const engine::SpeciesTable species;
    diagrams::PiperDiagram diagram(document, species);
    diagram.options() = command.options;
    // Forced on whatever the command asked, so analyses without cations or anions are set aside
    // and named through emptyRows below.
    diagram.options().leaveOutEmpty = true;

    const int side = pictureSide(command.sizePercent);
    const auto picture =
        renderOrSay(*format, side, command.output, [&](platform::Canvas& canvas) {
            diagram.traite_canvas(canvas, 'F', side, side);
        }, err);
    // A format the program does not know is a usage error above; a failed rendering counts as bad
    // input.
    if (!picture)
        return kExitInput;
    if (const size_t n = diagram.emptyRows().size(); n > 0)
        std::fprintf(err, "vasquels-cli: %s sans cations ou sans anions %s de côté (%s %s)\n",
                     counted(n, "analyse").c_str(), n == 1 ? "laissée" : "laissées",
                     n == 1 ? "ligne" : "lignes", rowList(diagram.emptyRows()).c_str());
    if (const size_t n = diagram.hiddenRows().size(); n > 0)
        std::fprintf(err, "vasquels-cli: %s dont le groupe n'est pas affiché (%s %s)\n",
                     counted(n, "analyse").c_str(), n == 1 ? "ligne" : "lignes",
                     rowList(diagram.hiddenRows()).c_str());
    if (diagram.waterTypesUnavailable())
        std::fprintf(err, "vasquels-cli:%s\n", std::string(diagrams::kNoWaterTypes).c_str());
    // The number of analyses drawn is taken as the larger of the cation and anion point lists.
    const size_t drawn = std::max(diagram.cationPoints().size(), diagram.anionPoints().size());

    // Nothing is written until rendering and the messages are done; the picture goes first, then
    // the points file, which needs its own drawing pass.
    if (!writeOrSay(command.output, *picture, err))
        return kExitInput;
    if (!command.pointsFile.empty() &&
        !writeOrSay(command.pointsFile, pointsText(document, diagram), err))
        return kExitInput;
    std::fprintf(out, "%s : %zu analyses -> %s (%d x %d)\n", document.fileName.c_str(), drawn,
                 command.output.c_str(), side, side);
    return kExitOk;
}

} // namespace vsq::cli
