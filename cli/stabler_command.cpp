/*
 * Turns a loaded document into a Stabler bar picture and, when asked, a points text of the bar
 * shares. drawStabler checks the request, the output type and the alkalinity column before
 * touching the document. It then fills the "Stiff" slots through fillSlotsFromRows, so the bars
 * share the Stiff selection column and its place title. The drawn bars feed the warning about
 * analyses without major ions, the points file and the summary line, so all three describe the
 * same drawing.
 */
#include "stabler_command.h"

#include "commands.h"
#include "slot_rows.h"

#include "diagrams/stabler/stabler_diagram.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/species_table.h"

#include <QGuiApplication>

#include <memory>

namespace vsq::cli {

namespace {

// The points file: the header line, then one line per pair of bars: the ten shares in per
// cent, in bar order.
std::string pointsText(const engine::Document& document,
                       const std::vector<diagrams::StablerBar>& drawn)
{
    // The header columns follow stablerIonNames in order, and each bar line then gives its shares
    // in that same order.
    std::string text = "slot\trow\tNom";
    for (const std::string_view name : diagrams::stablerIonNames())
        text += "\t" + std::string(name);
    text += '\n';
    const engine::AnalysisTable& table = document.table;
    for (const diagrams::StablerBar& bar : drawn) {
        text += slotFields(table, bar.slot, bar.row);
        for (int share : bar.shares)
            text += '\t' + fixed6(share);
        text += '\n';
    }
    return text;
}

} // namespace

std::optional<std::string> requestProblem(const StablerCommand& command)
{
    if (command.options.pitch < 1)
        return "--pitch doit être d'au moins 1 millième";
    if (command.options.alkalinityColumn.empty())
        return "--alkalinity : le nom d'une colonne du fichier (HCO3 par défaut)";
    // The limit is the Stiff slot count because the bars are taken from the Stiff slots.
    if (static_cast<int>(command.rows.size()) > diagrams::kStiffSlotCount)
        return "--rows : " + std::to_string(diagrams::kStiffSlotCount) + " analyses au plus";
    return std::nullopt;
}

int drawStabler(engine::Document& document, const StablerCommand& command, std::FILE* out,
                std::FILE* err)
{
    if (const auto problem = requestProblem(command)) {
        std::fprintf(err, "vasquels-cli: %s\n", problem->c_str());
        return kExitUsage;
    }
    const auto format = pictureFormatOf(command.output, err);
    if (!format)
        return kExitUsage;
    const std::string& alkalinity = command.options.alkalinityColumn;
    // Checked before the slots are filled, so a missing column leaves the table unchanged.
    if (document.table.findColumn(alkalinity) < 0) {
        std::fprintf(err, "vasquels-cli: --alkalinity : pas de colonne <%s> dans <%s>\n",
                     alkalinity.c_str(), document.fileName.c_str());
        return kExitInput;
    }
    if (const int status = fillSlotsFromRows(document, engine::header::stiff,
                                             diagrams::kStiffSlotCount, command.rows, "1-40",
                                             err);
        status != kExitOk)
        return status;
    // The title goes into the Stiff settings of the document, the same place drawStiff writes its
    // title.
    if (command.title)
        document.stiff.placeTitle = *command.title;

    const std::unique_ptr<QGuiApplication> application = guiApplication();
    const engine::SpeciesTable species;
    diagrams::StablerDiagram diagram(document, species);
    diagram.options() = command.options;

    // The drawing size for the chosen format is derived from the full-size side, then scaled by
    // the size percent.
    const diagrams::DrawingSize size =
        diagrams::stiffExportSize(command.sizePercent,
                                  diagrams::stiffDrawingSize(command.options.format, pictureSide(100)));
    const auto picture = renderOrSay(*format, size.width, size.height, command.output,
                                     [&](platform::Canvas& canvas) {
                                         // traite_canvas takes the height before the width.
                                         diagram.traite_canvas(canvas, 'F', size.height,
                                                               size.width);
                                     },
                                     err);
    if (!picture)
        return kExitInput;

    // The computation gives every analysis H3O+ and OH- (from pH 7 without a pH): an analysis
    // without any major ion still fills its bars with them alone, which deserves a word.
    std::vector<int> withoutMajorIons;
    for (const diagrams::StablerBar& bar : diagram.drawnBars()) {
        bool major = false;
        // major turns true at the first positive value at any index other than H and OH. A NaN
        // value is not > 0 and counts as absent.
        for (size_t i = 0; i < bar.values.size(); ++i)
            major = major || (i != static_cast<size_t>(diagrams::StablerIon::H) &&
                              i != static_cast<size_t>(diagrams::StablerIon::Oh) &&
                              bar.values[i] > 0);
        if (!major)
            withoutMajorIons.push_back(bar.row);
    }
    if (const size_t n = withoutMajorIons.size(); n > 0)
        std::fprintf(err, "vasquels-cli: %s sans ion majeur, barres de H+ et OH- seuls ou vides "
                          "(%s %s)\n",
                     counted(n, "analyse").c_str(), n == 1 ? "ligne" : "lignes",
                     rowList(withoutMajorIons).c_str());

    // The picture is written first; if that fails, neither the points file nor the summary line is
    // produced.
    if (!writeOrSay(command.output, *picture, err))
        return kExitInput;
    if (!command.pointsFile.empty() &&
        !writeOrSay(command.pointsFile, pointsText(document, diagram.drawnBars()), err))
        return kExitInput;
    // The size printed is the one rendered, width before height.
    std::fprintf(out, "%s : %zu analyses -> %s (%d x %d)\n", document.fileName.c_str(),
                 diagram.drawnBars().size(), command.output.c_str(), size.width, size.height);
    return kExitOk;
}

} // namespace vsq::cli
