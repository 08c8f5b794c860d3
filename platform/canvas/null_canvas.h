// A canvas that keeps nothing: for drawings run only for their positions (points files,
// picking lists), with text measured as if every letter were half its height wide.
#pragma once

#include "canvas.h"

namespace vsq::platform {

class NullCanvas : public Canvas {
public:
    NullCanvas(int width, int height) : m_width(width), m_height(height) {}

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    bool exactPenModes() const override { return true; }
    void setPen(Rgb, int, PenStyle, PenMode) override {}
    void setPenMode(PenMode) override {}
    void setBrush(Rgb, BrushStyle) override {}
    void setFont(std::string_view, int pixelHeight, bool, bool) override
    {
        m_fontHeight = pixelHeight;
    }
    void setFontColour(Rgb) override {}
    void line(Point, Point) override {}
    void polyline(std::span<const Point>) override {}
    void polygon(std::span<const Point>) override {}
    void ellipse(int, int, int, int) override {}
    void rectangle(int, int, int, int) override {}
    void fillRectangle(int, int, int, int) override {}
    void text(int, int, std::string_view, int, unsigned) override {}
    TextSize textSize(std::string_view text) const override
    {
        return {static_cast<int>(text.size()) * m_fontHeight / 2, m_fontHeight,
                m_fontHeight * 4 / 5};
    }
    std::optional<Rgb> pixel(int, int) const override { return std::nullopt; }

private:
    int m_width;
    int m_height;
    int m_fontHeight = 10; // pixels
};

} // namespace vsq::platform
