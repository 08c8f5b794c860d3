/*
 * Draws a whole irrigation diagram, in its Riverside, Wilcox or Wilcox-log variant, on a canvas.
 * traite_canvas resets the results of the last drawing, clears the canvas and builds a Context
 * holding the pixel width, the vertical margin, the variant's axes and the allowed sodium measure.
 * It then draws titles, band names, both axes, class lines, analyses and legend in that order.
 * IrrigationReader reads each analysis' conductivity and its Ca, Mg, Na and K in meq. drawAnalyses
 * stops at the first conductivity that is not a number or is zero, sorts rows it leaves out into
 * lists, and stores each plotted point's pixel position for nearestPoint.
 */
#include "irrigation_diagram.h"

#include "diagrams/frame/frame_units.h"
#include "diagrams/frame/group_symbol.h"
#include "diagrams/frame/legend_entries.h"
#include "diagrams/frame/plot_axes.h"

#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/groups/group_style.h"
#include "engine/language_table.h"
#include "engine/number_format.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vsq::diagrams {

using platform::BrushStyle;
using platform::PenMode;
using platform::PenStyle;
using platform::Point;
using platform::Rgb;
namespace align = platform::textAlign;
namespace header = engine::header;

namespace {

constexpr Rgb kSilver{192, 192, 192};

// These are thousandths of the drawing width, like every layout position in this file; y values
// get the margin added when drawn.
constexpr int kBandLeft = 95; // thousandths, the band of sodium classes left of the plot
constexpr int kBandRight = 150;
constexpr int kBandStrokeRight = 148;
constexpr int kBandTextX = 100;
constexpr int kClassBandTop = 850; // thousandths, the band of conductivity classes
constexpr int kClassBandBottom = 900;
constexpr int kClassTextTop = 855;

// The Riverside band names when no language file is loaded: strong, medium, weak hazard.
constexpr std::array<int, 3> kRiversideBandTexts = {745, 746, 747};
// The thousandths height where each Riverside band name starts, matched by index to
// kRiversideBandTexts and kRiversideBandFrench.
constexpr std::array<int, 3> kRiversideBandHeights = {260, 480, 740};
constexpr std::array<std::string_view, 3> kRiversideBandFrench = {"Risque d'alcalinisation fort",
                                                                  "Risque d'alcalinisation moyen",
                                                                  "Risque d'alcalinisation faible"};
constexpr std::array<std::string_view, 4> kWilcoxLogBandTexts = {"S4", "S3", "S2", "S1"};
// The start heights of the S4 to S1 names, matched by index, used for any variant that is neither
// Riverside nor Wilcox.
constexpr std::array<int, 4> kWilcoxLogBandHeights = {185, 338, 505, 717};

// The axis title of each measure.
std::string_view measureTitle(SodiumMeasure measure)
{
    switch (measure) {
    case SodiumMeasure::Sar:
        return "Pouvoir alcalinisant [SAR]";
    case SodiumMeasure::SodiumPercent:
        return "% Na";
    case SodiumMeasure::Esp:
        return "% d'échange en sodium (ESP)";
    }
    // A value outside the enum gives an empty title, which drawText then skips.
    return "";
}

// Characters of a UTF-8 text.
int characterCount(std::string_view text)
{
    return static_cast<int>(
        std::count_if(text.begin(), text.end(), [](char ch) { return (ch & 0xC0) != 0x80; }));
}

// A tick value as written under the axis: plain decimal, no trailing zeros.
std::string tickText(double value)
{
    // The separator is always '.', whatever separator the analysis table uses.
    return engine::formatGeneral(static_cast<long double>(value), 15, '.');
}

} // namespace

// Column indices are found once per reader; any of them may be negative when the column is
// missing. `source` chooses between the measured and the calculated conductivity column.
IrrigationReader::IrrigationReader(const engine::AnalysisTable& table,
                                   const engine::SpeciesTable& species, ConductivitySource source)
    : m_table(table), m_species(species),
      m_conductivity(table.findColumn(source == ConductivitySource::Calculated
                                          ? header::calculatedConductivity
                                          : header::conductivity)),
      m_ca(table.findColumn(header::calcium)), m_mg(table.findColumn(header::magnesium)),
      m_na(table.findColumn(header::sodium)), m_k(table.findColumn(header::potassium))
{
}

IrrigationSample IrrigationReader::sample(int row) const
{
    IrrigationSample s;
    s.row = row;
    // The trimmed text is kept so the stop message can quote the cell as written.
    s.conductivityText = std::string(engine::trimmed(m_table.cell(row, m_conductivity)));
    const char separator = m_table.decimalSeparator();
    if (!engine::isNumeric(s.conductivityText, separator)) {
        s.state = ConductivityState::NotNumeric;
    } else {
        s.conductivity = static_cast<double>(engine::parseNumber(s.conductivityText, separator));
        // Infinity and NaN count as not numeric. Zero is tested before the sign, so -0 counts as
        // Zero, not Negative.
        s.state = !std::isfinite(s.conductivity) ? ConductivityState::NotNumeric
                  : s.conductivity == 0          ? ConductivityState::Zero
                  : s.conductivity < 0           ? ConductivityState::Negative
                                                 : ConductivityState::Usable;
    }
    const auto meq = [&](int column) {
        // A missing ion column, or a non-finite value, counts as 0 meq, so an analysis without
        // potassium, for example, is still drawn.
        if (column < 0)
            return 0.0;
        const double v = static_cast<double>(m_table.valueMeq(row, column, m_species));
        return std::isfinite(v) ? v : 0.0;
    };
    // The four values are given in IrrigationIons' member order: Ca, Mg, Na, K.
    s.ions = {meq(m_ca), meq(m_mg), meq(m_na), meq(m_k)};
    return s;
}

std::string conductivityStopMessage(const IrrigationSample& sample)
{
    // The row number quoted is the analysis row, counted from 1.
    const std::string row = std::to_string(sample.row);
    switch (sample.state) {
    case ConductivityState::NotNumeric:
        return "La valeur <" + sample.conductivityText +
               "> de conductivité à 25°C n'est pas exploitable \n" + " pour l'échantillon " + row +
               "\n" + " il faut une valeur numérique dans la colonne c25°C" + "\n" +
               " ou choisir la conductivité calculée";
    case ConductivityState::Zero:
        return " la conductivité est nulle pour l'échantillon n°" + row +
               " ce qui pose un problème...";
    case ConductivityState::Usable:
    // The drawable states give an empty message; drawAnalyses only calls this function for the two
    // stopping states.
    case ConductivityState::Negative:
        break;
    }
    return {};
}

// One drawing's surface, scale and axes.
struct IrrigationDiagram::Context {
    platform::Canvas& canvas;
    int width;  // pixels
    int margin; // thousandths, added to every vertical position
    IrrigationAxes axes;
    SodiumMeasure measure;

    // Both helpers take thousandths; only `at` adds the margin, so callers using px directly on a
    // y value add c.margin themselves.
    int px(int thousandths) const { return toPixels(thousandths, width); }
    Point at(int x, int y) const { return {px(x), px(y + margin)}; }
};

IrrigationDiagram::IrrigationDiagram(const engine::Document& document,
                                     const engine::SpeciesTable& species,
                                     const engine::LanguageTable* texts)
    : m_document(document), m_species(species), m_texts(texts)
{
}

// x and y are already pixels. With `background` set, a solid white brush fills behind the text; an
// empty text returns before touching pen, font or brush.
void IrrigationDiagram::drawText(Context& c, int x, int y, const std::string& text, int angle,
                                 Rgb colour, unsigned alignment, bool background) const
{
    if (text.empty())
        return;
    c.canvas.setPenMode(PenMode::Copy);
    c.canvas.setFontColour(filtered(m_options.filter, colour));
    c.canvas.setBrush(platform::kWhite, background ? BrushStyle::Solid : BrushStyle::Clear);
    c.canvas.text(x, y, text, angle, alignment);
}

void IrrigationDiagram::line(Context& c, int x1, int y1, int x2, int y2) const
{
    c.canvas.line(c.at(x1, y1), c.at(x2, y2));
}

void IrrigationDiagram::traite_canvas(platform::Canvas& canvas, char mode, int height, int width)
{
    // The measure drawn can differ from options().measure, since allowedMeasure picks it for the
    // variant.
    const SodiumMeasure measure = allowedMeasure(m_options.variant, m_options.measure);
    Context c{canvas, width, mode == 'P' ? 150 : 0, irrigationAxes(m_options.variant, measure),
              measure};
    // Results are cleared before the size check, so a zero-sized call leaves no points, no stop
    // and empty row lists.
    m_points.clear();
    m_stopMessage.clear();
    m_stopRow = 0;
    m_negativeRows.clear();
    m_hiddenRows.clear();
    m_outsideRows.clear();
    if (width <= 0 || height <= 0)
        return;

    // The white fill erases the previous drawing. The black mask pen is a default for strokes that
    // set no pen of their own.
    canvas.setPen(platform::kWhite, 1, PenStyle::Solid, PenMode::Copy);
    canvas.setBrush(platform::kWhite, BrushStyle::Solid);
    canvas.fillRectangle(0, 0, width, height);
    canvas.setPen(platform::kBlack, 1, PenStyle::Solid, PenMode::Mask);
    canvas.setFont(m_options.font, c.px(kAxisTickTextSize));
    if (mode == 'E') {
        canvas.setBrush(platform::kWhite, BrushStyle::Clear);
        // In mode 'E' a frame is drawn around the full 1000-thousandths width and the canvas
        // height converted to thousandths and back.
        canvas.rectangle(0, 0, c.px(1000), c.px(toThousandths(height, width)));
    }

    drawTitles(c);
    drawBandTexts(c);
    drawConductivityAxis(c);
    drawMeasureAxis(c);
    drawClassLines(c);
    drawAnalyses(c);
    // The legend must come after drawAnalyses, which sets m_stopRow; after a stop the legend is
    // left out.
    if (m_options.showLegend && m_stopRow == 0)
        drawLegend(c);
}

void IrrigationDiagram::drawTitles(Context& c) const
{
    const IrrigationOptions& o = m_options;
    // The title font is set even when the title is hidden, because the variant name and the axis
    // titles are drawn in it too.
    c.canvas.setFont(o.font, c.px(o.titleSize), o.titleBold);
    if (o.showTitle)
        drawText(c, c.width / 2, c.px(30 + c.margin), o.title, 0, o.textColour,
                 align::kHorizontalCentre | align::kTop);
    if (o.showVariantName) {
        const std::string name(kIrrigationVariants[static_cast<size_t>(o.variant)].caption);
        // The variant name is centred between 800 thousandths and the right edge; on a 1000-pixel
        // drawing that is x 900.
        drawText(c, (c.px(800) + c.width) / 2, c.px(15 + c.margin), name, 0, kSilver,
                 align::kHorizontalCentre | align::kTop);
    }

    // Axis titles.
    const std::string title(measureTitle(c.measure));
    const int x = o.variant == IrrigationVariant::Wilcox ? 90 : 15;
    // The rotated measure title is centred about height 500, counting 22 thousandths per character
    // and halving again: a 20-character title starts at 500 + 20 * 22 / 4 = 610 and runs upward.
    const int y = 500 + characterCount(title) * 22 / 4;
    const Point p = c.at(x, y);
    // Angles are in tenths of a degree, as with labelAngle * 10 below.
    drawText(c, p.x, p.y, title, 900, o.textColour, align::kTopLeft);
    // Wilcox puts the conductivity title at 861; the other variants put it at 940, below their
    // class band at 850 to 900.
    const int conductivityY = o.variant == IrrigationVariant::Wilcox ? 861 : 940;
    drawText(c, c.width / 2, c.px(conductivityY + c.margin), o.conductivityTitle, 0, o.textColour,
             align::kHorizontalCentre | align::kTop);
}

void IrrigationDiagram::drawBandTexts(Context& c) const
{
    if (m_options.variant == IrrigationVariant::Wilcox)
        return;
    std::vector<std::pair<std::string, int>> texts; // text, height in thousandths
    if (m_options.variant == IrrigationVariant::Riverside) {
        for (size_t i = 0; i < kRiversideBandTexts.size(); ++i)
            texts.emplace_back(m_texts ? m_texts->text(kRiversideBandTexts[i])
                                       : std::string(kRiversideBandFrench[i]),
                               kRiversideBandHeights[i]);
    } else {
        for (size_t i = 0; i < kWilcoxLogBandTexts.size(); ++i)
            texts.emplace_back(std::string(kWilcoxLogBandTexts[i]), kWilcoxLogBandHeights[i]);
    }
    // Each name runs upwards from its height and must stay within its band: the font shrinks
    // from the label height until it fits under the stroke above.
    std::vector<int> strokes{kPlotTop};
    // sarScale converts the SAR boundary values into the measure drawn, so the strokes land where
    // drawClassLines draws them.
    const double f = sarScale(c.measure);
    for (const SarLine& l : sarLines(m_options.variant))
        strokes.push_back(measureY(c.axes, f * l.left));
    for (const auto& [text, y] : texts) {
        // The room ends at the lowest stroke above the name's start, since y grows downward. With
        // a name at 480 and strokes at kPlotTop, 300 and 450, top is 450 and the room is px(25).
        int top = kPlotTop;
        for (int s : strokes)
            if (s < y)
                top = std::max(top, s);
        const int room = c.px(y - top - 5); // pixels
        int size = m_options.labelSize;     // thousandths
        // Shrinking stops at size 8 even when the name is still too wide.
        for (; size > 8; --size) {
            c.canvas.setFont(m_options.font, c.px(size));
            if (c.canvas.textSize(text).width <= room)
                break;
        }
        // The font is set again because a loop ending at size 8 last set size 9.
        c.canvas.setFont(m_options.font, c.px(size));
        const Point p = c.at(kBandTextX, y);
        drawText(c, p.x, p.y, text, 900, m_options.textColour, align::kTopLeft);
    }
}

void IrrigationDiagram::drawConductivityAxis(Context& c) const
{
    c.canvas.setFont(m_options.font, c.px(kAxisTickTextSize));
    std::vector<AxisTick> ticks;
    for (double tick : c.axes.ticks)
        ticks.push_back({conductivityX(c.axes, tick).value_or(kPlotLeft), tickText(tick)});
    drawHorizontalAxis(axisFrame(c), ticks);
}

void IrrigationDiagram::drawMeasureAxis(Context& c) const
{
    const IrrigationAxes& axes = c.axes;
    c.canvas.setFont(m_options.font, c.px(kAxisTickTextSize));
    // Whole steps counted, so that no rounding adds or drops the top tick.
    const int steps = static_cast<int>(std::lround(axes.measureMax / axes.measureStep));
    std::vector<AxisTick> ticks;
    for (int i = 0; i <= steps; ++i) {
        const double v = i * axes.measureStep;
        ticks.push_back({measureY(axes, v), tickText(v)});
    }
    drawVerticalAxis(axisFrame(c), ticks);
}

AxisFrame IrrigationDiagram::axisFrame(Context& c) const
{
    return {c.canvas,    c.width,    c.margin, m_options.filter,   kPlotLeft,
            kPlotBottom, kPlotRight, kPlotTop, m_options.gridLines};
}

void IrrigationDiagram::drawClassLines(Context& c) const
{
    const IrrigationOptions& o = m_options;
    const IrrigationAxes& axes = c.axes;
    // Class lines use the options' colour and width in mask mode; the clear brush makes the
    // rectangles below outlines only.
    c.canvas.setPen(filtered(o.filter, o.classLineColour), o.classLineWidth, PenStyle::Solid,
                    PenMode::Mask);
    c.canvas.setBrush(platform::kWhite, BrushStyle::Clear);

    if (o.variant == IrrigationVariant::Wilcox) {
        for (const std::vector<DataPoint>& polyline : wilcoxLines()) {
            std::vector<Point> points;
            points.reserve(polyline.size());
            for (const DataPoint& d : polyline)
                points.push_back(c.at(conductivityX(axes, d.conductivity).value_or(kPlotLeft),
                                      measureY(axes, d.percent)));
            c.canvas.polyline(points);
        }
        if (o.showQualities) {
            // Quality names are written at half the title size, in the title's weight.
            c.canvas.setFont(o.font, c.px(o.titleSize / 2), o.titleBold);
            for (const WilcoxName& q : o.qualities) {
                const Point p = c.at(conductivityX(axes, q.conductivity).value_or(kPlotLeft),
                                     measureY(axes, q.percent));
                drawText(c, p.x, p.y, q.name, 0, o.qualityColour, align::kTopLeft);
            }
        }
        return;
    }

    const double f = sarScale(c.measure);
    const std::span<const SarLine> lines = sarLines(o.variant);
    // The band of sodium classes left of the plot, with a stroke at each boundary's left end
    // (Riverside marks the first two only).
    c.canvas.rectangle(c.px(kBandLeft), c.px(kPlotTop + c.margin), c.px(kBandRight),
                       c.px(kPlotBottom + c.margin));
    // Riverside strokes the first two boundaries and the other variant the first three, never more
    // than there are lines.
    const size_t strokes = o.variant == IrrigationVariant::Riverside ? 2 : 3;
    for (size_t i = 0; i < strokes && i < lines.size(); ++i) {
        const int y = measureY(axes, f * lines[i].left);
        line(c, kBandLeft, y, kBandStrokeRight, y);
    }

    // The band of conductivity classes under the plot, each class named at its middle.
    const std::vector<double>& ticks = axes.ticks;
    const int first = conductivityX(axes, ticks.front()).value_or(kPlotLeft);
    const int lastTick = conductivityX(axes, ticks.back()).value_or(kPlotRight);
    // The class band runs from the first tick to the last, with the margin added by hand since px
    // takes no margin.
    c.canvas.rectangle(c.px(first), c.px(kClassBandTop + c.margin), c.px(lastTick),
                       c.px(kClassBandBottom + c.margin));
    c.canvas.setFont(o.font, c.px(o.titleSize), o.titleBold);
    for (size_t i = 0; i + 1 < ticks.size(); ++i) {
        const int a = conductivityX(axes, ticks[i]).value_or(kPlotLeft);
        const int b = conductivityX(axes, ticks[i + 1]).value_or(kPlotLeft);
        // Riverside numbers its classes from 0 ("0", "1", ...), while the other variant writes C1,
        // C2, ....
        const std::string name = o.variant == IrrigationVariant::Riverside
                                     ? std::to_string(i)
                                     : "C" + std::to_string(i + 1);
        const Point p = c.at((a + b) / 2, kClassTextTop);
        drawText(c, p.x, p.y, name, 0, o.classLineColour, align::kHorizontalCentre | align::kTop);
        // Dividers go only between classes, because the first class's left edge is the rectangle's
        // side.
        if (i > 0)
            line(c, a, kClassBandTop, a, kClassBandBottom);
    }

    // At each tick a line up to the third boundary, the three boundaries, the bottom line.
    const std::span<const double> heights = thirdLineAtTicks(o.variant);
    // thirdLineAtTicks heights are matched to ticks by index, and any surplus on either side is
    // ignored.
    for (size_t i = 0; i < ticks.size() && i < heights.size(); ++i) {
        const int x = conductivityX(axes, ticks[i]).value_or(kPlotLeft);
        line(c, x, kPlotBottom, x, measureY(axes, f * heights[i]));
    }
    for (const SarLine& l : lines)
        line(c, kPlotLeft, measureY(axes, f * l.left), kPlotRight, measureY(axes, f * l.right));
    line(c, kPlotLeft, kPlotBottom, kPlotRight, kPlotBottom);
}

void IrrigationDiagram::drawAnalyses(Context& c)
{
    const IrrigationOptions& o = m_options;
    const engine::AnalysisTable& table = m_document.table;
    // The reader is rebuilt at each drawing, so column positions follow the table as it is now.
    const IrrigationReader reader(table, m_species, o.conductivity);
    const int groupColumn = table.findColumn(header::group);
    const int xyColumn = table.findColumn(header::xy);
    const int labelColumn = pointLabelColumn(table, o.labels);
    const Rgb labelColour = o.xyLabelColour.value_or(o.textColour);
    const int labelHeight = c.px(o.labelSize); // pixels
    // A negative analysis count reserves nothing.
    m_points.reserve(static_cast<size_t>(std::max(table.analysisCount(), 0)));

    for (int row = 1; row <= table.analysisCount(); ++row) {
        const IrrigationSample s = reader.sample(row);
        // On a stop, points already drawn stay in m_points and later rows are neither drawn nor
        // sorted into the row lists.
        if (s.state == ConductivityState::NotNumeric || s.state == ConductivityState::Zero) {
            m_stopMessage = conductivityStopMessage(s);
            m_stopRow = row;
            return;
        }
        if (s.state == ConductivityState::Negative) {
            m_negativeRows.push_back(row);
            continue;
        }
        // The group is found in the XY window's table; this window's own flags say whether it
        // is shown.
        const auto style = engine::styleOfGroupRow(m_document.xy.styles, m_document.legend,
                                                   groupColumn < 0 ? std::string_view()
                                                                   : table.cell(row, groupColumn));
        // This window's shown flag is read at the XY table's row number, so o.styles rows are
        // taken to line up with m_document.xy.styles rows.
        if (!style || !engine::isFlagSet(engine::gridCell(o.styles, static_cast<size_t>(style->row),
                                                          engine::styleColumn::kShown))) {
            m_hiddenRows.push_back(row);
            continue;
        }
        const double v = drawnMeasure(c.axes, sodiumMeasure(c.measure, s.ions));
        const double conductivity = drawnConductivity(o.variant, s.conductivity);
        // The conductivity passes through drawnConductivity for the variant before it is placed. A
        // value the axis cannot place is filed with the negative rows.
        const auto x = conductivityX(c.axes, conductivity);
        if (!x) {
            m_negativeRows.push_back(row);
            continue;
        }
        // The range test uses the raw conductivity, not the drawn one, and such a point is still
        // drawn and kept in m_points.
        if (c.axes.logarithmic &&
            (s.conductivity < c.axes.conductivityMin || s.conductivity > c.axes.conductivityMax))
            m_outsideRows.push_back(row);
        const Point p = c.at(*x, measureY(c.axes, v));
        // This is the same clamp as for the legend, keeping the index within document.colours'
        // 0..kGroups.
        const size_t entry =
            static_cast<size_t>(std::clamp(style->colourEntry, 0, engine::Document::kGroups));
        const SymbolColours colours = groupColours(o.filter, m_document.colours[entry]);
        drawGroupSymbol(c.canvas, p.x, p.y, *style, colours, c.width);
        // Only the symbol's centre is stored; nearestPoint works on these pixel positions.
        m_points.push_back({p, row});

        // A point is labelled only when a label column exists and the row's XY cell is not blank
        // after trimming.
        if (labelColumn < 0 || xyColumn < 0 || engine::trimmed(table.cell(row, xyColumn)).empty())
            continue;
        const std::string text(engine::trimmed(table.cell(row, labelColumn)));
        c.canvas.setFont(o.font, labelHeight);
        // The label starts 9 thousandths right of the symbol's centre, on a white background, at
        // labelAngle degrees converted to tenths.
        drawText(c, p.x + c.px(9), p.y, text, o.labelAngle * 10, labelColour, align::kTopLeft,
                 true);
    }
}

void IrrigationDiagram::drawLegend(Context& c) const
{
    const IrrigationOptions& o = m_options;
    // Legend rows are labelSize thousandths apart. With origin (700, 100) and size 30, row 1 has
    // its symbol centred at y 145 and its text top at 130.
    const int size = o.labelSize;          // thousandths
    const Point origin = o.legendPosition; // thousandths
    int k = 0;
    // This window's own flags choose the groups; the XY styles draw them.
    for (const LegendEntry& entry :
         legendEntries(m_document, o.styles, m_document.xy.styles, o.filter)) {
        const Point symbol = c.at(origin.x + 20, origin.y + k * size + size / 2);
        drawGroupSymbol(c.canvas, symbol.x, symbol.y, entry.style, entry.colours, c.width);
        c.canvas.setFont(o.font, c.px(size));
        const Point at = c.at(origin.x + 40, origin.y + k * size);
        // The text takes the group's border colour, so it matches the symbol's outline.
        drawText(c, at.x, at.y, entry.text, 0, entry.colours.border, align::kTopLeft);
        ++k;
    }
}

std::optional<IrrigationPoint> IrrigationDiagram::nearestPoint(Point pixels) const
{
    std::optional<IrrigationPoint> best;
    // Squared distances are held in long long so that large pixel offsets cannot overflow int.
    long long bestDistance = std::numeric_limits<long long>::max();
    for (const IrrigationPoint& p : m_points) {
        const long long dx = p.position.x - pixels.x, dy = p.position.y - pixels.y;
        const long long d = dx * dx + dy * dy;
        // The strict comparison keeps the first drawn point when two are equally near.
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

} // namespace vsq::diagrams
