// The colour filter of the diagram windows and the colours a group is drawn with.
#pragma once

#include "platform/canvas/canvas.h"

#include "engine/computation/option_catalogue.h"
#include "engine/document.h"

#include <array>

namespace vsq::diagrams {

enum class ColourFilter {
    Colour,        // colours as they are
    BlackAndWhite, // every colour but white becomes black
    Grey,          // each colour becomes the grey of its mean level
    Transparent,   // colours as they are, the background left unpainted (Piper)
};

// The window's colour choices, in its order.
inline constexpr std::array<engine::OptionChoice<ColourFilter>, 4> kColourFilters = {{
    {ColourFilter::Colour, "couleur", "couleur"},
    {ColourFilter::BlackAndWhite, "nb", "n && b"},
    {ColourFilter::Grey, "gris", "gris"},
    {ColourFilter::Transparent, "transparent", "transparent"},
}};

// The filter named by a choice caption: decided by its first letter ("n" black and white, "g"
// grey, "t" transparent; anything else in colour), so "noir et blanc" and "n && b" agree.
ColourFilter colourFilterOfCaption(std::string_view caption);

// A colour stored as 0x00BBGGRR (the data file's form) as red, green and blue.
platform::Rgb rgbOf(engine::Colour colour);

// A colour through the filter: black and white keeps white and blackens the rest; grey takes
// a = (R + G + B) / 3 (integer) for all three.
platform::Rgb filtered(ColourFilter filter, platform::Rgb colour);

struct SymbolColours {
    platform::Rgb fill = platform::kWhite;
    platform::Rgb border = platform::kBlack;
};

// A group's colours by the filter: black and white draws a black border on a white fill; grey
// a black border on the grey of the fill; otherwise the group's own colours.
SymbolColours groupColours(ColourFilter filter, const engine::GroupColour& colours);

} // namespace vsq::diagrams
