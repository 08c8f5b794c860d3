// A drawing rendered into the bytes of a picture file: SVG, PDF, PNG, BMP or JPEG.
#pragma once

#include "platform/canvas/canvas.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QImage;

namespace vsq::platform {

enum class PictureFormat { Svg, Pdf, Png, Bmp, Jpeg };

// The format of a file extension (".svg", ".pdf", ".png", ".bmp", ".jpg", ".jpeg"; letter case
// ignored); none for any other.
std::optional<PictureFormat> pictureFormatOfExtension(std::string_view extension);

using DrawRoutine = std::function<void(Canvas&)>;

struct RenderedPicture {
    std::string bytes;
    std::string error; // empty on success

    bool ok() const { return error.empty(); }
};

// Draws `draw` on a `width` x `height` pixel surface of the format and returns the file bytes.
// Bitmaps start white; JPEG is written at quality 100. SVG and PDF carry `title` as their
// description. Needs a QGuiApplication (fonts).
RenderedPicture renderPicture(PictureFormat format, int width, int height,
                              const DrawRoutine& draw, std::string_view title = "Vasquels");

// The drawing on a white `width` x `height` bitmap (32-bit RGB, raster operations available).
QImage renderImage(int width, int height, const DrawRoutine& draw);

} // namespace vsq::platform
