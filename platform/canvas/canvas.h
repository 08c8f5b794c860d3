// The drawing surface every diagram draws on: pens, brushes, shapes, pixel reads and text, in
// the surface's own pixels (y grows downward).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vsq::platform {

struct Rgb {
    int red = 0;   // 0 to 255
    int green = 0; // 0 to 255
    int blue = 0;  // 0 to 255

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};

struct Point {
    int x = 0; // pixels
    int y = 0; // pixels

    friend bool operator==(const Point&, const Point&) = default;
};

enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot };

// How a pen or brush combines with what lies below.
enum class PenMode {
    Copy, // the colour replaces the pixel
    Mask, // pixel = pixel AND colour: white leaves it, a colour tints it
    Xor,  // pixel = pixel XOR colour: drawing twice restores it
};

enum class BrushStyle {
    Solid,
    Clear, // shapes are outlined only
    Horizontal,
    Vertical,
    ForwardDiagonal,
    BackwardDiagonal,
    Cross,
    DiagonalCross,
};

// Text placement about the anchor point, before rotation.
namespace textAlign {
inline constexpr unsigned kLeft = 0x1;
inline constexpr unsigned kRight = 0x2;
inline constexpr unsigned kHorizontalCentre = 0x4;
inline constexpr unsigned kTop = 0x10;
inline constexpr unsigned kBottom = 0x20;
inline constexpr unsigned kVerticalCentre = 0x40;
inline constexpr unsigned kBaseline = 0x80;
inline constexpr unsigned kTopLeft = kLeft | kTop;
} // namespace textAlign

struct TextSize {
    int width = 0;  // pixels
    int height = 0; // pixels, ascent plus descent
    int ascent = 0; // pixels, from the top to the baseline
};

// Everything that makes a small figure look the same wherever it is drawn (for a group symbol:
// its radius, vertices, pen width, flags and colours). Two figures with equal keys drawn about
// centres of the same parity have the same pixels about them.
struct StampKey {
    std::array<int, 12> fields{};
    friend bool operator==(const StampKey&, const StampKey&) = default;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual int width() const = 0;  // pixels
    virtual int height() const = 0; // pixels
    // True when pen modes Mask and Xor are exact (bitmaps); vector surfaces approximate them.
    virtual bool exactPenModes() const = 0;

    virtual void setPen(Rgb colour, int width, PenStyle style = PenStyle::Solid,
                        PenMode mode = PenMode::Copy) = 0; // width in pixels, 0 reads as 1
    virtual void setPenMode(PenMode mode) = 0;
    virtual void setBrush(Rgb colour, BrushStyle style = BrushStyle::Solid) = 0;
    // Font face, height in pixels (ascent plus descent), weight and slant.
    virtual void setFont(std::string_view family, int pixelHeight, bool bold = false,
                         bool italic = false) = 0;
    virtual void setFontColour(Rgb colour) = 0;

    virtual void line(Point from, Point to) = 0;
    virtual void polyline(std::span<const Point> points) = 0;
    // A closed polygon, filled with the brush and outlined with the pen.
    virtual void polygon(std::span<const Point> points) = 0;
    // The ellipse inscribed in the rectangle (left, top)-(right, bottom).
    virtual void ellipse(int left, int top, int right, int bottom) = 0;
    virtual void rectangle(int left, int top, int right, int bottom) = 0;
    // The rectangle filled with the brush, no outline.
    virtual void fillRectangle(int left, int top, int right, int bottom) = 0;

    // Text with its anchor at (x, y), turned counter-clockwise by `angle` tenths of a degree
    // about the anchor; `align` places the anchor on the text (textAlign flags). The brush
    // paints the text's box first unless it is clear.
    virtual void text(int x, int y, std::string_view text, int angle = 0,
                      unsigned align = textAlign::kTopLeft) = 0;
    virtual TextSize textSize(std::string_view text) const = 0;

    // The colour of a pixel; none on surfaces that cannot be read back (vector files) or
    // outside the surface.
    virtual std::optional<Rgb> pixel(int x, int y) const = 0;

    // A small figure drawn by `draw` about `centre`, reaching at most `reach` pixels from it,
    // in pen mode `mode` (Copy or Mask; the figure draws with that mode only). A bitmap may draw
    // each key once and copy its pixels to the next centres; the pens and brush are then left
    // as the figure left them. Other surfaces draw it every time.
    virtual void stamp(const StampKey& key, Point centre, int reach, PenMode mode,
                       const std::function<void(Canvas&, Point)>& draw)
    {
        (void)key;
        (void)reach;
        (void)mode;
        draw(*this, centre);
    }
};

} // namespace vsq::platform
