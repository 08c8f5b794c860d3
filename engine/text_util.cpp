// Trimming, letter case and field extraction.
#include "text_util.h"

namespace vsq::engine {

std::string_view trimmed(std::string_view text)
{
    size_t begin = 0;
    size_t end = text.size();
    // Any byte up to 32 counts as blank. The unsigned cast keeps UTF-8 bytes (0x80 and up) above
    // 32, so accented letters at the ends stay.
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 32)
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32)
        --end;
    return text.substr(begin, end - begin);
}

std::string trim(std::string_view text) { return std::string(trimmed(text)); }

std::string toUpper(std::string_view text)
{
    std::string out(text);
    const size_t n = out.size();
    for (size_t i = 0; i < n; ++i) {
        auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'a' && c <= 'z') {
            out[i] = static_cast<char>(c - 32);
        } else if (c == 0xC3 && i + 1 < n) {
            // U+00E0..U+00FE (but the division sign U+00F7) map to U+00C0..U+00DE.
            auto d = static_cast<unsigned char>(out[i + 1]);
            // U+00E0..U+00FE are 0xC3 followed by 0xA0..0xBE in UTF-8, and each capital is 0x20
            // lower in the second byte only: é (C3 A9) becomes É (C3 89).
            if (d >= 0xA0 && d <= 0xBE && d != 0xB7) {
                out[i + 1] = static_cast<char>(d - 0x20);
            } else if (d == 0xBF) { // ÿ -> Ÿ (U+0178)
                out[i] = static_cast<char>(0xC5);
                out[i + 1] = static_cast<char>(0xB8);
            }
            ++i;
        } else if (c == 0xC5 && i + 1 < n) {
            // The other letters of the Windows-1252 code page: š, œ, ž.
            auto d = static_cast<unsigned char>(out[i + 1]);
            // š (C5 A1), œ (C5 93) and ž (C5 BE) have capitals one lower in the second byte: Š C5
            // A0, Œ C5 92, Ž C5 BD.
            if (d == 0xA1 || d == 0x93 || d == 0xBE)
                out[i + 1] = static_cast<char>(d - 1);
            ++i;
        }
    }
    return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // toUpper never changes a byte count, so texts of different lengths can never match.
    if (a.size() != b.size())
        return false;
    bool plainAscii = true;
    for (size_t i = 0; i < a.size(); ++i) {
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        // At the first non-ASCII byte the fast loop stops, and both whole texts are compared in
        // upper case.
        if (x >= 0x80 || y >= 0x80) {
            plainAscii = false;
            break;
        }
        if (x >= 'a' && x <= 'z')
            x = static_cast<unsigned char>(x - 32);
        if (y >= 'a' && y <= 'z')
            y = static_cast<unsigned char>(y - 32);
        if (x != y)
            return false;
    }
    return plainAscii || toUpper(a) == toUpper(b);
}

std::string extractField(std::string_view text, int n, char separator)
{
    if (text.empty())
        return "_extrait_vide";
    if (n < 1)
        return {};
    std::string framed;
    framed.reserve(text.size() + 2);
    framed.push_back(separator);
    for (char c : text) {
        // The framing separator does not count as a doubling, so a leading separator keeps an
        // empty first field. With ';', ";;a;b" frames as ";;a;b;", where field 1 is empty and
        // field 2 is "a"; "a;;b" frames as ";a;b;", where field 2 is "b".
        if (c == separator && framed.size() > 1 && framed.back() == separator)
            continue; // a doubled separator counts once
        framed.push_back(c);
    }
    framed.push_back(separator);
    // The n-th field lies between the n-th and the (n+1)-th separator.
    size_t start = 0;
    for (int k = 0; k < n; ++k) {
        // The first search finds the framing separator at 0, so after n rounds start is the n-th
        // separator.
        start = framed.find(separator, k == 0 ? 0 : start + 1);
        // A field past the last one gives an empty text, here or at the search for its end.
        if (start == std::string::npos)
            return {};
    }
    size_t end = framed.find(separator, start + 1);
    if (end == std::string::npos)
        return {};
    return trim(std::string_view(framed).substr(start + 1, end - start - 1));
}

std::string_view firstField(std::string_view cell)
{
    const size_t bar = cell.find('|');
    return trimmed(bar == std::string_view::npos ? cell : cell.substr(0, bar));
}

bool holdsValue(std::string_view cell)
{
    const std::string_view text = trimmed(cell);
    return !text.empty() && text != "," && text != ".";
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    std::string out;
    // An empty pattern would match at every position without moving pos, so the text is returned
    // unchanged.
    if (from.empty())
        return std::string(text);
    size_t pos = 0;
    while (true) {
        size_t hit = text.find(from, pos);
        if (hit == std::string_view::npos)
            break;
        out.append(text.substr(pos, hit - pos));
        out.append(to);
        // Searching resumes after the match, so an inserted `to` is never rescanned: replacing "a"
        // by "aa" in "aa" gives "aaaa".
        pos = hit + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

} // namespace vsq::engine
