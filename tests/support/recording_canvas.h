// A canvas that records what is drawn, for tests of geometry without pixels.
#pragma once

#include "platform/canvas/canvas.h"

#include <string>
#include <vector>

namespace vsq::test {

// One recorded drawing call, together with the pen, brush and font state in force when the call
// was made.
struct DrawnShape {
    enum class Kind { Line, Polyline, Polygon, Ellipse, Rectangle, Fill, Text } kind;
    std::vector<platform::Point> points; // lines, polygons; two corners for boxes; the anchor
    std::string text;
    int angle = 0; // tenths of a degree
    platform::Rgb pen;
    platform::Rgb brush;
    platform::BrushStyle brushStyle = platform::BrushStyle::Solid;
    platform::PenMode mode = platform::PenMode::Copy;
    platform::PenStyle penStyle = platform::PenStyle::Solid;
    int penWidth = 1;
    int fontHeight = 0;
};

// Each drawing call appends a DrawnShape instead of painting. Setters only change the state copied
// into later shapes, and pixel reads return nothing.
class RecordingCanvas : public platform::Canvas {
public:
    RecordingCanvas(int width, int height) : m_width(width), m_height(height) {}

    std::vector<DrawnShape> shapes;

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    bool exactPenModes() const override { return true; }
    void setPen(platform::Rgb colour, int width, platform::PenStyle style,
                platform::PenMode mode) override
    {
        m_pen = colour;
        m_penWidth = width;
        m_penStyle = style;
        m_mode = mode;
    }
    void setPenMode(platform::PenMode mode) override { m_mode = mode; }
    void setBrush(platform::Rgb colour, platform::BrushStyle style) override
    {
        m_brush = colour;
        m_brushStyle = style;
    }
    // Only the pixel height is kept; textSize uses it, and each shape stores it.
    void setFont(std::string_view, int pixelHeight, bool, bool) override
    {
        m_fontHeight = pixelHeight;
    }
    void setFontColour(platform::Rgb) override {}
    void line(platform::Point a, platform::Point b) override { add(DrawnShape::Kind::Line, {a, b}); }
    void polyline(std::span<const platform::Point> p) override
    {
        // The points are copied into the shape, so the caller's buffer need not outlive the call.
        add(DrawnShape::Kind::Polyline, {p.begin(), p.end()});
    }
    void polygon(std::span<const platform::Point> p) override
    {
        add(DrawnShape::Kind::Polygon, {p.begin(), p.end()});
    }
    void ellipse(int l, int t, int r, int b) override
    {
        // Boxes are stored as two corners, left-top then right-bottom.
        add(DrawnShape::Kind::Ellipse, {{l, t}, {r, b}});
    }
    void rectangle(int l, int t, int r, int b) override
    {
        add(DrawnShape::Kind::Rectangle, {{l, t}, {r, b}});
    }
    void fillRectangle(int l, int t, int r, int b) override
    {
        add(DrawnShape::Kind::Fill, {{l, t}, {r, b}});
    }
    void text(int x, int y, std::string_view text, int angle, unsigned) override
    {
        add(DrawnShape::Kind::Text, {{x, y}});
        // add leaves the text empty and the angle 0, so text shapes fill both in afterwards.
        shapes.back().text = text;
        shapes.back().angle = angle;
    }
    // The width is the byte count times half the font height: at height 10, "abcd" is 20 wide. The
    // third value is four fifths of the height, 8 for 10, with integer division.
    platform::TextSize textSize(std::string_view text) const override
    {
        // Monospaced: each byte half the height wide.
        return {static_cast<int>(text.size()) * m_fontHeight / 2, m_fontHeight,
                m_fontHeight * 4 / 5};
    }
    std::optional<platform::Rgb> pixel(int, int) const override { return std::nullopt; }

    // The pointers point into shapes and stay valid only while shapes is not grown or cleared.
    std::vector<const DrawnShape*> ofKind(DrawnShape::Kind kind) const
    {
        std::vector<const DrawnShape*> found;
        for (const DrawnShape& s : shapes)
            if (s.kind == kind)
                found.push_back(&s);
        return found;
    }

private:
    void add(DrawnShape::Kind kind, std::vector<platform::Point> points)
    {
        // Aggregate initialisation, so the values must follow the order in which DrawnShape
        // declares its fields.
        shapes.push_back({kind, std::move(points), {}, 0, m_pen, m_brush, m_brushStyle, m_mode,
                          m_penStyle, m_penWidth, m_fontHeight});
    }

    int m_width;
    int m_height;
    platform::Rgb m_pen;
    platform::Rgb m_brush = platform::kWhite;
    platform::BrushStyle m_brushStyle = platform::BrushStyle::Solid;
    platform::PenMode m_mode = platform::PenMode::Copy;
    platform::PenStyle m_penStyle = platform::PenStyle::Solid;
    int m_penWidth = 1;
    // Text is sized at 10 pixels until setFont is called.
    int m_fontHeight = 10;
};

} // namespace vsq::test
