// The canvas over a QPainter: one implementation for bitmaps, SVG and PDF.
#pragma once

#include "platform/canvas/canvas.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>

#include <unordered_map>
#include <utility>

class QPainterPath;
class QPainter;

namespace vsq::platform {

class PainterCanvas : public Canvas {
public:
    // Draws with `painter` (not owned), already begun on its device, which is `width` x
    // `height` pixels. `image` (not owned, may be null) is the bitmap the painter draws on,
    // for pixel reads.
    PainterCanvas(QPainter& painter, int width, int height, QImage* image = nullptr);

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    bool exactPenModes() const override { return m_rasterOps; }

    void setPen(Rgb colour, int width, PenStyle style, PenMode mode) override;
    void setPenMode(PenMode mode) override;
    void setBrush(Rgb colour, BrushStyle style) override;
    void setFont(std::string_view family, int pixelHeight, bool bold, bool italic) override;
    void setFontColour(Rgb colour) override;

    void line(Point from, Point to) override;
    void polyline(std::span<const Point> points) override;
    void polygon(std::span<const Point> points) override;
    void ellipse(int left, int top, int right, int bottom) override;
    void rectangle(int left, int top, int right, int bottom) override;
    void fillRectangle(int left, int top, int right, int bottom) override;

    void text(int x, int y, std::string_view text, int angle, unsigned align) override;
    TextSize textSize(std::string_view text) const override;

    std::optional<Rgb> pixel(int x, int y) const override;

    // On bitmaps each key is drawn once into a small picture of its own, then copied: over
    // what lies below for Copy, ANDed into it for Mask (the picture drawn on white holds
    // white AND fill AND outline, exactly what the figure leaves).
    void stamp(const StampKey& key, Point centre, int reach, PenMode mode,
               const std::function<void(Canvas&, Point)>& draw) override;
    // Keys drawn so far, for tests and benchmarks.
    size_t stampCount() const { return m_stamps.size(); }

private:
    // The pens and brush a figure leaves behind.
    struct DrawingState {
        Rgb penColour;
        int penWidth = 1;
        PenStyle penStyle = PenStyle::Solid;
        PenMode mode = PenMode::Copy;
        Rgb brushColour;
        BrushStyle brushStyle = BrushStyle::Solid;
        Rgb fontColour;
    };
    struct Stamp {
        QImage picture;
        Point centre; // pixels of the picture where the figure's centre lies
        DrawingState after;
    };
    struct StampHash {
        size_t operator()(const std::pair<StampKey, int>& key) const;
    };

    // The painter's pen, brush and composition for the current mode. On vector surfaces, which
    // have no raster operations, Mask leaves white out (white AND x = x) and draws other colours
    // as they are; Xor draws the colour's complement (what it gives over the white page).
    void apply();
    QColor shown(Rgb colour) const;
    // Shapes painted with a pen that the mode turned invisible are skipped.
    bool penVisible() const;
    bool brushVisible() const;
    // True when a shape is both filled and outlined in XOR mode.
    bool xorBoth() const;
    // Such a shape, its fill kept off its outline.
    void xorShape(const QPainterPath& path);

    QPainter& m_painter;
    QImage* m_image;
    int m_width;
    int m_height;
    bool m_rasterOps; // QPainter raster operations: exact Mask and Xor
    Rgb m_penColour = kBlack;
    int m_penWidth = 1;
    PenStyle m_penStyle = PenStyle::Solid;
    PenMode m_mode = PenMode::Copy;
    Rgb m_brushColour = kWhite;
    BrushStyle m_brushStyle = BrushStyle::Solid;
    Rgb m_fontColour = kBlack;
    QFont m_font;
    // By key and by the parity of the centre (rounding halves to even makes odd and even
    // centres differ by a pixel).
    std::unordered_map<std::pair<StampKey, int>, Stamp, StampHash> m_stamps;
};

} // namespace vsq::platform
