/*
 * Draws the Stiff diagram on a canvas in one pass and keeps what it drew for the window to query.
 * traite_canvas resets all kept state, lays out one or two columns from the filled slots, and
 * builds each polygon's values and vertices. It then draws the titles, the frames with their
 * scales and ion labels, and finally the polygons over them. Positions are thousandths of the
 * drawing width, passed through a Context that adds the printer margin and converts to pixels, and
 * colours go through the options' filter. zoomAll reads the value found by the last drawing, so it
 * needs a drawing first.
 */
#include "stiff_diagram.h"

#include "diagrams/frame/frame_units.h"

#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/groups/group_style.h"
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
namespace align = platform::textAlign;

namespace {

constexpr Rgb kGrey{128, 128, 128}; // the diagram's name
constexpr int kNameHeight = 32;     // "Stiff", thousandths
constexpr int kMeqGap = 15;         // "Meq/L" from the frame's ends, thousandths
constexpr int kLabelGap = 6;        // ion labels from the frame's ends, thousandths
constexpr int kNameGap = 30;        // polygon names from the frame's left end, thousandths

} // namespace

// One drawing's surface and scale.
struct StiffDiagram::Context {
    platform::Canvas& canvas;
    int width;  // pixels
    int margin; // thousandths, added to every vertical position

    // px converts thousandths of the width to pixels. at does the same for a point, adding the
    // margin to y only.
    int px(int thousandths) const { return toPixels(thousandths, width); }
    Point at(int x, int y) const { return {px(x), px(y + margin)}; }
};

// Only the references are stored; nothing is read until traite_canvas.
StiffDiagram::StiffDiagram(const engine::Document& document, const engine::SpeciesTable& species)
    : m_document(document), m_species(species)
{
}

Rgb StiffDiagram::panel(int index) const
{
    // Indices outside 1 to 4 take the nearest panel, so 0 gives panel 1 and 7 gives panel 4.
    const auto i = static_cast<size_t>(std::clamp(index, 1, 4) - 1);
    return filtered(m_options.filter, rgbOf(m_document.stiff.colours[i]));
}

std::string StiffDiagram::nameOf(int row) const
{
    const engine::AnalysisTable& table = m_document.table;
    // An empty legend header, or a header the table lacks, gives an empty name, which the
    // non-compact drawing skips.
    const std::string_view header = legendHeader(m_options.legend);
    const int column = header.empty() ? -1 : table.findColumn(header);
    return column < 0 ? std::string() : std::string(engine::trimmed(table.cell(row, column)));
}

Rgb StiffDiagram::groupFill(int row) const
{
    const engine::AnalysisTable& table = m_document.table;
    const int column = table.groupColumn();
    // Without a group column every row takes entry 0. The clamp keeps any other group number
    // within the colour entries 0 to kGroups.
    const int entry = column < 0 ? 0
                                 : engine::colourEntryOfGroupCell(table.cell(row, column),
                                                                  table.decimalSeparator());
    const auto e = static_cast<size_t>(std::clamp(entry, 0, engine::Document::kGroups));
    return groupColours(m_options.filter, m_document.colours[e]).fill;
}

void StiffDiagram::drawText(Context& c, int x, int y, const std::string& text, Rgb colour,
                            unsigned alignment) const
{
    // Empty text is skipped. The clear brush leaves the background under the glyphs unpainted.
    if (text.empty())
        return;
    c.canvas.setPenMode(PenMode::Copy);
    c.canvas.setFontColour(colour);
    c.canvas.setBrush(platform::kWhite, BrushStyle::Clear);
    c.canvas.text(x, y, text, 0, alignment);
}

bool StiffDiagram::zoomAll()
{
    // A value read by the last drawing is needed. When none is found, the options' scale stays as
    // it was.
    if (!m_read)
        return false;
    const std::optional<StiffScale> zoomed = diagrams::zoomAll(*m_read);
    if (!zoomed)
        return false;
    m_options.scale = *zoomed;
    return true;
}

void StiffDiagram::traite_canvas(platform::Canvas& canvas, char mode, int height, int width)
{
    // Only the printer mode gets a margin, 150 thousandths added to every vertical position.
    Context c{canvas, width, mode == 'P' ? 150 : 0};
    // All kept state is reset before the size test, so a zero-size canvas keeps no polygons or
    // value read from an earlier drawing.
    m_polygons.clear();
    m_read.reset();
    m_layout = StiffLayout{};
    // The drawing uses a sound copy of the scale while the options keep what was asked.
    // m_scaleRefused tells the window that the asked max or step was replaced.
    m_scale = soundScale(m_options.scale);
    m_scaleRefused = !validScaleMax(m_options.scale.max) ||
                     !validScaleStep(m_options.scale.step, m_options.scale.max);
    m_noSlot = false;
    if (width <= 0 || height <= 0)
        return;

    // Prologue: the white page, the default pen and font, the drawing's border on screen.
    canvas.setPen(platform::kWhite, 1, PenStyle::Solid, PenMode::Copy);
    canvas.setBrush(platform::kWhite, BrushStyle::Solid);
    canvas.fillRectangle(0, 0, width, height);
    canvas.setPen(platform::kBlack, 1, PenStyle::Solid, PenMode::Mask);
    canvas.setFont(m_options.font, c.px(m_options.ionTextSize));
    if (mode == 'E') {
        canvas.setBrush(platform::kWhite, BrushStyle::Clear);
        // The border is as tall as the canvas, measured in thousandths of its width.
        canvas.rectangle(0, 0, c.px(1000), c.px(toThousandths(height, width)));
    }

    // A chosen paper replaces the diagram, so the polygon list and value read stay empty.
    if (m_options.graphPaper) {
        drawGraphPaper(canvas, *m_options.graphPaper, height, width);
        return;
    }

    const engine::AnalysisTable& table = m_document.table;
    const std::vector<FilledSlot> filled = filledSlots(stiffSlots(table));
    const int n = static_cast<int>(filled.size());
    // The flag is set only when there are analyses, so an empty table raises no message.
    m_noSlot = n == 0 && table.analysisCount() > 0;
    m_layout = stiffLayout(n, m_options.pitch, verticalExtent({width, height}), m_options.compact,
                           m_options.firstColumnMost);

    // Polygon k of a column shows the filled slots in slot order, so that a gap in the slot
    // numbers neither hides a later slot nor shows one twice.
    for (int column = 1; column <= m_layout.columns; ++column) {
        const StiffFrame& frame = m_layout.frames[static_cast<size_t>(column - 1)];
        for (int k = 1; k <= frame.count; ++k) {
            // polygonIndex turns a place in a column into a rank among the filled slots. Ranks
            // outside 1 to n are skipped.
            const int index = m_layout.polygonIndex(column, k);
            if (index < 1 || index > n)
                continue;
            const FilledSlot& s = filled[static_cast<size_t>(index - 1)];
            StiffPolygon p;
            p.slot = s.slot;
            p.row = s.row;
            p.column = column;
            p.k = k;
            p.values = stiffValues(table, s.row, m_species);
            // The stored vertices are in thousandths with the margin included. drawPolygon
            // computes its pixel corners afresh.
            p.vertices = stiffVertices(p.values, frame, m_layout.polygonTop(k) + c.margin,
                                       m_layout.rowPitch, m_scale.max);
            // m_read ends as the largest meq/L over all built polygons and stays empty without
            // any.
            m_read = std::max(m_read.value_or(0.0), p.values.largest());
            m_polygons.push_back(p);
        }
    }

    // Titles and frames come first and the polygons last, so the polygons cover the frames' scale
    // lines.
    if (!m_options.polygonsOnly)
        drawTitles(c);
    for (int column = 1; column <= m_layout.columns; ++column) {
        const StiffFrame& frame = m_layout.frames[static_cast<size_t>(column - 1)];
        if (m_options.polygonsOnly)
            continue;
        drawFrame(c, frame);
        // Compact mode superposes the polygons: their labels once per frame.
        if (m_options.compact)
            drawIonLabels(c, frame, m_layout.polygonTop(1));
        else
            for (int k = 1; k <= frame.count; ++k)
                drawIonLabels(c, frame, m_layout.polygonTop(k));
    }
    for (const StiffPolygon& p : m_polygons)
        drawPolygon(c, p);
}

void StiffDiagram::drawTitles(Context& c) const
{
    const int y0 = m_layout.blockTop;
    if (m_options.showTitle) {
        const std::string& title = m_document.stiff.placeTitle;
        c.canvas.setFont(m_options.font, c.px(m_options.titleSize), m_options.titleBold);
        // The box from 10 pixels to 950 thousandths, its top h above the block.
        const int top = c.px(y0 - m_layout.titleGap + c.margin);
        // left is already in pixels, while right is converted from 950 thousandths.
        const int left = 10, right = c.px(950);
        const Rgb black = filtered(m_options.filter, platform::kBlack);
        switch (m_options.placement) {
        case TitlePlacement::Right:
            drawText(c, right, top, title, black, align::kRight | align::kTop);
            break;
        case TitlePlacement::Centre:
            drawText(c, (left + right) / 2, top, title, black,
                     align::kHorizontalCentre | align::kTop);
            break;
        case TitlePlacement::Left:
            drawText(c, left, top, title, black, align::kLeft | align::kTop);
            break;
        }
    }
    if (m_options.showName) {
        c.canvas.setFont(m_options.font, c.px(kNameHeight), true);
        // Bottom-aligned at the block top, the name sits just above the frames, 30 thousandths
        // from the left.
        const Point p = c.at(30, y0);
        drawText(c, p.x, p.y, "Stiff", filtered(m_options.filter, kGrey),
                 align::kLeft | align::kBottom);
    }
}

void StiffDiagram::drawFrame(Context& c, const StiffFrame& frame) const
{
    // All frames share the block's top and bottom; only their horizontal span differs.
    const int top = m_layout.blockTop, bottom = m_layout.blockBottom(); // thousandths
    const int o = frame.centre();
    const int left = frame.left, right = frame.left + frame.width;
    const Rgb colour = panel(3);
    const auto scaled = [&](double v) { return scaleLength(v, frame.width, m_scale.max); };

    c.canvas.setFont(m_options.font, c.px(m_options.ionTextSize));
    const std::string unit = "Meq/L";
    // "Meq/L" is drawn four times, 15 thousandths beyond each end of the frame, above its top edge
    // and below its bottom edge.
    drawText(c, c.at(left - kMeqGap, top).x, c.at(0, top).y, unit, colour,
             align::kRight | align::kBottom);
    drawText(c, c.at(left - kMeqGap, bottom).x, c.at(0, bottom).y, unit, colour,
             align::kRight | align::kTop);
    drawText(c, c.at(right + kMeqGap, top).x, c.at(0, top).y, unit, colour,
             align::kLeft | align::kBottom);
    drawText(c, c.at(right + kMeqGap, bottom).x, c.at(0, bottom).y, unit, colour,
             align::kLeft | align::kTop);

    if (!m_options.transparent) {
        c.canvas.setPen(platform::kWhite, 1, PenStyle::Solid, PenMode::Copy);
        c.canvas.setBrush(platform::kWhite, BrushStyle::Solid);
        // scaled(max) is half the frame width, so the white fill spans 150 each side of a 300-wide
        // frame's centre.
        const Point a = c.at(o - scaled(m_scale.max), top);
        const Point b = c.at(o + scaled(m_scale.max), bottom);
        c.canvas.fillRectangle(a.x, a.y, b.x, b.y);
    }
    c.canvas.setPen(colour, 1, PenStyle::Solid, PenMode::Mask);
    c.canvas.line(c.at(left, top), c.at(right, top));
    c.canvas.line(c.at(left, bottom), c.at(right, bottom));

    const char separator = m_document.table.decimalSeparator();
    // With max 10, step 1 and a 300-wide frame, d is 15 x v. This draws the centre line and lines
    // at 15, 30 ... 150 to each side, each labelled above and below in the table's decimal
    // separator.
    for (const double v : scaleValues(m_scale)) {
        const int d = scaled(v);
        // The centre line 2 thousandths wide, the others one pixel.
        c.canvas.setPen(colour, v == 0 ? std::max(1, c.px(2)) : 1, PenStyle::Solid,
                        PenMode::Mask);
        const std::string figure = engine::formatGeneral(std::fabs(v), 6, separator);
        for (const int x : {o - d, o + d}) {
            c.canvas.line(c.at(x, top), c.at(x, bottom));
            drawText(c, c.px(x), c.at(0, top).y, figure, colour,
                     align::kHorizontalCentre | align::kBottom);
            drawText(c, c.px(x), c.at(0, bottom).y, figure, colour,
                     align::kHorizontalCentre | align::kTop);
            if (d == 0)
                break; // both sides meet on the axis
        }
    }
}

void StiffDiagram::drawIonLabels(Context& c, const StiffFrame& frame, int top) const
{
    const int size = m_options.ionTextSize;
    c.canvas.setFont(m_options.font, c.px(size));
    const int t = size / 2; // thousandths: the text's bottom half its height below the row
    const Rgb colour = panel(3);
    const auto& labels = stiffIonLabels();
    // The three rows lie rowPitch apart below top. Labels 0 to 2 go left of the frame and 3 to 5
    // right, so Na+K faces Cl, Ca faces HCO3+CO3 and Mg faces SO4+NO3, as in stiffVertices.
    for (int j = 1; j <= 3; ++j) {
        const int y = c.at(0, top + t + j * m_layout.rowPitch).y;
        drawText(c, c.px(frame.left - kLabelGap), y, std::string(labels[static_cast<size_t>(j - 1)]),
                 colour, align::kRight | align::kBottom);
        drawText(c, c.px(frame.left + frame.width + kLabelGap), y,
                 std::string(labels[static_cast<size_t>(j + 2)]), colour,
                 align::kLeft | align::kBottom);
    }
}

void StiffDiagram::drawPolygon(Context& c, const StiffPolygon& p) const
{
    const StiffFrame& frame = m_layout.frames[static_cast<size_t>(p.column - 1)];
    const int top = m_layout.polygonTop(p.k);
    const std::string name = nameOf(p.row);

    if (m_options.compact) {
        const Rgb colour = groupFill(p.row);
        const int pen = std::max(1, c.px(m_options.compactLineWidth));
        // In compact mode the name list stands in for per-polygon names. Each entry is a
        // 60-thousandth stroke in the group colour, 10 above the baseline, then the name.
        // nameListEntry places it from the total polygon count.
        if (!m_options.polygonsOnly && m_options.legend != SlotLegend::None) {
            const Point e = nameListEntry(m_layout, static_cast<int>(m_polygons.size()),
                                          p.column, p.k, m_options.nameSpacing);
            c.canvas.setPen(colour, pen, PenStyle::Solid, PenMode::Copy);
            c.canvas.line(c.at(e.x, e.y - 10), c.at(e.x + 60, e.y - 10));
            c.canvas.setFont(m_options.font, c.px(m_options.nameSize), true);
            const Point t = c.at(e.x + 60, e.y);
            drawText(c, t.x, t.y, " " + name, panel(4), align::kLeft | align::kBottom);
        }
        // Compact outlines are unfilled and take the group colour. With transparency they are
        // drawn in Mask mode.
        c.canvas.setPen(colour, pen, PenStyle::Solid,
                        m_options.transparent ? PenMode::Mask : PenMode::Copy);
        c.canvas.setBrush(platform::kWhite, BrushStyle::Clear);
    } else {
        if (!m_options.polygonsOnly && !name.empty()) {
            c.canvas.setFont(m_options.font, c.px(m_options.nameSize), true);
            const int half = m_options.nameSize / 2;
            // The name sits left of the frame on the second vertex row, half a name height lower
            // so that it centres on that row.
            const Point t = c.at(frame.left - kNameGap, top + half + 2 * m_layout.rowPitch);
            drawText(c, t.x, t.y, name, panel(4), align::kRight | align::kBottom);
        }
        // Polygon fills come from the row's group colour when asked, else panel 2. The outline is
        // panel 1, 2 thousandths wide.
        const Rgb fill = m_options.groupFill ? groupFill(p.row) : panel(2);
        c.canvas.setPen(panel(1), std::max(1, c.px(2)), PenStyle::Solid,
                        m_options.transparent ? PenMode::Mask : PenMode::Copy);
        c.canvas.setBrush(fill, BrushStyle::Solid);
    }
    // Each length converted to pixels on its own, as the vertices in thousandths are.
    const auto corners = stiffVertices(p.values, frame, top + c.margin, m_layout.rowPitch,
                                       m_scale.max, c.width);
    c.canvas.polygon(corners);
}

} // namespace vsq::diagrams
