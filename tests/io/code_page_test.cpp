// Code pages: detection of UTF-8, Windows-1252 both ways.
#include "io/codepage/code_page.h"

#include <gtest/gtest.h>

#include <map>

namespace vsq::io {
namespace {

// Pure ASCII is reported as Windows1252, and a leading byte order mark gives Utf8WithBom. One
// invalid UTF-8 sequence anywhere, whether truncated, overlong, or a valid pair followed by a
// stray byte, makes the whole text Windows1252.
TEST(CodePage, DetectsTheEncodingOfFileBytes)
{
    struct Case {
        const char* name;
        std::string bytes;
        Encoding encoding;
    };
    const Case cases[] = {
        {"plain ASCII", "NOM;Ca\r\n", Encoding::Windows1252},
        {"Windows-1252 accent", "Libell\xE9", Encoding::Windows1252},
        {"UTF-8 accent", "Libell\xC3\xA9", Encoding::Utf8},
        {"UTF-8 with mark", "\xEF\xBB\xBFNom", Encoding::Utf8WithBom},
        {"truncated UTF-8 sequence", "Libell\xC3", Encoding::Windows1252},
        {"overlong UTF-8", "\xC0\xAF", Encoding::Windows1252},
        {"1252 pair that looks like UTF-8 lead", "\xC3\xA9t\xE9", Encoding::Windows1252},
    };
    for (const Case& c : cases)
        EXPECT_EQ(detectEncoding(c.bytes), c.encoding) << c.name;
}

// Bytes undefined in the code page decode to U+FFFD (EF BF BD). On the way back, each character
// outside the code page and each invalid UTF-8 byte becomes a single "?", so "₂" and "中" give one
// "?" each whatever their byte length.
TEST(CodePage, Windows1252BecomesUtf8AndBack)
{
    EXPECT_EQ(fromWindows1252("Libell\xE9 T\xB0" "C cC\xB1%"), "Libellé T°C cC±%");
    EXPECT_EQ(fromWindows1252("\x80 \x9C"), "€ œ");
    EXPECT_EQ(fromWindows1252("a\x81" "b"), "a\xEF\xBF\xBD" "b"); // undefined in the code page
    EXPECT_EQ(toWindows1252("Libellé T°C cC±% € œ"), "Libell\xE9 T\xB0" "C cC\xB1% \x80 \x9C");
    EXPECT_EQ(toWindows1252("H₂O 中"), "H?O ?");
    EXPECT_EQ(toWindows1252("bad \xFF byte"), "bad ? byte");
}

// Every byte against the code page's published table: Latin-1 but for 0x80-0x9F, where 27
// bytes have their own characters and five none (U+FFFD).
TEST(CodePage, EveryByteBecomesTheCharacterOfTheCodePage)
{
    const std::map<int, char32_t> special = {
        {0x80, 0x20AC}, {0x82, 0x201A}, {0x83, 0x0192}, {0x84, 0x201E}, {0x85, 0x2026},
        {0x86, 0x2020}, {0x87, 0x2021}, {0x88, 0x02C6}, {0x89, 0x2030}, {0x8A, 0x0160},
        {0x8B, 0x2039}, {0x8C, 0x0152}, {0x8E, 0x017D}, {0x91, 0x2018}, {0x92, 0x2019},
        {0x93, 0x201C}, {0x94, 0x201D}, {0x95, 0x2022}, {0x96, 0x2013}, {0x97, 0x2014},
        {0x98, 0x02DC}, {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A}, {0x9C, 0x0153},
        {0x9E, 0x017E}, {0x9F, 0x0178}, {0x81, 0xFFFD}, {0x8D, 0xFFFD}, {0x8F, 0xFFFD},
        {0x90, 0xFFFD}, {0x9D, 0xFFFD}};
    // Encodes a code point in one to three UTF-8 bytes, which covers every value used here since
    // all are below U+10000. For example, 0xE9 gives 0xC0|3 = C3 and 0x80|0x29 = A9.
    auto utf8 = [](char32_t c) {
        std::string out;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        return out;
    };
    std::string all, expected;
    for (int b = 0; b < 256; ++b) {
        const auto found = special.find(b);
        const std::string character = utf8(found != special.end() ? found->second : char32_t(b));
        all += static_cast<char>(b);
        expected += character;
        // Each byte is followed by 0xE9, so the check also proves the byte converts on its own
        // without taking or altering the byte after it.
        EXPECT_EQ(fromWindows1252(std::string(1, static_cast<char>(b)) + "\xE9"), character + "é")
            << "byte " << b;
    }
    // All 256 bytes in one call, NUL included, so the conversion must go by length and not stop at
    // a zero byte.
    EXPECT_EQ(fromWindows1252(all), expected);
}

TEST(CodePage, EveryDefinedByteSurvivesTheRoundTrip)
{
    std::string all;
    // Starts at 1, skipping NUL, and leaves out the five bytes that decode to U+FFFD, since those
    // cannot come back as themselves.
    for (int b = 1; b < 256; ++b)
        if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D)
            all.push_back(static_cast<char>(b));
    EXPECT_EQ(toWindows1252(fromWindows1252(all)), all);
}

// decodeText strips the byte order mark from the result and reports the encoding it found through
// the pointer.
TEST(CodePage, DecodeDropsTheByteOrderMark)
{
    Encoding e;
    EXPECT_EQ(decodeText("\xEF\xBB\xBFTempérature", &e), "Température");
    EXPECT_EQ(e, Encoding::Utf8WithBom);
    EXPECT_EQ(decodeText("Temp\xE9rature", &e), "Température");
    EXPECT_EQ(e, Encoding::Windows1252);
}

// The owned bytes decode as the viewed ones, in every encoding.
TEST(CodePage, OwnedBytesDecodeAsViewedOnes)
{
    // The cases include empty input and a byte order mark alone, and the encoding reported must
    // match as well as the text.
    for (const std::string bytes : {"", "plain ASCII\r\n1;2", "\xEF\xBB\xBFTempérature",
                                    "\xEF\xBB\xBF", "Température", "Temp\xE9rature \x80"}) {
        Encoding viewed, owned;
        const std::string expected = decodeText(bytes, &viewed);
        EXPECT_EQ(decodeOwnedText(std::string(bytes), &owned), expected) << bytes;
        EXPECT_EQ(owned, viewed) << bytes;
    }
}

} // namespace
} // namespace vsq::io
