/*
 * Draws an irrigation diagram (Riverside, WilcoxLog or Wilcox) of a document into a picture file,
 * optionally with a points file giving each drawn analysis's values and place. It also builds a
 * per-analysis classes table. drawIrrigation checks the sodium measure and output format first,
 * then creates the GUI application and diagram, renders, writes, and reports left-out rows on err.
 * irrigationClassesText walks every analysis through an IrrigationReader, classes it for each
 * variant, and mirrors the window's order of checks in its Dessin column.
 */
#include "irrigation_command.h"

#include "commands.h"

#include "diagrams/irrigation/irrigation_diagram.h"

#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/groups/group_style.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include <QGuiApplication>

#include <charconv>
#include <memory>

namespace vsq::cli {

namespace {

using diagrams::ConductivityState;
using diagrams::IrrigationSample;
using diagrams::SodiumMeasure;

std::string_view measureHeader(SodiumMeasure measure)
{
    // Gives the header of the measure column in the points file. The empty return after the switch
    // is reached only for a value outside the enum.
    switch (measure) {
    case SodiumMeasure::Sar:
        return "SAR";
    case SodiumMeasure::SodiumPercent:
        return "Na%";
    case SodiumMeasure::Esp:
        return "ESP";
    }
    return "";
}

// The conductivity as the files write it: the number read, or the cell text that is not one.
std::string conductivityField(const IrrigationSample& s)
{
    return s.state == ConductivityState::NotNumeric ? tsvField(s.conductivityText)
                                                    : shortestText(s.conductivity);
}

// The points file: one line per analysis drawn, its values and its place in thousandths.
std::string pointsText(const engine::Document& document, const engine::SpeciesTable& species,
                       const diagrams::IrrigationDiagram& diagram)
{
    const diagrams::IrrigationOptions& o = diagram.options();
    // The measure is passed through allowedMeasure again, so the header and values follow the
    // measure the diagram draws for its variant.
    const SodiumMeasure measure = diagrams::allowedMeasure(o.variant, o.measure);
    const diagrams::IrrigationAxes axes = diagrams::irrigationAxes(o.variant, measure);
    const diagrams::IrrigationReader reader(document.table, species, o.conductivity);
    const engine::AnalysisTable& table = document.table;
    const int name = table.findColumn(engine::header::name);
    const int group = table.findColumn(engine::header::group);
    std::string text =
        "row\tNom\tGroupe\tEC\t" + std::string(measureHeader(measure)) + "\tpx\tpy\n";
    for (const diagrams::IrrigationPoint& p : diagram.points()) {
        const IrrigationSample s = reader.sample(p.row);
        const double value = diagrams::sodiumMeasure(measure, s.ions);
        // A conductivity the axis cannot place gets x 0 through value_or(0), so the point is still
        // listed.
        const int x =
            diagrams::conductivityX(axes, diagrams::drawnConductivity(o.variant, s.conductivity))
                .value_or(0);
        const int y = diagrams::measureY(axes, diagrams::drawnMeasure(axes, value));
        text += std::to_string(p.row) + '\t' + tsvField(table.cell(p.row, name)) + '\t' +
                tsvField(table.cell(p.row, group)) + '\t' + conductivityField(s) + '\t' +
                shortestText(value) + '\t' + std::to_string(x) + '\t' + std::to_string(y) + '\n';
    }
    return text;
}

} // namespace

std::string shortestText(double value)
{
    // std::to_chars without a format writes the shortest text that reads back to the same double,
    // so 0.1 gives "0.1" and 2.0 gives "2". 64 characters is more than any double needs.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::optional<std::string> requestProblem(const IrrigationDiagramCommand& command)
{
    // A sodium measure is rejected only when allowedMeasure would replace it for the variant.
    // Without --sodium, nothing is checked.
    if (command.sodium &&
        diagrams::allowedMeasure(command.options.variant, *command.sodium) != *command.sodium)
        return "--sodium sar : le diagramme de Wilcox porte le pourcentage de sodium (na) ou "
               "l'ESP (esp)";
    return std::nullopt;
}

int drawIrrigation(engine::Document& document, const IrrigationDiagramCommand& command,
                   std::FILE* out, std::FILE* err)
{
    // Both checks run before the Qt application is created, so a usage error returns kExitUsage
    // without one.
    if (const auto problem = requestProblem(command)) {
        std::fprintf(err, "vasquels-cli: %s\n", problem->c_str());
        return kExitUsage;
    }
    const auto format = pictureFormatOf(command.output, err);
    if (!format)
        return kExitUsage;

    const std::unique_ptr<QGuiApplication> application = guiApplication();
    const engine::SpeciesTable species;
    diagrams::IrrigationDiagram diagram(document, species);
    diagrams::IrrigationOptions& o = diagram.options();
    // The command's options replace the diagram's as a whole. chooseVariant and chooseMeasure are
    // then applied through the setters, and the title is overridden only when given.
    o = command.options;
    o.chooseVariant(command.options.variant);
    if (command.sodium)
        o.chooseMeasure(*command.sodium);
    if (command.title)
        o.title = *command.title;
    // The window's own style flags start as a copy of the XY window's table.
    o.styles = document.xy.styles;

    // One side serves as both width and height, so the picture is square.
    const int side = pictureSide(command.sizePercent);
    const auto picture = renderOrSay(
        *format, side, command.output,
        [&](platform::Canvas& canvas) { diagram.traite_canvas(canvas, 'F', side, side); }, err);
    if (!picture)
        return kExitInput;
    if (!writeOrSay(command.output, *picture, err))
        return kExitInput;
    // The points file is optional and written after the picture. If it fails, the verb returns
    // kExitInput although the picture is already written.
    if (!command.pointsFile.empty() &&
        !writeOrSay(command.pointsFile, pointsText(document, species, diagram), err))
        return kExitInput;

    // Each warning agrees in number: n = 1 gives "ligne" and no "s", while n = 3 gives "lignes"
    // and the plural ending.
    if (const size_t n = diagram.negativeRows().size(); n > 0)
        std::fprintf(err, "vasquels-cli: %s de conductivité négative laissée%s de côté (%s %s)\n",
                     counted(n, "analyse").c_str(), n == 1 ? "" : "s", n == 1 ? "ligne" : "lignes",
                     rowList(diagram.negativeRows()).c_str());
    if (const size_t n = diagram.outsideRows().size(); n > 0)
        std::fprintf(
            err, "vasquels-cli: %s hors de l'axe des conductivités, dessinée%s au-delà (%s %s)\n",
            counted(n, "analyse").c_str(), n == 1 ? "" : "s", n == 1 ? "ligne" : "lignes",
            rowList(diagram.outsideRows()).c_str());
    if (const size_t n = diagram.hiddenRows().size(); n > 0)
        std::fprintf(err, "vasquels-cli: %s d'un groupe non affiché (%s %s)\n",
                     counted(n, "analyse").c_str(), n == 1 ? "ligne" : "lignes",
                     rowList(diagram.hiddenRows()).c_str());
    // The summary is printed before the stop check. A stopped drawing therefore still reports its
    // file and point count, then returns kExitInput.
    std::fprintf(out, "%s : %zu analyses -> %s (%d x %d)\n", document.fileName.c_str(),
                 diagram.points().size(), command.output.c_str(), side, side);
    if (!diagram.stopMessage().empty()) {
        std::fprintf(err, "vasquels-cli: dessin arrêté à l'analyse %d :\n%s\n", diagram.stopRow(),
                     diagram.stopMessage().c_str());
        return kExitInput;
    }
    return kExitOk;
}

std::string irrigationClassesText(const engine::Document& document,
                                  const engine::SpeciesTable& species,
                                  diagrams::ConductivitySource source)
{
    using diagrams::IrrigationVariant;
    const engine::AnalysisTable& table = document.table;
    const diagrams::IrrigationReader reader(table, species, source);
    const int name = table.findColumn(engine::header::name);
    const int group = table.findColumn(engine::header::group);
    // These are the same styles that drawIrrigation copies into the diagram, so the Dessin column
    // agrees with what would be drawn.
    const engine::TextGrid& styles = document.xy.styles;
    std::string text =
        "row\tNom\tGroupe\tEC\tSAR\tNa%\tESP\tRiverside\tWilcoxLog\tWilcox\tDessin\n";
    // Records the first row whose non-numeric or zero conductivity stops the drawing. Every later
    // row is then marked with it, so a zero at row 4 marks rows 5 onward "dessin arrêté à la ligne
    // 4".
    int stopRow = 0;
    for (int row = 1; row <= table.analysisCount(); ++row) {
        const IrrigationSample s = reader.sample(row);
        const double sar = diagrams::sodiumAdsorptionRatio(s.ions);
        const double percent = diagrams::sodiumPercent(s.ions);
        const double esp = diagrams::exchangeableSodiumPercent(s.ions);
        // With no group column the group is empty, and the style lookup below is done with that
        // empty text.
        const std::string_view groupText =
            group < 0 ? std::string_view() : engine::trimmed(table.cell(row, group));

        std::string riverside, wilcoxLog, wilcox;
        // Classes are computed only for usable conductivity, each only when its measure is
        // defined; otherwise the cell stays empty. Riverside and WilcoxLog are classed by SAR,
        // Wilcox by Na%.
        if (s.state == ConductivityState::Usable) {
            if (!diagrams::measureUndefined(SodiumMeasure::Sar, s.ions)) {
                riverside =
                    diagrams::irrigationClass(IrrigationVariant::Riverside, s.conductivity, sar);
                wilcoxLog =
                    diagrams::irrigationClass(IrrigationVariant::WilcoxLog, s.conductivity, sar);
            }
            if (!diagrams::measureUndefined(SodiumMeasure::SodiumPercent, s.ions))
                if (const auto q = diagrams::wilcoxQuality(s.conductivity, percent))
                    wilcox = diagrams::kWilcoxQualityNames[static_cast<size_t>(*q)];
        }

        // Why the window would leave the analysis out, in its order of checks.
        std::string drawn = "oui";
        if (stopRow > 0) {
            drawn = "non : dessin arrêté à la ligne " + std::to_string(stopRow);
        } else if (s.state == ConductivityState::NotNumeric) {
            stopRow = row;
            drawn = "non : conductivité non numérique, le dessin s'arrête ici";
        } else if (s.state == ConductivityState::Zero) {
            stopRow = row;
            drawn = "non : conductivité nulle, le dessin s'arrête ici";
        } else if (s.state == ConductivityState::Negative) {
            drawn = "non : conductivité négative";
        } else {
            // A row is drawn only when its group has a style row and that row's shown flag is set.
            const auto style = engine::styleOfGroupRow(styles, document.legend, groupText);
            if (!style)
                drawn = "non : groupe <" + tsvField(groupText) + "> absent des styles";
            else if (!engine::isFlagSet(engine::gridCell(styles, static_cast<size_t>(style->row),
                                                         engine::styleColumn::kShown)))
                drawn = "non : groupe <" + tsvField(groupText) + "> non affiché";
        }

        text += std::to_string(row) + '\t' + tsvField(table.cell(row, name)) + '\t' +
                tsvField(groupText) + '\t' + conductivityField(s) + '\t' + shortestText(sar) +
                '\t' + shortestText(percent) + '\t' + shortestText(esp) + '\t' + riverside + '\t' +
                wilcoxLog + '\t' + wilcox + '\t' + drawn + '\n';
    }
    return text;
}

int writeIrrigationClasses(engine::Document& document, const std::string& output,
                           diagrams::ConductivitySource source, std::FILE* out, std::FILE* err)
{
    const engine::SpeciesTable species;
    // The file is written first; a failed write returns before the warning and the summary.
    if (!writeOrSay(output, irrigationClassesText(document, species, source), err))
        return kExitInput;
    // A word for the analyses that get no class.
    const diagrams::IrrigationReader reader(document.table, species, source);
    // A second pass collects every row whose state is not Usable, to name them on err.
    std::vector<int> without;
    for (int row = 1; row <= document.table.analysisCount(); ++row)
        if (reader.sample(row).state != ConductivityState::Usable)
            without.push_back(row);
    if (const size_t n = without.size(); n > 0)
        std::fprintf(err,
                     "vasquels-cli: %s sans conductivité positive (colonne %s), sans classe "
                     "(%s %s)\n",
                     counted(n, "analyse").c_str(),
                     source == diagrams::ConductivitySource::Calculated ? "cCALC" : "c25°C",
                     n == 1 ? "ligne" : "lignes", rowList(without).c_str());
    // The summary counts every analysis of the table, classed or not.
    std::fprintf(out, "%s : %d analyses -> %s\n", document.fileName.c_str(),
                 document.table.analysisCount(), output.c_str());
    return kExitOk;
}

} // namespace vsq::cli
