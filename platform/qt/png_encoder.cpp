// The PNG encoder.
#include "png_encoder.h"

#include <QImage>

#include <png.h>

#include <csetjmp>

namespace vsq::platform {

namespace {

// "Up" filtering and level 3: a fifth of the usual time, files about a quarter larger.
constexpr int kCompressionLevel = 3;

struct WriteTarget {
    std::string* bytes;
    std::string* error;
};

void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* target = static_cast<WriteTarget*>(png_get_io_ptr(png));
    target->bytes->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

void onError(png_structp png, png_const_charp message)
{
    auto* target = static_cast<WriteTarget*>(png_get_error_ptr(png));
    *target->error = message ? message : "PNG";
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Kept apart from encodePng so that no object with a destructor lives in the frame that
// setjmp returns to.
bool writeRows(png_structp png, png_infop info, const QImage& rgb)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(rgb.width()),
                 static_cast<png_uint_32>(rgb.height()), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, kCompressionLevel);
    // The image's pixels are 32-bit 0xffRRGGBB words: in memory B, G, R, then the unused byte.
    png_write_info(png, info);
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < rgb.height(); ++y)
        png_write_row(png, rgb.constScanLine(y));
    png_write_end(png, info);
    return true;
}

} // namespace

EncodedPng encodePng(const QImage& image)
{
    EncodedPng result;
    if (image.isNull() || image.width() < 1 || image.height() < 1) {
        result.error = "image vide";
        return result;
    }
    // Little-endian 32-bit words keep B, G, R in that order in memory.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the pixel byte order of the PNG rows");
    const QImage rgb = image.format() == QImage::Format_RGB32
                           ? image
                           : image.convertToFormat(QImage::Format_RGB32);
    WriteTarget target{&result.bytes, &result.error};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &target, onError, onWarning);
    if (!png) {
        result.error = "PNG : mémoire insuffisante";
        return result;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        result.error = "PNG : mémoire insuffisante";
        return result;
    }
    png_set_write_fn(png, &target, appendBytes, flushNothing);
    // A typical diagram compresses to a few hundred kilobytes.
    result.bytes.reserve(static_cast<size_t>(rgb.width()) * static_cast<size_t>(rgb.height()) / 16);
    const bool written = writeRows(png, info, rgb);
    png_destroy_write_struct(&png, &info);
    if (!written) {
        if (result.error.empty())
            result.error = "PNG";
        result.bytes.clear();
    }
    return result;
}

} // namespace vsq::platform
