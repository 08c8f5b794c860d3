/*
 * Draws a Piper diagram onto a canvas and records where each analysis landed. traite_canvas is the
 * entry point: it clears the point and row lists, paints the page, then draws the titles, ion
 * labels, water types, each figure's grid and points, and the legend, in a fixed order. samples
 * turns each analysis row into cation and anion shares and figure coordinates. drawPoints converts
 * those to pixels through the layout's figures, filling m_cationPoints, m_anionPoints and
 * m_diamondPoints and the lists of rows left out. Positions are thousandths of the canvas width on
 * both axes, shifted down by the context's margin.
 */
#include "piper_diagram.h"

#include "piper_texts.h"

#include "diagrams/frame/frame_units.h"
#include "diagrams/frame/group_symbol.h"
#include "diagrams/frame/legend_entries.h"

#include "engine/analysis_table.h"
#include "engine/canonical_columns.h"
#include "engine/document.h"
#include "engine/groups/group_style.h"
#include "engine/language_table.h"
#include "engine/message.h"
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

// One drawing's surface and scale.
struct PiperDiagram::Context {
    platform::Canvas& canvas;
    int width;  // pixels
    int height; // pixels
    // 150 in mode 'P' and 0 otherwise; stored point positions have it subtracted again, so they do
    // not depend on the margin.
    int margin; // thousandths, added to every vertical position

    // Both axes scale by the width, so a vertical thousandth is the same length as a horizontal
    // one.
    int px(int thousandths) const { return toPixels(thousandths, width); }
    // Adds the margin to y before scaling; x is not shifted.
    Point at(int x, int y) const { return {px(x), px(y + margin)}; }
};

// Keeps references to the document and species table and a language table pointer that may be
// null; drawWaterTypes checks that pointer before use.
PiperDiagram::PiperDiagram(const engine::Document& document, const engine::SpeciesTable& species,
                           const engine::LanguageTable* texts)
    : m_document(document), m_species(species), m_texts(texts)
{
}

std::vector<PiperSample> PiperDiagram::samples() const
{
    const engine::AnalysisTable& table = m_document.table;
    const int ca = table.findColumn(header::calcium), mg = table.findColumn(header::magnesium);
    const int na = table.findColumn(header::sodium), k = table.findColumn(header::potassium);
    const int cl = table.findColumn(header::chloride), no3 = table.findColumn(header::nitrate);
    const int so4 = table.findColumn(header::sulphate);
    const int hco3 = table.findColumn(header::bicarbonate);
    const int co3 = table.findColumn(header::carbonate);
    const int tds = table.findColumn(header::tds);
    // A missing column (index below 0) reads as 0 meq/L, so an analysis without that ion is
    // treated as having none of it.
    const auto meq = [&](int row, int column) {
        return column < 0 ? 0.0 : static_cast<double>(table.valueMeq(row, column, m_species));
    };
    std::vector<PiperSample> samples;
    // A negative analysis count is clamped to 0 before the unsigned reserve.
    samples.reserve(static_cast<size_t>(std::max(table.analysisCount(), 0)));
    // Analysis rows run from 1 to analysisCount inclusive; each sample keeps its row for later
    // lookups in the table.
    for (int row = 1; row <= table.analysisCount(); ++row) {
        MajorIons ions;
        ions.ca = meq(row, ca);
        ions.mg = meq(row, mg);
        ions.na = meq(row, na);
        ions.k = meq(row, k);
        ions.cl = meq(row, cl);
        ions.no3 = meq(row, no3);
        ions.so4 = meq(row, so4);
        ions.hco3 = meq(row, hco3);
        ions.co3 = meq(row, co3);
        PiperSample s;
        s.row = row;
        s.cations = cationShares(ions);
        s.anions = anionShares(ions, m_options.withoutNitrate);
        // Records whether any share on each side is positive; drawPoints leaves a sample out when
        // either is false and leaveOutEmpty is set.
        s.hasCations = s.cations.ca + s.cations.mg + s.cations.naK > 0;
        s.hasAnions = s.anions.clNo3 + s.anions.so4 + s.anions.hco3Co3 > 0;
        s.cation = cationCoordinates(s.cations, m_options.cations);
        s.anion = anionCoordinates(s.anions, m_options.anions);
        s.diamond = diamondCoordinates(s.cations, s.anions, m_options.cations, m_options.anions);
        // 0 when there is no TDS column, and tdsCircleRadius receives that 0 as it is.
        s.tds = tds < 0 ? 0.0 : static_cast<double>(table.value(row, tds));
        samples.push_back(s);
    }
    return samples;
}

void PiperDiagram::drawText(Context& c, int x, int y, const std::string& text, int angle,
                            Rgb colour, bool background) const
{
    // Sets only the pen mode, font colour and brush, so the caller must already have chosen the
    // font and size.
    c.canvas.setPenMode(PenMode::Copy);
    c.canvas.setFontColour(filtered(m_options.filter, colour));
    // A solid white brush paints the box behind the text; a clear brush leaves the drawing showing
    // through.
    c.canvas.setBrush(platform::kWhite, background ? BrushStyle::Solid : BrushStyle::Clear);
    c.canvas.text(x, y, text, angle, platform::textAlign::kTopLeft);
}

void PiperDiagram::traite_canvas(platform::Canvas& canvas, char mode, int height, int width)
{
    // Mode 'P' shifts everything down by 150 thousandths.
    Context c{canvas, width, height, mode == 'P' ? 150 : 0};
    // The lists are cleared before the size check, so a zero-sized canvas leaves none from an
    // earlier drawing.
    m_cationPoints.clear();
    m_anionPoints.clear();
    m_diamondPoints.clear();
    m_emptyRows.clear();
    m_hiddenRows.clear();
    m_waterTypesUnavailable = false;
    if (width <= 0 || height <= 0)
        return;

    // Prologue: the white page (left unpainted for "transparent"), the default pen and font.
    if (m_options.filter != ColourFilter::Transparent) {
        canvas.setPen(platform::kWhite, 1, PenStyle::Solid, PenMode::Copy);
        canvas.setBrush(platform::kWhite, BrushStyle::Solid);
        canvas.fillRectangle(0, 0, width, height);
    }
    // Mask mode is used for the grids and symbols; drawText switches to Copy for text.
    canvas.setPen(platform::kBlack, 1, PenStyle::Solid, PenMode::Mask);
    canvas.setFont(m_options.font, c.px(25));
    if (mode == 'E') {
        canvas.setBrush(platform::kWhite, BrushStyle::Clear);
        // Mode 'E' frames the page; the height is converted to thousandths of the width so the
        // rectangle reaches the bottom edge.
        canvas.rectangle(0, 0, c.px(1000), c.px(toThousandths(height, width)));
    }

    drawTitles(c);
    if (!m_options.hideIonLabels)
        drawFixedTexts(c);
    // Titles and fixed texts change the font, so the default 25-thousandths font is set again
    // before the points are drawn.
    canvas.setFont(m_options.font, c.px(25));

    // Water types drawn before the points appear in any view; those drawn after the points appear
    // only in the global view.
    if (m_options.waterTypes == WaterTypes::BeforePoints)
        drawWaterTypes(c);

    const std::vector<PiperSample> all = samples();
    // A figure the view does not include is skipped, and its point list stays empty.
    const PiperLayout layout = piperLayout(m_options.view, width, c.margin);
    if (layout.hasCation) {
        drawTriangleGrid(c, layout.cation, false);
        // The letters 'C', 'A' and 'B' choose which coordinates of a sample are used and which
        // label marks apply.
        drawPoints(c, all, 'C', layout.cation, m_cationPoints);
    }
    if (layout.hasAnion) {
        drawTriangleGrid(c, layout.anion, true);
        drawPoints(c, all, 'A', layout.anion, m_anionPoints);
    }
    if (layout.hasDiamond) {
        drawDiamondGrid(c, layout.diamond);
        drawPoints(c, all, 'B', layout.diamond, m_diamondPoints);
    }
    if (m_options.showLegend)
        drawLegend(c);
    if (m_options.waterTypes == WaterTypes::AfterPoints && m_options.view == PiperView::Global)
        drawWaterTypes(c);

    // Each analysis once in the lists of rows left out.
    for (auto* rows : {&m_emptyRows, &m_hiddenRows}) {
        // drawPoints runs once per figure and can add the same row up to three times; sorting and
        // then unique leave one entry per row, in ascending order.
        std::sort(rows->begin(), rows->end());
        rows->erase(std::unique(rows->begin(), rows->end()), rows->end());
    }
}

void PiperDiagram::drawTitles(Context& c) const
{
    if (m_options.showTitle) {
        // The cation or anion view takes its own caption; the global view takes the document
        // title.
        const std::string& title =
            m_options.view == PiperView::Cations  ? m_document.piper.cationCaption
            : m_options.view == PiperView::Anions ? m_document.piper.anionCaption
                                                  : m_document.piper.title;
        c.canvas.setFont(m_options.font, c.px(m_options.titleSize), m_options.titleBold);
        // The text width in pixels centres the title across the whole canvas, 40 thousandths down
        // plus the margin.
        const int w = c.canvas.textSize(title).width;
        drawText(c, (c.width - w) / 2, c.px(40 + c.margin), title, 0, platform::kBlack, false);
    }
    if (m_options.showSecondTitle) {
        const std::string& title =
            m_options.secondTitle.empty() ? m_document.piper.secondTitle : m_options.secondTitle;
        c.canvas.setFont(m_options.font, c.px(m_options.titleSize), m_options.titleBold);
        const int w = c.canvas.textSize(title).width;
        // The second title sits 950 thousandths down, plus the margin.
        drawText(c, (c.width - w) / 2, c.px(950 + c.margin), title, 0, platform::kBlack, false);
    }
}

void PiperDiagram::drawFixedTexts(Context& c) const
{
    // Each group of placed texts shares one font size; positions go through c.at, so they follow
    // the margin.
    const auto place = [&](const std::vector<PlacedText>& texts, int size) {
        c.canvas.setFont(m_options.font, c.px(size));
        for (const PlacedText& t : texts) {
            const Point p = c.at(t.x, t.y);
            drawText(c, p.x, p.y, std::string(t.text), t.angle, platform::kBlack, false);
        }
    };
    if (m_options.view == PiperView::Global) {
        // The global labels depend on the cation and anion choices and on whether nitrate is left
        // out.
        place(globalIonLabels(m_options.cations, m_options.anions, m_options.withoutNitrate),
              m_options.ionLabelSize);
        place(globalScaleFigures(m_options.scaleFigureSize), m_options.scaleFigureSize);
    } else {
        // Single-figure views use fixed heights for labels and figures instead of the size
        // options.
        place(aloneIonLabels(m_options.view, m_options.withoutNitrate), kAloneLabelHeight);
        place(aloneScaleFigures(m_options.view), kAloneFigureHeight);
    }
}

void PiperDiagram::drawTriangleGrid(Context& c, const Figure& figure, bool anion) const
{
    const int side = figure.side; // pixels
    const auto segment = [&](int u1, int v1, int u2, int v2) {
        c.canvas.line(triangleOffset(figure, u1, v1), triangleOffset(figure, u2, v2));
    };
    const auto pen = [&](int width, PenStyle style) {
        c.canvas.setPen(platform::kBlack, width, style, PenMode::Mask);
    };
    for (int i = 0; i <= 10; ++i) {
        // Integer step: with side 300 and i = 3, d = 90, and the lines are (90, 0)-(90, 210), (0,
        // 90)-(210, 90) and (90, 0)-(0, 90) in triangle offsets.
        const int d = side * i / 10;
        // The three lines of step i: along v, along u, and parallel to the third side.
        const int lines[3][4] = {{d, 0, d, side - d}, {0, d, side - d, d}, {d, 0, 0, d}};
        // At i = 0 the first two lines are the two legs and the third is a single point; at i = 10
        // the first two collapse and the third is the outer side, so the border is drawn across
        // two passes.
        if (i == 0 || i == 10) {
            pen(2, PenStyle::Solid);
            for (const auto& l : lines)
                segment(l[0], l[1], l[2], l[3]);
        } else if (i == 5) {
            // The 50 % lines: each half of its own style, so that the reading direction shows.
            for (int n = 0; n < 3; ++n) {
                const auto& l = lines[n];
                const int mu = (l[0] + l[2]) / 2, mv = (l[1] + l[3]) / 2;
                bool firstDotted = n == 0;
                if (anion)
                    firstDotted = !firstDotted;
                pen(1, firstDotted ? PenStyle::Dot : PenStyle::Solid);
                segment(l[0], l[1], mu, mv);
                pen(1, firstDotted ? PenStyle::Solid : PenStyle::Dot);
                segment(mu, mv, l[2], l[3]);
            }
        } else {
            pen(1, PenStyle::Dot);
            for (const auto& l : lines)
                segment(l[0], l[1], l[2], l[3]);
        }
    }
}

void PiperDiagram::drawDiamondGrid(Context& c, const Figure& figure) const
{
    const int side = figure.side; // pixels
    for (int i = 0; i <= 10; ++i) {
        const int d = side * i / 10;
        // Borders are 2 pixels wide, the 10, 50 and 90 per cent lines are solid at 1 pixel, and
        // the rest are dotted.
        if (i == 0 || i == 10)
            c.canvas.setPen(platform::kBlack, 2, PenStyle::Solid, PenMode::Mask);
        else if (i == 1 || i == 5 || i == 9)
            c.canvas.setPen(platform::kBlack, 1, PenStyle::Solid, PenMode::Mask);
        else
            c.canvas.setPen(platform::kBlack, 1, PenStyle::Dot, PenMode::Mask);
        // One line across in each direction for each step, both placed through diamondOffset.
        c.canvas.line(diamondOffset(figure, d, 0), diamondOffset(figure, d, side));
        c.canvas.line(diamondOffset(figure, 0, d), diamondOffset(figure, side, d));
    }
}

void PiperDiagram::drawPoints(Context& c, const std::vector<PiperSample>& samples, char letter,
                              const Figure& figure, std::vector<PiperPoint>& points)
{
    const engine::AnalysisTable& table = m_document.table;
    const int groupColumn = table.findColumn(header::group);
    const int piperColumn = table.findColumn(header::piper);
    // Stays -1 when no label is chosen or the column is missing; labels are then skipped, but
    // points are still drawn and recorded.
    int labelColumn = -1;
    switch (m_options.labels) {
    case LabelField::None:
        break;
    case LabelField::Label:
        labelColumn = table.findColumn(header::label);
        break;
    case LabelField::Name:
        labelColumn = table.findColumn(header::name);
        break;
    case LabelField::Number:
        labelColumn = table.findColumn(header::number);
        break;
    case LabelField::Date:
        labelColumn = table.findColumn(header::date);
        break;
    }
    // The piper column marks labelled figures with C, A and L; the diamond's letter B maps to L.
    const char cellLetter = letter == 'B' ? 'L' : letter;
    const std::vector<engine::LabelPosition>& moved = letter == 'C'   ? m_document.labels.cation
                                                      : letter == 'A' ? m_document.labels.anion
                                                                      : m_document.labels.diamond;
    const int labelHeight = c.px(m_options.labelSize); // pixels
    points.reserve(samples.size());
    // The moved label of each row, looked up once (the last one stored for a row wins).
    std::vector<const engine::LabelPosition*> movedOfRow(
        static_cast<size_t>(std::max(table.rowCount(), 0)), nullptr);
    for (const engine::LabelPosition& m : moved)
        if (m.row > 0 && m.row < table.rowCount())
            movedOfRow[static_cast<size_t>(m.row)] = &m;

    for (const PiperSample& s : samples) {
        // Recorded in m_emptyRows and not drawn, so this row has no point in this figure's list.
        if (m_options.leaveOutEmpty && (!s.hasCations || !s.hasAnions)) {
            m_emptyRows.push_back(s.row);
            continue;
        }
        const auto style = engine::styleOfAnalysis(table, s.row, groupColumn,
                                                   m_document.piper.styles, m_document.legend);
        // No style means the row's group is not shown; the row is recorded in m_hiddenRows.
        if (!style) {
            m_hiddenRows.push_back(s.row);
            continue;
        }
        const Oblique& at = letter == 'C' ? s.cation : letter == 'A' ? s.anion : s.diamond;
        const Point p = letter == 'B' ? diamondPoint(figure, at) : trianglePoint(figure, at);

        // The stored label position starts at the point itself, in thousandths with the margin
        // removed, which matches the coordinates of a moved label.
        PiperPoint point{p,
                         s.row,
                         letter,
                         false,
                         {toThousandths(p.x, c.width), toThousandths(p.y, c.width) - c.margin}};
        // A moved label overrides that position. The point is pushed before any label test, so
        // every drawn symbol has an entry even without a label.
        if (const engine::LabelPosition* m = movedOfRow[static_cast<size_t>(s.row)]) {
            point.labelMoved = true;
            point.label = {static_cast<int>(m->labelX), static_cast<int>(m->labelY)};
        }
        points.push_back(point);

        // Clamped to 0..kGroups before indexing the document colours.
        const size_t entry =
            static_cast<size_t>(std::clamp(style->colourEntry, 0, engine::Document::kGroups));
        const SymbolColours colours = groupColours(m_options.filter, m_document.colours[entry]);
        const int symbolRadius = drawGroupSymbol(c.canvas, p.x, p.y, *style, colours, c.width);

        if (m_options.tdsCircles) {
            const int r =
                c.px(tdsCircleRadius(s.tds, m_options.tdsFactor, m_options.proportionalArea));
            Rgb pen = m_options.circleColour;
            if (m_options.circleGroupColour)
                pen = symbolRadius < r ? colours.fill : colours.border;
            c.canvas.setPen(filtered(m_options.filter, pen), m_options.circleWidth, PenStyle::Solid,
                            PenMode::Mask);
            c.canvas.setBrush(platform::kWhite, BrushStyle::Clear);
            // Draws the circle and a cross through its centre.
            c.canvas.ellipse(p.x - r, p.y - r, p.x + r, p.y + r);
            c.canvas.line({p.x - r, p.y}, {p.x + r, p.y});
            c.canvas.line({p.x, p.y - r}, {p.x, p.y + r});
        }

        if (m_options.labels == LabelField::None || labelColumn < 0)
            continue;
        const std::string_view marks = table.cell(s.row, piperColumn);
        // Only rows whose piper cell holds this figure's letter get a label.
        if (marks.find(cellLetter) == std::string_view::npos)
            continue;
        const std::string text(engine::trimmed(table.cell(s.row, labelColumn)));
        if (text.empty())
            continue;
        // Without a fixed label colour, the label takes the group's border colour.
        const Rgb colour = m_options.labelColour.value_or(colours.border);
        // The label gets a background unless labels are transparent or the whole drawing is.
        const bool background =
            !m_options.transparentLabels && m_options.filter != ColourFilter::Transparent;
        c.canvas.setFont(m_options.font, labelHeight);
        if (point.labelMoved) {
            // A leader from the point to the foot of the moved label.
            const int lx = point.label.x, ly = point.label.y + c.margin;
            // The leader's foot is half a label height plus 15 thousandths below the label top;
            // the leader runs from the point to the foot, then 30 thousandths to the right under
            // the text.
            const int footY = ly + m_options.labelSize / 2 + 15;
            c.canvas.setPen(filtered(m_options.filter, colour), 1, PenStyle::Solid, PenMode::Copy);
            const Point leader[] = {p, {c.px(lx), c.px(footY)}, {c.px(lx + 30), c.px(footY)}};
            c.canvas.polyline(leader);
            // The angle option is multiplied by ten before it is passed to the canvas.
            drawText(c, c.px(lx), c.px(ly), text, m_options.labelAngle * 10, colour, background);
        } else {
            // An unmoved label starts at the symbol's right edge, at the point's height.
            drawText(c, p.x + symbolRadius, p.y, text, m_options.labelAngle * 10, colour,
                     background);
        }
    }
}

void PiperDiagram::drawLegend(Context& c) const
{
    const int size = m_options.legendSize;         // thousandths
    const Point origin = m_options.legendPosition; // thousandths
    c.canvas.setFont(m_options.font, c.px(size));
    int k = 0;
    for (const LegendEntry& entry : legendEntries(m_document, m_document.piper.styles,
                                                  m_document.piper.styles, m_options.filter)) {
        // Row k sits size * k below the origin; the symbol is centred half a row down, and the
        // text starts 20 thousandths to the right at the top of the row.
        const Point symbol = c.at(origin.x, origin.y + size / 2 + size * k);
        drawGroupSymbol(c.canvas, symbol.x, symbol.y, entry.style, entry.colours, c.width);
        const Point text = c.at(origin.x + 20, origin.y + size * k);
        // The font is set again before each text, after the symbol has been drawn.
        c.canvas.setFont(m_options.font, c.px(size));
        drawText(c, text.x, text.y, entry.text, 0,
                 m_options.labelColour.value_or(entry.colours.border), false);
        ++k;
    }
}

void PiperDiagram::drawWaterTypes(Context& c)
{
    // The examples name the fields of the classic choices only.
    if (m_options.cations != CationChoice::CaMg || m_options.anions != AnionChoice::ClSo4) {
        // Other cation or anion choices only set this flag and draw nothing, not even the facies
        // boundaries; traite_canvas resets the flag on each drawing.
        m_waterTypesUnavailable = true;
        return;
    }
    if (m_options.view == PiperView::Global) {
        const int lineHeight = m_options.labelSize; // thousandths
        c.canvas.setFont(m_options.font, c.px(lineHeight));
        for (const WaterTypeColumn& column : waterTypeColumns())
            for (int n = column.first; n <= column.last; ++n) {
                const Point p =
                    c.at(column.x, column.y + (column.linesDown + n - column.first) * lineHeight);
                const std::string text =
                    m_texts ? m_texts->text(n) : engine::missingLanguageText(n);
                drawText(c, p.x, p.y, text, 0, kNavy, true);
            }
        c.canvas.setPen(filtered(m_options.filter, kNavy), 1, PenStyle::Solid, PenMode::Copy);
        for (const Segment& s : waterTypePointers())
            c.canvas.line(c.at(s.from.x, s.from.y), c.at(s.to.x, s.to.y));
    }
    // Facies boundaries are drawn in red, 2 pixels wide, in every view that reaches this line,
    // using the segments for that view.
    c.canvas.setPen(filtered(m_options.filter, {255, 0, 0}), 2, PenStyle::Solid, PenMode::Copy);
    for (const Segment& s : faciesBoundaries(m_options.view))
        c.canvas.line(c.at(s.from.x, s.from.y), c.at(s.to.x, s.to.y));
}

} // namespace vsq::diagrams
