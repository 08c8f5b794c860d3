// The options of the Stabler diagram, with their defaults (lengths in thousandths).
#pragma once

#include "stabler_geometry.h"

#include "diagrams/stiff/stiff_options.h"

#include "platform/canvas/canvas.h"

#include <array>
#include <string>

namespace vsq::diagrams {

struct StablerOptions {
    int pitch = kDefaultStiffPitch; // "Hauteur d'un élément"
    StiffFormat format = StiffFormat::A4;

    bool showTitle = true; // "Titre": the document's Stiff place title
    int titleSize = 32;
    bool titleBold = true; // "Gras"
    TitlePlacement placement = TitlePlacement::Right;
    bool showName = true; // "Stabler"

    SlotLegend legend = SlotLegend::Name;          // "afficher"
    platform::Rgb namesColour{0, 0, 128};          // title and names
    int nameSize = 30;                             // thousandths

    // Segment fill and inner text colours in bar order (Ca, Mg, K, Na, H+, alkalinity, SO4,
    // NO3, Cl, OH-).
    std::array<platform::Rgb, kStablerIonCount> fill = {{{0, 128, 0},
                                                         {128, 128, 0},
                                                         {128, 0, 128},
                                                         {255, 255, 0},
                                                         {255, 0, 0},
                                                         {255, 0, 255},
                                                         {0, 255, 255},
                                                         {0, 255, 0},
                                                         {0, 128, 128},
                                                         {0, 0, 128}}};
    std::array<platform::Rgb, kStablerIonCount> text = {
        {platform::kBlack, platform::kBlack, platform::kBlack, platform::kBlack,
         platform::kBlack, platform::kBlack, platform::kBlack, platform::kBlack,
         platform::kBlack, platform::kWhite}};
    std::string alkalinityText = "Alcalinité"; // "Texte alcalinité"
    std::string alkalinityColumn = "HCO3";     // "données alcalinité"
    bool outside = true;                       // "écriture extérieure"
    std::string font = "Arial";                // "Fonte"
};

} // namespace vsq::diagrams
