// Code pages of the text files: Windows-1252 by default, UTF-8 recognised.
#pragma once

#include <string>
#include <string_view>

namespace vsq::io {

enum class Encoding { Windows1252, Utf8, Utf8WithBom };

// The encoding of file bytes: UTF-8 when they open with a byte-order mark, or when they hold
// non-ASCII bytes that form valid UTF-8 throughout; Windows-1252 otherwise.
Encoding detectEncoding(std::string_view bytes);

// File bytes in the detected encoding, as UTF-8 (the program's internal text); the byte-order
// mark is dropped.
std::string decodeText(std::string_view bytes, Encoding* detected = nullptr);
// The same, taking the bytes: UTF-8 and ASCII text is handed back without a copy, and the
// bytes of a converted text are freed at once.
std::string decodeOwnedText(std::string&& bytes, Encoding* detected = nullptr);

// Windows-1252 bytes as UTF-8. Bytes the code page leaves undefined map to U+FFFD.
std::string fromWindows1252(std::string_view bytes);

// UTF-8 text as Windows-1252 bytes; a character the code page lacks becomes "?".
std::string toWindows1252(std::string_view utf8);

} // namespace vsq::io
