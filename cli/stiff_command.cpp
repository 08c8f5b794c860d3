/*
 * Turns a loaded document into a Stiff polygon picture and, when asked, a points text.
 * requestProblem checks the scale, the pitch and the --rows count before the document is touched.
 * drawStiff then fills the "Stiff" slots, applies the title, renders through a StiffDiagram and
 * writes the files. The drawn polygons feed the warning about empty analyses, the points file and
 * the summary line, so all three describe the same drawing.
 */
#include "stiff_command.h"

#include "commands.h"
#include "slot_rows.h"

#include "diagrams/stiff/stiff_diagram.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/species_table.h"

#include <QGuiApplication>

#include <cmath>
#include <memory>

namespace vsq::cli {

namespace {

// The points file: the header line, then one line per polygon: its six meq/L values and the x
// of each vertex in thousandths of the drawing width (no print margin).
std::string pointsText(const engine::Document& document,
                       const std::vector<diagrams::StiffPolygon>& drawn)
{
    // Two header blocks over the same ion labels: first the meq/L values, then the vertex x
    // positions prefixed with "x ".
    std::string text = "slot\trow\tNom";
    for (const std::string_view label : diagrams::stiffIonLabels())
        text += "\t" + std::string(label);
    for (const std::string_view label : diagrams::stiffIonLabels())
        text += "\tx " + std::string(label);
    text += '\n';
    const engine::AnalysisTable& table = document.table;
    for (const diagrams::StiffPolygon& p : drawn) {
        text += slotFields(table, p.slot, p.row);
        for (double meq : p.values.meq)
            text += '\t' + fixed6(meq);
        for (int x : diagrams::vertexXByIon(p.vertices))
            text += '\t' + std::to_string(x);
        text += '\n';
    }
    return text;
}

} // namespace

std::optional<std::string> requestProblem(const StiffCommand& command)
{
    const diagrams::StiffScale& scale = command.options.scale;
    // Max is checked first, then the step on its own, and only then the step against max, which
    // limits the number of scale lines.
    if (!diagrams::validScaleMax(scale.max))
        return "--max doit être une valeur meq/L au-dessus de 0 (reçu " + fixed6(scale.max) + ")";
    // The negated test refuses NaN and infinities as well as zero and negative steps.
    if (!(std::isfinite(scale.step) && scale.step > 0))
        return "--step doit être une valeur meq/L au-dessus de 0 (reçu " + fixed6(scale.step) +
               ")";
    if (!diagrams::validScaleStep(scale.step, scale.max))
        return "--step trop petit pour --max : " + std::to_string(diagrams::kMostScaleLines) +
               " lignes d'échelle au plus de chaque côté";
    if (command.options.pitch < 1)
        return "--pitch doit être d'au moins 1 millième";
    if (static_cast<int>(command.rows.size()) > diagrams::kStiffSlotCount)
        return "--rows : " + std::to_string(diagrams::kStiffSlotCount) + " analyses au plus";
    return std::nullopt;
}

int drawStiff(engine::Document& document, const StiffCommand& command, std::FILE* out,
              std::FILE* err)
{
    if (const auto problem = requestProblem(command)) {
        std::fprintf(err, "vasquels-cli: %s\n", problem->c_str());
        return kExitUsage;
    }
    const auto format = pictureFormatOf(command.output, err);
    if (!format)
        return kExitUsage;
    if (const int status = fillSlotsFromRows(document, engine::header::stiff,
                                             diagrams::kStiffSlotCount, command.rows, "1-40",
                                             err);
        status != kExitOk)
        return status;

    // A copy, so that --title can switch showTitle on without changing the command; the diagram
    // receives this copy.
    diagrams::StiffOptions options = command.options;
    if (command.title) {
        document.stiff.placeTitle = *command.title;
        options.showTitle = true;
    }

    const std::unique_ptr<QGuiApplication> application = guiApplication();
    const engine::SpeciesTable species;
    diagrams::StiffDiagram diagram(document, species);
    diagram.options() = options;

    // The size is derived from the format's drawing at the full-size side, then scaled by the size
    // percent. The same pair is used for rendering and for the summary line.
    const diagrams::DrawingSize size =
        diagrams::stiffExportSize(command.sizePercent,
                                  diagrams::stiffDrawingSize(options.format, pictureSide(100)));
    const auto picture = renderOrSay(*format, size.width, size.height, command.output,
                                     [&](platform::Canvas& canvas) {
                                         // The height is passed before the width.
                                         diagram.traite_canvas(canvas, 'F', size.height,
                                                               size.width);
                                     },
                                     err);
    if (!picture)
        return kExitInput;

    std::vector<int> withoutIons;
    for (const diagrams::StiffPolygon& p : diagram.drawnPolygons())
        if (!(p.values.largest() > 0))
            withoutIons.push_back(p.row);
    if (const size_t n = withoutIons.size(); n > 0)
        std::fprintf(err, "vasquels-cli: %s sans aucun ion, polygone réduit à l'axe (%s %s)\n",
                     counted(n, "analyse").c_str(), n == 1 ? "ligne" : "lignes",
                     rowList(withoutIons).c_str());

    if (!writeOrSay(command.output, *picture, err))
        return kExitInput;
    if (!command.pointsFile.empty() &&
        !writeOrSay(command.pointsFile, pointsText(document, diagram.drawnPolygons()), err))
        return kExitInput;
    std::fprintf(out, "%s : %zu analyses -> %s (%d x %d)\n", document.fileName.c_str(),
                 diagram.drawnPolygons().size(), command.output.c_str(), size.width,
                 size.height);
    // The read value is shown with the scale actually used, taken from the copied options.
    if (const auto& read = diagram.readValue())
        std::fprintf(out, "valeur lue : max %s meq/L (échelle %s meq/L, pas %s)\n",
                     fixed6(*read).c_str(), fixed6(options.scale.max).c_str(),
                     fixed6(options.scale.step).c_str());
    return kExitOk;
}

} // namespace vsq::cli
