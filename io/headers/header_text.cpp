// Header texts folded for comparison.
#include "header_text.h"

#include <cstdint>

namespace vsq::io {

namespace {

// The code point at text[i] and its length in bytes; a byte that starts no valid sequence
// counts as itself (Windows-1252 text that was not decoded).
char32_t codePointAt(std::string_view text, size_t i, size_t& length)
{
    // The byte is read as unsigned so that the tests against 0x80 and the lead-byte masks work for
    // bytes above 0x7F wherever plain char is signed.
    const auto byte = static_cast<unsigned char>(text[i]);
    // continuation(k) holds only when the k-th following byte exists and has the form 10xxxxxx;
    // the bounds test keeps a sequence cut short at the end of the text from reading past it.
    auto continuation = [&](size_t k) {
        return i + k < text.size() && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    };
    if (byte < 0x80) {
        length = 1;
        return byte;
    }
    // Two-byte lead 110xxxxx: for the bytes C3 A9, (0xC3 & 0x1F) << 6 is 0xC0 and 0xA9 & 0x3F is
    // 0x29, giving U+00E9.
    if ((byte & 0xE0) == 0xC0 && continuation(1)) {
        length = 2;
        return static_cast<char32_t>(((byte & 0x1F) << 6) |
                                     (static_cast<unsigned char>(text[i + 1]) & 0x3F));
    }
    // Three-byte lead 1110xxxx followed by two continuation bytes.
    if ((byte & 0xF0) == 0xE0 && continuation(1) && continuation(2)) {
        length = 3;
        return static_cast<char32_t>(((byte & 0x0F) << 12) |
                                     ((static_cast<unsigned char>(text[i + 1]) & 0x3F) << 6) |
                                     (static_cast<unsigned char>(text[i + 2]) & 0x3F));
    }
    // Four-byte lead 11110xxx followed by three continuation bytes.
    if ((byte & 0xF8) == 0xF0 && continuation(1) && continuation(2) && continuation(3)) {
        length = 4;
        return static_cast<char32_t>(((byte & 0x07) << 18) |
                                     ((static_cast<unsigned char>(text[i + 1]) & 0x3F) << 12) |
                                     ((static_cast<unsigned char>(text[i + 2]) & 0x3F) << 6) |
                                     (static_cast<unsigned char>(text[i + 3]) & 0x3F));
    }
    // A lone continuation byte, an unknown lead, or a lead without its continuation bytes is
    // returned as itself; a single byte E9 followed by a space fails the three-byte test and reads
    // as U+00E9, which folded() then maps to "E".
    length = 1;
    return byte;
}

// The plain form of one code point, or null to keep it as written.
const char* folded(char32_t c)
{
    // The results are string literals, so the pointers stay valid; each is ASCII except the degree
    // sign.
    switch (c) {
    case U'À':
    case U'Á':
    case U'Â':
    case U'Ã':
    case U'Ä':
    case U'Å':
    case U'à':
    case U'á':
    case U'â':
    case U'ã':
    case U'ä':
    case U'å':
        return "A";
    case U'Æ':
    case U'æ':
        return "AE";
    case U'Ç':
    case U'ç':
        return "C";
    case U'È':
    case U'É':
    case U'Ê':
    case U'Ë':
    case U'è':
    case U'é':
    case U'ê':
    case U'ë':
        return "E";
    case U'Ì':
    case U'Í':
    case U'Î':
    case U'Ï':
    case U'ì':
    case U'í':
    case U'î':
    case U'ï':
        return "I";
    case U'Ñ':
    case U'ñ':
        return "N";
    case U'Ò':
    case U'Ó':
    case U'Ô':
    case U'Õ':
    case U'Ö':
    case U'Ø':
    case U'ò':
    case U'ó':
    case U'ô':
    case U'õ':
    case U'ö':
    case U'ø':
        return "O";
    case U'Œ':
    case U'œ':
        return "OE";
    case U'Ù':
    case U'Ú':
    case U'Û':
    case U'Ü':
    case U'ù':
    case U'ú':
    case U'û':
    case U'ü':
        return "U";
    case U'Ý':
    case U'ý':
    case U'ÿ':
        return "Y";
    case U'ß':
        return "SS";
    case U'δ':
    case U'Δ':
        return "D";
    // Both micro signs become "U", so "µS/cm" folds to "US/CM".
    case U'µ':
    case U'μ':
        return "U";
    // The ordinal indicator becomes a degree sign, so "25ºC" passes the degree test in
    // withoutReferenceTemperature.
    case U'º':
        return "°";
    // No-break and narrow no-break spaces become ordinary spaces, which collapseSpaces then treats
    // like any other.
    case U'\u00A0':
    case U'\u202F':
        return " ";
    case U'⁰':
        return "0";
    case U'¹':
        return "1";
    case U'²':
        return "2";
    case U'³':
        return "3";
    case U'⁴':
        return "4";
    case U'⁵':
        return "5";
    case U'⁶':
        return "6";
    case U'⁷':
        return "7";
    case U'⁸':
        return "8";
    case U'⁹':
        return "9";
    case U'⁺':
        return "+";
    case U'⁻':
    case U'−':
    case U'–':
        return "-";
    // Null tells foldForMatching to copy the code point's original bytes.
    default:
        return nullptr;
    }
}

} // namespace

std::string foldForMatching(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t length = 1;
        const char32_t c = codePointAt(text, i, length);
        // ASCII is upper-cased by arithmetic on a to z only, independent of any locale.
        if (c < 0x80) {
            const char ascii = static_cast<char>(c);
            out.push_back(ascii >= 'a' && ascii <= 'z' ? static_cast<char>(ascii - 'a' + 'A')
                                                       : ascii);
        } else if (const char* plain = folded(c)) {
            out += plain;
        } else {
            // Unlisted code points and undecodable bytes are copied as their original bytes, so
            // any bytes that are not valid UTF-8 pass through unchanged.
            out.append(text.substr(i, length));
        }
        i += length;
    }
    return out;
}

std::string collapseSpaces(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // A space is only owed after some text has been written and is only emitted before the next
    // character, so "  a \t b  " gives "a b".
    bool pendingSpace = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace)
            out.push_back(' ');
        pendingSpace = false;
        out.push_back(c);
    }
    return out;
}

std::string withoutReferenceTemperature(std::string_view folded)
{
    constexpr std::string_view kDegree = "°";
    std::string out(folded);
    for (size_t at = out.find("25"); at != std::string::npos; at = out.find("25", at + 1)) {
        // A "25" preceded by a digit, as in "125°C", is skipped.
        if (at > 0 && out[at - 1] >= '0' && out[at - 1] <= '9')
            continue; // part of a longer number
        size_t end = at + 2;
        // Spaces are allowed between the number, the degree sign and the C.
        while (end < out.size() && out[end] == ' ')
            ++end;
        if (out.compare(end, kDegree.size(), kDegree) != 0)
            continue;
        end += kDegree.size();
        while (end < out.size() && out[end] == ' ')
            ++end;
        if (end >= out.size() || out[end] != 'C')
            continue;
        ++end;
        if (end < out.size() && out[end] >= 'A' && out[end] <= 'Z')
            continue; // "25°CE...": not a temperature
        // The word that links it: "@", "AT", "A".
        size_t begin = at;
        // The linking word is looked for before the spaces that precede the number.
        while (begin > 0 && out[begin - 1] == ' ')
            --begin;
        if (begin > 0 && out[begin - 1] == '@') {
            --begin;
        } else {
            // "AT" is tried before "A", and the word must start the text or follow a space: in
            // "COND AT 25 °C (US/CM)" the span from "AT" through "C" is erased, leaving "COND
            // (US/CM)", then "COND (US/CM)" after collapsing.
            for (std::string_view link : {std::string_view("AT"), std::string_view("A")}) {
                if (begin >= link.size() &&
                    out.compare(begin - link.size(), link.size(), link) == 0 &&
                    (begin == link.size() || out[begin - link.size() - 1] == ' ')) {
                    begin -= link.size();
                    break;
                }
            }
        }
        out.erase(begin, end - begin);
        // The search resumes just after the point where the erased span began.
        at = begin;
        if (at == 0 && out.empty())
            break;
    }
    // Collapsing removes the double space left where the temperature was cut out.
    return collapseSpaces(out);
}

} // namespace vsq::io
