/*
 * Builds an XY plot (a free pair of columns, or the fixed Durov or Chadha pair) from a loaded
 * document into a picture file, then writes an optional points file and prints read-outs.
 * requestProblem rejects impossible option sets before any file is read. drawXy then checks that
 * the columns exist and hold numbers, sets the diagram options, and fixes the scales. It adds the
 * meteoric line, regression or frequency panel, renders, and only then writes files. It changes
 * the document's xy state (axis titles, line table, axis rows), and the scales must be set before
 * the axis rows are read back.
 */
#include "xy_command.h"

#include "commands.h"

#include "diagrams/frame/frame_units.h"
#include "diagrams/xy/xy_diagram.h"

#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include <CLI/CLI.hpp>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

namespace vsq::cli {

namespace {

using diagrams::XyAxis;

// A number for the standard output: "." decimals, ten significant digits.
std::string general(long double value)
{
    // The long double is narrowed to double before formatting, so 1.0L / 3 prints as 0.3333333333.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10g", static_cast<double>(value));
    return buffer;
}

// One line per point after a fixed header: the row number, name and group cells escaped by
// tsvField, the plotted values to six decimals, and the place in thousandths.
std::string pointsText(const engine::AnalysisTable& table,
                       const std::vector<diagrams::XyPoint>& points)
{
    const int name = table.findColumn(engine::header::name);
    const int group = table.findColumn(engine::header::group);
    std::string text = "row\tNom\tGroupe\tX\tY\tpx\tpy\n";
    for (const diagrams::XyPoint& p : points)
        text += std::to_string(p.row) + '\t' + tsvField(table.cell(p.row, name)) + '\t' +
                tsvField(table.cell(p.row, group)) + '\t' + fixed6(p.x) + '\t' + fixed6(p.y) +
                '\t' + std::to_string(p.thousandths.x) + '\t' + std::to_string(p.thousandths.y) +
                '\n';
    return text;
}

std::string frequencyText(const diagrams::XyFrequencies& f)
{
    // Classes are numbered from 1, and centre and percentage go through general.
    std::string text = "classe\tcentre\tn\t%\n";
    for (size_t k = 0; k < f.classes.size(); ++k)
        text += std::to_string(k + 1) + '\t' + general(f.classes[k].centre) + '\t' +
                std::to_string(f.classes[k].count) + '\t' + general(f.classes[k].percent) + '\n';
    return text;
}

// The unit label of a column: the one its place in the column list gives.
std::string unitLabelOf(const engine::AnalysisTable& table, const std::string& column,
                        diagrams::XyUnit unit)
{
    // The label follows the column's position in the xy column list; list entries are trimmed
    // before comparing, and an unlisted column gets an empty label.
    const std::vector<std::string> list = diagrams::xyColumnList(table);
    for (size_t i = 0; i < list.size(); ++i)
        if (engine::trimmed(list[i]) == column)
            return std::string(diagrams::unitLabelOfPosition(static_cast<int>(i), unit));
    return {};
}

} // namespace

void addXyPlotOptions(CLI::App& command, XyCommand& xy)
{
    // CLI11 refuses the command when -o is absent, so drawXy can rely on an output name.
    command.add_option("-o,--output", xy.output, "Picture: .svg .pdf .png .bmp .jpg")->required();
    command.add_option("--size", xy.sizePercent,
                       "Picture size in per cent: 100 gives 1502 x 1502 pixels");
    command.add_option("--points", xy.pointsFile,
                       "Also write the row, name, group, values plotted (X, Y) and place (px, "
                       "py in thousandths) of every analysis drawn (.tsv)");
}

void addXyOptions(CLI::App& command, XyCommand& xy)
{
    command.add_option("--x", xy.xColumn, "Column on the X axis (its header, such as c25°C)");
    command.add_option("--y", xy.yColumn, "Column on the Y axis (its header, such as Cl)");
    command
        .add_option("--plot-unit", xy.plotUnit,
                    "Ion columns in meq (meq/L), mg (mg/L) or fc (X: the concentration factor, "
                    "Y: mmol/L)")
        ->check(CLI::IsMember({"meq", "mg", "fc"}));
    command.add_flag("--log-x", xy.logX, "Logarithmic X axis (values <= 0 left out and counted)");
    command.add_flag("--log-y", xy.logY, "Logarithmic Y axis (values <= 0 left out and counted)");
    command.add_flag("--abs-x", xy.absX, "Absolute values on X");
    command.add_flag("--abs-y", xy.absY, "Absolute values on Y");
    command.add_flag("--regression", xy.regression,
                     "Least-squares line; n, slope, intercept and R2 printed");
    command.add_option("--group", xy.group, "With --regression: the analyses of this group only");
    command.add_flag("--meteoric", xy.meteoric,
                     "The world meteoric water line d2H = 8 d18O + 10 over the box");
    command.add_option("--frequency", xy.frequency,
                       "Frequency curve of the X column (cumulated) in CLASSES classes, 1 to "
                       "255");
}

std::optional<std::string> requestProblem(const XyCommand& command)
{
    // Durov and Chadha skip the column checks because drawXy supplies their columns itself; a
    // frequency curve needs no --y.
    if (command.kind == XyCommand::Kind::Xy) {
        if (command.xColumn.empty())
            return "--x : la colonne de l'axe X est demandée";
        if (command.yColumn.empty() && !command.frequency)
            return "--y : la colonne de l'axe Y est demandée";
    }
    if (command.group && !command.regression)
        return "--group ne va qu'avec --regression";
    // The first problem found is the one reported, in the order of these checks.
    if (command.frequency &&
        (*command.frequency < 1 || *command.frequency > diagrams::kMaxFrequencyClasses))
        return "--frequency : de 1 à 255 classes (" + std::to_string(*command.frequency) + ")";
    if (command.frequency && command.logX)
        return "--frequency : les classes se comptent sur un axe X linéaire, pas avec --log-x";
    if (command.frequency && command.regression)
        return "--frequency et --regression ne vont pas ensemble";
    return std::nullopt;
}

int drawXy(engine::Document& document, const XyCommand& command, std::FILE* out, std::FILE* err)
{
    // Option problems return the usage status, while problems found in the data later return
    // kExitInput through say.
    if (const auto problem = requestProblem(command)) {
        std::fprintf(err, "vasquels-cli: %s\n", problem->c_str());
        return kExitUsage;
    }
    const auto format = pictureFormatOf(command.output, err);
    if (!format)
        return kExitUsage;
    const engine::AnalysisTable& table = document.table;
    // Prints the message and returns kExitInput, so `return say(...)` reports and ends in one
    // step.
    const auto say = [&](const std::string& message) {
        std::fprintf(err, "vasquels-cli: %s\n", message.c_str());
        return kExitInput;
    };

    std::string xColumn = command.xColumn, yColumn = command.yColumn;
    if (command.kind == XyCommand::Kind::Durov) {
        xColumn = engine::header::durovX;
        yColumn = engine::header::durovY;
    } else if (command.kind == XyCommand::Kind::Chadha) {
        xColumn = engine::header::cationDifference;
        yColumn = engine::header::anionDifference;
    } else if (command.frequency && yColumn.empty()) {
        // A frequency curve without --y reuses the X column, so the column checks and the diagram
        // still have a Y column.
        yColumn = xColumn;
    }
    // The first missing column stops the command, named with its option and the document's file
    // name.
    for (const auto& [option, column] : {std::pair{"--x", &xColumn}, std::pair{"--y", &yColumn}})
        if (table.findColumn(*column) < 0)
            return say(std::string(option) + " : pas de colonne <" + *column + "> dans <" +
                       document.fileName + ">");

    const engine::SpeciesTable species;
    diagrams::XyDiagram diagram(document, species);
    diagrams::XyOptions& o = diagram.options();
    o.xColumn = xColumn;
    o.yColumn = yColumn;
    o.unit = command.plotUnit == "mg"   ? diagrams::XyUnit::Mg
             : command.plotUnit == "fc" ? diagrams::XyUnit::ConcentrationFactor
                                        : diagrams::XyUnit::Meq;
    o.x = {command.logX, command.absX};
    o.y = {command.logY, command.absY};
    o.labels = diagrams::PointLabel::None;
    o.showLegend = false;
    document.xy.xTitle = xColumn;
    document.xy.yTitle = yColumn;
    o.title = yColumn + "=f(" + xColumn + ")";
    o.xUnitLabel = unitLabelOf(table, xColumn, o.unit);
    o.yUnitLabel = unitLabelOf(table, yColumn, o.unit);
    // Six lines of the line table are the window's; the command line draws only its own.
    for (size_t row = 1; row < document.xy.lines.size(); ++row)
        engine::setGridCell(document.xy.lines, row, 3, "");

    // Columns with no number at all cannot be plotted.
    const diagrams::XyColumn x = diagrams::resolveXyColumn(table, xColumn, &species);
    const diagrams::XyColumn y = diagrams::resolveXyColumn(table, yColumn, &species);
    // Rows are numbered from 1 to analysisCount; the scan stops at the first row whose value can
    // be read.
    const auto hasNumber = [&](const diagrams::XyColumn& column, XyAxis axis) {
        for (int row = 1; row <= table.analysisCount(); ++row)
            if (diagrams::readStatisticValue(table, species, row, column, o.unit, axis, false))
                return true;
        return false;
    };
    // Tested before the columns, so an empty table is reported as having no analysis rather than
    // as a column without numbers.
    if (table.analysisCount() == 0)
        return say("<" + document.fileName + "> ne contient aucune analyse");
    if (!hasNumber(x, XyAxis::X))
        return say("--x : la colonne <" + xColumn + "> ne contient aucune valeur numérique");
    // A frequency curve's Y is X, already checked.
    if (!command.frequency && !hasNumber(y, XyAxis::Y))
        return say("--y : la colonne <" + yColumn + "> ne contient aucune valeur numérique");

    // Scales: the Durov and Chadha plots' fixed ones; otherwise "Zoom tout" on the chosen
    // columns.
    const diagrams::XyDiagram::Range range = diagram.measure();
    // A logarithmic axis needs a positive value to start from, so these tests come before any
    // scale is set.
    if (command.logX && !range.minPositiveX)
        return say("--log-x : aucune valeur positive dans <" + xColumn + ">");
    if (command.logY && !range.minPositiveY)
        return say("--log-y : aucune valeur positive dans <" + yColumn + ">");
    if (!range.minX)
        return say("aucune analyse ne peut être dessinée (groupes masqués ou cellules vides)");
    // The scales are written into the document's axis rows here, which readAxisRow reads back
    // below.
    if (command.kind == XyCommand::Kind::Durov) {
        applyFixedPlot(diagrams::XyFixedPlot::Durov, document.xy, o);
    } else if (command.kind == XyCommand::Kind::Chadha) {
        applyFixedPlot(diagrams::XyFixedPlot::Chadha, document.xy, o);
    } else {
        zoomAllAxes(diagram, document.xy, true);
    }

    const std::unique_ptr<QGuiApplication> application = guiApplication();
    const int side = pictureSide(command.sizePercent);
    const diagrams::XyAxisRow xRow = readAxisRow(document.xy, XyAxis::X);
    const diagrams::XyAxisRow yRow = readAxisRow(document.xy, XyAxis::Y);
    // These scales clip the meteoric and regression lines and map the label position.
    const diagrams::XyScale xScale{xRow.min, xRow.max, command.logX};
    const diagrams::XyScale yScale{yRow.min, yRow.max, command.logY};

    if (command.frequency) {
        applyFrequencyScales(document.xy, *command.frequency, diagrams::FrequencyMode::Cumulated);
        o.frequency.panelShown = true;
        o.frequency.classes = *command.frequency;
        o.title = "Fréquences de " + xColumn;
        o.yUnitLabel = "%";
    }
    if (command.meteoric) {
        // Slope 8 and intercept 10 give d2H = 8 d18O + 10, clipped to the box; row 6 is written
        // whether or not the line crosses it.
        const auto line = diagrams::clipLine(8, 10, xScale, yScale);
        diagrams::writeLineRow6(document.xy, line, true, o.line.text);
        // Its name above the middle of the line.
        if (line) {
            // The label sits at the mapped midpoint moved 100 left and 60 up: a midpoint at (500,
            // 400) gives cells 400 and 340.
            const auto mx = diagrams::xyMapX((line->x1 + line->x2) / 2, xScale);
            const auto my = diagrams::xyMapY((line->y1 + line->y2) / 2, yScale);
            if (mx && my) {
                engine::setGridCell(document.xy.lines, 6, 10, std::to_string(*mx - 100));
                engine::setGridCell(document.xy.lines, 6, 11, std::to_string(*my - 60));
            }
        }
        // A line outside the box is only a warning; the drawing and the exit status go on
        // unchanged.
        if (!line)
            std::fprintf(err, "vasquels-cli: --meteoric : la droite d2H = 8 d18O + 10 passe "
                              "hors du cadre\n");
    }

    // The rows a regression takes: numeric X and Y of the groups chosen, and drawn (a value
    // <= 0 left out of a logarithmic axis is left out of the regression too).
    std::optional<diagrams::XyRegression> regression;
    if (command.regression) {
        // The default choice takes every group; --group narrows it to the one named.
        diagrams::XyGroupChoice groups;
        if (command.group) {
            groups.allGroups = false;
            groups.oneGroup = true;
            groups.group = *command.group;
        }
        auto pairs = diagrams::regressionPairs(document, species, o, groups);
        std::erase_if(pairs, [&](const diagrams::XyPair& p) {
            // Writing !(p.x > 0) rather than p.x <= 0 also drops a NaN.
            return (command.logX && !(p.x > 0)) || (command.logY && !(p.y > 0));
        });
        regression = diagrams::regression(pairs);
        if (regression->n < 2)
            return say("--regression : moins de 2 analyses à valeurs numériques (n = " +
                       std::to_string(regression->n) + ")");
        if (!regression->defined)
            return say("--regression : droite indéfinie, " + regression->reason +
                       " (n = " + std::to_string(regression->n) + ")");
        const auto line =
            diagrams::clipLine(static_cast<double>(regression->slope),
                               static_cast<double>(regression->intercept), xScale, yScale);
        const diagrams::XyRegressionTexts texts = regressionTexts(*regression, '.');
        // y = a x + b is a straight line only on linear axes, so with a logarithmic axis only the
        // panel is shown.
        if (line && !command.logX && !command.logY)
            writeRegressionLine(document.xy, *line, o.regression.lineText);
        o.regression.panelShown = true;
        o.regression.showTitle = true;
        o.regression.title = texts.title;
    }

    const auto picture = renderOrSay(
        *format, side, command.output,
        [&](platform::Canvas& canvas) { diagram.traite_canvas(canvas, 'F', side, side); }, err);
    if (!picture)
        return kExitInput;
    const diagrams::XyDrawing& drawing = diagram.drawing();
    // The diagram reports a stop only while drawing, and the picture is written only further down,
    // so a stopped drawing leaves no file.
    if (drawing.stop != diagrams::XyStop::None)
        return say(drawing.message);
    if (!drawing.logCaption.empty())
        std::fprintf(err, "vasquels-cli: %s\n", drawing.logCaption.c_str());

    // Only drawn points are kept, and with a regression only the rows it used, so the points file
    // matches the fitted n.
    std::vector<diagrams::XyPoint> points;
    for (const diagrams::XyPoint& p : drawing.points)
        if (p.drawn)
            points.push_back(p);
    if (regression) {
        const std::set<int> used(regression->rows.begin(), regression->rows.end());
        std::erase_if(points, [&](const diagrams::XyPoint& p) { return !used.count(p.row); });
    }

    if (!writeOrSay(command.output, *picture, err))
        return kExitInput;
    if (!command.pointsFile.empty() &&
        !writeOrSay(command.pointsFile,
                    drawing.frequencies ? frequencyText(*drawing.frequencies)
                                        : pointsText(table, points),
                    err))
        return kExitInput;
    if (regression)
        std::fprintf(out, "n\t%d\nslope\t%s\nintercept\t%s\nr2\t%s\n", regression->n,
                     general(regression->slope).c_str(), general(regression->intercept).c_str(),
                     general(regression->r2).c_str());
    if (drawing.frequencies) {
        std::fprintf(out, "%s\n", frequencyResultText(*drawing.frequencies, '.').c_str());
        std::fputs(frequencyText(*drawing.frequencies).c_str(), out);
    }
    // The count is the frequency curve's n or the number of analyses drawn, as in "data.xls : 42
    // analyses -> out.png (1502 x 1502)".
    std::fprintf(out, "%s : %d analyses -> %s (%d x %d)\n", document.fileName.c_str(),
                 drawing.frequencies ? drawing.frequencies->n : drawing.counters.drawn,
                 command.output.c_str(), side, side);
    return kExitOk;
}

} // namespace vsq::cli
