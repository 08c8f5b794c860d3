// The options of the Riverside and Wilcox irrigation diagrams, with their defaults (lengths in
// thousandths of the drawing width).
#pragma once

#include "irrigation_geometry.h"

#include "diagrams/frame/colour_filter.h"
#include "diagrams/frame/point_labels.h"

#include "platform/canvas/canvas.h"

#include "engine/computation/option_catalogue.h"
#include "engine/document.h"
#include "engine/text_grid.h"

#include <array>
#include <optional>
#include <string>

namespace vsq::diagrams {

// The colour choices of this window (no "transparent").
inline constexpr std::array<engine::OptionChoice<ColourFilter>, 3> kIrrigationColourFilters = {{
    {ColourFilter::Colour, "couleur", "couleur"},
    {ColourFilter::BlackAndWhite, "nb", "n && b"},
    {ColourFilter::Grey, "gris", "gris"},
}};

// One row of the Wilcox quality table: a name written at a conductivity (µS/cm) and a sodium
// per cent.
struct WilcoxName {
    std::string name;
    double conductivity = 0; // "X", µS/cm
    double percent = 0;      // "Y", %
};

// The quality table's defaults, best quality first.
inline std::array<WilcoxName, 5> defaultWilcoxNames()
{
    std::array<WilcoxName, 5> names;
    for (size_t i = 0; i < names.size(); ++i)
        names[i] = {std::string(kWilcoxQualityNames[i]), kWilcoxNamePositions[i].conductivity,
                    kWilcoxNamePositions[i].percent};
    return names;
}

struct IrrigationOptions {
    bool showTitle = true; // "Titre"
    std::string title = "Lieu";
    bool showVariantName = true; // "Titre 2"
    int titleSize = 42;          // thousandths
    bool titleBold = false;      // "Gras"

    IrrigationVariant variant = IrrigationVariant::Wilcox;
    SodiumMeasure measure = SodiumMeasure::SodiumPercent; // "[meq/L]"
    ConductivitySource conductivity = ConductivitySource::Measured;
    std::string conductivityTitle = "Conductivité en µS/cm";

    PointLabel labels = PointLabel::Number; // "afficher"
    int labelSize = 25;                     // thousandths, labels and legend
    int labelAngle = 0;                     // degrees
    platform::Rgb textColour{0, 0, 128};
    // The XY window's label colour, when that window draws its labels in it.
    std::optional<platform::Rgb> xyLabelColour;

    bool showLegend = true;                  // "Légende"
    platform::Point legendPosition{830, 90}; // thousandths, set by dragging the legend

    int classLineWidth = 2; // "Trait", pixels
    platform::Rgb classLineColour{0, 0, 255};

    ColourFilter filter = ColourFilter::Colour;
    bool gridLines = true; // "quadrillage"

    std::array<WilcoxName, 5> qualities = defaultWilcoxNames();
    bool showQualities = true; // "=> afficher"
    platform::Rgb qualityColour{128, 0, 0};

    // This window's own copy of the style table: its "Affiche" and "Légende" flags decide which
    // groups are drawn and listed; the symbols and legend texts come from the XY window's table.
    engine::TextGrid styles = engine::PiperSettings::defaultStyleTable();

    std::string font = "Arial"; // "Fonte"

    // Chooses a variant as its radio button does: the logarithmic variants take SAR, Wilcox
    // sodium per cent.
    void chooseVariant(IrrigationVariant v)
    {
        variant = v;
        measure = initialMeasure(v);
    }
    // Chooses a measure as far as the variant allows it.
    void chooseMeasure(SodiumMeasure m) { measure = allowedMeasure(variant, m); }
};

} // namespace vsq::diagrams
