/*
 * Draws the XY diagram of the document's analyses and keeps what the pass found in m_drawing for
 * later queries. traite_canvas resets m_drawing and builds a Context from the canvas, the sizes,
 * the margin and both axis rows read from the document's XY settings. It then paints in a fixed
 * order: page, titles, scale check (which can end the pass), reference lines, axes, bisector,
 * points, frequencies, segment, legend, axis titles and counter captions. valuesAt and
 * nearestPoint answer from the last pass's scales and points, while measure and zoomAllAxes read
 * the table again. storeResults writes the drawn ranges and measured line angles back to the
 * settings.
 */
#include "xy_diagram.h"

#include "diagrams/frame/frame_units.h"
#include "diagrams/frame/group_symbol.h"
#include "diagrams/frame/legend_entries.h"

#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/groups/group_style.h"
#include "engine/language_table.h"
#include "engine/message.h"
#include "engine/number_format.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include <algorithm>
#include <cmath>

namespace vsq::diagrams {

using platform::BrushStyle;
using platform::PenMode;
using platform::PenStyle;
using platform::Point;
using platform::Rgb;

namespace header = engine::header;
namespace align = platform::textAlign;

namespace {

// The grey of each decade line on a logarithmic axis.
constexpr Rgb kDecadeGrey{100, 100, 100};
// The tick colour on logarithmic axes, which take no tick colour from the options.
constexpr Rgb kTickRed{255, 0, 0};
// More ticks than this on one axis means a step too small for its range: the pass stops
// rather than drawing for ever.
constexpr double kMostTicks = 10000;

std::string plain(double value, char separator)
{
    // General format with 15 significant digits and the given decimal separator.
    return engine::formatGeneral(value, 15, separator);
}

// A delta title "d18O% V-SMOW": mass number, element letters and what follows "%".
struct DeltaTitle {
    std::string mass;
    std::string element;
    std::string rest;
};
std::optional<DeltaTitle> deltaTitle(std::string_view title)
{
    // Accepts 'd', then one or more digits, one or more letters and '%', in at least four
    // characters. "d18O% V-SMOW" gives mass 18, element O and rest " V-SMOW". "dO%", "d18%" and
    // "d18O" give none. The rest keeps at most 255 characters.
    if (title.size() < 4 || title[0] != 'd')
        return std::nullopt;
    size_t i = 1;
    DeltaTitle d;
    while (i < title.size() && std::isdigit(static_cast<unsigned char>(title[i])))
        d.mass += title[i++];
    while (i < title.size() && std::isalpha(static_cast<unsigned char>(title[i])))
        d.element += title[i++];
    if (d.mass.empty() || d.element.empty() || i >= title.size() || title[i] != '%')
        return std::nullopt;
    d.rest = std::string(title.substr(i + 1, 255));
    return d;
}

} // namespace

// One drawing's surface and scales.
struct XyDiagram::Context {
    platform::Canvas& canvas;
    int width;  // pixels
    int height; // pixels
    int margin; // thousandths above the diagram ('P')
    char separator;
    XyAxisRow xRow;
    XyAxisRow yRow;
    XyScale x;
    XyScale y;

    int px(double thousandths) const
    {
        // A fractional length is floored before conversion, so 12.7 thousandths converts as 12.
        return toPixels(static_cast<std::int64_t>(std::floor(thousandths)), width);
    }
    // Points are given in thousandths of the width. Only here is the printer margin added to y;
    // px() leaves it out.
    Point at(int tx, int ty) const { return {toPixels(tx, width), toPixels(ty + margin, width)}; }
    // Gives none when either value has no place on its axis, so callers skip the item rather than
    // pinning it to an edge.
    std::optional<Point> map(double vx, double vy) const
    {
        const auto tx = xyMapX(vx, x);
        const auto ty = xyMapY(vy, y);
        if (!tx || !ty)
            return std::nullopt;
        return at(*tx, *ty);
    }
};

XyDiagram::XyDiagram(const engine::Document& document, const engine::SpeciesTable& species,
                     const engine::LanguageTable* texts)
    : m_document(document), m_species(species), m_texts(texts)
{
}

std::string XyDiagram::languageText(int number) const
{
    // Without a language table the number is handed to engine::missingLanguageText instead.
    return m_texts ? m_texts->text(number) : engine::missingLanguageText(number);
}

void XyDiagram::drawText(Context& c, Point at, std::string_view text, int angle, Rgb colour,
                         bool background, unsigned where) const
{
    // Empty text draws nothing and changes no pen, brush or font state. Text colours pass through
    // the filter like every other colour. The white backing is painted only when asked for and the
    // filter is not Transparent.
    if (text.empty())
        return;
    c.canvas.setPenMode(PenMode::Copy);
    c.canvas.setFontColour(filtered(m_options.filter, colour));
    const bool opaque = background && m_options.filter != ColourFilter::Transparent;
    c.canvas.setBrush(platform::kWhite, opaque ? BrushStyle::Solid : BrushStyle::Clear);
    c.canvas.text(at.x, at.y, text, angle, where);
}

void XyDiagram::traite_canvas(platform::Canvas& canvas, char mode, int height, int width)
{
    // m_drawing is reset before the size check, so even a zero-sized canvas leaves a fresh record
    // with the total counted and no points.
    m_drawing = {};
    m_drawing.width = width;
    m_drawing.margin = mode == 'P' ? 150 : 0;
    m_drawing.legendPosition = m_options.legendPosition;
    m_drawing.counters.total = m_document.table.analysisCount();
    if (width <= 0 || height <= 0)
        return;
    Context c{canvas,
              width,
              height,
              m_drawing.margin,
              m_document.table.decimalSeparator(),
              readAxisRow(m_document.xy, XyAxis::X),
              readAxisRow(m_document.xy, XyAxis::Y),
              {},
              {}};
    // The scales take mini and maxi from the settings rows and the log choice from the options.
    // Copies go into m_drawing so that valuesAt can map pixels back after the pass.
    c.x = {c.xRow.min, c.xRow.max, m_options.x.log};
    c.y = {c.yRow.min, c.yRow.max, m_options.y.log};
    m_drawing.xScale = c.x;
    m_drawing.yScale = c.y;

    // Prologue: the white page (left unpainted for "transparent"), the axis pen, the font.
    if (m_options.filter != ColourFilter::Transparent) {
        canvas.setPen(platform::kWhite, 1, PenStyle::Solid, PenMode::Copy);
        canvas.setBrush(platform::kWhite, BrushStyle::Solid);
        canvas.fillRectangle(0, 0, width, height);
    }
    canvas.setBrush(platform::kWhite, BrushStyle::Clear);
    // The axis pen uses Mask mode, as do the later grid, tick and reference-line pens; the point
    // symbols' joins and rings use Copy.
    canvas.setPen(filtered(m_options.filter, kXyNavy), m_options.axisPenWidth, PenStyle::Solid,
                  PenMode::Mask);
    canvas.setFont(m_options.font, c.px(m_options.textSize), m_options.bold);
    canvas.setFontColour(filtered(m_options.filter, m_options.textColour));
    if (mode == 'E')
        canvas.rectangle(0, 0, c.px(1000), c.px(toThousandths(height, width)));

    // Titles come before the scale check, so a pass stopped by a bad scale still shows them.
    drawTitles(c);
    // A refused scale ends the pass with m_drawing.stop and message set. No points are recorded
    // and writeCounters is not run.
    if (!checkScales(c.xRow, c.yRow))
        return;
    drawLines(c);
    if (m_options.x.log)
        drawLogAxis(c, c.xRow, false);
    else
        drawLinearAxis(c, c.xRow, false);
    if (m_options.y.log)
        drawLogAxis(c, c.yRow, true);
    else
        drawLinearAxis(c, c.yRow, true);
    if (m_options.bisector)
        drawBisector(c);
    drawAnalyses(c);
    if (m_options.frequency.panelShown)
        drawFrequencies(c);
    if (m_options.segment.panelShown && m_options.segment.draw)
        drawSegment(c);
    if (m_options.showLegend)
        drawLegend(c);
    drawAxisTitles(c);
    writeCounters();
}

void XyDiagram::drawTitles(Context& c) const
{
    // The regression and user-line titles use two thirds of the text size, in integer division: 30
    // gives 20. The regression title sits 10 pixels in from the right edge, the line text 10
    // pixels in from the left.
    const int size = m_options.textSize;
    if (m_options.showTitle) {
        c.canvas.setFont(m_options.font, c.px(size), m_options.bold);
        drawText(c, {c.width / 2, c.px(30 + c.margin)}, m_options.title, 0, m_options.textColour,
                 false, align::kHorizontalCentre | align::kTop);
    }
    const int small = c.px(size * 2 / 3);
    if (m_options.regression.panelShown && m_options.regression.showTitle) {
        c.canvas.setFont(m_options.font, small, m_options.bold);
        drawText(c, {c.width - 10, c.px(10 + c.margin)}, m_options.regression.title, 0,
                 m_options.textColour, false, align::kRight | align::kTop);
    }
    if (m_options.line.userLine && m_options.line.showText) {
        c.canvas.setFont(m_options.font, small, m_options.bold);
        drawText(c, {10, c.px(10 + c.margin)}, m_options.line.text, 0, m_options.textColour, false);
    }
}

// Checks run in a fixed order: finite values, a positive minimum on a log axis, positive steps,
// mini below maxi, then the tick count. The first failure records its XyStop and a message ending
// in a blank line and language text 1068, and returns false.
bool XyDiagram::checkScales(const XyAxisRow& x, const XyAxisRow& y)
{
    const std::string correct = "\n\n" + languageText(1068);
    const char separator = m_document.table.decimalSeparator();
    const auto stop = [&](XyStop why, std::string message) {
        m_drawing.stop = why;
        m_drawing.message = std::move(message);
        return false;
    };
    // A cell such as "1E999" reads as infinite: no scale can be drawn from it.
    for (const auto& [name, a] : {std::pair{"X", &x}, std::pair{"Y", &y}})
        if (!std::isfinite(a->min) || !std::isfinite(a->max) || !std::isfinite(a->step) ||
            !std::isfinite(a->firstStep))
            return stop(*name == 'X' ? XyStop::RangeX : XyStop::RangeY,
                        std::string("Axe ") + name +
                            " : mini, maxi, pas et déb pas doivent être "
                            "des nombres finis" +
                            correct);
    // A log axis needs mini above 0, since its decades start from mini's leading digit.
    if (m_options.x.log && x.min <= 0)
        return stop(XyStop::LogMinimumX,
                    languageText(1067) + "X ! " + plain(x.min, separator) + correct);
    if (m_options.y.log && y.min <= 0)
        return stop(XyStop::LogMinimumY,
                    languageText(1067) + "Y ! " + plain(y.min, separator) + correct);
    if (x.step <= 0)
        return stop(XyStop::StepX, languageText(1069) + " X " + languageText(1070) + "  " +
                                       plain(x.step, separator) + correct);
    if (y.step <= 0)
        return stop(XyStop::StepY, languageText(1069) + " Y " + languageText(1070) + "  " +
                                       plain(y.step, separator) + correct);
    // Written as !(min < max) so that equal ends also stop the pass.
    if (!(x.min < x.max))
        return stop(XyStop::RangeX, "Axe X : mini (" + plain(x.min, separator) +
                                        ") doit être inférieur à maxi (" + plain(x.max, separator) +
                                        ")" + correct);
    if (!(y.min < y.max))
        return stop(XyStop::RangeY, "Axe Y : mini (" + plain(y.min, separator) +
                                        ") doit être inférieur à maxi (" + plain(y.max, separator) +
                                        ")" + correct);
    // A linear axis draws (maxi - first tick) / pas ticks; a logarithmic one its decades.
    const auto tooMany = [&](const XyAxisRow& a, bool log) {
        if (log)
            return std::log10(a.max / a.min) * 9 > kMostTicks;
        return !((a.max - a.min) / a.step <= kMostTicks);
    };
    if (tooMany(x, m_options.x.log) || tooMany(y, m_options.y.log))
        return stop(XyStop::TooManyTicks,
                    "Le pas est trop petit pour l'étendue de l'axe (plus de 10000 graduations)" +
                        correct);
    return true;
}

void XyDiagram::drawLines(Context& c)
{
    const engine::XySettings& settings = m_document.xy;
    // Settings rows 1 to 6 each give one reference line. A pen width of 0 draws 3 pixels wide.
    for (int row = 1; row <= 6; ++row) {
        const XyLineRow line = readLineRow(settings, row);
        if (!line.active)
            continue;
        const auto from = c.map(line.segment.x1, line.segment.y1);
        const auto to = c.map(line.segment.x2, line.segment.y2);
        if (!from || !to)
            continue; // an end <= 0 on a logarithmic axis has no place
        const Rgb colour = filtered(m_options.filter, line.colour);
        c.canvas.setPen(colour, line.penWidth == 0 ? 3 : line.penWidth, PenStyle::Solid,
                        PenMode::Mask);
        c.canvas.line(*from, *to);
        // The band of the meteoric or user line: as wide as +-band on the Y axis.
        if (row == 6 && m_options.line.band != 0 && !m_options.y.log) {
            const auto zero = xyMapY(0, c.y);
            const auto band = xyMapY(m_options.line.band, c.y);
            if (zero && band) {
                const int halfWidth = std::abs(c.px(*zero) - c.px(*band));
                c.canvas.setPen(filtered(m_options.filter, m_options.line.bandColour),
                                std::max(1, 2 * halfWidth), PenStyle::Solid, PenMode::Mask);
                c.canvas.line(*from, *to);
            }
        }
        // The angle is measured from the screen points with y flipped, because pixels grow
        // downward: (0, 100) to (100, 0) gives atan(1) = 45 degrees. A vertical line keeps the
        // row's stored angle and records no measurement.
        int angle = line.angle;
        if (from->x != to->x) {
            const double radians =
                std::atan(static_cast<double>(from->y - to->y) / (to->x - from->x));
            angle = static_cast<int>(std::lround(radians * 180 / M_PI));
            m_drawing.lineAngles[static_cast<size_t>(row)] = angle;
        }
        // A text position of (0, 0) counts as unplaced, and the text is not drawn. The angle is
        // passed in tenths of a degree.
        if (!line.text.empty() && (line.textPosition.x != 0 || line.textPosition.y != 0)) {
            c.canvas.setFont(m_options.font, c.px(m_options.textSize), m_options.bold);
            drawText(c, c.at(line.textPosition.x, line.textPosition.y), line.text, angle * 10,
                     line.colour, false);
        }
    }
}

// Draws the axis line, labels mini and maxi, lays a grid line at maxi, then draws a tick and grid
// line at every step above mini up to maxi. Every modulo-th tick is long and labelled.
void XyDiagram::drawLinearAxis(Context& c, const XyAxisRow& axis, bool vertical) const
{
    const XyScale& scale = vertical ? c.y : c.x;
    const auto place = [&](double v) { return vertical ? *xyMapY(v, scale) : *xyMapX(v, scale); };
    const auto tick = [&](int at, int length) {
        if (vertical)
            c.canvas.line(c.at(kXyBoxLeft, at), c.at(kXyBoxLeft - length, at));
        else
            c.canvas.line(c.at(at, kXyBoxBottom), c.at(at, kXyBoxBottom + length));
    };
    const auto gridLine = [&](int at) {
        if (vertical)
            c.canvas.line(c.at(kXyBoxLeft, at), c.at(kXyBoxRight, at));
        else
            c.canvas.line(c.at(at, kXyBoxBottom), c.at(at, kXyBoxTop));
    };
    const int labelHeight = c.px(axis.labelSize);
    c.canvas.setFont(m_options.font, labelHeight);
    const auto label = [&](int at, double v) {
        // Labels under 6 pixels high are dropped.
        if (labelHeight <= 5)
            return;
        const std::string text = plain(v, c.separator);
        if (vertical)
            drawText(c, c.at(kXyBoxLeft - 15, at + 10), text, 0, m_options.tickLabelColour, false,
                     align::kRight | align::kBaseline);
        else
            drawText(c, c.at(at, kXyBoxBottom + 10), text, 0, m_options.tickLabelColour, false,
                     align::kHorizontalCentre | align::kTop);
    };
    const auto pen = [&](Rgb colour) {
        c.canvas.setPen(filtered(m_options.filter, colour), m_options.axisPenWidth, PenStyle::Solid,
                        PenMode::Mask);
    };

    pen(m_options.axisColour);
    if (vertical)
        c.canvas.line(c.at(kXyBoxLeft, kXyBoxBottom), c.at(kXyBoxLeft, kXyBoxTop));
    else
        c.canvas.line(c.at(kXyBoxLeft, kXyBoxBottom), c.at(kXyBoxRight, kXyBoxBottom));
    label(place(axis.min), axis.min);
    label(place(axis.max), axis.max);
    pen(m_options.gridColour);
    gridLine(place(axis.max));

    // The first tick: "déb pas" less whole steps, down to "mini" at most. A "déb pas" far
    // below "mini" starts the count at the last tick before "mini" (the same ticks, without
    // visiting the ones left of the box).
    double first = axis.firstStep;
    // Example with mini 0, step 5 and déb pas 12: first = 12 − ceil(12/5) × 5 = −3, so ticks fall
    // at 2, 7, 12 and on. With déb pas −100, skipped = floor(100/5) = 20 and the count starts at
    // 0. h always counts from `first`, so the modulo-th ticks follow the same pattern either way.
    if (first > axis.min)
        first -= std::ceil((first - axis.min) / axis.step) * axis.step;
    const long skipped =
        first < axis.min ? static_cast<long>(std::floor((axis.min - first) / axis.step)) : 0;
    // A modulo of 0 or less counts as 1, making every tick major.
    const int modulo = axis.modulo <= 0 ? 1 : axis.modulo;
    for (long h = skipped;; ++h) {
        const double t = first + static_cast<double>(h) * axis.step;
        // A slack of 1e-9 step lets a tick that should land on maxi survive rounding. The negated
        // form also ends the loop on NaN.
        if (!(t <= axis.max + std::fabs(axis.step) * 1e-9))
            break;
        // Ticks at or below mini are skipped, since the axis line and mini's label are already
        // there.
        if (t <= axis.min)
            continue;
        const int at = place(t);
        const bool major = h % modulo == 0;
        pen(m_options.tickColour);
        tick(at, major ? 10 : 5);
        // "maxi" carries its label already.
        if (major && at != place(axis.max))
            label(at, std::fabs(t) < std::fabs(axis.step) * 1e-9 ? 0 : t);
        pen(m_options.gridColour);
        gridLine(at);
    }
}

// Draws a line at each (m + 1) × 10^k above mini up to maxi. Decade ends (m = 9) get long ticks,
// grey grid lines and labels. The other lines are short, and one is labelled only when it lies a
// whole number of label steps from déb pas. The label step grows tenfold with each decade.
void XyDiagram::drawLogAxis(Context& c, const XyAxisRow& axis, bool vertical) const
{
    const XyScale& scale = vertical ? c.y : c.x;
    const auto place = [&](double v) { return vertical ? *xyMapY(v, scale) : *xyMapX(v, scale); };
    const auto line = [&](int at, int tickLength, Rgb tickColour, Rgb gridColour) {
        c.canvas.setPen(filtered(m_options.filter, tickColour), m_options.axisPenWidth,
                        PenStyle::Solid, PenMode::Mask);
        if (vertical)
            c.canvas.line(c.at(kXyBoxLeft, at), c.at(kXyBoxLeft - tickLength, at));
        else
            c.canvas.line(c.at(at, kXyBoxBottom), c.at(at, kXyBoxBottom + tickLength));
        c.canvas.setPen(filtered(m_options.filter, gridColour), m_options.axisPenWidth,
                        PenStyle::Solid, PenMode::Mask);
        if (vertical)
            c.canvas.line(c.at(kXyBoxLeft, at), c.at(kXyBoxRight, at));
        else
            c.canvas.line(c.at(at, kXyBoxBottom), c.at(at, kXyBoxTop));
    };
    const int labelHeight = c.px(axis.labelSize);
    c.canvas.setFont(m_options.font, labelHeight);
    const int near = vertical ? kXyBoxBottom : kXyBoxLeft;
    const int far = vertical ? kXyBoxTop : kXyBoxRight;
    const auto label = [&](int at, double v, bool always) {
        // Labels within 30 thousandths of either end are dropped unless forced or exactly at the
        // far end, so they do not crowd mini's label.
        const bool inside = std::abs(at - near) > 30 && std::abs(at - far) > 30;
        if (labelHeight <= 5 || !(always || inside || at == far))
            return;
        const std::string text = plain(v, c.separator);
        if (vertical)
            drawText(c, c.at(kXyBoxLeft - 15, at + 10), text, 0, kXyNavy, false,
                     align::kRight | align::kBaseline);
        else
            drawText(c, c.at(at, kXyBoxBottom + 10), text, 0, kXyNavy, false,
                     align::kHorizontalCentre | align::kTop);
    };

    c.canvas.setPen(filtered(m_options.filter, m_options.gridColour), m_options.axisPenWidth,
                    PenStyle::Solid, PenMode::Mask);
    if (vertical)
        c.canvas.line(c.at(kXyBoxLeft, kXyBoxBottom), c.at(kXyBoxLeft, kXyBoxTop));
    else
        c.canvas.line(c.at(kXyBoxLeft, kXyBoxBottom), c.at(kXyBoxRight, kXyBoxBottom));
    label(place(axis.min), axis.min, true);

    // "mini" rounded down to one significant digit: d x 10^k, trying 10^11 downwards over 20
    // decades; below them 1.
    int d = 1;
    double step = 1;
    for (int k = 11; k > 11 - 20; --k) {
        const double power = std::pow(10.0, k);
        if (axis.min >= power) {
            d = std::clamp(static_cast<int>(std::floor(axis.min / power + 1e-9)), 1, 9);
            step = power;
            break;
        }
    }
    double labelStep = axis.step;
    double v = d * step;
    double lastDrawn = axis.min; // the value of the last line drawn
    bool passed = false;
    // With d = 3 and step 0.01 the first pass draws 0.04 up to 0.1, the decade end. The next pass,
    // from d = 1 with step 0.1, draws 0.2 up to 1.
    while (!passed && v <= axis.max) {
        for (int m = d; m <= 9; ++m) {
            v = (m + 1) * step;
            // A value beyond maxi by more than a relative 1e-12 ends the whole axis.
            if (v > axis.max * (1 + 1e-12)) {
                passed = true;
                break;
            }
            const int at = place(v);
            lastDrawn = v;
            if (m == 9) {
                line(at, 10, kTickRed, kDecadeGrey);
                label(at, v, false);
            } else {
                line(at, 5, kTickRed, m_options.gridColour);
                // A label step of 0 yields q = 0.5, never whole, so only the decade ends are
                // labelled. With déb pas 0 and pas 0.02, the first decade labels 0.04, 0.06 and
                // 0.08, and the next labels 0.2, 0.4 and on.
                const double q = labelStep == 0 ? 0.5 : (v - axis.firstStep) / labelStep;
                if (std::fabs(q - std::round(q)) < 1e-9)
                    label(at, v, false);
            }
        }
        step *= 10;
        labelStep *= 10;
        d = 1;
    }
    // "maxi" between two lines gets a line of its own (not when the last decade fell on it).
    if (lastDrawn < axis.max * (1 - 1e-12)) {
        line(place(axis.max), 10, m_options.gridColour, m_options.gridColour);
        label(place(axis.max), axis.max, false);
    }
}

void XyDiagram::drawBisector(Context& c) const
{
    // Draws y = x over the range both axes share. Nothing is drawn when they do not overlap or an
    // end has no place on a log axis.
    const double from = std::max(c.x.min, c.y.min), to = std::min(c.x.max, c.y.max);
    const auto a = c.map(from, from), b = c.map(to, to);
    if (from >= to || !a || !b)
        return;
    c.canvas.setPen(filtered(m_options.filter, m_options.gridColour), m_options.axisPenWidth,
                    PenStyle::Solid, PenMode::Mask);
    c.canvas.line(*a, *b);
}

// A single pass over analysis rows 1 to analysisCount. Each row's two values are read and rows
// missing an isotope are skipped. With avoidMissing, empty first fields are counted and skipped,
// and values with no place on a log axis are counted and skipped. Every placed row is recorded as
// an XyPoint. A styled row also widens the drawn range and gets its symbol, label and ring.
void XyDiagram::drawAnalyses(Context& c)
{
    const engine::AnalysisTable& table = m_document.table;
    const XyColumn xColumn = resolveXyColumn(table, m_options.xColumn, &m_species);
    const XyColumn yColumn = resolveXyColumn(table, m_options.yColumn, &m_species);
    const int groupColumn = table.findColumn(header::group);
    const int xyColumn = table.findColumn(header::xy);
    const int labelColumn = pointLabelColumn(table, m_options.labels);
    // The moved label of each row, looked up once (the last one stored for a row wins).
    std::vector<const engine::LabelPosition*> movedOfRow(
        static_cast<size_t>(std::max(table.rowCount(), 0)), nullptr);
    // Moved labels are indexed by row so each point finds its own in constant time. Rows outside 1
    // to rowCount − 1 are ignored.
    for (const engine::LabelPosition& m : m_document.labels.xy)
        if (m.row > 0 && m.row < table.rowCount())
            movedOfRow[static_cast<size_t>(m.row)] = &m;

    XyGroupStyles styles(m_document.xy.styles, m_document.legend);
    XyCounters& counters = m_drawing.counters;
    const int labelHeight = m_options.labelSize; // thousandths
    // With the frequency panel shown, points are still recorded and measured but no symbols are
    // drawn.
    const bool symbols = !m_options.frequency.panelShown;
    std::optional<Point> previous; // "Lignes": the last point joined
    m_drawing.points.reserve(static_cast<size_t>(std::max(table.analysisCount(), 0)));
    std::string labelText;
    // The labels' font, once: nothing else in the loop writes text.
    c.canvas.setFont(m_options.font, c.px(labelHeight));

    for (int row = 1; row <= table.analysisCount(); ++row) {
        const XyReading x = readAxisValue(table, m_species, row, xColumn, m_options.unit, XyAxis::X,
                                          m_options.x.absolute);
        const XyReading y = readAxisValue(table, m_species, row, yColumn, m_options.unit, XyAxis::Y,
                                          m_options.y.absolute);
        if (x.isotopeMissing || y.isotopeMissing)
            continue;
        if (m_options.avoidMissing && (x.emptyFirstField || y.emptyFirstField)) {
            counters.emptyX += x.emptyFirstField;
            counters.emptyY += y.emptyFirstField;
            continue;
        }
        const auto tx = xyMapX(x.value, c.x);
        const auto ty = xyMapY(y.value, c.y);
        // A value <= 0 has no place on a logarithmic axis: left out and counted, never drawn
        // at the axis edge.
        if (!tx || !ty) {
            counters.logLeftOutX += !tx;
            counters.logLeftOutY += !ty;
            continue;
        }
        const auto style = styles.of(table.cell(row, groupColumn));
        const Point p = c.at(*tx, *ty);
        XyPoint point;
        point.position = p;
        point.thousandths = {*tx, *ty};
        point.row = row;
        // The label spot defaults to the point itself and is replaced by the stored place of a
        // moved label.
        point.label = point.thousandths;
        point.x = x.value;
        point.y = y.value;
        // A row whose group has no style is recorded with drawn false, so nearestPoint can still
        // find it. It adds nothing to the range, the drawn counter or the labels.
        point.drawn = style.has_value();
        if (const engine::LabelPosition* m = movedOfRow[static_cast<size_t>(row)]) {
            point.labelMoved = true;
            point.label = {static_cast<int>(m->labelX), static_cast<int>(m->labelY)};
        }
        m_drawing.points.push_back(point);

        if (style) {
            const auto update = [](std::optional<double>& lo, std::optional<double>& hi, double v) {
                lo = lo ? std::min(*lo, v) : v;
                hi = hi ? std::max(*hi, v) : v;
            };
            update(m_drawing.minX, m_drawing.maxX, x.value);
            update(m_drawing.minY, m_drawing.maxY, y.value);
        }
        if (style && symbols) {
            const size_t entry =
                static_cast<size_t>(std::clamp(style->colourEntry, 0, engine::Document::kGroups));
            const SymbolColours colours = groupColours(m_options.filter, m_document.colours[entry]);
            int radius = c.px(style->size);
            // Histogram mode draws a bar from the point down to the box bottom, 2 × size wide.
            // Join mode draws only a line from the previous drawn point. Otherwise the group
            // symbol is drawn, and its returned radius places the label.
            if (m_options.histogram) {
                c.canvas.setPen(colours.border, c.px(style->penWidth), PenStyle::Solid,
                                style->filled ? PenMode::Copy : PenMode::Mask);
                c.canvas.setBrush(colours.fill, BrushStyle::Solid);
                c.canvas.rectangle(p.x - radius, p.y, p.x + radius, c.px(kXyBoxBottom + c.margin));
            } else if (m_options.joinPoints) {
                if (previous) {
                    c.canvas.setPen(colours.border, m_options.joinWidth, PenStyle::Solid,
                                    PenMode::Copy);
                    c.canvas.line(*previous, p);
                }
                previous = p;
            } else {
                radius = drawGroupSymbol(c.canvas, p.x, p.y, *style, colours, c.width);
            }
            ++counters.drawn;

            // A label needs a label column chosen and a value in the row's xy cell. The colour is
            // either the option's label colour or the group's border colour.
            if (labelColumn >= 0 && engine::holdsValue(table.cell(row, xyColumn))) {
                labelText.assign(engine::trimmed(table.cell(row, labelColumn)));
                const Rgb colour =
                    m_options.labelsInLabelColour ? m_options.labelColour : colours.border;
                if (point.labelMoved) {
                    // A leader from the point to the foot of the moved label, then a short
                    // stroke under it.
                    const Point foot = c.at(point.label.x, point.label.y + 5);
                    c.canvas.setPen(filtered(m_options.filter, colour), 1, PenStyle::Solid,
                                    PenMode::Copy);
                    const Point leader[] = {p, foot, c.at(point.label.x + 20, point.label.y + 5)};
                    c.canvas.polyline(leader);
                    // The moved text is placed labelHeight + 1 thousandths above the stored y, so
                    // the stroke sits under it.
                    drawText(c, c.at(point.label.x, point.label.y - labelHeight - 1), labelText,
                             m_options.labelAngle * 10, colour, true);
                } else {
                    // An unmoved label starts 4 thousandths beyond the symbol's radius, level with
                    // the point.
                    drawText(c, {p.x + radius + c.px(4), p.y}, labelText, m_options.labelAngle * 10,
                             colour, true);
                }
            }
        }
        // Rings go round every placed point, styled or not. An unstyled point gets a ring of 9
        // thousandths.
        if (m_options.rings) {
            const int r = c.px(style ? style->size : 9);
            c.canvas.setPen(filtered(m_options.filter, platform::kBlack), 1, PenStyle::Solid,
                            PenMode::Copy);
            c.canvas.setBrush(platform::kWhite, BrushStyle::Clear);
            c.canvas.ellipse(p.x - r, p.y - r, p.x + r, p.y + r);
        }
    }
}

void XyDiagram::drawFrequencies(Context& c)
{
    // The class width comes from the X axis step. Each class becomes one filled symbol at (class
    // centre, percent) in axis values, and classes with no place are skipped.
    const std::vector<long double> values = frequencyValues(m_document, m_species, m_options);
    const XyFrequencies f = frequencyClasses(values, m_options.frequency.classes, c.xRow.step,
                                             m_options.frequency.mode);
    engine::GroupStyle style;
    style.size = m_options.frequency.size;
    style.vertices = m_options.frequency.sides;
    // The pen is at least 1 thousandth, or one pixel's worth in thousandths when that is more.
    style.penWidth = std::max(1, toThousandths(1, c.width));
    style.filled = true;
    const SymbolColours colours{filtered(m_options.filter, m_options.frequency.fill),
                                filtered(m_options.filter, m_options.frequency.border)};
    for (const FrequencyClass& k : f.classes)
        if (const auto p = c.map(k.centre, k.percent))
            drawGroupSymbol(c.canvas, p->x, p->y, style, colours, c.width);
    m_drawing.frequencies = f;
}

void XyDiagram::drawSegment(Context& c)
{
    const XySegmentOptions& s = m_options.segment;
    // The segment's ends are in thousandths. Its angle uses the same y-flipped measure as the
    // reference lines.
    const Point a = c.at(s.first.x, s.first.y), b = c.at(s.second.x, s.second.y);
    c.canvas.setPen(filtered(m_options.filter, s.colour), s.width, PenStyle::Solid, PenMode::Copy);
    c.canvas.line(a, b);
    int angle = s.angle;
    if (s.first.x != s.second.x) {
        // The equation comes from the ends mapped back to axis values. A slope of −2.5 with an
        // intercept of −3 reads "y = -2.5 . x - 3": the sign is chosen apart and the magnitude
        // printed with 4 significant digits.
        const double x1 = xyValueX(s.first.x, c.x), y1 = xyValueY(s.first.y, c.y);
        const double x2 = xyValueX(s.second.x, c.x), y2 = xyValueY(s.second.y, c.y);
        const double slope = (y2 - y1) / (x2 - x1), intercept = y1 - slope * x1;
        angle = static_cast<int>(std::lround(
            std::atan(static_cast<double>(s.first.y - s.second.y) / (s.second.x - s.first.x)) *
            180 / M_PI));
        m_drawing.segmentAngle = angle;
        m_drawing.segmentEquation = "y = " + engine::formatGeneral(slope, 4, c.separator) +
                                    " . x " + (intercept < 0 ? "- " : "+ ") +
                                    engine::formatGeneral(std::fabs(intercept), 4, c.separator);
    }
    // A text position of (0, 0) counts as unplaced, as for the reference lines.
    if (s.textPosition.x != 0 || s.textPosition.y != 0) {
        c.canvas.setFont(m_options.font, c.px(m_options.textSize), m_options.bold);
        drawText(c, c.at(s.textPosition.x, s.textPosition.y), s.text, angle * 10, s.colour, false);
    }
}

void XyDiagram::drawLegend(Context& c) const
{
    // Each entry takes a row `size` thousandths tall from the legend position, with the symbol
    // centred 20 thousandths in and the text starting at 40. With size 30, the third entry's text
    // top is at origin.y + 60.
    const int size = m_options.legendSize;         // thousandths
    const Point origin = m_options.legendPosition; // thousandths
    int k = 0;
    for (const LegendEntry& entry :
         legendEntries(m_document, m_document.xy.styles, m_document.xy.styles, m_options.filter)) {
        const Point symbol = c.at(origin.x + 20, origin.y + k * size + size / 2);
        drawGroupSymbol(c.canvas, symbol.x, symbol.y, entry.style, entry.colours, c.width);
        c.canvas.setFont(m_options.font, c.px(size));
        drawText(c, c.at(origin.x + 40, origin.y + k * size), entry.text, 0,
                 m_options.legendGroupColour ? entry.colours.border : m_options.textColour, true);
        ++k;
    }
}

void XyDiagram::drawAxisTitles(Context& c) const
{
    const std::string& xTitle = m_document.xy.xTitle;
    const std::string& yTitle = m_document.xy.yTitle;
    const bool xDelta = deltaTitle(xTitle).has_value(), yDelta = deltaTitle(yTitle).has_value();
    // Units are drawn only for IsotopePreset::Other with units shown and no delta title on either
    // axis. They are placed just past the title's measured width plus 8 thousandths.
    const bool withUnits =
        m_options.showUnits && m_options.preset == IsotopePreset::Other && !xDelta && !yDelta;
    const int size = m_options.textSize;
    const auto unitOf = [&](const std::string& label, const std::string& title) {
        std::string unit = label;
        // In mg mode the two sum columns get " %" after the unit label.
        if (m_options.unit == XyUnit::Mg && (title == "Ca+Mg-Na-K" || title == "HCO3+CO3-Cl-SO4"))
            unit += " %";
        return unit;
    };
    if (xDelta) {
        drawDeltaTitle(c, xTitle, false);
    } else {
        c.canvas.setFont(m_options.font, c.px(size), m_options.bold);
        drawText(c, c.at(500, 940), xTitle, 0, m_options.textColour, true,
                 align::kHorizontalCentre | align::kTop);
        if (withUnits) {
            const int titleWidth = toThousandths(c.canvas.textSize(xTitle).width, c.width);
            c.canvas.setFont(m_options.font, c.px(size * 2 / 3));
            drawText(c, c.at(500 + titleWidth / 2 + 8, 949), unitOf(m_options.xUnitLabel, xTitle),
                     0, m_options.textColour, true);
        }
    }
    if (yDelta) {
        drawDeltaTitle(c, yTitle, true);
    } else {
        c.canvas.setFont(m_options.font, c.px(size), m_options.bold);
        // The Y title is turned 90 degrees (900 tenths) at x 5 and centred on nothing, so it
        // starts at 550 and runs upward.
        drawText(c, c.at(5, 550), yTitle, 900, m_options.textColour, true);
        if (withUnits) {
            const int titleWidth = toThousandths(c.canvas.textSize(yTitle).width, c.width);
            c.canvas.setFont(m_options.font, c.px(size * 2 / 3));
            drawText(c, c.at(15, 550 - titleWidth - 8), unitOf(m_options.yUnitLabel, yTitle), 900,
                     m_options.textColour, true);
        }
    }
}

void XyDiagram::drawDeltaTitle(Context& c, const std::string& title, bool vertical) const
{
    // Only reached when drawAxisTitles found deltaTitle to accept the title.
    const DeltaTitle d = *deltaTitle(title);
    const int size = m_options.textSize;
    // Each piece follows the one before along the axis; the small mass number keeps its top
    // with the others, the per-mille part sits lower (further right on Y) at two thirds.
    struct Piece {
        std::string text;
        int height; // thousandths
        int drop;   // thousandths below the line's top
    };
    const Piece pieces[] = {{"δ", size, 0},
                            {d.mass, size / 2, 0},
                            {d.element, size, 0},
                            {"‰" + d.rest, size * 2 / 3, size / 4}};
    // Each piece advances the position by its own measured width: along X from 430, along Y upward
    // from 550.
    int along = vertical ? 550 : 430; // thousandths
    for (const Piece& p : pieces) {
        c.canvas.setFont(m_options.font, c.px(p.height), m_options.bold);
        const int length = toThousandths(c.canvas.textSize(p.text).width, c.width);
        if (vertical) {
            drawText(c, c.at(5 + p.drop, along), p.text, 900, m_options.textColour, true);
            along -= length;
        } else {
            drawText(c, c.at(along, 935 + p.drop), p.text, 0, m_options.textColour, true);
            along += length;
        }
    }
}

void XyDiagram::writeCounters()
{
    const XyCounters& n = m_drawing.counters;
    // The drawn count is followed by "of total" text only when some analyses were not drawn.
    const std::string drawn = std::to_string(n.drawn) + languageText(729);
    m_drawing.pointsCaption =
        n.drawn == n.total ? drawn : drawn + languageText(846) + " " + std::to_string(n.total);
    // With avoidMissing, one empty field gives the singular caption and more give the plural. When
    // only Y has empties, its caption moves into the X slot so the first slot is the one filled.
    if (m_options.avoidMissing) {
        const auto caption = [&](int count, const std::string& column) -> std::string {
            if (count == 0)
                return {};
            if (count == 1)
                return "1 " + languageText(847) + " " + column + " " + languageText(842);
            return std::to_string(count) + " " + languageText(843) + " " + column + " " +
                   languageText(844);
        };
        m_drawing.emptyXCaption = caption(n.emptyX, m_options.xColumn);
        m_drawing.emptyYCaption = caption(n.emptyY, m_options.yColumn);
        if (n.emptyX == 0 && n.emptyY > 0)
            std::swap(m_drawing.emptyXCaption, m_drawing.emptyYCaption);
    }
    if (n.logLeftOutX + n.logLeftOutY > 0) {
        std::string text;
        if (n.logLeftOutX > 0)
            text += std::to_string(n.logLeftOutX) + " valeur(s) <= 0 hors de l'axe log. X (" +
                    m_options.xColumn + ")";
        if (n.logLeftOutY > 0)
            text += std::string(text.empty() ? "" : ", ") + std::to_string(n.logLeftOutY) +
                    " valeur(s) <= 0 hors de l'axe log. Y (" + m_options.yColumn + ")";
        m_drawing.logCaption = text;
    }
    // A message is set only when nothing was drawn from a non-empty table and no frequency panel
    // hides the symbols.
    if (n.drawn == 0 && n.total > 0 && !m_options.frequency.panelShown)
        m_drawing.message =
            m_options.xColumn + " / " + m_options.yColumn + "   " + languageText(728);
}

XyDiagram::Values XyDiagram::valuesAt(platform::Point pixels) const
{
    // This inverts Context::at using the last pass's width and margin. Before any drawing (width
    // 0) it maps from 0, 0 thousandths.
    const int w = m_drawing.width;
    const double x = w == 0 ? 0 : pixels.x * 1000.0 / w;
    const double y = w == 0 ? 0 : pixels.y * 1000.0 / w - m_drawing.margin;
    return {xyValueX(x, m_drawing.xScale), xyValueY(y, m_drawing.yScale)};
}

std::optional<XyPoint> XyDiagram::nearestPoint(platform::Point pixels, long long maxSquared,
                                               bool toLabels) const
{
    const long long x = toThousandths(pixels.x, m_drawing.width);
    const long long y = toThousandths(pixels.y, m_drawing.width) - m_drawing.margin;
    std::optional<XyPoint> best;
    // The test is strict less-than, so a point exactly maxSquared away is not taken, and among
    // equally near points the first recorded wins. Distances are in squared thousandths.
    long long bestDistance = maxSquared;
    for (const XyPoint& p : m_drawing.points) {
        const platform::Point at = toLabels ? p.label : p.thousandths;
        const long long dx = at.x - x, dy = at.y - y;
        const long long d = dx * dx + dy * dy;
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

// Uses the same reading and exclusion rules as drawAnalyses, except that a log axis excludes any
// value not above 0 directly and unstyled rows are left out. It also keeps each axis's smallest
// positive value for log zooming.
XyDiagram::Range XyDiagram::measure() const
{
    const engine::AnalysisTable& table = m_document.table;
    const XyColumn xColumn = resolveXyColumn(table, m_options.xColumn, &m_species);
    const XyColumn yColumn = resolveXyColumn(table, m_options.yColumn, &m_species);
    const int groupColumn = table.findColumn(header::group);
    XyGroupStyles styles(m_document.xy.styles, m_document.legend);
    Range range;
    const auto update = [](std::optional<double>& lo, std::optional<double>& hi, double v) {
        lo = lo ? std::min(*lo, v) : v;
        hi = hi ? std::max(*hi, v) : v;
    };
    for (int row = 1; row <= table.analysisCount(); ++row) {
        const XyReading x = readAxisValue(table, m_species, row, xColumn, m_options.unit, XyAxis::X,
                                          m_options.x.absolute);
        const XyReading y = readAxisValue(table, m_species, row, yColumn, m_options.unit, XyAxis::Y,
                                          m_options.y.absolute);
        if (x.isotopeMissing || y.isotopeMissing ||
            (m_options.avoidMissing && (x.emptyFirstField || y.emptyFirstField)) ||
            (m_options.x.log && !(x.value > 0)) || (m_options.y.log && !(y.value > 0)) ||
            !styles.of(table.cell(row, groupColumn)))
            continue;
        update(range.minX, range.maxX, x.value);
        update(range.minY, range.maxY, y.value);
        if (x.value > 0)
            range.minPositiveX = std::min(range.minPositiveX.value_or(x.value), x.value);
        if (y.value > 0)
            range.minPositiveY = std::min(range.minPositiveY.value_or(y.value), y.value);
    }
    return range;
}

// Both axes are tried even when the first fails, and the result is true only when both were
// written. A log axis zooms from its smallest positive value. With widenEmpty, a linear axis whose
// values are all equal widens by max(1, |v|/10) on each side: 50 becomes 45 to 55, and 0 becomes
// −1 to 1.
bool zoomAllAxes(const XyDiagram& diagram, engine::XySettings& settings, bool widenEmpty)
{
    const XyDiagram::Range range = diagram.measure();
    const auto one = [&](XyAxis axis, std::optional<double> lo, std::optional<double> hi,
                         std::optional<double> positive, bool log) {
        if (!lo || !hi)
            return false;
        std::optional<XyAxisSteps> steps;
        if (log) {
            steps = positive ? zoomAllLog(*positive, *hi) : std::nullopt;
        } else {
            double from = *lo, to = *hi;
            if (from == to && widenEmpty) {
                const double half = std::max(1.0, std::fabs(from) / 10);
                from -= half;
                to += half;
            }
            steps = zoomAll(from, to);
        }
        if (!steps)
            return false;
        writeAxisSteps(settings, axis, *steps);
        return true;
    };
    const bool x =
        one(XyAxis::X, range.minX, range.maxX, range.minPositiveX, diagram.options().x.log);
    const bool y =
        one(XyAxis::Y, range.minY, range.maxY, range.minPositiveY, diagram.options().y.log);
    return x && y;
}

void XyDiagram::storeResults(engine::XySettings& settings) const
{
    writeDrawnRange(settings, XyAxis::X, m_drawing.minX, m_drawing.maxX);
    writeDrawnRange(settings, XyAxis::Y, m_drawing.minY, m_drawing.maxY);
    // Only the angles measured in the last pass are written. Rows that were vertical or inactive
    // keep their stored angle.
    for (int row = 1; row <= 6; ++row)
        if (m_drawing.lineAngles[static_cast<size_t>(row)])
            writeTextAngle(settings, row, *m_drawing.lineAngles[static_cast<size_t>(row)]);
}

} // namespace vsq::diagrams
