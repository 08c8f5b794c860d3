// The colour filter and the group colours it gives.
#include "diagrams/frame/colour_filter.h"

#include <gtest/gtest.h>

namespace vsq::diagrams {
namespace {

using platform::Rgb;

// One caption, the colour given to the filter, and the colour it must come out as.
struct FilterCase {
    const char* caption;
    Rgb colour;
    Rgb expected;
};

TEST(ColourFilter, FirstLetterOfTheChoiceDecides)
{
    // Black and white keeps only pure white and turns every other colour black; grey puts (r + g +
    // b) / 3, truncated, in all three channels; colour and transparent change nothing.
    const FilterCase cases[] = {
        {"n && b", {255, 255, 0}, {0, 0, 0}},     // yellow prints black
        {"noir et blanc", {1, 2, 3}, {0, 0, 0}},  // the other caption of the same choice
        {"n && b", {255, 255, 255}, {255, 255, 255}},
        {"n && b", {255, 255, 254}, {0, 0, 0}},   // only pure white stays
        {"gris", {255, 0, 0}, {85, 85, 85}},      // pure red: 255 / 3
        {"gris", {10, 20, 31}, {20, 20, 20}},     // 61 / 3 truncated
        {"couleur", {12, 34, 56}, {12, 34, 56}},
        {"transparent", {12, 34, 56}, {12, 34, 56}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // The caption is first turned into a filter, then the filter is applied to the colour.
        EXPECT_EQ(filtered(colourFilterOfCaption(c.caption), c.colour), c.expected);
    }
}

TEST(ColourFilter, CatalogueKeysNameTheirFilters)
{
    // Every catalogue caption maps back to its own value.
    for (const auto& choice : kColourFilters)
        EXPECT_EQ(colourFilterOfCaption(choice.caption), choice.value) << choice.caption;
    EXPECT_EQ(engine::optionByKey(kColourFilters, "nb"), ColourFilter::BlackAndWhite);
    // An unknown key gives an empty optional rather than a default filter.
    EXPECT_FALSE(engine::optionByKey(kColourFilters, "sepia").has_value());
}

TEST(ColourFilter, StoredColoursAreRedInTheLowByte)
{
    EXPECT_EQ(rgbOf(engine::rgb(2, 1, 255)), (Rgb{2, 1, 255}));
    // 0x00804020 reads as red 0x20 from the low byte, then green 0x40 and blue 0x80 from the
    // higher ones.
    EXPECT_EQ(rgbOf(0x00804020), (Rgb{0x20, 0x40, 0x80}));
}

TEST(ColourFilter, GroupColoursByFilter)
{
    const engine::GroupColour yellow{engine::rgb(255, 255, 0), engine::rgb(130, 115, 13)};
    const engine::GroupColour red{engine::rgb(255, 0, 0), engine::rgb(149, 2, 44)};
    // Group colours differ from the plain filter: in black and white the yellow fill becomes
    // white, not black, and in grey the border goes black rather than grey; colour and transparent
    // keep both fill and border.
    const struct {
        ColourFilter filter;
        engine::GroupColour group;
        Rgb fill;
        Rgb border;
    } cases[] = {
        {ColourFilter::BlackAndWhite, yellow, {255, 255, 255}, {0, 0, 0}},
        {ColourFilter::Grey, red, {85, 85, 85}, {0, 0, 0}},
        {ColourFilter::Colour, red, {255, 0, 0}, {149, 2, 44}},
        {ColourFilter::Transparent, yellow, {255, 255, 0}, {130, 115, 13}},
    };
    for (const auto& c : cases) {
        const SymbolColours colours = groupColours(c.filter, c.group);
        EXPECT_EQ(colours.fill, c.fill);
        EXPECT_EQ(colours.border, c.border);
    }
}

} // namespace
} // namespace vsq::diagrams
