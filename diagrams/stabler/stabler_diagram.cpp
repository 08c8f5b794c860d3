/*
 * Draws the Stabler diagram on a canvas. traite_canvas resets the kept results, paints the
 * background and takes the filled Stiff slots of the document's table. It lays them out in one or
 * two columns, then draws the titles and each analysis' pair of bars. Positions are worked in
 * thousandths of the canvas width and turned into pixels through a Context, which also carries the
 * print margin added to each y. drawBar fills in the segments and name positions of the StablerBar
 * it is given, so drawnBars returns what the last drawing placed.
 */
#include "stabler_diagram.h"

#include "diagrams/frame/frame_units.h"

#include "engine/analysis_table.h"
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
namespace align = platform::textAlign;

namespace {

constexpr Rgb kGrey{128, 128, 128}; // the diagram's name
constexpr int kBarHeight = 20;      // thousandths, each of the two bars
constexpr int kTextHeight = 15;     // thousandths, segment names
constexpr int kInsideDrop = 5;      // thousandths: an inside name's top below the bar's top
constexpr int kTitleGap = 80;       // thousandths: the title line above the block

} // namespace

// The state of one drawing. px scales by the width alone, so vertical thousandths are also
// fractions of the width. at adds the margin to y only, so a y that already includes the margin
// must have it taken off before going through at.
struct StablerDiagram::Context {
    platform::Canvas& canvas;
    int width;  // pixels
    int margin; // thousandths

    int px(int thousandths) const { return toPixels(thousandths, width); }
    Point at(int x, int y) const { return {px(x), px(y + margin)}; }
};

StablerDiagram::StablerDiagram(const engine::Document& document,
                               const engine::SpeciesTable& species)
    : m_document(document), m_species(species)
{
}

// The legend text of a row is the trimmed cell under the option's legend header. When the legend
// has no header, or the table lacks that column, the name is an empty string, and drawBar then
// writes no name.
std::string StablerDiagram::nameOf(int row) const
{
    const engine::AnalysisTable& table = m_document.table;
    const std::string_view header = legendHeader(m_options.legend);
    const int column = header.empty() ? -1 : table.findColumn(header);
    return column < 0 ? std::string() : std::string(engine::trimmed(table.cell(row, column)));
}

// ion is an index in bar order, 0 to 9. The alkalinity segment takes the text set in the options
// instead of the fixed name.
std::string StablerDiagram::segmentName(int ion) const
{
    if (ion == static_cast<int>(StablerIon::Alkalinity))
        return m_options.alkalinityText;
    return std::string(stablerIonNames()[static_cast<size_t>(ion)]);
}

void StablerDiagram::drawText(Context& c, int x, int y, const std::string& text, Rgb colour,
                              unsigned alignment) const
{
    // An empty text returns before the pen mode, font colour or brush are changed.
    if (text.empty())
        return;
    c.canvas.setPenMode(PenMode::Copy);
    c.canvas.setFontColour(colour);
    c.canvas.setBrush(platform::kWhite, BrushStyle::Clear);
    c.canvas.text(x, y, text, 0, alignment);
}

void StablerDiagram::traite_canvas(platform::Canvas& canvas, char mode, int height, int width)
{
    // Output mode 'P' gets a 150-thousandth margin; every other mode gets none.
    Context c{canvas, width, mode == 'P' ? 150 : 0};
    // The kept results are reset before the size check. A drawing on an empty canvas therefore
    // leaves no bars, no layout and no warning from an earlier drawing.
    m_bars.clear();
    m_layout = StiffLayout{};
    m_noSlot = false;
    if (width <= 0 || height <= 0)
        return;

    canvas.setPen(platform::kWhite, 1, PenStyle::Solid, PenMode::Copy);
    canvas.setBrush(platform::kWhite, BrushStyle::Solid);
    canvas.fillRectangle(0, 0, width, height);
    canvas.setPen(platform::kBlack, 1, PenStyle::Solid, PenMode::Mask);
    canvas.setFont(m_options.font, c.px(kTextHeight));
    if (mode == 'E') {
        canvas.setBrush(platform::kWhite, BrushStyle::Clear);
        // The frame of mode 'E' is drawn with the black pen set above. Its bottom is the canvas
        // height converted to thousandths and back, so it spans the whole canvas.
        canvas.rectangle(0, 0, c.px(1000), c.px(toThousandths(height, width)));
    }

    const engine::AnalysisTable& table = m_document.table;
    const std::vector<FilledSlot> filled = filledSlots(stiffSlots(table));
    const int n = static_cast<int>(filled.size());
    // Only a table with analyses but no filled slot raises the warning; an empty table does not.
    m_noSlot = n == 0 && table.analysisCount() > 0;
    m_layout = stablerLayout(n, m_options.pitch, verticalExtent({width, height}));

    drawTitles(c);
    // Bar k of a column shows the filled slots in slot order, as the Stiff polygons do.
    for (int column = 1; column <= m_layout.columns; ++column) {
        const StiffFrame& frame = m_layout.frames[static_cast<size_t>(column - 1)];
        for (int k = 1; k <= frame.count; ++k) {
            // polygonIndex gives the 1-based rank among the filled slots, the same rank the Stiff
            // polygons use. A frame may have places beyond n, and those places are skipped.
            const int index = m_layout.polygonIndex(column, k);
            if (index < 1 || index > n)
                continue;
            StablerBar bar;
            bar.slot = filled[static_cast<size_t>(index - 1)].slot;
            bar.row = filled[static_cast<size_t>(index - 1)].row;
            bar.column = column;
            bar.k = k;
            bar.values = stablerValues(table, bar.row, m_species, m_options.alkalinityColumn);
            bar.shares = stablerShares(bar.values);
            // The margin is folded into top here. drawBar therefore reads bar.top straight through
            // px, and takes the margin off again before calling at.
            bar.top = m_layout.polygonTop(k) + c.margin;
            // drawBar writes this bar's segments and textX, so it must run before the copy is
            // pushed.
            drawBar(c, bar);
            m_bars.push_back(bar);
        }
    }
}

void StablerDiagram::drawTitles(Context& c) const
{
    // blockTop carries no margin. The title adds it by hand, and the name gets it through at.
    const int y0 = m_layout.blockTop;
    if (m_options.showTitle) {
        const std::string& title = m_document.stiff.placeTitle;
        c.canvas.setFont(m_options.font, c.px(m_options.titleSize), m_options.titleBold);
        const int top = c.px(y0 - kTitleGap + c.margin);
        const int left = 10, right = c.px(950); // the box: 10 pixels to 950 thousandths
        switch (m_options.placement) {
        case TitlePlacement::Right:
            drawText(c, right, top, title, m_options.namesColour, align::kRight | align::kTop);
            break;
        case TitlePlacement::Centre:
            drawText(c, (left + right) / 2, top, title, m_options.namesColour,
                     align::kHorizontalCentre | align::kTop);
            break;
        case TitlePlacement::Left:
            drawText(c, left, top, title, m_options.namesColour, align::kLeft | align::kTop);
            break;
        }
    }
    if (m_options.showName) {
        // Bottom-aligned at the block top, the name sits just above the first bars, starting at x
        // = 30.
        const Point p = c.at(30, y0);
        drawText(c, p.x, p.y, "Stabler", kGrey, align::kLeft | align::kBottom);
    }
}

void StablerDiagram::drawBar(Context& c, StablerBar& bar) const
{
    const StiffFrame& frame = m_layout.frames[static_cast<size_t>(bar.column - 1)];
    const int x0 = frame.left, length = frame.width;
    const int y = bar.top; // thousandths, margin included

    const std::string name = nameOf(bar.row);
    // Right-aligned at the bar start with a trailing space, the name ends one space left of the
    // bar.
    if (!name.empty()) {
        c.canvas.setFont(m_options.font, c.px(m_options.nameSize));
        drawText(c, c.px(x0), c.px(y), name + " ", m_options.namesColour,
                 align::kRight | align::kTop);
    }

    // The segment font must be set before the widths are measured, because textSize uses the
    // current font. The widths are converted to thousandths so they match the segment ends.
    c.canvas.setFont(m_options.font, c.px(kTextHeight));
    for (int half = 0; half < 2; ++half) {
        const int first = half * kBarIonCount;
        const std::span<const int, kBarIonCount> shares(bar.shares.data() + first,
                                                        kBarIonCount);
        const auto segments = segmentEnds(x0, length, shares);
        std::array<int, kBarIonCount> widths{};
        for (int i = 0; i < kBarIonCount; ++i)
            widths[static_cast<size_t>(i)] = toThousandths(
                c.canvas.textSize(segmentName(first + i)).width, c.width);
        const auto textX = segmentTextPositions(x0, segments, shares, widths);

        // Half 0 is the cation bar, with shares 0 to 4. Half 1 is the anion bar, with shares 5 to
        // 9, drawn kBarHeight lower, directly under the cation bar.
        const int barTop = y + half * kBarHeight;
        for (int i = 0; i < kBarIonCount; ++i) {
            const auto s = static_cast<size_t>(i);
            const auto ion = static_cast<size_t>(first + i);
            bar.segments[ion] = segments[s];
            bar.textX[ion] = textX[s];
            // A share of 0, or one truncated to no length, gives no rectangle. The pen takes the
            // fill colour so the outline matches the fill.
            if (segments[s].to > segments[s].from) {
                c.canvas.setPen(m_options.fill[ion], 1, PenStyle::Solid, PenMode::Copy);
                c.canvas.setBrush(m_options.fill[ion], BrushStyle::Solid);
                // barTop includes the margin and at adds it again, so it is subtracted first.
                const Point a = c.at(segments[s].from, barTop - c.margin);
                const Point b = c.at(segments[s].to, barTop + kBarHeight - c.margin);
                c.canvas.fillRectangle(a.x, a.y, b.x, b.y);
            }
        }
        for (int i = 0; i < kBarIonCount; ++i) {
            const auto s = static_cast<size_t>(i);
            const auto ion = static_cast<size_t>(first + i);
            // No position means a share of 0, so that segment gets no name.
            if (!textX[s])
                continue;
            const int x = c.px(*textX[s]);
            // Inside names hang kInsideDrop below their bar's top, each in its ion's text colour.
            // Outside, cation names stand on top of the cation bar and anion names hang from the
            // bottom of the anion bar, both in the names' colour.
            if (!m_options.outside)
                drawText(c, x, c.px(barTop + kInsideDrop), segmentName(first + i),
                         m_options.text[ion], align::kLeft | align::kTop);
            else if (half == 0) // cations above the bars
                drawText(c, x, c.px(y), segmentName(first + i), m_options.namesColour,
                         align::kLeft | align::kBottom);
            else // anions below them
                drawText(c, x, c.px(y + 2 * kBarHeight), segmentName(first + i),
                         m_options.namesColour, align::kLeft | align::kTop);
        }
    }
}

} // namespace vsq::diagrams
