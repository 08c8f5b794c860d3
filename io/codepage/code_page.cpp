// Conversions between the Windows-1252 files and the program's UTF-8 text, through iconv (once
// per byte value when reading).
#include "code_page.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <iconv.h>

namespace vsq::io {

namespace {

// Length of the valid UTF-8 sequence at p (1 to 4), or 0 when it is not valid.
size_t utf8SequenceLength(const unsigned char* p, const unsigned char* end)
{
    const unsigned char c = p[0];
    if (c < 0x80)
        return 1;
    size_t length = 0;
    unsigned min = 0;
    if ((c & 0xE0) == 0xC0) {
        length = 2;
        min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3;
        min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (static_cast<size_t>(end - p) < length)
        return 0;
    unsigned code = c & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (p[i] & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// One iconv conversion with a replacement for what the target cannot hold.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts `in`; an input sequence that cannot be converted is skipped (its length given
    // by `skip`) and `replacement` written instead.
    // Converts `in`; an input sequence that cannot be converted is skipped (its length given
    // by `skip`) and `replacement` written instead. `growth` bounds the output size per input
    // byte, so the buffer is allocated once, without being cleared first.
    template <typename Skip>
    std::string convert(std::string_view in, std::string_view replacement, size_t growth, Skip skip)
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            return std::string(in);
        const size_t capacity = in.size() * growth + replacement.size() + 16;
        auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
        char* inPtr = const_cast<char*>(in.data());
        size_t inLeft = in.size();
        char* outPtr = buffer.get();
        size_t outLeft = capacity;
        while (inLeft > 0) {
            size_t rc = iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft);
            if (rc != static_cast<size_t>(-1))
                break;
            // EILSEQ or EINVAL: an input sequence the conversion cannot take. The output
            // cannot run short: `growth` covers the longest conversion of one byte.
            size_t n = skip(reinterpret_cast<const unsigned char*>(inPtr), inLeft);
            inPtr += n;
            inLeft -= n;
            std::memcpy(outPtr, replacement.data(), replacement.size());
            outPtr += replacement.size();
            outLeft -= replacement.size();
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        return std::string(buffer.get(), static_cast<size_t>(outPtr - buffer.get()));
    }

private:
    iconv_t m_cd;
};

bool isAscii(std::string_view bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

namespace {

// UTF-16 without a byte-order mark: in the first bytes, a zero byte at every odd (little
// endian) or every even (big endian) position, beside a byte of plain ASCII text.
std::optional<Encoding> unmarkedUtf16(std::string_view bytes)
{
    const size_t n = std::min<size_t>(bytes.size() & ~size_t{1}, 512);
    if (n < 4)
        return std::nullopt;
    size_t zeroOdd = 0, zeroEven = 0;
    for (size_t i = 0; i < n; i += 2) {
        zeroEven += bytes[i] == '\0';
        zeroOdd += bytes[i + 1] == '\0';
    }
    const size_t pairs = n / 2;
    if (zeroOdd == pairs && zeroEven == 0)
        return Encoding::Utf16LittleEndian;
    if (zeroEven == pairs && zeroOdd == 0)
        return Encoding::Utf16BigEndian;
    return std::nullopt;
}

bool strayControlIn(const unsigned char* p, const unsigned char* end)
{
    return std::any_of(p, end,
                       [](unsigned char c) { return isStrayControl(static_cast<char>(c)); });
}

// The encoding of the bytes, whether they are plain ASCII (Windows-1252 that needs no
// conversion) and whether they hold stray control characters, in one pass.
Encoding detect(std::string_view bytes, bool& ascii, bool& controls)
{
    ascii = false;
    controls = false;
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE")
        return Encoding::Utf16LittleEndian;
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF")
        return Encoding::Utf16BigEndian;
    auto p = reinterpret_cast<const unsigned char*>(bytes.data());
    auto end = p + bytes.size();
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        controls = strayControlIn(p, end);
        return Encoding::Utf8WithBom;
    }
    if (auto utf16 = unmarkedUtf16(bytes))
        return *utf16;
    bool nonAscii = false;
    while (p < end) {
        if (*p < 0x80) {
            controls = controls || isStrayControl(static_cast<char>(*p));
            ++p;
            continue;
        }
        size_t n = utf8SequenceLength(p, end);
        if (n == 0) {
            controls = controls || strayControlIn(p, end); // the rest, for them only
            return Encoding::Windows1252;
        }
        nonAscii = true;
        p += n;
    }
    ascii = !nonAscii;
    return nonAscii ? Encoding::Utf8 : Encoding::Windows1252;
}

std::string fromUtf16(std::string_view bytes, Encoding encoding)
{
    if (bytes.size() >= 2 && (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF"))
        bytes.remove_prefix(2);
    Converter converter("UTF-8", encoding == Encoding::Utf16LittleEndian ? "UTF-16LE" : "UTF-16BE");
    // A UTF-16 unit gives at most three UTF-8 bytes; a broken unit becomes U+FFFD.
    return converter.convert(bytes, "\xEF\xBF\xBD", 3, [](const unsigned char*, size_t left) {
        return std::min<size_t>(left, 2);
    });
}

bool isUtf16(Encoding encoding)
{
    return encoding == Encoding::Utf16LittleEndian || encoding == Encoding::Utf16BigEndian;
}

// The decoded text with its stray control characters made spaces; how many, in `replaced`.
std::string finished(std::string text, bool controls, size_t* replaced)
{
    size_t count = 0;
    if (controls)
        for (char& c : text)
            if (isStrayControl(c)) {
                c = ' ';
                ++count;
            }
    if (replaced)
        *replaced = count;
    return text;
}

} // namespace

Encoding detectEncoding(std::string_view bytes)
{
    bool ascii = false, controls = false;
    return detect(bytes, ascii, controls);
}

std::string decodeText(std::string_view bytes, Encoding* detected, size_t* replacedControls)
{
    bool ascii = false, controls = false;
    const Encoding encoding = detect(bytes, ascii, controls);
    if (detected)
        *detected = encoding;
    if (isUtf16(encoding)) {
        std::string text = fromUtf16(bytes, encoding);
        const bool stray = std::any_of(text.begin(), text.end(), isStrayControl);
        return finished(std::move(text), stray, replacedControls);
    }
    if (encoding == Encoding::Windows1252 && !ascii)
        return finished(fromWindows1252(bytes), controls, replacedControls);
    return finished(std::string(encoding == Encoding::Utf8WithBom ? bytes.substr(3) : bytes),
                    controls, replacedControls);
}

std::string decodeOwnedText(std::string&& bytes, Encoding* detected, size_t* replacedControls)
{
    bool ascii = false, controls = false;
    const Encoding encoding = detect(bytes, ascii, controls);
    if (detected)
        *detected = encoding;
    if (isUtf16(encoding)) {
        std::string text = fromUtf16(bytes, encoding);
        std::string().swap(bytes);
        const bool stray = std::any_of(text.begin(), text.end(), isStrayControl);
        return finished(std::move(text), stray, replacedControls);
    }
    if (encoding == Encoding::Windows1252 && !ascii) {
        std::string text = fromWindows1252(bytes);
        std::string().swap(bytes); // the file's bytes go before the reader builds its table
        return finished(std::move(text), controls, replacedControls);
    }
    if (encoding == Encoding::Utf8WithBom)
        bytes.erase(0, 3);
    return finished(std::move(bytes), controls, replacedControls);
}

namespace {

// The UTF-8 of one Windows-1252 byte: at most three bytes (the euro sign, U+FFFD).
struct Utf8OfByte {
    char bytes[3];
    unsigned char length;
};

// The UTF-8 of every byte, worked out once through iconv: a file is then converted by table,
// ten times faster than iconv goes through it, with the same result by construction.
const std::array<Utf8OfByte, 256>& windows1252ToUtf8()
{
    static const std::array<Utf8OfByte, 256> table = [] {
        std::array<Utf8OfByte, 256> t{};
        Converter converter("UTF-8", "WINDOWS-1252");
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            // One byte becomes at most three (the euro sign) or the three bytes of U+FFFD.
            const std::string utf8 = converter.convert(
                std::string_view(&byte, 1), "\xEF\xBF\xBD", 3, [](const unsigned char*, size_t) {
                    return size_t{1}; // the five bytes the code page leaves undefined
                });
            Utf8OfByte& entry = t[static_cast<size_t>(b)];
            entry.length = static_cast<unsigned char>(std::min<size_t>(utf8.size(), 3));
            std::memcpy(entry.bytes, utf8.data(), entry.length);
        }
        return t;
    }();
    return table;
}

} // namespace

std::string fromWindows1252(std::string_view bytes)
{
    if (isAscii(bytes))
        return std::string(bytes);
    const std::array<Utf8OfByte, 256>& table = windows1252ToUtf8();
    // Eight bytes at a time: a word without a byte from 0x80 on is ASCII and stays as it is.
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    constexpr size_t kWord = sizeof(std::uint64_t);
    auto ascii = [](const char* p) {
        std::uint64_t word;
        std::memcpy(&word, p, kWord);
        return (word & kHighBits) == 0;
    };
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    size_t size = bytes.size();
    for (const char* p = begin; p < end;) {
        if (end - p >= static_cast<std::ptrdiff_t>(kWord) && ascii(p)) {
            p += kWord;
            continue;
        }
        size += table[static_cast<unsigned char>(*p++)].length - 1u;
    }
    std::string text(size, '\0');
    char* out = text.data();
    for (const char* p = begin; p < end;) {
        if (end - p >= static_cast<std::ptrdiff_t>(kWord) && ascii(p)) {
            std::memcpy(out, p, kWord);
            out += kWord;
            p += kWord;
            continue;
        }
        const Utf8OfByte& entry = table[static_cast<unsigned char>(*p++)];
        std::memcpy(out, entry.bytes, entry.length);
        out += entry.length;
    }
    return text;
}

std::string toWindows1252(std::string_view utf8)
{
    if (isAscii(utf8))
        return std::string(utf8);
    Converter converter("WINDOWS-1252", "UTF-8");
    // Never longer than the UTF-8 text: one byte per character, "?" for one or more bytes.
    return converter.convert(utf8, "?", 1, [](const unsigned char* p, size_t left) {
        size_t n = utf8SequenceLength(p, p + left);
        return n == 0 ? size_t{1} : n; // a character the code page lacks, or a stray byte
    });
}

} // namespace vsq::io
