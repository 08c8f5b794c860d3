// Canvas calls turned into QPainter calls; pen modes as raster operations where the surface
// has them.
#include "painter_canvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygon>
#include <QString>

#include <vector>

namespace vsq::platform {

namespace {

// Maps each canvas pen style to its Qt line style; the return after the switch gives a solid line
// for a value outside the listed enumerators.
Qt::PenStyle qtPenStyle(PenStyle style)
{
    switch (style) {
    case PenStyle::Solid: return Qt::SolidLine;
    case PenStyle::Dash: return Qt::DashLine;
    case PenStyle::Dot: return Qt::DotLine;
    case PenStyle::DashDot: return Qt::DashDotLine;
    case PenStyle::DashDotDot: return Qt::DashDotDotLine;
    }
    return Qt::SolidLine;
}

// Maps each canvas brush style to a Qt brush pattern; Clear becomes NoBrush here, though
// brushVisible already hides a Clear brush before this is used.
Qt::BrushStyle qtBrushStyle(BrushStyle style)
{
    switch (style) {
    case BrushStyle::Solid: return Qt::SolidPattern;
    case BrushStyle::Clear: return Qt::NoBrush;
    case BrushStyle::Horizontal: return Qt::HorPattern;
    case BrushStyle::Vertical: return Qt::VerPattern;
    case BrushStyle::ForwardDiagonal: return Qt::FDiagPattern;
    case BrushStyle::BackwardDiagonal: return Qt::BDiagPattern;
    case BrushStyle::Cross: return Qt::CrossPattern;
    case BrushStyle::DiagonalCross: return Qt::DiagCrossPattern;
    }
    return Qt::SolidPattern;
}

// Converts using the view's own length, so the text need not end in a zero byte.
QString qtText(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Copies the points in order into an integer polygon of the same size.
QPolygon qtPolygon(std::span<const Point> points)
{
    QPolygon polygon(static_cast<int>(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        polygon.setPoint(static_cast<int>(i), points[i].x, points[i].y);
    return polygon;
}

} // namespace

// The canvas starts from the painter's font and the default pen and brush (black solid pen of
// width 1, Copy, white solid brush); apply() pushes them to the painter at once, so the painter
// matches the fields before the first shape.
PainterCanvas::PainterCanvas(QPainter& painter, int width, int height, QImage* image)
    : m_painter(painter), m_image(image), m_width(width), m_height(height)
{
    // Only the raster engine (bitmaps) carries out raster operations; the SVG and PDF engines
    // claim the feature but write the shapes as if it were not set.
    const QPaintEngine* engine = painter.paintEngine();
    m_rasterOps = engine && engine->type() == QPaintEngine::Raster;
    m_font = painter.font();
    apply();
}

// A width below 1 becomes 1. Every setter ends in apply(), which keeps the painter's pen, brush
// and composition in step with the fields.
void PainterCanvas::setPen(Rgb colour, int width, PenStyle style, PenMode mode)
{
    m_penColour = colour;
    m_penWidth = width < 1 ? 1 : width;
    m_penStyle = style;
    m_mode = mode;
    apply();
}

// Colours are applied again too, because shown() and the visibility tests depend on the mode.
void PainterCanvas::setPenMode(PenMode mode)
{
    m_mode = mode;
    apply();
}

void PainterCanvas::setBrush(Rgb colour, BrushStyle style)
{
    m_brushColour = colour;
    m_brushStyle = style;
    apply();
}

// The font is not part of apply(): it goes straight to the painter, with the pixel height raised
// to at least 1.
void PainterCanvas::setFont(std::string_view family, int pixelHeight, bool bold, bool italic)
{
    m_font = QFont(qtText(family));
    m_font.setPixelSize(pixelHeight < 1 ? 1 : pixelHeight);
    m_font.setBold(bold);
    m_font.setItalic(italic);
    m_painter.setFont(m_font);
}

// Only stored: text() sets it as the pen for the duration of each string.
void PainterCanvas::setFontColour(Rgb colour) { m_fontColour = colour; }

// On a vector surface in Xor mode, red (255,0,0) is drawn as (0,255,255), which is red XOR white.
// On bitmaps the colour is kept and the raster operation combines it.
QColor PainterCanvas::shown(Rgb colour) const
{
    if (m_mode == PenMode::Xor && !m_rasterOps)
        return QColor(255 - colour.red, 255 - colour.green, 255 - colour.blue);
    return QColor(colour.red, colour.green, colour.blue);
}

// False only on a vector surface in Mask mode with a white pen.
bool PainterCanvas::penVisible() const
{
    return !(m_mode == PenMode::Mask && !m_rasterOps && m_penColour == kWhite);
}

bool PainterCanvas::brushVisible() const
{
    if (m_brushStyle == BrushStyle::Clear)
        return false;
    return !(m_mode == PenMode::Mask && !m_rasterOps && m_brushColour == kWhite);
}

// Flat caps keep a line from reaching past its end points. Mask and Xor become AND and XOR
// operations only on bitmaps; elsewhere shapes draw over what lies below, with colours adjusted by
// shown().
void PainterCanvas::apply()
{
    QPen pen(shown(m_penColour));
    pen.setWidth(m_penWidth);
    pen.setStyle(qtPenStyle(m_penStyle));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::BevelJoin);
    m_painter.setPen(penVisible() ? pen : QPen(Qt::NoPen));
    m_painter.setBrush(brushVisible() ? QBrush(shown(m_brushColour), qtBrushStyle(m_brushStyle))
                                      : QBrush(Qt::NoBrush));
    QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
    if (m_rasterOps && m_mode == PenMode::Mask)
        composition = QPainter::RasterOp_SourceAndDestination;
    else if (m_rasterOps && m_mode == PenMode::Xor)
        composition = QPainter::RasterOp_SourceXorDestination;
    m_painter.setCompositionMode(composition);
    // Raster operations work on whole pixels: anti-aliased edges would be combined twice.
    m_painter.setRenderHint(QPainter::Antialiasing, false);
}

// Starts from the parity and folds in each field by multiplying by 1000003 and XORing. Going
// through unsigned turns a negative field into its wrapped value rather than a sign-extended one.
size_t PainterCanvas::StampHash::operator()(const std::pair<StampKey, int>& key) const
{
    size_t hash = static_cast<size_t>(key.second);
    for (int field : key.first.fields)
        hash = hash * 1000003u ^ static_cast<size_t>(static_cast<unsigned>(field));
    return hash;
}

void PainterCanvas::stamp(const StampKey& key, Point centre, int reach, PenMode mode,
                          const std::function<void(Canvas&, Point)>& draw)
{
    // A figure larger than this is drawn in place: its picture would cost more than it saves.
    constexpr int kLargestReach = 256; // pixels
    // The cached picture is only ever laid down by AND or by drawing over, so Xor figures, vector
    // surfaces and a negative or too large reach are drawn directly.
    if (!m_rasterOps || mode == PenMode::Xor || reach < 0 || reach > kLargestReach) {
        draw(*this, centre);
        return;
    }
    // Bit 0 is an odd x, bit 1 an odd y: centre (7,10) gives parity 1.
    const int parity = (centre.x & 1) | ((centre.y & 1) << 1);
    auto found = m_stamps.find({key, parity});
    if (found == m_stamps.end()) {
        // The picture's centre has the parity of the place drawn at, a pixel of margin round
        // the reach.
        const int base = reach + 2; // pixels
        // With reach 10, base is 12 and side 26; for centre (7,10), (7−12)&1 = 1 and (10−12)&1 =
        // 0, so at = (13,12), with the same parities as the centre.
        const Point at{base + ((centre.x - base) & 1), base + ((centre.y - base) & 1)};
        const int side = 2 * base + 2; // pixels
        Stamp made;
        made.centre = at;
        // A Mask picture is opaque white, so ANDing it leaves untouched pixels unchanged; a Copy
        // picture is transparent, so only the figure's pixels cover what lies below.
        if (mode == PenMode::Mask) {
            made.picture = QImage(side, side, QImage::Format_RGB32);
            made.picture.fill(Qt::white);
        } else {
            made.picture = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
            made.picture.fill(Qt::transparent);
        }
        QPainter painter(&made.picture);
        // The figure starts from this new canvas's default pens, not the caller's. Passing the
        // image lets pixel reads inside draw see the picture.
        PainterCanvas canvas(painter, side, side, &made.picture);
        draw(canvas, at);
        // Ends painting before the picture is moved into the cache.
        painter.end();
        // Records the pens, brush and font colour the figure leaves, so each later copy can leave
        // the same state behind.
        made.after = {canvas.m_penColour, canvas.m_penWidth, canvas.m_penStyle, canvas.m_mode,
                      canvas.m_brushColour, canvas.m_brushStyle, canvas.m_fontColour};
        found = m_stamps.emplace(std::make_pair(key, parity), std::move(made)).first;
    }
    const Stamp& stamp = found->second;
    // Mask ANDs the picture in, so its white pixels leave the destination as it was.
    m_painter.setCompositionMode(mode == PenMode::Mask ? QPainter::RasterOp_SourceAndDestination
                                                       : QPainter::CompositionMode_SourceOver);
    // Places the picture's centre on the requested centre: centre (7,10) with stamp centre (13,12)
    // draws at (−6,−2).
    m_painter.drawImage(centre.x - stamp.centre.x, centre.y - stamp.centre.y, stamp.picture);
    const DrawingState& after = stamp.after;
    // The canvas ends as if the figure had been drawn in place. apply() also replaces the
    // composition mode set for the copy.
    m_penColour = after.penColour;
    m_penWidth = after.penWidth;
    m_penStyle = after.penStyle;
    m_mode = after.mode;
    m_brushColour = after.brushColour;
    m_brushStyle = after.brushStyle;
    m_fontColour = after.fontColour;
    apply();
}

void PainterCanvas::line(Point from, Point to)
{
    if (penVisible())
        m_painter.drawLine(from.x, from.y, to.x, to.y);
}

void PainterCanvas::polyline(std::span<const Point> points)
{
    // Fewer than two points draw nothing.
    if (penVisible() && points.size() >= 2)
        m_painter.drawPolyline(qtPolygon(points));
}

bool PainterCanvas::xorBoth() const
{
    return m_mode == PenMode::Xor && penVisible() && brushVisible();
}

// The fill is drawn without a pen, minus the area the pen's stroke covers; then the outline is
// drawn alone. The pen and brush saved first are restored afterwards.
void PainterCanvas::xorShape(const QPainterPath& path)
{
    // A pixel under both the fill and the outline would be inverted twice, so the fill stops
    // where the outline begins.
    const QPen pen = m_painter.pen();
    const QBrush brush = m_painter.brush();
    const QPainterPath outline = QPainterPathStroker(pen).createStroke(path);
    m_painter.setPen(Qt::NoPen);
    m_painter.drawPath(path.subtracted(outline));
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawPath(path);
    m_painter.setBrush(brush);
}

void PainterCanvas::polygon(std::span<const Point> points)
{
    // Fewer than two points, or a pen and brush both invisible, draw nothing.
    if (points.size() < 2 || (!penVisible() && !brushVisible()))
        return;
    const QPolygon polygon = qtPolygon(points);
    if (!xorBoth()) {
        m_painter.drawPolygon(polygon);
        return;
    }
    QPainterPath path;
    path.addPolygon(QPolygonF(polygon));
    // Closing the path joins the last point to the first, as drawPolygon does.
    path.closeSubpath();
    xorShape(path);
}

void PainterCanvas::ellipse(int left, int top, int right, int bottom)
{
    if (!penVisible() && !brushVisible())
        return;
    // Right and bottom are exclusive, while QRect's corner points are inclusive: left 0, right 10
    // gives a width of 10.
    const QRect box(QPoint(left, top), QPoint(right - 1, bottom - 1));
    if (!xorBoth()) {
        m_painter.drawEllipse(box);
        return;
    }
    QPainterPath path;
    path.addEllipse(QRectF(box));
    xorShape(path);
}

void PainterCanvas::rectangle(int left, int top, int right, int bottom)
{
    if (!penVisible() && !brushVisible())
        return;
    const QRect box(QPoint(left, top), QPoint(right - 1, bottom - 1));
    if (!xorBoth()) {
        m_painter.drawRect(box);
        return;
    }
    QPainterPath path;
    path.addRect(QRectF(box));
    xorShape(path);
}

void PainterCanvas::fillRectangle(int left, int top, int right, int bottom)
{
    // Only the brush is used; no outline is drawn.
    if (brushVisible())
        m_painter.fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)),
                           m_painter.brush());
}

// Right alignment wins over horizontal centring, and bottom over vertical centre over baseline. A
// string 40 pixels wide and centred starts at x − 20.
void PainterCanvas::text(int x, int y, std::string_view text, int angle, unsigned align)
{
    if (text.empty())
        return;
    const QString qtString = qtText(text);
    const QFontMetrics metrics(m_font, m_painter.device());
    const int w = metrics.horizontalAdvance(qtString);
    const int h = metrics.height();
    int left = 0;
    if (align & textAlign::kRight)
        left = -w;
    else if (align & textAlign::kHorizontalCentre)
        left = -w / 2;
    int top = 0;
    if (align & textAlign::kBottom)
        top = -h;
    else if (align & textAlign::kVerticalCentre)
        top = -h / 2;
    else if (align & textAlign::kBaseline)
        top = -metrics.ascent();

    // save() and restore() keep the translation, rotation, text anti-aliasing and the font-colour
    // pen from outliving this string.
    m_painter.save();
    // Text is anti-aliased only in Copy mode.
    m_painter.setRenderHint(QPainter::TextAntialiasing, m_mode == PenMode::Copy);
    m_painter.translate(x, y);
    if (angle != 0)
        m_painter.rotate(-angle / 10.0); // tenths of a degree, counter-clockwise on the page
    // A visible brush paints the text's box behind it.
    if (brushVisible())
        m_painter.fillRect(QRect(left, top, w, h), m_painter.brush());
    m_painter.setPen(QPen(shown(m_fontColour)));
    m_painter.drawText(QRect(left, top, w, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                       qtString);
    m_painter.restore();
}

TextSize PainterCanvas::textSize(std::string_view text) const
{
    // Uses the same metrics as text(), on the painter's device, so sizes match what is drawn.
    const QFontMetrics metrics(m_font, m_painter.device());
    return {metrics.horizontalAdvance(qtText(text)), metrics.height(), metrics.ascent()};
}

std::optional<Rgb> PainterCanvas::pixel(int x, int y) const
{
    // No value without a bitmap or outside it; alpha is not reported.
    if (!m_image || x < 0 || y < 0 || x >= m_image->width() || y >= m_image->height())
        return std::nullopt;
    const QRgb value = m_image->pixel(x, y);
    return Rgb{qRed(value), qGreen(value), qBlue(value)};
}

} // namespace vsq::platform
