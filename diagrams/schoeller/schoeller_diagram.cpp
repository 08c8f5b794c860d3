/*
 * Draws the Schoeller-Berkaloff diagram on a canvas and answers picking and highlighting questions
 * about the last drawing. traite_canvas resets the stored state, paints the page, draws every
 * column with drawColumn, rebuilds m_slots through filledSlots, gathers the extreme meq/L values,
 * then draws the titles and each slot with drawSlot. Context carries the canvas, the pixel size
 * and the print margin; positions are kept in thousandths and turned into pixels against the
 * drawing width. slotAt and highlightSlot read m_slots, m_width and m_margin as the last
 * traite_canvas left them, so they only give results after a drawing.
 */
#include "schoeller_diagram.h"

#include "diagrams/frame/frame_units.h"

#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/species_table.h"
#include "engine/text_util.h"

#include <algorithm>

namespace vsq::diagrams {

using platform::BrushStyle;
using platform::PenMode;
using platform::PenStyle;
using platform::Point;
using platform::Rgb;

namespace header = engine::header;

namespace {

// Used for the column captions and their unit labels.
constexpr Rgb kNavy{0, 0, 128};
constexpr Rgb kTeal{0, 128, 128};   // ion columns
constexpr Rgb kPurple{128, 0, 128}; // meq/L scales
constexpr Rgb kGrey{128, 128, 128}; // the diagram's name

// Legend rows: row k at k x 30 + 200 thousandths; its line and text to the right of the
// columns.
constexpr int kLegendTop = 200;
constexpr int kLegendStep = 30;
constexpr int kLegendLeft = 730; // thousandths: picking in the legend from here on

// Used only by highlightSlot, with an XOR pen.
constexpr Rgb kYellow{255, 255, 0};

} // namespace

// One drawing's surface and scale.
struct SchoellerDiagram::Context {
    platform::Canvas& canvas;
    int width;  // pixels
    int height; // pixels
    // 150 in printer mode, otherwise 0; only y positions get it.
    int margin; // thousandths, added to every vertical position

    // Both axes scale against the width, so vertical thousandths are also thousandths of the
    // width.
    int px(int thousandths) const { return toPixels(thousandths, width); }
    Point at(int x, int y) const { return {px(x), px(y + margin)}; }
};

// Column 0 upward; the first column holding a point ends the search.
bool SchoellerSlot::hasPoints() const
{
    for (int i = 0; i < kIonColumnCount; ++i)
        if (points.hasPoint(i))
            return true;
    return false;
}

SchoellerDiagram::SchoellerDiagram(const engine::Document& document,
                                   const engine::SpeciesTable& species)
    : m_document(document), m_species(species)
{
}

PointRules SchoellerDiagram::pointRules() const
{
    PointRules rules;
    // Limits that fail validLimits fall back to the default MeqLimits, so the scales and points
    // always get a usable range.
    rules.limits = validLimits(m_options.limits) ? m_options.limits : MeqLimits{};
    rules.unit = m_options.unit;
    rules.emptyValue = m_options.emptyValue;
    return rules;
}

// schoellerSlots gives one row per slot, with 0 for an empty slot; k is 1-based and indexes rows
// at k - 1. For example, rows {12, 0, 7, 0, ...} yield slot 1 on row 12 and slot 3 on row 7.
std::vector<SchoellerSlot> SchoellerDiagram::filledSlots(int margin) const
{
    const engine::AnalysisTable& table = m_document.table;
    const PointRules rules = pointRules();
    const std::array<int, kSchoellerSlotCount> rows = schoellerSlots(table);
    std::vector<SchoellerSlot> out;
    for (int k = 1; k <= kSchoellerSlotCount; ++k) {
        const int row = rows[static_cast<size_t>(k - 1)];
        if (row == 0)
            continue;
        SchoellerSlot slot;
        slot.slot = k;
        slot.row = row;
        slot.sums = columnSums(table, row, m_species);
        // The margin is added here, so the stored points already include it and later pixel
        // conversions must not add it again.
        slot.points = slotPoints(slot.sums, rules, m_species, margin);
        out.push_back(slot);
    }
    return out;
}

void SchoellerDiagram::drawText(Context& c, int x, int y, const std::string& text,
                                Rgb colour) const
{
    // Sets the pen mode to Copy, so callers drawing lines in Mask mode must set their pen again
    // afterwards.
    c.canvas.setPenMode(PenMode::Copy);
    c.canvas.setFontColour(filtered(m_options.filter, colour));
    // A clear brush keeps the text from painting a background over lines already drawn.
    c.canvas.setBrush(platform::kWhite, BrushStyle::Clear);
    c.canvas.text(x, y, text, 0, platform::textAlign::kTopLeft);
}

void SchoellerDiagram::traite_canvas(platform::Canvas& canvas, char mode, int height, int width)
{
    Context c{canvas, width, height, mode == 'P' ? 150 : 0};
    // The state is reset before the size check, so a canvas with no size leaves no stale slots and
    // m_width stays 0, which makes slotAt and highlightSlot do nothing.
    m_slots.clear();
    m_read.reset();
    // Recorded for limitsRefused; the drawing itself still goes on with the defaults from
    // pointRules.
    m_limitsRefused = !validLimits(m_options.limits);
    m_width = 0;
    m_margin = c.margin;
    if (width <= 0 || height <= 0)
        return;
    m_width = width;

    // Prologue: the white page, the default pen and font, the drawing's border on screen.
    canvas.setPen(platform::kWhite, 1, PenStyle::Solid, PenMode::Copy);
    canvas.setBrush(platform::kWhite, BrushStyle::Solid);
    canvas.fillRectangle(0, 0, width, height);
    canvas.setPen(platform::kBlack, 1, PenStyle::Solid, PenMode::Mask);
    canvas.setFont(m_options.font, c.px(25));
    if (mode == 'E') {
        canvas.setBrush(platform::kWhite, BrushStyle::Clear);
        // The height goes to thousandths and back, so the border covers the full page height.
        canvas.rectangle(0, 0, c.px(1000), c.px(toThousandths(height, width)));
    }

    const MeqLimits limits = pointRules().limits;
    for (const SchoellerColumn& column : schoellerColumns())
        drawColumn(c, column, limits);

    // Columns are drawn first and slots last, so the broken lines lie over the axes.
    m_slots = filledSlots(c.margin);
    for (const SchoellerSlot& slot : m_slots)
        for (int i = 0; i < kIonColumnCount; ++i) {
            if (!slot.points.hasPoint(i))
                continue;
            const double v = slot.points.meq[static_cast<size_t>(i)]; // meq/L
            // The first plotted value seeds both the maximum and the minimum.
            if (!m_read)
                m_read = ReadValues{v, v};
            m_read->max = std::max(m_read->max, v);
            m_read->min = std::min(m_read->min, v);
        }

    drawTitles(c);
    for (const SchoellerSlot& slot : m_slots)
        drawSlot(c, slot);
}

void SchoellerDiagram::drawColumn(Context& c, const SchoellerColumn& column,
                                  const MeqLimits& limits) const
{
    // The scale columns always read in meq/L; the ion columns follow the chosen unit.
    const bool meqAxis = column.scale || m_options.unit == PlotUnit::Meq;
    if (!column.label.empty()) {
        c.canvas.setFont(m_options.font, c.px(25), true);
        const Point p = c.at(column.x + column.labelOffset, kColumnLabelY);
        drawText(c, p.x, p.y, std::string(column.label), kNavy);
    }
    c.canvas.setFont(m_options.font, c.px(22));
    const Point unit = c.at(column.x, kUnitLabelY);
    drawText(c, unit.x, unit.y, meqAxis ? "meq/L" : "mg/L", kNavy);

    // The unfiltered colour goes to drawText, which filters it itself; the pen gets the filtered
    // one.
    const Rgb own = column.scale ? kPurple : kTeal; // drawText filters it
    const Rgb colour = filtered(m_options.filter, own);
    // Called again before each tick because drawText leaves the pen mode at Copy.
    const auto pen = [&] { c.canvas.setPen(colour, 1, PenStyle::Solid, PenMode::Mask); };
    pen();
    c.canvas.line(c.at(column.x, kSchoellerTop), c.at(column.x, kSchoellerBottom));

    c.canvas.setFont(m_options.font, c.px(20));
    const char separator = m_document.table.decimalSeparator();
    const ColumnGraduations graduations =
        columnGraduations(columnLimits(column, limits, m_options.unit));
    for (const Graduation& g : graduations.ticks) {
        pen();
        if (g.major) {
            // A major tick reaches 10 thousandths left of the axis and a minor one 5, both 5 to
            // the right.
            c.canvas.line(c.at(column.x - 10, g.y), c.at(column.x + 5, g.y));
            const Point p = c.at(column.x + 10, g.y - 10);
            drawText(c, p.x, p.y, graduationText(g.value, separator), own);
        } else {
            c.canvas.line(c.at(column.x - 5, g.y), c.at(column.x + 5, g.y));
        }
    }
    // The last value graduated gets its figure, so the top of each column is read too.
    if (graduations.last && !graduations.last->major) {
        const Point p = c.at(column.x + 10, graduations.last->y - 10);
        drawText(c, p.x, p.y, graduationText(graduations.last->value, separator), own);
    }
}

void SchoellerDiagram::drawTitles(Context& c) const
{
    if (m_options.showTitle) {
        const std::string& title = m_document.schoeller.placeTitle;
        c.canvas.setFont(m_options.font, c.px(32), m_options.bold);
        // Right-aligned in the box from 10 pixels to 950 thousandths.
        const int w = c.canvas.textSize(title).width;
        // Clamped to 10 pixels so a title wider than the box still starts on the page.
        const int x = std::max(10, c.px(950) - w);
        drawText(c, x, c.px(c.margin + 10), title, platform::kBlack);
    }
    if (m_options.showName) {
        c.canvas.setFont(m_options.font, c.px(32), true);
        const Point first = c.at(830, 70), second = c.at(830, 100);
        drawText(c, first.x, first.y, "Schöeller", kGrey);
        drawText(c, second.x, second.y, "Berkaloff", kGrey);
    }
}

void SchoellerDiagram::drawSlot(Context& c, const SchoellerSlot& slot) const
{
    const engine::AnalysisTable& table = m_document.table;
    const SlotStyle style =
        slotStyle(m_document.schoeller.lineStyles, slot.slot, table.decimalSeparator());
    const Rgb colour = filtered(m_options.filter, style.colour);
    // At least one pixel, so a width of 0 still draws a visible line.
    const int lineWidth = std::max(1, c.px(style.width)); // pixels

    std::string_view legendHeader;
    switch (m_options.legend) {
    case SlotLegend::None: break;
    case SlotLegend::Label: legendHeader = header::label; break;
    case SlotLegend::Name: legendHeader = header::name; break;
    case SlotLegend::Number: legendHeader = header::number; break;
    case SlotLegend::Date: legendHeader = header::date; break;
    }
    // -1 when the legend is None or the table lacks the column, which leaves the label empty.
    const int legendColumn = legendHeader.empty() ? -1 : table.findColumn(legendHeader);
    std::string label;
    if (legendColumn >= 0)
        label = engine::trimmed(table.cell(slot.row, legendColumn));

    // Legend: the slot's text and a sample of its line.
    const int y = slot.slot * kLegendStep + kLegendTop; // thousandths
    c.canvas.setFont(m_options.font, c.px(m_options.legendSize), m_options.bold);
    // The styled sample runs from 740 to 780 with its text at 785; the plain one runs from 730 to
    // 760 with a leading space before the text at 760.
    if (m_options.styled) {
        const Point text = c.at(785, y);
        drawText(c, text.x, text.y, label, style.colour);
        drawStyledSegment(c, c.at(740, y + 10), c.at(780, y + 10), style.dashStyle, lineWidth,
                          colour);
    } else {
        const Point text = c.at(760, y);
        drawText(c, text.x, text.y, " " + label, style.colour);
        c.canvas.setPen(colour, lineWidth, PenStyle::Solid, PenMode::Copy);
        c.canvas.line(c.at(730, y + 10), c.at(760, y + 10));
    }

    // The broken line: a dot at each point, segments between neighbours, and a dotted segment
    // across every column without a value.
    std::optional<Point> previous; // pixels
    // Set only once an earlier point exists, so missing leading or trailing columns draw nothing,
    // while a missing column between points becomes a dotted segment. With Ca and Na present and
    // Mg missing, Ca joins Na with dots.
    bool gap = false;
    for (int i = 0; i < kIonColumnCount; ++i) {
        if (!slot.points.hasPoint(i)) {
            gap = gap || previous.has_value();
            continue;
        }
        const Point p = slot.points.points[static_cast<size_t>(i)];
        const Point here{c.px(p.x), c.px(p.y)};
        if (previous) {
            if (gap) {
                c.canvas.setPen(colour, lineWidth, PenStyle::Dot, PenMode::Copy);
                c.canvas.line(*previous, here);
            } else if (m_options.styled) {
                drawStyledSegment(c, *previous, here, style.dashStyle, lineWidth, colour);
            } else {
                c.canvas.setPen(colour, lineWidth, PenStyle::Solid, PenMode::Copy);
                c.canvas.line(*previous, here);
            }
        }
        c.canvas.setPen(colour, lineWidth, PenStyle::Solid, PenMode::Copy);
        c.canvas.setBrush(colour, BrushStyle::Solid);
        // The dot's radius equals the line width in pixels.
        c.canvas.ellipse(here.x - lineWidth, here.y - lineWidth, here.x + lineWidth,
                         here.y + lineWidth);
        previous = here;
        gap = false;
    }
}

void SchoellerDiagram::drawStyledSegment(Context& c, Point from, Point to, int style,
                                         int widthPixels, Rgb colour) const
{
    if (!isMarkerStyle(style)) {
        // A pen style, as one-pixel lines side by side across the line's width.
        c.canvas.setPen(colour, 1, penStyleOf(style), PenMode::Copy);
        // Offsets run from -width/2: a width of 3 gives -1, 0, 1 and a width of 4 gives -2 to 1.
        for (int i = 0; i < widthPixels; ++i) {
            const int offset = i - widthPixels / 2;
            c.canvas.line({from.x, from.y + offset}, {to.x, to.y + offset});
        }
        return;
    }
    // At least 2 pixels between marks.
    const int spacing = std::max(2, c.px(m_options.markSpacing)); // pixels
    c.canvas.setPen(colour, std::max(1, c.px(1)), PenStyle::Solid, PenMode::Copy);
    for (const Mark& mark : styledMarks(from, to, spacing, style)) {
        // The mark radius is at least one pixel, however small the drawing.
        const int r = std::max(1, c.px(markSize(mark.shape))); // pixels
        const int x = mark.at.x, y = mark.at.y;
        switch (mark.shape) {
        case MarkShape::SmallSquare:
            c.canvas.setBrush(colour, BrushStyle::Solid);
            c.canvas.rectangle(x - r, y - r, x + r, y + r);
            break;
        case MarkShape::Square:
            c.canvas.setBrush(colour, BrushStyle::Clear);
            c.canvas.rectangle(x - r, y - r, x + r, y + r);
            break;
        case MarkShape::Circle:
            c.canvas.setBrush(colour, BrushStyle::Clear);
            c.canvas.ellipse(x - r, y - r, x + r, y + r);
            break;
        case MarkShape::Cross:
            c.canvas.line({x - r, y}, {x + r, y});
            c.canvas.line({x, y - r}, {x, y + r});
            break;
        case MarkShape::Triangle: {
            // Pointing down.
            const Point corners[] = {{x - r, y - r}, {x + r, y - r}, {x, y + r}};
            c.canvas.setBrush(colour, BrushStyle::Clear);
            c.canvas.polygon(corners);
            break;
        }
        }
    }
}

std::optional<int> SchoellerDiagram::slotAt(Point pixel) const
{
    // No drawing yet, or a drawing with no filled slot, gives no result.
    if (m_width <= 0 || m_slots.empty())
        return std::nullopt;
    const auto drawn = [&](int k) -> const SchoellerSlot* {
        for (const SchoellerSlot& s : m_slots)
            if (s.slot == k)
                return &s;
        return nullptr;
    };
    if (toThousandths(pixel.x, m_width) >= kLegendLeft) {
        // The margin is removed because legend rows were placed with it added.
        const int y = toThousandths(pixel.y, m_width) - m_margin; // thousandths
        // For example, y = 290 gives (290 - 200) / 30 = 3, so slot 3; values between rows round to
        // the nearest row.
        const int k = nearestEven(static_cast<double>(y - kLegendTop) / kLegendStep);
        if (k < 1 || k > kSchoellerSlotCount || !drawn(k))
            return std::nullopt;
        return k;
    }
    std::optional<int> nearest;
    // The strict comparison keeps the first slot on equal distances and ignores points at
    // kPickReach or farther.
    long long best = kPickReach;
    for (const SchoellerSlot& s : m_slots)
        for (int i = 0; i < kIonColumnCount; ++i) {
            if (!s.points.hasPoint(i))
                continue;
            const Point p = s.points.points[static_cast<size_t>(i)];
            // Stored points already include the margin, so only the width scaling applies.
            const long long dx = toPixels(p.x, m_width) - pixel.x;
            const long long dy = toPixels(p.y, m_width) - pixel.y;
            if (dx * dx + dy * dy < best) {
                best = dx * dx + dy * dy;
                nearest = s.slot;
            }
        }
    return nearest;
}

void SchoellerDiagram::highlightSlot(platform::Canvas& canvas, int slot) const
{
    if (m_width <= 0)
        return;
    const SchoellerSlot* picked = nullptr;
    for (const SchoellerSlot& s : m_slots)
        if (s.slot == slot)
            picked = &s;
    if (!picked)
        return;
    // The height comes from the canvas, but the width and margin come from the last drawing, so
    // the highlight matches where the points were drawn.
    Context c{canvas, m_width, canvas.height(), m_margin};
    // Through the points that exist: a missing value has no place on its column.
    std::vector<Point> line;
    for (int i = 0; i < kIonColumnCount; ++i)
        if (picked->points.hasPoint(i)) {
            const Point p = picked->points.points[static_cast<size_t>(i)];
            line.push_back({c.px(p.x), c.px(p.y)});
        }
    canvas.setPen(kYellow, std::max(1, c.px(9)), PenStyle::Solid, PenMode::Xor);
    // A slot with a single point gets no line, only its legend mark.
    if (line.size() > 1)
        canvas.polyline(line);
    // The +10 matches the y of the legend sample line drawn by drawSlot.
    const int y = slot * kLegendStep + kLegendTop + 10; // thousandths
    canvas.setPen(kYellow, std::max(1, c.px(20)), PenStyle::Solid, PenMode::Xor);
    canvas.line(c.at(720, y), c.at(750, y));
}

} // namespace vsq::diagrams
