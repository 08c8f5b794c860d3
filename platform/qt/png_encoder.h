// PNG files of diagram pictures, written straight through libpng: one filter ("Up") and a light
// compression level. Diagrams are large areas of one colour crossed by thin lines; the adaptive
// filtering and level 6 of the usual writer took three quarters of the time of a whole Piper
// picture for files only a fifth smaller.
#pragma once

#include <string>

class QImage;

namespace vsq::platform {

struct EncodedPng {
    std::string bytes; // the whole PNG file
    std::string error; // empty on success
    bool ok() const { return error.empty() && !bytes.empty(); }
};

// The image as an 8-bit RGB PNG (an alpha channel is dropped: diagram pictures are opaque).
EncodedPng encodePng(const QImage& image);

} // namespace vsq::platform
