// Rendering a drawing into picture files through QImage, QSvgGenerator and QPdfWriter.
#include "picture_render.h"

#include "painter_canvas.h"
#include "png_encoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <cctype>

namespace vsq::platform {

std::optional<PictureFormat> pictureFormatOfExtension(std::string_view extension)
{
    // The cast to unsigned char keeps tolower defined for bytes above 127. The extension includes
    // its dot: ".JPEG" gives Jpeg, "svg" gives none.
    std::string lower;
    for (char c : extension)
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (lower == ".svg")
        return PictureFormat::Svg;
    if (lower == ".pdf")
        return PictureFormat::Pdf;
    if (lower == ".png")
        return PictureFormat::Png;
    if (lower == ".bmp")
        return PictureFormat::Bmp;
    if (lower == ".jpg" || lower == ".jpeg")
        return PictureFormat::Jpeg;
    return std::nullopt;
}

QImage renderImage(int width, int height, const DrawRoutine& draw)
{
    // The image is null when it cannot be made, for example too large; it is then returned
    // undrawn.
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.fill(Qt::white);
    QPainter painter(&image);
    PainterCanvas canvas(painter, width, height, &image);
    draw(canvas);
    // Ends painting so the drawing is complete before the image is returned.
    painter.end();
    return image;
}

namespace {

std::string bytesOf(const QByteArray& data)
{
    // Copies by size, so zero bytes inside the data are kept.
    return std::string(data.constData(), static_cast<size_t>(data.size()));
}

// No bytes, with the reason.
RenderedPicture failed(std::string why) { return {{}, std::move(why)}; }

} // namespace

RenderedPicture renderPicture(PictureFormat format, int width, int height,
                              const DrawRoutine& draw, std::string_view title)
{
    // A size of zero or less is refused before any device is made.
    if (width < 1 || height < 1)
        return failed("taille d'image nulle");
    // SVG, PDF, BMP and JPEG write into data through this buffer; PNG returns the encoder's bytes
    // directly.
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    const QString description = QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));

    switch (format) {
    case PictureFormat::Svg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(QSize(width, height));
        // A view box equal to the size gives one SVG unit per pixel.
        svg.setViewBox(QRect(0, 0, width, height));
        svg.setTitle(QStringLiteral("Vasquel"));
        svg.setDescription(description);
        QPainter painter;
        if (!painter.begin(&svg))
            return failed("SVG : impossible de commencer le dessin");
        PainterCanvas canvas(painter, width, height);
        draw(canvas);
        // Ending the painter finishes the document into the buffer before data is read.
        painter.end();
        break;
    }
    case PictureFormat::Pdf: {
        QPdfWriter pdf(&buffer);
        // One point per pixel: the page is the picture's size at 72 dpi.
        pdf.setResolution(72);
        // The page is exactly the picture in points, with no margins: 800 × 600 pixels give an 800
        // × 600 point page.
        pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(width, height), QPageSize::Point),
                                      QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        pdf.setTitle(description);
        pdf.setCreator(QStringLiteral("Vasquel"));
        QPainter painter;
        if (!painter.begin(&pdf))
            return failed("PDF : impossible de commencer le dessin");
        PainterCanvas canvas(painter, width, height);
        draw(canvas);
        painter.end();
        break;
    }
    case PictureFormat::Png: {
        const QImage image = renderImage(width, height, draw);
        if (image.isNull())
            return failed("image trop grande");
        // PNG goes through encodePng rather than QImageWriter; its error text is passed on
        // unchanged.
        EncodedPng png = encodePng(image);
        if (!png.ok())
            return failed(png.error);
        return {std::move(png.bytes), {}};
    }
    case PictureFormat::Bmp:
    case PictureFormat::Jpeg: {
        const QImage image = renderImage(width, height, draw);
        if (image.isNull())
            return failed("image trop grande");
        const char* name = format == PictureFormat::Bmp ? "bmp" : "jpg";
        QImageWriter writer(&buffer, name);
        if (format == PictureFormat::Jpeg)
            writer.setQuality(100);
        if (!writer.write(image))
            return failed(writer.errorString().toStdString());
        break;
    }
    }
    buffer.close();
    // A writer that wrote nothing counts as a failure even when no error was reported.
    if (data.isEmpty())
        return failed("image vide");
    return {bytesOf(data), {}};
}

} // namespace vsq::platform
