// The options of the binary XY diagram, with their defaults (lengths in thousandths of the
// drawing width). The axis table, the line table, the group styles, the axis titles and the
// list positions live in the document (engine::XySettings); moved labels in
// document.labels.xy.
#pragma once

#include "diagrams/frame/colour_filter.h"
#include "diagrams/frame/point_labels.h"

#include "platform/canvas/canvas.h"

#include "engine/computation/option_catalogue.h"

#include <array>
#include <string>

namespace vsq::diagrams {

// How ion columns are read ("unités").
enum class XyUnit {
    Meq,                 // meq/L through the species table
    Mg,                  // mg/L as stored
    ConcentrationFactor, // X: the concentration factor field; Y: mmol/L
};
inline constexpr std::array<engine::OptionChoice<XyUnit>, 3> kXyUnits = {{
    {XyUnit::Meq, "meq", "meq/L"},
    {XyUnit::Mg, "mg", "mg/L"},
    {XyUnit::ConcentrationFactor, "fc", "Fact. Conc."},
}};

// The isotope presets of the options panel.
enum class IsotopePreset { Other, O18H2, O18Cl, ClO18, So4O18 };

enum class FrequencyMode { Cumulated, NotCumulated };
inline constexpr std::array<engine::OptionChoice<FrequencyMode>, 2> kFrequencyModes = {{
    {FrequencyMode::Cumulated, "cumulated", "cumulée"},
    {FrequencyMode::NotCumulated, "not-cumulated", "non cumulée"},
}};

inline constexpr platform::Rgb kXyNavy{0, 0, 128};
inline constexpr platform::Rgb kXySilver{192, 192, 192};

// Per axis: "Log." and "Abs.".
struct XyAxisOptions {
    bool log = false;      // logarithmic axis; values <= 0 are left out and counted
    bool absolute = false; // the absolute value of non-ion columns
};

// The meteoric / user line panel; it fills row 6 of the line table.
struct XyLineOptions {
    bool panelShown = false;
    double slope = 8;      // "Y = " ... " . X", Y units per X unit
    double intercept = 10; // "  + ", Y units
    double band = 0;       // "épaisseur bande +-", Y units; 0: no band
    platform::Rgb bandColour{200, 240, 200};
    int width = 2;                      // "épaisseur trait", pixels
    platform::Rgb colour{15, 100, 153}; // line colour panel
    bool meteoric = true;               // "droite météorique mondiale "
    bool userLine = false;              // "y = a.x + b"
    std::string text = "droite météorique mondiale";
    bool showText = true; // "Texte"
    int textAngle = 45;   // degrees
};

// Which analyses a regression or a frequency curve takes: all groups, or one.
struct XyGroupChoice {
    bool oneGroup = false; // "Groupe n°"
    std::string group = "1";
    bool allGroups = true; // "Tous les groupes"
};

// The regression panel. Whether the line is drawn ("Afficher la droite") is row 5's "?".
struct XyRegressionOptions {
    bool panelShown = false;
    XyGroupChoice groups;
    bool showTitle = false; // "Titre"
    std::string title = "droite de régression";
    std::string lineText = "y = a . x + b";
};

// The supplementary-lines panel and its free segment.
struct XySegmentOptions {
    bool panelShown = false;
    bool draw = false; // "segment suplémentaire (Maj+clik gauche ou droit)"
    int angle = 45;    // degrees
    int width = 2;     // pixels
    platform::Rgb colour = kXyNavy;
    std::string text = "y=a.x+b";
    bool placeTexts = false;       // "Positionnement des textes"
    bool placeCurrentLine = false; // "Positionner la ligne courante"
    int currentRow = 1;            // line table row, 1 to 6
    // Shift+left, Shift+right and Ctrl+left clicks, thousandths; (0, 0) is unset.
    platform::Point first;
    platform::Point second;
    platform::Point textPosition;
};

// The frequency panel.
struct XyFrequencyOptions {
    bool panelShown = false; // the frequency points replace the symbols
    int classes = 8;         // "Nb de classes", 1 to 255
    FrequencyMode mode = FrequencyMode::Cumulated;
    int sides = 4; // symbol vertices
    int size = 6;  // symbol radius, thousandths
    platform::Rgb fill{0, 255, 255};
    platform::Rgb border = kXyNavy;
    XyGroupChoice groups;
};

struct XyOptions {
    // The chosen columns, header texts ("Zoom tout" and the titles follow them in the window).
    std::string xColumn = "c25°C";
    std::string yColumn = "TDS";
    XyUnit unit = XyUnit::Meq;
    XyAxisOptions x;
    XyAxisOptions y;
    // The unit labels of the axes: "(meq/L)", "(mg/L)", "(mmol/L)", "", "(µS/cm)", "(mS/cm)",
    // "‰". They change no value.
    std::string xUnitLabel = "(meq/L)";
    std::string yUnitLabel = "(meq/L)";

    PointLabel labels = PointLabel::Number; // "afficher"
    int labelSize = 25;                     // thousandths
    int labelAngle = 0;                     // degrees
    platform::Rgb labelColour = kXyNavy;
    bool labelsInLabelColour = true; // else the group's border colour

    bool showTitle = true; // "Titre"
    std::string title = "Diagramme binaire";
    int textSize = 42; // titles and line texts, thousandths
    bool bold = false; // "Gras"

    bool showLegend = false;                  // "Légende"
    int legendSize = 25;                      // thousandths
    bool legendGroupColour = true;            // "couleur de groupe"
    platform::Point legendPosition{730, 730}; // thousandths

    platform::Rgb textColour = kXyNavy; // titles, axis titles, legend texts
    bool showUnits = true;              // "Unités": draw the unit labels
    bool avoidMissing = false;          // "Eviter les données manquantes"
    int axisPenWidth = 1;               // "épaisseur", pixels
    platform::Rgb axisColour = kXySilver;
    platform::Rgb tickColour{255, 0, 0};
    platform::Rgb tickLabelColour = kXyNavy;
    platform::Rgb gridColour = kXySilver;

    bool histogram = false;  // "Histogramme": bars down to the box's bottom
    bool joinPoints = false; // "Lignes"
    int joinWidth = 2;       // pixels
    bool rings = false;      // "Ronds"
    bool bisector = false;   // "bissectrice"
    ColourFilter filter = ColourFilter::Colour;
    IsotopePreset preset = IsotopePreset::Other;
    std::string font = "Arial"; // "Fonte"

    XyLineOptions line;
    XyRegressionOptions regression;
    XySegmentOptions segment;
    XyFrequencyOptions frequency;
};

} // namespace vsq::diagrams
