/*
 * Turns a colour choice caption into a filter, decodes stored colours into red, green and blue,
 * and passes plain colours and a group's symbol colours through the filter.
 */
#include "colour_filter.h"

namespace vsq::diagrams {

ColourFilter colourFilterOfCaption(std::string_view caption)
{
    const char first = caption.empty() ? ' ' : caption.front();
    switch (first) {
    case 'n':
    case 'N':
        return ColourFilter::BlackAndWhite;
    case 'g':
    case 'G':
        return ColourFilter::Grey;
    case 't':
    case 'T':
        return ColourFilter::Transparent;
    default:
        return ColourFilter::Colour;
    }
}

platform::Rgb rgbOf(engine::Colour colour)
{
    // The low byte is red: 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
    return {static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
            static_cast<int>((colour >> 16) & 0xFF)};
}

platform::Rgb filtered(ColourFilter filter, platform::Rgb colour)
{
    switch (filter) {
    case ColourFilter::BlackAndWhite:
        // Only exact white stays white; any other colour, however light, becomes black.
        return colour == platform::kWhite ? platform::kWhite : platform::kBlack;
    case ColourFilter::Grey: {
        // Integer mean, so pure red (255, 0, 0) gives the grey (85, 85, 85).
        const int level = (colour.red + colour.green + colour.blue) / 3;
        return {level, level, level};
    }
    case ColourFilter::Colour:
    case ColourFilter::Transparent:
        break;
    }
    return colour;
}

SymbolColours groupColours(ColourFilter filter, const engine::GroupColour& colours)
{
    switch (filter) {
    case ColourFilter::BlackAndWhite:
        // Black and white ignores the group's own colours entirely.
        return {platform::kWhite, platform::kBlack};
    case ColourFilter::Grey:
        return {filtered(ColourFilter::Grey, rgbOf(colours.fill)), platform::kBlack};
    case ColourFilter::Colour:
    case ColourFilter::Transparent:
        break;
    }
    return {rgbOf(colours.fill), rgbOf(colours.border)};
}

} // namespace vsq::diagrams
