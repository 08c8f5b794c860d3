// The QPainter canvas: pen modes exact on bitmaps, never blank on vector files, rotated text.
#include "platform/qt/painter_canvas.h"
#include "platform/qt/picture_render.h"
#include "platform/qt/png_encoder.h"

#include <QImage>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace vsq::platform {
namespace {

Rgb at(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return {qRed(p), qGreen(p), qBlue(p)};
}

struct ModeCase {
    const char* name;
    PenMode mode;
    Rgb below;
    Rgb drawn;
    Rgb expected; // worked out bit by bit
};

class PenModes : public ::testing::TestWithParam<ModeCase> {};

// Fills the whole 40 by 40 image with the colour below, then draws a rectangle from 10,10 to 30,30
// with the pen mode under test. It checks three points: inside at 20,20, on the outline at 10,10,
// and at 5,5, which no drawing reaches and so must keep the colour below.
TEST_P(PenModes, CombineWithThePixelBelowOnBitmaps)
{
    const ModeCase& c = GetParam();
    const QImage image = renderImage(40, 40, [&](Canvas& canvas) {
        canvas.setPen(c.below, 1);
        canvas.setBrush(c.below, BrushStyle::Solid);
        canvas.fillRectangle(0, 0, 40, 40);
        canvas.setPen(c.drawn, 1, PenStyle::Solid, c.mode);
        canvas.setBrush(c.drawn, BrushStyle::Solid);
        canvas.rectangle(10, 10, 30, 30);
    });
    EXPECT_EQ(at(image, 20, 20), c.expected);
    EXPECT_EQ(at(image, 10, 10), c.expected) << "outline";
    EXPECT_EQ(at(image, 5, 5), c.below) << "outside";
}

// Worked through the other channels: Mask gives 100 AND 255 = 100 and 50 AND 0 = 0, while Xor
// gives 100 XOR 255 = 155 and 50 XOR 0 = 50. White is all ones, so Mask with white keeps every bit
// below, and Xor on white flips the drawn colour 0,255,255 to 255,0,0. Each case's name becomes
// the suffix of its test name.
INSTANTIATE_TEST_SUITE_P(
    Canvas, PenModes,
    ::testing::Values(
        // 200 = 11001000, 100 = 01100100: AND 01000000 = 64, XOR 10101100 = 172.
        ModeCase{"CopyReplaces", PenMode::Copy, {200, 100, 50}, {100, 255, 0}, {100, 255, 0}},
        ModeCase{"MaskAnds", PenMode::Mask, {200, 100, 50}, {100, 255, 0}, {64, 100, 0}},
        ModeCase{"MaskWhiteLeavesBelow", PenMode::Mask, {200, 100, 50}, kWhite, {200, 100, 50}},
        ModeCase{"XorOnWhiteComplements", PenMode::Xor, kWhite, {0, 255, 255}, {255, 0, 0}},
        ModeCase{"XorBits", PenMode::Xor, {200, 100, 50}, {100, 255, 0}, {172, 155, 50}}),
    [](const auto& info) { return std::string(info.param.name); });

// The same line is drawn twice with the same Xor colour, so each bit is flipped and then flipped
// back. For example, green goes 20 XOR 255 = 235, then 235 XOR 255 = 20, which leaves the fill
// unchanged.
TEST(PainterCanvas, XorTwiceRestoresThePicture)
{
    const QImage image = renderImage(30, 30, [](Canvas& canvas) {
        canvas.setBrush({10, 20, 30}, BrushStyle::Solid);
        canvas.fillRectangle(0, 0, 30, 30);
        canvas.setPen({0, 255, 255}, 1, PenStyle::Solid, PenMode::Xor);
        canvas.line({0, 15}, {29, 15});
        canvas.line({0, 15}, {29, 15});
    });
    EXPECT_EQ(at(image, 15, 15), (Rgb{10, 20, 30}));
}

// The point 20,5 lies one past the last column of a 20-pixel-wide bitmap, so the read there must
// come back empty.
TEST(PainterCanvas, ReadsBackPixelsOfBitmapsOnly)
{
    std::optional<Rgb> read, outside;
    (void)renderImage(20, 20, [&](Canvas& canvas) {
        canvas.setBrush({1, 2, 3}, BrushStyle::Solid);
        canvas.fillRectangle(0, 0, 20, 20);
        read = canvas.pixel(5, 5);
        outside = canvas.pixel(20, 5);
    });
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, (Rgb{1, 2, 3}));
    EXPECT_FALSE(outside.has_value());

    // This starts as true, so the check below also fails if the SVG callback never runs at all.
    bool vectorRead = true;
    auto svg = renderPicture(PictureFormat::Svg, 20, 20,
                             [&](Canvas& canvas) { vectorRead = canvas.pixel(5, 5).has_value(); });
    ASSERT_TRUE(svg.ok());
    EXPECT_FALSE(vectorRead);
}

TEST(PainterCanvas, TextTurnedAQuarterStandsUpright)
{
    // A long word turned by 90 degrees is taller than wide; unturned, wider than tall.
    for (int angle : {0, 900}) {
        SCOPED_TRACE(angle);
        const QImage image = renderImage(300, 300, [&](Canvas& canvas) {
            canvas.setFont("DejaVu Sans", 20);
            canvas.setFontColour(kBlack);
            canvas.setBrush(kWhite, BrushStyle::Clear);
            canvas.text(150, 150, "Piperdiagram", angle, textAlign::kTopLeft);
        });
        // The bounds start past the image on every side, so the first dark pixel sets all four of
        // them. If no dark pixel is found, right stays at -1.
        int left = 300, right = -1, top = 300, bottom = -1;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 300; ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, 0) << "no text drawn";
        if (angle == 0) {
            EXPECT_GT(right - left, 2 * (bottom - top));
            // The top-left anchor is at x 150, so unturned text must begin at or to the right of
            // it.
            EXPECT_GE(left, 150);
        } else {
            EXPECT_GT(bottom - top, 2 * (right - left));
            // One pixel of slack above the anchor row 150 allows for antialiasing.
            EXPECT_LE(bottom, 151) << "turned counter-clockwise: the text rises from its anchor";
        }
    }
}

TEST(PainterCanvas, TextMetricsGrowWithTheText)
{
    TextSize one, two;
    (void)renderImage(10, 10, [&](Canvas& canvas) {
        canvas.setFont("DejaVu Sans", 30);
        one = canvas.textSize("M");
        two = canvas.textSize("MM");
    });
    EXPECT_GT(one.width, 0);
    // The check expects exact doubling, so the two glyphs must add their widths with no kerning
    // between them.
    EXPECT_EQ(two.width, 2 * one.width);
    EXPECT_GE(one.height, 30);
    // The height must be at least the 30-point size, and the ascent must be strictly less, since
    // the height also holds the descent.
    EXPECT_LT(one.ascent, one.height);
}

// Every mode on each vector format: a file that holds a drawing (never an empty or failed one).
class VectorFiles : public ::testing::TestWithParam<PictureFormat> {};

TEST_P(VectorFiles, KeepMaskAndXorDrawingsVisible)
{
    // The ellipse and triangle are drawn once per mode, with a dotted pen and a hatched brush, so
    // every mode must give output that the vector writer keeps.
    auto picture = renderPicture(GetParam(), 100, 100, [](Canvas& canvas) {
        for (PenMode mode : {PenMode::Copy, PenMode::Mask, PenMode::Xor}) {
            canvas.setPen({200, 0, 0}, 2, PenStyle::Dot, mode);
            canvas.setBrush({0, 0, 200}, BrushStyle::DiagonalCross);
            canvas.ellipse(10, 10, 90, 90);
            canvas.polygon(std::vector<Point>{{10, 10}, {50, 90}, {90, 10}});
        }
    });
    ASSERT_TRUE(picture.ok()) << picture.error;
    if (GetParam() == PictureFormat::Pdf) {
        // rfind with position 0 only matches at the start, so this checks that the bytes begin
        // with the PDF header.
        EXPECT_EQ(picture.bytes.rfind("%PDF", 0), 0u);
        return;
    }
    // Only SVG is XML. Every start element is counted, and a parse error fails the test even when
    // enough elements were read.
    QXmlStreamReader xml(QByteArray::fromStdString(picture.bytes));
    int elements = 0;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement)
            ++elements;
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(elements, 3);
    // The mask drawing of a non-white colour is kept (vector files have no raster operations).
    EXPECT_NE(picture.bytes.find("#c80000"), std::string::npos);
}

// Only bitmaps apply the pen modes exactly. On a bitmap, Mask with white leaves the pixels below
// unchanged, so the SVG writer must drop the white fill rather than paint over what lies below,
// while keeping the blue outline (0000c8 is 0,0,200).
TEST(PainterCanvas, OnlyBitmapsAreExactAndSvgLeavesMaskedWhiteOut)
{
    bool bitmapExact = false, svgExact = true, pdfExact = true;
    (void)renderImage(10, 10, [&](Canvas& canvas) { bitmapExact = canvas.exactPenModes(); });
    auto pdf = renderPicture(PictureFormat::Pdf, 10, 10,
                             [&](Canvas& canvas) { pdfExact = canvas.exactPenModes(); });
    auto svg = renderPicture(PictureFormat::Svg, 100, 100, [&](Canvas& canvas) {
        svgExact = canvas.exactPenModes();
        // An unfilled symbol: white brush, coloured outline, mask mode.
        canvas.setPen({0, 0, 200}, 2, PenStyle::Solid, PenMode::Mask);
        canvas.setBrush(kWhite, BrushStyle::Solid);
        canvas.rectangle(10, 10, 90, 90);
    });
    EXPECT_TRUE(bitmapExact);
    EXPECT_FALSE(pdfExact);
    EXPECT_FALSE(svgExact);
    ASSERT_TRUE(svg.ok());
    EXPECT_NE(svg.bytes.find("#0000c8"), std::string::npos) << "the outline stays";
    EXPECT_EQ(svg.bytes.find("fill=\"#ffffff\""), std::string::npos) << "no white fill covers";
}

INSTANTIATE_TEST_SUITE_P(Canvas, VectorFiles,
                         ::testing::Values(PictureFormat::Svg, PictureFormat::Pdf),
                         [](const auto& info) {
                             // These strings become the suffixes of the parameterised test names.
                             return info.param == PictureFormat::Svg ? "Svg" : "Pdf";
                         });

TEST(PictureRender, BitmapFormatsCarryTheirSignatures)
{
    // Each format is paired with the leading bytes its files start with. Decoding the bytes back
    // then confirms the 64 by 48 size survives.
    const std::pair<PictureFormat, std::string> cases[] = {
        {PictureFormat::Png, "\x89PNG"}, {PictureFormat::Bmp, "BM"}, {PictureFormat::Jpeg, "\xFF\xD8"}};
    for (const auto& [format, signature] : cases) {
        auto picture = renderPicture(format, 64, 48, [](Canvas& canvas) {
            canvas.setPen(kBlack, 3);
            canvas.line({0, 0}, {63, 47});
        });
        ASSERT_TRUE(picture.ok()) << picture.error;
        EXPECT_EQ(picture.bytes.rfind(signature, 0), 0u) << signature;
        const QImage back = QImage::fromData(QByteArray::fromStdString(picture.bytes));
        EXPECT_EQ(back.size(), QSize(64, 48));
    }
}

// The PNG writer keeps every pixel: odd sizes, one-pixel pictures, colours in every channel, and
// images that are not 32-bit RGB to begin with.
TEST(PngEncoder, DecodesBackToTheSamePixels)
{
    struct Case {
        const char* name;
        QSize size;
        QImage::Format format;
    };
    const Case cases[] = {
        {"rgb32", {257, 131}, QImage::Format_RGB32},
        {"one pixel", {1, 1}, QImage::Format_RGB32},
        {"one column", {1, 300}, QImage::Format_RGB32},
        {"argb32", {64, 33}, QImage::Format_ARGB32},
        {"rgb888", {99, 7}, QImage::Format_RGB888},
    };
    // The channel formulas make colours change from pixel to pixel, and & 0xFF keeps each channel
    // in 0 to 255. For example, at x 1, y 2 the colour is 9, 13, 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(c.size, c.format);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb((x * 7 + y) & 0xFF, (x * 3 + y * 5) & 0xFF, (x ^ y) & 0xFF));
        const EncodedPng png = encodePng(image);
        ASSERT_TRUE(png.ok()) << png.error;
        EXPECT_EQ(png.bytes.rfind("\x89PNG", 0), 0u);
        const QImage back = QImage::fromData(QByteArray::fromStdString(png.bytes), "PNG");
        ASSERT_EQ(back.size(), image.size());
        // Both images are converted to 32-bit RGB first, so differences in storage format, such as
        // alpha or 24-bit packing, do not count as changed pixels.
        EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32),
                  image.convertToFormat(QImage::Format_RGB32));
    }
    // A null QImage has no pixels, and encoding it must report an error rather than produce bytes.
    EXPECT_FALSE(encodePng(QImage()).ok());
}

TEST(PictureRender, FormatOfExtension)
{
    // The lookup ignores case, as .SVG shows, and accepts both jpeg and jpg.
    EXPECT_EQ(pictureFormatOfExtension(".SVG"), PictureFormat::Svg);
    EXPECT_EQ(pictureFormatOfExtension(".jpeg"), PictureFormat::Jpeg);
    EXPECT_EQ(pictureFormatOfExtension(".jpg"), PictureFormat::Jpeg);
    EXPECT_EQ(pictureFormatOfExtension(".bmp"), PictureFormat::Bmp);
    // An unknown or empty extension gives an empty optional, not a default format.
    EXPECT_FALSE(pictureFormatOfExtension(".emf").has_value());
    EXPECT_FALSE(pictureFormatOfExtension("").has_value());
}

TEST(PictureRender, RefusesAnEmptySize)
{
    // A zero width is refused before the drawing callback could matter.
    EXPECT_FALSE(renderPicture(PictureFormat::Png, 0, 10, [](Canvas&) {}).ok());
}

} // namespace
} // namespace vsq::platform
