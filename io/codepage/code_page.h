// Code pages of the text files: Windows-1252 by default, UTF-8 recognised.
#pragma once

#include <string>
#include <string_view>

namespace vsq::io {

enum class Encoding { Windows1252, Utf8, Utf8WithBom, Utf16LittleEndian, Utf16BigEndian };

// The encoding of file bytes: UTF-16 when they open with its byte-order mark, or when they are
// text with a zero byte beside every ASCII letter (what a spreadsheet's "Unicode text" export
// writes); UTF-8 when they open with its byte-order mark, or when they hold non-ASCII bytes
// that form valid UTF-8 throughout; Windows-1252 otherwise.
Encoding detectEncoding(std::string_view bytes);

// File bytes in the detected encoding, as UTF-8 (the program's internal text); the byte-order
// mark is dropped. Control characters other than the tab and the line ends (a NUL byte, ...)
// become spaces, so that no reader cuts a line at them or keeps them in a cell;
// `replacedControls`, when given, receives how many.
std::string decodeText(std::string_view bytes, Encoding* detected = nullptr,
                       size_t* replacedControls = nullptr);
// The same, taking the bytes: UTF-8 and ASCII text is handed back without a copy, and the
// bytes of a converted text are freed at once.
std::string decodeOwnedText(std::string&& bytes, Encoding* detected = nullptr,
                            size_t* replacedControls = nullptr);

// True for a control character that text never holds: codes 0 to 31 but the tab, the line
// feed and the carriage return, and 127.
inline bool isStrayControl(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return (b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F;
}

// Windows-1252 bytes as UTF-8. Bytes the code page leaves undefined map to U+FFFD.
std::string fromWindows1252(std::string_view bytes);

// UTF-8 text as Windows-1252 bytes; a character the code page lacks becomes "?".
std::string toWindows1252(std::string_view utf8);

} // namespace vsq::io
