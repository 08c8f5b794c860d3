// The fixed texts of the Piper diagram: ion labels, scale figures, water-type examples and facies
// boundaries, placed in thousandths of the drawing width (y downward, before the print margin).
#pragma once

#include "piper_geometry.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vsq::diagrams {

struct PlacedText {
    std::string_view text;
    int x = 0;     // thousandths
    int y = 0;     // thousandths
    int angle = 0; // tenths of a degree
};

// The ion labels of the whole diagram for the triangle choices ("sans NO3-" changes the Cl
// labels).
std::vector<PlacedText> globalIonLabels(CationChoice cations, AnionChoice anions,
                                        bool withoutNitrate);
// The "0" and "100" figures of the whole diagram; their places depend on the figure height
// (thousandths): above 24 or not.
std::vector<PlacedText> globalScaleFigures(int height);

// Labels and figures of a triangle drawn alone (they do not follow the triangle choices).
inline constexpr int kAloneLabelHeight = 45;  // thousandths
inline constexpr int kAloneFigureHeight = 38; // thousandths
std::vector<PlacedText> aloneIonLabels(PiperView view, bool withoutNitrate);
std::vector<PlacedText> aloneScaleFigures(PiperView view);

// One column of water-type examples: language texts first to last, one line each.
struct WaterTypeColumn {
    int x = 0;          // thousandths
    int y = 0;          // thousandths
    int linesDown = 0;  // the column starts this many text heights lower
    int first = 0;      // language text numbers
    int last = 0;
};
std::span<const WaterTypeColumn> waterTypeColumns();

struct Segment {
    platform::Point from; // thousandths
    platform::Point to;   // thousandths
};
// The pointer lines from the example texts to their fields.
std::span<const Segment> waterTypePointers();
// The facies boundaries of a view.
std::vector<Segment> faciesBoundaries(PiperView view);

// Shown when a triangle choice other than the first one leaves no example to draw.
inline constexpr std::string_view kNoWaterTypes =
    " Dans cette configuration il n'y a pas d'exemple de faciès ou de type d'eaux";

// A title whose triangles are not the usual ones says so: a triangle choice other than the first
// appends kModifiedTitle once; both back on the first remove it.
inline constexpr std::string_view kModifiedTitle = " (modifié)";
std::string titleForChoices(std::string title, CationChoice cations, AnionChoice anions);

// The caption the cation view takes when chosen: the language's cation triangle text, unless
// the user wrote a caption of his own (anything other than the default "Cations" or nothing).
inline constexpr std::string_view kDefaultCationCaption = "Cations";
std::string cationCaptionWhenChosen(const std::string& caption, const std::string& languageText);

} // namespace vsq::diagrams
