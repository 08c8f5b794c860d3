// Code pages: detection of UTF-8, Windows-1252 both ways.
#include "io/codepage/code_page.h"

#include <gtest/gtest.h>

namespace vsq::io {
namespace {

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

TEST(CodePage, Windows1252BecomesUtf8AndBack)
{
    EXPECT_EQ(fromWindows1252("Libell\xE9 T\xB0" "C cC\xB1%"), "Libellé T°C cC±%");
    EXPECT_EQ(fromWindows1252("\x80 \x9C"), "€ œ");
    EXPECT_EQ(fromWindows1252("a\x81" "b"), "a\xEF\xBF\xBD" "b"); // undefined in the code page
    EXPECT_EQ(toWindows1252("Libellé T°C cC±% € œ"), "Libell\xE9 T\xB0" "C cC\xB1% \x80 \x9C");
    EXPECT_EQ(toWindows1252("H₂O 中"), "H?O ?");
    EXPECT_EQ(toWindows1252("bad \xFF byte"), "bad ? byte");
}

TEST(CodePage, EveryDefinedByteSurvivesTheRoundTrip)
{
    std::string all;
    for (int b = 1; b < 256; ++b)
        if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D)
            all.push_back(static_cast<char>(b));
    EXPECT_EQ(toWindows1252(fromWindows1252(all)), all);
}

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
