// The options of the Piper diagram, with their defaults.
#pragma once

#include "piper_geometry.h"

#include "diagrams/frame/colour_filter.h"

#include "platform/canvas/canvas.h"

#include <optional>
#include <string>

namespace vsq::diagrams {

// The text written beside each labelled point ("Sigle d'affichage").
enum class LabelField { None, Label, Name, Number, Date };
inline constexpr std::array<engine::OptionChoice<LabelField>, 5> kLabelFields = {{
    {LabelField::None, "none", "rien"},
    {LabelField::Label, "libelle", "libellé"},
    {LabelField::Name, "nom", "nom"},
    {LabelField::Number, "n", "n°"},
    {LabelField::Date, "date", "date"},
}};

// When the water-type examples are drawn ("Types d'eaux").
enum class WaterTypes { None, BeforePoints, AfterPoints };
inline constexpr std::array<engine::OptionChoice<WaterTypes>, 3> kWaterTypeChoices = {{
    {WaterTypes::None, "none", ""},
    {WaterTypes::BeforePoints, "before", "dessinés avant les polygones"},
    {WaterTypes::AfterPoints, "after", "dessinés après"},
}};

inline constexpr platform::Rgb kNavy{0, 0, 128};

struct PiperOptions {
    PiperView view = PiperView::Global;
    CationChoice cations = CationChoice::CaMg;
    AnionChoice anions = AnionChoice::ClSo4;
    bool withoutNitrate = false; // "sans NO3-"

    bool showTitle = true;
    int titleSize = 40; // thousandths
    bool titleBold = false;
    bool showSecondTitle = false; // "Titre 2"
    std::string secondTitle;

    bool showLegend = true;
    int legendSize = 25;                  // thousandths
    platform::Point legendPosition{50, 85}; // thousandths

    ColourFilter filter = ColourFilter::Colour;
    int ionLabelSize = 35;       // thousandths, first "Tailles"
    int scaleFigureSize = 18;    // thousandths, second "Tailles"
    bool hideIonLabels = false;  // "Masquer Ca, Cl... "

    LabelField labels = LabelField::Name;
    int labelSize = 25;  // thousandths
    int labelAngle = 0;  // degrees
    bool transparentLabels = false;
    std::optional<platform::Rgb> labelColour; // one colour for labels and legend texts

    bool tdsCircles = false; // "Cercles : D,A="
    double tdsFactor = 10;   // "TDS x "
    int circleWidth = 1;     // pixels
    platform::Rgb circleColour = kNavy;
    bool circleGroupColour = true; // "Couleur groupe"
    bool proportionalArea = false; // "Aire proporrtionnelle"

    WaterTypes waterTypes = WaterTypes::None;
    std::string font = "Arial"; // "Fonte"

    // Analyses with no cations or no anions are not drawn (the command line); the window draws
    // them at the figures' origins.
    bool leaveOutEmpty = false;
};

} // namespace vsq::diagrams
